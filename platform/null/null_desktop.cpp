#include "null_desktop.h"

#include "null_loop.h"
#include "null_timers.h"

namespace vorn::null {

NullDesktop& TheNullDesktop()
{
    // Never destroyed: windows of static objects may still go away after main returns.
    static NullDesktop& desktop = *new NullDesktop;
    return desktop;
}

// A window object needs no peer here: it is all there is of the window.
void NullDesktop::CreateTopLevel(HWND) { }
void NullDesktop::CreateControl(HWND) { }

void NullDesktop::Destroy(HWND hWnd)
{
    if (m_active.hWnd == hWnd)
        m_active = {};
    m_focusOf.erase(hWnd);
}

void NullDesktop::RunModalLoop(HWND hWnd) { vorn::null::RunModalLoop(hWnd); }
void NullDesktop::ExitModalLoop(HWND hWnd) { vorn::null::ExitModalLoop(hWnd); }

void NullDesktop::Post(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam)
{
    vorn::null::Post(hWnd, serial, message, wParam, lParam);
}

void NullDesktop::StartTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse) { vorn::null::StartTimer(hWnd, nIDEvent, uElapse); }
void NullDesktop::StopTimer(HWND hWnd, UINT_PTR nIDEvent) { vorn::null::StopTimer(hWnd, nIDEvent); }
void NullDesktop::StopAllTimers(HWND hWnd) { vorn::null::StopAllTimers(hWnd); }

}
