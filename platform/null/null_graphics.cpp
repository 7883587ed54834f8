#include "null_graphics.h"

#include <algorithm>
#include <climits>

#include "rc/resources.h"

namespace vorn::null {

namespace {

constexpr uint32_t kOpaque = 0xFF000000;

uint32_t ToArgb(COLORREF c)
{
    return kOpaque | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// The rectangle of width x height that rect covers.
RECT Clipped(RECT rect, int width, int height)
{
    return RECT { std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, width),
        std::min<LONG>(rect.bottom, height) };
}

uint32_t Blend(uint32_t over, uint32_t under)
{
    const uint32_t alpha = over >> 24;
    auto channel = [&](int shift) {
        uint32_t o = (over >> shift) & 0xFF, u = (under >> shift) & 0xFF;
        return ((o * alpha + u * (255 - alpha) + 127) / 255) << shift;
    };
    return kOpaque | channel(16) | channel(8) | channel(0);
}

// Characters as UTF-8 sequences; a stray continuation byte counts as a character.
template <class Each>
void ForEachCharacter(std::string_view text, Each each)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        length = std::min(length, text.size() - i);
        each(text.substr(i, length));
        i += length;
    }
}

// Half-width: ASCII, and the half-width katakana (U+FF61 to U+FF9F).
bool IsHalfWidth(std::string_view character)
{
    if (character.size() == 1)
        return true;
    if (character.size() != 3)
        return false;
    const auto b0 = static_cast<unsigned char>(character[0]), b1 = static_cast<unsigned char>(character[1]),
               b2 = static_cast<unsigned char>(character[2]);
    const unsigned codePoint = (b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
    return codePoint >= 0xFF61 && codePoint <= 0xFF9F;
}

bool IsBlank(std::string_view character)
{
    return character == " " || character == "\xE3\x80\x80";  // U+3000, the full-width space
}

}

// Held as 0xAARRGGBB, as an image of the toolkits is, so that a driver can show them.
MemorySurface::MemorySurface(int nWidth, int nHeight, uint32_t argb)
    : m_width(nWidth)
    , m_height(nHeight)
    , m_pixels(size_t(nWidth) * size_t(nHeight), argb)
{
}

std::unique_ptr<MemorySurface> MemorySurface::Make(int nWidth, int nHeight, uint32_t argb)
{
    // As large as a toolkit's image may be: its bytes counted in an int.
    if (nWidth <= 0 || nHeight <= 0 || int64_t(nWidth) * nHeight * 4 > INT_MAX)
        return nullptr;
    return std::unique_ptr<MemorySurface>(new MemorySurface(nWidth, nHeight, argb));
}

std::unique_ptr<MemorySurface> MemorySurface::FromImage(const vorn::rc::Image& image, bool bAlpha)
{
    const size_t count = size_t(std::max(image.width, 0)) * size_t(std::max(image.height, 0));
    if (count == 0 || image.pixels.size() < count)
        return nullptr;
    std::unique_ptr<MemorySurface> surface = Make(image.width, image.height, kOpaque);
    if (surface == nullptr)
        return nullptr;
    const bool bHasAlpha = bAlpha && image.alpha.size() >= count;
    for (size_t i = 0; i < count; ++i)
        surface->m_pixels[i] = uint32_t(bHasAlpha ? image.alpha[i] : 0xFF) << 24 | (image.pixels[i] & 0xFFFFFF);
    return surface;
}

COLORREF MemorySurface::PixelAt(int x, int y) const
{
    if (!Contains(x, y))
        return 0;
    const uint32_t argb = At(x, y);
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

void MemorySurface::Fill(RECT rect, uint32_t argb)
{
    rect = Clipped(rect, m_width, m_height);
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x)
            At(x, y) = argb;
}

void MemorySurface::DoFillRect(const RECT& rect, COLORREF crColor)
{
    Fill(rect, ToArgb(crColor));
}

// Without a rasteriser, each character but a blank is a solid block of the text colour,
// from the row below the cell's top to the baseline and one column short of its advance:
// a test then sees where text went, in which colour, and how far it runs, and a
// scrolling banner visibly moves, at the cost of a fill.
void MemorySurface::DoDrawText(POINT at, std::string_view text, const vorn::gdi::FontFace& font, const vorn::gdi::TextColors& colors)
{
    auto* fixed = dynamic_cast<const FixedFont*>(&font);
    if (fixed == nullptr)
        return;
    const SIZE cell = fixed->TextExtent(text);
    if (colors.bOpaque)
        Fill(RECT { at.x, at.y, at.x + cell.cx, at.y + cell.cy }, ToArgb(colors.back));
    const std::vector<int> advances = fixed->Advances(text);
    LONG pen = at.x;
    size_t i = 0;
    ForEachCharacter(text, [&](std::string_view character) {
        const int advance = advances[i++];
        if (!IsBlank(character))
            Fill(RECT { pen, at.y + 1, pen + advance - 1, at.y + fixed->Ascent() }, ToArgb(colors.text));
        pen += advance;
    });
}

