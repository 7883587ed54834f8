#include "banner_host.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "driver.h"
#include "temp_folder.h"
#include "platform/start/program_start.h"

namespace vorn::bench {

namespace {

class CBenchApp : public CWinApp {
public:
    explicit CBenchApp(const std::function<void()>& body) : m_body(body) { }
    BOOL InitInstance() override
    {
        m_body();
        return FALSE;
    }

private:
    const std::function<void()>& m_body;
};

void DefaultEnvironment()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        std::string dir = "/tmp/vorn-bench-runtime-" + std::to_string(getuid());
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
}

}

int RunAsApplication(int, char** argv, const std::function<void()>& body)
{
    DefaultEnvironment();
    CBenchApp app(body);
    // The bench's arguments are its own, not files for the program.
    int programArgc = 1;
    return vorn::start::RunProgram(programArgc, argv);
}

void RunPlayerDlg(const char* pszTitle, const std::function<void(CPlayerDlg&, HWND)>& whileOpen)
{
    // The window reads and writes its settings file in the current directory.
    vorn::test::TempFolder dir("vorn-bench");
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    {
        CPlayerDlg dlg;
        dlg.m_strBanner = pszTitle;
        AfxGetApp()->m_pMainWnd = &dlg;
        vorn::testing::RunModal(dlg, [&](HWND hDlg) { whileOpen(dlg, hDlg); });
        AfxGetApp()->m_pMainWnd = nullptr;
    }
    std::filesystem::current_path(previous);
}

}
