/*
 * Builds the card list window, fills its grid from the card table and prepares the card editor for
 * a picked or new card. The constructor adds the two buttons and the hint, wires the grid's
 * double-click to openPickedCard, loads the rows and then names the editor window. openPickedCard
 * and newCard both end in fillCardEditor, which asks the main window to open the editor, gives it
 * the bank names and, for a stored card, that card's columns. Every read failure is caught and
 * reported through the context's prompter.
 */
#include "CardList.h"
#include "OperationError.h"

#include "CardEditor.h"
#include "ErrorReport.h"
#include "FlexGrid.h"
#include "GridHelpers.h"
#include "MainWindow.h"
#include "Register.h"
#include "Style.h"
#include "Twips.h"
#include "WindowCommands.h"
#include "WindowNames.h"
#include "cards/CardOps.h"
#include "seams/Context.h"

#include <QLabel>
#include <QPushButton>

namespace cards {

CardList::CardList(MainWindow& main, QWidget* parent)
    : ListWindow(main, window::kCardList, QStringLiteral("卡片管理"), QStringLiteral("信用卡列表"), parent),
      m_grid(grid())
{
    m_add = addButton(QStringLiteral("Command1"), QStringLiteral("新增信用卡"), 4800, 2175);
    m_close = addButton(QStringLiteral("Command2"), QStringLiteral("关闭此窗口"), 7920, 2175);
    m_hint = addHint(QStringLiteral("双击可修改或删除！"), 1200);
    setColumns(cardColumns());

    setTabOrder(m_grid, m_add);
    setTabOrder(m_add, m_close);

    offerCommand(*this, command::kNewCard, *m_add, [this] { newCard(); });
    connect(m_close, &QPushButton::clicked, this, &ListWindow::closeWindow);
    connect(m_grid, &FlexGrid::dblClick, this, &CardList::openPickedCard);

    loadCardRows();
    setEditor(window::kCardEditor);
}

void CardList::loadCardRows()
{
    Db& db = m_main.ctx().db;
    try {
        // A std::exception from reading the rows is reported here, not passed on, so the
        // constructor still completes when the table cannot be read.
        showListRows(*this, *m_grid, 0, [&db](CellSink& sink) { readCardRows(db, sink); });
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
}

void CardList::openPickedCard()
{
    m_pickedRow = m_grid->row();
    // Clicks on row 0, on a row outside the grid, or on a row whose id cell is empty open nothing;
    // an empty list with only row 0 ignores every double-click.
    if (m_pickedRow <= 0 || m_pickedRow >= m_grid->rows() || m_grid->textMatrix(m_pickedRow, listcol::Id).isEmpty())
        return;
    // The editor shows the card as the file holds it: the list may be older
    // than a change made elsewhere.
    std::optional<StoredCard> card;
    try {
        // When openCard throws or returns no card, card stays empty and the editor is neither
        // opened nor filled.
        card = openCard(m_main.ctx(), m_grid->textMatrix(m_pickedRow, listcol::Id).toLongLong());
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    if (card)
        fillCardEditor(card);
}

void CardList::newCard()
{
    auto* editor = qobject_cast<CardEditor*>(m_main.openWindow(window::kCardEditor));
    // A null result, from openWindow or from a window that is not a CardEditor, ends the call with
    // nothing changed.
    if (!editor)
        return;
    // New-card mode is set first; fillCardEditor is then called with no card, so it resets the
    // boxes and lists but shows no stored card.
    editor->setNewCardMode();
    fillCardEditor(std::nullopt);
}

void CardList::fillCardEditor(const std::optional<StoredCard>& card)
{
    auto* editor = qobject_cast<CardEditor*>(m_main.openWindow(window::kCardEditor));
    if (!editor)
        return;
    QStringList banks;
    try {
        // If the bank names cannot be read, the error is reported and the editor is still reset,
        // with an empty bank list.
        banks = bankNames(m_main.ctx().db);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    editor->resetForFill(banks);
    if (card)
        editor->showCard(*card);
    showEditor();
}

void registerCardWindows(MainWindow& main)
{
    // Each factory builds its window when the main window first opens that name.
    main.registerWindow(window::kCardList, [](MainWindow& w) -> QWidget* { return new CardList(w); });
    main.registerWindow(window::kCardEditor, [](MainWindow& w) -> QWidget* { return new CardEditor(w); });
    // The card editor is the widest child: a first start shows it whole.
    main.reserveArea(CardEditor::areaNeeded(&main));
}

}  // namespace cards
