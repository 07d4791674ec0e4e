#pragma once
// frmdaochu: the export of the card table to a text file. A top-level window
// of its own that blocks nothing; the work is done by exportCards.

#include <QWidget>

class MainWindow;
class QLineEdit;

namespace cards {

class ExportWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExportWindow(MainWindow& main, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The order Tab follows through the window, and where the focus starts.
    void setKeyboardOrder();
    void exportNow();

    MainWindow& m_main;
    QLineEdit* m_name = nullptr;
};

}  // namespace cards
