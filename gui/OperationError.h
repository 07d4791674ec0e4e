#pragma once
// What a window does when an operation it ran failed.

#include <exception>

class Prompter;

// Tells the user what went wrong. A database failure or an amount out of
// range is told as reportDatabaseError tells it (nothing was saved, the
// program goes on); a FatalError (the ledger is damaged) shows its report
// and ends the program: only the programs decide to end, never an operation.
void reportOperationError(Prompter& prompter, const std::exception& error);
