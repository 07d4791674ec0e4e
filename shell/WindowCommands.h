#pragma once
// Commands by name. A window offers a command as an action, a child of the
// window whose objectName is the command's name (WindowNames.h); the
// window's own button triggers that action, and so do the main window's menu
// items and toolbar buttons, which find it by the same name. None of them
// looks for a button by its caption: a caption can change and every way in
// still runs the one handler.

#include <QString>
#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

// What a menu item or a toolbar button runs (MainWindow::runCommand).
struct Command {
    // The window that offers the command, by its name; empty: the command is
    // the main window's own, or one a subsystem lent it (registerCommand).
    QString window;
    // The command's name; empty with a window: the window itself, opened or
    // brought forward.
    QString name;
};

// Offers the command `name` on `window`: `run` runs whenever it is
// triggered. The action stays enabled while the window is disabled (a list
// whose editor is open), so the menus reach it then too.
QAction* offerCommand(QWidget& window, const QString& name, std::function<void()> run);
// The same, with the window's button that runs it: pressing the button
// triggers the action.
QAction* offerCommand(QWidget& window, const QString& name, QAbstractButton& button, std::function<void()> run);
// The command `name` that `window` offers, or none.
QAction* offeredCommand(const QWidget& window, const QString& name);
