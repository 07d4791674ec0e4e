#pragma once
// What the statement readers share: the wording of a refusal, the progress
// callback asked now and then, and the kinds of file told apart by their
// first bytes. Only the readers include this.

#include "import/SourceTable.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace import::detail {

// "无法导入“账单.csv”：REASON。": every refusal names the file and says why.
ReadError refusal(const QString& fileName, const QString& reason);
ReadError cancelled(const QString& fileName);

// Reasons more than one reader gives.
QString tooManyRows();
QString tooManyColumns();
QString emptyFile();
QString tooLarge();

// Asks the progress callback, at most once per `every` steps of the caller,
// whether to go on. Without a callback it always goes on.
class ProgressTicker {
public:
    ProgressTicker(const Progress& progress, std::int64_t every) : progress_(progress), every_(every) {}
    // A step done: asks the callback when `every` steps have passed since it
    // was last asked. False: the user cancelled.
    bool step(std::int64_t done, std::int64_t total)
    {
        if (++steps_ < every_)
            return true;
        steps_ = 0;
        return ask(done, total);
    }
    // Asks at once (the start and the end of a read).
    bool ask(std::int64_t done, std::int64_t total) { return !progress_ || progress_(done, total); }

private:
    const Progress& progress_;
    std::int64_t every_;
    std::int64_t steps_ = 0;
};

// The readers of the other kinds, given the file's bytes (already within
// kMaxFileBytes); LibOFX reads an OFX file from its path.
ReadResult readWorkbook(const QByteArray& bytes, const QString& fileName, const Progress& progress);
ReadResult readOfx(const QString& path, const QByteArray& bytes, const QString& fileName, const Progress& progress);

// The first bytes of an Excel 97–2003 file (an OLE2 compound document).
bool isOle2(const QByteArray& bytes);
// A zip archive (an .xlsx is one).
bool isZip(const QByteArray& bytes);
// An OFX or QFX file: its SGML header or its XML processing instruction, or
// the <OFX> element near the start.
bool looksLikeOfx(const QByteArray& bytes);

}  // namespace import::detail
