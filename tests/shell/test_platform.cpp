// The platform layer: the logon reminder's autostart entry, which web
// addresses may be opened, and what goes through the launcher.

#include "Platform.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Records what would have been opened or started, instead of doing it.
struct RecordingLauncher {
    std::vector<QUrl> urls;
    std::vector<QString> programs;
    bool answer = true;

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

QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

#ifndef Q_OS_WIN

TEST(Autostart, EntryIsWrittenAndRemovedAndItsPresenceIsTheState)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("xdg/autostart"));  // not there yet
    const Platform platform({QStringLiteral("/opt/paydove"), folder, QDir::homePath()});
    const QString entry = folder + QStringLiteral("/Paydove.desktop");

    EXPECT_FALSE(platform.isAutoStartEnabled());
    platform.setAutoStart(true);
    EXPECT_TRUE(platform.isAutoStartEnabled());
    EXPECT_EQ(lines(entry), (QStringList{QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"),
                                         QStringLiteral("Name=Paydove"), QStringLiteral("Exec=/opt/paydove/start")}));
    // Machine-wide: every user reads it, nobody but its owner changes it.
    const QFileInfo info(entry);
    EXPECT_TRUE(info.permissions() & QFileDevice::ReadOther);
    EXPECT_FALSE(info.permissions() & (QFileDevice::WriteOther | QFileDevice::WriteGroup));

    platform.setAutoStart(true);  // again: still one entry, still on
    EXPECT_TRUE(platform.isAutoStartEnabled());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

    platform.setAutoStart(false);
    EXPECT_FALSE(platform.isAutoStartEnabled());
    EXPECT_FALSE(QFile::exists(entry));
    platform.setAutoStart(false);  // nothing to remove: no complaint
    EXPECT_FALSE(platform.isAutoStartEnabled());
}

TEST(Autostart, ExecNamesStartAsOneArgumentWhateverTheFolder)
{
    struct Case {
        const char* program;
        const char* exec;
    };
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
        Platform({QString::fromUtf8(c.program), dir.path(), QDir::homePath()}).setAutoStart(true);
        const QStringList got = lines(dir.filePath(QStringLiteral("Paydove.desktop")));
        ASSERT_EQ(got.size(), 4);
        EXPECT_EQ(got.last().toStdString(), c.exec);
    }
}

TEST(Autostart, FolderThatCannotBeWrittenFailsSilently)
{
    // A folder below a plain file can be made by nobody, not even by root.
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const Platform platform({QStringLiteral("/opt/paydove"), blocker + QStringLiteral("/autostart"), dir.path()});

    platform.setAutoStart(true);
    EXPECT_FALSE(platform.isAutoStartEnabled());
    platform.setAutoStart(false);
    EXPECT_FALSE(platform.isAutoStartEnabled());
}

TEST(Autostart, MachineWideFolderIsTheFirstAbsoluteConfigDir)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_DIRS");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_DIRS");
    struct Case {
        const char* dirs;  // nullptr: unset
        const char* autostart;
    };
    const Case cases[] = {
        {nullptr, "/etc/xdg/autostart"},
        {"", "/etc/xdg/autostart"},
        {"/usr/local/etc/xdg:/etc/xdg", "/usr/local/etc/xdg/autostart"},
        {"relative/xdg:/srv/xdg/", "/srv/xdg/autostart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dirs ? c.dirs : "(unset)");
        if (c.dirs)
            qputenv("XDG_CONFIG_DIRS", c.dirs);
        else
            qunsetenv("XDG_CONFIG_DIRS");
        EXPECT_EQ(Platform::systemFolders().autostart.toStdString(), c.autostart);
    }
    if (wasSet)
        qputenv("XDG_CONFIG_DIRS", saved);
    else
        qunsetenv("XDG_CONFIG_DIRS");
    EXPECT_EQ(Platform::systemFolders().exports, QDir::homePath());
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
        const Platform platform({QDir::tempPath(), {}, QDir::tempPath()}, recorder.launcher());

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
    const QString exe = QStringLiteral(".exe");
#else
    const QString exe;
#endif

    QFile guide(program.filePath(QStringLiteral("使用说明.txt")));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    EXPECT_TRUE(platform.openHelp());
    ASSERT_EQ(recorder.urls.size(), 1U);
    EXPECT_EQ(recorder.urls.front(), QUrl::fromLocalFile(program.filePath(QStringLiteral("使用说明.txt"))));

    EXPECT_TRUE(platform.startProgram(QStringLiteral("start")));
    EXPECT_TRUE(platform.startProgram(QStringLiteral("mivra")));
    // Only a name beside this program; never a path into another folder.
    EXPECT_FALSE(platform.startProgram(QStringLiteral("../start")));
    EXPECT_FALSE(platform.startProgram(QStringLiteral("/usr/bin/xterm")));
    EXPECT_FALSE(platform.startProgram(QString()));
    EXPECT_EQ(recorder.programs, (std::vector<QString>{program.filePath(QStringLiteral("start")) + exe,
                                                       program.filePath(QStringLiteral("mivra")) + exe}));

    recorder.answer = false;  // the desktop could not do it
    EXPECT_FALSE(platform.openHelp());
    EXPECT_FALSE(platform.startProgram(QStringLiteral("start")));
}

TEST(Launcher, HelpThatCannotBeOpenedSaysWhereTheGuideIs)
{
    QTemporaryDir program;
    RecordingLauncher recorder;
    const Platform platform({program.path(), {}, program.path()}, recorder.launcher());
    const QString path = QDir::toNativeSeparators(program.filePath(QStringLiteral("使用说明.txt")));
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
    EXPECT_EQ(recorder.urls.size(), 1U);

    // Opened: nothing more to say.
    recorder.answer = true;
    showHelp(platform, prompter);
    EXPECT_EQ(recorder.urls.size(), 2U);
    EXPECT_EQ(prompter.prompts().size(), 2U);
}

// Installed, the guide is with the package's documentation, not beside the
// programs; a guide beside them (a build tree, a portable copy) comes first.
TEST(Launcher, InstalledGuideIsFoundWithThePackagesDocumentation)
{
    QTemporaryDir root;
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
    EXPECT_EQ(platform.helpPath(), documented);
    EXPECT_TRUE(platform.openHelp());

    QFile copy(beside);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();
    EXPECT_EQ(platform.helpPath(), beside);
    EXPECT_TRUE(platform.openHelp());
    EXPECT_EQ(recorder.urls, (std::vector<QUrl>{QUrl::fromLocalFile(documented), QUrl::fromLocalFile(beside)}));
}
