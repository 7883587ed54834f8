// The pictures and the string that res/Vorn.rc compiles into the program.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <afxwin.h>

#include "platform/rc/resources.h"
#include "res/resource.h"

namespace {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

// Checks decoded bitmaps, icons and one string by properties of the drawing instead of against
// stored copies. The button tests run once for each entry of Buttons(). Look() fetches a bitmap by
// caption plus look letter, and the U bitmap is the reference from which the D, X and F tests
// derive the pixels they expect. Sets of points let them compare whole shapes. The banner, icon
// and string tests stand on their own, and the last icon test reads PNG files from the icon
// theme's directory.
constexpr int kSide = 35;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kPressedBlue = 0x0000FF;
constexpr uint32_t kDisabledGrey = 0x808080;

// Pixels lie row by row from the top, each as 0xRRGGBB. In a button 35 wide, x 13, y 17 is index
// 17 * 35 + 13 = 608. There is no range check, and an x beyond the width would silently read from
// the next row.
uint32_t PixelAt(const vorn::rc::Image& image, int x, int y)
{
    return image.pixels[static_cast<size_t>(y * image.width + x)];
}

// Inside the two bevel rings.
PointSet PixelsOf(const vorn::rc::Image& image, uint32_t colour)
{
    PointSet points;
    // For a 35 pixel side this covers 2 to 32 both ways. Without the margin, bevel pixels in the
    // searched colour would count as part of the symbol.
    for (int y = 2; y < image.height - 2; ++y) {
        for (int x = 2; x < image.width - 2; ++x) {
            if (PixelAt(image, x, y) == colour)
                points.insert({ x, y });
        }
    }
    return points;
}

// Does not clip. A point moved outside the area that PixelsOf() scans stays in the set, so the
// comparison with a scanned set then fails.
PointSet Shifted(const PointSet& points, int dx, int dy)
{
    PointSet shifted;
    for (const auto& [x, y] : points)
        shifted.insert({ x + dx, y + dy });
    return shifted;
}

// Sums the three channels, 0 to 765, which is enough to tell light from dark: 0x9FC0D0 gives 159 +
// 192 + 208 = 559. The shift binds tighter than the &, so each channel is moved down before it is
// masked.
int Brightness(uint32_t c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF); }

// Describes a button by sample points, not by its full shape. The points are positions in the U
// bitmap; the pressed symbol may sit a pixel further on.
struct ButtonArt {
    const char* caption;
    uint32_t face;
    std::vector<Point> symbol;    // pixels the symbol covers in the U look
    std::vector<Point> clear;     // pixels it leaves in the face colour
};

// The points are chosen to tell the shapes apart. For PRE, 10,10 and 10,24 lie on the bar, 12,17
// in the gap and 14,17 at the wedge's point, so a mirrored or gapless drawing fails. Like the
// dialog table it is a local static, because the test suite is instantiated during start-up.
const std::vector<ButtonArt>& Buttons()
{
    static const std::vector<ButtonArt> buttons = {
        // Wedge pointing right: tall at the left, a point at the right.
        { "PLAY", 0x9FC0D0, { { 13, 17 }, { 22, 17 }, { 12, 10 }, { 12, 24 } }, { { 22, 11 }, { 22, 23 }, { 11, 17 } } },
        // Filled square.
        { "STOP", 0x9FC0D0, { { 11, 11 }, { 23, 23 }, { 11, 23 }, { 23, 11 }, { 17, 17 } }, { { 10, 17 }, { 24, 17 }, { 17, 10 } } },
        // Bar, then a wedge pointing left with a gap before its point.
        { "PRE", 0xEFA0AF, { { 10, 10 }, { 10, 24 }, { 23, 11 }, { 23, 23 }, { 14, 17 } }, { { 12, 17 }, { 15, 11 }, { 15, 23 } } },
        // Wedge pointing right, then a bar.
        { "NEXT", 0xEFA0AF, { { 24, 10 }, { 24, 24 }, { 11, 11 }, { 11, 23 }, { 20, 17 } }, { { 22, 17 }, { 19, 11 }, { 19, 23 } } },
        // Short bar at the lower left.
        { "ICON", 0xDFBF9F, { { 9, 22 }, { 19, 24 }, { 12, 23 } }, { { 9, 17 }, { 17, 12 }, { 25, 23 }, { 20, 23 } } },
    };
    return buttons;
}

