// The null graphics: the graphics service's surfaces as plain 32-bit pixels in memory,
// with no toolkit, for the null desktop. Fills, copies and icons are really drawn; fonts
// have fixed metrics, and text is drawn as solid cells (null_graphics.cpp says why).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "gdi/surface.h"

namespace vorn::null {

// Pixels top row first, each 0xAARRGGBB: opaque (0xFF) everywhere but in icons, which
// keep their resource's opacity.
class MemorySurface : public vorn::gdi::Surface {
public:
    // Null for a size that is empty or too large to hold.
    static std::unique_ptr<MemorySurface> Make(int nWidth, int nHeight, uint32_t argb);
    // Null for an image whose pixels do not fill its size; bAlpha keeps an icon's opacity.
    static std::unique_ptr<MemorySurface> FromImage(const vorn::rc::Image& image, bool bAlpha);

    SIZE Size() const override { return SIZE { m_width, m_height }; }
    LONG RowBytes() const override { return LONG(m_width) * 4; }
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }
    // A pixel as a COLORREF, the colour the program drew it with; 0 outside.
    COLORREF PixelAt(int x, int y) const;

private:
    MemorySurface(int nWidth, int nHeight, uint32_t argb);

    void DoFillRect(const RECT& rect, COLORREF crColor) override;
    void DoDrawText(POINT at, std::string_view text, const vorn::gdi::FontFace& font, const vorn::gdi::TextColors& colors) override;
    void DoCopyFrom(POINT at, SIZE size, const vorn::gdi::Surface& source, POINT from) override;
    void DoDrawIcon(POINT at, const vorn::gdi::Surface& icon) override;

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    uint32_t& At(int x, int y) { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
    uint32_t At(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
    void Fill(RECT rect, uint32_t argb);

    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
};

// Every character a cell of a fixed advance: see null_graphics.cpp for the figures.
class FixedFont : public vorn::gdi::FontFace {
public:
    FixedFont(int nPixelHeight, bool bProportionalFace);

    int Height() const override { return m_height; }
    int Ascent() const override { return m_ascent; }
    int AverageCharWidth() const override { return m_halfAdvance; }
    SIZE TextExtent(std::string_view text) const override;
    // The advance of each character of text (UTF-8), in order.
    std::vector<int> Advances(std::string_view text) const;

private:
    int m_height;
    int m_ascent;
    int m_halfAdvance;
    int m_fullAdvance;
};

class NullGraphics : public vorn::gdi::Graphics {
public:
    std::unique_ptr<vorn::gdi::Surface> CreateBitmap(int nWidth, int nHeight) override;
    std::unique_ptr<vorn::gdi::Surface> BitmapFromImage(const vorn::rc::Image& image, const vorn::rc::Image* dense) override;
    std::unique_ptr<vorn::gdi::FontFace> CreateFont(int nTenthsOfPoint, int nDpi, std::string_view face) override;
    std::unique_ptr<vorn::gdi::FontFace> SystemFont() override;
    std::unique_ptr<vorn::gdi::Surface> CreateIcon(const vorn::rc::Image& image, const std::vector<vorn::rc::Image>& sizes) override;
    // The figures of Qt's offscreen screen, so that a test sees the same on both desktops.
    int Dpi() const override { return 96; }
    SIZE ScreenSize() const override { return SIZE { 800, 800 }; }
};

// Installs the null graphics (vorn::gdi::UseGraphics) for the rest of the run.
void UseNullGraphics();

}
