#include "qt_app.h"

#include <QApplication>

#include <csignal>

#include "afxwin.h"
#include "qt_desktop_services.h"
#include "qt_display_choice.h"
#include "qt_fonts.h"
#include "qt_media_keys.h"

namespace qtui {

void InitApplication()
{
    QApplication::setQuitOnLastWindowClosed(false);
    qtfonts::InstallSubstitutions();
    InitDispatcher();
    new MediaKeys(QCoreApplication::instance());
}

int RunApplication(int argc, char** argv)
{
    // A write past the file size limit then fails with EFBIG, which CFile reports to its
    // caller, instead of ending the program in the middle of its save.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!ChooseDisplay(argv[0]))
        return 1;
    QApplication app(argc, argv);
    InitApplication();
    if (!StartDesktopServices(argc, argv))
        return 0;
    return AfxWinMain();
}

}
