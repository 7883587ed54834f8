/*
 * Gives a desktop backend the pixels behind handles and lends it device contexts over its own
 * surfaces. Handles are looked up in the registry before they are followed, so an unknown one
 * gives null or 0.
 */
#include "for_desktop.h"

#include "gdi_objects.h"

namespace vorn::gdi {

const Surface* SurfaceOf(HBITMAP hBitmap)
{
    HBITMAP__* bitmap = BitmapOf(hBitmap);
    return bitmap ? bitmap->surface.get() : nullptr;
}

const Surface* SurfaceOfIcon(HICON hIcon)
{
    HICON__* icon = IconOf(hIcon);
    return icon ? icon->image.get() : nullptr;
}

uint64_t PixelStampOf(HBITMAP hBitmap)
{
    const Surface* surface = SurfaceOf(hBitmap);
    // 0 is free to mean "no surface", because the first stamp handed out is 1.
    return surface ? surface->Stamp() : 0;
}

HDC BeginPaintDC(Surface& surface)
{
    HDC hDC = RegisterDC(DCKind::Paint);
    // RegisterDC leaves this null, and drawing on the DC returns FALSE until it is set.
    hDC->paintSurface = &surface;
    return hDC;
}

void EndPaintDC(HDC hDC)
{
    DeleteDC(hDC);
}

COLORREF TextColorOf(HDC hDC) { return GetTextColor(hDC); }
COLORREF BkColorOf(HDC hDC) { return GetBkColor(hDC); }
int BkModeOf(HDC hDC) { return GetBkMode(hDC); }
bool BrushColorOf(HBRUSH hBrush, COLORREF* pColor) { return BrushColor(hBrush, pColor); }

}
