// The main of every test binary: the real layer on Qt's offscreen platform.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "qt/qt_app.h"
#include "test_setup.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vorn::testing::PrepareTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    vorn::qt::InitApplication();
    vorn::testing::FinishTestSetup();
    return RUN_ALL_TESTS();
}
