/*
 * Makes and releases device contexts and keeps what is selected into them. Around a window's
 * painting, BeginPaintDC ties the painter to the window in a map; a BeginPaint for that window
 * meanwhile gets a DC of its own on the same painter, until EndPaintDC drops the tie. Handles are
 * looked up before use, and an unknown one gives null, zero, FALSE or the invalid color.
 */
#include <QGuiApplication>
#include <QScreen>

#include <unordered_map>
#include <utility>

#include "qt_fonts.h"
#include "qt_gdi.h"
#include "qt_gdi_handles.h"

namespace qtgdi {

namespace {

struct WindowPaint {
    QPainter* painter;
    QSize size;
    // The DC from BeginPaintDC, not one that BeginPaint made later: only deleting this one ends
    // the window's entry.
    HDC hDC;
};

// The windows whose paint event runs now, each with the painter it paints through.
std::unordered_map<HWND, WindowPaint>& WindowsBeingPainted()
{
    // Never deleted, so the map is still there for a DC released while statics are destroyed at
    // exit.
    static auto* windows = new std::unordered_map<HWND, WindowPaint>;
    return *windows;
}

void StopPaintingThrough(HDC hDC)
{
    auto& windows = WindowsBeingPainted();
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (it->second.hDC == hDC) {
            windows.erase(it);
            return;
        }
    }
}

HDC PaintDC(QPainter* painter, QSize size)
{
    HDC hDC = RegisterDC(Surface::Paint);
    hDC->painter = painter;
    hDC->paintSize = size;
    return hDC;
}

}

HDC BeginPaintDC(QPainter* painter, QSize size, HWND hWnd)
{
    HDC hDC = PaintDC(painter, size);
    // Without a window there is no entry, so no BeginPaint can find this painter.
    if (hWnd != nullptr)
        WindowsBeingPainted()[hWnd] = WindowPaint { painter, size, hDC };
    return hDC;
}

// Has to run before the painter goes, since the DC and the map's entry hold a bare pointer to it.
void EndPaintDC(HDC hDC)
{
    gdi::DeleteDC(hDC);
}

COLORREF TextColorOf(HDC hDC) { return gdi::GetTextColor(hDC); }
COLORREF BkColorOf(HDC hDC) { return gdi::GetBkColor(hDC); }
int BkModeOf(HDC hDC) { return gdi::GetBkMode(hDC); }

}

namespace gdi {

using namespace qtgdi;

HDC CreateDisplayDC()
{
    return RegisterDC(Surface::Display);
}

HDC CreateMemoryDC(HDC hRefDC)
{
    if (hRefDC != nullptr && DCOf(hRefDC) == nullptr)
        return nullptr;
    return RegisterDC(Surface::Memory);
}

BOOL DeleteDC(HDC hDC)
{
    if (DCOf(hDC) == nullptr)
        return FALSE;
    StopPaintingThrough(hDC);
    UnregisterDC(hDC);
    return TRUE;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint)
{
    auto& windows = WindowsBeingPainted();
    auto it = windows.find(hWnd);
    // With no entry for the window the DC has no painter, and drawing on it fails.
    HDC hDC = it == windows.end() ? PaintDC(nullptr, QSize()) : PaintDC(it->second.painter, it->second.size);
    if (pPaint) {
        QSize size = hDC->paintSize;
        *pPaint = PAINTSTRUCT { hDC, FALSE, RECT { 0, 0, size.width(), size.height() } };
    }
    return hDC;
}

void EndPaint(HWND, const PAINTSTRUCT* pPaint)
{
    if (pPaint)
        DeleteDC(pPaint->hdc);
}

HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject)
{
    HDC__* dc = DCOf(hDC);
    GdiObject* object = ObjectOf(hObject);
    if (dc == nullptr || object == nullptr)
        return nullptr;
    HGDIOBJ hOld = nullptr;
    switch (object->kind) {
    case ObjectKind::Bitmap: {
        auto* bitmap = static_cast<HBITMAP__*>(object);
        // A bitmap goes only into a memory DC, and unless it is a stock one, into one at a time:
        // held by A, it is refused to B until A selects another.
        if (dc->surface != Surface::Memory || (bitmap->selectedInto && bitmap->selectedInto != hDC))
            return nullptr;
        hOld = dc->bitmap;
        // The old bitmap is let go before the new one is marked: when both are the same, the other
        // order would leave it unmarked while selected.
        if (HBITMAP__* old = BitmapOf(hOld); old && !old->stock)
            old->selectedInto = nullptr;
        dc->bitmap = bitmap;
        if (!bitmap->stock)
            bitmap->selectedInto = hDC;
        break;
    }
    case ObjectKind::Font:
        hOld = dc->font;
        dc->font = static_cast<HFONT__*>(object);
        break;
    case ObjectKind::Brush:
        hOld = dc->brush;
        dc->brush = static_cast<HBRUSH__*>(object);
        break;
    case ObjectKind::None:
        break;
    }
    return hOld;
}

COLORREF SetBkColor(HDC hDC, COLORREF crColor)
{
    HDC__* dc = DCOf(hDC);
    if (dc == nullptr)
        return kInvalidColor;
    // Drops the top byte, so 0x02112233 is stored as 0x112233, and returns the former color.
    return std::exchange(dc->bkColor, crColor & 0xFFFFFF);
}

COLORREF GetBkColor(HDC hDC)
{
    HDC__* dc = DCOf(hDC);
    return dc ? dc->bkColor : kInvalidColor;
}

COLORREF SetTextColor(HDC hDC, COLORREF crColor)
{
    HDC__* dc = DCOf(hDC);
    if (dc == nullptr)
        return kInvalidColor;
    return std::exchange(dc->textColor, crColor & 0xFFFFFF);
}

COLORREF GetTextColor(HDC hDC)
{
    HDC__* dc = DCOf(hDC);
    return dc ? dc->textColor : kInvalidColor;
}

int SetBkMode(HDC hDC, int nBkMode)
{
    HDC__* dc = DCOf(hDC);
    if (dc == nullptr || (nBkMode != OPAQUE && nBkMode != TRANSPARENT))
        return 0;
    return std::exchange(dc->bkMode, nBkMode);
}

int GetBkMode(HDC hDC)
{
    HDC__* dc = DCOf(hDC);
    return dc ? dc->bkMode : 0;
}

// Every DC is the display's as far as resolution goes; a null DC asks for the screen.
int GetDeviceCaps(HDC hDC, int nIndex)
{
    if (hDC != nullptr && DCOf(hDC) == nullptr)
        return 0;
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (nIndex) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return qtfonts::ScreenDpi();
    // Qt's logical pixels: a screen 3840 wide at a pixel ratio of 2 gives 1920.
    case HORZRES:
        return screen ? screen->geometry().width() : 0;
    case VERTRES:
        return screen ? screen->geometry().height() : 0;
    case BITSPIXEL:
        return 32;
    default:
        return 0;
    }
}

}
