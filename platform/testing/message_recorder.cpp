/*
 * Attaches itself to a bare window and logs each message its WindowProc receives for tests to
 * count.
 */
#include <algorithm>

#include "user/bare_window.h"
#include "driver.h"

namespace vorn::testing {

MessageRecorder::MessageRecorder()
{
    Attach(vorn::user::CreateBareWindow());
}

MessageRecorder::~MessageRecorder()
{
    DestroyWindow();
}

int MessageRecorder::Count(UINT message) const
{
    return int(std::count_if(m_messages.begin(), m_messages.end(), [message](const Message& m) { return m.message == message; }));
}

LRESULT MessageRecorder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Stored before the base class runs, so messages sent during the handling are listed after
    // this one.
    m_messages.push_back({ message, wParam, lParam });
    return CWnd::WindowProc(message, wParam, lParam);
}

}
