#include "qt_session_end.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "../user/desktop_events.h"

namespace vorn::qt {
namespace {

// The signal handler only writes a byte here; the notifier reads it on the UI thread.
int g_signalPipe[2] = { -1, -1 };

void OnSignal(int)
{
    int saved = errno;
    char byte = 1;
    ssize_t written = write(g_signalPipe[1], &byte, 1);
    (void)written;
    errno = saved;
}

void DrainSignalPipe()
{
    char bytes[64];
    while (read(g_signalPipe[0], bytes, sizeof bytes) > 0) { }
}

// The close box's way; then every loop still running (an open box, the options dialog)
// ends too, so that nothing waits for an answer nobody can give.
void EndSession()
{
    static bool s_bEnded = false;
    DrainSignalPipe();
    if (s_bEnded)
        return;
    s_bEnded = true;
    vorn::user::events::SessionEnded();
    QCoreApplication::exit(0);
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
    QObject::connect(notifier, &QSocketNotifier::activated, [] { EndSession(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : { SIGTERM, SIGHUP, SIGINT })
        sigaction(sig, &action, nullptr);
}

}
