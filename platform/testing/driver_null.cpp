// The driver on the null desktop: a person's clicks and keys go to the null desktop's
// input, which tells the window service as its widgets would. Nothing is drawn, so there
// are no pixels to read.
#include <QImage>

#include "../null/null_desktop.h"
#include "../null/null_input.h"
#include "../null/null_loop.h"
#include "driver_desktop.h"

namespace vt {
namespace {

nulldesk::Key KeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return: return nulldesk::Key::Return;
    case Qt::Key_Enter: return nulldesk::Key::Enter;
    case Qt::Key_Escape: return nulldesk::Key::Escape;
    case Qt::Key_Space: return nulldesk::Key::Space;
    case Qt::Key_Tab: return nulldesk::Key::Tab;
    case Qt::Key_Up: return nulldesk::Key::Up;
    case Qt::Key_Down: return nulldesk::Key::Down;
    case Qt::Key_Home: return nulldesk::Key::Home;
    case Qt::Key_End: return nulldesk::Key::End;
    case Qt::Key_F4: return nulldesk::Key::F4;
    case Qt::Key_F10: return nulldesk::Key::F10;
    case Qt::Key_Menu: return nulldesk::Key::Menu;
    case Qt::Key_MediaPlay: return nulldesk::Key::MediaPlay;
    case Qt::Key_MediaTogglePlayPause: return nulldesk::Key::MediaPlayPause;
    case Qt::Key_MediaPause: return nulldesk::Key::MediaPause;
    case Qt::Key_MediaStop: return nulldesk::Key::MediaStop;
    case Qt::Key_MediaNext: return nulldesk::Key::MediaNext;
    case Qt::Key_MediaPrevious: return nulldesk::Key::MediaPrevious;
    default: return nulldesk::Key::Other;
    }
}

nulldesk::Modifiers ModifiersOf(int qtModifiers)
{
    return { (qtModifiers & Qt::ShiftModifier) != 0, (qtModifiers & Qt::ControlModifier) != 0, (qtModifiers & Qt::AltModifier) != 0 };
}

}

void PumpFor(int ms)
{
    nulldesk::RunFor(ms);
}

bool IsInModalLoop(HWND hWnd)
{
    return nulldesk::IsInModalLoop(hWnd);
}

void RunLater(int ms, std::function<void()> task)
{
    if (ms <= 0)
        nulldesk::Defer(std::move(task));
    else
        nulldesk::DeferAfter(ms, std::move(task));
}

// A shown window is active at once: no window manager keeps it back.
bool IsUp(HWND, DriverClock::time_point)
{
    return true;
}

void Click(HWND hDlg, int nID)
{
    nulldesk::ClickControl(::GetDlgItem(hDlg, nID));
}

void PressKey(HWND hWnd, int qtKey, int qtModifiers)
{
    nulldesk::PressKey(hWnd, KeyOf(qtKey), ModifiersOf(qtModifiers));
}

void UserSelect(HWND hList, const std::vector<int>& indexes)
{
    nulldesk::ClickListItems(hList, indexes);
}

bool IsShown(HWND hDlg, int nID)
{
    return ::IsWindowVisible(::GetDlgItem(hDlg, nID));
}

// The list box's store is all there is of it.
std::vector<int> ShownListSelection(HWND hList)
{
    return ListSelection(hList);
}

void RequestClose(HWND hWnd)
{
    nulldesk::RequestClose(hWnd);
}

std::vector<std::string> UseSystemMenu(HWND hWnd, const std::string& choose, int qtKey, int qtModifiers)
{
    if (nulldesk::IsSystemMenuKey(KeyOf(qtKey), ModifiersOf(qtModifiers)))
        return nulldesk::OpenSystemMenu(hWnd, choose);
    PressKey(hWnd, qtKey, qtModifiers);
    return {};
}

void DropFiles(HWND hWnd, const std::vector<std::string>& paths)
{
    nulldesk::DropFiles(hWnd, paths);
}

QImage Grab(HWND)
{
    return QImage();
}

QImage BitmapPixels(HBITMAP)
{
    return QImage();
}

void InstallMessageBoxWatch()
{
    nulldesk::SetMessageBoxHook([](const std::string& text, const std::string& caption, UINT uType) {
        BoxOpened({ text, caption, uType });
    });
}

}
