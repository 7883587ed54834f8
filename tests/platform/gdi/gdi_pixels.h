// Reading the pixels of the layer's bitmaps in the tests of the graphics service.
#pragma once

#include <QImage>

#include "afxgdi.h"
#include "platform/gdi/for_desktop.h"
#include "platform/qt/qt_gdi.h"

namespace vorn::test::gdi {

// A pixel as a COLORREF, so that it compares with the colours the program uses.
inline COLORREF PixelAt(const CBitmap& bitmap, int x, int y)
{
    const QImage* image = vorn::qt::ImageOf(vorn::gdi::SurfaceOf(bitmap));
    QRgb rgb = image->pixel(x, y);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// True when every pixel of the rectangle (right and bottom excluded) is crColor.
inline bool AllPixels(const CBitmap& bitmap, const RECT& rect, COLORREF crColor)
{
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (PixelAt(bitmap, x, y) != crColor)
                return false;
    return true;
}

// A memory DC on a new bitmap of its own, filled with one colour.
struct Canvas {
    CDC dc;
    CBitmap bitmap;
    CBitmap* pOldBitmap { nullptr };

    Canvas(int nWidth, int nHeight, COLORREF crFill)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, nWidth, nHeight);
        pOldBitmap = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, nWidth, nHeight, crFill);
    }
    ~Canvas() { dc.SelectObject(pOldBitmap); }
};

}
