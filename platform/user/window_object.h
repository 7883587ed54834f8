// The layer object that a window handle names. Controls of a dialog keep their own state
// here (text, list items, check, image); the backend's peer, where there is one, mirrors
// it and reads it through desktop.h.
#pragma once

#ifndef VORN_INSIDE_USER
#error "private to platform/user: a backend reads windows through platform/user/desktop.h"
#endif

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop.h"
#include "windows.h"

class CWnd;

struct HMENU__ {
    std::vector<vorn::user::MenuItem> items;
};

struct HWND__ {
    uint64_t serial { 0 };
    std::string className;  // "#32770" dialog, "BUTTON", "LISTBOX", "STATIC", "#bare", "#foreign"
    int id { 0 };
    DWORD style { 0 };
    DWORD exStyle { 0 };
    std::string text;
    HWND parent { nullptr };
    HWND owner { nullptr };
    std::vector<HWND> children;  // template order, which is also the tab order
    CWnd* wnd { nullptr };       // the CWnd bound to this window, if any
    RECT rect {};                // pixels; children: in the parent's client area
    bool visible { false };
    bool enabled { true };
    bool minimized { false };
    bool destroying { false };

    // Control state.
    std::vector<std::string> listItems;
    std::vector<char> listSelected;
    int check { 0 };
    HBITMAP image { nullptr };
    HICON icon { nullptr };

    // Top-level state.
    HICON bigIcon { nullptr };
    HICON smallIcon { nullptr };
    HMENU systemMenu { nullptr };
    HDC paintDC { nullptr };
    std::string fontFace;
    int fontPixelHeight { 0 };
    int baseUnitX { 0 };
    int baseUnitY { 0 };

    unsigned long foreignId { 0 };  // another program's window on the desktop
    std::unique_ptr<vorn::user::Peer> peer;
};

namespace vorn::user {

HWND NewWindow(const std::string& className);
// Destroys the children first, then the window itself; the handle is dead afterwards.
void DeleteWindow(HWND hWnd);
// Any thread: the serial of a live window, 0 when hWnd names none.
uint64_t LiveSerial(HWND hWnd);
void AddTopLevel(HWND hWnd);

}