void PrintTo(const ButtonArt& button, std::ostream* os) { *os << button.caption; }

// Throws when the bitmap is missing, since it must return a reference and GoogleTest's ASSERT
// macros work only in functions returning void. GoogleTest reports the exception as a failure of
// the calling test.
const vorn::rc::Image& Look(const ButtonArt& button, char look)
{
    const vorn::rc::BitmapResource* bitmap = vorn::rc::FindBitmap(std::string(button.caption) + look);
    if (!bitmap)
        throw std::runtime_error(std::string("no bitmap ") + button.caption + look);
    return bitmap->image;
}

class PictureButtonTest : public ::testing::TestWithParam<ButtonArt> {};

TEST_P(PictureButtonTest, FourLooksOf35By35At24Bits)
{
    for (char look : { 'U', 'D', 'F', 'X' }) {
        const std::string name = std::string(GetParam().caption) + look;
        const vorn::rc::BitmapResource* bitmap = vorn::rc::FindBitmap(name);
        ASSERT_NE(bitmap, nullptr) << name;
        // A bitmap known by name has the id -1. The banner is the reverse case, with an id and an
        // empty name.
        EXPECT_EQ(bitmap->id, -1) << name;
        EXPECT_EQ(bitmap->name, name);
        EXPECT_EQ(bitmap->image.width, kSide) << name;
        EXPECT_EQ(bitmap->image.height, kSide) << name;
        EXPECT_EQ(bitmap->image.bitsPerPixel, 24) << name;
        // One entry for each pixel, 1225 in all, without the padding that rows of a 24-bit bitmap
        // file have.
        EXPECT_EQ(bitmap->image.pixels.size(), static_cast<size_t>(kSide * kSide)) << name;
    }
}

TEST_P(PictureButtonTest, EveryLookKeepsTheFaceColour)
{
    for (char look : { 'U', 'D', 'F', 'X' }) {
        const vorn::rc::Image& image = Look(GetParam(), look);
        // The four corners just inside the bevel, at 3 pixels from each edge: 34 - 3 = 31.
        for (const auto& [x, y] : { Point { 3, 3 }, Point { 31, 3 }, Point { 3, 31 }, Point { 31, 31 } })
            EXPECT_EQ(PixelAt(image, x, y), GetParam().face) << look << " at " << x << "," << y;
    }
}

TEST_P(PictureButtonTest, UpShowsTheBlackSymbolOnARaisedBevel)
{
    const vorn::rc::Image& up = Look(GetParam(), 'U');
    for (const auto& [x, y] : GetParam().symbol)
        EXPECT_EQ(PixelAt(up, x, y), kBlack) << "symbol at " << x << "," << y;
    for (const auto& [x, y] : GetParam().clear)
        EXPECT_EQ(PixelAt(up, x, y), GetParam().face) << "face at " << x << "," << y;
    // Light falls from the upper left, so a raised button is brighter at its left and top edges.
    // Row and column 17 are the middle of 0 to 34, away from the corners where the edges meet.
    EXPECT_GT(Brightness(PixelAt(up, 0, 17)), Brightness(PixelAt(up, 34, 17)));
    EXPECT_GT(Brightness(PixelAt(up, 17, 0)), Brightness(PixelAt(up, 17, 34)));
}

