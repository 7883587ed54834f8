// The title banner of the running main window, read from the pixels of its work bitmap
// and of the banner control: the plain strip, the swing, the centring and the title's
// changes. The window's own timer is stopped once the test has what it needs from it,
// so that each WM_TIMER the test sends is exactly one tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "PlayerDlgProbe.h"
#include "tests/support/sound/wav_writer.h"
#include "mainwnd/PlayerDlg.h"

namespace {

const COLORREF kBannerBack = RGB(224, 200, 200);
const int kBannerWidth = 335;
const int kBannerHeight = 18;

// The offset of the text for m_nTick % 40.
const int kSwing[40] = { 20, 19, 19, 17, 16, 14, 11, 9, 6, 3, 0, -3, -6, -9, -11, -14, -16, -17, -19, -19,
    -20, -19, -19, -17, -16, -14, -11, -9, -6, -3, 0, 3, 6, 9, 11, 14, 16, 17, 19, 19 };

bool IsBack(uint32_t rgb)
{
    return (rgb & 0xFFFFFF) == ((GetRValue(kBannerBack) << 16) | (GetGValue(kBannerBack) << 8) | GetBValue(kBannerBack));
}

bool IsPlain(const vorn::testing::Image& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!IsBack(image.pixel(x, y)))
                return false;
    return true;
}

bool ColumnHasInk(const vorn::testing::Image& image, int x)
{
    for (int y = 0; y < image.height(); ++y)
        if (!IsBack(image.pixel(x, y)))
            return true;
    return false;
}

// The first column that is not plain background, or -1.
int FirstInkColumn(const vorn::testing::Image& image)
{
    for (int x = 0; x < image.width(); ++x)
        if (ColumnHasInk(image, x))
            return x;
    return -1;
}

int LastInkColumn(const vorn::testing::Image& image)
{
    for (int x = image.width() - 1; x >= 0; --x)
        if (ColumnHasInk(image, x))
            return x;
    return -1;
}

vorn::testing::Image Frame(CPlayerDlg& dlg)
{
    return vorn::testing::BitmapPixels(dlg.m_bmpBanner);
}

// What the banner should show with the title at x: drawn apart, in the banner's font.
vorn::testing::Image FrameWithTitleAt(CPlayerDlg& dlg, int x)
{
    CDC dc;
    dc.CreateCompatibleDC(&dlg.m_dcDisplay);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dlg.m_dcDisplay, kBannerWidth, kBannerHeight);
    CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
    CFont* pOldFont = dc.SelectObject(&dlg.m_fontBanner);
    dc.FillSolidRect(0, 0, kBannerWidth, kBannerHeight, kBannerBack);
    dc.TextOut(x, dlg.m_nTextY, dlg.m_strBanner);
    dc.SelectObject(pOldFont);
    dc.SelectObject(pOldBitmap);
    return vorn::testing::BitmapPixels(bitmap);
}

// The pixels the banner control shows inside its sunken edge.
vorn::testing::Image Shown(HWND hDlg)
{
    vorn::testing::Image grab = vorn::testing::Grab(::GetDlgItem(hDlg, IDC_BANNER));
    int edge = (grab.width() - kBannerWidth) / 2;
    return grab.copy(edge, edge, kBannerWidth, kBannerHeight);
}

void Tick(HWND hDlg)
{
    ::SendMessage(hDlg, WM_TIMER, 1, 0);
}

void TickToPhase(HWND hDlg, CPlayerDlg& dlg, int nPhase)
{
    do
        Tick(hDlg);
    while (dlg.m_nTick % 40 != nPhase);
}

// A title set as the play sequencing sets it.
void SetTitle(CPlayerDlg& dlg, const std::string& title)
{
    dlg.m_strBanner = title.c_str();
    dlg.CenterBannerText();
}

// Checks the frame of the last tick: the title at its centred x plus the swing.
void ExpectSwungFrame(CPlayerDlg& dlg, int nBearing)
{
    int nOffset = kSwing[dlg.m_nTick % 40];
    vorn::testing::Image frame = Frame(dlg);
    EXPECT_EQ(FirstInkColumn(frame) - nBearing - dlg.m_nTextX, nOffset) << "tick " << dlg.m_nTick;
    EXPECT_EQ(frame, FrameWithTitleAt(dlg, dlg.m_nTextX + nOffset)) << "tick " << dlg.m_nTick;
}

// How far into its cell the title's first ink lies.
int InkBearing(CPlayerDlg& dlg)
{
    return FirstInkColumn(FrameWithTitleAt(dlg, 0));
}

