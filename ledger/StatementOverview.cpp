#include "StatementOverview.h"
#include "OperationError.h"

#include "ErrorReport.h"
#include "FlexGrid.h"
#include "GridHelpers.h"
#include "MainWindow.h"
#include "RepaymentEditor.h"
#include "RepaymentList.h"
#include "Style.h"
#include "Twips.h"
#include "WindowNames.h"
#include "cards/CardLookup.h"
#include "ledger/StatementOverviewOps.h"
#include "ledger/Statements.h"
#include "seams/Context.h"
#include "seams/Prompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <algorithm>

namespace ledger {

namespace {

constexpr int kButtonWidth = 2055;  // twips
constexpr int kButtonHeight = 615;

}  // namespace

StatementOverview::StatementOverview(MainWindow& main, QWidget* parent)
    : ListWindow(main, window::kStatementOverview, QStringLiteral("帐单查询"), QStringLiteral("帐单列表"), parent),
      m_grid(grid())
{
    m_close = style::button(this, QStringLiteral("Command1"), QStringLiteral("关闭此窗口"));
    m_update = style::button(this, QStringLiteral("Command2"), QStringLiteral("更新此信息"));
    m_hint = new QLabel(QStringLiteral("双击可进行还款操作！"), this);
    m_hint->setObjectName(QStringLiteral("Label1"));
    m_auto = new QCheckBox(QStringLiteral("自动更新（本页面打开速度稍慢）"), this);
    m_auto->setObjectName(QStringLiteral("Check1"));
    placeBottomLine();

    setTabOrder(m_grid, m_auto);
    setTabOrder(m_auto, m_update);
    setTabOrder(m_update, m_close);

    connect(m_close, &QPushButton::clicked, this, &ListWindow::closeWindow);
    connect(m_update, &QPushButton::clicked, this, &StatementOverview::updateStatements);
    // The tick itself, however it comes (a click, the space bar, a screen
    // reader's toggle action), stores the option.
    connect(m_auto, &QCheckBox::toggled, this, &StatementOverview::storeOption);
    connect(m_grid, &FlexGrid::dblClick, this, &StatementOverview::repayPicked);
    connect(&main, &MainWindow::recomputeRequested, this, [this] {
        if (m_main.ctx().autoUpdate && !m_recomputed)
            recompute();
    });

    showStatements(false);
}

void StatementOverview::showStatements(bool recomputed)
{
    showOption();
    if (m_main.ctx().autoUpdate && !recomputed)
        recompute();
    setColumns(statementColumns());
    loadStatementRows();
}

void StatementOverview::fillRows()
{
    // The option may have changed with the file (a restored copy).
    showOption();
    loadStatementRows();
}

void StatementOverview::showOption()
{
    const QSignalBlocker quiet(m_auto);
    m_auto->setChecked(m_main.ctx().autoUpdate);
}

bool StatementOverview::recompute()
{
    try {
        return recomputeStatements(m_main.ctx());
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
        return false;
    }
}

void StatementOverview::loadStatementRows()
{
    Db& db = m_main.ctx().db;
    try {
        showListRows(*this, *m_grid, 0, [&db](CellSink& sink) { readStatementRows(db, sink); });
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
}

void StatementOverview::updateStatements()
{
    if (!recompute())
        m_main.ctx().prompter.tell(QStringLiteral("更新失败！"));
    // The statements are the file's: every window that shows them reads them
    // anew, this one too. Recomputing once more for the option would give
    // the same sums.
    const QScopedValueRollback<bool> done(m_recomputed, true);
    m_main.ledgerChanged();
}

void StatementOverview::storeOption(bool on)
{
    try {
        storeAutoUpdate(m_main.ctx(), on);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
        showOption();
    }
}

void StatementOverview::repayPicked()
{
    const int row = m_grid->row();
    if (row <= 0 || row >= m_grid->rows())
        return;
    // A statement row whose card is gone names no card to repay.
    const QString number = m_grid->textMatrix(row, zhangcol::CardNumber);
    if (number.isEmpty())
        return;
    const auto due =
        repayableAmount(m_grid->textMatrix(row, zhangcol::Unbilled), m_grid->textMatrix(row, zhangcol::Billed));
    if (!due)
        return;
    auto* editor = qobject_cast<RepaymentEditor*>(m_main.openWindow(window::kRepaymentEditor));
    if (!editor)
        return;
    editor->showPrefilled(number, due->toString(), m_grid->textMatrix(row, zhangcol::GroupCards));
    // Activating a window that is already active does not raise it.
    if (editor->parentWidget())
        editor->parentWidget()->raise();
}

void StatementOverview::resizeEvent(QResizeEvent* event)
{
    ListWindow::resizeEvent(event);
    placeBottomLine();
}

void StatementOverview::placeBottomLine()
{
    if (!m_close)
        return;
    const int innerWidth = pixelsToTwips(width(), this);
    const int innerHeight = pixelsToTwips(height(), this);
    const int top = std::max(0, innerHeight - 50 - kButtonHeight);
    const int closeLeft = std::max(0, innerWidth - kButtonWidth - 100);
    const int updateLeft = std::max(0, closeLeft - kButtonWidth - 50);
    style::placeTwips(m_close, closeLeft, top, kButtonWidth, kButtonHeight);
    style::placeTwips(m_update, updateLeft, top, kButtonWidth, kButtonHeight);

    // The hint and the option below it stand left of the buttons; where the
    // window is too narrow for that, above them, so that no button hides them.
    const int optionWidth = std::max(3015, pixelsToTwips(m_auto->sizeHint().width(), this));
    const int hintHeight = pixelsToTwips(m_hint->sizeHint().height(), this);
    const int textWidth = std::max(optionWidth, pixelsToTwips(m_hint->sizeHint().width(), this));
    int textTop = top;
    int gridHeight = innerHeight - kButtonHeight - 200;
    if (360 + textWidth + 100 > updateLeft) {
        textTop = std::max(0, top - 100 - hintHeight - 10 - 255);
        gridHeight = textTop - 100;
    }
    style::placeTwips(m_hint, 360, textTop);
    style::placeTwips(m_auto, 360, textTop + hintHeight + 10, optionWidth, 255);
    style::placeTwips(m_grid, 0, 0, std::max(innerWidth - 20, 300), std::max(gridHeight, 300));
}

}  // namespace ledger
