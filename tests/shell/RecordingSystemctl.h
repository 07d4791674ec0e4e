#pragma once
// A stand-in for `systemctl --user` that records every call and answers from
// a script: the answer set for the call's first word, success otherwise. The
// daily check's tests see through it exactly what would have been asked of
// the user's service manager; one test runs a real manager.

#include "Platform.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <map>
#include <vector>

struct RecordingSystemctl {
    std::vector<QStringList> calls;
    std::map<QString, Platform::Answer> answers;

    Platform::Launcher launcher()
    {
        return {[](const QUrl&) { return true; }, [](const QString&) { return true; },
                [this](const QStringList& arguments) {
                    calls.push_back(arguments);
                    const auto it = answers.find(arguments.value(0));
                    return it == answers.end() ? Platform::Answer{0, {}, {}} : it->second;
                }};
    }
    // The calls as the command lines a person would type after "systemctl --user".
    QStringList commands() const
    {
        QStringList lines;
        for (const QStringList& call : calls)
            lines << call.join(QLatin1Char(' '));
        return lines;
    }
};

// The folders of a daily check in `root`: the program in a folder with a
// blank, the user's units under config/systemd/user, no packaged units.
inline Platform::Folders dailyCheckFolders(const QString& root, const QString& packagedUnits = {})
{
    return {QDir(root).filePath(QStringLiteral("pay dove")),
            QDir(root).filePath(QStringLiteral("config/autostart")),
            root,
            {},
            QDir(root).filePath(QStringLiteral("config/systemd/user")),
            packagedUnits};
}

inline QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
