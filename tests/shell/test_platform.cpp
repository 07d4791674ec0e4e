// The platform layer: the logon reminder's autostart entry, which web
// addresses may be opened, and what goes through the launcher.

#include "Platform.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Records what would have been opened or started, instead of doing it.
struct RecordingLauncher {
    // Checks Platform on its own, with folders and a launcher supplied by each test so nothing
    // touches the real desktop. Off Windows, the Autostart cases work on temporary folders shaped
    // like the user's and the machine-wide autostart folders. They lay out entries with putEntry,
    // read the result back with entryIn and lines, and pass written entries to
    // desktop-file-validate. The remaining cases feed web addresses, help and program names
    // through a RecordingLauncher. Its two callbacks record each URL or program path and return
    // its answer flag instead of opening anything.
    std::vector<QUrl> urls;
    std::vector<QString> programs;
    // What both callbacks return. Set it to false to act as a desktop that cannot open the item.
    bool answer = true;

    // The first callback receives URLs and the second receives program paths. Both capture this,
    // so the recorder must outlive any Platform that holds the launcher.
    Platform::Launcher launcher()
    {
        return {[this](const QUrl& url) {
                    urls.push_back(url);
                    return answer;
                },
                [this](const QString& path) {
                    programs.push_back(path);
                    return answer;
                }};
    }
};

// Splits the file's UTF-8 text on newlines and drops empty pieces, so a trailing newline adds
// nothing. A file that cannot be opened gives an empty list, which entryIn reads as no entry.
QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

#ifndef Q_OS_WIN

namespace {

// What a folder holds under the name Paydove.desktop.
enum class Entry { None, On, Hidden };

// An entry that is on: there is no Hidden key.
const char* kOn = "[Desktop Entry]\nType=Application\nName=Paydove\nExec=/usr/lib/paydove/start\n";

// None deletes the file. Otherwise the folder is created if needed, the file is rewritten, and
// Hidden=true is appended for Hidden. An ASSERT here returns only from this helper, not from the
// calling test.
void putEntry(const QString& folder, Entry entry)
{
    const QString path = folder + QStringLiteral("/Paydove.desktop");
    if (entry == Entry::None) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(folder);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(kOn);
    if (entry == Entry::Hidden)
        file.write("Hidden=true\n");
}

// An empty or unreadable file counts as None. A Hidden=true line anywhere counts as Hidden.
// Anything else counts as On.
Entry entryIn(const QString& folder)
{
    const QStringList got = lines(folder + QStringLiteral("/Paydove.desktop"));
    if (got.isEmpty())
        return Entry::None;
    return got.contains(QStringLiteral("Hidden=true")) ? Entry::Hidden : Entry::On;
}

// desktop-file-validate's complaints about the entry; empty when it is valid.
std::string validationOf(const QString& path)
{
    // Without the validator the returned text is non-empty. So every check that expects an empty
    // result fails rather than passing unnoticed.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        return "desktop-file-validate (Debian desktop-file-utils) is missing";
    QProcess validate;
    // Channels are merged so warnings printed on either stream are returned.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {path});
    // A run that does not finish within 30 seconds, or that exits non-zero, returns its output
    // after "invalid:". On success any remaining output, such as hints, is returned trimmed. So
    // only silence counts as valid.
    if (!validate.waitForFinished(30000) || validate.exitCode() != 0)
        return "invalid: " + validate.readAll().toStdString();
    return validate.readAll().trimmed().toStdString();
}

// The user's own autostart folder and two machine-wide ones, all temporary.
class Autostart : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("home/.config/autostart"));  // not there yet
    const QString machine1 = dir.filePath(QStringLiteral("etc/xdg-local/autostart"));
    const QString machine2 = dir.filePath(QStringLiteral("etc/xdg/autostart"));
    // The program folder is a fixed path that is never created. machine1 is searched before
    // machine2, which the rows below rely on.
    const Platform platform{{QStringLiteral("/opt/paydove"), user, QDir::homePath(), {machine1, machine2}}};
};

}  // namespace

