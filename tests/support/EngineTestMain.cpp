// The main of the engine's test binaries: no window system at all (the
// engine needs none), the zh_CN locale, settings in a temporary folder, and a
// program end that tests can catch.

#include "AppExit.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // A Chinese desktop, unless a run asks for another desktop locale
    // (PAYDOVE_TEST_LOCALE) to show that the texts do not change with it.
    QByteArray locale = qgetenv("PAYDOVE_TEST_LOCALE");
    if (locale.isEmpty())
        locale = "zh_CN.UTF-8";
    qputenv("LC_ALL", locale);
    qputenv("LANG", locale);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    QCoreApplication app(argc, argv);
    setExitHandler([](int code) { throw ProgramExited{code}; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
