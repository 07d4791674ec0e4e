#pragma once
// Ending the program at once (a fatal error report, Cancel at login) goes
// through here. The program's handler ends the process; tests install one
// that throws, so that they can see the end without losing the test run.

#include <functional>

using ExitHandler = std::function<void(int code)>;

// Installs a handler; an empty one restores the default (std::exit).
void setExitHandler(ExitHandler handler);

// Runs the handlers registered with onFatalExit (newest first), then the exit
// handler; never returns.
[[noreturn]] void exitProgram(int code);

// Work that must happen before the program ends at once, such as rolling back
// an open transaction. Returns a token for removeFatalExitHook.
int onFatalExit(std::function<void()> hook);
void removeFatalExitHook(int token);
