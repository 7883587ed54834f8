/*
 * Claims the settings folder before starting the player controls, so a copy that must end never
 * starts them; the copy that stays serves its claim from Qt's event loop.
 */
#include "qt_desktop_services.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include "claim/claim_start.h"
#include "qt_mpris.h"
#include "qt_raise.h"

namespace vorn::qt {

bool StartDesktopServices(int* pnExitCode)
{
    // On Wayland the window's app id; elsewhere what ties the window to its launcher.
    QGuiApplication::setDesktopFileName("vorn");
    // Must already exist: it owns the notifier below.
    QObject* app = QCoreApplication::instance();
    if (!vorn::claim::ClaimStartFolder(vorn::claim::Telling::BoxAndLine, pnExitCode))
        return false;
    // A negative descriptor leaves nothing to watch.
    if (int fd = vorn::claim::ClaimDescriptor(); fd >= 0) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, app);
        QObject::connect(notifier, &QSocketNotifier::activated, app, [] { vorn::claim::ServeClaim(RaiseMainWindow); });
    }
    MprisService::Start(app);
    return true;
}

}
