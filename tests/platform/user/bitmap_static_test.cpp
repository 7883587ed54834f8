// A bitmap static shows each new frame at once, and is not painted again for a frame
// whose pixels did not change: the banner hands it one ten times a second.
#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>

#include "afxgdi.h"
#include "hand_made_dialog.h"
#include "platform/qt/qt_peers.h"

namespace {

// Hands a bitmap static the same bitmap handle again and again and counts the paint events its Qt
// widget receives. Each step redraws the frame through a memory DC, sends it with STM_SETIMAGE,
// pumps events and compares the paint count from before and after, then reads one pixel of what is
// shown. The steps share the bitmaps and the counter, and whether a step should paint depends on
// what the one before left on screen, so their order matters.
const int kStatic = 300;
const int kWidth = 20, kHeight = 6;
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);

class PaintCounter : public QObject {
public:
    int m_nPaints { 0 };

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Adds 1 for a paint event and 0 for another; returning false lets the event go on to the
        // widget, which still has to draw.
        m_nPaints += event->type() == QEvent::Paint;
        return false;
    }
};

COLORREF ShownAt(HWND hStatic, int x, int y)
{
    uint32_t rgb = vorn::testing::Grab(hStatic).pixel(x, y);
    // The pixel has red in bits 16 to 23 while a COLORREF has it in the lowest byte, so the
    // channels are taken apart and packed again.
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The banner's way: a background bitmap copied over the frame, then handed to the static.
struct Banner {
    CDC dcBack, dcFrame;
    CBitmap bmpBack, bmpFrame;
    CBitmap* pOldBack { nullptr };
    CBitmap* pOldFrame { nullptr };
    Banner()
    {
        dcBack.CreateCompatibleDC(nullptr);
        dcFrame.CreateCompatibleDC(nullptr);
        bmpBack.CreateCompatibleBitmap(&dcBack, kWidth, kHeight);
        bmpFrame.CreateCompatibleBitmap(&dcFrame, kWidth, kHeight);
        pOldBack = dcBack.SelectObject(&bmpBack);
        pOldFrame = dcFrame.SelectObject(&bmpFrame);
        dcBack.FillSolidRect(0, 0, kWidth, kHeight, kBlue);
    }
    ~Banner()
    {
        // Members are destroyed in reverse order, the bitmaps before the DCs, and GDI does not
        // delete a bitmap still selected into a DC, so the old ones go back first.
        dcBack.SelectObject(pOldBack);
        dcFrame.SelectObject(pOldFrame);
    }
    void CopyBack() { dcFrame.BitBlt(0, 0, kWidth, kHeight, &dcBack, 0, 0, SRCCOPY); }
};

}

TEST(BitmapStatic, ANewFrameIsShownAtOnceAndTheSameFrameIsNotPaintedAgain)
{
    vorn::test::user::HandMadeDialog dlg(vorn::test::user::Template({ vorn::test::user::Item("STATIC", kStatic, "", 5, 5, 40, 10, WS_VISIBLE | SS_BITMAP),
        vorn::test::user::Item("BUTTON", 1, "OK", 5, 20, 40, 12, WS_VISIBLE | WS_TABSTOP) }));
    HWND hStatic = ::GetDlgItem(dlg.m_hWnd, kStatic);
    QWidget* widget = vorn::qt::WidgetOf(hStatic);
    ASSERT_NE(widget, nullptr);
    PaintCounter counter;
    widget->installEventFilter(&counter);
    Banner banner;
    auto show = [&] {
        ::SendMessage(hStatic, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(banner.bmpFrame.GetSafeHandle())));
        vorn::testing::PumpFor(5);
        // A running total, which is why the loop below takes its own count before drawing.
        return counter.m_nPaints;
    };

    struct Step {
        const char* name;
        std::function<void()> draw;
        bool painted;
        COLORREF shown;  // at (3, 2)
    };
    const Step steps[] = {
        { "the first frame", [&] { banner.CopyBack(); }, true, kBlue },
        { "the same frame", [&] { banner.CopyBack(); }, false, kBlue },
        { "the same frame again", [&] { banner.CopyBack(); }, false, kBlue },
        { "a frame with a mark", [&] {
             banner.CopyBack();
             // Covers x 2 to 4 and y 1 to 3, which puts the probed pixel (3, 2) at its centre.
             banner.dcFrame.FillSolidRect(2, 1, 3, 3, kRed);
         },
            true, kRed },
        { "the mark copied over", [&] { banner.CopyBack(); }, true, kBlue },
        { "the background changed", [&] {
             banner.dcBack.FillSolidRect(0, 0, kWidth, kHeight, kRed);
             banner.CopyBack();
         },
            true, kRed },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        int nBefore = counter.m_nPaints;
        step.draw();
        int nAfter = show();
        EXPECT_EQ(nAfter > nBefore, step.painted);
        EXPECT_EQ(ShownAt(hStatic, 3, 2), step.shown);
    }
    widget->removeEventFilter(&counter);
}
