// On a screen of twice the density the picture buttons show the bitmaps drawn for it,
// pixel for pixel, not the 35-pixel ones doubled.
#include <cstdlib>

#include "play_fixture.h"
#include "platform/rc/resources.h"

using namespace playtest;

namespace {

// Before the test main makes the application: every screen at a device pixel ratio of 2.
const bool kScaled = setenv("QT_SCALE_FACTOR", "2", 1) == 0;

QImage DenseResource(const std::string& name)
{
    const rc::BitmapResource* resource = rc::FindBitmap(name + "@2X");
    if (!resource)
        return QImage();
    QImage image(resource->image.width, resource->image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000 | resource->image.pixels[size_t(y * image.width() + x)]);
    return image;
}

// The button's pixels in the grab of the whole window, at device pixels.
QImage ButtonPixels(HWND hDlg, int nID)
{
    QImage window = vt::Grab(hDlg);
    RECT rect = vt::ControlRect(hDlg, nID);
    const qreal ratio = window.devicePixelRatio();
    QImage button = window.copy(QRect(int(rect.left * ratio), int(rect.top * ratio), int((rect.right - rect.left) * ratio),
        int((rect.bottom - rect.top) * ratio)));
    return button.convertToFormat(QImage::Format_RGB32);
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
        vt::PumpFor(100);
        // Stopped: PLAY and ICON up, the others disabled; none has the focus.
        const DenseCase cases[] = { { IDC_PLAY, "PLAYU" }, { IDC_STOP, "STOPX" }, { IDC_PRE, "PREX" }, { IDC_NEXT, "NEXTX" }, { IDC_ICON, "ICONU" } };
        for (const DenseCase& c : cases) {
            SCOPED_TRACE(c.bitmap);
            QImage expected = DenseResource(c.bitmap);
            ASSERT_EQ(expected.size(), QSize(70, 70)) << "no double-density bitmap in the resources";
            QImage shown = ButtonPixels(hDlg, c.nID);
            ASSERT_EQ(shown.size(), expected.size());
            EXPECT_EQ(shown, expected);
        }
    });
}