TEST_P(PictureButtonTest, DownShowsTheSameSymbolInBlueOnASunkenBevel)
{
    const PointSet symbol = PixelsOf(Look(GetParam(), 'U'), kBlack);
    const vorn::rc::Image& down = Look(GetParam(), 'D');
    const PointSet blue = PixelsOf(down, kPressedBlue);
    // Guards the shape comparison below, which two empty sets would also pass.
    ASSERT_GE(blue.size(), 20u);
    EXPECT_TRUE(PixelsOf(down, kBlack).empty()) << "the pressed symbol is blue, not black";
    bool sameShape = false;
    // Tries the four offsets from 0,0 to 1,1. One of them must turn the whole up symbol into
    // exactly the blue pixels, so a missing or extra pixel fails all four.
    for (int dx = 0; dx <= 1; ++dx)
        for (int dy = 0; dy <= 1; ++dy)
            sameShape = sameShape || Shifted(symbol, dx, dy) == blue;
    EXPECT_TRUE(sameShape) << "the pressed symbol is the up symbol, at most a pixel lower and to the right";
    // The reverse of the up look: a sunken button is darker at its left and top edges.
    EXPECT_LT(Brightness(PixelAt(down, 0, 17)), Brightness(PixelAt(down, 34, 17)));
    EXPECT_LT(Brightness(PixelAt(down, 17, 0)), Brightness(PixelAt(down, 17, 34)));
}

TEST_P(PictureButtonTest, DisabledShowsAGreySymbolWithAWhiteEmboss)
{
    const PointSet symbol = PixelsOf(Look(GetParam(), 'U'), kBlack);
    const vorn::rc::Image& disabled = Look(GetParam(), 'X');
    // Unlike the pressed symbol, the grey one may not be shifted.
    EXPECT_EQ(PixelsOf(disabled, kDisabledGrey), symbol);
    const PointSet white = PixelsOf(disabled, kWhite);
    EXPECT_FALSE(white.empty());
    for (const Point& p : white) {
        // The emboss falls to the lower right, so a white pixel needs a symbol pixel to its left,
        // above it or diagonally between the two. In STOP a white pixel at 24,24 is accepted
        // because 23,23 belongs to the square.
        const bool besideSymbol = symbol.count({ p.first - 1, p.second }) || symbol.count({ p.first, p.second - 1 })
            || symbol.count({ p.first - 1, p.second - 1 });
        EXPECT_TRUE(besideSymbol) << "emboss pixel " << p.first << "," << p.second << " away from the symbol";
    }
    EXPECT_TRUE(PixelsOf(disabled, kBlack).empty());
}

TEST_P(PictureButtonTest, FocusIsUpWithADottedRectangleInsideTheBorder)
{
    const vorn::rc::Image& up = Look(GetParam(), 'U');
    const vorn::rc::Image& focus = Look(GetParam(), 'F');
    PointSet changed;
    // Compares the full bitmap, bevel included, so that the range checks below also prove the
    // bevel unchanged. A dot that falls on a pixel already black in the U look does not show up as
    // a change.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (PixelAt(up, x, y) != PixelAt(focus, x, y))
                changed.insert({ x, y });
    // Must come before the bounds are used: with no changed pixel they would keep their starting
    // values.
    ASSERT_FALSE(changed.empty());
    // Each bound starts beyond the opposite end, so the first changed pixel sets all four.
    int left = kSide, top = kSide, right = -1, bottom = -1;
    for (const auto& [x, y] : changed) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        EXPECT_EQ(PixelAt(focus, x, y), kBlack);
    }
    // Columns and rows 0, 1, 33 and 34 are the bevel, which leaves 2 to 32 for the rectangle.
    EXPECT_GE(left, 2);
    EXPECT_GE(top, 2);
    EXPECT_LE(right, kSide - 3);
    EXPECT_LE(bottom, kSide - 3);
    for (const auto& [x, y] : changed)
        EXPECT_TRUE(x == left || x == right || y == top || y == bottom) << x << "," << y << " is off the rectangle";
    // Counts the pixels of a solid outline with each corner once. A rectangle from 5 to 29 both
    // ways has 2 * 24 + 2 * 24 = 96, so between 33 and 95 changed pixels pass as dots.
    const size_t outline = static_cast<size_t>(2 * (right - left) + 2 * (bottom - top));
    EXPECT_GT(changed.size(), outline / 3) << "too few dots for a rectangle";
    EXPECT_LT(changed.size(), outline) << "a solid line, not dots";
}

