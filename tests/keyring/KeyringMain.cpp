// The main of the keyring tests. They run inside a session bus of their own
// (ctest starts them under dbus-run-session); before any test, this starts
// the desktop's real keyring daemon on that bus, with its keyrings in a
// temporary home, unlocked by a password given on its standard input as a
// login session would.

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir config;
    prepareTestProcess(config);
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        const QString folder = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, folder.toUtf8());
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        fprintf(stderr, "keyring tests: no session bus; run them under dbus-run-session\n");
        return 1;
    }
    QProcess daemon;
    daemon.start(QStringLiteral("gnome-keyring-daemon"),
                 {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--daemonize")});
    if (!daemon.waitForStarted(10000)) {
        fprintf(stderr, "keyring tests: gnome-keyring-daemon did not start\n");
        return 1;
    }
    daemon.write("login password of the tests");
    daemon.closeWriteChannel();
    daemon.waitForFinished(20000);
    const int result = RUN_ALL_TESTS();
    // The daemon ends with the test bus.
    return result;
}
