// DCs that draw through a widget's painter while it is painted, as the window backend
// makes them for WM_PAINT, WM_ERASEBKGND, WM_CTLCOLOR and owner-drawn buttons.
#include <gtest/gtest.h>

#include "afxwin.h"
#include "gdi_pixels.h"
#include "platform/gdi/gdi_backend.h"

namespace {

const COLORREF kBack = RGB(224, 200, 200);

COLORREF ImagePixel(const QImage& image, int x, int y)
{
    QRgb rgb = image.pixel(x, y);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// A window handle that names no window: the graphics service only uses it as a key.
HWND FakeWindow()
{
    static int anchor;
    return reinterpret_cast<HWND>(&anchor);
}

}

TEST(PaintDCTest, DrawsThroughThePainter)
{
    QImage surface(20, 10, QImage::Format_RGB32);
    surface.fill(Qt::white);
    QPainter painter(&surface);
    HDC hDC = qtgdi::BeginPaintDC(&painter, surface.size());
    CDC* pDC = CDC::FromHandle(hDC);
    CBrush brush(kBack);
    CRect rect(0, 0, 20, 10);
    pDC->FillRect(&rect, &brush);

    gditest::Canvas source(5, 5, RGB(0, 0, 255));
    EXPECT_TRUE(pDC->BitBlt(3, 2, 5, 5, &source.dc, 0, 0, SRCCOPY));
    qtgdi::EndPaintDC(hDC);
    painter.end();

    EXPECT_EQ(ImagePixel(surface, 0, 0), kBack);
    EXPECT_EQ(ImagePixel(surface, 19, 9), kBack);
    EXPECT_EQ(ImagePixel(surface, 3, 2), RGB(0, 0, 255));
    EXPECT_EQ(ImagePixel(surface, 7, 6), RGB(0, 0, 255));
    EXPECT_EQ(ImagePixel(surface, 8, 6), kBack);
}

TEST(PaintDCTest, TheBackendReadsWhatAColourHandlerLeft)
{
    QImage surface(4, 4, QImage::Format_RGB32);
    QPainter painter(&surface);
    HDC hDC = qtgdi::BeginPaintDC(&painter, surface.size());
    EXPECT_EQ(qtgdi::TextColorOf(hDC), RGB(0, 0, 0));
    EXPECT_EQ(qtgdi::BkColorOf(hDC), RGB(255, 255, 255));
    EXPECT_EQ(qtgdi::BkModeOf(hDC), OPAQUE);
    CDC* pDC = CDC::FromHandle(hDC);
    pDC->SetTextColor(RGB(0, 128, 152));
    pDC->SetBkColor(RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    EXPECT_EQ(qtgdi::TextColorOf(hDC), RGB(0, 128, 152));
    EXPECT_EQ(qtgdi::BkColorOf(hDC), RGB(255, 255, 255));
    EXPECT_EQ(qtgdi::BkModeOf(hDC), TRANSPARENT);
    int nDCs = gdi::LiveDCCount();
    qtgdi::EndPaintDC(hDC);
    EXPECT_EQ(gdi::LiveDCCount(), nDCs - 1) << "the DC and its temporary wrapper are gone";
}

TEST(PaintDCTest, CPaintDCDrawsOnTheWindowBeingPainted)
{
    QImage surface(16, 16, QImage::Format_RGB32);
    surface.fill(Qt::white);
    rc::Image blue { 4, 4, 24, std::vector<uint32_t>(16, 0x0000FF) };
    HICON hIcon = qtgdi::CreateIconFromImage(blue);

    CWnd wnd;
    wnd.m_hWnd = FakeWindow();
    {
        QPainter painter(&surface);
        HDC hWindowDC = qtgdi::BeginPaintDC(&painter, surface.size(), wnd.m_hWnd);
        {
            CPaintDC dc(&wnd);
            EXPECT_NE(dc.GetSafeHdc(), hWindowDC) << "a DC of its own, with its own state";
            EXPECT_EQ(dc.m_ps.rcPaint.right, 16);
            EXPECT_EQ(dc.m_ps.rcPaint.bottom, 16);
            EXPECT_TRUE(dc.DrawIcon(6, 6, hIcon));
        }
        qtgdi::EndPaintDC(hWindowDC);
    }
    {
        CPaintDC dc(&wnd);
        EXPECT_FALSE(dc.DrawIcon(0, 0, hIcon)) << "outside a paint there is nothing to draw on";
    }
    wnd.m_hWnd = nullptr;

    EXPECT_EQ(ImagePixel(surface, 6, 6), RGB(0, 0, 255));
    EXPECT_EQ(ImagePixel(surface, 9, 9), RGB(0, 0, 255));
    EXPECT_EQ(ImagePixel(surface, 10, 10), RGB(255, 255, 255));
    EXPECT_EQ(ImagePixel(surface, 0, 0), RGB(255, 255, 255));
}
