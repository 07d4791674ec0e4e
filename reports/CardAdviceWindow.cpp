/*
 * Fills the card-advice list with one row per card that advice::cardAdvice returns for today,
 * under a heading row. Only cards with credit get a rank, and rows of cards without credit are
 * greyed. fillRows is overridden to call fill, and the refresh button goes to ListWindow::refresh.
 */
#include "CardAdviceWindow.h"
#include "OperationError.h"

#include "ErrorReport.h"
#include "FlexGrid.h"
#include "GridHelpers.h"
#include "MainWindow.h"
#include "WindowNames.h"
#include "cards/CardAdvice.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "values/Dates.h"

#include <QPushButton>

namespace reports {

namespace {

// The order here is the order of the cells fill writes for each card, so the two must change
// together.
constexpr ListWindow::Column kColumns[] = {
    {"推荐", 600, ColumnKind::Number},
    {"发卡行", 1000},
    {"卡名称", 1200},
    {"尾号", 700},
    {"帐单日期", 1200, ColumnKind::Date},
    {"还款日期", 1200, ColumnKind::Date},
    {"免息天数", 900, ColumnKind::Number},
    {"可用额度", 1200, ColumnKind::Amount},
    {"说明", 1500},
};

QColor noCreditColour()
{
    return QColor(0xe0, 0xe0, 0xe0);
}

}  // namespace

CardAdviceWindow::CardAdviceWindow(MainWindow& main, QWidget* parent)
    : ListWindow(main, window::kCardAdvice, QStringLiteral("刷卡推荐"), QStringLiteral("今日刷卡推荐"), parent)
{
    m_refresh = addButton(QStringLiteral("Command1"), QStringLiteral("刷新"), 5280, 2055);
    m_close = addButton(QStringLiteral("Command2"), QStringLiteral("关闭窗口"), 7800, 2055);
    addHint(QStringLiteral("免息天数最多的卡排在最前"), 1200);
    setColumns(kColumns);
    // The rank moves with the ledger; the card's last digits name a row.
    setKeyColumn(3);
    setTabOrder(grid(), m_refresh);
    setTabOrder(m_refresh, m_close);
    connect(m_refresh, &QPushButton::clicked, this, &ListWindow::refresh);
    connect(m_close, &QPushButton::clicked, this, &ListWindow::closeWindow);
    fill();
}

void CardAdviceWindow::fill()
{
    Context& ctx = m_main.ctx();
    std::vector<advice::CardAdvice> cards;
    // On a failure the error is reported and cards stays empty, so the grid keeps only its heading
    // row.
    try {
        cards = advice::cardAdvice(ctx.db, ctx.clock.today());
    } catch (const std::exception& e) {
        reportOperationError(ctx.prompter, e);
    }
    FlexGrid& g = *grid();
    g.setRows(static_cast<int>(cards.size()) + 1);
    // The rank counts only cards with credit, so a card without credit leaves its cell empty and
    // uses no number: credit, none, credit gives 1, blank, 2.
    int rank = 0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const advice::CardAdvice& card = cards[i];
        const int r = static_cast<int>(i) + 1;
        QString note;
        if (!card.hasCredit)
            note = QStringLiteral("无可用额度");
        else if (card.sharedLimit)
            note = QStringLiteral("共用额度");
        // Each entry lines up with the column of the same index in kColumns.
        const QString cells[] = {
            card.hasCredit ? QString::number(++rank) : QString(),
            card.bank,
            card.name,
            // The last four digits tell the user's cards apart; the whole
            // number is for the card editor, not for whoever sees the screen.
            card.number.right(4),
            dates::shortDate(card.terms.billing),
            dates::shortDate(card.terms.due),
            QString::number(card.terms.interestFreeDays),
            card.available.toString(),
            note,
        };
        for (int c = 0; c < static_cast<int>(std::size(cells)); ++c)
            g.setTextMatrix(r, c, cells[c]);
    }
    // The grey is set after the stripes so that it is the last colour put on those rows.
    stripeGrid(g);
    // Cards that cannot be used today stand out in grey below the others.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i].hasCredit)
            continue;
        // setCellBackColor works on the current cell, so the current row and column are moved onto
        // each cell of the row in turn.
        g.setRow(static_cast<int>(i) + 1);
        for (int c = 0; c < g.cols(); ++c) {
            g.setCol(c);
            g.setCellBackColor(noCreditColour());
        }
    }
    // The current cell ends on the first card's row, or on the heading row when the list is empty.
    g.setRow(g.rows() > 1 ? 1 : 0);
    g.setCol(0);
    autoSizeColumns(*this, g, 0);
}

}  // namespace reports
