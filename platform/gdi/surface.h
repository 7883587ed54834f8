// What the graphics service asks of its backend: pixels to draw on, fonts to measure and
// draw with, and a factory for both. gdi/ keeps the handles, the device contexts and their
// state; a backend only draws.
//
// Pixel stamps. Every write to a bitmap's pixels goes through a Surface member that bumps
// its stamp (FillRect, DrawText, CopyFrom, DrawIcon: the base class takes the new stamp
// after the backend's Do* member has drawn), and nothing else writes them; reads never
// change it. A stamp is never used twice, by any surface. Two things rely on that rule:
// - the BitBlt copy memo (gdi/handle_draw.cpp): the banner copies its background over its
//   frame every tick, mostly onto pixels that are there already, so a copy that repeats
//   the last one into the same bitmap, from a source whose stamp is unchanged, onto a
//   bitmap whose stamp is the one that copy left, is skipped;
// - a desktop backend's image static (gdi/for_desktop.h, PixelStampOf) repaints only when
//   its bitmap's stamp differs from the one it painted.
// A backend that wrote a bitmap's pixels behind a Surface member's back would make both
// show stale pixels. The third of the banner's savings, the short list of live DCs that a
// handle is looked up in (two DCs made and deleted every tick), is gdi/'s own
// (gdi/registry.cpp) and asks nothing of a backend.
//
// Coordinates are logical pixels; a backend may hold more device pixels per logical one.
// Text is in the program's code page (the locale's, UTF-8 here). Everything runs on the
// user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "windows.h"

namespace vorn::rc {
struct Image;
}

namespace vorn::gdi {

class FontFace {
public:
    virtual ~FontFace() = default;
    // The height of a text cell and the baseline's distance from its top, in pixels.
    virtual int Height() const = 0;
    virtual int Ascent() const = 0;
    // The width of a half-width Latin letter, on average.
    virtual int AverageCharWidth() const = 0;
    // The cell that text takes: its advance and the font's height.
    virtual SIZE TextExtent(std::string_view text) const = 0;
};

struct TextColors {
    COLORREF text { 0x000000 };
    COLORREF back { 0xFFFFFF };
    bool bOpaque { true };  // fill the text's cell with back first
};

class Surface {
public:
    Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    virtual ~Surface() = default;

    virtual SIZE Size() const = 0;
    // Bytes of memory a row of its pixels takes.
    virtual LONG RowBytes() const = 0;

    // The writes. A rectangle excludes its right and bottom edges; an empty or inverted
    // one draws nothing. Anything outside the surface is clipped.
    void FillRect(const RECT& rect, COLORREF crColor);
    // at is the top-left corner of the text's cell.
    void DrawText(POINT at, std::string_view text, const FontFace& font, const TextColors& colors);
    // Copies size pixels from source (a bitmap's surface of the same backend, or this one:
    // the source is read before it is overwritten) at from to at, as they are.
    void CopyFrom(POINT at, SIZE size, const Surface& source, POINT from);
    // Draws an icon's surface over this one, blended by the icon's opacity.
    void DrawIcon(POINT at, const Surface& icon);

    uint64_t Stamp() const { return m_stamp; }

private:
    virtual void DoFillRect(const RECT& rect, COLORREF crColor) = 0;
    virtual void DoDrawText(POINT at, std::string_view text, const FontFace& font, const TextColors& colors) = 0;
    virtual void DoCopyFrom(POINT at, SIZE size, const Surface& source, POINT from) = 0;
    virtual void DoDrawIcon(POINT at, const Surface& icon) = 0;

    void TakeNewStamp();

    uint64_t m_stamp { 0 };
};

// The backend's factory. A call that cannot make what it is asked answers null.
class Graphics {
public:
    virtual ~Graphics() = default;

    // A 32-bit colour bitmap, black.
    virtual std::unique_ptr<Surface> CreateBitmap(int nWidth, int nHeight) = 0;
    // A bitmap from the compiled resources; dense, when not null, is the same picture at
    // twice the size, for a screen of twice the density.
    virtual std::unique_ptr<Surface> BitmapFromImage(const vorn::rc::Image& image, const vorn::rc::Image* dense) = 0;
    // A font for a face name as the resources write it (UTF-8), at a size in tenths of a
    // point on a device of nDpi dots per inch.
    virtual std::unique_ptr<FontFace> CreateFont(int nTenthsOfPoint, int nDpi, std::string_view face) = 0;
    // A new DC's font, as the system font is on the platform: a Gothic face, 16 pixels.
    virtual std::unique_ptr<FontFace> SystemFont() = 0;
    // An icon: image is the one drawn; sizes, every size the resource holds, are what a
    // desktop shows for a window (image itself when empty).
    virtual std::unique_ptr<Surface> CreateIcon(const vorn::rc::Image& image, const std::vector<vorn::rc::Image>& sizes) = 0;

    // The display: its resolution in dots per inch, and its size in pixels.
    virtual int Dpi() const = 0;
    virtual SIZE ScreenSize() const = 0;
};

// A size in tenths of a point at a resolution as a pixel height, rounded as GDI rounds a
// point size to a character height: 90 at 96 dpi gives 12 pixels.
inline int PixelHeight(int nTenthsOfPoint, int nDpi)
{
    return (nTenthsOfPoint * nDpi + 360) / 720;
}

// Installed by the backend as it starts, before any window or graphics object is made;
// it lives to the end of the run.
void UseGraphics(Graphics& graphics);

}
