/*
 * Builds the repayment list window from the base list window: two buttons under the grid, its
 * columns and the Tab order, then fills the grid from the database and names the repayment editor
 * as its editor. The new-repayment command and a double-click on a grid row both open the
 * repayment editor through the main window, fill it and show it. A new repayment gets the card
 * entries; a picked row gets its own cells. Database errors go to the context's prompter and are
 * not thrown on.
 */
#include "RepaymentList.h"
#include "OperationError.h"

#include "ErrorReport.h"
#include "FlexGrid.h"
#include "GridHelpers.h"
#include "MainWindow.h"
#include "RepaymentEditor.h"
#include "WindowCommands.h"
#include "WindowNames.h"
#include "cards/CardLookup.h"
#include "ledger/RepaymentOps.h"
#include "seams/Context.h"
#include "values/Dates.h"

#include <QPushButton>

namespace ledger {

RepaymentList::RepaymentList(MainWindow& main, QWidget* parent)
    : ListWindow(main, window::kRepaymentList, QStringLiteral("还款查询"), QStringLiteral("还款列表"), parent),
      m_grid(grid())
{
    m_add = addButton(QStringLiteral("Command1"), QStringLiteral("新增还款"), 5280, 2055);
    m_close = addButton(QStringLiteral("Command2"), QStringLiteral("关闭窗口"), 7800, 2055);
    setColumns(repaymentColumns());

    setTabOrder(m_grid, m_add);
    setTabOrder(m_add, m_close);

    // The command and the add button both call newRepayment.
    offerCommand(*this, command::kNewRepayment, *m_add, [this] { newRepayment(); });
    connect(m_close, &QPushButton::clicked, this, &ListWindow::closeWindow);
    connect(m_grid, &FlexGrid::dblClick, this, &RepaymentList::openPickedRepayment);

    loadRepaymentRows();
    setEditor(window::kRepaymentEditor);
}

void RepaymentList::loadRepaymentRows()
{
    Db& db = m_main.ctx().db;
    try {
        // The count is the number of rows the reader is expected to fill.
        showListRows(*this, *m_grid, static_cast<int>(repaymentCount(db)),
                     [&db](CellSink& sink) { readRepaymentRows(db, sink); });
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
}

void RepaymentList::newRepayment()
{
    auto* editor = qobject_cast<RepaymentEditor*>(m_main.openWindow(window::kRepaymentEditor));
    if (!editor)
        return;
    // If reading the cards fails, the list stays empty and the editor still opens for a new
    // repayment with no cards to choose.
    std::vector<CardEntry> cards;
    try {
        cards = cardEntries(m_main.ctx().db);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    editor->showNew(cards);
    showEditor();
}

void RepaymentList::openPickedRepayment()
{
    const int row = m_grid->row();
    // Row 0 is never a repayment, and a row at or past rows() is not one either, so nothing opens.
    if (row <= 0 || row >= m_grid->rows())
        return;
    // A repayment whose card is gone shows no card: there is nothing to show
    // it with, and nothing to do with it.
    const QString number = m_grid->textMatrix(row, repaycol::CardNumber);
    if (number.isEmpty())
        return;
    auto* editor = qobject_cast<RepaymentEditor*>(m_main.openWindow(window::kRepaymentEditor));
    if (!editor)
        return;
    // The grid holds the date as short-date text, so it is parsed back into a date for the editor.
    editor->showSaved(m_grid->textMatrix(row, repaycol::Id), number,
                      dates::fromShortDate(m_grid->textMatrix(row, repaycol::Date)),
                      m_grid->textMatrix(row, repaycol::Amount), m_grid->textMatrix(row, repaycol::Remark));
    showEditor();
}

}  // namespace ledger
