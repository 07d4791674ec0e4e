#include "DataFile.h"

#include "Database.h"
#include "Prompter.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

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
    // Writable means a file can be created there: the database needs its
    // journal files beside it, so a writable mivra.dat alone is not enough.
    // Trying it is the one answer that holds for permissions, read-only
    // mounts and access lists alike.
    QTemporaryFile probe(QDir(programFolder).filePath(QStringLiteral(".paydove-XXXXXX")));
    if (probe.open())
        return programFolder;

    // A system-wide install: the folder is the user's own, and nobody else's
    // business (mivra.dat, its journal, its backups).
    const QDir user(userFolder);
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