TEST_F(Autostart, WithoutAMachineWideEntryTheUsersOwnEntryIsTheSwitch)
{
    const QString entry = user + QStringLiteral("/Paydove.desktop");

    // The user folder does not exist yet, so the first setAutoStart must create it. An empty
    // returned string means success.
    EXPECT_FALSE(platform.isAutoStartEnabled());
    EXPECT_EQ(platform.setAutoStart(true), QString());
    EXPECT_TRUE(platform.isAutoStartEnabled());
    // Exec is the program folder followed by /start.
    EXPECT_EQ(lines(entry), (QStringList{QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"),
                                         QStringLiteral("Name=Paydove"), QStringLiteral("Exec=/opt/paydove/start")}));
    EXPECT_EQ(validationOf(entry), "");

    EXPECT_EQ(platform.setAutoStart(true), QString());  // again: still one entry, still on
    EXPECT_TRUE(platform.isAutoStartEnabled());
    EXPECT_EQ(QDir(user).entryList(QDir::Files).size(), 1);

    EXPECT_EQ(platform.setAutoStart(false), QString());
    EXPECT_FALSE(platform.isAutoStartEnabled());
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(platform.setAutoStart(false), QString());  // nothing to remove: no complaint
    EXPECT_FALSE(platform.isAutoStartEnabled());
    // The machine-wide folders are only read.
    EXPECT_FALSE(QFileInfo::exists(machine1));
    EXPECT_FALSE(QFileInfo::exists(machine2));
}

TEST_F(Autostart, AMachineWideEntryIsSwitchedOffForTheUserByAHiddenEntryOfTheirOwn)
{
    struct Case {
        const char* what;
        Entry machine1, machine2, userBefore;
        bool tick;
        Entry userAfter;
    };
    // In every row, the first folder holding an entry decides, with the user's folder first. To
    // switch off a machine entry that is on, the user gets an entry with Hidden=true. When the
    // machine entries already give the wanted state, the user's entry is removed. Example:
    // machine1 Hidden, machine2 On, user On, untick. machine1's hidden entry already makes it off,
    // so the user's file is deleted.
    const Case cases[] = {
        {"admin's entry, unticked", Entry::On, Entry::None, Entry::None, false, Entry::Hidden},
        {"admin's entry, ticked again", Entry::On, Entry::None, Entry::Hidden, true, Entry::None},
        {"admin's entry, unticked again", Entry::On, Entry::None, Entry::Hidden, false, Entry::Hidden},
        {"admin's entry and the user's, ticked", Entry::On, Entry::None, Entry::On, true, Entry::None},
        {"admin's entry and the user's, unticked", Entry::On, Entry::None, Entry::On, false, Entry::Hidden},
        {"admin's entry in a later folder", Entry::None, Entry::On, Entry::None, false, Entry::Hidden},
        {"admin hid the later folder's entry, ticked", Entry::Hidden, Entry::On, Entry::None, true, Entry::On},
        {"admin hid the later folder's entry, unticked", Entry::Hidden, Entry::On, Entry::On, false, Entry::None},
        {"admin hid the entry, the user shows their own", Entry::None, Entry::Hidden, Entry::None, true, Entry::On},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folders are shared by all rows, so each of the three is reset before every row.
        putEntry(machine1, c.machine1);
        putEntry(machine2, c.machine2);
        putEntry(user, c.userBefore);

        EXPECT_EQ(platform.setAutoStart(c.tick), QString());
        EXPECT_EQ(platform.isAutoStartEnabled(), c.tick);
        EXPECT_EQ(entryIn(user), c.userAfter);
        if (c.userAfter != Entry::None) {
            EXPECT_EQ(validationOf(user + QStringLiteral("/Paydove.desktop")), "");
        }
        // The administrator's entries stay as they were.
        EXPECT_EQ(entryIn(machine1), c.machine1);
        EXPECT_EQ(entryIn(machine2), c.machine2);
    }
}

