// Posted messages, timers, modal loops and message boxes.
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <map>
#include <set>

#include "../user/backend.h"
#include "../user/default_procs.h"
#include "qt_hooks.h"
#include "qt_peers.h"

namespace qtui {
namespace {

const QEvent::Type PostedMessageType = QEvent::Type(QEvent::User + 1);

struct PostedMessageEvent : QEvent {
    PostedMessageEvent(HWND h, uint64_t s, UINT m, WPARAM w, LPARAM l)
        : QEvent(PostedMessageType), hWnd(h), serial(s), message(m), wParam(w), lParam(l) { }
    HWND hWnd;
    uint64_t serial;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

using TimerKey = std::pair<HWND, UINT_PTR>;

// Lives on the user-interface thread; every posted message and tick passes through it.
class Dispatcher : public QObject {
public:
    std::map<TimerKey, QTimer*> timers;
    std::set<TimerKey> pendingTicks;

    void customEvent(QEvent* event) override
    {
        if (event->type() != PostedMessageType)
            return;
        auto* posted = static_cast<PostedMessageEvent*>(event);
        bool live = posted->serial ? user::IsLive(posted->hWnd, posted->serial) : user::IsLive(posted->hWnd);
        if (posted->message == WM_TIMER)
            pendingTicks.erase({ posted->hWnd, posted->wParam });
        if (live)
            user::Dispatch(posted->hWnd, posted->message, posted->wParam, posted->lParam);
    }
};

std::atomic<Dispatcher*> g_dispatcher { nullptr };
std::map<HWND, QEventLoop*> g_modalLoops;
MessageBoxHook g_messageBoxHook;

Dispatcher* TheDispatcher()
{
    Dispatcher* dispatcher = g_dispatcher.load();
    if (!dispatcher && QCoreApplication::instance()) {
        dispatcher = new Dispatcher;
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { g_dispatcher = nullptr; });
        dispatcher->setParent(QCoreApplication::instance());
        g_dispatcher = dispatcher;
    }
    return dispatcher;
}

bool OnUiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

}

void SetMessageBoxHook(MessageBoxHook hook)
{
    g_messageBoxHook = std::move(hook);
}

// Made on the user-interface thread before any other thread may post.
void InitDispatcher()
{
    TheDispatcher();
}

}

namespace backend {

void Post(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam)
{
    qtui::Dispatcher* dispatcher = qtui::g_dispatcher.load();
    if (!dispatcher)
        return;
    if (!serial && qtui::OnUiThread() && user::IsLive(hWnd))
        serial = hWnd->serial;
    QCoreApplication::postEvent(dispatcher, new qtui::PostedMessageEvent(hWnd, serial, message, wParam, lParam));
}

void StartTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse)
{
    qtui::Dispatcher* dispatcher = qtui::TheDispatcher();
    qtui::TimerKey key { hWnd, nIDEvent };
    QTimer*& timer = dispatcher->timers[key];
    if (!timer) {
        timer = new QTimer(dispatcher);
        timer->setTimerType(Qt::PreciseTimer);
        uint64_t serial = hWnd->serial;
        // A tick is queued rather than handled here, so that ticks go on inside a modal
        // loop that a tick's own handler opened; a tick still queued is not queued again.
        QObject::connect(timer, &QTimer::timeout, dispatcher, [dispatcher, key, serial] {
            if (dispatcher->pendingTicks.insert(key).second)
                Post(key.first, serial, WM_TIMER, key.second, 0);
        });
    }
    timer->start(int(uElapse));
}

void StopTimer(HWND hWnd, UINT_PTR nIDEvent)
{
    qtui::Dispatcher* dispatcher = qtui::TheDispatcher();
    auto found = dispatcher->timers.find({ hWnd, nIDEvent });
    if (found == dispatcher->timers.end())
        return;
    delete found->second;
    dispatcher->timers.erase(found);
    dispatcher->pendingTicks.erase({ hWnd, nIDEvent });
}

void StopAllTimers(HWND hWnd)
{
    qtui::Dispatcher* dispatcher = qtui::g_dispatcher.load();
    if (!dispatcher)
        return;
    for (auto it = dispatcher->timers.begin(); it != dispatcher->timers.end();) {
        if (it->first.first == hWnd) {
            dispatcher->pendingTicks.erase(it->first);
            delete it->second;
            it = dispatcher->timers.erase(it);
        } else {
            ++it;
        }
    }
}

void RunModalLoop(HWND hWnd)
{
    QEventLoop loop;
    qtui::g_modalLoops[hWnd] = &loop;
    loop.exec();
    qtui::g_modalLoops.erase(hWnd);
}

void ExitModalLoop(HWND hWnd)
{
    auto found = qtui::g_modalLoops.find(hWnd);
    if (found == qtui::g_modalLoops.end())
        return;
    // The loop returns only when control gets back to it; from now on it counts as ended.
    found->second->exit(0);
    qtui::g_modalLoops.erase(found);
}

int ShowMessageBox(HWND hOwner, const std::string& text, const std::string& caption, UINT uType)
{
    QMessageBox box(QMessageBox::NoIcon, qtui::FromLocal(caption), qtui::FromLocal(text), QMessageBox::NoButton, qtui::WidgetOf(hOwner));
    if ((uType & 0xF) == MB_OKCANCEL) {
        box.addButton(QString::fromUtf8("OK"), QMessageBox::AcceptRole);
        box.addButton(QString::fromUtf8("キャンセル"), QMessageBox::RejectRole);
    } else {
        box.addButton(QString::fromUtf8("OK"), QMessageBox::AcceptRole);
    }
    if ((uType & 0xF0) == MB_ICONEXCLAMATION)
        box.setIcon(QMessageBox::Warning);
    box.setWindowModality(Qt::ApplicationModal);
    if (qtui::g_messageBoxHook) {
        QTimer::singleShot(0, &box, [&box, text, caption, uType] {
            if (qtui::g_messageBoxHook)
                qtui::g_messageBoxHook(&box, text, caption, uType);
        });
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    return clicked && box.buttonRole(clicked) == QMessageBox::RejectRole ? IDCANCEL : IDOK;
}

}

namespace qtui {

bool IsInModalLoop(HWND hWnd)
{
    return g_modalLoops.count(hWnd) != 0;
}

}
