#ifndef VORN_INSIDE_GDI
#error "platform/gdi/gdi_objects.h is private to the graphics service: use gdi/for_desktop.h or gdi/surface.h"
#endif
// The objects behind the graphics handles, and the registry that knows which handles are
// alive. Backends see surfaces and fonts, never these.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "afxgdi.h"
#include "gdi_calls.h"
#include "surface.h"

namespace vorn::gdi {

inline void ClearHandle(CGdiObject* pObject) { pObject->m_hObject = nullptr; }
inline void ClearHandle(CDC* pDC) { pDC->m_hDC = nullptr; }

// The class-library objects that speak for a handle: a permanent one (it made or took the
// handle) and a temporary one (made by FromHandle while there was no permanent one). When
// the handle dies both let go of it, and the temporary one is deleted, so that no wrapper
// outlives its handle.
template <class Wrapper>
struct WrapperLink {
    Wrapper* permanent { nullptr };
    Wrapper* temporary { nullptr };
    Wrapper* Current() const { return permanent ? permanent : temporary; }
    void Release()
    {
        if (Wrapper* pPermanent = std::exchange(permanent, nullptr))
            ClearHandle(pPermanent);
        if (Wrapper* pTemporary = std::exchange(temporary, nullptr)) {
            ClearHandle(pTemporary);
            delete pTemporary;
        }
    }
};

struct GdiObject {
    explicit GdiObject(ObjectKind k) : kind(k) { }
    virtual ~GdiObject() = default;
    const ObjectKind kind;
    bool stock { false };
    WrapperLink<CGdiObject> link;
};

// The last copy into a bitmap, and its stamps before and after: the same copy again, from
// a source still as it was, onto pixels still as it left them, would change nothing.
struct CopyMemo {
    uint64_t sourceStamp { 0 };
    uint64_t resultStamp { 0 };
    POINT at {};
    SIZE size {};
    POINT from {};
};

enum class DCKind { Display, Memory, Paint };

Graphics* InstalledGraphics();

}

struct HBITMAP__ : vorn::gdi::GdiObject {
    explicit HBITMAP__(std::unique_ptr<vorn::gdi::Surface> s) : GdiObject(vorn::gdi::ObjectKind::Bitmap), surface(std::move(s)) { }
    std::unique_ptr<vorn::gdi::Surface> surface;
    HDC selectedInto { nullptr };  // stock bitmaps are shared and never marked
    vorn::gdi::CopyMemo lastCopy;
};

struct HBRUSH__ : vorn::gdi::GdiObject {
    explicit HBRUSH__(COLORREF c) : GdiObject(vorn::gdi::ObjectKind::Brush), color(c) { }
    COLORREF color;
};

struct HFONT__ : vorn::gdi::GdiObject {
    explicit HFONT__(std::unique_ptr<vorn::gdi::FontFace> f) : GdiObject(vorn::gdi::ObjectKind::Font), face(std::move(f)) { }
    std::unique_ptr<vorn::gdi::FontFace> face;
};

struct HICON__ {
    std::unique_ptr<vorn::gdi::Surface> image;
};

struct HDC__ {
    vorn::gdi::DCKind kind { vorn::gdi::DCKind::Display };
    HBITMAP bitmap { nullptr };  // memory DCs only
    HFONT font { nullptr };
    HBRUSH brush { nullptr };
    COLORREF textColor { 0x000000 };
    COLORREF bkColor { 0xFFFFFF };
    int bkMode { OPAQUE };
    vorn::gdi::Surface* paintSurface { nullptr };  // paint DCs: the window's, lent by the backend
    vorn::gdi::WrapperLink<CDC> link;
};

namespace vorn::gdi {

// Live handles by value; null for a handle that is not alive or not of the kind.
GdiObject* ObjectOf(HGDIOBJ hObject);
HBITMAP__* BitmapOf(HGDIOBJ hObject);
HBRUSH__* BrushOf(HGDIOBJ hObject);
HFONT__* FontOf(HGDIOBJ hObject);
HDC__* DCOf(HDC hDC);
HICON__* IconOf(HICON hIcon);

HGDIOBJ RegisterObject(std::unique_ptr<GdiObject> object);
HICON RegisterIcon(std::unique_ptr<Surface> image);
HDC RegisterDC(DCKind kind);
void UnregisterDC(HDC hDC);

HBITMAP StockBitmap();
HFONT StockFont();
HBRUSH StockBrush();

}
