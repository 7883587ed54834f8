#include "test_setup.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "afxwin.h"
#include "driver.h"

namespace vorn::testing {

void PrepareTestEnvironment()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        std::string dir = "/tmp/vorn-test-runtime-" + std::to_string(getuid());
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
}

void FinishTestSetup()
{
    // A test binary may link the program's own application object; the others get a plain one.
    if (!AfxGetApp()) {
        static CWinApp testApp;
    }
    AfxInitAppNames();
    InstallMessageBoxWatch();
}

}
