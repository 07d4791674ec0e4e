// The main of the window test binaries: an offscreen Qt application in the zh_CN
// locale, settings in a temporary folder, and a program end that tests can catch.

#include "AppExit.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Offscreen, unless a run takes pictures on a real (virtual) screen; an
    // offscreen screen described by a run (its size, its dpi) is kept.
    if (qEnvironmentVariableIsEmpty("PAYDOVE_SCREENSHOTS") && !qgetenv("QT_QPA_PLATFORM").startsWith("offscreen:"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A Chinese desktop, unless a run asks for another desktop locale
    // (PAYDOVE_TEST_LOCALE) to show that the texts do not change with it.
    QByteArray locale = qgetenv("PAYDOVE_TEST_LOCALE");
    if (locale.isEmpty())
        locale = "zh_CN.UTF-8";
    qputenv("LC_ALL", locale);
    qputenv("LANG", locale);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    QApplication app(argc, argv);
    setExitHandler([](int code) { throw ProgramExited{code}; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
