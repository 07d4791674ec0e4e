#pragma once
// Where the programs keep mivra.dat, and opening it as they do.

#include "protection/LedgerAccess.h"

#include <QString>
#include <memory>

class Db;
class Prompter;

// The folder of the running program, through symlinks (/usr/bin/paydove
// points into the programs' folder), asked before any application object
// exists: the folder mivra, start and paydove share, whose data file they use.
QString programFolder(int& argc, char** argv);

// The user's own data folder: ~/.local/share/Paydove on Linux.
QString userDataFolder();

// The folder that holds mivra.dat for the programs in `programFolder`: the
// folder of an existing ledger, looked for beside the programs first, then in
// `userFolder`. Only when neither holds one: the programs' folder while the
// user may create files in it (a portable copy, a build tree), otherwise
// `userFolder`, created readable by its owner only. All three programs ask
// here, so that they always open the same file.
QString dataFolder(const QString& programFolder, const QString& userFolder = userDataFolder());

// The ledger holds card numbers and CVVs: the data file, its backup folder
// and copies, and the settings file are made readable by their owner alone
// when the user owns them and they are open to others (a file copied in by
// hand, a settings file written under the usual umask).
void keepPrivate(const QString& dataFile);

// Opens the ledger at `path` as the programs do (the one way every program
// opens it), after keepPrivate, with its
// key from wherever it is kept (LedgerAccess.h). When the file cannot be used
// the user is told why (the file stays as it was) and the access holds no
// database.
protection::Access openProgramLedger(const QString& path, Prompter& prompter, const protection::Opening& how);
