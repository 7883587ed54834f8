#include "qt_app.h"

#include <QApplication>

#include "afxwin.h"
#include "qt_accessible.h"
#include "qt_desktop.h"
#include "qt_desktop_services.h"
#include "qt_display_choice.h"
#include "qt_fonts.h"
#include "qt_gdi.h"
#include "qt_media_keys.h"
#include "qt_session_end.h"
#include "qt_translations.h"
#include "qt_wm_state.h"

namespace vorn::qt {

void InitApplication()
{
    // Never destroyed: windows of static objects may still go away after main returns.
    static QtDesktop& desktop = *new QtDesktop;
    vorn::user::UseDesktop(desktop);
    QApplication::setQuitOnLastWindowClosed(false);
    vorn::qt::UseQtGraphics();
    vorn::qt::InstallSubstitutions();
    InstallQtTranslations();
    InitDispatcher();
    InstallAccessibility();
    WatchWindowManagerState();
    new MediaKeys(QCoreApplication::instance());
}

int RunApplication(int, char** argv)
{
    if (!ChooseDisplay(argv[0]))
        return 1;
    // Qt sees no argument of the program's: a file named like one of its options stays a file.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    InitApplication();
    // After the command line has chosen the settings folder, which the claim is made for.
    int nExitCode = 0;
    if (!StartDesktopServices(&nExitCode))
        return nExitCode;
    InstallSessionEndHandlers();
    return AfxWinMain();
}

}
