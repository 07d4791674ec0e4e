#include "Platform.h"

#include "Prompter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStringList>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace {

const QString kEntryName = QStringLiteral("Paydove");

QString programFile(const QString& folder, const QString& baseName)
{
#ifdef Q_OS_WIN
    const QString name = baseName + QStringLiteral(".exe");
#else
    const QString name = baseName;
#endif
    // Absolute, so that a program is never looked up on PATH instead.
    return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

#ifdef Q_OS_WIN

QString runKey()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}

#else

QString entryPath(const QString& autostartFolder)
{
    return QDir(autostartFolder).filePath(kEntryName + QStringLiteral(".desktop"));
}

// The program's path as one argument of a desktop entry's Exec key: quoted
// when it holds a character the launcher would otherwise split on or expand,
// '%' doubled so it is not read as a field code, and the string escapes of a
// desktop file applied last, so that no path can end the line and add keys.
QString execArgument(const QString& path)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = false;
    for (const QChar c : path) {
        if (reserved.contains(c)) {
            quote = true;
            break;
        }
    }
    QString arg;
    if (quote) {
        arg += QLatin1Char('"');
        for (const QChar c : path) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                arg += QLatin1Char('\\');
            arg += c;
        }
        arg += QLatin1Char('"');
    } else {
        arg = path;
    }
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));

    QString value;
    for (const QChar c : arg) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

#endif

}  // namespace

Platform::Platform(Folders folders, Launcher launcher) : m_folders(std::move(folders)), m_launcher(std::move(launcher))
{
    if (!m_launcher.openUrl)
        m_launcher.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (!m_launcher.startProgram)
        m_launcher.startProgram = [](const QString& path) { return QProcess::startDetached(path, {}); };
}

Platform::Folders Platform::systemFolders()
{
    Folders folders;
    folders.program = QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
    folders.exports = QStringLiteral("C:/");
#else
    // The most important machine-wide configuration folder is the first of
    // $XDG_CONFIG_DIRS; relative entries are invalid there and skipped.
    QString config = QStringLiteral("/etc/xdg");
    const QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : dirs) {
        if (QDir::isAbsolutePath(dir)) {
            config = dir;
            break;
        }
    }
    folders.autostart = QDir::cleanPath(config + QStringLiteral("/autostart"));
    folders.exports = QDir::homePath();
#endif
    return folders;
}

bool Platform::isAutoStartEnabled() const
{
#ifdef Q_OS_WIN
    const QSettings run(runKey(), QSettings::NativeFormat);
    return run.contains(kEntryName);
#else
    if (m_folders.autostart.isEmpty())
        return false;
    return QFileInfo::exists(entryPath(m_folders.autostart));
#endif
}

void Platform::setAutoStart(bool on) const
{
#ifdef Q_OS_WIN
    QSettings run(runKey(), QSettings::NativeFormat);
    if (on) {
        // Quoted, so that Windows cannot run C:\Program.exe for a folder with blanks.
        run.setValue(kEntryName, QLatin1Char('"')
                                     + QDir::toNativeSeparators(programFile(m_folders.program, QStringLiteral("start")))
                                     + QLatin1Char('"'));
    } else {
        run.remove(kEntryName);
    }
    run.sync();  // its status is not reported: the window shows the real state next time
#else
    if (m_folders.autostart.isEmpty())
        return;
    const QString path = entryPath(m_folders.autostart);
    if (!on) {
        QFile::remove(path);
        return;
    }
    if (!QDir().mkpath(m_folders.autostart))
        return;
    const QString exec = execArgument(programFile(m_folders.program, QStringLiteral("start")));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Paydove\n"
                                        "Exec=")
                         + exec + QStringLiteral("\n");
    // Written whole or not at all: a half-written entry would start nothing.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(text.toUtf8());
    if (!file.commit())
        return;
    // Every user of the machine reads it; only its owner may change it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
#endif
}

bool Platform::startProgram(const QString& baseName) const
{
    // Only a program beside this one, never a path smuggled in through the name.
    if (baseName.isEmpty() || baseName.contains(QLatin1Char('/')) || baseName.contains(QLatin1Char('\\'))
        || baseName == QLatin1String(".") || baseName == QLatin1String(".."))
        return false;
    return m_launcher.startProgram(programFile(m_folders.program, baseName));
}

QString Platform::helpPath() const
{
    const QString name = QStringLiteral("使用说明.txt");
    const QDir programs(m_folders.program);
    const QString beside = QDir::cleanPath(programs.absoluteFilePath(name));
#ifdef PAYDOVE_INSTALLED_GUIDE_FOLDER
    // Installed, the programs' folder holds programs only and the guide is
    // with the package's documentation. Where that folder is missing too the
    // programs are a copy of their own, which keeps the guide beside them.
    if (!QFileInfo::exists(beside)) {
        const QDir docs(programs.absoluteFilePath(QStringLiteral(PAYDOVE_INSTALLED_GUIDE_FOLDER)));
        if (docs.exists())
            return QDir::cleanPath(docs.absoluteFilePath(name));
    }
#endif
    return beside;
}

bool Platform::openHelp() const
{
    const QString path = helpPath();
    return QFileInfo::exists(path) && m_launcher.openUrl(QUrl::fromLocalFile(path));
}

void showHelp(const Platform& platform, Prompter& prompter)
{
    if (platform.openHelp())
        return;
    const QString path = QDir::toNativeSeparators(platform.helpPath());
    if (QFileInfo::exists(platform.helpPath()))
        prompter.tell(QStringLiteral("没有找到可以打开使用说明的程序。\n使用说明是这个文本文件：\n") + path
                      + QStringLiteral("\n请用任何文本编辑器打开它。"));
    else
        prompter.tell(QStringLiteral("没有找到使用说明文件：\n") + path);
}

bool Platform::openWebAddress(const QString& text) const
{
    const std::optional<QUrl> url = webAddress(text);
    return url && m_launcher.openUrl(*url);
}

std::optional<QUrl> Platform::webAddress(const QString& text)
{
    QString address = text.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}
