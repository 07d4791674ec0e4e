#include "ProgramStart.h"

#include "Database.h"
#include "Locale.h"
#include "Prompter.h"
#include "Settings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTranslator>

void installTranslations(QApplication& app)
{
    // The windows ask for 宋体 and 隶书 by name. Where those Windows fonts are
    // missing, use a CJK face for the whole text, so that Latin letters and
    // Chinese characters come from one font and the texts measure as drawn.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("SimSun"),
                                                        QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("隶书"), {QStringLiteral("LiSu"),
                                                        QStringLiteral("Noto Sans CJK SC")});

    // Every widget that formats a date or a number (a date picker's calendar,
    // a spin box) does it as on a Chinese desktop, whatever the desktop's locale.
    const QLocale chinese = chinaLocale();
    QLocale::setDefault(chinese);

    auto* translator = new QTranslator(&app);
    if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

std::unique_ptr<Db> openProgramDatabase(const QString& folder, Prompter& prompter)
{
    try {
        return OpenDatabase(folder, settings::databaseKey());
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
