#include "FlexGrid.h"
#include "GridHelpers.h"
#include "Twips.h"
#include "lists/CellSink.h"
#include "values/Money.h"

#include <QFontMetrics>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A list grid as the windows fill it: headings in row 0, data from row 1.
void fill(FlexGrid& grid, const std::vector<QStringList>& rows)
{
    grid.setRows(1);
    grid.setCols(static_cast<int>(rows.front().size()));
    grid.setRows(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < rows[static_cast<std::size_t>(r)].size(); ++c)
            grid.setTextMatrix(r, c, rows[static_cast<std::size_t>(r)][c]);
    }
}

QStringList texts(const FlexGrid& grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid.rows(); ++r)
        out << grid.textMatrix(r, col);
    return out;
}

TEST(FlexGrid, RowsAddDropAndRemoveKeepingWrittenCells)
{
    FlexGrid grid;
    EXPECT_EQ(grid.fixedRows(), 0);
    fill(grid, {{"卡号", "金额"}, {"1111", "10"}, {"2222", "20"}, {"3333", "30"}});
    grid.setRows(6);  // more rows: empty ones added, cells kept
    EXPECT_EQ(texts(grid, 0), (QStringList{"卡号", "1111", "2222", "3333", "", ""}));
    grid.removeItem(2);
    EXPECT_EQ(texts(grid, 0), (QStringList{"卡号", "1111", "3333", "", ""}));
    EXPECT_EQ(grid.rows(), 5);
    grid.setRows(2);
    grid.removeItem(1);  // the last data row: the heading row stays
    EXPECT_EQ(texts(grid, 1), (QStringList{"金额"}));
    grid.setRows(3);  // rows added back are empty
    EXPECT_EQ(texts(grid, 0), (QStringList{"卡号", "", ""}));
    // Out of range reads give the empty text and writes do nothing.
    grid.setTextMatrix(7, 0, QStringLiteral("x"));
    EXPECT_EQ(grid.textMatrix(7, 0), QString());
    // More columns keep the cells already written.
    grid.setCols(3);
    EXPECT_EQ(grid.textMatrix(0, 1), QStringLiteral("金额"));
}

TEST(FlexGrid, ColumnWidthsInTwipsAndZeroHides)
{
    FlexGrid grid;
    fill(grid, {{"a", "b", "c"}});
    grid.setColWidth(1, 0);
    grid.setColWidth(2, 1500);
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.colWidth(2), 1500);
    EXPECT_EQ(grid.columnWidth(2), twipsToPixels(1500, &grid));
    grid.setRowHeight(0, 600);
    EXPECT_EQ(grid.rowHeight(0), 600);
    EXPECT_EQ(grid.QTableView::rowHeight(0), twipsToPixels(600, &grid));
}

TEST(FlexGrid, DoubleClickSetsTheCurrentCellHeadingRowIncluded)
{
    QWidget window;
    auto* grid = new FlexGrid(&window);
    grid->resize(400, 300);
    fill(*grid, {{"发卡行", "卡号"}, {"招行", "1111"}, {"工行", "2222"}});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy spy(grid, &FlexGrid::dblClick);
    for (const auto& [row, col] : {std::pair{2, 1}, std::pair{0, 0}}) {
        const QRect cell = grid->visualRect(grid->gridModel().index(row, col));
        // A real double-click arrives as a click followed by the double-click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(grid->row(), row);
        EXPECT_EQ(grid->col(), col);
    }
    EXPECT_EQ(spy.count(), 2);
}

TEST(FlexGrid, ColoursTheCellOrTheWholeRange)
{
    FlexGrid grid;
    fill(grid, {{"a", "b", "c"}, {"1", "2", "3"}, {"4", "5", "6"}});
    grid.setRow(1);
    grid.setCol(1);
    grid.setRowSel(2);
    grid.setColSel(2);
    grid.setCellBackColor(Qt::red);  // single: only the current cell
    EXPECT_EQ(grid.cellBackColor(1, 1), QColor(Qt::red));
    EXPECT_FALSE(grid.cellBackColor(2, 2).isValid());
    grid.setFillStyle(FlexGrid::FillStyle::Repeat);
    grid.setCellBackColor(Qt::blue);
    for (int r : {1, 2}) {
        for (int c : {1, 2})
            EXPECT_EQ(grid.cellBackColor(r, c), QColor(Qt::blue));
    }
    EXPECT_FALSE(grid.cellBackColor(1, 0).isValid());
    grid.removeItem(1);  // colours move up with their rows
    EXPECT_EQ(grid.cellBackColor(1, 2), QColor(Qt::blue));
    EXPECT_FALSE(grid.cellBackColor(1, 0).isValid());
}

