#include "qt_desktop_services.h"

#include <QGuiApplication>

#include "qt_mpris.h"
#include "qt_single_instance.h"

namespace qtui {

bool StartDesktopServices(int argc, char** argv)
{
    // On Wayland the window's app id; elsewhere what ties the window to its launcher.
    QGuiApplication::setDesktopFileName("vorn");
    QObject* app = QCoreApplication::instance();
    bool bHanded = false;
    FolderClaim::Claim(FileArguments(argc, argv), app, &bHanded);
    if (bHanded)
        return false;
    MprisService::Start(app);
    return true;
}

}