INSTANTIATE_TEST_SUITE_P(Vorn, PictureButtonTest, ::testing::ValuesIn(Buttons()),
    [](const ::testing::TestParamInfo<ButtonArt>& info) { return std::string(info.param.caption); });

TEST(BitmapLookup, NamesIgnoreLetterCase)
{
    const vorn::rc::BitmapResource* upper = vorn::rc::FindBitmap("PLAYU");
    ASSERT_NE(upper, nullptr);
    // Compares pointers: the other spelling must lead to the same resource, not to an equal copy.
    EXPECT_EQ(vorn::rc::FindBitmap("playu"), upper);
    EXPECT_EQ(vorn::rc::FindBitmap("PlayU"), upper);
    EXPECT_EQ(vorn::rc::FindBitmap("PLAYZ"), nullptr);
    EXPECT_EQ(vorn::rc::FindBitmap(""), nullptr);
}

TEST(Banner, Bitmap130Is335By18AllPureBlueAt4Bits)
{
    const vorn::rc::BitmapResource* banner = vorn::rc::FindBitmap(IDB_BANNER);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->id, IDB_BANNER);
    EXPECT_TRUE(banner->name.empty());
    EXPECT_EQ(banner->image.width, 335);
    EXPECT_EQ(banner->image.height, 18);
    EXPECT_EQ(banner->image.bitsPerPixel, 4);
    ASSERT_EQ(banner->image.pixels.size(), 335u * 18u);
    // The bitmap has 4 bits per pixel, but pixels holds full colours, already looked up in its
    // palette.
    EXPECT_TRUE(std::all_of(banner->image.pixels.begin(), banner->image.pixels.end(), [](uint32_t p) { return p == kPressedBlue; }));
}

TEST(Banner, TheDialogsImageNameFindsIt)
{
    const vorn::rc::BitmapResource* banner = vorn::rc::FindBitmap(IDB_BANNER);
    ASSERT_NE(banner, nullptr);
    // "#" and a decimal number is the Windows notation for a numeric resource id given as a
    // string. The banner control in the main window's template names its bitmap this way.
    EXPECT_EQ(vorn::rc::FindBitmap("#130"), banner);
    EXPECT_EQ(vorn::rc::FindBitmap(131), nullptr);
}

TEST(ProgramIcon, TheLoadersImageIsTheHandDrawn32By32)
{
    const std::optional<vorn::rc::Image> icon = vorn::rc::FindIcon(IDR_MAINFRAME);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    EXPECT_EQ(icon->bitsPerPixel, 32);
    ASSERT_EQ(icon->pixels.size(), 32u * 32u);
    const std::set<uint32_t> colours(icon->pixels.begin(), icon->pixels.end());
    EXPECT_GE(colours.size(), 4u) << "a picture, not a plain square";
    // The top byte must be zero, because opacity is kept apart in alpha.
    EXPECT_TRUE(std::all_of(icon->pixels.begin(), icon->pixels.end(), [](uint32_t p) { return p <= 0xFFFFFF; }));
    EXPECT_TRUE(std::all_of(icon->alpha.begin(), icon->alpha.end(), [](uint8_t a) { return a == 0 || a == 255; }))
        << "drawn pixel by pixel: each pixel either clear or solid";
    // The id belongs to a bitmap, and an icon lookup must not cross over to another resource type.
    EXPECT_FALSE(vorn::rc::FindIcon(IDB_BANNER));
}

