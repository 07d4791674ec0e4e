#pragma once
// frmAbout: the program's name, version and a few lines about it. Lives
// inside the main window's MDI area; 确定 (Enter or Esc) closes it, and a
// click on the description opens the user guide.

#include <QWidget>

class Platform;
class Prompter;
class QLabel;
class QPushButton;

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    // `protectionNote`: a line saying the data file is not protected, shown
    // at the foot of the window (which grows for it); empty when it is.
    AboutWindow(const Platform& platform, Prompter& prompter, const QString& protectionNote = {},
                QWidget* parent = nullptr);
    // The size of the window with its frame, in pixels, as large as it can be.
    static QSize areaNeeded(const QWidget* reference);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Closes the MDI subwindow that holds this window, or the window itself
    // when it stands alone.
    void closeWindow();

    const Platform& m_platform;
    Prompter& m_prompter;
    QLabel* m_description = nullptr;
    QPushButton* m_ok = nullptr;
};