TEST(FlexGrid, RowsKeptByAFilterComeBackWholeUntilTheGridChanges)
{
    FlexGrid grid;
    fill(grid, {{"卡号", "金额"}, {"1111", "10"}, {"2222", "20"}, {"1111", "30"}});
    stripeGrid(grid);
    grid.setRowHeight(2, 600);
    const QColor second = grid.cellBackColor(2, 1);
    EXPECT_FALSE(grid.restoreRows());  // nothing hidden yet

    grid.keepRows({true, true, false, true});
    grid.keepRows({true, false, true});  // a second filter on the first
    EXPECT_EQ(texts(grid, 1), (QStringList{"金额", "30"}));
    ASSERT_TRUE(grid.restoreRows());
    EXPECT_EQ(texts(grid, 1), (QStringList{"金额", "10", "20", "30"}));
    EXPECT_EQ(grid.cellBackColor(2, 1), second);
    EXPECT_EQ(grid.rowHeight(2), 600);
    EXPECT_FALSE(grid.restoreRows());

    // Written to after the filter: what was hidden is no longer the list.
    grid.keepRows({true, true, false, false});
    grid.setTextMatrix(1, 1, QStringLiteral("11"));
    EXPECT_FALSE(grid.restoreRows());
    EXPECT_EQ(texts(grid, 1), (QStringList{"金额", "11"}));
}

TEST(FlexGrid, ATextChangedAfterItWasWrittenIsStoredAsChanged)
{
    // The grid knows a string it was just given by its buffer; a string
    // changed since must not be taken for the one it was.
    FlexGrid grid;
    fill(grid, {{"a"}, {""}, {""}, {""}});
    QString text = QStringLiteral("x1");
    grid.setTextMatrix(1, 0, text);
    text[1] = u'2';
    grid.setTextMatrix(2, 0, text);
    text = QStringLiteral("x3");
    grid.setTextMatrix(3, 0, text);
    EXPECT_EQ(texts(grid, 0), (QStringList{"a", "x1", "x2", "x3"}));
}

TEST(FlexGrid, NumbersStoredInTheCellReadBackAsWritten)
{
    // Plain numbers are kept in the cell itself; every other text, and any
    // number that would not read back exactly as written, goes to the pool.
    const struct {
        const char* text;
        bool inCell;
    } cases[] = {
        {"0", true},      {"7", true},          {"123456", true},      {"268435455", true},
        {"-12.5", true},  {"0.05", true},       {"1999.99", true},     {"-0.001", true},
        {"12.345", true}, {"268435456", false}, {"2684354.56", false}, {"007", false},
        {"1.50", false},  {"1.", false},        {".5", false},         {"-0", false},
        {"-", false},     {"1.2345", false},    {"1e5", false},        {"+5", false},
        {"６", false},    {"2024/3/5", false},  {"12 ", false},        {"6225880112345678", false},
        {"无", false},
    };
    FlexGrid grid;
    grid.setCols(1);
    grid.setRows(static_cast<int>(std::size(cases)));
    for (int r = 0; r < grid.rows(); ++r) {
        const QString text = QString::fromUtf8(cases[r].text);
        EXPECT_EQ(GridStore::inlineCell(text).has_value(), cases[r].inCell) << cases[r].text;
        grid.setTextMatrix(r, 0, text);
    }
    for (int r = 0; r < grid.rows(); ++r)
        EXPECT_EQ(grid.textMatrix(r, 0), QString::fromUtf8(cases[r].text));
    // Numbers align right, words left, wherever they are kept.
    const auto alignment = [&](int row) {
        return grid.gridModel().data(grid.gridModel().index(row, 0), Qt::TextAlignmentRole).value<Qt::Alignment>()
               & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(2), Qt::AlignRight);  // in the cell
    EXPECT_EQ(alignment(9), Qt::AlignRight);  // in the pool
    EXPECT_EQ(alignment(24), Qt::AlignLeft);
}

