/*
 * A FatalError shows its text, then ends the program with status 1; any other exception goes to
 * reportDatabaseError.
 */
#include "OperationError.h"

#include "ErrorReport.h"
#include "seams/AppExit.h"
#include "seams/Prompter.h"

void reportOperationError(Prompter& prompter, const std::exception& error)
{
    if (const auto* fatal = dynamic_cast<const FatalError*>(&error)) {
        prompter.tell(fatal->text());
        exitProgram(1);
    }
    reportDatabaseError(prompter, error);
}