// Runs the main window in a directory of its own; body runs with the timer stopped.
void RunBanner(const std::function<void(CPlayerDlg&, HWND)>& body)
{
    WorkDir wd("banner");
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        ::KillTimer(hDlg, 1);
        body(dlg, hDlg);
    });
}

}

TEST(BannerTest, BeforeAnyTitleTheBannerIsPlain)
{
    RunBanner([](CPlayerDlg& dlg, HWND hDlg) {
        EXPECT_EQ(dlg.m_nBannerWidth, kBannerWidth);
        EXPECT_EQ(dlg.m_nBannerHeight, kBannerHeight);
        EXPECT_EQ(dlg.m_crBannerBack, kBannerBack);
        vorn::testing::Image frame = Frame(dlg);
        EXPECT_EQ(frame.width(), kBannerWidth);
        EXPECT_EQ(frame.height(), kBannerHeight);
        EXPECT_TRUE(IsPlain(frame));
        EXPECT_TRUE(IsPlain(vorn::testing::BitmapPixels(dlg.m_bmpBannerBack))) << "the blue resource is painted over";
        EXPECT_TRUE(IsPlain(Shown(hDlg)));

        Tick(hDlg);
        Tick(hDlg);
        EXPECT_TRUE(IsPlain(Frame(dlg))) << "an empty title draws nothing";
        EXPECT_TRUE(IsPlain(Shown(hDlg)));
        EXPECT_EQ(dlg.m_nTextX, (kBannerWidth - 0) / 2);
        EXPECT_EQ(dlg.m_nTextY, (kBannerHeight - 13) / 2);
    });
}

TEST(BannerTest, TheTitleSwingsByTheOffsetTableOverFortyTicks)
{
    // A title present from the start is centred by the banner's set-up, and the first
    // tick of the window's own timer draws it.
    WorkDir wd("banner");
    CPlayerDlg dlg;
    dlg.m_strBanner = "a.wav";
    RunPlayer(dlg, [&](HWND hDlg) {
        EXPECT_EQ(dlg.m_nTextX, 152) << "(335 - 30) / 2";
        EXPECT_EQ(dlg.m_nTextY, 2) << "(18 - 13) / 2";
        EXPECT_TRUE(IsPlain(Frame(dlg))) << "nothing is drawn before the first tick";
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.m_nTick >= 1; }));
        ::KillTimer(hDlg, 1);
        ASSERT_EQ(dlg.m_nTick, 1);
        int nBearing = InkBearing(dlg);
        EXPECT_EQ(FirstInkColumn(Frame(dlg)) - nBearing, 152 + 19) << "the first tick is at +19";
        EXPECT_EQ(Shown(hDlg), Frame(dlg)) << "the control shows the new frame";

        for (int n = 2; n <= 40; ++n) {
            Tick(hDlg);
            ASSERT_EQ(dlg.m_nTick, n);
            ExpectSwungFrame(dlg, nBearing);
            if (n == 20) {
                EXPECT_EQ(FirstInkColumn(Frame(dlg)) - nBearing, 152 - 20) << "the 20th tick is at -20";
            }
        }
        EXPECT_EQ(FirstInkColumn(Frame(dlg)) - nBearing, 152 + 20) << "the 40th tick is at +20";
        EXPECT_EQ(Shown(hDlg), Frame(dlg));
    });
}

TEST(BannerTest, TitlesAreCentredByTruncation)
{
    struct Case {
        const char* name;
        std::string title;
        int nTextX;
    };
    const Case cases[] = {
        { "an odd margin: (335 - 30) / 2", "a.wav", 152 },
        { "a full-width title: (335 - 96) / 2", "演奏中の曲名.wav", 119 },
        { "wider than the banner: (335 - 342) / 2, toward zero", std::string(57, 'W'), -3 },
        { "empty", "", 167 },
    };
    RunBanner([&](CPlayerDlg& dlg, HWND hDlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SetTitle(dlg, c.title);
            EXPECT_EQ(dlg.m_nTextX, c.nTextX);
            EXPECT_EQ(dlg.m_nTextY, 2);
            Tick(hDlg);
            EXPECT_EQ(Frame(dlg), FrameWithTitleAt(dlg, c.nTextX + kSwing[dlg.m_nTick % 40]));
        }
    });
}

