/*
 * Runs a benchmark body inside the program's own application start, and opens the player dialog
 * around a callback. RunPlayerDlg uses the current application object, so it belongs inside a body
 * given to RunAsApplication.
 */
#include "banner_host.h"

#include <cstdlib>
#include <filesystem>

#include "driver.h"
#include "test_setup.h"
#include "tests/support/files/temp_folder.h"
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
    // Held by reference: the function must outlive the application object.
    const std::function<void()>& m_body;
};

}

int RunAsApplication(int, char** argv, const std::function<void()>& body)
{
    // The final 0 leaves a platform already set in the environment in force.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vorn::testing::PrepareTestEnvironment();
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
        // The inner scope destroys the dialog while the temporary folder is still current; the old
        // directory returns before the folder object goes.
        CPlayerDlg dlg;
        dlg.m_strBanner = pszTitle;
        AfxGetApp()->m_pMainWnd = &dlg;
        vorn::testing::RunModal(dlg, [&](HWND hDlg) { whileOpen(dlg, hDlg); });
        AfxGetApp()->m_pMainWnd = nullptr;
    }
    std::filesystem::current_path(previous);
}

}
