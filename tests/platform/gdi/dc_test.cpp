// Device contexts: defaults, state, and what SelectObject hands back.
#include <gtest/gtest.h>

#include "platform/gdi/gdi_calls.h"
#include "platform/testing/driver.h"

// These defaults belong to the new DC itself: no object has been selected and no setter called
// yet.
TEST(DCTest, NewMemoryDCDrawsBlackTextOnAnOpaqueWhiteBackground)
{
    CDC display;
    ASSERT_TRUE(display.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&display));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

TEST(DCTest, SettersReturnThePreviousValue)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // Each call's answer is the value the call before it left, and the first one's is the default.
    // A setter that returned its new value would fail at once.
    EXPECT_EQ(dc.SetBkColor(RGB(224, 200, 200)), RGB(255, 255, 255));
    EXPECT_EQ(dc.SetBkColor(RGB(1, 2, 3)), RGB(224, 200, 200));
    EXPECT_EQ(dc.SetTextColor(RGB(0, 128, 152)), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 128, 152));
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetBkMode(OPAQUE), TRANSPARENT);
    // Zero is the failure answer here, and the mode set before must survive the refused call.
    EXPECT_EQ(dc.SetBkMode(12345), 0) << "an unknown mode is refused";
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

// A memory DC made for the display answers with the display's figures, so text measured in it fits
// the screen.
TEST(DCTest, ResolutionIsTheScreens)
{
    CDC display;
    display.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&display);
    EXPECT_EQ(display.GetDeviceCaps(LOGPIXELSY), vorn::testing::ScreenDpi());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), vorn::testing::ScreenDpi());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), vorn::testing::ScreenDpi());
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32);
}

// A CDC without a handle answers each call with that call's own failure value instead of crashing:
// kInvalidColor for colours, 0 for the mode and the extent, FALSE or null for the rest.
TEST(DCTest, CallsOnAnEmptyDCFail)
{
    CDC dc;
    EXPECT_EQ(dc.GetTextColor(), vorn::gdi::kInvalidColor);
    EXPECT_EQ(dc.SetBkColor(0), vorn::gdi::kInvalidColor);
    EXPECT_EQ(dc.GetBkMode(), 0);
    EXPECT_EQ(dc.GetTextExtent("a.wav").cx, 0);
    EXPECT_FALSE(dc.TextOut(0, 0, "a.wav"));
    EXPECT_FALSE(dc.DeleteDC());
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 4, 4);
    // Null because the DC is empty, whatever became of the bitmap made from it above.
    EXPECT_EQ(dc.SelectObject(&bitmap), nullptr);
}

TEST(DCTest, SelectObjectReturnsWhatWasSelectedBefore)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap first, second;
    first.CreateCompatibleBitmap(&dc, 10, 10);
    second.CreateCompatibleBitmap(&dc, 20, 20);

    // The selections run default, first, second, default, first, and each call must hand back the
    // object before it in that row, by address.
    CBitmap* pDefault = dc.SelectObject(&first);
    ASSERT_NE(pDefault, nullptr) << "a new DC holds a default bitmap";
    EXPECT_NE(pDefault->GetSafeHandle(), nullptr);
    EXPECT_EQ(dc.SelectObject(&second), &first) << "the permanent wrapper comes back, not a copy";
    EXPECT_EQ(dc.SelectObject(pDefault), &second);
    EXPECT_EQ(dc.SelectObject(&first), pDefault) << "the default keeps one wrapper";
    // The bitmaps are destroyed before dc, which was declared first, so the default goes back in
    // while they still exist.
    dc.SelectObject(pDefault);
}

