/*
 * Turns the engine's lists, reminder rows, journal history and import plans into Tables of display
 * texts, and prints a Table as aligned text, CSV or JSON or writes it as a workbook. List readers
 * feed a ShownRows sink cell by cell through CellSink, and readRows pairs its rows with the
 * headings and kinds of the same shown columns, so all three line up. render and writeWorkbook
 * both treat the headings as row 0 and table.rows as rows 1 onward. Text layout measures cells
 * with displayWidth, so wide characters take their terminal width.
 */
#include "Tables.h"

#include "cards/BankOps.h"
#include "cards/CardOps.h"
#include "cards/ExportOps.h"
#include "import/StatementImport.h"
#include "instalments/InstalmentOps.h"
#include "ledger/RepaymentOps.h"
#include "ledger/SpendingOps.h"
#include "ledger/StatementOverviewOps.h"
#include "ledger/Statements.h"
#include "lists/CellSink.h"
#include "reminder/DueCards.h"
#include "reports/Csv.h"
#include "reports/Xlsx.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "store/Database.h"
#include "store/Journal.h"
#include "values/TextWidth.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace cli {

namespace {

QStringList shownHeadings(ListColumns columns)
{
    // Headings in column order, leaving out any column that is not shown, so they match the slots
    // ShownRows gives.
    QStringList headings;
    for (const ListColumn& column : columns) {
        if (column.shown())
            headings << QString::fromUtf8(column.heading);
    }
    return headings;
}

// The rows a list's reader gives, as the texts of the columns the window
// shows (no list hides a column today; one that does is left out here as the
// window leaves it out). Each row is made once, in its final form: a decade of
// spending is 200,000 rows, and a copy more of each is most of the time.
class ShownRows final : public CellSink {
public:
    explicit ShownRows(ListColumns columns)
    {
        // Each shown column takes the next slot and a hidden one gets -1: for columns A shown, B
        // hidden and C shown, m_slot is 0, -1, 1 and each row is two cells wide.
        for (const ListColumn& column : columns)
            m_slot.push_back(column.shown() ? m_width++ : -1);
        m_row.resize(m_width);
    }

    std::vector<QStringList> take() { return std::move(m_rows); }

