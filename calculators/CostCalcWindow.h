#pragma once
// mivra_fenqicalc, "分期计算器": what a purchase in instalments (消费) or a
// cash advance (取现) costs. The window reads its boxes, calls calculateCost
// and shows the report; it writes nothing. The main window opens it with one
// of the two mode boxes ticked.

#include "calculators/CostCalc.h"

#include <QWidget>
#include <array>

class MainWindow;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace calculators {

class CostCalcWindow : public QWidget {
    Q_OBJECT
public:
    explicit CostCalcWindow(MainWindow& main, QWidget* parent = nullptr);
    // The window's size, its MDI frame not included, in pixels: at its place
    // in the area's top left it needs that much room.
    static QSize areaNeeded(const QWidget* reference);

protected:
    bool event(QEvent* event) override;

private:
    // The order Tab follows through the window, and where the focus starts.
    void setKeyboardOrder();
    void pickCard();
    // The card box shows a listed number (opened, picked, typed): its days.
    void followCard(const QString& text);
    void showCardDays(const std::optional<CardDays>& days);
    void setUpMode(CostMode mode);
    void guard(QLineEdit* box, NumberBox kind);
    void calculate();

    MainWindow& m_main;
    QComboBox* m_card = nullptr;         // Combo1
    QLabel* m_cardLabel = nullptr;       // Label2
    QComboBox* m_billingDay = nullptr;   // Combo4
    QComboBox* m_dueDay = nullptr;       // Combo5
    QCheckBox* m_spending = nullptr;     // Check1 消费
    QCheckBox* m_cash = nullptr;         // Check2 取现
    QLineEdit* m_feeRate = nullptr;      // Text3
    QComboBox* m_feeUnit = nullptr;      // Combo3
    QLineEdit* m_dailyRate = nullptr;    // Text4
    QLineEdit* m_minimumFee = nullptr;   // Text5
    QComboBox* m_periods = nullptr;      // Combo2
    QDateEdit* m_spendDate = nullptr;    // DTPicker1
    QDateEdit* m_repayDate = nullptr;    // DTPicker2
    QLineEdit* m_amount = nullptr;       // Text6
    QPushButton* m_calculate = nullptr;  // Command1
    QPlainTextEdit* m_report = nullptr;  // Text7
    std::array<QLabel*, 14> m_labels{};  // Label3(0) … Label3(13)
    bool m_guarding = false;
};

}  // namespace calculators
