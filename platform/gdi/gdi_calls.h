// The graphics service by handle: what the class-library wrappers of gdi/ call. The
// handles name gdi/'s own objects, drawn through the backend's surfaces (surface.h); a
// handle it does not know (deleted, or never made) makes a call fail instead of crash.
// Everything runs on the user-interface thread.
#pragma once

#include <vector>

#include "rc/resources.h"
#include "afxgdi.h"
#include "windows.h"

namespace vorn::gdi {

enum class ObjectKind { None, Bitmap, Brush, Font };

inline constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

// Objects. Stock objects (the defaults of a new DC) are never deleted.
ObjectKind KindOf(HGDIOBJ hObject);
// A selected object is taken out of its DC first (the DC falls back to its default).
BOOL DeleteObject(HGDIOBJ hObject);
HBRUSH CreateSolidBrush(COLORREF crColor);
bool BrushColor(HBRUSH hBrush, COLORREF* pColor);
HFONT CreatePointFont(int nTenthsOfPoint, int nDpi, LPCTSTR lpszFaceName);
// A 32-bit colour bitmap, black.
HBITMAP CreateBitmap(int nWidth, int nHeight);
// From the compiled resources: a number (MAKEINTRESOURCE, or "#130") or a name.
HBITMAP LoadBitmap(LPCTSTR lpszResourceName);
bool GetBitmapInfo(HBITMAP hBitmap, BITMAP* pBitmap);
// An icon from images of the compiled resources (as LoadIcon makes them): image is the
// one drawn, sizes what the desktop is given (image itself when empty). Icons live to the
// end of the run.
HICON CreateIcon(const vorn::rc::Image& image, const std::vector<vorn::rc::Image>& sizes = {});

// Device contexts. A new memory DC holds the stock bitmap, font and brush, black text,
// a white opaque background.
HDC CreateDisplayDC();
HDC CreateMemoryDC(HDC hRefDC);
BOOL DeleteDC(HDC hDC);

// Returns what was selected before, or null when hObject cannot be selected into hDC
// (a bitmap into anything but a memory DC, or one selected into another DC).
HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject);
COLORREF SetBkColor(HDC hDC, COLORREF crColor);
COLORREF GetBkColor(HDC hDC);
COLORREF SetTextColor(HDC hDC, COLORREF crColor);
COLORREF GetTextColor(HDC hDC);
int SetBkMode(HDC hDC, int nBkMode);
int GetBkMode(HDC hDC);
int GetDeviceCaps(HDC hDC, int nIndex);

// Drawing. Only SRCCOPY is a raster operation the program uses.
BOOL BitBlt(HDC hDest, int x, int y, int nWidth, int nHeight, HDC hSrc, int xSrc, int ySrc, DWORD dwRop);
BOOL FillRect(HDC hDC, const RECT* pRect, COLORREF crColor);
BOOL TextOut(HDC hDC, int x, int y, LPCTSTR lpszString, int nCount);
SIZE GetTextExtent(HDC hDC, LPCTSTR lpszString, int nCount);
BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon);

// For tests: objects and DCs alive now, stock objects not counted.
int LiveObjectCount();
int LiveDCCount();

}
