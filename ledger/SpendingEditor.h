#pragma once
// xf_0, "新增消费": the one window in which a spending is recorded, changed or
// deleted. The spending list opens and fills it; the editor reads its boxes,
// calls saveSpending / deleteSpending and closes when they succeed. While it
// is open the spending list is disabled; when it closes the list is built anew.

#include "cards/CardLookup.h"
#include "ledger/SpendingOps.h"

#include "EditorWindow.h"

#include <QWidget>
#include <optional>
#include <vector>

class MainWindow;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ledger {

class SpendingEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit SpendingEditor(MainWindow& main, QWidget* parent = nullptr);
    // The room the editor takes in the MDI area from its top left, in pixels.
    static QSize areaNeeded(const QWidget* reference);

    // A new spending: today, the card box listing every card (by name and
    // last four digits, its text the number) under its prompt, no amount,
    // the remark "无", no id and no delete button.
    void setNewMode(const std::vector<CardEntry>& cards, const QDate& today);
    // A stored spending as the file holds it, on the card `cardNumber`: its
    // card fixed, its id shown, the delete button. A repaid one can only be
    // looked at, and a line says so. Save and delete refuse when the file no
    // longer holds it as shown here.
    void showSpending(const StoredSpending& spending, const QString& cardNumber);

    // Whether the spending shown was a fee when the editor opened it.
    bool wasFee() const { return m_opened && m_opened->fee; }

private:
    // The order Tab follows through the window, and where the focus starts.
    void setKeyboardOrder();
    void setReadOnly(bool readOnly);
    void showCardName();
    SpendingForm readForm() const;
    void save();
    void remove();

    QDateEdit* m_date = nullptr;         // DTPicker1
    QLabel* m_idLabel = nullptr;         // Label7
    QLineEdit* m_id = nullptr;           // Text3
    QComboBox* m_card = nullptr;         // Combo1
    QLineEdit* m_amount = nullptr;       // Text1
    QLabel* m_cardName = nullptr;        // Label8
    QPlainTextEdit* m_remark = nullptr;  // Text2
    QCheckBox* m_fee = nullptr;          // Check1
    QPushButton* m_save = nullptr;       // Command1
    QPushButton* m_close = nullptr;      // Command2
    QPushButton* m_delete = nullptr;     // Command3
    std::optional<StoredSpending> m_opened;
};

}  // namespace ledger
