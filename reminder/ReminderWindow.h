#pragma once
// Form1, the reminder: a small borderless window that lists the cards with an
// amount due, from which the user opens the ledger or closes the reminder.

#include <QDialog>

class FlexGrid;
class Platform;
class QLabel;
class QPushButton;
struct Context;

class ReminderWindow final : public QDialog {
    Q_OBJECT
public:
    // Fills the grid from the statement rows as they are now and sizes itself
    // to the grid, centred on the screen.
    ReminderWindow(Context& ctx, const Platform& platform, QWidget* parent = nullptr);

    FlexGrid* grid() const { return m_grid; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The order Tab follows through the window, and where the focus starts.
    void setKeyboardOrder();
    void fill();
    void layOut();
    void openLedger();

    Context& m_ctx;
    const Platform& m_platform;
    QLabel* m_title = nullptr;
    QLabel* m_advice = nullptr;  // today's best card, when one has credit
    FlexGrid* m_grid = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_close = nullptr;
};
