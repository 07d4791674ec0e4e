#pragma once
// frmSplash: the frameless picture that stands in the middle of the screen
// while the main window is being built at start-up.

#include <QWidget>

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    // Shows the window centred on the screen and paints it before returning:
    // the caller goes on building the main window without going back to the
    // event loop, and the splash must be on screen meanwhile.
    void showNow();

    // lblWarning: "使用平台：" and the running system's own name for itself
    // ("Debian GNU/Linux 12 (bookworm)", "Windows 10 Version 22H2").
    static QString platformLine();
};
