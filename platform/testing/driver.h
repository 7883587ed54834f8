// Drives the real windows of the layer the way a person would, for tests, on whichever
// desktop runs them (Qt's, or the null one: link vorn_testing or vorn_testing_null).
// Everything here runs on the user-interface thread. Grab and BitmapPixels need pixels:
// on the null desktop, which draws nothing, they give a null image.
#pragma once

#include <QImage>

#include <functional>
#include <string>
#include <vector>

#include "afxwin.h"

namespace vorn::testing {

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
void PressKey(HWND hWnd, int qtKey, int qtModifiers = 0);  // to the focused child of hWnd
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
std::vector<std::string> UseSystemMenu(HWND hWnd, const std::string& choose = std::string(), int qtKey = Qt::Key_Space,
    int qtModifiers = Qt::AltModifier);

// Files dropped on a window as a file manager drops them (URLs of local files).
void DropFiles(HWND hWnd, const std::vector<std::string>& paths);

// Pixels of a window's client area as they are painted now.
QImage Grab(HWND hWnd);
// Pixels of the bitmap that an HBITMAP names.
QImage BitmapPixels(HBITMAP hBitmap);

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
