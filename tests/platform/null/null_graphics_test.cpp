// The null graphics: pixels in memory that are really filled, copied and drawn on, and
// stamps that change on every write and never on a read; and the graphics service's
// device contexts drawing on them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "afxgdi.h"
#include "platform/gdi/for_desktop.h"
#include "platform/null/null_graphics.h"
#include "platform/rc/resources.h"

using vorn::null::FixedFont;
using vorn::null::MemorySurface;

namespace {

// The background shares no value with the two inks, with the black of blanked pixels, or with the
// pattern below, whose blue is fixed at 128. An untouched pixel can therefore be told from a
// written one.
const COLORREF kBack = RGB(224, 200, 200);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// Make is given opaque black and the fill then lays the wanted colour over the whole surface, so
// the surface has already been written to once when a test receives it.
std::unique_ptr<MemorySurface> Plain(int nWidth, int nHeight, COLORREF crColor)
{
    std::unique_ptr<MemorySurface> surface = MemorySurface::Make(nWidth, nHeight, 0xFF000000);
    surface->FillRect({ 0, 0, nWidth, nHeight }, crColor);
    return surface;
}

// A colour of its own for each pixel of a surface up to 16 x 16.
COLORREF PatternAt(int x, int y)
{
    // The factor 16 keeps the channels within a byte: x = 15 gives 240, while x = 16 would wrap to
    // 0 and repeat the first column. Pixel (3, 2) is RGB(48, 32, 128).
    return RGB(x * 16, y * 16, 128);
}

std::unique_ptr<MemorySurface> Pattern(int nWidth, int nHeight)
{
    std::unique_ptr<MemorySurface> surface = Plain(nWidth, nHeight, 0);
    // The right and bottom edges are exclusive, so a rectangle from (x, y) to (x + 1, y + 1)
    // paints exactly one pixel.
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            surface->FillRect({ x, y, x + 1, y + 1 }, PatternAt(x, y));
    return surface;
}

// The pixels as rows of characters: '.' for crBack, '#' for anything else.
std::string Picture(const MemorySurface& surface, COLORREF crBack)
{
    // Rows run from the top, and each ends with a newline, the last included, so a 4 x 3 surface
    // gives 15 characters. Wrong colours are not noticed here: a pixel that is neither background
    // nor the expected ink is still '#'.
    std::string picture;
    for (int y = 0; y < surface.Size().cy; ++y) {
        for (int x = 0; x < surface.Size().cx; ++x)
            picture += surface.PixelAt(x, y) == crBack ? '.' : '#';
        picture += '\n';
    }
    return picture;
}

class NullGraphicsInstalled : public ::testing::Test {
protected:
    // Runs once before the suite's tests and is not undone afterwards. It is needed only where CDC
    // and CBitmap are used; the plain tests call MemorySurface or a NullGraphics of their own.
    static void SetUpTestSuite() { vorn::null::UseNullGraphics(); }
};

}

