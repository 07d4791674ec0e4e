/*
 * Builds the instalment list window and hands plans from it to the instalment editor. The
 * constructor adds the two buttons, the plan columns and the tab order, then wires the new-plan
 * command, the close button and double-clicks on the grid before filling it. Both newPlan and
 * openPickedPlan get the editor through the main window, fill it and then call showEditor.
 * Database errors are reported through the prompter and go no further.
 */
#include "InstalmentList.h"
#include "OperationError.h"

#include "ErrorReport.h"
#include "FlexGrid.h"
#include "GridHelpers.h"
#include "InstalmentEditor.h"
#include "MainWindow.h"
#include "WindowCommands.h"
#include "WindowNames.h"
#include "cards/CardLookup.h"
#include "instalments/InstalmentOps.h"
#include "seams/Context.h"

#include <QPushButton>

namespace instalments {

InstalmentList::InstalmentList(MainWindow& main, QWidget* parent)
    : ListWindow(main, window::kInstalmentList, QStringLiteral("分期管理"), QStringLiteral("分期列表"), parent)
{
    m_add = addButton(QStringLiteral("Command1"), QStringLiteral("新增分期"), 5400, 2055);
    m_close = addButton(QStringLiteral("Command2"), QStringLiteral("关闭窗口"), 7920, 2055);
    setColumns(planColumns());

    // Tab runs from the grid to "新增分期" and then to "关闭窗口".
    setTabOrder(grid(), m_add);
    setTabOrder(m_add, m_close);

    offerCommand(*this, command::kNewInstalment, *m_add, [this] { newPlan(); });
    connect(m_close, &QPushButton::clicked, this, &ListWindow::closeWindow);
    connect(grid(), &FlexGrid::dblClick, this, &InstalmentList::openPickedPlan);

    fill();
    setEditor(window::kInstalmentEditor);
}

void InstalmentList::fill()
{
    Db& db = m_main.ctx().db;
    try {
        // A failed read is reported and the window stays open with whatever the grid then holds.
        showListRows(*this, *grid(), 0, [&db](CellSink& sink) { readPlanRows(db, sink); });
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
}

void InstalmentList::openPickedPlan()
{
    const FlexGrid& g = *grid();
    const int row = g.row();
    // The heading row, and the empty row of a plan whose card is gone, show nothing to open.
    if (row <= 0 || row >= g.rows() || g.textMatrix(row, plancol::Id).isEmpty())
        return;
    PlanRow plan;
    // Each cell from column 0 up to plan.size() - 1 goes into the same slot of PlanRow, so the
    // grid's column order must match PlanRow's.
    for (int c = 0; c < static_cast<int>(plan.size()); ++c)
        plan[static_cast<std::size_t>(c)] = g.textMatrix(row, c);
    // qobject_cast gives null when openWindow returns no InstalmentEditor, and then nothing is
    // shown.
    auto* editor = qobject_cast<InstalmentEditor*>(m_main.openWindow(window::kInstalmentEditor));
    if (!editor)
        return;
    editor->showPlan(plan);
    showEditor();
}

void InstalmentList::newPlan()
{
    auto* editor = qobject_cast<InstalmentEditor*>(m_main.openWindow(window::kInstalmentEditor));
    if (!editor)
        return;
    std::vector<CardEntry> cards;
    // A failed card read is reported, and the editor still opens with an empty list of cards.
    try {
        cards = cardEntries(m_main.ctx().db);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    editor->setNewMode(cards);
    showEditor();
}

void registerInstalmentWindows(MainWindow& main)
{
    main.registerWindow(window::kInstalmentList, [](MainWindow& w) -> QWidget* { return new InstalmentList(w); });
    main.registerWindow(window::kInstalmentEditor, [](MainWindow& w) -> QWidget* { return new InstalmentEditor(w); });
    // The editor's room is reserved in pixels, measured against the main window.
    main.reserveArea(InstalmentEditor::areaNeeded(&main));
}

}  // namespace instalments
