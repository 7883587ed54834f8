// Bitmaps, brushes and fonts as objects: sizes, resources, wrappers, and release.
#include <gtest/gtest.h>

#include "gdi_pixels.h"
#include "platform/gdi/gdi_calls.h"
#include "platform/rc/resources.h"
#include "res/resource.h"

using vorn::test::gdi::AllPixels;
using vorn::test::gdi::PixelAt;

// Exercises the bitmap, brush and font wrappers by creating, loading, selecting and deleting
// objects, then reading back BITMAP records, pixels and live counts. Tests that follow an object's
// lifetime take the live count first and compare against it later, so objects already alive in the
// process do not matter. Pixel rectangles are left, top, right, bottom with the last two
// exclusive, so { 0, 0, 335, 18 } covers a 335 by 18 bitmap. A bitmap selected into a DC is
// swapped back out before the wrappers are destroyed.
TEST(ObjectsTest, CompatibleBitmapReportsItsSize)
{
    CDC display;
    display.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&display, 335, 18));
    BITMAP bm {};
    EXPECT_EQ(bitmap.GetBitmap(&bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 335);
    EXPECT_EQ(bm.bmHeight, 18);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmPlanes, 1);
    // A row may be padded, so only the lower bound is fixed: 335 pixels of 4 bytes make 1340.
    EXPECT_GE(bm.bmWidthBytes, 335 * 4);

    BITMAP partial {};
    partial.bmHeight = -1;
    // Two LONGs cover bmType and bmWidth, the first two fields, so the copy has to stop just
    // before bmHeight and leave its -1.
    EXPECT_EQ(bitmap.GetObject(int(sizeof(LONG) * 2), &partial), int(sizeof(LONG) * 2));
    EXPECT_EQ(partial.bmWidth, 335);
    EXPECT_EQ(partial.bmHeight, -1) << "no more than nCount bytes";
}

TEST(ObjectsTest, CreationFailures)
{
    CBitmap bitmap;
    // The zero width and the negative height cause these failures, not the null DC: a null DC with
    // 2 by 2 succeeds further down.
    EXPECT_FALSE(bitmap.CreateCompatibleBitmap(nullptr, 0, 10));
    EXPECT_FALSE(bitmap.CreateCompatibleBitmap(nullptr, 10, -1));
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
    BITMAP bm {};
    EXPECT_EQ(bitmap.GetBitmap(&bm), 0);

    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 2, 2));
    // Kept so that the refused second creation can be shown to leave the first bitmap attached,
    // neither replaced nor dropped.
    HGDIOBJ hFirst = bitmap.GetSafeHandle();
    EXPECT_FALSE(bitmap.CreateCompatibleBitmap(nullptr, 4, 4)) << "a wrapper holds one object";
    EXPECT_EQ(bitmap.GetSafeHandle(), hFirst);

    CBrush brush(RGB(1, 2, 3));
    EXPECT_FALSE(brush.CreateSolidBrush(RGB(4, 5, 6)));
    EXPECT_EQ(brush.GetObject(int(sizeof bm), &bm), 0) << "only bitmaps answer a BITMAP";
}

TEST(ObjectsTest, CompatibleBitmapStartsBlack)
{
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 3, 3);
    // Nothing draws between creation and this read, so the black comes from the creation itself.
    EXPECT_TRUE(AllPixels(bitmap, { 0, 0, 3, 3 }, RGB(0, 0, 0)));
}

TEST(ObjectsTest, LoadBitmapFromTheCompiledResources)
{
    // Two spellings of one resource: MAKEINTRESOURCE packs the number into the pointer value,
    // while "#130" is real text whose digits are read as the number. Both must reach the same
    // banner.
    struct Case {
        const char* name;
        LPCTSTR resource;
    };
    const Case cases[] = {
        { "MAKEINTRESOURCE", MAKEINTRESOURCE(IDB_BANNER) },
        { "#number", "#130" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(c.resource));
        BITMAP bm {};
        bitmap.GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, 335);
        EXPECT_EQ(bm.bmHeight, 18);
        EXPECT_TRUE(AllPixels(bitmap, { 0, 0, 335, 18 }, RGB(0, 0, 255)));
    }
    CBitmap byNumber;
    ASSERT_TRUE(byNumber.LoadBitmap(IDB_BANNER));
    // The last pixel of the 335 by 18 banner, since coordinates start at 0.
    EXPECT_EQ(PixelAt(byNumber, 334, 17), RGB(0, 0, 255));
}

