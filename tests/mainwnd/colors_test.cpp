// The colour scheme, read from the pixels of the real windows: the main window's playlist
// in teal on white, its background and group box label black on pink, and the options
// dialog and the About box in the same pink with black text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerDlgProbe.h"
#include "mainwnd/PlayerDlg.h"
#include "tests/dialogs/painted_pixels.h"

namespace {

const COLORREF kPink = RGB(224, 200, 200);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kTeal = RGB(0, 128, 152);
const COLORREF kWhite = RGB(255, 255, 255);

using vorn::test::dialogs::Children;
using vorn::test::dialogs::IsGroupBox;
using vorn::test::dialogs::RectIn;

void ExpectText(const vorn::testing::Image& image, const QRect& area, COLORREF fore, COLORREF back, const char* what)
{
    vorn::test::dialogs::Ink ink = vorn::test::dialogs::InkOf(image, area, fore, back);
    EXPECT_GT(ink.nFore, 0) << what << ": no pixel of the text colour";
    EXPECT_GT(ink.nBack, 0) << what << ": no pixel of the background";
    EXPECT_EQ(ink.nOther, 0) << what << ": " << ink.firstOther;
}

HWND FirstGroupBox(HWND hDlg)
{
    for (HWND h : Children(hDlg))
        if (IsGroupBox(h))
            return h;
    return nullptr;
}

const int kLabelBand = 16;  // the group box label's line: the 12 px dialog font and its cell

// Every pixel of the dialog's own background (outside its visible controls, inside
// group boxes) is pink.
void ExpectPinkBackground(HWND hDlg)
{
    vorn::testing::Image image = vorn::testing::Grab(hDlg);
    ASSERT_FALSE(image.isNull());
    std::vector<QRect> covered;
    for (HWND h : Children(hDlg)) {
        if (!::IsWindowVisible(h))
            continue;
        QRect r = RectIn(hDlg, h);
        if (IsGroupBox(h)) {
            covered.push_back(QRect(r.left() - 1, r.top() - 1, r.width() + 2, kLabelBand));
            covered.push_back(QRect(r.left() - 1, r.top() - 1, 4, r.height() + 2));
            covered.push_back(QRect(r.right() - 2, r.top() - 1, 4, r.height() + 2));
            covered.push_back(QRect(r.left() - 1, r.bottom() - 2, r.width() + 2, 4));
        } else {
            covered.push_back(r.adjusted(-1, -1, 1, 1));
        }
    }
    int nChecked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            bool inControl = false;
            for (const QRect& r : covered)
                inControl = inControl || r.contains(x, y);
            if (inControl)
                continue;
            ++nChecked;
            if (vorn::test::dialogs::ColorAt(image, x, y) != kPink) {
                ADD_FAILURE() << "background pixel (" << x << ", " << y << ") is not pink";
                return;
            }
        }
    }
    EXPECT_GT(nChecked, image.width() * image.height() / 4);
}

// The label of a group box sits on its top line; its columns are the ones with ink.
void ExpectGroupBoxLabel(HWND hDlg, const char* what)
{
    HWND hGroup = FirstGroupBox(hDlg);
    ASSERT_NE(hGroup, nullptr);
    vorn::testing::Image image = vorn::testing::Grab(hDlg);
    QRect band = RectIn(hDlg, hGroup);
    band.setHeight(kLabelBand);
    int first = -1, last = -1;
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (vorn::test::dialogs::Gray(image.pixel(x, y)) < 80) {
                first = first < 0 ? x : first;
                last = x;
            }
    ASSERT_GE(first, 0) << what << ": no dark label";
    ExpectText(image, QRect(first, band.top(), last - first + 1, band.height()), kBlack, kPink, what);
}

std::string Settings(const std::vector<std::string>& paths)
{
    std::string text = "[ Kido_Opt ] =\r\n0\r\n\r\n[ Rand_Opt ] =\r\n0\r\n\r\n[ Mini_Opt ] =\r\n0\r\n\r\n[ Wav_Files ] =\r\n";
    for (const std::string& path : paths)
        text += "  " + path + "\r\n";
    return text;
}

TEST(MainWindowColors, PlaylistIsTealOnWhite)
{
    WorkDir wd("colors");
    std::vector<std::string> paths;
    for (const char* name : { "Morning.wav", "Evening.wav", "Night.wav" }) {
        paths.push_back(wd.File(name));
        wd.Write(name, "");  // an entry shows its name only while its file is there
    }
    wd.Write("vrn.x", Settings(paths));
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hMain) {
        HWND hList = ::GetDlgItem(hMain, IDC_LIST_NAME);
        ASSERT_EQ(vorn::testing::ListItems(hList).size(), 3u);
        // Off the list, so that no item carries a focus frame.
        ::SetFocus(::GetDlgItem(hMain, IDC_SETTINGS));
        vorn::testing::PumpFor(0);
        vorn::testing::Image image = vorn::testing::Grab(hList);
        ExpectText(image, vorn::test::dialogs::Whole(image).adjusted(3, 3, -3, -3), kTeal, kWhite, "playlist");
    });
}

TEST(MainWindowColors, BackgroundAndGroupBoxLabelAreBlackOnPink)
{
    WorkDir wd("colors");
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hMain) {
        ExpectPinkBackground(hMain);
        ExpectGroupBoxLabel(hMain, "操作(&O)");
    });
}

TEST(SecondaryDialogColors, OptionsDialogIsPinkWithBlackText)
{
    WorkDir wd("colors");
    CPlayerDlg dlg;
    bool opened = false;
    RunPlayer(dlg, [&](HWND hMain) {
        vorn::testing::WhenDialogOpens(IDD_OPTION_DIALOG, [&](HWND hOpt) {
            opened = true;
            ExpectPinkBackground(hOpt);
            ExpectGroupBoxLabel(hOpt, "オプション");
            for (int nID : { IDC_CHECK_AUTOPLAY, IDC_CHECK_MINIMIZE, IDC_CHECK_RANDOM }) {
                SCOPED_TRACE("check box " + std::to_string(nID));
                vorn::testing::Image image = vorn::testing::Grab(::GetDlgItem(hOpt, nID));
                // Right of the box itself: the label and its background.
                ExpectText(image, QRect(image.width() / 4, 0, image.width() - image.width() / 4, image.height()),
                    kBlack, kPink, "check box label");
            }
        });
        vorn::testing::Click(hMain, IDC_SETTINGS);
    });
    EXPECT_TRUE(opened);
}

TEST(SecondaryDialogColors, AboutBoxIsPinkWithBlackText)
{
    WorkDir wd("colors");
    CPlayerDlg dlg;
    int nTexts = 0;
    RunPlayer(dlg, [&](HWND hMain) {
        vorn::testing::WhenDialogOpens(IDD_ABOUTBOX, [&](HWND hAbout) {
            ExpectPinkBackground(hAbout);
            for (HWND h : Children(hAbout)) {
                if (!vorn::test::dialogs::IsTextStatic(h))
                    continue;
                ++nTexts;
                vorn::testing::Image image = vorn::testing::Grab(h);
                ExpectText(image, vorn::test::dialogs::Whole(image), kBlack, kPink, "About text");
            }
        });
        ::SendMessage(hMain, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    });
    EXPECT_EQ(nTexts, 2);
}

}
