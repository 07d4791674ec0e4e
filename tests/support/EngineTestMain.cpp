// The main of the engine's test binaries: no window system at all (the
// engine needs none), the zh_CN locale, settings in a temporary folder, and a
// program end that tests can catch.

#include "TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir config;
    prepareTestProcess(config);

    QCoreApplication app(argc, argv);
    catchProgramExit();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
