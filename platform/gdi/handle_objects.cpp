// Brushes, fonts and bitmaps by handle.
#include <memory>

#include "gdi_objects.h"

namespace vorn::gdi {

HBRUSH CreateSolidBrush(COLORREF crColor)
{
    // Keeps the low 24 bits only: 0xFFFFFFFF is stored as 0xFFFFFF, so a brush's colour can never
    // equal kInvalidColor.
    return static_cast<HBRUSH>(RegisterObject(std::make_unique<HBRUSH__>(crColor & 0xFFFFFF)));
}

bool BrushColor(HBRUSH hBrush, COLORREF* pColor)
{
    HBRUSH__* brush = BrushOf(hBrush);
    if (brush == nullptr || pColor == nullptr)
        return false;
    *pColor = brush->color;
    return true;
}

HFONT CreatePointFont(int nTenthsOfPoint, int nDpi, LPCTSTR lpszFaceName)
{
    Graphics* graphics = InstalledGraphics();
    // The null check must come before the CreateFont call, which turns the name into a
    // string_view; building one from a null pointer is undefined.
    if (graphics == nullptr || lpszFaceName == nullptr || nTenthsOfPoint <= 0 || nDpi <= 0)
        return nullptr;
    std::unique_ptr<FontFace> face = graphics->CreateFont(nTenthsOfPoint, nDpi, lpszFaceName);
    if (face == nullptr)
        return nullptr;
    return static_cast<HFONT>(RegisterObject(std::make_unique<HFONT__>(std::move(face))));
}

HBITMAP CreateBitmap(int nWidth, int nHeight)
{
    Graphics* graphics = InstalledGraphics();
    if (graphics == nullptr || nWidth <= 0 || nHeight <= 0)
        return nullptr;
    std::unique_ptr<Surface> surface = graphics->CreateBitmap(nWidth, nHeight);
    if (surface == nullptr)
        return nullptr;
    // The object owns the surface from here on, and the pixels go when the handle is deleted.
    return static_cast<HBITMAP>(RegisterObject(std::make_unique<HBITMAP__>(std::move(surface))));
}

// Bitmaps are device bitmaps of the display: 32 bits a pixel, whatever they were loaded from.
bool GetBitmapInfo(HBITMAP hBitmap, BITMAP* pBitmap)
{
    HBITMAP__* bitmap = BitmapOf(hBitmap);
    // The stock bitmap is alive but has no surface before a backend is installed; it then has no
    // size to report.
    if (bitmap == nullptr || bitmap->surface == nullptr || pBitmap == nullptr)
        return false;
    *pBitmap = BITMAP {};
    // Fields not set below stay zero from the clearing above, bmBits among them: callers get the
    // dimensions but no pointer to the pixels.
    const SIZE size = bitmap->surface->Size();
    pBitmap->bmWidth = size.cx;
    pBitmap->bmHeight = size.cy;
    pBitmap->bmWidthBytes = bitmap->surface->RowBytes();
    pBitmap->bmPlanes = 1;
    pBitmap->bmBitsPixel = 32;
    return true;
}

}
