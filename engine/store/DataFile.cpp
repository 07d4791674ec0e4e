#include "store/DataFile.h"

#include "seams/Prompter.h"
#include "store/Backup.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
// Everyone's bits but the owner's.
constexpr QFileDevice::Permissions kOthers(QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}  // namespace

void keepPrivate(const QString& dataFile)
{
#ifdef Q_OS_UNIX
    const auto ownerOnly = [](const QString& path) {
        const QFileInfo info(path);
        // Another user's file (a shared folder, an administrator's copy) is
        // theirs to decide about.
        if (!info.exists() || info.isSymLink() || info.ownerId() != ::geteuid())
            return;
        const QFileDevice::Permissions mine =
            info.permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (info.permissions().testAnyFlags(kOthers))
            QFile::setPermissions(path, mine);
    };
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        ownerOnly(dataFile + suffix);
    ownerOnly(protection::wrappedKeyPath(dataFile));
    const QString folder = backup::folderFor(dataFile);
    ownerOnly(folder);
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        ownerOnly(QDir(folder).filePath(name));
    ownerOnly(QSettings(QStringLiteral("Paydove"), QStringLiteral("Paydove")).fileName());
#else
    (void)dataFile;
#endif
}

protection::Access openProgramLedger(const QString& path, Prompter& prompter, const protection::Opening& how)
{
    keepPrivate(path);
    try {
        return protection::open(path, how);
    } catch (const OpenError& e) {
        prompter.tellWithDetails(e.message(), e.details());
    }
    return {};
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
