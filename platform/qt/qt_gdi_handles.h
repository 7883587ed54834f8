// The objects behind the graphics handles, and the registry that knows which handles
// are alive. Private to the qt_gdi_*.cpp files.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>

#include "../gdi/gdi_backend.h"
#include "qt_gdi.h"

namespace qtgdi {

// The class-library wrappers of a handle, to be told when the handle dies.
struct WrapperLink {
    struct Slot {
        void* wrapper { nullptr };
        gdi::ForgetWrapper forget { nullptr };
    };
    Slot permanent;
    Slot temporary;
    void Set(gdi::WrapperRole role, void* pWrapper, gdi::ForgetWrapper forget)
    {
        (role == gdi::WrapperRole::Permanent ? permanent : temporary) = Slot { pWrapper, forget };
    }
    void* Wrapper() const { return permanent.wrapper ? permanent.wrapper : temporary.wrapper; }
    // Tells each wrapper once; a temporary one deletes itself.
    void Release();
};

struct GdiObject {
    explicit GdiObject(gdi::ObjectKind k) : kind(k) { }
    virtual ~GdiObject() = default;
    const gdi::ObjectKind kind;
    bool stock { false };
    WrapperLink link;
};

enum class Surface { Display, Memory, Paint };

// A stamp names one state of one bitmap's pixels: a bitmap gets a new one, never used
// before, whenever its pixels may have changed.
uint64_t NewPixelStamp();
// Device pixels a logical pixel on the screen: the program's own bitmaps are made at the
// screen's density, so that a screen of twice the density shows them at its own pixels.
int ScreenPixelRatio();
int PixelRatioOf(const QImage& image);
// A picture drawn at one pixel a logical pixel, at the screen's density.
QImage AtScreenDensity(QImage image);

// The last copy of whole pixels into a bitmap, and the stamps before and after it: the
// same copy again, from a source still as it was, would change nothing.
struct PixelCopy {
    uint64_t sourceStamp { 0 };
    uint64_t resultStamp { 0 };
    QRect from;
    QPoint at;
};

}

struct HBITMAP__ : qtgdi::GdiObject {
    explicit HBITMAP__(QImage i) : GdiObject(gdi::ObjectKind::Bitmap), image(std::move(i)) { }
    QImage image;
    // The same picture at twice the density, from the resources, for screens of a device
    // pixel ratio of 2; dropped once the program draws on the bitmap.
    QImage denseImage;
    HDC selectedInto { nullptr };  // stock bitmaps are shared and never marked
    uint64_t stamp { qtgdi::NewPixelStamp() };
    qtgdi::PixelCopy lastCopy;
};

struct HBRUSH__ : qtgdi::GdiObject {
    explicit HBRUSH__(COLORREF c) : GdiObject(gdi::ObjectKind::Brush), color(c) { }
    COLORREF color;
};

struct HFONT__ : qtgdi::GdiObject {
    explicit HFONT__(QFont f) : GdiObject(gdi::ObjectKind::Font), font(std::move(f)) { }
    QFont font;
};

struct HICON__ {
    QImage image;                // the one drawn
    std::vector<QImage> sizes;   // every size the resource holds, for the window manager
};

struct HDC__ {
    qtgdi::Surface surface;
    HBITMAP bitmap { nullptr };  // memory DCs only
    HFONT font { nullptr };
    HBRUSH brush { nullptr };
    COLORREF textColor { 0x000000 };
    COLORREF bkColor { 0xFFFFFF };
    int bkMode { OPAQUE };
    QPainter* painter { nullptr };  // paint DCs, while their window is painted
    qtgdi::WrapperLink link;
};

namespace qtgdi {

// Live handles by value; null for a handle that is not alive or not of the kind.
GdiObject* ObjectOf(HGDIOBJ hObject);
HBITMAP__* BitmapOf(HGDIOBJ hObject);
HBRUSH__* BrushOf(HGDIOBJ hObject);
HFONT__* FontOf(HGDIOBJ hObject);
HDC__* DCOf(HDC hDC);

HICON__* IconOf(HICON hIcon);

HGDIOBJ RegisterObject(std::unique_ptr<GdiObject> object);
HICON RegisterIcon(QImage image, std::vector<QImage> sizes);
HDC RegisterDC(Surface surface);
void UnregisterDC(HDC hDC);
// Puts the defaults back into every DC that holds hObject.
void DeselectEverywhere(HGDIOBJ hObject);

HBITMAP StockBitmap();
HFONT StockFont();
HBRUSH StockBrush();

QString FromAnsi(LPCTSTR lpsz, int nCount);
QImage ImageFromResource(const rc::Image& image);

}
