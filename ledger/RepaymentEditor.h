#pragma once
// bq_0, "还款管理": the window in which a repayment is recorded. The
// repayment list opens it for a new repayment or to show a saved one (read
// only: a saved repayment is never changed), the statement overview for a
// new repayment of a card's amount due. While it is open the repayment list
// is disabled; when it closes, the list is built anew.

#include "EditorWindow.h"
#include "cards/CardLookup.h"
#include <QDate>

#include <QWidget>

class MainWindow;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ledger {

class RepaymentEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit RepaymentEditor(MainWindow& main, QWidget* parent = nullptr);
    // The room the editor takes in the MDI area from its top left, in pixels.
    static QSize areaNeeded(const QWidget* reference);

    // A new repayment: today, the card chosen from `cards`, no amount, remark "无".
    void showNew(const std::vector<CardEntry>& cards);
    // A saved repayment, read only: only closing is left.
    void showSaved(const QString& id, const QString& cardNumber, const QDate& date, const QString& amount,
                   const QString& remark);
    // A new repayment of a card's amount due: the card fixed, the amount due
    // and the amount both `due`.
    void showPrefilled(const QString& cardNumber, const QString& due, const QString& remark);

private:
    // The order Tab follows through the window, and where the focus starts.
    void setKeyboardOrder();
    void reset();
    void chooseCard();
    void amountTyped();
    void applyEnablingRule(bool tellNotANumber);
    // Ticked: the overflow box shows what the amount pays beyond the amount
    // due; unticked: it is hidden.
    void toggleOverflow(bool ticked);
    void save();

    QDateEdit* m_date = nullptr;         // DTPicker1
    QLabel* m_idLabel = nullptr;         // Label7
    QLineEdit* m_id = nullptr;           // Text3
    QComboBox* m_card = nullptr;         // Combo1
    QLineEdit* m_amount = nullptr;       // Text1
    QLineEdit* m_due = nullptr;          // Text4
    QCheckBox* m_deposit = nullptr;      // Check1
    QCheckBox* m_interest = nullptr;     // Check2
    QLineEdit* m_overflow = nullptr;     // Text5
    QLabel* m_overflowUnit = nullptr;    // Label10
    QPlainTextEdit* m_remark = nullptr;  // Text2
    QPushButton* m_save = nullptr;       // Command1
    QPushButton* m_close = nullptr;      // Command2
};

}  // namespace ledger