TEST(NullGraphicsTest, FillsCoverTheRectangleWithoutItsRightAndBottomEdges)
{
    struct Case {
        const char* name;
        RECT rect;
        const char* picture;
    };
    // The surface is 4 x 3. The rectangle (-2, 2, 9, 9) is cut to columns 0 to 3 of row 2, and an
    // inverted rectangle paints nothing instead of having its edges swapped.
    const Case cases[] = {
        { "inside", { 1, 1, 3, 2 }, "....\n.##.\n....\n" },
        { "over the edges", { -2, 2, 9, 9 }, "....\n....\n####\n" },
        { "empty", { 2, 1, 2, 3 }, "....\n....\n....\n" },
        { "inverted", { 3, 2, 1, 0 }, "....\n....\n....\n" },
        { "outside", { 5, 0, 8, 3 }, "....\n....\n....\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MemorySurface> surface = Plain(4, 3, kBack);
        surface->FillRect(c.rect, kRed);
        EXPECT_EQ(Picture(*surface, kBack), c.picture);
    }
    std::unique_ptr<MemorySurface> surface = Plain(2, 2, kBack);
    surface->FillRect({ 0, 0, 1, 1 }, kRed);
    EXPECT_EQ(surface->PixelAt(0, 0), kRed);
    // A COLORREF keeps red in its lowest byte, so kRed is 0x000000FF while the stored pixel is
    // 0xFFFF0000. The raw value checks the change of channel order and the full alpha, which
    // PixelAt would not show.
    EXPECT_EQ(surface->Pixels()[0], 0xFFFF0000u) << "held as 0xAARRGGBB";
}

TEST(NullGraphicsTest, CopiesTakeThePixelsAsTheyAre)
{
    struct Case {
        const char* name;
        POINT at;
        SIZE size;
        POINT from;
    };
    // In these cases each destination pixel inside the copied block has a source pixel inside the
    // 6 x 5 pattern, so blanking does not come into it.
    const Case cases[] = {
        { "to the same place", { 0, 0 }, { 6, 5 }, { 0, 0 } },
        { "moved", { 2, 1 }, { 3, 3 }, { 0, 0 } },
        { "clipped by the destination", { 4, 3 }, { 5, 5 }, { 1, 1 } },
        { "from off the destination's corner", { -2, -1 }, { 4, 4 }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MemorySurface> source = Pattern(6, 5);
        std::unique_ptr<MemorySurface> dest = Plain(6, 5, kBack);
        dest->CopyFrom(c.at, c.size, *source, c.from);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // Maps a destination pixel back to its source. With at (-2, -1) and from (0, 0),
                // pixel (0, 0) must hold source pixel (2, 1), and the copied part ends before
                // column 2 and row 3.
                const int sx = c.from.x + x - c.at.x, sy = c.from.y + y - c.at.y;
                const bool bCopied = x >= c.at.x && y >= c.at.y && x < c.at.x + c.size.cx && y < c.at.y + c.size.cy;
                ASSERT_EQ(dest->PixelAt(x, y), bCopied ? PatternAt(sx, sy) : kBack) << x << "," << y;
            }
    }
}

TEST(NullGraphicsTest, ACopyWithinOneSurfaceReadsBeforeItWrites)
{
    // The blocks overlap, and the moves go both ways, so no single fixed pixel order would do for
    // a copy made in place. For the move to (3, 0), going left to right would overwrite pixel (3,
    // 0) before it is read for (6, 0).
    const POINT moves[][2] = { { { 2, 2 }, { 0, 0 } }, { { 0, 0 }, { 2, 2 } }, { { 0, 3 }, { 0, 0 } }, { { 3, 0 }, { 0, 0 } } };
    for (const auto& move : moves) {
        const POINT at = move[0], from = move[1];
        SCOPED_TRACE(::testing::Message() << "to " << at.x << "," << at.y << " from " << from.x << "," << from.y);
        std::unique_ptr<MemorySurface> surface = Pattern(8, 8);
        surface->CopyFrom(at, { 5, 5 }, *surface, from);
        // The expected colours come from PatternAt and not from the surface, because the source
        // part has been partly overwritten by now.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(surface->PixelAt(at.x + x, at.y + y), PatternAt(from.x + x, from.y + y)) << x << "," << y;
    }
}

TEST(NullGraphicsTest, PixelsFromOutsideTheSourceComeOutBlack)
{
    std::unique_ptr<MemorySurface> source = Plain(2, 2, kBlue);
    std::unique_ptr<MemorySurface> dest = Plain(4, 2, kBack);
    // The source has only columns 0 and 1 of the four asked for. Columns 2 and 3 must be written
    // black, not left in kBack.
    dest->CopyFrom({ 0, 0 }, { 4, 2 }, *source, { 0, 0 });
    EXPECT_EQ(dest->PixelAt(1, 1), kBlue);
    EXPECT_EQ(dest->PixelAt(2, 0), RGB(0, 0, 0));
    EXPECT_EQ(dest->PixelAt(3, 1), RGB(0, 0, 0));
}

TEST(NullGraphicsTest, EveryWriteTakesANewStampAndNoReadDoes)
{
    FixedFont font(12, false);
    // One opaque green pixel. The icon and the font are made once and captured by reference, so
    // they must outlive the cases.
    vorn::rc::Image iconImage { 1, 1, 32, { 0x00FF00 }, { 255 } };
    std::unique_ptr<MemorySurface> icon = MemorySurface::FromImage(iconImage, true);
    struct Case {
        const char* name;
        // The first argument is the surface whose stamp is checked. In the last two cases the
        // other one is written to, and only the first must keep its stamp.
        std::function<void(MemorySurface& surface, MemorySurface& other)> act;
        bool bWrites;
    };
    // The fill of an empty rectangle is expected to take a stamp too: the stamp counts the write
    // call, not a change in the pixels.
    const Case cases[] = {
        { "a fill", [](MemorySurface& s, MemorySurface&) { s.FillRect({ 0, 0, 2, 2 }, kRed); }, true },
        { "a fill of nothing", [](MemorySurface& s, MemorySurface&) { s.FillRect({ 2, 2, 2, 2 }, kRed); }, true },
        { "text", [&](MemorySurface& s, MemorySurface&) { s.DrawText({ 0, 0 }, "ab", font, {}); }, true },
        { "a copy onto it", [](MemorySurface& s, MemorySurface& o) { s.CopyFrom({ 0, 0 }, { 2, 2 }, o, { 0, 0 }); }, true },
        { "a copy within it", [](MemorySurface& s, MemorySurface&) { s.CopyFrom({ 1, 0 }, { 2, 2 }, s, { 0, 0 }); }, true },
        { "an icon", [&](MemorySurface& s, MemorySurface&) { s.DrawIcon({ 1, 1 }, *icon); }, true },
        { "its size and pixels read", [](MemorySurface& s, MemorySurface&) { (void)s.Size(), (void)s.PixelAt(1, 1), (void)s.Pixels(), (void)s.RowBytes(); }, false },
        { "copied from", [](MemorySurface& s, MemorySurface& o) { o.CopyFrom({ 0, 0 }, { 2, 2 }, s, { 0, 0 }); }, false },
        { "drawn as an icon", [](MemorySurface& s, MemorySurface& o) { o.DrawIcon({ 0, 0 }, s); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MemorySurface> surface = Plain(4, 4, kBack);
        std::unique_ptr<MemorySurface> other = Pattern(4, 4);
        // Read after both surfaces are built, since building them is itself a series of fills.
        const uint64_t nBefore = surface->Stamp(), nOtherBefore = other->Stamp();
        c.act(*surface, *other);
        EXPECT_EQ(surface->Stamp() != nBefore, c.bWrites);
        if (c.bWrites) {
            EXPECT_NE(surface->Stamp(), nOtherBefore) << "a stamp is never used twice";
        }
    }
}

TEST(NullGraphicsTest, IconsAreBlendedByTheirOpacity)
{
    // Opaque blue, clear, half-clear white, and opaque red: on a black surface.
    vorn::rc::Image image { 2, 2, 32, { 0x0000FF, 0x00FF00, 0xFFFFFF, 0xFF0000 }, { 255, 0, 128, 255 } };
    std::unique_ptr<MemorySurface> icon = MemorySurface::FromImage(image, true);
    ASSERT_NE(icon, nullptr);
    std::unique_ptr<MemorySurface> surface = Plain(4, 3, RGB(0, 0, 0));
    // The image's rows run from the top, so with its corner at (1, 1) the third pixel, the
    // half-clear white, lands on (1, 2). Over black it gives 255 * 128 / 255 = 128 in each
    // channel.
    surface->DrawIcon({ 1, 1 }, *icon);
    EXPECT_EQ(surface->PixelAt(1, 1), kBlue);
    EXPECT_EQ(surface->PixelAt(2, 1), RGB(0, 0, 0)) << "a clear pixel leaves what was there";
    EXPECT_EQ(surface->PixelAt(1, 2), RGB(128, 128, 128));
    EXPECT_EQ(surface->PixelAt(2, 2), kRed);
    EXPECT_EQ(surface->PixelAt(0, 1), RGB(0, 0, 0));
    EXPECT_EQ(surface->PixelAt(3, 2), RGB(0, 0, 0));

    std::unique_ptr<MemorySurface> clipped = Plain(2, 2, RGB(0, 0, 0));
    // Only the icon's pixel (0, 1) falls on this 2 x 2 surface, at (1, 0). Its top row lies above
    // the surface and its right column beyond it.
    clipped->DrawIcon({ 1, -1 }, *icon);
    EXPECT_EQ(clipped->PixelAt(1, 0), RGB(128, 128, 128)) << "an icon over the edge is clipped";

    // A 4 x 4 image needs 16 pixels and this one has two. FromImage answers with null, which is
    // why the good icon above is checked before it is used.
    vorn::rc::Image broken { 4, 4, 24, { 1, 2 } };
    EXPECT_EQ(MemorySurface::FromImage(broken, true), nullptr) << "pixels that do not fill the size";
}

TEST(NullGraphicsTest, FontsHaveTheFiguresOfTheirIpaFacesAt96Dpi)
{
    vorn::null::NullGraphics graphics;
    struct Case {
        const char* face;
        int nTenths;
        const char* text;
        SIZE extent;
        int nAscent;
    };
    // A size of 90 tenths of a point at 96 dpi is 90 * 96 / 720 = 12 pixels. The fixed face then
    // gives 6 pixels to a half-width character and 12 to a full-width one: 5 * 6 = 30 and 2 * 12 =
    // 24. The proportional face gives 7 for each letter here. Empty text has no width but keeps
    // the line height.
    const Case cases[] = {
        { "ＭＳ ゴシック", 90, "a.wav", { 30, 13 }, 11 },
        { "ＭＳ ゴシック", 90, "再生", { 24, 13 }, 11 },
        { "ＭＳ ゴシック", 90, "ｱｲ", { 12, 13 }, 11 },
        { "ＭＳ Ｐゴシック", 90, "a.wav", { 35, 13 }, 11 },
        { "ＭＳ Ｐゴシック", 90, "再生", { 24, 13 }, 11 },
        { "ＭＳ ゴシック", 120, "ab", { 16, 17 }, 14 },
        { "ＭＳ ゴシック", 90, "", { 0, 13 }, 11 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + c.text);
        std::unique_ptr<vorn::gdi::FontFace> font = graphics.CreateFont(c.nTenths, 96, c.face);
        ASSERT_NE(font, nullptr);
        SIZE extent = font->TextExtent(c.text);
        EXPECT_EQ(extent.cx, c.extent.cx);
        EXPECT_EQ(extent.cy, c.extent.cy);
        EXPECT_EQ(font->Ascent(), c.nAscent);
    }
    EXPECT_EQ(graphics.CreateFont(0, 96, "ＭＳ ゴシック"), nullptr);
    EXPECT_EQ(graphics.SystemFont()->Height(), 17);
}

TEST(NullGraphicsTest, TextIsASolidCellForEachCharacterButABlank)
{
    FixedFont font(12, false);
    // Cells are 6 wide and 13 high, so the three characters start at columns 0, 6 and 12 and end
    // before 18. The surface is wider to show that nothing is drawn after them.
    std::unique_ptr<MemorySurface> surface = Plain(24, 13, kBack);
    surface->DrawText({ 0, 0 }, "a b", font, { kBlue, kRed, false });
    EXPECT_EQ(surface->PixelAt(0, 0), kBack) << "the cell's top row stays clear";
    EXPECT_EQ(surface->PixelAt(0, 1), kBlue);
    EXPECT_EQ(surface->PixelAt(4, 10), kBlue);
    EXPECT_EQ(surface->PixelAt(5, 5), kBack) << "one column between characters";
    EXPECT_EQ(surface->PixelAt(8, 5), kBack) << "a blank has no ink";
    EXPECT_EQ(surface->PixelAt(12, 5), kBlue);
    EXPECT_EQ(surface->PixelAt(12, 11), kBack) << "nothing below the baseline";
    EXPECT_EQ(surface->PixelAt(18, 5), kBack) << "nothing past the text";

    // The third field turns the background on. Red now reaches the blank, the gaps and the rows
    // below the baseline, up to the last cell's corner at (17, 12).
    surface->DrawText({ 0, 0 }, "a b", font, { kBlue, kRed, true });
    EXPECT_EQ(surface->PixelAt(8, 5), kRed) << "an opaque background fills the cell";
    EXPECT_EQ(surface->PixelAt(17, 12), kRed);
    EXPECT_EQ(surface->PixelAt(18, 5), kBack);
}

TEST_F(NullGraphicsInstalled, DeviceContextsDrawOnNullBitmaps)
{
    CDC dc, source;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(source.CreateCompatibleDC(nullptr));
    CBitmap bitmap, sourceBitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 8, 6));
    ASSERT_TRUE(sourceBitmap.CreateCompatibleBitmap(&dc, 8, 6));
    // The previous bitmaps are kept to be selected back at the end. The test's own bitmaps are
    // declared after the DCs and so are destroyed first, and they must not still be selected then.
    CBitmap* pOld = dc.SelectObject(&bitmap);
    CBitmap* pOldSource = source.SelectObject(&sourceBitmap);
    BITMAP bm {};
    ASSERT_TRUE(bitmap.GetBitmap(&bm));
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmWidthBytes, 32);
    // The pointer belongs to the bitmap and is used through the rest of the test, so the later
    // checks see what the DC has drawn on that same surface.
    auto* pixels = dynamic_cast<const MemorySurface*>(vorn::gdi::SurfaceOf(bitmap));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->PixelAt(3, 3), RGB(0, 0, 0)) << "a new bitmap is black";

    source.FillSolidRect(0, 0, 8, 6, kBlue);
    dc.FillSolidRect(0, 0, 8, 6, kBack);
    // The block covers columns 2 to 4, so column 5 keeps the background.
    ASSERT_TRUE(dc.BitBlt(2, 1, 3, 3, &source, 0, 0, SRCCOPY));
    EXPECT_EQ(pixels->PixelAt(2, 1), kBlue);
    EXPECT_EQ(pixels->PixelAt(5, 1), kBack);
    const uint64_t nStamp = vorn::gdi::PixelStampOf(bitmap);
    // Differs from CopyFrom called directly on a surface, which takes a new stamp each time: a
    // repeated BitBlt from an unchanged source must leave the bitmap's stamp alone.
    ASSERT_TRUE(dc.BitBlt(2, 1, 3, 3, &source, 0, 0, SRCCOPY));
    EXPECT_EQ(vorn::gdi::PixelStampOf(bitmap), nStamp) << "the same copy again changes nothing";
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kRed);
    ASSERT_TRUE(dc.TextOut(0, 0, "x", 1));
    EXPECT_NE(vorn::gdi::PixelStampOf(bitmap), nStamp);
    EXPECT_EQ(pixels->PixelAt(0, 3), kRed);
    EXPECT_EQ(dc.GetTextExtent("a.wav", 5).cx, 40) << "a new DC's font: 16 pixels, 8 a character";
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);

    dc.SelectObject(pOld);
    source.SelectObject(pOldSource);
}
