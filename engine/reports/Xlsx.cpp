#include "reports/Xlsx.h"

#include "values/Dates.h"
#include "values/Money.h"
#include "values/TextWidth.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <xlsxwriter.h>

namespace reports {

namespace {

// Excel's own limits: a cell holds at most 32,767 characters, a number keeps
// 15 significant digits, a sheet's name at most 31 characters without
// []:*?/\ and not beginning or ending with an apostrophe.
constexpr qsizetype kMaxCellText = 32767;
constexpr int kMaxExactDigits = 15;
constexpr qsizetype kMaxSheetName = 31;
// Wider than this a column is hard to read; the cell shows the rest.
constexpr int kMaxWidth = 60;

QString sheetNameFor(const QString& wanted)
{
    QString name = wanted;
    name.remove(QRegularExpression(QStringLiteral(R"([\[\]:*?/\\])")));
    name = name.left(kMaxSheetName).trimmed();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// A whole number a spreadsheet keeps exactly: an optional minus and at most
// 15 digits, no leading zero (a leading zero is part of a text: 0123).
bool isExactWholeNumber(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral(R"(^-?(0|[1-9]\d{0,%1})$)").arg(kMaxExactDigits - 1));
    return whole.match(text).hasMatch();
}

// How many characters the cell takes in its column. An amount gains the
// decimals the sheet shows (at most ".00" more than its shortest form).
int shownWidth(const QString& text, ColumnKind kind)
{
    const int width = displayWidth(text);
    return kind == ColumnKind::Amount && !text.isEmpty() ? width + 3 : width;
}

class Workbook {
public:
    Workbook(const QString& path, const QString& tmp) : m_path(QFile::encodeName(path)), m_tmp(QFile::encodeName(tmp))
    {
        // Rows are written in order and not kept: a list of 200,000 rows
        // costs no more memory than one of ten. Strings are then written in
        // the cells themselves, which every spreadsheet reads.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_tmp.data();
        m_book = workbook_new_opt(m_path.constData(), &options);
    }
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_book; }
    lxw_error close()
    {
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        return error;
    }

private:
    QByteArray m_path;
    QByteArray m_tmp;
    lxw_workbook* m_book = nullptr;
};

struct Formats {
    lxw_format* heading;
    lxw_format* amount;
    lxw_format* date;
};

lxw_error writeText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* format)
{
    return worksheet_write_string(sheet, row, col, text.left(kMaxCellText).toUtf8().constData(), format);
}

// One data cell as its column's kind has it, or as text when it does not
// read as that kind.
lxw_error writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QString& text, ColumnKind kind,
                    const Formats& formats)
{
    switch (kind) {
    case ColumnKind::Amount:
        // A spreadsheet's number is a double: the amount becomes one only
        // here, on its way into the file.
        if (const auto amount = Money::parse(text))
            return worksheet_write_number(sheet, row, col, static_cast<double>(amount->units()) / Money::kScale,
                                          formats.amount);
        break;
    case ColumnKind::Date:
        if (const QDate day = dates::fromShortDate(text); day.isValid() && day.year() >= 1900) {
            lxw_datetime when{day.year(), day.month(), day.day(), 0, 0, 0.0};
            return worksheet_write_datetime(sheet, row, col, &when, formats.date);
        }
        break;
    case ColumnKind::Number:
        if (isExactWholeNumber(text))
            return worksheet_write_number(sheet, row, col, text.toDouble(), nullptr);
        break;
    case ColumnKind::Text:
        break;
    }
    return writeText(sheet, row, col, text, nullptr);
}

}  // namespace

XlsxResult xlsxWorkbook(const QString& sheetName, int rows, int cols,
                        const std::function<QString(int row, int col)>& cell, const std::vector<ColumnKind>& kinds)
{
    const auto kindOf = [&kinds](int c) {
        return c < static_cast<int>(kinds.size()) ? kinds[static_cast<std::size_t>(c)] : ColumnKind::Text;
    };
    // libxlsxwriter writes a file of its own: it goes into a folder only this
    // user can read (QTemporaryDir makes it so), and its bytes are handed
    // back for the caller to put where the user asked, as any export is.
    QTemporaryDir folder;
    if (!folder.isValid())
        return folder.errorString();
    const QString path = folder.filePath(QStringLiteral("list.xlsx"));
    {
        Workbook book(path, folder.path());
        if (!book.get())
            return QStringLiteral("无法生成 Excel 文件。");
        const Formats formats{workbook_add_format(book.get()), workbook_add_format(book.get()),
                              workbook_add_format(book.get())};
        format_set_bold(formats.heading);
        format_set_num_format(formats.amount, "0.00");
        format_set_num_format(formats.date, "yyyy/m/d");
        lxw_worksheet* sheet = workbook_add_worksheet(book.get(), sheetNameFor(sheetName).toUtf8().constData());
        if (!sheet)
            return QStringLiteral("无法生成 Excel 文件。");

        // Widths first: with rows written as they come, the columns are set
        // before the first row.
        std::vector<int> widths(static_cast<std::size_t>(std::max(0, cols)), 0);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                int& width = widths[static_cast<std::size_t>(c)];
                width = std::max(width, shownWidth(cell(r, c), r == 0 ? ColumnKind::Text : kindOf(c)));
            }
        }
        for (int c = 0; c < cols; ++c) {
            // Room for the margins beside the text.
            const int width = std::min(widths[static_cast<std::size_t>(c)] + 2, kMaxWidth);
            const auto col = static_cast<lxw_col_t>(c);
            if (const lxw_error error = worksheet_set_column(sheet, col, col, width, nullptr))
                return QString::fromUtf8(lxw_strerror(error));
        }
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const QString text = cell(r, c);
                if (text.isEmpty())
                    continue;
                const auto row = static_cast<lxw_row_t>(r);
                const auto col = static_cast<lxw_col_t>(c);
                const lxw_error error = r == 0 ? writeText(sheet, row, col, text, formats.heading)
                                               : writeCell(sheet, row, col, text, kindOf(c), formats);
                if (error)
                    return QString::fromUtf8(lxw_strerror(error));
            }
        }
        if (const lxw_error error = book.close())
            return QString::fromUtf8(lxw_strerror(error));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return file.readAll();
}

}  // namespace reports
