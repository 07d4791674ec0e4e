#include "Platform.h"

#include "seams/Prompter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QtGlobal>
#include <utility>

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

// --- the daily check ---------------------------------------------------------

const QString kTimer = QStringLiteral("paydove-reminder.timer");
const QString kService = QStringLiteral("paydove-reminder.service");

// systemctl answers in well under a second; a manager busy with a reload may
// take some seconds. Beyond this the window stops waiting and says so.
constexpr int kSystemctlMilliseconds = 20000;

Platform::Answer runSystemctl(const QStringList& arguments)
{
    Platform::Answer answer;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (program.isEmpty()) {
        answer.error = QStringLiteral("找不到 systemctl 程序。");
        return answer;
    }
    QProcess process;
    process.start(program, QStringList{QStringLiteral("--user")} + arguments);
    if (!process.waitForStarted(kSystemctlMilliseconds)) {
        answer.error = process.errorString();
        return answer;
    }
    if (!process.waitForFinished(kSystemctlMilliseconds)) {
        process.kill();
        process.waitForFinished(1000);
        answer.error = QStringLiteral("%1 秒内没有回答。").arg(kSystemctlMilliseconds / 1000);
        return answer;
    }
    answer.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    answer.error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() == QProcess::NormalExit)
        answer.exitCode = process.exitCode();
    else if (answer.error.isEmpty())
        answer.error = process.errorString();
    return answer;
}

// Why a systemctl call failed, for the user; empty when it did not.
QString failureOf(const QStringList& arguments, const Platform::Answer& answer)
{
    if (answer.exitCode == 0)
        return {};
    const QString command = QStringLiteral("systemctl --user ") + arguments.join(QLatin1Char(' '));
    QString why = answer.exitCode < 0 ? QStringLiteral("无法运行“%1”").arg(command)
                                      : QStringLiteral("“%1”失败（退出码 %2）").arg(command).arg(answer.exitCode);
    const QString said = answer.error.trimmed();
    if (!said.isEmpty())
        why += QStringLiteral("：") + said;
    static const QString stops = QStringLiteral("。.！!？?");
    return stops.contains(why.back()) ? why : why + QStringLiteral("。");
}

// The program's path as the first word of a unit's ExecStart: quoted, so
// that blanks do not split it, and '%' doubled, so that it is not read as a
// specifier (systemd expands no variables in that word). Quotes, backslashes
// and control characters systemd does not take there in any form: empty.
QString unitExecArgument(const QString& path)
{
    QString arg = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('\\') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            return {};
        arg += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    return arg + QLatin1Char('"');
}

QString dropInPath(const QString& userUnits)
{
    return QDir(userUnits).filePath(kTimer + QStringLiteral(".d/time.conf"));
}

// Writes a file whole or not at all. Returns why it could not, in Chinese.
QString writeWhole(const QString& path, const QString& text)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("无法建立文件夹“%1”。").arg(QDir::toNativeSeparators(folder));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}

#endif

}  // namespace

