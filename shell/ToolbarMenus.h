#pragma once
// The toolbar's drop-down menus: what they list, and the filter that an item
// applies to the active list window's grid.

#include <QDate>
#include <QList>
#include <QString>

class Db;
class FlexGrid;

// The five drop-down buttons, by their place on the toolbar.
enum class DropDown { Bank = 1, Card = 3, Date = 5, BillingDay = 7, DueDay = 9 };

struct MenuItem {
    QString key;
    QString text;
};

// The items of one drop-down button as read from the ledger, in table order,
// before duplicates are dropped.
QList<MenuItem> dropDownItems(Db& db, DropDown button, const QDate& today);

// A button's key, which is also its caption ("银行").
QString dropDownKey(DropDown button);
// The heading word that a button's items filter on.
QString searchWord(DropDown button);

// Keeps the data rows of `grid` whose cell in the first column headed by a
// text containing `word` occurs in `itemText` (the empty cell always does).
// Nothing happens when no column, or only column 0, has such a heading.
// Row 0, the heading row, always stays.
void filterGridRows(FlexGrid& grid, const QString& word, const QString& itemText);

// filterGridRows on a list window's grid, noting the state of the ledger at
// the list's first filter so that undoListFilter knows whether the rows it
// hid are still the ledger's.
void filterListRows(Db& db, FlexGrid& grid, const QString& word, const QString& itemText);
// Brings back every row the filters hid, at once, when neither this program
// nor another has changed the ledger since the first filter and the grid has
// not been changed since; false when the list has to be read anew instead.
bool undoListFilter(Db& db, FlexGrid& grid);