TEST_F(Autostart, TheStateIsWhatASessionFollows)
{
    struct Case {
        const char* what;
        const char* userText;     // nullptr: no user entry
        const char* machineText;  // nullptr: no machine-wide entry
        bool on;
    };
    // The rows check how Hidden is read. Hidden=false counts as on. Spaces around = still count as
    // Hidden=true. A Hidden key in a group other than [Desktop Entry] is ignored. A user entry
    // that exists decides over the machine one.
    const Case cases[] = {
        {"nothing anywhere", nullptr, nullptr, false},
        {"admin's entry only", nullptr, kOn, true},
        {"admin's entry, Hidden=false", nullptr, "[Desktop Entry]\nType=Application\nExec=s\nHidden=false\n", true},
        {"admin's entry hidden, spaces round =", nullptr, "[Desktop Entry]\nExec=s\nHidden = true\n", false},
        {"user's hidden entry wins", "[Desktop Entry]\nExec=s\nHidden=true\n", kOn, false},
        {"Hidden in another group does not count", "[Desktop Entry]\nExec=s\n[Desktop Action x]\nHidden=true\n",
         nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a fresh temporary directory, so nothing is left over from the previous
        // row.
        QTemporaryDir fresh;
        const QString u = fresh.filePath(QStringLiteral("user")), m = fresh.filePath(QStringLiteral("machine"));
        // A null text leaves that folder absent altogether.
        for (const auto& [folder, text] : {std::pair{u, c.userText}, std::pair{m, c.machineText}}) {
            if (!text)
                continue;
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/Paydove.desktop"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        EXPECT_EQ(Platform({QStringLiteral("/opt/paydove"), u, QDir::homePath(), {m}}).isAutoStartEnabled(), c.on);
    }
}

TEST(AutostartExec, NamesStartAsOneArgumentWhateverTheFolder)
{
    struct Case {
        const char* program;
        const char* exec;
    };
    // A path with a space is quoted. Inside quotes, $ and the double quote get a backslash, and
    // the entry's string escaping doubles that backslash. % is doubled. A newline is written as \n
    // inside the quotes, so it cannot start a new key. ./ and a trailing slash are cleaned away.
    const Case cases[] = {
        {"/opt/paydove", "Exec=/opt/paydove/start"},
        {"/opt/pay dove", R"(Exec="/opt/pay dove/start")"},
        {"/opt/a$b\"c", R"(Exec="/opt/a\\$b\\"c/start")"},
        {"/opt/100%", "Exec=/opt/100%%/start"},
        {"/opt/x\nType=Link", R"(Exec="/opt/x\nType=Link/start")"},  // cannot add a key
        {"/opt/./paydove/", "Exec=/opt/paydove/start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        QTemporaryDir dir;
        EXPECT_EQ(Platform({QString::fromUtf8(c.program), dir.path(), QDir::homePath()}).setAutoStart(true), QString());
        const QStringList got = lines(dir.filePath(QStringLiteral("Paydove.desktop")));
        // Exactly four lines, one per key. This shows no newline in the folder name added a line.
        ASSERT_EQ(got.size(), 4);
        EXPECT_EQ(got.last().toStdString(), c.exec);
    }
}

TEST_F(Autostart, AFailedWriteIsToldAndTheStateStaysTheRealOne)
{
    enum class Block { FileAbove, FolderInPlace, ReadOnly };
    struct Case {
        const char* what;
        Block block;
        Entry machine;
        bool tick;
        const char* told;  // how the reason starts
    };
    const Case cases[] = {
        // A folder below a plain file can be made by nobody, not even by root.
        {"folder below a file", Block::FileAbove, Entry::None, true, "无法建立文件夹“"},
        // A folder where the entry should be can be neither replaced nor removed.
        {"a folder in the entry's place, ticked", Block::FolderInPlace, Entry::None, true, "无法写入“"},
        {"a folder in the entry's place, admin's entry", Block::FolderInPlace, Entry::On, true, "无法删除“"},
        {"read-only folder, unticking the admin's entry", Block::ReadOnly, Entry::On, false, "无法写入“"},
        {"read-only folder, ticking", Block::ReadOnly, Entry::None, true, "无法写入“"},
    };
    // Owner read, write and search. These permissions are given back to each folder so
    // QTemporaryDir can delete it.
    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir fresh;
        QString folder = fresh.filePath(QStringLiteral("autostart"));
        const QString machine = fresh.filePath(QStringLiteral("machine"));
        putEntry(machine, c.machine);
        // A plain file takes the name autostart, and the folder asked for lies below it.
        if (c.block == Block::FileAbove) {
            QFile file(folder);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            folder += QStringLiteral("/autostart");
        } else if (c.block == Block::FolderInPlace) {
            // A non-empty folder stands where the entry file would be written or removed.
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Paydove.desktop/inside")));
        } else {
            ASSERT_TRUE(QDir().mkpath(folder));
            // The owner may list the folder but not create files in it.
            ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            QFile probe(folder + QStringLiteral("/probe"));
            if (probe.open(QIODevice::WriteOnly)) {  // root writes anyway: nothing to see
                probe.remove();
                QFile::setPermissions(folder, writable);
                // Skips the row after giving the folder its write permission back.
                continue;
            }
        }
        const Platform failing({QStringLiteral("/opt/paydove"), folder, QDir::homePath(), {machine}});
        // The state before the failing call. It must be the same after the call.
        const bool before = failing.isAutoStartEnabled();

        const QString why = failing.setAutoStart(c.tick);
        // The reason starts with the message kind given in the row, and it names a path that
        // contains autostart.
        EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.told))) << why.toStdString();
        EXPECT_TRUE(why.contains(QStringLiteral("autostart"))) << "names the folder: " << why.toStdString();
        EXPECT_EQ(failing.isAutoStartEnabled(), before);
        // Gives write permission back so the temporary directory can be removed.
        QFile::setPermissions(folder, writable);
    }
}

