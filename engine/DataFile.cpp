#include "DataFile.h"

#include "Database.h"
#include "Prompter.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

std::unique_ptr<Db> openProgramDatabase(const QString& folder, Prompter& prompter)
{
    return openProgramDatabaseFile(databasePath(folder), prompter);
}

std::unique_ptr<Db> openProgramDatabaseFile(const QString& path, Prompter& prompter)
{
    try {
        return openDatabaseFile(path, settings::databaseKey());
    } catch (const OpenError& e) {
        prompter.tellWithDetails(e.message(), e.details());
    }
    return nullptr;
}

QString userDataFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/Paydove"));
}

QString dataFolder(const QString& programFolder, const QString& userFolder)
{
    // An existing ledger always wins over making one: a program folder that
    // turned read-only must not hide the user's cards behind a new, empty
    // ledger elsewhere. Opening it then says what is wrong with it.
    if (QFileInfo::exists(databasePath(programFolder)))
        return programFolder;
    const QDir user(userFolder);
    if (QFileInfo::exists(databasePath(user.absolutePath())))
        return user.absolutePath();

    // No ledger yet: beside the programs while they may write there (a
    // portable copy, a build tree).
    if (canCreateFilesIn(programFolder))
        return programFolder;

    // A system-wide install: the folder is the user's own, and nobody else's
    // business (mivra.dat, its journal, its backups).
    if (!user.exists()) {
        QDir().mkpath(QFileInfo(user.absolutePath()).path());
        QDir().mkdir(user.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return user.absolutePath();
}

QString programFolder(int& argc, char** argv)
{
#ifdef Q_OS_LINUX
    // What the application object would answer, without making one.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists())
        return self.canonicalPath();
#endif
    const QCoreApplication probe(argc, argv);
    return QCoreApplication::applicationDirPath();
}