TEST(BannerTest, ATitleWiderThanTheBannerIsClippedAtBothEndsAndStillSwings)
{
    RunBanner([](CPlayerDlg& dlg, HWND hDlg) {
        SetTitle(dlg, std::string(57, 'W'));
        ASSERT_EQ(dlg.m_nTextX, -3);
        int nBearing = InkBearing(dlg);

        TickToPhase(hDlg, dlg, 10);  // offset 0: the title runs past both edges
        vorn::testing::Image frame = Frame(dlg);
        EXPECT_LE(FirstInkColumn(frame), 2);
        EXPECT_GE(LastInkColumn(frame), kBannerWidth - 3);
        EXPECT_EQ(frame, FrameWithTitleAt(dlg, -3));

        TickToPhase(hDlg, dlg, 0);  // +20: the left end comes into view
        frame = Frame(dlg);
        EXPECT_EQ(FirstInkColumn(frame), 17 + nBearing);
        EXPECT_GE(LastInkColumn(frame), kBannerWidth - 3) << "still clipped on the right";
        EXPECT_EQ(frame, FrameWithTitleAt(dlg, 17));

        TickToPhase(hDlg, dlg, 20);  // -20: the right end comes into view
        frame = Frame(dlg);
        EXPECT_LE(FirstInkColumn(frame), 2) << "clipped on the left";
        EXPECT_LT(LastInkColumn(frame), -23 + 342);
        EXPECT_EQ(frame, FrameWithTitleAt(dlg, -23));
    });
}

TEST(BannerTest, ANewTitleKeepsThePhaseAndAnEmptiedOneLeavesItPlain)
{
    RunBanner([](CPlayerDlg& dlg, HWND hDlg) {
        SetTitle(dlg, "a.wav");
        for (int i = 0; i < 7; ++i)
            Tick(hDlg);
        int nTick = dlg.m_nTick;
        SetTitle(dlg, "another title.wav");
        EXPECT_EQ(dlg.m_nTick, nTick) << "centring counts no tick";
        EXPECT_EQ(dlg.m_nTextX, (kBannerWidth - 17 * 6) / 2);
        Tick(hDlg);
        EXPECT_EQ(dlg.m_nTick, nTick + 1);
        ExpectSwungFrame(dlg, InkBearing(dlg));

        dlg.m_strBanner.Empty();
        EXPECT_FALSE(IsPlain(Frame(dlg))) << "the last frame stays until the next tick";
        Tick(hDlg);
        EXPECT_TRUE(IsPlain(Frame(dlg)));
        EXPECT_TRUE(IsPlain(Shown(hDlg)));
    });
}

TEST(BannerTest, PlayingShowsEachTitleAndStoppingClearsIt)
{
    WorkDir wd("banner-play");
    vorn::test::WriteToneWav(wd.File("a.wav"), 440, 5000, 8000);
    vorn::test::WriteToneWav(wd.File("b.wav"), 660, 5000, 8000);
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        ::KillTimer(hDlg, 1);
        vorn::testing::DropFiles(hDlg, { wd.File("a.wav"), wd.File("b.wav") });
        vorn::testing::UserSelect(::GetDlgItem(hDlg, IDC_LIST_NAME), { 0, 1 });
        vorn::testing::Click(hDlg, IDC_PLAY);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.m_strBanner == "a.wav"; }));
        for (int i = 0; i < 5; ++i)
            Tick(hDlg);
        ExpectSwungFrame(dlg, InkBearing(dlg));
        int nTick = dlg.m_nTick;

        vorn::testing::Click(hDlg, IDC_NEXT);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.m_strBanner == "b.wav"; }));
        EXPECT_EQ(dlg.m_nTick, nTick);
        Tick(hDlg);
        ExpectSwungFrame(dlg, InkBearing(dlg));

        vorn::testing::Click(hDlg, IDC_STOP);
        ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.m_strBanner.IsEmpty(); }));
        Tick(hDlg);
        EXPECT_TRUE(IsPlain(Frame(dlg)));
    });
}

TEST(BannerTest, AnUnderscoreInTheTitleHasInkOnItsRow)
{
    RunBanner([](CPlayerDlg& dlg, HWND hDlg) {
        SetTitle(dlg, "a_440.wav");
        TickToPhase(hDlg, dlg, 10);  // offset 0
        vorn::testing::Image frame = Frame(dlg);
        // A half-width cell is 6 pixels wide in the banner's fixed-pitch face; the
        // underscore is the second cell, and its ink lies on the bottom rows of the cell.
        const int left = dlg.m_nTextX + 6, top = dlg.m_nTextY;
        int inkRows = 0, lowestInk = -1;
        for (int y = 0; y < kBannerHeight; ++y) {
            bool ink = false;
            for (int x = left; x < left + 6; ++x)
                ink = ink || !IsBack(frame.pixel(x, y));
            if (ink) {
                ++inkRows;
                lowestInk = y;
            }
        }
        EXPECT_GE(inkRows, 1) << "the underscore is drawn";
        EXPECT_LE(inkRows, 2) << "a line, not a letter";
        EXPECT_GE(lowestInk - top, 10) << "at the foot of the 13-pixel cell";
    });
}
