#include "AllocatorArenas.h"
#include "TApplication.h"
#include "TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

// One main for every test program: the programs' application object (its style and font),
// offscreen, and the test run's private folders in place before any test.
int main(int argc, char **argv)
{
    // As the programs start, for the address-space tests.
    BoundAllocatorArenas();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::install();
    TApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