TEST(AutostartFolders, TheUsersOwnFolderIsWrittenTheMachineWideOnesAreOnlyRead)
{
    const char* names[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
    // Remembers each variable's value, or that it was unset, so both can be restored at the end.
    std::vector<std::optional<QByteArray>> saved;
    for (const char* name : names)
        saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    const QString home = QDir::homePath();
    struct Case {
        const char* configHome;  // nullptr: unset
        const char* configDirs;
        QString autostart;
        QStringList machine;
    };
    // Unset, empty or relative XDG_CONFIG_HOME falls back to ~/.config. XDG_CONFIG_DIRS falls back
    // to /etc/xdg when it yields no absolute folder. Within the list, relative entries are
    // dropped, trailing slashes are removed, and the order is kept.
    const Case cases[] = {
        {nullptr, nullptr, home + QStringLiteral("/.config/autostart"), {QStringLiteral("/etc/xdg/autostart")}},
        {"", "", home + QStringLiteral("/.config/autostart"), {QStringLiteral("/etc/xdg/autostart")}},
        {"relative/config",
         "relative/xdg",
         home + QStringLiteral("/.config/autostart"),
         {QStringLiteral("/etc/xdg/autostart")}},
        {"/srv/me/config/",
         "/usr/local/etc/xdg:relative/xdg:/srv/xdg/",
         QStringLiteral("/srv/me/config/autostart"),
         {QStringLiteral("/usr/local/etc/xdg/autostart"), QStringLiteral("/srv/xdg/autostart")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configHome ? c.configHome : "(unset)");
        for (const auto& [name, value] : {std::pair{names[0], c.configHome}, std::pair{names[1], c.configDirs}}) {
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
        const Platform::Folders folders = Platform::systemFolders();
        EXPECT_EQ(folders.autostart, c.autostart);
        EXPECT_EQ(folders.machineAutostart, c.machine);
        EXPECT_EQ(folders.exports, home);
        // The daily check's time beside the autostart folder; no package's
        // units belong to a test binary.
        EXPECT_EQ(folders.userUnits, QFileInfo(c.autostart).path() + QStringLiteral("/systemd/user"));
        EXPECT_TRUE(folders.packagedUnits.isEmpty());
    }

    // Whoever runs it, an administrator too, switches it for themselves only.
    QTemporaryDir dir;
    // Both variables point into a temporary directory, so systemFolders yields folders there.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", dir.filePath(QStringLiteral("xdg")).toUtf8());
    const Platform platform(Platform::systemFolders());
    EXPECT_EQ(platform.setAutoStart(true), QString());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("config/autostart/Paydove.desktop"))));
    // Writing the entry never creates the machine-wide folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("xdg"))));

    // Puts each variable back as it was, or unsets it.
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            qputenv(names[i], *saved[i]);
        else
            qunsetenv(names[i]);
    }
}

