#pragma once
// frm_0, "信用卡管理": the one window in which a card is added, changed or
// deleted. The card list opens and fills it; the editor reads its boxes,
// calls saveCard / deleteCard / the group choices and shows what they return.
// While it is open the card list cannot open another card; when it closes,
// the card list is built anew from the table.

#include "cards/CardGroups.h"
#include "cards/CardOps.h"

#include "EditorWindow.h"

#include <QWidget>
#include <optional>

class MainWindow;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace cards {

class CardEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit CardEditor(MainWindow& main, QWidget* parent = nullptr);

    // The room the editor takes in the main window's area, its place
    // included, in pixels as `reference` measures them.
    static QSize areaNeeded(const QWidget* reference);

    // The card list's fillCardEditor, in its steps: empty the boxes and fill
    // every choice list anew (the bank names given), with no group shown ...
    void resetForFill(const QStringList& bankNames);
    // ... and, for a stored card, show its columns as the file holds them.
    // Save and delete refuse when the file no longer holds it so.
    void showCard(const StoredCard& card);
    // A new card: the id box reads "自动编号" and there is no delete button.
    void setNewCardMode();

    // The group text the save will write.
    const QString& groupText() const { return m_group.gxStr; }

private:
    // The order Tab follows through the window, and where the focus starts.
    void setKeyboardOrder();
    void guardNumbers();
    void chooseOwnLimit(int index);
    void pickGroupCard(int index);
    void chooseAutoRepay(int index);
    void showGroup();
    // The year the expiry choices are counted from, by the ledger's clock.
    int thisYear() const;
    CardForm readForm() const;
    void save();
    void remove();

    QLineEdit* m_id = nullptr;               // Text1(0)
    QLineEdit* m_name = nullptr;             // Text1(1)
    QLineEdit* m_number = nullptr;           // Text1(2)
    QLineEdit* m_cvv = nullptr;              // Text1(3)
    QLineEdit* m_holder = nullptr;           // Text1(4)
    QLineEdit* m_limit = nullptr;            // Text1(5)
    QLineEdit* m_autoRepayNumber = nullptr;  // Text1(6)
    QLineEdit* m_remark = nullptr;           // Text1(7)
    QComboBox* m_bank = nullptr;             // Combo1
    QComboBox* m_billingDay = nullptr;       // Combo2
    QComboBox* m_dueDay = nullptr;           // Combo3
    QComboBox* m_ownLimit = nullptr;         // Combo4
    QComboBox* m_groupPick = nullptr;        // Combo5
    QComboBox* m_autoRepay = nullptr;        // Combo6
    QComboBox* m_year = nullptr;             // Combo7
    QComboBox* m_month = nullptr;            // Combo8
    QComboBox* m_scheme = nullptr;           // Combo9
    QPlainTextEdit* m_groupText = nullptr;   // Text2
    QLabel* m_groupLabel = nullptr;          // Label1(14)
    QPushButton* m_save = nullptr;           // Command1
    QPushButton* m_close = nullptr;          // Command2
    QPushButton* m_delete = nullptr;         // Command3
    GroupState m_group;
    std::optional<StoredCard> m_opened;  // the card shown; none for a new card
    bool m_guarding = false;
};

}  // namespace cards
