#include "program_start.h"

#include <csignal>

#include "null/null_app.h"
#include "qt/qt_app.h"
#include "command_line.h"
#include "desktop_choice.h"

namespace vorn::start {

int RunProgram(int argc, char** argv)
{
    // A write past the file size limit then fails with EFBIG, which CFile reports to its
    // caller, instead of ending the program in the middle of its save.
    std::signal(SIGXFSZ, SIG_IGN);
    if (std::optional<int> exitCode = vorn::start::TakeCommandLine(argc, argv))
        return *exitCode;
    UseChosenDesktop();
    if (ChosenDesktop() == DesktopKind::Null)
        return vorn::null::RunApplication();
    return vorn::qt::RunApplication(argc, argv);
}

}