TEST(FlexGrid, DistinctTextsAndRowTestsCoverPooledAndNumberCells)
{
    FlexGrid grid;
    fill(grid, {{"day"}, {"15"}, {"无"}, {"15"}, {""}, {"5"}, {"无"}, {"2024/3/5"}});
    QStringList seen;
    grid.gridModel().widestCell(0, QStringLiteral("font"), false, [&](const QString& t) {
        seen << t;
        return 0;
    });
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"15", "2024/3/5", "5", "day", "无"}));
    int tests = 0;
    const std::vector<bool> rows = grid.gridModel().rowsWhere(0, [&](const QString& t) {
        ++tests;
        return QStringLiteral("每月15日").contains(t);
    });
    EXPECT_EQ(rows, (std::vector<bool>{false, true, false, true, true, true, false, false}));
    EXPECT_EQ(tests, 6);  // once per distinct text
}

TEST(stripeGrid, ColoursRowsByTurnOrAllYellowForTheReminder)
{
    FlexGrid grid;
    fill(grid, {{"a", "b"}, {"1", "2"}, {"3", "4"}});
    grid.setRowHeight(1, 900);
    stripeGrid(grid);
    const QColor expected[] = {QColor(0xff, 0xff, 0xff), QColor(0xf0, 0xff, 0xf0), QColor(0xff, 0xff, 0xff)};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(grid.cellBackColor(r, c), expected[r]) << r << "," << c;
        EXPECT_EQ(grid.rowHeight(r), 350);
    }
    stripeGrid(grid, Striping::Reminder);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(grid.cellBackColor(r, 1), QColor(0xff, 0xff, 0xc0));
}

TEST(autoSizeColumns, FitsTheWidestTextAndKeepsHiddenColumnsHidden)
{
    QWidget window;
    auto* grid = new FlexGrid(&window);
    fill(*grid, {{"卡号", "隐藏", "备注"}, {"6225880112345678", "x", "无"}, {"1", "y", "一段很长很长的备注文字"}});
    grid->setColWidth(1, 0);
    autoSizeColumns(window, *grid, 0);
    const QFontMetrics metrics(window.font());
    // The text, the view's margins around a cell's text and its grid line, then 100 twips.
    const int padding = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    const auto fitted = [&](const char* text) {
        return pixelsToTwips(metrics.horizontalAdvance(QString::fromUtf8(text)) + padding, &window);
    };
    EXPECT_EQ(grid->colWidth(0), fitted("6225880112345678") + 100);
    EXPECT_EQ(grid->colWidth(1), 0);
    EXPECT_TRUE(grid->isColumnHidden(1));
    autoSizeColumns(window, *grid, 200);
    EXPECT_EQ(grid->colWidth(2), fitted("一段很长很长的备注文字") + 300);
}

// Widths measured once are kept for the next fill: a font changed in between
// must be measured anew, not served from what the old font gave.
TEST(autoSizeColumns, FollowsAChangeOfFont)
{
    QWidget window;
    auto* grid = new FlexGrid(&window);
    fill(*grid, {{"备注"}, {"一段很长很长的备注文字"}});
    const auto widthIn = [&](int pointSize) {
        QFont font = window.font();
        font.setPointSize(pointSize);
        window.setFont(font);
        autoSizeColumns(window, *grid, 0);
        return grid->colWidth(0);
    };
    const int small = widthIn(9);
    const int large = widthIn(18);
    EXPECT_GT(large, small + 1000);
    EXPECT_EQ(widthIn(9), small);
}

