// Posted messages, modal loops and message boxes.
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <map>

#include "user/desktop_events.h"
#include "qt_desktop.h"
#include "qt_hooks.h"
#include "qt_peers.h"

namespace vorn::qt {
namespace {

const QEvent::Type PostedMessageType = QEvent::Type(QEvent::User + 1);

// Carries one message's arguments through Qt's event queue; Qt deletes the event after delivery.
struct PostedMessageEvent : QEvent {
    PostedMessageEvent(HWND h, uint64_t s, UINT m, WPARAM w, LPARAM l)
        : QEvent(PostedMessageType), hWnd(h), serial(s), message(m), wParam(w), lParam(l) { }
    HWND hWnd;
    uint64_t serial;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Lives on the user-interface thread; every posted message passes through it.
class Dispatcher : public QObject {
public:
    void customEvent(QEvent* event) override
    {
        if (event->type() != PostedMessageType)
            return;
        auto* posted = static_cast<PostedMessageEvent*>(event);
        vorn::user::events::MessagePosted(posted->hWnd, posted->serial, posted->message, posted->wParam, posted->lParam);
    }
};

// Atomic because Post may read it on another thread while the user-interface thread sets or clears
// it.
std::atomic<Dispatcher*> g_dispatcher { nullptr };
// The loops are locals of RunModalLoop; the map only points at them, so an entry must go before
// its loop does.
std::map<HWND, QEventLoop*> g_modalLoops;
MessageBoxHook g_messageBoxHook;

Dispatcher* TheDispatcher()
{
    Dispatcher* dispatcher = g_dispatcher.load();
    if (!dispatcher && QCoreApplication::instance()) {
        dispatcher = new Dispatcher;
        // The application emits destroyed before it deletes its children, so the pointer is null
        // by the time the dispatcher, its child, is deleted. Later posts then find no dispatcher
        // and are dropped.
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { g_dispatcher = nullptr; });
        dispatcher->setParent(QCoreApplication::instance());
        g_dispatcher = dispatcher;
    }
    return dispatcher;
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

namespace vorn::qt {

void QtDesktop::Post(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam)
{
    vorn::qt::Dispatcher* dispatcher = vorn::qt::g_dispatcher.load();
    if (!dispatcher)
        return;
    // postEvent may be called from any thread and takes ownership of the event. The handler runs
    // later, on the dispatcher's thread, never inside this call.
    QCoreApplication::postEvent(dispatcher, new vorn::qt::PostedMessageEvent(hWnd, serial, message, wParam, lParam));
}

void QtDesktop::RunModalLoop(HWND hWnd)
{
    QEventLoop loop;
    vorn::qt::g_modalLoops[hWnd] = &loop;
    loop.exec();
    // Erased by key, since ExitModalLoop may have removed the entry already; this then does
    // nothing.
    vorn::qt::g_modalLoops.erase(hWnd);
}

void QtDesktop::ExitModalLoop(HWND hWnd)
{
    auto found = vorn::qt::g_modalLoops.find(hWnd);
    if (found == vorn::qt::g_modalLoops.end())
        return;
    // The loop returns only when control gets back to it; from now on it counts as ended.
    found->second->exit(0);
    vorn::qt::g_modalLoops.erase(found);
}

int QtDesktop::ShowMessageBox(HWND hOwner, const std::string& text, const std::string& caption, UINT uType)
{
    QMessageBox box(QMessageBox::NoIcon, vorn::qt::FromLocal(caption), vorn::qt::FromLocal(text), QMessageBox::NoButton, vorn::qt::WidgetOf(hOwner));
    box.addButton(QString::fromUtf8("OK"), QMessageBox::AcceptRole);
    // The mask keeps only the icon bits, so button flags do not matter: 0x31 still matches the
    // exclamation icon's 0x30. Other icon values leave the box without an icon.
    if ((uType & 0xF0) == MB_ICONEXCLAMATION)
        box.setIcon(QMessageBox::Warning);
    box.setWindowModality(Qt::ApplicationModal);
    if (vorn::qt::g_messageBoxHook) {
        // The timer cannot fire until exec runs the event loop below. With the box as its context
        // it is cancelled if the box goes first, so the captured reference stays valid. The hook
        // is tested again inside because it may have been cleared meanwhile.
        QTimer::singleShot(0, &box, [&box, text, caption, uType] {
            if (vorn::qt::g_messageBoxHook)
                vorn::qt::g_messageBoxHook(&box, text, caption, uType);
        });
    }
    box.exec();
    // The one button the program asks for; closing the box answers the same.
    return IDOK;
}

}

namespace vorn::qt {

bool IsInModalLoop(HWND hWnd)
{
    // Turns false as soon as ExitModalLoop is called, even while RunModalLoop is still on the
    // stack.
    return g_modalLoops.count(hWnd) != 0;
}

}