TEST(DCTest, SelectObjectOfFontsAndBrushes)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "ＭＳ ゴシック", &dc));
    CBrush brush(RGB(224, 200, 200));

    CFont* pOldFont = dc.SelectObject(&font);
    ASSERT_NE(pOldFont, nullptr);
    EXPECT_EQ(dc.SelectObject(pOldFont), &font);

    CBrush* pOldBrush = dc.SelectObject(&brush);
    ASSERT_NE(pOldBrush, nullptr);
    EXPECT_EQ(dc.SelectObject(pOldBrush), &brush);

    // The cast picks the overload for any object. A brush was exchanged in between, so the answer
    // has to be the old font and not whatever was selected last.
    CGdiObject* pOld = dc.SelectObject(static_cast<CGdiObject*>(&font));
    EXPECT_EQ(pOld, pOldFont) << "the general overload answers the object of the same kind";
    EXPECT_EQ(dc.SelectObject(static_cast<CGdiObject*>(pOld)), static_cast<CGdiObject*>(&font));
}

// The refusals return null and change nothing: after second is turned down, the bitmap is still in
// first, as selecting it there again shows.
TEST(DCTest, ABitmapGoesIntoOneMemoryDCAtATime)
{
    CDC display, first, second;
    display.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    first.CreateCompatibleDC(&display);
    second.CreateCompatibleDC(&display);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&display, 8, 8);

    EXPECT_EQ(display.SelectObject(&bitmap), nullptr) << "the display holds no bitmap";
    CBitmap* pOld = first.SelectObject(&bitmap);
    ASSERT_NE(pOld, nullptr);
    EXPECT_EQ(second.SelectObject(&bitmap), nullptr);
    EXPECT_EQ(first.SelectObject(&bitmap), &bitmap) << "selecting it again into its own DC is fine";
    first.SelectObject(pOld);
    CBitmap* pOldSecond = second.SelectObject(&bitmap);
    EXPECT_NE(pOldSecond, nullptr) << "once taken out, another DC may have it";
    second.SelectObject(pOldSecond);

    first.SelectObject(&bitmap);
    // Deleted with the bitmap still selected; had the DC kept its hold, second would be refused as
    // before.
    first.DeleteDC();
    EXPECT_NE(second.SelectObject(&bitmap), nullptr) << "deleting a DC lets go of its bitmap";
    second.SelectObject(pOldSecond);
}

// The font and then the bitmap are destroyed at the end of the inner scope while dc still has them
// selected. The DC has to fall back to its defaults, or the drawing after it would use freed
// objects.
TEST(DCTest, DeletingASelectedObjectLeavesTheDCUsable)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pDefault = nullptr;
    {
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, 8, 8);
        pDefault = dc.SelectObject(&bitmap);
        CFont font;
        font.CreatePointFont(90, "ＭＳ ゴシック", &dc);
        dc.SelectObject(&font);
    }
    dc.FillSolidRect(0, 0, 8, 8, RGB(1, 2, 3));
    EXPECT_GT(dc.GetTextExtent("a").cy, 0) << "the default font is back";
    CBitmap other;
    other.CreateCompatibleBitmap(&dc, 8, 8);
    // SelectObject returns what was selected, so this answer shows that the default returned
    // without anyone selecting it.
    EXPECT_EQ(dc.SelectObject(&other), pDefault) << "the default bitmap is back";
    dc.SelectObject(pDefault);
}

// For a handle that a CDC is attached to, FromHandle returns that very object. For another it
// makes a temporary one, returns the same one on later calls and keeps it until the DC is deleted.
TEST(DCTest, FromHandleGivesTheAttachedObjectOrOneThatLivesWithTheHandle)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_EQ(CDC::FromHandle(dc.GetSafeHdc()), &dc);
    EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);

    HDC hDC = vorn::gdi::CreateMemoryDC(nullptr);
    CDC* pTemporary = CDC::FromHandle(hDC);
    ASSERT_NE(pTemporary, nullptr);
    EXPECT_EQ(pTemporary->GetSafeHdc(), hDC);
    EXPECT_EQ(CDC::FromHandle(hDC), pTemporary);
    pTemporary->SetTextColor(RGB(0, 128, 152));
    // The colour is stored with the DC and not in the wrapper, so the call by handle sees what was
    // set through the object.
    EXPECT_EQ(vorn::gdi::GetTextColor(hDC), RGB(0, 128, 152));
    // Counted while both DCs live, so deleting one must lower the count by exactly one.
    int nLive = vorn::gdi::LiveDCCount();
    EXPECT_TRUE(vorn::gdi::DeleteDC(hDC));
    EXPECT_EQ(vorn::gdi::LiveDCCount(), nLive - 1);
}