TEST(ProgramIcon, EverySizeIsClearAroundTheJukebox)
{
    const std::vector<vorn::rc::Image> images = vorn::rc::FindIconImages(IDR_MAINFRAME);
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(vorn::rc::FindIcon(IDR_MAINFRAME, 32)->width, 32) << "the loader's size";
    for (const vorn::rc::Image& image : images) {
        SCOPED_TRACE(std::to_string(image.width) + " x " + std::to_string(image.height));
        ASSERT_EQ(image.alpha.size(), image.pixels.size());
        auto alphaAt = [&](int x, int y) { return image.alpha[static_cast<size_t>(y * image.width + x)]; };
        EXPECT_EQ(alphaAt(0, 0), 0) << "the corners are clear, not the pink behind the picture";
        EXPECT_EQ(alphaAt(image.width - 1, 0), 0);
        EXPECT_EQ(alphaAt(image.width / 2, image.height / 2), 255) << "the jukebox itself is opaque";
    }
}

// The icon file holds the pictures of the desktop's icon theme, alpha and all, so that
// the window manager gets every size with its soft edges.
TEST(ProgramIcon, EachSizeIsTheIconThemesPictureAt32BitsWithItsAlpha)
{
    const std::vector<vorn::rc::Image> images = vorn::rc::FindIconImages(IDR_MAINFRAME);
    std::vector<int> sides;
    for (const vorn::rc::Image& image : images)
        sides.push_back(image.width);
    // Checks the order as well as the set of sizes: the images come from small to large.
    EXPECT_EQ(sides, (std::vector<int> { 16, 24, 32, 48, 64, 128, 256 }));
    for (const vorn::rc::Image& image : images) {
        SCOPED_TRACE(std::to_string(image.width) + " px");
        EXPECT_EQ(image.height, image.width);
        EXPECT_EQ(image.bitsPerPixel, 32);
        const std::string side = std::to_string(image.width);
        // VORN_ICON_THEME has to be a string literal, as it is joined with "/" at compile time.
        // Format_ARGB32 keeps colours unmultiplied by alpha, whatever format the PNG loads as.
        const QImage theme = QImage(QString::fromStdString(VORN_ICON_THEME "/" + side + "x" + side + "/apps/vorn.png"))
                                 .convertToFormat(QImage::Format_ARGB32);
        // Also catches a missing or unreadable PNG, which gives a QImage of size 0 x 0, before its
        // pixels are read.
        ASSERT_EQ(theme.size(), QSize(image.width, image.height));
        int differing = 0, partial = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const size_t at = static_cast<size_t>(y * image.width + x);
                const QRgb expected = theme.pixel(x, y);
                const bool clear = qAlpha(expected) == 0;
                // Where the theme's pixel is fully clear its colour can't be seen, so only the
                // alpha has to agree. Counting gives one failure for each size instead of up to
                // 65536 at 256 px.
                differing += image.alpha[at] != qAlpha(expected) || (!clear && image.pixels[at] != (expected & 0xFFFFFF));
                partial += image.alpha[at] > 0 && image.alpha[at] < 255;
            }
        }
        EXPECT_EQ(differing, 0);
        // The 32 px picture is exempt, because it is drawn with alpha 0 or 255 alone, as the
        // loader's image test demands.
        if (image.width != 32) {
            EXPECT_GT(partial, 0) << "no pixel partly covered: not drawn at its size";
        }
    }
}

TEST(Strings, AboutItemText)
{
    const std::string* text = vorn::rc::FindString(IDS_ABOUTBOX);
    ASSERT_NE(text, nullptr);
    // The katakana are half-width, and full-width ones would not compare equal.
    EXPECT_EQ(*text, "ﾊﾞｰｼﾞｮﾝ情報(Vorn) (&A)...");
    EXPECT_EQ(vorn::rc::FindString(IDD_PLAYER_DIALOG), nullptr);
}

}
