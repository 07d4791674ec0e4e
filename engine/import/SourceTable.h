#pragma once
// Reading a statement or bill file that a bank or a payment wallet gives out
// (CSV or text in any of the encodings they use, an Excel workbook, OFX/QFX)
// into one plain table of texts. Nothing here knows what the columns mean:
// the heading matcher (StatementImport.h) finds them. Every reader refuses
// what it cannot read with a Chinese message that names the file and the
// reason, and never reads more than the limits below, whatever the file
// claims about itself.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

namespace import {

// One row as the file holds it: its cells, trimmed of surrounding blanks,
// and where a user finds it in the file (the line of a text file, the row of
// a sheet, the number of a transaction in an OFX file), counted from 1. An
// empty cell keeps its place; a row ends at its last cell that is not empty.
// The headings given to an OFX file, which are not in it, are on line 0.
struct SourceRow {
    int line = 0;
    QStringList cells;
};

enum class SourceFormat { Text, Excel, Ofx };

// Every row of the file that is not blank, preamble and summary lines
// included, in the file's order. An OFX file, which names its fields itself,
// is given with a first row of headings the matcher knows (交易日期, 入账日期,
// 交易金额, 摘要, 备注, 卡号), so that it goes the same way as any other file:
// the day of the purchase (the posting day when the file gives none), the
// posting day, the amount with OFX's sign (money spent is negative), the
// payee, the memo and the account's number.
// A workbook's cells: numbers as Excel shows them (at most 15 significant
// digits, no exponent: "1234.57", a card number whole), cells styled as a date
// as "2026-12-03" (with " 08:15:30" when they hold a time).
struct SourceTable {
    QString fileName;  // the file's name without its folder, as messages show it
    SourceFormat format = SourceFormat::Text;
    QString encoding;  // a text file's encoding as found ("UTF-8", "GB18030", "UTF-16LE"…); empty otherwise
    std::vector<SourceRow> rows;
};

// Why a file was not read: a whole sentence in Chinese that names the file,
// e.g. "无法导入“账单.xls”：这是旧版 Excel 文件（.xls），请在 Excel 中另存为 .xlsx 或 CSV 后再导入。".
struct ReadError {
    QString message;
};

// The limits no file gets past: a larger file, or a workbook that unpacks to
// more, is refused before it is read (a zip bomb costs nothing).
constexpr std::int64_t kMaxFileBytes = 32LL * 1024 * 1024;
constexpr std::int64_t kMaxUnpackedBytes = 128LL * 1024 * 1024;
constexpr int kMaxRows = 200000;
constexpr int kMaxColumns = 256;

// Told now and then while a long file is read: the share done, out of
// `total`. Answering false stops the read, which then gives a ReadError
// saying it was cancelled ("已取消导入“…”。").
using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

using ReadResult = std::variant<SourceTable, ReadError>;

// Reads the file, telling its kind by its content first (a zip, an OFX
// header, an old Excel file's signature) and by its name's ending only where
// the content leaves it open. Text files: UTF-8 with or without BOM,
// UTF-16 with BOM (or without, when every other byte is zero), otherwise
// GB18030 (which GBK is a part of); comma, tab or semicolon, whichever splits
// the most lines alike; fields in double quotes with doubled quotes inside
// and line breaks inside.
ReadResult readStatementFile(const QString& path, const Progress& progress = {});

// The same for text already in memory (the fuzz target and the tests).
ReadResult readText(const QByteArray& bytes, const QString& fileName, const Progress& progress = {});

}  // namespace import
