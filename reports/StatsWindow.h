#pragma once
// frmtongji, "消费统计": spending per month over the last twelve months,
// stacked by card, beside each card's billed, unbilled and available amounts.
// Hovering a bar shows its amount; the two charts can be saved as one PNG.
// Both are drawn anew whenever the ledger changes.

#include "values/Money.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class MainWindow;
class QBarSet;
class QChartView;
class QLabel;
class QPushButton;

namespace reports {

class StatsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit StatsWindow(MainWindow& main, QWidget* parent = nullptr);
    // The least size the window takes, its MDI frame not included, in pixels;
    // it stands at the area's top left.
    static QSize areaNeeded() { return {640, 400}; }

    QChartView* spendingView() const { return m_spending; }
    QChartView* balanceView() const { return m_balances; }
    // The line under the charts that names the bar under the mouse.
    QLabel* hoverLine() const { return m_hover; }

    // The two charts as one picture, as they stand in the window.
    QImage picture() const;
    // Asks for a file name and writes the picture there as PNG.
    void savePicture();

private:
    // Draws both charts from the ledger, in place of what they showed.
    void fill();
    // A bar set of these amounts; hovering bar i shows where[i] and its amount.
    QBarSet* amountSet(const QString& name, const std::vector<Money>& amounts, const QStringList& where);
    void showAmount(const QString& text);

    MainWindow& m_main;
    QChartView* m_spending;
    QChartView* m_balances;
    QWidget* m_charts;
    QLabel* m_hover;
    QPushButton* m_save;
    QPushButton* m_close;
};

}  // namespace reports