TEST(DCTest, AttachAndDetach)
{
    HDC hDC = vorn::gdi::CreateMemoryDC(nullptr);
    {
        CDC dc;
        ASSERT_TRUE(dc.Attach(hDC));
        EXPECT_FALSE(dc.Attach(hDC)) << "one DC at a time";
        EXPECT_EQ(CDC::FromHandle(hDC), &dc);
        // Detach empties the object, so its destructor has no DC to delete and the handle stays
        // good.
        EXPECT_EQ(dc.Detach(), hDC);
        EXPECT_EQ(dc.GetSafeHdc(), nullptr);
    }
    EXPECT_EQ(vorn::gdi::GetBkMode(hDC), OPAQUE) << "a detached DC outlives the object";
    {
        CDC dc;
        dc.Attach(hDC);
    }
    // Zero is the answer for a handle that is no longer a DC.
    EXPECT_EQ(vorn::gdi::GetBkMode(hDC), 0) << "an attached DC dies with the object";
}

// As in a paint: WM_ERASEBKGND's handler gets a temporary CDC, then OnPaint's CPaintDC
// takes the same DC for a while.
TEST(DCTest, ATemporaryWrapperOutlastsAnAttachedOne)
{
    HDC hDC = vorn::gdi::CreateMemoryDC(nullptr);
    // Taken before the attach, so the DC has two wrappers at once. The attached one is found by
    // FromHandle, but the temporary one must stay usable.
    CDC* pTemporary = CDC::FromHandle(hDC);
    {
        CDC dc;
        ASSERT_TRUE(dc.Attach(hDC));
        EXPECT_EQ(CDC::FromHandle(hDC), &dc) << "the attached object speaks for the DC";
        pTemporary->SetBkColor(RGB(1, 2, 3));
        EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
        // Without this the destructor of dc would delete the DC, and the lookup after the block
        // would ask for a dead handle.
        dc.Detach();
    }
    EXPECT_EQ(CDC::FromHandle(hDC), pTemporary);
    EXPECT_TRUE(vorn::gdi::DeleteDC(hDC)) << "and the temporary object goes with the DC";
}

TEST(DCTest, DCsDeletedInAnyOrderLeaveTheOthersWorking)
{
    // The baseline: DCs alive before the test do not disturb the counts.
    int nLive = vorn::gdi::LiveDCCount();
    HDC dcs[5];
    for (int i = 0; i < 5; ++i) {
        dcs[i] = vorn::gdi::CreateMemoryDC(nullptr);
        ASSERT_NE(dcs[i], nullptr);
        // A colour of its own for each DC, so one that took over another's state after a deletion
        // is noticed.
        vorn::gdi::SetBkColor(dcs[i], RGB(i, 0, 0));
    }
    // Takes two from the middle and then the first, leaving 2 and 4, so the count is nLive + 2.
    for (int i : { 1, 3, 0 })
        EXPECT_TRUE(vorn::gdi::DeleteDC(dcs[i]));
    EXPECT_EQ(vorn::gdi::LiveDCCount(), nLive + 2);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        bool deleted = i == 0 || i == 1 || i == 3;
        EXPECT_EQ(vorn::gdi::GetBkColor(dcs[i]), deleted ? vorn::gdi::kInvalidColor : RGB(i, 0, 0));
        // Deleting a second time fails and the survivors are deleted here, which brings the count
        // back to nLive.
        EXPECT_EQ(vorn::gdi::DeleteDC(dcs[i]), deleted ? FALSE : TRUE);
    }
    EXPECT_EQ(vorn::gdi::LiveDCCount(), nLive);
}
