/*
 * Builds the spending list window: the grid, two buttons and a hint line, its columns and Tab
 * order, then fills the grid from the spending table and names the spending editor as its editor.
 * The new-spending command opens the editor empty, with the card entries and the context clock's
 * date. A double-click reads the picked spending again from the database by its id, along with its
 * card's number, and only then opens the editor on it. Errors are reported through the prompter.
 * When the read fails or the spending is no longer there, no editor opens.
 */
#include "SpendingList.h"
#include "OperationError.h"

#include "ErrorReport.h"
#include "FlexGrid.h"
#include "GridHelpers.h"
#include "MainWindow.h"
#include "SpendingEditor.h"
#include "WindowCommands.h"
#include "WindowNames.h"
#include "cards/CardLookup.h"
#include "ledger/SpendingOps.h"
#include "seams/Clock.h"
#include "seams/Context.h"

#include <QLabel>
#include <QPushButton>

namespace ledger {

SpendingList::SpendingList(MainWindow& main, QWidget* parent)
    : ListWindow(main, window::kSpendingList, QStringLiteral("消费查询"), QStringLiteral("消费列表"), parent),
      m_grid(grid())
{
    m_add = addButton(QStringLiteral("Command1"), QStringLiteral("新增消费"), 5280, 2055);
    m_close = addButton(QStringLiteral("Command2"), QStringLiteral("关闭窗口"), 7800, 2055);
    m_hint = addHint(QStringLiteral("双击可修改或删除！"), 960);
    setColumns(spendingColumns());

    setTabOrder(m_grid, m_add);
    setTabOrder(m_add, m_close);

    offerCommand(*this, command::kNewSpending, *m_add, [this] { newSpending(); });
    connect(m_close, &QPushButton::clicked, this, &ListWindow::closeWindow);
    connect(m_grid, &FlexGrid::dblClick, this, &SpendingList::openPickedSpending);

    loadSpendingRows();
    setEditor(window::kSpendingEditor);
}

void SpendingList::loadSpendingRows()
{
    Db& db = m_main.ctx().db;
    try {
        // Rows whose card is gone are cut off the end of the count.
        showListRows(*this, *m_grid, spendingCount(db), [&db](CellSink& sink) { readSpendingRows(db, sink); });
    } catch (const std::exception& e) {
        // Cutting the grid to one row leaves no half-filled rows, and openPickedSpending then
        // refuses every row, because each row is either 0 or at or past rows().
        m_grid->setRows(1);
        reportOperationError(m_main.ctx().prompter, e);
    }
}

void SpendingList::newSpending()
{
    auto* editor = qobject_cast<SpendingEditor*>(m_main.openWindow(window::kSpendingEditor));
    if (!editor)
        return;
    std::vector<CardEntry> cards;
    try {
        cards = cardEntries(m_main.ctx().db);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    // The date comes from the context's clock, so it is the same one the editor's constructor
    // uses.
    editor->setNewMode(cards, m_main.ctx().clock.today());
    showEditor();
}

void SpendingList::openPickedSpending()
{
    const int row = m_grid->row();
    // An empty id cell would parse as 0, so such a row is turned away here.
    if (row <= 0 || row >= m_grid->rows() || m_grid->textMatrix(row, spendcol::Id).isEmpty())
        return;
    // The editor shows the spending as the file holds it: the list may be
    // older than a repayment or a change made elsewhere.
    Context& ctx = m_main.ctx();
    std::optional<StoredSpending> stored;
    QString cardNumber;
    try {
        // The spending is looked up by the id in the row; a result of nullopt means the file no
        // longer holds it.
        stored = openSpending(ctx, m_grid->textMatrix(row, spendcol::Id).toLongLong());
        if (stored)
            cardNumber = spendingCardNumber(ctx.db, *stored);
    } catch (const std::exception& e) {
        reportOperationError(ctx.prompter, e);
        // On an error the editor is left closed, so it never shows a half-read spending.
        return;
    }
    if (!stored)
        return;
    auto* editor = qobject_cast<SpendingEditor*>(m_main.openWindow(window::kSpendingEditor));
    if (!editor)
        return;
    editor->showSpending(*stored, cardNumber);
    showEditor();
}

}  // namespace ledger
