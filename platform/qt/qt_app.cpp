#include "qt_app.h"

#include <QApplication>

#include <csignal>

#include "../user/command_line.h"
#include "afxwin.h"
#include "qt_desktop.h"
#include "qt_desktop_services.h"
#include "qt_display_choice.h"
#include "qt_fonts.h"
#include "qt_gdi.h"
#include "qt_media_keys.h"
#include "qt_session_end.h"
#include "qt_translations.h"
#include "qt_wm_state.h"

namespace qtui {

void InitApplication()
{
    // Never destroyed: windows of static objects may still go away after main returns.
    static QtDesktop& desktop = *new QtDesktop;
    user::UseDesktop(desktop);
    QApplication::setQuitOnLastWindowClosed(false);
    qtgdi::UseQtGraphics();
    qtfonts::InstallSubstitutions();
    InstallQtTranslations();
    InitDispatcher();
    WatchWindowManagerState();
    new MediaKeys(QCoreApplication::instance());
}

int RunApplication(int argc, char** argv)
{
    // A write past the file size limit then fails with EFBIG, which CFile reports to its
    // caller, instead of ending the program in the middle of its save.
    std::signal(SIGXFSZ, SIG_IGN);
    if (std::optional<int> exitCode = user::TakeCommandLine(argc, argv))
        return *exitCode;
    if (!ChooseDisplay(argv[0]))
        return 1;
    // Qt sees no argument of the program's: a file named like one of its options stays a file.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    InitApplication();
    // After the command line has chosen the settings folder, which the claim is made for.
    if (!StartDesktopServices())
        return 0;
    InstallSessionEndHandlers();
    return AfxWinMain();
}

}
