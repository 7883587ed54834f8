// The driver on the null desktop: a person's clicks and keys go to the null desktop's
// input, which tells the window service as its widgets would. Nothing is drawn, so there
// are no pixels to read.
#include "null/null_desktop.h"
#include "null/null_graphics.h"
#include "null/null_input.h"
#include "null/null_loop.h"
#include "driver_desktop.h"

namespace vorn::testing {
namespace {

vorn::null::Key KeyOf(Key key)
{
    switch (key) {
    case Key::Return: return vorn::null::Key::Return;
    case Key::Enter: return vorn::null::Key::Enter;
    case Key::Escape: return vorn::null::Key::Escape;
    case Key::Space: return vorn::null::Key::Space;
    case Key::Tab: return vorn::null::Key::Tab;
    case Key::Up: return vorn::null::Key::Up;
    case Key::Down: return vorn::null::Key::Down;
    case Key::Home: return vorn::null::Key::Home;
    case Key::End: return vorn::null::Key::End;
    case Key::F4: return vorn::null::Key::F4;
    case Key::F10: return vorn::null::Key::F10;
    case Key::Menu: return vorn::null::Key::Menu;
    case Key::MediaPlay: return vorn::null::Key::MediaPlay;
    case Key::MediaPlayPause: return vorn::null::Key::MediaPlayPause;
    case Key::MediaPause: return vorn::null::Key::MediaPause;
    case Key::MediaStop: return vorn::null::Key::MediaStop;
    case Key::MediaNext: return vorn::null::Key::MediaNext;
    case Key::MediaPrevious: return vorn::null::Key::MediaPrevious;
    // Letters and Backtab have no case of their own and arrive as Other, so a test cannot tell
    // them apart on this desktop.
    default: return vorn::null::Key::Other;
    }
}

vorn::null::Modifiers ModifiersOf(int modifiers)
{
    // Filled by position: shift, control, alt. kShift | kAlt is 5 and gives true, false, true.
    return { (modifiers & kShift) != 0, (modifiers & kControl) != 0, (modifiers & kAlt) != 0 };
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
    // Zero or less means the next turn of the loop, without a timer; the driver's first look at a
    // dialog comes this way and its retries, 2 ms apart, take the other.
    if (ms <= 0)
        vorn::null::Defer(std::move(task));
    else
        vorn::null::DeferAfter(ms, std::move(task));
}

// A shown window is active at once: no window manager keeps it back.
bool IsUp(HWND, DriverClock::time_point)
{
    // RunModal and WhenDialogOpens therefore go on as soon as the modal loop runs.
    return true;
}

void Click(HWND hDlg, int nID)
{
    vorn::null::ClickControl(::GetDlgItem(hDlg, nID));
}

void PressKey(HWND hWnd, Key key, int modifiers)
{
    vorn::null::PressKey(hWnd, KeyOf(key), ModifiersOf(modifiers));
}

void UserSelect(HWND hList, const std::vector<int>& indexes)
{
    vorn::null::ClickListItems(hList, indexes);
}

bool IsShown(HWND hDlg, int nID)
{
    // The window service alone answers, as there is no widget whose own visibility could differ.
    return ::IsWindowVisible(::GetDlgItem(hDlg, nID));
}

// The list box's store is all there is of it.
std::vector<int> ShownListSelection(HWND hList)
{
    // Comparing this with ListSelection proves nothing here, since both read the same marks; on Qt
    // the two have separate sources.
    return ListSelection(hList);
}

void RequestClose(HWND hWnd)
{
    vorn::null::RequestClose(hWnd);
}

std::vector<std::string> UseSystemMenu(HWND hWnd, const std::string& choose, Key key, int modifiers)
{
    // The menu is opened by a direct call that also takes the choice, so no key is delivered. A
    // combination that is not the menu's goes in as an ordinary key press and answers an empty
    // list.
    if (vorn::null::IsSystemMenuKey(KeyOf(key), ModifiersOf(modifiers)))
        return vorn::null::OpenSystemMenu(hWnd, choose);
    PressKey(hWnd, key, modifiers);
    return {};
}

void DropFiles(HWND hWnd, const std::vector<std::string>& paths)
{
    // The paths go in as they are; no URL is made or decoded on this side, so a test of that
    // conversion needs the Qt driver.
    vorn::null::DropFiles(hWnd, paths);
}

int ScreenDpi()
{
    return vorn::null::NullGraphics().Dpi();
}

Image Grab(HWND)
{
    // The empty image answers true to isNull and has no pixels, so a caller must ask that before
    // reading one with pixel().
    return {};
}

Image BitmapPixels(HBITMAP)
{
    return {};
}

void InstallMessageBoxWatch()
{
    vorn::null::SetMessageBoxHook([](const std::string& text, const std::string& caption, UINT uType) {
        // The box is only reported here; the Qt driver's hook also has to accept it.
        BoxOpened({ text, caption, uType });
    });
}

}
