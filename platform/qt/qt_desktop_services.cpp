#include "qt_desktop_services.h"

#include <QGuiApplication>

#include "afxcrt.h"
#include "qt_mpris.h"
#include "qt_single_instance.h"

namespace vorn::qt {

bool StartDesktopServices(int* pnExitCode)
{
    // On Wayland the window's app id; elsewhere what ties the window to its launcher.
    QGuiApplication::setDesktopFileName("vorn");
    QObject* app = QCoreApplication::instance();
    FolderClaim::Outcome outcome = FolderClaim::Outcome::Unclaimed;
    // The command line has left only its files in __argv, as full paths.
    FolderClaim::Claim(std::vector<std::string>(__argv + 1, __argv + __argc), app, &outcome);
    if (outcome == FolderClaim::Outcome::Handed || outcome == FolderClaim::Outcome::Refused) {
        *pnExitCode = outcome == FolderClaim::Outcome::Handed ? 0 : 1;
        return false;
    }
    MprisService::Start(app);
    return true;
}

}