    void text(int col, const QString& text) override { put(col, text); }
    void storedText(int col, std::string_view utf8) override
    {
        put(col, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
    void number(int col, std::int64_t value) override { put(col, QString::number(value)); }
    void amount(int col, Money amount) override { put(col, amount.toString()); }
    void endRow() override
    {
        // The row is moved out and a fresh one of m_width empty texts replaces it, so a cell the
        // reader never fills stays empty instead of shortening the row.
        m_rows.push_back(std::move(m_row));
        m_row = QStringList();
        m_row.resize(m_width);
    }
    // Rows before m_heldFrom are final; only those read after this call are reordered by
    // showInOrder.
    void holdRows() override { m_heldFrom = m_rows.size(); }
    void showInOrder(const std::vector<std::uint32_t>& order) override
    {
        // Rows before the held ones stay as they were, then the held rows follow in the given
        // order, each index counted from m_heldFrom. An index past the end is skipped and a held
        // row that order does not name is dropped; with two held rows and order {1, 0} they swap.
        std::vector<QStringList> shown(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(m_heldFrom));
        shown.reserve(m_heldFrom + order.size());
        for (const std::uint32_t row : order) {
            if (m_heldFrom + row < m_rows.size())
                shown.push_back(std::move(m_rows[m_heldFrom + row]));
        }
        m_rows = std::move(shown);
        m_heldFrom = 0;
    }
    Kept keep(const QString& text) override
    {
        // Stores the text once and returns its index, so kept() can put the same text into many
        // cells without converting it again.
        m_kept.push_back(text);
        return static_cast<Kept>(m_kept.size() - 1);
    }
    Kept keepStored(std::string_view utf8) override
    {
        return keep(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
    void kept(int col, Kept text) override { put(col, m_kept[text]); }

private:
    void put(int col, const QString& text)
    {
        // A column index outside the list, or one whose slot is -1, is ignored, so readers may
        // write every column and hidden ones simply vanish.
        if (col >= 0 && col < static_cast<int>(m_slot.size()) && m_slot[static_cast<std::size_t>(col)] >= 0)
            m_row[m_slot[static_cast<std::size_t>(col)]] = text;
    }

    std::vector<int> m_slot;  // a column's place in a row; -1 for a hidden one
    int m_width = 0;
    QStringList m_row;
    std::vector<QStringList> m_rows;
    std::size_t m_heldFrom = 0;
    std::vector<QString> m_kept;
};

template <typename Read>
Table readRows(ListColumns columns, Read&& read)
{
    ShownRows sink(columns);
    // read must have filled the sink before take() moves the rows out; kinds use the same shown()
    // test as the headings and the slots, so all three have the same length.
    read(sink);
    std::vector<ColumnKind> kinds;
    for (const ListColumn& column : columns) {
        if (column.shown())
            kinds.push_back(column.kind);
    }
    return {shownHeadings(columns), sink.take(), std::move(kinds)};
}

// One line of a text table: cells padded to their column's width, two blanks
// between columns, nothing after the last cell.
QString tableLine(const QStringList& cells, const std::vector<int>& widths)
{
    QString line;
    // Every cell but the last is padded to its column's widest display width. With widths {4, 2}
    // and cells "ab", "x", the line is "ab", two blanks of padding, the two-blank gap, then "x".
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (c > 0)
            line += QStringLiteral("  ");
        line += cells[c];
        if (c + 1 < cells.size())
            line += QString(widths[static_cast<std::size_t>(c)] - displayWidth(cells[c]), u' ');
    }
    // Blanks left by empty cells at the end of the row are chopped, so no line ends in padding.
    while (line.endsWith(u' '))
        line.chop(1);
    return line + u'\n';
}

// A cell on one terminal line: line breaks and tabs in a remark become blanks.
QString oneLine(const QString& cell)
{
    QString out = cell;
    for (QChar& c : out) {
        // Each break or tab is replaced one for one, so the cell keeps its length.
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return out;
}

QByteArray textTable(const Table& table)
{
    std::vector<QStringList> lines;
    lines.reserve(table.rows.size() + 1);
    const auto add = [&lines](const QStringList& cells) {
        QStringList line;
        line.reserve(cells.size());
        for (const QString& cell : cells)
            line << oneLine(cell);
        lines.push_back(std::move(line));
    };
    add(table.headings);
    for (const QStringList& row : table.rows)
        add(row);
    // Widths are measured after oneLine, so they match what is printed; there is one width per
    // heading, which holds as long as each row is no longer than the headings.
    std::vector<int> widths(static_cast<std::size_t>(table.headings.size()), 0);
    for (const QStringList& line : lines) {
        for (qsizetype c = 0; c < line.size(); ++c)
            widths[static_cast<std::size_t>(c)] = std::max(widths[static_cast<std::size_t>(c)], displayWidth(line[c]));
    }
    QString text;
    for (const QStringList& line : lines)
        text += tableLine(line, widths);
    return text.toUtf8();
}

QByteArray jsonTable(const Table& table)
{
    const auto array = [](const QStringList& cells) {
        return QJsonDocument(QJsonArray::fromStringList(cells)).toJson(QJsonDocument::Compact);
    };
    // The object is put together by hand so that each row, a compact JSON array, sits on its own
    // line. With no rows the output ends with "rows":[ and a line holding ]}.
    QByteArray out = "{\"columns\":" + array(table.headings) + ",\n\"rows\":[";
    bool first = true;
    for (const QStringList& row : table.rows) {
        out += first ? "\n" : ",\n";
        out += array(row);
        first = false;
    }
    out += "\n]}\n";
    return out;
}

}  // namespace

Table readList(Context& ctx, const QString& what)
{
    Db& db = ctx.db;
    // Any `what` other than the five names here falls through to the statement overview.
    if (what == QLatin1String("cards"))
        return readRows(cards::cardColumns(), [&db](CellSink& sink) { cards::readCardRows(db, sink); });
    if (what == QLatin1String("banks")) {
        // The bank list is read whole, not through a sink.
        return readRows(cards::bankColumns(), [&db](CellSink& sink) {
            // Each bank row's texts go in by column index, so hidden columns are dropped by the
            // sink as for every other list.
            for (const cards::BankRow& row : cards::loadBankRows(db)) {
                for (int c = 0; c < static_cast<int>(row.size()); ++c)
                    sink.text(c, row[static_cast<std::size_t>(c)]);
                sink.endRow();
            }
        });
    }
    if (what == QLatin1String("spending"))
        return readRows(ledger::spendingColumns(), [&db](CellSink& sink) { ledger::readSpendingRows(db, sink); });
    if (what == QLatin1String("repayments"))
        return readRows(ledger::repaymentColumns(), [&db](CellSink& sink) { ledger::readRepaymentRows(db, sink); });
    if (what == QLatin1String("plans"))
        return readRows(instalments::planColumns(), [&db](CellSink& sink) { instalments::readPlanRows(db, sink); });
    // The statement overview.
    if (readPwdRow(db).autoUpdate)
        recomputeStatements(ctx);
    // The statements were recomputed just above, and only when the stored auto-update option is
    // on, so these rows reflect that recomputation.
    return readRows(ledger::statementColumns(), [&db](CellSink& sink) { ledger::readStatementRows(db, sink); });
}

Table readDue(Context& ctx)
{
    Table table;
    // The headings are set before the check, so a table with nothing due still has them; callers
    // tell "nothing due" by empty rows.
    table.headings = reminder::headings();
    if (!reminder::reminderNeeded(ctx))
        return table;
    for (const reminder::DueCard& row : reminder::dueCards(ctx.db, ctx.clock.today())) {
        QStringList cells;
        for (const QString& cell : row)
            cells << cell;
        table.rows.push_back(std::move(cells));
    }
    return table;
}

Table readHistory(Db& db)
{
    Table table;
    table.headings = {QStringLiteral("时间"), QStringLiteral("操作"), QStringLiteral("是否撤销")};
    for (const journal::HistoryEntry& entry : journal::history(db))
        table.rows.push_back({entry.time, entry.name, entry.undone ? QStringLiteral("是") : QStringLiteral("否")});
    return table;
}

Table planTable(const import::Plan& plan)
{
    Table table;
    table.headings = {QStringLiteral("行"), QStringLiteral("日期"), QStringLiteral("金额"), QStringLiteral("类别"),
                      QStringLiteral("卡"), QStringLiteral("摘要"), QStringLiteral("状态")};
    for (const import::PlannedRow& row : plan.rows) {
        // Any kind other than Spending or Repayment shows as 不导入.
        QString kind = QStringLiteral("不导入");
        if (row.kind == import::RowKind::Spending)
            kind = QStringLiteral("消费");
        else if (row.kind == import::RowKind::Repayment)
            kind = QStringLiteral("还款");
        // The warning without its "第 N 行：": the line is a column of its own.
        QString status = row.warning.section(u'：', 1);
        // section takes everything after the first full-width colon; a warning without one, or no
        // warning, gives empty text, and the status then falls back to 导入 for a ticked row or the
        // row's own note.
        if (status.isEmpty())
            status = row.ticked ? QStringLiteral("导入") : row.note;
        // The amount is left blank only for a warned row whose amount is not above zero; an
        // invalid date also gives an empty cell.
        table.rows.push_back({QString::number(row.line),
                              row.date.isValid() ? row.date.toString(u"yyyy-MM-dd") : QString(),
                              row.warning.isEmpty() || row.amount > Money() ? row.amount.toString() : QString(), kind,
                              row.card, row.text, status});
    }
    return table;
}

QByteArray render(const Table& table, Format format)
{
    switch (format) {
    case Format::Csv:
        // Row 0 is the headings and row r is table.rows[r - 1], so the row count passed is one
        // more than the rows.
        return reports::csvText(static_cast<int>(table.rows.size()) + 1, static_cast<int>(table.headings.size()),
                                [&table](int r, int c) {
                                    return r == 0 ? table.headings[c] : table.rows[static_cast<std::size_t>(r - 1)][c];
                                });
    case Format::Json:
        return jsonTable(table);
    case Format::Text:
        break;
    }
    // Text is reached both from its case and as the fallback after the switch.
    return textTable(table);
}

std::optional<QString> writeWorkbook(const Table& table, const QString& sheetName, const QString& path)
{
    // The kinds go with the cells so the workbook can type its columns; an empty kinds list leaves
    // every column text.
    const reports::XlsxResult book = reports::xlsxWorkbook(
        sheetName, static_cast<int>(table.rows.size()) + 1, static_cast<int>(table.headings.size()),
        [&table](int r, int c) { return r == 0 ? table.headings[c] : table.rows[static_cast<std::size_t>(r - 1)][c]; },
        table.kinds);
    // A failure text from building the workbook is returned before anything is written to path;
    // otherwise the result of writing the file is returned.
    if (const auto* failure = std::get_if<QString>(&book))
        return *failure;
    return cards::writePrivateFile(path, std::get<QByteArray>(book));
}

}  // namespace cli
