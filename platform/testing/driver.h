// Drives the real windows of the layer the way a person would, for tests, on whichever
// desktop runs them (Qt's, or the null one: link vorn_testing or vorn_testing_null). It
// speaks the layer's own types, so that only the Qt driver sees Qt. Everything here runs
// on the user-interface thread. Grab and BitmapPixels need pixels: on the null desktop,
// which draws nothing, they give a null image.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "afxwin.h"

namespace vorn::testing {

// Pixels as a test reads them, row by row from the top: 0xFFRRGGBB each, opaque whatever
// the desktop's own format.
class Image {
public:
    Image() = default;
    Image(int width, int height, std::vector<uint32_t> pixels);
    // Of a colour.
    Image(int width, int height, uint32_t fill);

    bool isNull() const { return m_pixels.empty(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    uint32_t pixel(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
    void setPixel(int x, int y, uint32_t rgb) { m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = rgb | 0xFF000000u; }
    // The part at (x, y) of width by height, clipped to the image.
    Image copy(int x, int y, int width, int height) const;
    bool operator==(const Image& other) const = default;

private:
    int m_width { 0 };
    int m_height { 0 };
    std::vector<uint32_t> m_pixels;
};

// The keys a test presses, and the modifiers held with them.
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Return, Enter, Escape, Space, Tab, Backtab, Up, Down, Home, End, F4, F10, Menu,
    MediaPlay, MediaPlayPause, MediaPause, MediaStop, MediaNext, MediaPrevious,
};
enum Modifiers : int { kNoModifiers = 0, kShift = 1, kControl = 2, kAlt = 4 };

// Delivers queued messages, timers and posted events for ms milliseconds.
void PumpFor(int ms);
// True while hWnd's modal loop runs.
bool IsInModalLoop(HWND hWnd);
// Pumps until cond() holds; false when timeoutMs passed first.
bool PumpUntil(const std::function<bool()>& cond, int timeoutMs = 5000);

// Runs dlg.DoModal(); once the dialog is up, calls whileOpen(dialog window) inside its
// modal loop. If whileOpen returns with the dialog still open, it is sent WM_CLOSE and
// then, if still open, ended with IDCANCEL. Returns what DoModal returned.
INT_PTR RunModal(CDialog& dlg, const std::function<void(HWND)>& whileOpen);
// For a dialog that the program itself opens (from a handler the test is about to
// trigger): once a dialog of template nIDTemplate is up as RunModal means it, calls
// whileOpen inside its loop once, and closes it as RunModal does. Gives up when no such
// dialog has appeared within timeoutMs.
void WhenDialogOpens(int nIDTemplate, const std::function<void(HWND)>& whileOpen, int timeoutMs = 10000);

// Controls by id, as a person uses them.
void Click(HWND hDlg, int nID);                 // a mouse click on the control
void PressKey(HWND hWnd, Key key, int modifiers = kNoModifiers);  // to the focused child of hWnd
void UserSelect(HWND hList, const std::vector<int>& indexes);  // click, then Ctrl+click the rest
bool IsEnabled(HWND hDlg, int nID);
bool IsShown(HWND hDlg, int nID);
RECT ControlRect(HWND hDlg, int nID);           // in the dialog's client pixels
std::vector<std::string> ListItems(HWND hList);
std::vector<int> ListSelection(HWND hList);
std::vector<int> ShownListSelection(HWND hList);  // the marks as the list's view shows them
int FocusedControlId(HWND hDlg);                // 0 when no child has the focus

// The window manager's close request (the close box, or its Close command).
void RequestClose(HWND hWnd);
// Opens the window's system menu as a person does (Alt+Space, or the key given, pressed
// in whatever control has the focus) and reads its items, a separator as an empty string;
// then chooses the item whose text is choose, or closes the menu when none has that text.
// Empty when no menu opened.
std::vector<std::string> UseSystemMenu(HWND hWnd, const std::string& choose = std::string(), Key key = Key::Space,
    int modifiers = kAlt);

// Files dropped on a window as a file manager drops them (URLs of local files).
void DropFiles(HWND hWnd, const std::vector<std::string>& paths);

// The screen's resolution in dots per inch, as the desktop itself knows it.
int ScreenDpi();

// Pixels of a window's client area as they are painted now.
Image Grab(HWND hWnd);
// Pixels of the bitmap that an HBITMAP names.
Image BitmapPixels(HBITMAP hBitmap);

// Message boxes. Each box that opens is recorded; onOpen (if set) runs inside the box's
// own modal loop, then the box is dismissed with OK.
struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT type;
};
void OnMessageBox(const std::function<void(const MessageBoxRecord&)>& onOpen);
const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();
// The test main installs the watch once.
void InstallMessageBoxWatch();

// A bare window of the layer that records every message it is sent or posted.
class MessageRecorder : public CWnd {
public:
    MessageRecorder();
    ~MessageRecorder() override;

    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> m_messages;
    int Count(UINT message) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}
