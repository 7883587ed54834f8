// Window timers. A tick is handled straight from Qt's timer event: queueing it as a
// posted message cost the idle window a second trip through the event loop, and a wake
// of its own, ten times a second.
//
// Qt does not fire a timer again while its own timer event is being handled. So that
// ticks go on inside a modal loop that a tick's handler opened, a timer held back like
// that is restarted when the nested loop is about to wait.
#include <QAbstractEventDispatcher>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QPointer>
#include <QTimerEvent>

#include <map>
#include <utility>

#include "user/desktop_events.h"
#include "qt_desktop.h"

namespace vorn::qt {
namespace {

int g_ticksOnStack = 0;

class WindowTimer : public QObject {
public:
    WindowTimer(HWND hWnd, UINT_PTR nIDEvent, QObject* parent)
        : QObject(parent)
        , m_hWnd(hWnd)
        , m_nIDEvent(nIDEvent)
        , m_serial(vorn::user::peer::Serial(hWnd))
    {
    }

    void Start(int ms)
    {
        m_ms = ms;
        m_timer.start(ms, Qt::PreciseTimer, this);
        m_heldBack = false;
    }

    // A timer stopped inside its own tick is deleted once that tick returns.
    void Stop()
    {
        m_timer.stop();
        m_stopped = true;
        if (m_depth == 0)
            delete this;
    }

    void RestartIfHeldBack()
    {
        if (m_heldBack && !m_stopped)
            Start(m_ms);
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != m_timer.timerId()) {
            QObject::timerEvent(event);
            return;
        }
        if (!vorn::user::IsLive(m_hWnd, m_serial))
            return;
        bool outerHeldBack = std::exchange(m_heldBack, true);
        ++m_depth;
        ++g_ticksOnStack;
        vorn::user::events::TimerTicked(m_hWnd, m_nIDEvent);
        --g_ticksOnStack;
        --m_depth;
        m_heldBack = outerHeldBack && !m_stopped;
        if (m_stopped && m_depth == 0)
            deleteLater();
    }

private:
    HWND m_hWnd;
    UINT_PTR m_nIDEvent;
    uint64_t m_serial;
    int m_ms { 0 };
    QBasicTimer m_timer;
    int m_depth { 0 };
    bool m_heldBack { false };  // Qt holds this timer back: its own tick is being handled
    bool m_stopped { false };
};

using TimerKey = std::pair<HWND, UINT_PTR>;

// Lives on the user-interface thread, a child of the application.
class TimerTable : public QObject {
public:
    std::map<TimerKey, WindowTimer*> timers;

    void RestartHeldBackTimers()
    {
        if (g_ticksOnStack == 0)
            return;
        for (auto& [key, timer] : timers)
            timer->RestartIfHeldBack();
    }

    void WatchNestedLoops()
    {
        QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread());
        if (!loop || loop == m_watched)
            return;
        m_watched = loop;
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &TimerTable::RestartHeldBackTimers);
    }

private:
    QPointer<QAbstractEventDispatcher> m_watched;
};

TimerTable* g_table = nullptr;

TimerTable* TheTable()
{
    if (!g_table && QCoreApplication::instance()) {
        g_table = new TimerTable;
        QObject::connect(g_table, &QObject::destroyed, [] { g_table = nullptr; });
        g_table->setParent(QCoreApplication::instance());
    }
    return g_table;
}

}
}

namespace vorn::qt {

void QtDesktop::StartTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse)
{
    vorn::qt::TimerTable* table = vorn::qt::TheTable();
    if (!table)
        return;
    table->WatchNestedLoops();
    vorn::qt::WindowTimer*& timer = table->timers[{ hWnd, nIDEvent }];
    if (!timer)
        timer = new vorn::qt::WindowTimer(hWnd, nIDEvent, table);
    timer->Start(int(uElapse));
}

void QtDesktop::StopTimer(HWND hWnd, UINT_PTR nIDEvent)
{
    vorn::qt::TimerTable* table = vorn::qt::g_table;
    if (!table)
        return;
    auto found = table->timers.find({ hWnd, nIDEvent });
    if (found == table->timers.end())
        return;
    vorn::qt::WindowTimer* timer = found->second;
    table->timers.erase(found);
    timer->Stop();
}

void QtDesktop::StopAllTimers(HWND hWnd)
{
    vorn::qt::TimerTable* table = vorn::qt::g_table;
    if (!table)
        return;
    for (auto it = table->timers.begin(); it != table->timers.end();) {
        if (it->first.first == hWnd) {
            vorn::qt::WindowTimer* timer = it->second;
            it = table->timers.erase(it);
            timer->Stop();
        } else {
            ++it;
        }
    }
}

}