// Pixels the source rectangle takes from outside its surface come out black, as a
// toolkit's copy of an image gives them. Read before written, for a copy within one surface.
void MemorySurface::DoCopyFrom(POINT at, SIZE size, const vorn::gdi::Surface& source, POINT from)
{
    auto* memory = dynamic_cast<const MemorySurface*>(&source);
    if (memory == nullptr)
        return;
    const RECT to = Clipped(RECT { at.x, at.y, at.x + size.cx, at.y + size.cy }, m_width, m_height);
    if (to.right <= to.left || to.bottom <= to.top)
        return;
    std::vector<uint32_t> region;
    region.reserve(size_t(to.right - to.left) * size_t(to.bottom - to.top));
    for (LONG y = to.top; y < to.bottom; ++y)
        for (LONG x = to.left; x < to.right; ++x) {
            const int sx = int(from.x + (x - at.x)), sy = int(from.y + (y - at.y));
            region.push_back(memory->Contains(sx, sy) ? memory->At(sx, sy) : kOpaque);
        }
    size_t i = 0;
    for (LONG y = to.top; y < to.bottom; ++y)
        for (LONG x = to.left; x < to.right; ++x)
            At(x, y) = region[i++];
}

void MemorySurface::DoDrawIcon(POINT at, const vorn::gdi::Surface& icon)
{
    auto* memory = dynamic_cast<const MemorySurface*>(&icon);
    if (memory == nullptr || memory == this)
        return;
    const RECT to = Clipped(RECT { at.x, at.y, at.x + memory->m_width, at.y + memory->m_height }, m_width, m_height);
    for (LONG y = to.top; y < to.bottom; ++y)
        for (LONG x = to.left; x < to.right; ++x)
            At(x, y) = Blend(memory->At(int(x - at.x), int(y - at.y)), At(x, y));
}

// The figures are IPAGothic's as Qt measures it at 96 dpi, where 9 points are 12 pixels:
// a cell 13 pixels high with the baseline 11 below its top (at 16 pixels, 17 and 14), a
// half-width character 6 pixels wide and a full-width one 12 ("a.wav" 30 pixels). The
// proportional faces ("ＭＳ Ｐゴシック", IPAPGothic: 7.1 pixels a Latin letter on average)
// get 7 pixels a half-width character, so that a dialog's base units come out as the Qt
// desktop makes them for its templates (7 by 13 at 9 points, 6 by 13 for the fixed face).
FixedFont::FixedFont(int nPixelHeight, bool bProportionalFace)
    : m_height((nPixelHeight * 13) / 12)
    , m_ascent((nPixelHeight * 11) / 12)
    , m_halfAdvance(bProportionalFace ? (nPixelHeight * 7 + 6) / 12 : nPixelHeight / 2)
    , m_fullAdvance(nPixelHeight)
{
}

std::vector<int> FixedFont::Advances(std::string_view text) const
{
    std::vector<int> advances;
    ForEachCharacter(text, [&](std::string_view character) {
        advances.push_back(IsHalfWidth(character) ? m_halfAdvance : m_fullAdvance);
    });
    return advances;
}

SIZE FixedFont::TextExtent(std::string_view text) const
{
    LONG width = 0;
    for (int advance : Advances(text))
        width += advance;
    return SIZE { width, m_height };
}

std::unique_ptr<vorn::gdi::Surface> NullGraphics::CreateBitmap(int nWidth, int nHeight)
{
    return MemorySurface::Make(nWidth, nHeight, kOpaque);
}

// One pixel a logical pixel: the dense picture is for screens this desktop has none of.
std::unique_ptr<vorn::gdi::Surface> NullGraphics::BitmapFromImage(const vorn::rc::Image& image, const vorn::rc::Image*)
{
    return MemorySurface::FromImage(image, false);
}

std::unique_ptr<vorn::gdi::FontFace> NullGraphics::CreateFont(int nTenthsOfPoint, int nDpi, std::string_view face)
{
    if (nTenthsOfPoint <= 0 || nDpi <= 0)
        return nullptr;
    const int nPixelHeight = std::max(1, vorn::gdi::PixelHeight(nTenthsOfPoint, nDpi));
    const bool bProportional = face.find("\xEF\xBC\xB0") != std::string_view::npos  // "Ｐ", U+FF30
        || face.substr(0, 4) == "MS P";
    return std::make_unique<FixedFont>(nPixelHeight, bProportional);
}

std::unique_ptr<vorn::gdi::FontFace> NullGraphics::SystemFont()
{
    return std::make_unique<FixedFont>(16, false);
}

// The drawn image alone: the sizes are for a window manager's choice, and there is none.
std::unique_ptr<vorn::gdi::Surface> NullGraphics::CreateIcon(const vorn::rc::Image& image, const std::vector<vorn::rc::Image>&)
{
    return MemorySurface::FromImage(image, true);
}

void UseNullGraphics()
{
    static NullGraphics graphics;
    vorn::gdi::UseGraphics(graphics);
}

}
