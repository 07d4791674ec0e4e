#include "Tables.h"

#include "BankOps.h"
#include "CardOps.h"
#include "CellSink.h"
#include "Clock.h"
#include "Context.h"
#include "Csv.h"
#include "Database.h"
#include "DueCards.h"
#include "InstalmentOps.h"
#include "RepaymentOps.h"
#include "SpendingOps.h"
#include "StatementOverviewOps.h"
#include "Statements.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace cli {

namespace {

// The shown columns of a list and the rows of texts its reader gives, cut to
// those columns. No list hides a column today; one that does is left out here
// as the window leaves it out.
template <std::size_t N>
Table shownColumns(ListColumns columns, const std::vector<std::array<QString, N>>& rows)
{
    Q_ASSERT(columns.size() == N);
    std::vector<int> shown;
    Table table;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        if (columns[static_cast<std::size_t>(c)].shown()) {
            shown.push_back(c);
            table.headings << QString::fromUtf8(columns[static_cast<std::size_t>(c)].heading);
        }
    }
    table.rows.reserve(rows.size());
    for (const auto& row : rows) {
        QStringList cells;
        cells.reserve(static_cast<qsizetype>(shown.size()));
        for (const int c : shown)
            cells << row[static_cast<std::size_t>(c)];
        table.rows.push_back(std::move(cells));
    }
    return table;
}

template <std::size_t N, typename Read>
Table readRows(ListColumns columns, Read&& read)
{
    return shownColumns<N>(columns, textRows<N>(std::forward<Read>(read)));
}

// One line of a text table: cells padded to their column's width, two blanks
// between columns, nothing after the last cell.
QString tableLine(const QStringList& cells, const std::vector<int>& widths)
{
    QString line;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (c > 0)
            line += QStringLiteral("  ");
        line += cells[c];
        if (c + 1 < cells.size())
            line += QString(widths[static_cast<std::size_t>(c)] - displayWidth(cells[c]), u' ');
    }
    while (line.endsWith(u' '))
        line.chop(1);
    return line + u'\n';
}

// A cell on one terminal line: line breaks and tabs in a remark become blanks.
QString oneLine(const QString& cell)
{
    QString out = cell;
    for (QChar& c : out) {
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
    if (what == QLatin1String("cards"))
        return readRows<16>(cards::cardColumns(), [&db](CellSink& sink) { cards::readCardRows(db, sink); });
    if (what == QLatin1String("banks"))
        return shownColumns<std::tuple_size_v<cards::BankRow>>(cards::bankColumns(), cards::loadBankRows(db));
    if (what == QLatin1String("spending"))
        return readRows<ledger::spendcol::Count>(ledger::spendingColumns(),
                                                 [&db](CellSink& sink) { ledger::readSpendingRows(db, sink); });
    if (what == QLatin1String("repayments"))
        return readRows<ledger::repaycol::Count>(ledger::repaymentColumns(),
                                                 [&db](CellSink& sink) { ledger::readRepaymentRows(db, sink); });
    if (what == QLatin1String("plans"))
        return readRows<std::tuple_size_v<instalments::PlanRow>>(
            instalments::planColumns(), [&db](CellSink& sink) { instalments::readPlanRows(db, sink); });
    // The statement overview.
    if (readPwdRow(db).autoUpdate)
        recomputeStatements(ctx);
    return readRows<ledger::zhangcol::Count>(ledger::statementColumns(),
                                             [&db](CellSink& sink) { ledger::readStatementRows(db, sink); });
}

Table readDue(Context& ctx)
{
    Table table;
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

QByteArray render(const Table& table, Format format)
{
    switch (format) {
    case Format::Csv:
        return reports::csvText(static_cast<int>(table.rows.size()) + 1, static_cast<int>(table.headings.size()),
                                [&table](int r, int c) {
                                    return r == 0 ? table.headings[c] : table.rows[static_cast<std::size_t>(r - 1)][c];
                                });
    case Format::Json:
        return jsonTable(table);
    case Format::Text:
        break;
    }
    return textTable(table);
}

int displayWidth(const QString& text)
{
    int width = 0;
    for (const char32_t u : text.toUcs4()) {
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0x303E)
                          || (u >= 0x3041 && u <= 0x33FF) || (u >= 0x3400 && u <= 0x4DBF)
                          || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xA000 && u <= 0xA4CF)
                          || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF)
                          || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
                          || (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

}  // namespace cli
