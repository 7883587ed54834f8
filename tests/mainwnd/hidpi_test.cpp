// On a screen of twice the density the picture buttons show the bitmaps drawn for it,
// pixel for pixel, not the 35-pixel ones doubled; the banner is drawn at the screen's own
// pixels.
#include <cstdlib>

#include "play_fixture.h"
#include "platform/rc/resources.h"

using namespace vorn::test::mainwnd;

namespace {

// Before the test main makes the application: every screen at a device pixel ratio of 2.
const bool kScaled = setenv("QT_SCALE_FACTOR", "2", 1) == 0;

vorn::testing::Image DenseResource(const std::string& name)
{
    const vorn::rc::BitmapResource* resource = vorn::rc::FindBitmap(name + "@2X");
    if (!resource)
        return {};
    vorn::testing::Image image(resource->image.width, resource->image.height, 0u);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000 | resource->image.pixels[size_t(y * image.width() + x)]);
    return image;
}

// The button's pixels in the grab of the whole window, at device pixels.
vorn::testing::Image ButtonPixels(HWND hDlg, int nID)
{
    vorn::testing::Image window = vorn::testing::Grab(hDlg);
    RECT rect = vorn::testing::ControlRect(hDlg, nID);
    const int ratio = 2;  // QT_SCALE_FACTOR above
    vorn::testing::Image button = window.copy(rect.left * ratio, rect.top * ratio, (rect.right - rect.left) * ratio,
        (rect.bottom - rect.top) * ratio);
    return button;
}

struct DenseCase {
    int nID;
    const char* bitmap;
};

}

TEST(DenseButtons, EachPictureButtonShowsItsDoubleDensityBitmap)
{
    ASSERT_TRUE(kScaled);
    PlaySession session;
    session.WriteTones({ "a.wav" }, kLongMs);
    session.WriteSettings(0, 0, { "a.wav" }, {});
    session.Run([&](LoggedPlayerDlg&, HWND hDlg) {
        vorn::testing::PumpFor(100);
        // Stopped: PLAY and ICON up, the others disabled; none has the focus.
        const DenseCase cases[] = { { IDC_PLAY, "PLAYU" }, { IDC_STOP, "STOPX" }, { IDC_PRE, "PREX" }, { IDC_NEXT, "NEXTX" }, { IDC_ICON, "ICONU" } };
        for (const DenseCase& c : cases) {
            SCOPED_TRACE(c.bitmap);
            vorn::testing::Image expected = DenseResource(c.bitmap);
            ASSERT_EQ(expected.width(), 70) << "no double-density bitmap in the resources";
            ASSERT_EQ(expected.height(), 70);
            vorn::testing::Image shown = ButtonPixels(hDlg, c.nID);
            ASSERT_EQ(shown.width(), expected.width());
            ASSERT_EQ(shown.height(), expected.height());
            EXPECT_EQ(shown, expected);
        }
    });
}

// Whether every 2 x 2 block of the image is one colour: a picture doubled.
static bool IsPixelDoubled(const vorn::testing::Image& image)
{
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            uint32_t c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c)
                return false;
        }
    return true;
}

TEST(DenseBanner, TheTitleIsDrawnAtTheScreensPixelsAndShownAsDrawn)
{
    ASSERT_TRUE(kScaled);
    PlaySession session;
    session.WriteTones({ "a.wav" }, kLongMs);
    session.WriteSettings(0, 0, { "a.wav" }, { "a.wav" });
    session.Run([&](LoggedPlayerDlg& dlg, HWND hDlg) {
        vorn::testing::Click(hDlg, IDC_PLAY);
        ASSERT_TRUE(WaitForStarts(dlg, 1));
        vorn::testing::PumpFor(300);
        // The program still counts the banner in its own pixels.
        BITMAP bm {};
        dlg.m_bmpBanner.GetObject(sizeof(BITMAP), &bm);
        EXPECT_EQ(bm.bmWidth, dlg.m_nBannerWidth);
        EXPECT_EQ(bm.bmHeight, dlg.m_nBannerHeight);
        vorn::testing::Image frame = vorn::testing::BitmapPixels(dlg.m_bmpBanner);
        ASSERT_EQ(frame.width(), 2 * dlg.m_nBannerWidth);
        ASSERT_EQ(frame.height(), 2 * dlg.m_nBannerHeight);
        EXPECT_FALSE(IsPixelDoubled(frame)) << "the title was drawn at half the density and doubled";
        // The banner control shows the frame as drawn, inside its sunken edge.
        RECT rect = vorn::testing::ControlRect(hDlg, IDC_BANNER);
        EXPECT_EQ(rect.right - rect.left, dlg.m_nBannerWidth + 2);
        EXPECT_EQ(rect.bottom - rect.top, dlg.m_nBannerHeight + 2);
        vorn::testing::Image shown = vorn::testing::Grab(::GetDlgItem(hDlg, IDC_BANNER));
        EXPECT_EQ(shown.copy(2, 2, frame.width(), frame.height()), frame);
    });
}
