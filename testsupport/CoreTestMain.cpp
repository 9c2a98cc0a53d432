#include "TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The main of the widget-free libraries' tests: a plain core application, so
// that nothing they run can reach a window system, and the test run's private
// folders in place before any test.
int main(int argc, char **argv)
{
    TestEnvironment::install();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
