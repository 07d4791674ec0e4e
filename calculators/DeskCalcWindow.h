#pragma once
// mivra_calc, "计算器": the desk calculator. Every button calls DeskCalc; the
// keyboard works as on a desk calculator (digits, + - * /, Enter for =,
// Backspace, Esc to start again, Delete for CE, Ctrl+C to copy).

#include "calculators/DeskCalc.h"

#include <QWidget>

class MainWindow;
class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace calculators {

class DeskCalcWindow : public QWidget {
    Q_OBJECT
public:
    explicit DeskCalcWindow(MainWindow& main, QWidget* parent = nullptr);
    // From the MDI area's top left to the window's bottom right, its frame
    // not included, in pixels.
    static QSize areaNeeded(const QWidget* reference);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* addButton(const QString& name, const QString& caption, int left, int top, int height = 600);
    // Runs a button as a click would, and shows it pressed for a moment.
    void press(QAbstractButton* button);
    void showReadout();
    void copy();

    DeskCalc m_calc;
    QLineEdit* m_readout = nullptr;
};

}  // namespace calculators