#ifndef Q_OS_WIN
// The units as the package installs them, kept in the program as resources so
// that a copy outside the package writes the same ones. Outside the unnamed
// namespace: Q_INIT_RESOURCE names a function of the global one.
static QString unitTemplate(const QString& name)
{
    Q_INIT_RESOURCE(systemd);
    QFile file(QStringLiteral(":/systemd/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The user's own units stand in for the package's where there are none for
// these programs (a build tree, a portable copy), naming this copy's start.
// Where the package's are there, copies this program wrote earlier would hide
// them: they go. Returns why it could not, in Chinese.
static QString placeUnits(const Platform::Folders& folders)
{
    const QDir units(folders.userUnits);
    const std::pair<QString, QString> files[] = {{kService, unitTemplate(kService + QStringLiteral(".in"))},
                                                 {kTimer, unitTemplate(kTimer)}};
    if (!folders.packagedUnits.isEmpty()) {
        for (const auto& [name, ours] : files) {
            // Ours when it begins as ours does; a unit the user wrote stays.
            QFile own(units.filePath(name));
            if (!own.open(QIODevice::ReadOnly))
                continue;
            const QByteArray first = own.readLine();
            own.close();
            if (!first.isEmpty() && ours.toUtf8().startsWith(first) && !own.remove())
                return QStringLiteral("无法删除“%1”：%2")
                    .arg(QDir::toNativeSeparators(own.fileName()), own.errorString());
        }
        return {};
    }
    const QString start = programFile(folders.program, QStringLiteral("start"));
    const QString exec = unitExecArgument(start);
    if (exec.isEmpty())
        return QStringLiteral("程序的路径含有 systemd 不能使用的字符（引号、反斜杠或控制字符）：“%1”。")
            .arg(QDir::toNativeSeparators(start));
    for (const auto& [name, text] : files) {
        if (QString why = writeWhole(units.filePath(name),
                                     QString(text).replace(QStringLiteral("@PAYDOVE_START_COMMAND@"), exec));
            !why.isEmpty())
            return why;
    }
    return {};
}
#endif

Platform::Platform(Folders folders) : Platform(std::move(folders), Launcher{}) {}

Platform::Platform(Folders folders, Launcher launcher) : m_folders(std::move(folders)), m_launcher(std::move(launcher))
{
    if (!m_launcher.openUrl)
        m_launcher.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (!m_launcher.startProgram)
        m_launcher.startProgram = [](const QString& path) { return QProcess::startDetached(path, {}); };
#ifndef Q_OS_WIN
    if (!m_launcher.systemctl)
        m_launcher.systemctl = runSystemctl;
#else
    if (!m_launcher.systemctl)
        m_launcher.systemctl = [](const QStringList&) { return Answer{}; };
#endif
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
    folders.userUnits = QDir::cleanPath(home + QStringLiteral("/systemd/user"));
#ifdef PAYDOVE_INSTALLED_UNITS_FOLDER
    // Installed, the package's units run these very programs.
    const QString packaged =
        QDir::cleanPath(QDir(folders.program).absoluteFilePath(QStringLiteral(PAYDOVE_INSTALLED_UNITS_FOLDER)));
    if (QFileInfo::exists(QDir(packaged).filePath(kService)) && QFileInfo::exists(QDir(packaged).filePath(kTimer)))
        folders.packagedUnits = packaged;
#endif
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

bool Platform::isDailyCheckOffered() const
{
#ifdef Q_OS_WIN
    return false;
#else
    // The manager's version is the shortest thing to ask that only a running
    // user manager answers.
    return !m_folders.userUnits.isEmpty()
           && m_launcher.systemctl({QStringLiteral("show"), QStringLiteral("--property=Version")}).exitCode == 0;
#endif
}

bool Platform::isDailyCheckEnabled() const
{
#ifdef Q_OS_WIN
    return false;
#else
    if (m_folders.userUnits.isEmpty())
        return false;
    // is-enabled also ends with 0 for units that are "static" or "alias",
    // which start nothing by themselves: the words decide.
    const Answer answer = m_launcher.systemctl({QStringLiteral("is-enabled"), kTimer});
    const QString state = answer.output.trimmed();
    return answer.exitCode == 0 && (state == QLatin1String("enabled") || state == QLatin1String("enabled-runtime"));
#endif
}

QTime Platform::dailyCheckTime() const
{
    const QTime fallback(9, 0);
#ifdef Q_OS_WIN
    return fallback;
#else
    if (m_folders.userUnits.isEmpty())
        return fallback;
    QFile file(dropInPath(m_folders.userUnits));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fallback;
    // The last setting counts, as systemd reads them.
    static const QRegularExpression every(
        QStringLiteral(R"(^\s*OnCalendar\s*=\s*\*-\*-\*\s+(\d{1,2}):(\d{2})(:00)?\s*$)"));
    QTime time = fallback;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = every.match(line);
        if (match.hasMatch()) {
            const QTime read(match.captured(1).toInt(), match.captured(2).toInt());
            if (read.isValid())
                time = read;
        }
    }
    return time;
#endif
}

QString Platform::setDailyCheck(bool on, QTime time) const
{
#ifdef Q_OS_WIN
    Q_UNUSED(on);
    Q_UNUSED(time);
    return {};
#else
    if (m_folders.userUnits.isEmpty())
        return QStringLiteral("找不到本用户的 systemd 单元文件夹。");
    const auto run = [this](const QStringList& arguments) {
        return failureOf(arguments, m_launcher.systemctl(arguments));
    };
    if (!on) {
        // Nothing to stop for a user who never switched it on: systemctl
        // would fail on units it does not know.
        if (!isDailyCheckEnabled())
            return {};
        return run({QStringLiteral("disable"), QStringLiteral("--now"), kTimer});
    }
    if (!time.isValid())
        time = QTime(9, 0);

    if (QString why = placeUnits(m_folders); !why.isEmpty())
        return why;

    // The time as a drop-in, over the timer's own: the empty setting first
    // clears the 09:00 the timer comes with.
    const QString dropIn = QStringLiteral("# The time of Paydove's daily check, as picked in its options window.\n"
                                          "[Timer]\n"
                                          "OnCalendar=\n"
                                          "OnCalendar=*-*-* %1:00\n")
                               .arg(time.toString(QStringLiteral("HH:mm")));
    if (QString why = writeWhole(dropInPath(m_folders.userUnits), dropIn); !why.isEmpty())
        return why;
    if (QString why = run({QStringLiteral("daemon-reload")}); !why.isEmpty())
        return why;
    return run({QStringLiteral("enable"), QStringLiteral("--now"), kTimer});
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