// What a list's reader gives shows in the grid as the same texts the editors
// and tests take, however each cell is kept: numbers and amounts at the
// edges of what a cell holds, stored texts that look like numbers but do not
// read back as written, texts kept once for many rows, texts seen in an
// earlier fill, more rows and fewer rows than counted first.
TEST(GridRowSink, ShowsWhatTextRowsShow)
{
    // Held: the rows are held back and shown in another order, as a reader
    // that sorts its rows itself does: every row once, in long cycles (row
    // i shows the row given (7i + 3) mod n), or last first without the third.
    enum class Held { No, EveryRow, ButTheThird };
    const auto orderOf = [](Held held, std::uint32_t given) {
        std::vector<std::uint32_t> order;
        for (std::uint32_t i = 0; i < given; ++i) {
            if (held == Held::EveryRow)
                order.push_back((7 * i + 3) % given);
            else if (given - 1 - i != 2)
                order.push_back(given - 1 - i);
        }
        return order;
    };
    const auto read = [&orderOf](CellSink& sink, Held held) {
        if (held != Held::No)
            sink.holdRows();
        // Texts many rows show, kept once: words, nothing, numbers.
        std::vector<CellSink::Kept> kept;
        for (const char* text : {"招商银行", "", "42", "1.50", "-7.125"}) {
            kept.push_back(sink.keep(QString::fromUtf8(text)));
            kept.push_back(sink.keepStored(text));
        }
        std::uint32_t given = 0;
        const auto endRow = [&] {
            sink.kept(4, kept[given++ % kept.size()]);
            sink.endRow();
        };
        for (const std::int64_t n : {std::int64_t{0}, std::int64_t{268435455}, std::int64_t{268435456},
                                     std::int64_t{-268435455}, std::int64_t{-268435456}, INT64_MIN, INT64_MAX})
            sink.number(0, n), endRow();
        for (const std::int64_t units : {std::int64_t{0}, std::int64_t{1}, std::int64_t{10}, std::int64_t{-1505000},
                                         std::int64_t{26843545500}, std::int64_t{2684354550}, INT64_MIN})
            sink.amount(1, Money::fromUnits(units)), endRow();
        for (const char* stored : {"", "007", "1.50", "-0", "1.", "12.345", "12.3456", " 5", "5 ", "卡名称", "2024/6/5",
                                   "268435456", "-268435455"}) {
            sink.storedText(2, stored);
            sink.text(3, QString::fromUtf8(stored));
            endRow();
        }
        if (held != Held::No)
            sink.showInOrder(orderOf(held, given));
    };
    for (const Held held : {Held::No, Held::EveryRow, Held::ButTheThird}) {
        std::vector<std::array<QString, 5>> wanted;
        TextRowSink<5> texts([&](const std::array<QString, 5>& row) { wanted.push_back(row); });
        read(texts, held);
        if (held != Held::No) {
            std::vector<std::array<QString, 5>> given, ordered;
            TextRowSink<5> asGiven([&](const std::array<QString, 5>& row) { given.push_back(row); });
            read(asGiven, Held::No);
            ASSERT_EQ(given.size(), 27u);  // (7i + 3) mod 27 names every row once
            for (const std::uint32_t row : orderOf(held, static_cast<std::uint32_t>(given.size())))
                ordered.push_back(given[row]);
            ASSERT_EQ(wanted, ordered);
        }

        FlexGrid grid;
        grid.setCols(5);
        const int rows = static_cast<int>(wanted.size());
        // Counted right, counted short (rows added meanwhile), counted long
        // (rows gone meanwhile), and the same rows once more into a grid that
        // has them.
        for (const int counted : {rows, 3, rows + 40, rows}) {
            showListRows(grid, grid, counted, [&](CellSink& sink) { read(sink, held); });
            ASSERT_EQ(grid.rows(), rows + 1) << counted;
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < 5; ++c)
                    ASSERT_EQ(grid.textMatrix(r + 1, c),
                              wanted[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                        << "row " << r << " col " << c << " counted " << counted << " held " << static_cast<int>(held);
            }
        }
    }
}