TEST(ObjectsTest, LoadBitmapByNameIgnoresLetterCase)
{
    CBitmap upper, lower;
    ASSERT_TRUE(upper.LoadBitmap("PLAYU"));
    ASSERT_TRUE(lower.LoadBitmap("playu"));
    BITMAP a {}, b {};
    upper.GetBitmap(&a);
    lower.GetBitmap(&b);
    // Without this check two loads that both reported a width of 0 would pass the comparisons
    // below.
    EXPECT_GT(a.bmWidth, 0);
    EXPECT_EQ(a.bmWidth, b.bmWidth);
    EXPECT_EQ(a.bmHeight, b.bmHeight);
    EXPECT_NE(upper.GetSafeHandle(), lower.GetSafeHandle()) << "each load makes its own bitmap";
}

TEST(ObjectsTest, LoadBitmapOfAMissingResourceFails)
{
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadBitmap("NOSUCHBITMAP"));
    // The casts choose the overload: the number goes to the one taking an ID, the null to the one
    // taking a name.
    EXPECT_FALSE(bitmap.LoadBitmap(UINT(9999)));
    EXPECT_FALSE(bitmap.LoadBitmap(LPCTSTR(nullptr)));
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
}

TEST(ObjectsTest, WrappersReleaseWhatTheyHold)
{
    int nObjects = vorn::gdi::LiveObjectCount();
    int nDCs = vorn::gdi::LiveDCCount();
    {
        // The inner block exists for its closing brace: the destructors run there, and the counts
        // after it show what they released.
        CDC display, dc;
        display.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        dc.CreateCompatibleDC(&display);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&display, 4, 4);
        CBrush brush(RGB(224, 200, 200));
        CFont font;
        font.CreatePointFont(90, "ＭＳ ゴシック", &dc);
        // Three objects are the bitmap, the brush and the font; two DCs are the display and the
        // compatible one.
        EXPECT_EQ(vorn::gdi::LiveObjectCount(), nObjects + 3);
        EXPECT_EQ(vorn::gdi::LiveDCCount(), nDCs + 2);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        // Locals are destroyed in reverse order, so the bitmap goes before dc. Putting the old
        // bitmap back first means it is no longer selected by then.
        dc.SelectObject(pOld);
        EXPECT_EQ(vorn::gdi::LiveObjectCount(), nObjects + 3) << "the default objects are not counted";
    }
    EXPECT_EQ(vorn::gdi::LiveObjectCount(), nObjects);
    EXPECT_EQ(vorn::gdi::LiveDCCount(), nDCs);
}

TEST(ObjectsTest, DeleteObjectReleasesOnce)
{
    int nObjects = vorn::gdi::LiveObjectCount();
    CBrush brush(RGB(1, 1, 1));
    EXPECT_TRUE(brush.DeleteObject());
    EXPECT_EQ(brush.GetSafeHandle(), nullptr);
    EXPECT_FALSE(brush.DeleteObject());
    // The count was taken before the brush was made, so one release brings it back to nObjects; a
    // second release that counted would leave it one lower.
    EXPECT_EQ(vorn::gdi::LiveObjectCount(), nObjects);
    EXPECT_TRUE(brush.CreateSolidBrush(RGB(2, 2, 2))) << "an emptied wrapper can make a new object";
}

TEST(ObjectsTest, FromHandleAnswersThePermanentWrapperOfItsOwnKind)
{
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 2, 2);
    CBrush brush(RGB(1, 2, 3));
    EXPECT_EQ(CBitmap::FromHandle(bitmap), &bitmap);
    EXPECT_EQ(CBrush::FromHandle(brush), &brush);
    // The handle is live but belongs to a brush, so the lookup has to check the kind of object as
    // well as the handle.
    EXPECT_EQ(CBitmap::FromHandle(static_cast<HBITMAP>(brush.GetSafeHandle())), nullptr);
    EXPECT_EQ(CFont::FromHandle(nullptr), nullptr);
}

