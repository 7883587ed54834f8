#include "qt_desktop_services.h"

#include <QGuiApplication>

#include "afxcrt.h"
#include "qt_mpris.h"
#include "qt_single_instance.h"

namespace vorn::qt {

bool StartDesktopServices()
{
    // On Wayland the window's app id; elsewhere what ties the window to its launcher.
    QGuiApplication::setDesktopFileName("vorn");
    QObject* app = QCoreApplication::instance();
    bool bHanded = false;
    // The command line has left only its files in __argv, as full paths.
    FolderClaim::Claim(std::vector<std::string>(__argv + 1, __argv + __argc), app, &bHanded);
    if (bHanded)
        return false;
    MprisService::Start(app);
    return true;
}

}
