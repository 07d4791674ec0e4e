#pragma once
// Main of mivra: the database, the login, the splash, then the main window.

class QApplication;
class MainWindow;

// Registers every child window the menus can open.
using WindowRegistrar = void (*)(MainWindow&);

// Runs mivra until its main window closes; gives the exit code.
int runLedger(QApplication& app, WindowRegistrar registerWindows);