// Texts no row uses any more are let go of when a list is filled again: a
// fill of many distinct texts, one of few, then many others. After each fill
// every cell shows what the reader gave, even where what the grid found
// before the compaction (a column's last string, a stored text's bytes, a
// text's width) named it by its old index; and the pool holds the texts in
// use, not every text the grid was ever given.
TEST(GridRowSink, LetsGoOfTextsNoRowUsesBetweenFills)
{
    // One string object, given to column 0 in the first and third fills (the
    // second gives it numbers): the grid knows it by its buffer.
    const QString shared = QStringLiteral("共享的名称");
    // The widest text of column 3 in every fill, measured in the first.
    const QString wide = QStringLiteral("一段很长很长很长很长的说明文字");
    const auto read = [&](CellSink& sink, int fill) {
        const bool many = fill != 2;
        const CellSink::Kept wideKept = sink.keep(wide);
        const CellSink::Kept yesNo[] = {sink.keep(QStringLiteral("是")), sink.keepStored("否")};
        for (int r = 0; r < (many ? 3000 : 40); ++r) {
            if (many) {
                sink.text(0, shared);
                sink.text(1, QStringLiteral("备注%1-%2").arg(fill).arg(r));
                // The third fill also gives bytes of the first (let go of
                // since) and of the second (kept, under new indexes).
                const int from = fill == 3 && r % 100 == 0 ? 1 : fill;
                std::string stored = QStringLiteral("商户%1-%2").arg(from).arg(r).toStdString();
                if (fill == 3 && r % 100 == 50)
                    stored = "商户甲";
                sink.storedText(2, stored);
            } else {
                sink.number(0, r);
                sink.text(1, QStringLiteral("备注%1").arg(r % 3));
                sink.storedText(2, r % 2 == 0 ? "商户甲" : "商户乙");
            }
            if (r % 10 == 5)
                sink.amount(3, Money::fromUnits(r * 1234));
            else
                sink.kept(3, r % 10 == 0 ? wideKept : yesNo[r % 2]);
            sink.endRow();
        }
    };
    const QStringList headings = {"名称", "备注", "商户", "说明"};
    QWidget window;
    const auto show = [&](FlexGrid& grid, int fill) {
        if (grid.cols() == 0) {
            grid.setCols(static_cast<int>(headings.size()));
            grid.setRows(1);
            for (int c = 0; c < headings.size(); ++c)
                grid.setTextMatrix(0, c, headings[c]);
        }
        showListRows(window, grid, 0, [&](CellSink& sink) { read(sink, fill); });
    };
    // The distinct texts the grid shows that are not numbers kept in cells.
    const auto pooledTexts = [](const FlexGrid& grid) {
        QSet<QString> texts;
        for (int r = 0; r < grid.rows(); ++r) {
            for (int c = 0; c < grid.cols(); ++c) {
                const QString t = grid.textMatrix(r, c);
                if (!t.isEmpty() && !GridStore::inlineCell(t))
                    texts.insert(t);
            }
        }
        return texts.size();
    };

    auto* grid = new FlexGrid(&window);
    qsizetype inSecond = 0;
    for (const int fill : {1, 2, 3}) {
        SCOPED_TRACE(fill);
        show(*grid, fill);
        std::vector<std::array<QString, 4>> wanted;
        TextRowSink<4> texts([&](const std::array<QString, 4>& row) { wanted.push_back(row); });
        read(texts, fill);
        ASSERT_EQ(grid->rows(), static_cast<int>(wanted.size()) + 1);
        for (int r = 0; r < static_cast<int>(wanted.size()); ++r) {
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(grid->textMatrix(r + 1, c), wanted[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                    << "row " << r + 1 << " col " << c;
        }
        // The columns as wide as a grid that never held another list makes them.
        FlexGrid fresh(&window);
        show(fresh, fill);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(grid->colWidth(c), fresh.colWidth(c)) << "col " << c;

        const std::size_t pool = grid->gridModel().store().poolSize();
        const qsizetype inUse = pooledTexts(*grid);
        if (fill == 2) {
            // The first fill's thousands of texts are gone: the empty text
            // and those in use are left.
            EXPECT_EQ(pool, static_cast<std::size_t>(inUse) + 1);
            inSecond = inUse;
        }
        if (fill == 3) {
            EXPECT_LE(pool, static_cast<std::size_t>(inSecond + inUse) + 1);
        }
    }
}

// Numbers kept in cells are measured once per shape; texts of the pool once
// each, and again only in another font. A shape stands for its numbers only
// if it writes as many characters in the same places, which is what a width
// in a font of even digits needs.
TEST(FlexGrid, DistinctShapesStandForTheirNumbers)
{
    FlexGridModel model;
    const std::vector<QString> texts = {"7",        "42",    "99",    "-3",   "-85",       "0.05",
                                        "0.5",      "12.34", "98.76", "1000", "268435455", "6225880112345678",
                                        "2024/6/5", "无",    "1.50"};
    model.setShape(static_cast<int>(texts.size()), 1);
    for (int r = 0; r < static_cast<int>(texts.size()); ++r)
        model.setText(r, 0, texts[r]);
    const auto shapeOf = [](QString text) {
        for (QChar& ch : text) {
            if (ch >= u'1' && ch <= u'9')
                ch = u'0';
        }
        return text;
    };
    QStringList visited;
    const auto measure = [&](const QString& text) {
        visited << text;
        return static_cast<int>(text.size());
    };
    EXPECT_EQ(model.widestCell(0, QStringLiteral("font"), true, measure), 16);
    QSet<QString> wanted, got;
    for (const QString& t : texts)
        wanted.insert(shapeOf(t));
    for (const QString& t : visited)
        got.insert(shapeOf(t));
    EXPECT_EQ(got, wanted);
    // Nine shapes of numbers in cells, and the four texts of the pool each
    // once ("1.50" is pooled: as a number it would read back as "1.5").
    EXPECT_EQ(visited.size(), 13);

    // Filled again with the same texts: the pool's widths are kept for the
    // same font, measured anew in another.
    model.setRows(1);
    model.setShape(static_cast<int>(texts.size()), 1);
    for (int r = 0; r < static_cast<int>(texts.size()); ++r)
        model.setText(r, 0, texts[r]);
    visited.clear();
    EXPECT_EQ(model.widestCell(0, QStringLiteral("font"), true, measure), 16);
    EXPECT_EQ(visited.size(), 9);
    visited.clear();
    model.widestCell(0, QStringLiteral("other font"), true, measure);
    EXPECT_EQ(visited.size(), 13);
}

// Rows the view asked the model for, while the probe is set.
std::vector<int> gAskedRows;

TEST(FlexGrid, ScrollingReadsOnlyTheRowsOnScreen)
{
    QWidget window;
    auto* grid = new FlexGrid(&window);
    grid->resize(400, 300);
    grid->setCols(3);
    grid->setRows(20'000);
    for (int r = 0; r < grid->rows(); ++r) {
        grid->setTextMatrix(r, 0, QString::number(r));
        grid->setTextMatrix(r, 2, QStringLiteral("备注"));
    }
    stripeGrid(*grid);
    autoSizeColumns(window, *grid, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    grid->setFocus();
    QCoreApplication::processEvents();
    const int onScreen = grid->viewport()->height() / grid->QTableView::rowHeight(0) + 2;

    setGridDataProbe([](int row, int, int) { gAskedRows.push_back(row); });
    const auto rowsAskedBy = [&](auto&& step) {
        gAskedRows.clear();
        step();
        QCoreApplication::processEvents();
        std::sort(gAskedRows.begin(), gAskedRows.end());
        return std::unique(gAskedRows.begin(), gAskedRows.end()) - gAskedRows.begin();
    };
    const struct {
        const char* step;
        std::function<void()> run;
    } steps[] = {
        {"Down", [&] { QTest::keyClick(grid, Qt::Key_Down); }},
        {"PageDown", [&] { QTest::keyClick(grid, Qt::Key_PageDown); }},
        {"Ctrl+End", [&] { QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier); }},
        {"Ctrl+Home", [&] { QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier); }},
        {"wheel",
         [&] {
             const QPointF at(grid->viewport()->rect().center());
             QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(grid->viewport(), &wheel);
         }},
    };
    for (const auto& s : steps)
        EXPECT_LE(rowsAskedBy(s.run), onScreen) << s.step;
    setGridDataProbe(nullptr);
    EXPECT_EQ(grid->currentIndex().row(), 0);  // Ctrl+Home went back to the top
}

}  // namespace
