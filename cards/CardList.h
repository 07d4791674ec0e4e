#pragma once
// frmdocument, "卡片管理": every stored card in a grid, and the way into the
// card editor. A double-click opens the picked card; "新增信用卡" opens the
// editor for a new card. The list prepares the editor (fillCardEditor); a
// save there has the list read anew, in place.

#include "ListWindow.h"
#include "cards/CardOps.h"

#include <optional>

class QLabel;
class QPushButton;

namespace cards {

class CardList : public ListWindow {
    Q_OBJECT
public:
    explicit CardList(MainWindow& main, QWidget* parent = nullptr);

    // Fills the grid from the card table, stripes it and sizes its columns.
    void loadCardRows();
    // Opens the card editor and fills its lists; for a stored card, its
    // boxes with the card as the file holds it.
    void fillCardEditor(const std::optional<StoredCard>& card);
    // "新增信用卡": the editor for a new card.
    void newCard();

    // The grid row of the last double-click.
    int pickedRow() const { return m_pickedRow; }

protected:
    void fillRows() override { loadCardRows(); }

private:
    void openPickedCard();

    int m_pickedRow = 0;

    FlexGrid* m_grid = nullptr;      // MSFlexGrid1
    QPushButton* m_add = nullptr;    // Command1
    QPushButton* m_close = nullptr;  // Command2
    QLabel* m_hint = nullptr;        // Label1
};

}  // namespace cards
