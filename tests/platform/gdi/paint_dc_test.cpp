// DCs that draw through a widget's painter while it is painted, as the window backend
// makes them for WM_PAINT, WM_ERASEBKGND, WM_CTLCOLOR and owner-drawn buttons.
#include <gtest/gtest.h>

#include "afxwin.h"
#include "gdi_pixels.h"
#include "driver.h"
#include "platform/gdi/gdi_calls.h"
#include "platform/rc/resources.h"
#include "res/resource.h"

namespace {

const COLORREF kBack = RGB(224, 200, 200);

// Takes red from bits 16 to 23 and blue from the lowest byte, while a COLORREF holds red lowest.
// So 0x0000FF, which is blue, becomes RGB(0, 0, 255), the number 0xFF0000.
COLORREF RgbOf(uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

COLORREF ImagePixel(const QImage& image, int x, int y)
{
    return RgbOf(image.pixel(x, y));
}

COLORREF ImagePixel(const vorn::testing::Image& image, int x, int y)
{
    return RgbOf(image.pixel(x, y));
}

// A dialog that paints its client area itself, as the main window does when minimised.
class CPaintingDlg : public CDialog {
public:
    CPaintingDlg() : CDialog(IDD_ABOUTBOX) { }
    HICON m_hIcon { nullptr };
    int m_nPaints { 0 };
    // Set by OnPaint and kept once set, so a single paint without a DC is remembered until the
    // test looks.
    bool m_bPaintDCMissing { false };

protected:
    // Fills the whole client area and returns TRUE to say that the background is done; the pixels
    // OnPaint leaves alone keep kBack.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        CRect rect;
        GetClientRect(&rect);
        CBrush brush(kBack);
        pDC->FillRect(&rect, &brush);
        return TRUE;
    }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        ++m_nPaints;
        m_bPaintDCMissing |= dc.GetSafeHdc() == nullptr;
        // Covers x and y from 0 to 5, so pixel 6 already shows the background.
        dc.FillSolidRect(0, 0, 6, 6, RGB(0, 128, 152));
        dc.DrawIcon(7, 7, m_hIcon);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintingDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

}

// The DC draws through a painter that the test owns, so the DC is ended first, then the painter,
// and only then are the pixels read.
TEST(PaintDCTest, DrawsThroughThePainter)
{
    QImage surface(20, 10, QImage::Format_RGB32);
    surface.fill(Qt::white);
    QPainter painter(&surface);
    vorn::qt::PainterSurface paintSurface(&painter, surface.size());
    HDC hDC = vorn::gdi::BeginPaintDC(paintSurface);
    CDC* pDC = CDC::FromHandle(hDC);
    CBrush brush(kBack);
    CRect rect(0, 0, 20, 10);
    pDC->FillRect(&rect, &brush);

    vorn::test::gdi::Canvas source(5, 5, RGB(0, 0, 255));
    // Five pixels from (3, 2) reach to (7, 6), so (8, 6) is the first one outside and keeps the
    // background.
    EXPECT_TRUE(pDC->BitBlt(3, 2, 5, 5, &source.dc, 0, 0, SRCCOPY));
    vorn::gdi::EndPaintDC(hDC);
    painter.end();

    EXPECT_EQ(ImagePixel(surface, 0, 0), kBack);
    EXPECT_EQ(ImagePixel(surface, 19, 9), kBack);
    EXPECT_EQ(ImagePixel(surface, 3, 2), RGB(0, 0, 255));
    EXPECT_EQ(ImagePixel(surface, 7, 6), RGB(0, 0, 255));
    EXPECT_EQ(ImagePixel(surface, 8, 6), kBack);
}

// Plays a colour handler's part: it sets colours and mode through the temporary CDC, and the
// backend reads them by handle before the DC ends.
TEST(PaintDCTest, TheBackendReadsWhatAColourHandlerLeft)
{
    QImage surface(4, 4, QImage::Format_RGB32);
    QPainter painter(&surface);
    vorn::qt::PainterSurface paintSurface(&painter, surface.size());
    HDC hDC = vorn::gdi::BeginPaintDC(paintSurface);
    EXPECT_EQ(vorn::gdi::TextColorOf(hDC), RGB(0, 0, 0));
    EXPECT_EQ(vorn::gdi::BkColorOf(hDC), RGB(255, 255, 255));
    EXPECT_EQ(vorn::gdi::BkModeOf(hDC), OPAQUE);
    CDC* pDC = CDC::FromHandle(hDC);
    pDC->SetTextColor(RGB(0, 128, 152));
    pDC->SetBkColor(RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    EXPECT_EQ(vorn::gdi::TextColorOf(hDC), RGB(0, 128, 152));
    EXPECT_EQ(vorn::gdi::BkColorOf(hDC), RGB(255, 255, 255));
    EXPECT_EQ(vorn::gdi::BkModeOf(hDC), TRANSPARENT);
    int nDCs = vorn::gdi::LiveDCCount();
    vorn::gdi::EndPaintDC(hDC);
    EXPECT_EQ(vorn::gdi::LiveDCCount(), nDCs - 1) << "the DC and its temporary wrapper are gone";
}

TEST(PaintDCTest, CPaintDCDrawsOnTheWindowBeingPainted)
{
    // Sixteen pixels of one blue, 4 by 4. Drawn at (7, 7) the icon ends at (10, 10), and (11, 11)
    // is background again.
    vorn::rc::Image blue { 4, 4, 24, std::vector<uint32_t>(16, 0x0000FF) };
    CPaintingDlg dlg;
    dlg.m_hIcon = vorn::gdi::CreateIcon(blue);
    vorn::testing::Image shown;
    vorn::testing::RunModal(dlg, [&](HWND hDlg) {
        // Only grabbed here, while the dialog is up; the pixels are checked after it has closed.
        shown = vorn::testing::Grab(hDlg);
        CPaintDC outside(CWnd::FromHandle(hDlg));
        EXPECT_EQ(outside.GetSafeHdc(), nullptr) << "outside a paint there is nothing to draw on";
        EXPECT_FALSE(outside.DrawIcon(0, 0, dlg.m_hIcon));
    });
    // Has to hold first: with no paint at all, m_bPaintDCMissing would still be false and prove
    // nothing.
    ASSERT_GT(dlg.m_nPaints, 0);
    EXPECT_FALSE(dlg.m_bPaintDCMissing);
    EXPECT_EQ(ImagePixel(shown, 0, 0), RGB(0, 128, 152));
    EXPECT_EQ(ImagePixel(shown, 5, 5), RGB(0, 128, 152));
    EXPECT_EQ(ImagePixel(shown, 7, 7), RGB(0, 0, 255));
    EXPECT_EQ(ImagePixel(shown, 10, 10), RGB(0, 0, 255));
    EXPECT_EQ(ImagePixel(shown, 11, 11), kBack);
    EXPECT_EQ(ImagePixel(shown, 6, 2), kBack);
}
