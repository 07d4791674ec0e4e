// The main of the window test binaries: an offscreen Qt application in the zh_CN
// locale, settings in a temporary folder, and a program end that tests can catch.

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
    QTemporaryDir config;
    prepareTestProcess(config);

    QApplication app(argc, argv);
    catchProgramExit();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
