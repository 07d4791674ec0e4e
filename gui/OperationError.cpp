#include "OperationError.h"

#include "AppExit.h"
#include "ErrorReport.h"
#include "Prompter.h"

void reportOperationError(Prompter& prompter, const std::exception& error)
{
    if (const auto* fatal = dynamic_cast<const FatalError*>(&error)) {
        prompter.tell(fatal->text());
        exitProgram(1);
    }
    reportDatabaseError(prompter, error);
}
