// While the options dialog or the About box is open, the main window goes on: its timer
// keeps swinging the banner and the device's end-of-play notifications keep advancing the
// play queue.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_fixtures.h"
#include "tests/support/sound/wav_writer.h"
#include "mainwnd/PlayerDlg.h"
#include "tests/mainwnd/PlayerDlgProbe.h"

namespace {

// A dialog and the way to open it from the main window. open returns only once the dialog has been
// closed again.
struct Opener {
    const char* name;
    int nIDTemplate;
    std::function<void(HWND)> open;
};

const std::vector<Opener>& Openers()
{
    static const std::vector<Opener> openers = {
        { "the options dialog", IDD_OPTION_DIALOG, [](HWND hMain) { vorn::testing::Click(hMain, IDC_SETTINGS); } },
        { "the About box", IDD_ABOUTBOX, [](HWND hMain) { ::SendMessage(hMain, WM_SYSCOMMAND, IDM_ABOUTBOX, 0); } },
    };
    return openers;
}

// Reads the bitmap that the main window keeps for the banner and not the screen, so a dialog lying
// over the window does not matter.
vorn::testing::Image BannerFrame(CPlayerDlg& dlg)
{
    return vorn::testing::BitmapPixels(dlg.m_bmpBanner);
}

TEST(NestedLoops, BannerSwingsAndQueueAdvancesWhileADialogIsOpen)
{
    for (const Opener& opener : Openers()) {
        SCOPED_TRACE(opener.name);
        WorkDir wd("nested");
        std::vector<std::string> paths;
        for (const char* name : { "a.wav", "b.wav", "c.wav" }) {
            paths.push_back(wd.File(name));
            vorn::test::WriteToneWav(paths.back(), 500, 150, 8000);
        }
        // Auto-play is off, so the click on PLAY is what starts the queue, and random is off, so
        // the positions must follow one another in order.
        wd.Write("vrn.x", vorn::test::dialogs::SettingsText({ 0, 0, 0 }, paths));
        CPlayerDlg dlg;
        bool opened = false;
        RunPlayer(dlg, [&](HWND hMain) {
            vorn::testing::Click(hMain, IDC_PLAY);
            ASSERT_EQ(dlg.m_nQueuePos, 0);
            // The watch is set before the dialog is opened, because all its checks have to run
            // inside the dialog's own message loop.
            vorn::testing::WhenDialogOpens(opener.nIDTemplate, [&](HWND hDlg) {
                opened = ::IsWindowVisible(hDlg);
                int nTick = dlg.m_nTick;
                vorn::testing::Image frame = BannerFrame(dlg);
                bool bMoved = false;
                // Three files of 150 ms: the queue goes round to where it was, and on.
                std::vector<int> positions { dlg.m_nQueuePos };
                bool bWent = vorn::testing::PumpUntil([&] {
                    // Once seen, a movement stays noted: the banner swings, and may be back at the
                    // first frame when the other conditions are met.
                    bMoved = bMoved || BannerFrame(dlg) != frame;
                    // Only changes are recorded. Five entries are four steps, for example 0, 1, 2,
                    // 0, 1, which takes the queue past its end and back to the start.
                    if (dlg.m_nQueuePos != positions.back())
                        positions.push_back(dlg.m_nQueuePos);
                    return dlg.m_nTick >= nTick + 5 && bMoved && positions.size() >= 5;
                });
                EXPECT_TRUE(bWent) << "ticks " << dlg.m_nTick - nTick << ", positions " << positions.size();
                EXPECT_TRUE(bMoved) << "the banner stood still";
                // With three files the position after 2 must be (2 + 1) % 3 = 0.
                for (size_t i = 1; i < positions.size(); ++i)
                    EXPECT_EQ(positions[i], (positions[i - 1] + 1) % 3) << "step " << i;
                // Closing the dialog here is what lets opener.open return, so that the click on
                // STOP can follow.
                vorn::testing::PressKey(hDlg, vorn::testing::Key::Escape);
            });
            opener.open(hMain);
            vorn::testing::Click(hMain, IDC_STOP);
        });
        // If the dialog had never opened, none of the checks inside the watch would have run, and
        // the test would pass without testing anything.
        EXPECT_TRUE(opened);
        // The text of the first box is read only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(vorn::testing::MessageBoxes().empty()) << vorn::testing::MessageBoxes().front().text;
    }
}

}
