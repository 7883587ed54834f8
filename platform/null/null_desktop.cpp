#include "null_desktop.h"

#include "null_loop.h"
#include "null_timers.h"

namespace nulldesk {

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

void NullDesktop::RunModalLoop(HWND hWnd) { nulldesk::RunModalLoop(hWnd); }
void NullDesktop::ExitModalLoop(HWND hWnd) { nulldesk::ExitModalLoop(hWnd); }

void NullDesktop::Post(HWND hWnd, uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam)
{
    nulldesk::Post(hWnd, serial, message, wParam, lParam);
}

void NullDesktop::StartTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse) { nulldesk::StartTimer(hWnd, nIDEvent, uElapse); }
void NullDesktop::StopTimer(HWND hWnd, UINT_PTR nIDEvent) { nulldesk::StopTimer(hWnd, nIDEvent); }
void NullDesktop::StopAllTimers(HWND hWnd) { nulldesk::StopAllTimers(hWnd); }

}
