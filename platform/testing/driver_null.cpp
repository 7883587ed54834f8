// The driver on the null desktop: a person's clicks and keys go to the null desktop's
// input, which tells the window service as its widgets would. Nothing is drawn, so there
// are no pixels to read.
#include <QImage>

#include "../null/null_desktop.h"
#include "../null/null_input.h"
#include "../null/null_loop.h"
#include "driver_desktop.h"

namespace vorn::testing {
namespace {

// Keys outside the table become Key::Other, so the press still reaches the null input but no
// longer tells which key it was: Qt::Key_A and Qt::Key_B arrive alike.
vorn::null::Key KeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return: return vorn::null::Key::Return;
    case Qt::Key_Enter: return vorn::null::Key::Enter;
    case Qt::Key_Escape: return vorn::null::Key::Escape;
    case Qt::Key_Space: return vorn::null::Key::Space;
    case Qt::Key_Tab: return vorn::null::Key::Tab;
    case Qt::Key_Up: return vorn::null::Key::Up;
    case Qt::Key_Down: return vorn::null::Key::Down;
    case Qt::Key_Home: return vorn::null::Key::Home;
    case Qt::Key_End: return vorn::null::Key::End;
    case Qt::Key_F4: return vorn::null::Key::F4;
    case Qt::Key_F10: return vorn::null::Key::F10;
    case Qt::Key_Menu: return vorn::null::Key::Menu;
    case Qt::Key_MediaPlay: return vorn::null::Key::MediaPlay;
    case Qt::Key_MediaTogglePlayPause: return vorn::null::Key::MediaPlayPause;
    case Qt::Key_MediaPause: return vorn::null::Key::MediaPause;
    case Qt::Key_MediaStop: return vorn::null::Key::MediaStop;
    case Qt::Key_MediaNext: return vorn::null::Key::MediaNext;
    case Qt::Key_MediaPrevious: return vorn::null::Key::MediaPrevious;
    default: return vorn::null::Key::Other;
    }
}

// The braces fill the fields by position: shift, control, alt. Shift with Alt gives { true, false,
// true }; other Qt modifier bits, such as Meta or the keypad, are dropped.
vorn::null::Modifiers ModifiersOf(int qtModifiers)
{
    return { (qtModifiers & Qt::ShiftModifier) != 0, (qtModifiers & Qt::ControlModifier) != 0, (qtModifiers & Qt::AltModifier) != 0 };
}

}

void PumpFor(int ms)
{
    vorn::null::RunFor(ms);
}

bool IsInModalLoop(HWND hWnd)
{
    return vorn::null::IsInModalLoop(hWnd);
}

void RunLater(int ms, std::function<void()> task)
{
    // Zero and negative delays take the plain deferral, so DeferAfter is only given a delay of at
    // least 1.
    if (ms <= 0)
        vorn::null::Defer(std::move(task));
    else
        vorn::null::DeferAfter(ms, std::move(task));
}

// A shown window is active at once: no window manager keeps it back.
bool IsUp(HWND, DriverClock::time_point)
{
    return true;
}

void Click(HWND hDlg, int nID)
{
    vorn::null::ClickControl(::GetDlgItem(hDlg, nID));
}

void PressKey(HWND hWnd, int qtKey, int qtModifiers)
{
    vorn::null::PressKey(hWnd, KeyOf(qtKey), ModifiersOf(qtModifiers));
}

void UserSelect(HWND hList, const std::vector<int>& indexes)
{
    vorn::null::ClickListItems(hList, indexes);
}

bool IsShown(HWND hDlg, int nID)
{
    // The window's own visible state decides alone here; the Qt driver also asks the widget.
    return ::IsWindowVisible(::GetDlgItem(hDlg, nID));
}

// The list box's store is all there is of it.
std::vector<int> ShownListSelection(HWND hList)
{
    return ListSelection(hList);
}

void RequestClose(HWND hWnd)
{
    vorn::null::RequestClose(hWnd);
}

std::vector<std::string> UseSystemMenu(HWND hWnd, const std::string& choose, int qtKey, int qtModifiers)
{
    // Tested on the converted key, so a key that KeyOf turns into Other is judged as Other. When
    // it is the menu's key, the menu's items come back from OpenSystemMenu; otherwise the key is
    // pressed as usual and the empty list says that no menu was read.
    if (vorn::null::IsSystemMenuKey(KeyOf(qtKey), ModifiersOf(qtModifiers)))
        return vorn::null::OpenSystemMenu(hWnd, choose);
    PressKey(hWnd, qtKey, qtModifiers);
    return {};
}

void DropFiles(HWND hWnd, const std::vector<std::string>& paths)
{
    vorn::null::DropFiles(hWnd, paths);
}

QImage Grab(HWND)
{
    // A null image, the same answer the Qt driver gives for a window without a widget, so a test
    // can check isNull() on either desktop.
    return QImage();
}

QImage BitmapPixels(HBITMAP)
{
    return QImage();
}

void InstallMessageBoxWatch()
{
    // The hook passes the box's text, caption and type on and does nothing else; unlike the Qt
    // one, it is handed no box to accept.
    vorn::null::SetMessageBoxHook([](const std::string& text, const std::string& caption, UINT uType) {
        BoxOpened({ text, caption, uType });
    });
}

}
