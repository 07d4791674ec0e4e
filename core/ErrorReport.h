#pragma once

#include <QString>
#include <exception>

class Prompter;

// The message of an error code, as the user sees it.
QString errorReportText(const QString& code, bool fatal);

// Shows the report of an error code with the OK button and the title
// "Paydove"; a fatal report then ends the program (an open transaction is
// rolled back first).
void ReportError(Prompter& prompter, const QString& code, bool fatal);

// Tells the user that the database refused an operation (a disk that is full,
// a file another program holds too long). What the operation wrote was rolled
// back; the message says so.
void reportDatabaseError(Prompter& prompter, const std::exception& error);
