#pragma once
// ff_0, "分期内容管理": the window in which part of a card's unpaid spending
// is put into instalments, or a recorded plan is shown. The instalment list
// opens and fills it (new or view mode); the editor reads its fields, calls
// the operations of InstalmentOps and shows what they return. While it is
// open the list is disabled; when it closes, the list is built anew.

#include "cards/CardLookup.h"
#include "instalments/InstalmentOps.h"

#include "EditorWindow.h"

#include <QWidget>

class MainWindow;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace instalments {

class InstalmentEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit InstalmentEditor(MainWindow& main, QWidget* parent = nullptr);
    // The room the editor takes in the MDI area from its top left, in pixels.
    static QSize areaNeeded(const QWidget* reference);

    // A new plan: today's date, the cards to pick from, empty amount
    // and fee, two periods, the remark "无"; no id shown.
    void setNewMode(const std::vector<CardEntry>& cards);
    // A recorded plan from a row of the list, read-only: only closing is left.
    void showPlan(const PlanRow& row);

private:
    // The order Tab follows through the window, and where the focus starts.
    void setKeyboardOrder();
    void cardTextChanged(const QString& text);
    void showUnpaid(const QString& cardText);
    void updatePeriodLabel();
    void setPeriodLabel(const QString& text);
    void setEditable(bool editable);
    void save();

    QDateEdit* m_date = nullptr;         // DTPicker1
    QLabel* m_idLabel = nullptr;         // Label7
    QLineEdit* m_id = nullptr;           // Text3
    QComboBox* m_card = nullptr;         // Combo1
    QLineEdit* m_amount = nullptr;       // Text1
    QLineEdit* m_fee = nullptr;          // Text4
    QComboBox* m_periods = nullptr;      // Combo2
    QLabel* m_perPeriod = nullptr;       // Label12
    QPlainTextEdit* m_remark = nullptr;  // Text2
    QPushButton* m_save = nullptr;       // Command1
    QPushButton* m_close = nullptr;      // Command2
    QString m_shownCard;                 // the listed card whose unpaid total the amount box shows
};

}  // namespace instalments