TEST(ObjectsTest, ATemporaryWrapperDiesWithItsHandle)
{
    int nObjects = vorn::gdi::LiveObjectCount();
    // Made by the plain call, so no permanent wrapper owns it and FromHandle has to supply a
    // temporary one. Asking twice must give the same pointer.
    HBRUSH hBrush = vorn::gdi::CreateSolidBrush(RGB(9, 8, 7));
    CBrush* pTemporary = CBrush::FromHandle(hBrush);
    ASSERT_NE(pTemporary, nullptr);
    EXPECT_EQ(CBrush::FromHandle(hBrush), pTemporary);
    COLORREF crColor = 0;
    EXPECT_TRUE(vorn::gdi::BrushColorOf(*pTemporary, &crColor));
    EXPECT_EQ(crColor, RGB(9, 8, 7));
    EXPECT_TRUE(pTemporary->DeleteObject()) << "deletes the handle and, with it, the wrapper";
    EXPECT_EQ(vorn::gdi::LiveObjectCount(), nObjects);
    // Asks by handle, because pTemporary went with the deletion and may not be touched any more.
    EXPECT_FALSE(vorn::gdi::BrushColorOf(hBrush, &crColor));
}

TEST(ObjectsTest, StockObjectsSurviveDeletion)
{
    CDC dc, other;
    dc.CreateCompatibleDC(nullptr);
    other.CreateCompatibleDC(nullptr);
    CBitmap bitmap, otherBitmap;
    bitmap.CreateCompatibleBitmap(&dc, 2, 2);
    otherBitmap.CreateCompatibleBitmap(&dc, 2, 2);
    // The first selection into a fresh DC returns its default bitmap, which is the only way this
    // test gets hold of it.
    CBitmap* pDefault = dc.SelectObject(&bitmap);
    HGDIOBJ hDefault = pDefault->GetSafeHandle();
    pDefault->DeleteObject();
    CBitmap* pOtherDefault = other.SelectObject(&otherBitmap);
    ASSERT_NE(pOtherDefault, nullptr);
    // Both DCs start with the same default handle, so the second DC shows whether the deletion
    // attempted through the first one had an effect.
    EXPECT_EQ(pOtherDefault->GetSafeHandle(), hDefault) << "the default bitmap is still there";
    // Both DCs get the default back, which frees the two test bitmaps from selection before they
    // are destroyed.
    EXPECT_EQ(dc.SelectObject(pOtherDefault), &bitmap);
    other.SelectObject(pOtherDefault);
}

TEST(ObjectsTest, IconsAreDrawnAtTheirPoint)
{
    // Width, height, bits per pixel, then pixels as 0xRRGGBB: 0x0000FF is the blue expected below,
    // whereas the same number as a COLORREF would be red.
    vorn::rc::Image image { 2, 2, 24, { 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF } };
    HICON hIcon = vorn::gdi::CreateIcon(image);
    ASSERT_NE(hIcon, nullptr);
    ASSERT_NE(vorn::qt::ImageOf(vorn::gdi::SurfaceOfIcon(hIcon)), nullptr);
    EXPECT_EQ(vorn::qt::ImageOf(vorn::gdi::SurfaceOfIcon(hIcon))->size(), QSize(2, 2));
    vorn::test::gdi::Canvas canvas(5, 5, RGB(224, 200, 200));
    EXPECT_TRUE(canvas.dc.DrawIcon(1, 2, hIcon));
    // At (1, 2) a 2 by 2 icon covers x 1 to 2 and y 2 to 3. The points (0, 2) and (3, 3) lie just
    // outside and keep the canvas colour.
    EXPECT_TRUE(AllPixels(canvas.bitmap, { 1, 2, 3, 4 }, RGB(0, 0, 255)));
    EXPECT_EQ(PixelAt(canvas.bitmap, 0, 2), RGB(224, 200, 200));
    EXPECT_EQ(PixelAt(canvas.bitmap, 3, 3), RGB(224, 200, 200));
    EXPECT_FALSE(canvas.dc.DrawIcon(0, 0, nullptr));

    // A 4 by 4 image needs 16 pixels and this one has 2, so no icon may be made from it.
    vorn::rc::Image broken { 4, 4, 24, { 1, 2 } };
    EXPECT_EQ(vorn::gdi::CreateIcon(broken), nullptr) << "pixels that do not fill the size";
}
