#pragma once

#include <QString>

class Prompter;

// The message of an error code, as the user sees it.
QString errorReportText(const QString& code, bool fatal);

// Shows the report of an error code with the OK button and the title
// "Paydove"; a fatal report then ends the program (an open transaction is
// rolled back first).
void ReportError(Prompter& prompter, const QString& code, bool fatal);
