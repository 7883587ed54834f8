// What a desktop backend asks of the graphics service, upward: the pixels behind the
// handles it shows, and device contexts over the surfaces it paints windows on.
#pragma once

#include <cstdint>

#include "surface.h"
#include "windows.h"

namespace vorn::gdi {

// The surface behind a bitmap or an icon handle; null for a handle that names none.
const Surface* SurfaceOf(HBITMAP hBitmap);
const Surface* SurfaceOfIcon(HICON hIcon);
// A bitmap's stamp (see surface.h): it changes whenever the bitmap's pixels may have
// changed; 0 for a handle that names none.
uint64_t PixelStampOf(HBITMAP hBitmap);

// A device context that draws on surface while a window is painted (or while a
// WM_CTLCOLOR handler is asked). The surface stays the backend's and must outlive the
// DC; EndPaintDC releases the DC.
HDC BeginPaintDC(Surface& surface);
void EndPaintDC(HDC hDC);

// What a WM_CTLCOLOR handler left in a device context, and a brush's colour.
COLORREF TextColorOf(HDC hDC);
COLORREF BkColorOf(HDC hDC);
int BkModeOf(HDC hDC);
bool BrushColorOf(HBRUSH hBrush, COLORREF* pColor);

}
