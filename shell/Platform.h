#pragma once
// What the program asks of the desktop, in one place: starting `start` at
// logon and once a day, starting the other program, opening the help file and
// web addresses, and the folder that exports go to. Folders are passed in, so
// that tests use temporary ones; the way files and addresses are opened,
// programs started and the user's service manager asked is a seam too, so
// that tests can see what would have been done.

#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <functional>
#include <optional>

class Platform {
public:
    struct Folders {
        QString program;    // the folder of the running program (start; mivra.dat, 使用说明.txt when not installed)
        QString autostart;  // Linux: the user's own folder, where Paydove.desktop goes; Windows: unused (the registry)
        QString exports;    // where exported files are written
        // Linux: the machine-wide autostart folders an administrator fills,
        // most important first. Only read: the program never writes there.
        QStringList machineAutostart{};
        // Linux: the user's own systemd unit folder ($XDG_CONFIG_HOME/systemd/user),
        // where the daily check's time goes. Empty: no daily check is offered
        // (Windows, and every test that does not ask for one).
        QString userUnits{};
        // Linux: where the package put the daily check's units for the
        // programs in `program`; empty when they are not installed (a build
        // tree, a portable copy), and then the user's own units are written.
        QString packagedUnits{};
    };
    // What `systemctl --user` answered.
    struct Answer {
        int exitCode = -1;  // -1: it did not run, or did not end in time
        QString output;     // its standard output
        QString error;      // its standard error, or why it did not run
    };
    struct Launcher {
        std::function<bool(const QUrl&)> openUrl;               // default: QDesktopServices::openUrl
        std::function<bool(const QString& path)> startProgram;  // default: QProcess::startDetached
        // Runs `systemctl --user` with these arguments. Default: the real one,
        // ended when it takes longer than a few seconds.
        std::function<Answer(const QStringList& arguments)> systemctl{};
    };

    // Without a launcher: the real ways of opening, starting and asking.
    explicit Platform(Folders folders);
    Platform(Folders folders, Launcher launcher);
    // The real folders of this machine and user.
    static Folders systemFolders();

    const Folders& folders() const { return m_folders; }

    // Whether a session of this user starts the reminder `start` at logon.
    // Linux: the user's own Paydove.desktop decides when there is one (off
    // when it says Hidden=true); otherwise the first machine-wide one does.
    // Windows: the value "Paydove" under
    // HKLM\Software\Microsoft\Windows\CurrentVersion\Run exists.
    bool isAutoStartEnabled() const;
    // Switches it. Linux: for this user only, never machine-wide, also when
    // run by an administrator: writes or removes the user's own entry; a
    // machine-wide entry is switched off for this user by a user entry with
    // Hidden=true. Windows: writes or removes that value. Returns why it
    // could not be done, in Chinese for the user; empty when done.
    QString setAutoStart(bool on) const;

    // The daily check: a systemd user timer that runs `start --notify` once
    // a day, for those who suspend rather than log out. Offered where the
    // user's session is run by systemd (its user manager answers).
    bool isDailyCheckOffered() const;
    // Whether the timer is enabled for this user.
    bool isDailyCheckEnabled() const;
    // The time of day it runs at: the user's pick, else 09:00.
    QTime dailyCheckTime() const;
    // Switches it for this user: on writes the time and enables and starts
    // the timer; off disables and stops it (the time stays for next time).
    // Returns why it could not be done, in Chinese for the user; empty when
    // done.
    QString setDailyCheck(bool on, QTime time) const;

    // Starts `start` or `mivra` from the running program's folder; false when it could not.
    bool startProgram(const QString& baseName) const;
    // 使用说明.txt: beside the programs when it is there (a build tree, a
    // portable copy), else where the package installs it, else (missing
    // everywhere) the path beside the programs.
    QString helpPath() const;
    // Opens it with the desktop's handler; false when the file is missing or
    // the desktop has no program to open it with.
    bool openHelp() const;
    // Opens an http or https address with the default browser. A bare "www." gets
    // "http://". Any other text (a file, a program) is not opened: false.
    bool openWebAddress(const QString& text) const;
    // The address that openWebAddress would open, if any.
    static std::optional<QUrl> webAddress(const QString& text);

private:
    Folders m_folders;
    Launcher m_launcher;
};

class Prompter;

// F1, the status bar and the About window: opens the guide, or, when that
// cannot be done, tells the user where the guide is (or that it is missing),
// so that the command never does nothing visible.
void showHelp(const Platform& platform, Prompter& prompter);
