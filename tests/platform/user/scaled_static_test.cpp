// A sunken bitmap static at 1.5 times the normal scale (a 144 dpi desktop): its edge is
// whole on all four sides, around the image, as at 96 dpi.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cstdlib>

#include "afxgdi.h"
#include "hand_made_dialog.h"
#include "platform/qt/qt_peers.h"

namespace {

// Before the test main makes the application object, which reads it.
const bool kScaled = (setenv("QT_FONT_DPI", "144", 1), true);

const int kStatic = 300;
const COLORREF kBlue = RGB(0, 0, 255);

bool IsColour(QRgb rgb, const QColor& colour)
{
    return qRed(rgb) == colour.red() && qGreen(rgb) == colour.green() && qBlue(rgb) == colour.blue();
}

int CountInRow(const QImage& image, int y, const QColor& colour)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += IsColour(image.pixel(x, y), colour);
    return n;
}

int CountInColumn(const QImage& image, int x, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += IsColour(image.pixel(x, y), colour);
    return n;
}

}

TEST(ScaledBitmapStatic, TheSunkenEdgeIsWholeAroundTheImage)
{
    ASSERT_TRUE(kScaled);
    vorn::test::user::HandMadeDialog dlg(vorn::test::user::Template({ vorn::test::user::Item("STATIC", kStatic, "", 5, 5, 40, 10, WS_VISIBLE | SS_BITMAP | SS_SUNKEN),
        vorn::test::user::Item("BUTTON", 1, "OK", 5, 20, 40, 12, WS_VISIBLE | WS_TABSTOP) }));
    HWND hStatic = ::GetDlgItem(dlg.m_hWnd, kStatic);
    QWidget* widget = vorn::qt::WidgetOf(hStatic);
    ASSERT_NE(widget, nullptr);
    if (widget->devicePixelRatioF() < 1.25)
        GTEST_SKIP() << "this platform does not scale by its font resolution";

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 20, 6);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 20, 6, kBlue);
    dc.SelectObject(pOld);
    ::SendMessage(hStatic, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(bitmap.GetSafeHandle())));
    vorn::testing::PumpFor(5);

    QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(shown.width(), 22) << "grabbed in device pixels";
    const QColor dark = widget->palette().color(QPalette::Dark), light = widget->palette().color(QPalette::Light);
    const int w = shown.width(), h = shown.height();
    // Dark above and to the left, light below and to the right, which take the corners.
    EXPECT_EQ(CountInRow(shown, 0, dark), w - 1) << "top";
    EXPECT_EQ(CountInColumn(shown, 0, dark), h - 1) << "left";
    EXPECT_EQ(CountInRow(shown, h - 1, light), w) << "bottom";
    EXPECT_EQ(CountInColumn(shown, w - 1, light), h) << "right";
    EXPECT_TRUE(IsColour(shown.pixel(w / 2, h / 2), QColor(0, 0, 255))) << "the image inside";
}
