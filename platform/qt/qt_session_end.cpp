#include "qt_session_end.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <unistd.h>

#include "user/desktop_events.h"
#include "user/session_signals.h"

namespace vorn::qt {
namespace {

// The signal handler only writes a byte here; the notifier reads it on the UI thread.
int g_signalPipe[2] = { -1, -1 };

void WakeLoop()
{
    char byte = 1;
    ssize_t written = write(g_signalPipe[1], &byte, 1);
    (void)written;
}

void DrainSignalPipe()
{
    char bytes[64];
    while (read(g_signalPipe[0], bytes, sizeof bytes) > 0) { }
}

void QuitAllLoops()
{
    QCoreApplication::exit(0);
}

void OnWake()
{
    DrainSignalPipe();
    vorn::user::EndSession(QuitAllLoops);
}

// When the X server goes away, Qt's xcb plugin writes this warning on the user-interface
// thread and then ends the program with exit(1), whose handlers run after the windows'
// own statics are gone. The warning is the last moment the main window can still close.
const char kDisplayLost[] = "The X11 connection broke";
QtMessageHandler g_previousHandler = nullptr;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    static bool s_bClosing = false;
    if (type == QtWarningMsg && message.startsWith(QLatin1String(kDisplayLost)) && !s_bClosing) {
        s_bClosing = true;
        vorn::user::events::SessionEnded();
    }
}

}

void InstallSessionEndHandlers()
{
    g_previousHandler = qInstallMessageHandler(OnQtMessage);
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { OnWake(); });
    vorn::user::CatchSessionEndSignals(WakeLoop);
}

}
