// The main of every test binary: the real layer on Qt's offscreen platform.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "../qt/qt_app.h"
#include "afxwin.h"
#include "driver.h"

namespace {

// A test binary may link the program's own application object; the others get a plain one.
void EnsureApplicationObject()
{
    if (!AfxGetApp()) {
        static CWinApp testApp;
    }
}

void DefaultEnvironment()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        std::string dir = "/tmp/vorn-test-runtime-" + std::to_string(getuid());
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
}

}

int main(int argc, char** argv)
{
    DefaultEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    vorn::qt::InitApplication();
    EnsureApplicationObject();
    AfxInitAppNames();
    vorn::testing::InstallMessageBoxWatch();
    return RUN_ALL_TESTS();
}
