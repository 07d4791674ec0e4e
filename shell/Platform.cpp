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

// Whether a session would start the entry at `path`. The file format's
// Hidden=true in the main group means "as if it were not there"; an entry the
// user cannot read starts nothing either.
bool entryStarts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inMain = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inMain && eq > 0 && line.left(eq).trimmed() == QLatin1String("Hidden"))
            return line.mid(eq + 1).trimmed() != QLatin1String("true");
    }
    return true;
}

// Whether the first of these folders that holds an entry starts it; an entry
// there overrides one of the same name further down. False when there is none.
bool firstEntryStarts(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString path = entryPath(folder);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return entryStarts(path);
    }
    return false;
}

// An absolute folder from the environment, or the fallback: relative values
// are invalid there and ignored.
QString absoluteOr(const QString& value, const QString& fallback)
{
    return QDir::isAbsolutePath(value) ? value : fallback;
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
    // The user's own folder first; machine-wide folders in $XDG_CONFIG_DIRS
    // order, the most important first.
    const QString home =
        absoluteOr(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath() + QStringLiteral("/.config"));
    folders.autostart = QDir::cleanPath(home + QStringLiteral("/autostart"));
    const QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : dirs) {
        if (QDir::isAbsolutePath(dir))
            folders.machineAutostart << QDir::cleanPath(dir + QStringLiteral("/autostart"));
    }
    if (folders.machineAutostart.isEmpty())
        folders.machineAutostart << QStringLiteral("/etc/xdg/autostart");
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
    // The user's own entry comes before the machine-wide ones.
    QStringList folders = m_folders.machineAutostart;
    if (!m_folders.autostart.isEmpty())
        folders.prepend(m_folders.autostart);
    return firstEntryStarts(folders);
#endif
}

QString Platform::setAutoStart(bool on) const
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
    run.sync();
    if (run.status() != QSettings::NoError)
        return QStringLiteral("无法写入注册表。");
    return {};
#else
    if (m_folders.autostart.isEmpty())
        return QStringLiteral("找不到本用户的开机启动文件夹。");
    const QString path = entryPath(m_folders.autostart);
    const QString shown = QDir::toNativeSeparators(path);

    // What a machine-wide entry alone would make the session do.
    const bool machineOn = firstEntryStarts(m_folders.machineAutostart);

    // Where the administrator's entry already does what the user asks, the
    // user's own entry would only repeat or contradict it: it goes.
    if (on == machineOn) {
        QFile entry(path);
        if ((entry.exists() || QFileInfo(path).isSymLink()) && !entry.remove())
            return QStringLiteral("无法删除“%1”：%2").arg(shown, entry.errorString());
        return {};
    }

    if (!QDir().mkpath(m_folders.autostart))
        return QStringLiteral("无法建立文件夹“%1”。").arg(QDir::toNativeSeparators(m_folders.autostart));
    const QString exec = execArgument(programFile(m_folders.program, QStringLiteral("start")));
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Paydove\n"
                                  "Exec=")
                   + exec + QStringLiteral("\n");
    // Switches the machine-wide entry off for this user only.
    if (!on)
        text += QStringLiteral("Hidden=true\n");
    // Written whole or not at all: a half-written entry would start nothing.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return QStringLiteral("无法写入“%1”：%2").arg(shown, file.errorString());
    return {};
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
