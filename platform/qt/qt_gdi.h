// What the Qt backends of user/ and gdi/ share: the images behind GDI handles, and
// device contexts that draw through a widget's painter.
#pragma once

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <vector>

#include "../rc/resources.h"
#include "windows.h"

namespace qtgdi {

// The image that an HBITMAP names, or null for a handle that names none.
const QImage* ImageOf(HBITMAP hBitmap);
// Changes whenever the bitmap's pixels may have changed; 0 for a handle that names none.
uint64_t PixelStampOf(HBITMAP hBitmap);

// Icons are images too; LoadIcon makes them from the compiled resources. The icon draws
// image; sizes (image itself when empty) are all that the window manager is given.
HICON CreateIconFromImage(const rc::Image& image, const std::vector<rc::Image>& sizes = {});
const QImage* ImageOfIcon(HICON hIcon);
std::vector<QImage> SizesOfIcon(HICON hIcon);

// A device context that draws on a widget through its painter while it is painted;
// size is the widget's. EndPaintDC releases the context (not the painter).
HDC BeginPaintDC(QPainter* painter, QSize size);
void EndPaintDC(HDC hDC);

// What a WM_CTLCOLOR handler left in a device context, and a brush's colour.
COLORREF TextColorOf(HDC hDC);
COLORREF BkColorOf(HDC hDC);
int BkModeOf(HDC hDC);
bool BrushColorOf(HBRUSH hBrush, COLORREF* pColor);

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}