#endif

TEST(WebAddress, OnlyHttpAndHttpsAreOpened)
{
    struct Case {
        const char* typed;
        const char* opened;  // nullptr: not opened
    };
    const Case cases[] = {
        {"http://bank.example.com", "http://bank.example.com"},
        {"https://bank.example.com/card?id=7", "https://bank.example.com/card?id=7"},
        {"HTTPS://Bank.Example.com", "https://bank.example.com"},
        {"www.icbc.com.cn", "http://www.icbc.com.cn"},
        {"  WWW.cmbchina.com/  \t", "http://www.cmbchina.com/"},
        {" https://x.cn ", "https://x.cn"},
        {"", nullptr},
        {"   ", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"/home/user/使用说明.txt", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:service@bank.example.com", nullptr},
        {"ftp://bank.example.com", nullptr},
        {"C:\\x.exe", nullptr},
        {"notepad", nullptr},
        {"bank.example.com", nullptr},
        {"http://", nullptr},
        {"https:/no-host", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        RecordingLauncher recorder;
        // A fresh recorder for each row, so every row's URL count starts at zero.
        const Platform platform({QDir::tempPath(), {}, QDir::tempPath()}, recorder.launcher());

        // The URL handed to the launcher must be exactly the one webAddress returns.
        const std::optional<QUrl> url = Platform::webAddress(typed);
        const bool opened = platform.openWebAddress(typed);
        if (c.opened) {
            ASSERT_TRUE(url);
            EXPECT_EQ(url->toString().toStdString(), c.opened);
            EXPECT_TRUE(opened);
            ASSERT_EQ(recorder.urls.size(), 1U);
            EXPECT_EQ(recorder.urls.front(), *url);
        } else {
            EXPECT_FALSE(url);
            EXPECT_FALSE(opened);
            EXPECT_TRUE(recorder.urls.empty());
        }
    }
}

TEST(Launcher, HelpAndProgramsComeFromTheProgramFolder)
{
    QTemporaryDir program;
    RecordingLauncher recorder;
    const Platform platform({program.path(), {}, program.path()}, recorder.launcher());
#ifdef Q_OS_WIN
    // On Windows, programs are started with .exe appended.
    const QString exe = QStringLiteral(".exe");
#else
    const QString exe;
#endif

    QFile guide(program.filePath(QStringLiteral("使用说明.txt")));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    // openHelp hands the launcher a file URL for the guide in the program folder.
    EXPECT_TRUE(platform.openHelp());
    ASSERT_EQ(recorder.urls.size(), 1U);
    EXPECT_EQ(recorder.urls.front(), QUrl::fromLocalFile(program.filePath(QStringLiteral("使用说明.txt"))));

    EXPECT_TRUE(platform.startProgram(QStringLiteral("start")));
    EXPECT_TRUE(platform.startProgram(QStringLiteral("mivra")));
    // Only a name beside this program; never a path into another folder.
    EXPECT_FALSE(platform.startProgram(QStringLiteral("../start")));
    EXPECT_FALSE(platform.startProgram(QStringLiteral("/usr/bin/xterm")));
    EXPECT_FALSE(platform.startProgram(QString()));
    // Only the two accepted names reached the launcher, each as the program folder joined with the
    // name.
    EXPECT_EQ(recorder.programs, (std::vector<QString>{program.filePath(QStringLiteral("start")) + exe,
                                                       program.filePath(QStringLiteral("mivra")) + exe}));

    recorder.answer = false;  // the desktop could not do it
    EXPECT_FALSE(platform.openHelp());
    // Both calls return whatever the launcher answered.
    EXPECT_FALSE(platform.startProgram(QStringLiteral("start")));
}

TEST(Launcher, HelpThatCannotBeOpenedSaysWhereTheGuideIs)
{
    QTemporaryDir program;
    RecordingLauncher recorder;
    const Platform platform({program.path(), {}, program.path()}, recorder.launcher());
    const QString path = QDir::toNativeSeparators(program.filePath(QStringLiteral("使用说明.txt")));
    // Collects what showHelp tells the user, against the texts given to expect.
    ScriptedPrompter prompter;

    // No guide in the program folder: nothing to open, and the user is told.
    prompter.expect(QStringLiteral("没有找到使用说明文件：\n") + path);
    showHelp(platform, prompter);
    EXPECT_TRUE(recorder.urls.empty());

    QFile guide(program.filePath(QStringLiteral("使用说明.txt")));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    // The desktop has no program for it: the message says where it is.
    recorder.answer = false;
    prompter.expect(QStringLiteral("没有找到可以打开使用说明的程序。\n使用说明是这个文本文件：\n") + path
                    + QStringLiteral("\n请用任何文本编辑器打开它。"));
    showHelp(platform, prompter);
    // The launcher was still asked once. The message appears because it answered false.
    EXPECT_EQ(recorder.urls.size(), 1U);

    // Opened: nothing more to say.
    recorder.answer = true;
    showHelp(platform, prompter);
    EXPECT_EQ(recorder.urls.size(), 2U);
    // The successful third call added no prompt, so only the two failures were told.
    EXPECT_EQ(prompter.prompts().size(), 2U);
}

// Installed, the guide is with the package's documentation, not beside the
// programs; a guide beside them (a build tree, a portable copy) comes first.
TEST(Launcher, InstalledGuideIsFoundWithThePackagesDocumentation)
{
    QTemporaryDir root;
    // Maps an install destination to a path under root. An absolute destination is placed below
    // root as given, and a relative one below root/usr; for example, a relative share/doc/x
    // becomes root/usr/share/doc/x.
    const auto installed = [&root](const char* destination) {
        const QString dir = QString::fromUtf8(destination);
        return QDir::cleanPath(QDir::isAbsolutePath(dir) ? root.path() + dir
                                                         : root.filePath(QStringLiteral("usr/") + dir));
    };
    const QString programs = installed(PAYDOVE_PROGRAM_DESTINATION);
    const QString docs = installed(PAYDOVE_DOC_DESTINATION);
    ASSERT_TRUE(QDir().mkpath(programs));
    const QString beside = QDir(programs).filePath(QStringLiteral("使用说明.txt"));
    const QString documented = QDir(docs).filePath(QStringLiteral("使用说明.txt"));
    RecordingLauncher recorder;
    const Platform platform({programs, {}, programs}, recorder.launcher());
    ScriptedPrompter prompter;

    // Not installed at all: the message names the place beside the programs.
    prompter.expect(QStringLiteral("没有找到使用说明文件：\n") + QDir::toNativeSeparators(beside));
    showHelp(platform, prompter);

    ASSERT_TRUE(QDir().mkpath(docs));
    QFile guide(documented);
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    // With only the documented guide present, helpPath finds it in the documentation folder.
    EXPECT_EQ(platform.helpPath(), documented);
    EXPECT_TRUE(platform.openHelp());

    QFile copy(beside);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();
    // A guide beside the programs then takes precedence over the documented one.
    EXPECT_EQ(platform.helpPath(), beside);
    EXPECT_TRUE(platform.openHelp());
    // Both openHelp calls reached the launcher in order: the documented guide first, then the one
    // beside the programs.
    EXPECT_EQ(recorder.urls, (std::vector<QUrl>{QUrl::fromLocalFile(documented), QUrl::fromLocalFile(beside)}));
}
