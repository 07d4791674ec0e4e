#pragma once
// Main of mivra: the database, the login, the splash, then the main window.

#include <functional>

class Db;
class QApplication;
class MainWindow;
class Prompter;

// What start-up decides before it shows any window of its own.
struct LedgerStart {
    bool run = false;         // go on to the splash and the main window
    int exitCode = 0;         // else: end with this code
    bool autoUpdate = false;  // the option as stored, for the run's Context
};

// Reads the pwd row: the auto-update option comes from it, and
// a set password calls `login`, which answers whether the user was let in.
// Cancel at the login ends the program quietly with code 0; a pwd row that
// cannot be read is reported and ends it with code 1.
LedgerStart decideLedgerStart(Db& db, Prompter& prompter, const std::function<bool()>& login);

// Makes the shell's own windows known to the main window: the options, the
// About window and the restore of a backup.
void registerShellWindows(MainWindow& main);

// Registers every child window the menus can open.
using WindowRegistrar = void (*)(MainWindow&);

// Runs mivra until its main window closes; gives the exit code.
int runLedger(QApplication& app, WindowRegistrar registerWindows);
