// Drawing into memory DCs: fills, BitBlt, text, and the stamp that tells whether a
// bitmap's pixels changed.
#include <gtest/gtest.h>

#include "gdi_pixels.h"
#include "platform/gdi/gdi_calls.h"
#include "platform/rc/resources.h"

using vorn::test::gdi::AllPixels;
using vorn::test::gdi::Canvas;
using vorn::test::gdi::PixelAt;

namespace {

// Draws into small canvases and then checks the result pixel by pixel, reading straight from the
// bitmap's image. Fills come first, since the later tests use them to prepare their canvases;
// copies between and within bitmaps follow, then text. The three colours are far enough apart that
// a wrong pixel cannot pass for a right one. For repeated copies the pixels alone would not tell
// whether work was done, so those tests also compare the bitmap's stamp before and after.
const COLORREF kBack = RGB(224, 200, 200);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// The columns that hold a pixel other than crBack, as [first, last]; {-1, -1} for none.
std::pair<int, int> InkColumns(const CBitmap& bitmap, COLORREF crBack)
{
    // Borrowed from the bitmap's surface, so the bitmap must outlive the scan.
    const QImage* image = vorn::qt::ImageOf(vorn::gdi::SurfaceOf(bitmap));
    int first = -1, last = -1;
    for (int x = 0; x < image->width(); ++x)
        for (int y = 0; y < image->height(); ++y)
            if (PixelAt(bitmap, x, y) != crBack) {
                // Columns run from left to right, so first is set once while last moves on with
                // each inked column; one such pixel settles a column, hence the break.
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return { first, last };
}

// A colour of its own for each pixel of a canvas up to 16 x 16.
COLORREF PatternAt(int x, int y)
{
    // Steps of 16 keep colours distinct up to index 15, which gives 240; 16 would give 256, which
    // wraps to 0 in a byte. Pixel (3, 2) is RGB(48, 32, 128). The blue part of 128 also keeps the
    // pattern apart from kBack, whose blue is 200.
    return RGB(x * 16, y * 16, 128);
}

// Fills one pixel at a time, which leaves the canvas DC's background colour at the last pattern
// colour.
void FillPattern(Canvas& canvas, int nWidth, int nHeight)
{
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            canvas.dc.FillSolidRect(x, y, 1, 1, PatternAt(x, y));
}

// Stamps mean something only when compared: equal ones say that the pixels were not touched in
// between.
uint64_t StampOf(const CBitmap& bitmap)
{
    return vorn::gdi::PixelStampOf(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
}

}

TEST(DrawTest, FillSolidRectFillsTheRectangleWithoutItsRightAndBottomEdges)
{
    Canvas canvas(10, 8, kBack);
    // Width and height become edges: 2 + 5 = 7 and 1 + 3 = 4, the first column and row left alone.
    canvas.dc.FillSolidRect(2, 1, 5, 3, kRed);
    EXPECT_TRUE(AllPixels(canvas.bitmap, { 2, 1, 7, 4 }, kRed));
    EXPECT_EQ(PixelAt(canvas.bitmap, 7, 2), kBack);
    EXPECT_EQ(PixelAt(canvas.bitmap, 4, 4), kBack);
    EXPECT_EQ(PixelAt(canvas.bitmap, 1, 1), kBack);
    EXPECT_EQ(canvas.dc.GetBkColor(), kRed) << "the class library fills through the background colour";
}

TEST(DrawTest, FillRectUsesTheBrushColour)
{
    Canvas canvas(6, 6, kBack);
    CBrush brush(kBlue);
    CRect rect(0, 0, 3, 6);
    canvas.dc.FillRect(&rect, &brush);
    EXPECT_TRUE(AllPixels(canvas.bitmap, { 0, 0, 3, 6 }, kBlue));
    EXPECT_TRUE(AllPixels(canvas.bitmap, { 3, 0, 6, 6 }, kBack));
    // The colour is still kBack because the canvas was filled with it through FillSolidRect when
    // it was made.
    EXPECT_EQ(canvas.dc.GetBkColor(), kBack) << "FillRect leaves the DC's colours alone";
}

TEST(DrawTest, FillsOutsideTheBitmapAreClipped)
{
    Canvas canvas(6, 6, kBack);
    // Columns run from -3 up to 2, so just 0 and 1 land on the bitmap; the height of 100 is cut at
    // row 6.
    canvas.dc.FillSolidRect(-3, -3, 5, 100, kRed);
    EXPECT_TRUE(AllPixels(canvas.bitmap, { 0, 0, 2, 6 }, kRed));
    EXPECT_TRUE(AllPixels(canvas.bitmap, { 2, 0, 6, 6 }, kBack));
}

TEST(DrawTest, BitBltCopiesARegion)
{
    struct Case {
        const char* name;
        int x, y, cx, cy, xSrc, ySrc;
        RECT copied;  // in the destination
    };
    // Each copied rectangle is the request cut to the 8 x 6 canvas: from (-2, -1) with size 4 x 4
    // the edges are 2 and 3, which leaves { 0, 0, 2, 3 }. The source is one colour, so this shows
    // where pixels land but not which ones came.
    const Case cases[] = {
        { "whole", 0, 0, 8, 6, 0, 0, { 0, 0, 8, 6 } },
        { "offset", 3, 2, 4, 3, 1, 1, { 3, 2, 7, 5 } },
        { "past the right edge", 6, 0, 5, 6, 0, 0, { 6, 0, 8, 6 } },
        { "from a negative origin", -2, -1, 4, 4, 0, 0, { 0, 0, 2, 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas source(8, 6, kBlue);
        Canvas dest(8, 6, kBack);
        ASSERT_TRUE(dest.dc.BitBlt(c.x, c.y, c.cx, c.cy, &source.dc, c.xSrc, c.ySrc, SRCCOPY));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                bool inside = x >= c.copied.left && x < c.copied.right && y >= c.copied.top && y < c.copied.bottom;
                ASSERT_EQ(PixelAt(dest.bitmap, x, y), inside ? kBlue : kBack) << x << "," << y;
            }
    }
}

TEST(DrawTest, BitBltCarriesEachPixelFromItsPlace)
{
    struct Case {
        const char* name;
        int x, y, cx, cy, xSrc, ySrc;
    };
    const Case cases[] = {
        { "whole", 0, 0, 8, 6, 0, 0 },
        { "from inside the source", 1, 2, 3, 2, 4, 3 },
        { "past the right and bottom edges", 5, 4, 3, 2, 0, 0 },
        { "from a negative origin", -2, -3, 6, 5, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas source(8, 6, kBack);
        FillPattern(source, 8, 6);
        Canvas dest(8, 6, kBack);
        ASSERT_TRUE(dest.dc.BitBlt(c.x, c.y, c.cx, c.cy, &source.dc, c.xSrc, c.ySrc, SRCCOPY));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                bool inside = x >= c.x && x < c.x + c.cx && y >= c.y && y < c.y + c.cy;
                // The source position follows from the unclipped origin. In the last case the
                // destination's (0, 0) takes source (0 + 2 + 1, 0 + 3 + 1) = (3, 4); a copy that
                // clipped without shifting the source would bring (1, 1).
                COLORREF expected = inside ? PatternAt(x - c.x + c.xSrc, y - c.y + c.ySrc) : kBack;
                ASSERT_EQ(PixelAt(dest.bitmap, x, y), expected) << x << "," << y;
            }
    }
}

TEST(DrawTest, BitBltWithinOneBitmapReadsBeforeItWrites)
{
    struct Case {
        const char* name;
        int x, y, xSrc, ySrc;
    };
    // Source and destination overlap in all four directions of travel. In "to the right", a plain
    // copy from left to right would overwrite column 2 before reading it, and column 4 would end
    // up with column 0's colours.
    const Case cases[] = {
        { "to the right", 2, 0, 0, 0 },
        { "to the left", 0, 0, 2, 0 },
        { "down", 0, 2, 0, 0 },
        { "up and to the right", 1, 0, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(8, 8, kBack);
        FillPattern(canvas, 8, 8);
        // A 5 x 5 block at an offset of at most 2 ends at 7, inside the 8 x 8 canvas, so clipping
        // plays no part here.
        ASSERT_TRUE(canvas.dc.BitBlt(c.x, c.y, 5, 5, &canvas.dc, c.xSrc, c.ySrc, SRCCOPY));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(PixelAt(canvas.bitmap, c.x + x, c.y + y), PatternAt(c.xSrc + x, c.ySrc + y)) << x << "," << y;
    }
}

// The banner copies its background over its frame every tick: a copy of pixels that are
// there already keeps the stamp, so that the frame's static is not repainted. Whatever
// changed either bitmap since, the copy is made again.
TEST(DrawTest, ARepeatedCopyChangesNothingButACopyOverChangedPixelsIsMade)
{
    struct Case {
        const char* name;
        // Runs between the two copies and may touch either canvas.
        std::function<void(Canvas& source, Canvas& dest)> change;
        // Whether the second copy is expected to leave the destination's stamp as it was.
        bool stampKept;
    };
    const Case cases[] = {
        { "nothing changed", [](Canvas&, Canvas&) { }, true },
        { "the destination filled", [](Canvas&, Canvas& dest) { dest.dc.FillSolidRect(1, 1, 2, 2, kRed); }, false },
        { "text on the destination", [](Canvas&, Canvas& dest) { dest.dc.TextOut(0, 0, CString("ab")); }, false },
        { "the destination copied over", [](Canvas&, Canvas& dest) {
             Canvas other(8, 6, kBlue);
             dest.dc.BitBlt(2, 2, 3, 3, &other.dc, 0, 0, SRCCOPY);
         },
            false },
        { "the source filled", [](Canvas& source, Canvas&) { source.dc.FillSolidRect(0, 0, 8, 1, kRed); }, false },
        { "an icon on the destination", [](Canvas&, Canvas& dest) {
             vorn::rc::Image red { 1, 1, 24, { 0xFF0000 } };
             dest.dc.DrawIcon(0, 0, vorn::gdi::CreateIcon(red));
         },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas source(8, 6, kBack);
        FillPattern(source, 8, 6);
        Canvas dest(8, 6, kBack);
        // Brings the destination level with the source, so that with no change in between the
        // second copy has nothing new to write.
        ASSERT_TRUE(dest.dc.BitBlt(0, 0, 8, 6, &source.dc, 0, 0, SRCCOPY));
        c.change(source, dest);
        // Read after the change, so a stamp moved by the change itself does not count; only the
        // second copy is measured.
        uint64_t nBefore = StampOf(dest.bitmap);
        ASSERT_TRUE(dest.dc.BitBlt(0, 0, 8, 6, &source.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(StampOf(dest.bitmap) == nBefore, c.stampKept);
        // Compared in the skipped case too: a copy wrongly taken for a repeat would leave old
        // pixels behind.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(PixelAt(dest.bitmap, x, y), PixelAt(source.bitmap, x, y)) << x << "," << y;
    }
}

TEST(DrawTest, EveryBitmapHasAStampOfItsOwn)
{
    Canvas first(4, 4, kBack);
    // Same size and same fill as the first, so a stamp worked out from the contents alone would
    // come out equal.
    Canvas second(4, 4, kBack);
    EXPECT_NE(StampOf(first.bitmap), 0u);
    EXPECT_NE(StampOf(first.bitmap), StampOf(second.bitmap));
    // Zero is the answer for no bitmap, which is why a real bitmap's stamp must differ from it.
    EXPECT_EQ(vorn::gdi::PixelStampOf(nullptr), 0u);
}

TEST(DrawTest, BitBltRefusesWhatItCannotCopy)
{
    Canvas source(4, 4, kBlue);
    Canvas dest(4, 4, kBack);
    CDC display;
    display.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_FALSE(dest.dc.BitBlt(0, 0, 4, 4, &source.dc, 0, 0, 0x00EE0086)) << "only SRCCOPY";
    EXPECT_FALSE(dest.dc.BitBlt(0, 0, 4, 4, &display, 0, 0, SRCCOPY)) << "the display is no source";
    EXPECT_FALSE(dest.dc.BitBlt(0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(display.BitBlt(0, 0, 4, 4, &source.dc, 0, 0, SRCCOPY)) << "nor a destination";
    // None of the refused copies into this canvas may have written part of its pixels before
    // failing.
    EXPECT_TRUE(AllPixels(dest.bitmap, { 0, 0, 4, 4 }, kBack));
}

TEST(DrawTest, GetTextExtentIsAdvanceWidthAndFontHeight)
{
    CDC display;
    display.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&display);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "ＭＳ ゴシック", &dc));
    CFont* pOldFont = dc.SelectObject(&font);
    // Five half-width cells of 6 pixels make 30; the height is the font's and does not depend on
    // the text, as the empty string shows below.
    EXPECT_EQ(dc.GetTextExtent("a.wav"), CSize(30, 13));
    EXPECT_EQ(dc.GetTextExtent(CString("a.wav")), CSize(30, 13));
    EXPECT_EQ(dc.GetTextExtent("a.wav", 1), CSize(6, 13)) << "nCount counts bytes";
    EXPECT_EQ(dc.GetTextExtent(""), CSize(0, 13));
    // The character is three bytes in UTF-8 but measures 2 * 6 = 12, so width goes by character
    // and not by byte.
    EXPECT_EQ(dc.GetTextExtent("あ"), CSize(12, 13)) << "a full-width character is two cells";
    dc.SelectObject(pOldFont);
}

TEST(DrawTest, PointSizeGoesThroughTheResolution)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont small, large;
    // Sizes are in tenths of a point: 90 is 9 points and 180 is 18.
    small.CreatePointFont(90, "ＭＳ ゴシック", &dc);
    large.CreatePointFont(180, "ＭＳ ゴシック", &dc);
    CFont* pOld = dc.SelectObject(&small);
    CSize smallExtent = dc.GetTextExtent("a.wav");
    dc.SelectObject(&large);
    CSize largeExtent = dc.GetTextExtent("a.wav");
    dc.SelectObject(pOld);
    EXPECT_EQ(largeExtent.cx, 2 * smallExtent.cx);
    // The width doubles exactly, but the height is held only to being larger.
    EXPECT_GT(largeExtent.cy, smallExtent.cy);
    CFont none;
    // A size of 0 and a missing face name are refused, and the object stays without a font.
    EXPECT_FALSE(none.CreatePointFont(0, "ＭＳ ゴシック", &dc));
    EXPECT_FALSE(none.CreatePointFont(90, nullptr, &dc));
}

TEST(DrawTest, OpaqueTextFillsItsCellWithTheBackgroundColour)
{
    Canvas canvas(60, 20, kBack);
    CFont font;
    font.CreatePointFont(90, "ＭＳ ゴシック", &canvas.dc);
    CFont* pOldFont = canvas.dc.SelectObject(&font);
    canvas.dc.SetBkColor(kRed);
    ASSERT_TRUE(canvas.dc.TextOut(5, 3, "a.wav"));
    // The font is declared after the canvas and is destroyed before it, so it has to come out of
    // the DC first.
    canvas.dc.SelectObject(pOldFont);

    // The cell is (5, 3) to (35, 16): red, apart from the black text on it.
    int nInk = 0;
    // The bounds come from the text extent: 5 + 30 = 35 and 3 + 13 = 16.
    for (int y = 3; y < 16; ++y)
        for (int x = 5; x < 35; ++x) {
            COLORREF c = PixelAt(canvas.bitmap, x, y);
            // Smoothed edges mix red with black, which leaves green and blue at 0. An unfilled
            // kBack pixel has 200 in both and fails here.
            ASSERT_TRUE(GetGValue(c) == 0 && GetBValue(c) == 0) << "red blended with black only, at " << x << "," << y;
            nInk += c != kRed;
        }
    EXPECT_GT(nInk, 20) << "the text is drawn";
    // The four strips around the cell, above, below, left and right, show that the fill stops at
    // its edges.
    EXPECT_TRUE(AllPixels(canvas.bitmap, { 0, 0, 60, 3 }, kBack));
    EXPECT_TRUE(AllPixels(canvas.bitmap, { 0, 16, 60, 20 }, kBack));
    EXPECT_TRUE(AllPixels(canvas.bitmap, { 0, 0, 5, 20 }, kBack));
    EXPECT_TRUE(AllPixels(canvas.bitmap, { 35, 0, 60, 20 }, kBack));
}

TEST(DrawTest, TransparentTextLeavesTheBackground)
{
    Canvas canvas(60, 20, kBack);
    CFont font;
    font.CreatePointFont(90, "ＭＳ ゴシック", &canvas.dc);
    CFont* pOldFont = canvas.dc.SelectObject(&font);
    // Red is set although it should not be used: if the cell were filled despite the transparent
    // mode, the loop below would find it.
    canvas.dc.SetBkColor(kRed);
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.SetTextColor(kBlue);
    canvas.dc.TextOut(5, 3, "a.wav");
    canvas.dc.SelectObject(pOldFont);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_NE(PixelAt(canvas.bitmap, x, y), kRed) << x << "," << y;
    // With the cell unfilled, what differs from kBack is the text, and it has to stay within
    // columns 5 to 34.
    auto [first, last] = InkColumns(canvas.bitmap, kBack);
    EXPECT_GE(first, 5);
    EXPECT_LT(last, 35);
}

TEST(DrawTest, TextIsTopLeftAlignedAndMovesWholePixels)
{
    // Kept outside the loop so that the first canvas's DC creates it and the later rounds reuse
    // it, with identical glyphs.
    CFont font;
    std::pair<int, int> at0;
    // Zero has to come first, since the other two positions are measured against its ink.
    for (int x : { 0, 7, -4 }) {
        SCOPED_TRACE(x);
        Canvas canvas(60, 20, kBack);
        if (!font.GetSafeHandle())
            font.CreatePointFont(90, "ＭＳ ゴシック", &canvas.dc);
        CFont* pOldFont = canvas.dc.SelectObject(&font);
        // With the background the same as the canvas, the filled cell does not count as ink and
        // just the glyphs are measured.
        canvas.dc.SetBkColor(kBack);
        canvas.dc.TextOut(x, 0, "a.wav");
        canvas.dc.SelectObject(pOldFont);
        auto ink = InkColumns(canvas.bitmap, kBack);
        if (x == 0) {
            at0 = ink;
            EXPECT_GE(at0.first, 0);
            EXPECT_LT(at0.second, 30);
        } else if (x > 0) {
            // Both edges move by exactly 7; a shift that changed the smoothing could move one edge
            // and not the other.
            EXPECT_EQ(ink.first, at0.first + x);
            EXPECT_EQ(ink.second, at0.second + x);
        } else {
            // At -4 the left part of the text may be cut off, so the right edge alone is compared.
            EXPECT_EQ(ink.second, at0.second + x) << "clipped at the left edge";
        }
    }
}

TEST(DrawTest, EmptyTextDrawsNothing)
{
    Canvas canvas(10, 10, kBack);
    // Red on the canvas would give away a fill, since the text mode is opaque by default; drawing
    // nothing still counts as success.
    canvas.dc.SetBkColor(kRed);
    EXPECT_TRUE(canvas.dc.TextOut(0, 0, ""));
    EXPECT_TRUE(canvas.dc.TextOut(0, 0, CString()));
    EXPECT_TRUE(AllPixels(canvas.bitmap, { 0, 0, 10, 10 }, kBack));
}
