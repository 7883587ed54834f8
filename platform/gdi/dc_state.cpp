/*
 * Keeps the state of each DC behind its handle: selected objects, colours and background mode. A
 * non-null handle that DCOf cannot resolve makes the call fail with null, FALSE, 0 or
 * kInvalidColor. Setters and SelectObject return the previous value, so a caller can put it back
 * afterwards.
 */
#include <utility>

#include "gdi_objects.h"

namespace vorn::gdi {

HDC CreateDisplayDC()
{
    return RegisterDC(DCKind::Display);
}

HDC CreateMemoryDC(HDC hRefDC)
{
    // The reference DC is only checked for validity; nothing of it is passed to the new one.
    if (hRefDC != nullptr && DCOf(hRefDC) == nullptr)
        return nullptr;
    return RegisterDC(DCKind::Memory);
}

BOOL DeleteDC(HDC hDC)
{
    if (DCOf(hDC) == nullptr)
        return FALSE;
    UnregisterDC(hDC);
    return TRUE;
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
        // A bitmap fits only a memory DC, and one that is not stock can be in a single DC at a
        // time. Selecting it again into the same DC is allowed.
        if (dc->kind != DCKind::Memory || (bitmap->selectedInto && bitmap->selectedInto != hDC))
            return nullptr;
        hOld = dc->bitmap;
        // The old bitmap is released before the new one is marked. When both are the same, the
        // reverse order would leave it selected but unmarked.
        if (HBITMAP__* old = BitmapOf(hOld); old && !old->stock)
            old->selectedInto = nullptr;
        dc->bitmap = bitmap;
        // Stock bitmaps carry no mark, so several DCs can hold one at once.
        if (!bitmap->stock)
            bitmap->selectedInto = hDC;
        break;
    }
    case ObjectKind::Font:
        // Fonts and brushes are not tied to a DC: any DC kind takes them, and several may share
        // one.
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
    // The top byte is dropped, so 0xFF112233 is stored as 0x112233.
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
    // An unknown mode is refused and leaves the current one in force.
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
    Graphics* graphics = InstalledGraphics();
    switch (nIndex) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        // With no graphics installed the resolution falls back to 96, while the screen sizes below
        // become 0.
        return graphics ? graphics->Dpi() : 96;
    case HORZRES:
        return graphics ? graphics->ScreenSize().cx : 0;
    case VERTRES:
        return graphics ? graphics->ScreenSize().cy : 0;
    case BITSPIXEL:
        return 32;
    default:
        return 0;
    }
}

}
