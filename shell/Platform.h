#pragma once
// What the program asks of the desktop, in one place: starting `start` at
// logon, starting the other program, opening the help file and web addresses,
// and the folder that exports go to. Folders are passed in, so that tests use
// temporary ones; the way files and addresses are opened and programs started
// is a seam too, so that tests can see what would have been opened.

#include <QString>
#include <QStringList>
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
    };
    struct Launcher {
        std::function<bool(const QUrl&)> openUrl;               // default: QDesktopServices::openUrl
        std::function<bool(const QString& path)> startProgram;  // default: QProcess::startDetached
    };

    explicit Platform(Folders folders, Launcher launcher = {});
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
