// The main window's buttons: the transport mask, the ICON button that sends the window
// out of the way and hands the foreground on, and the push buttons' mnemonics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OwnWindows.h"
#include "PlayerDlgProbe.h"
#include "mainwnd/PlayerDlg.h"
#include "platform/qt/qt_hooks.h"
#include "platform/rc/resources.h"

namespace {

struct Transport {
    int id;
    int bit;
    const char* name;
};

const Transport kTransport[] = {
    { IDC_PLAY, PLAYBTN_PLAY, "PLAY" },
    { IDC_STOP, PLAYBTN_STOP, "STOP" },
    { IDC_PRE, PLAYBTN_PRE, "PRE" },
    { IDC_NEXT, PLAYBTN_NEXT, "NEXT" },
};

bool ShowsBitmap(HWND hDlg, int nID, const std::string& bitmapName)
{
    const vorn::rc::BitmapResource* bitmap = vorn::rc::FindBitmap(bitmapName);
    vorn::testing::Image shown = vorn::testing::Grab(::GetDlgItem(hDlg, nID));
    if (!bitmap || shown.width() != bitmap->image.width || shown.height() != bitmap->image.height)
        return false;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) != bitmap->image.pixels[size_t(y * shown.width() + x)])
                return false;
    return true;
}

TEST(PlayButtons, EveryCallSetsAllFourByItsMask)
{
    // In sequence, so that each call must also undo what the one before set.
    const int masks[] = { 0xF, 0, PLAYBTN_PLAY, PLAYBTN_STOP | PLAYBTN_PRE | PLAYBTN_NEXT, PLAYBTN_STOP, PLAYBTN_PRE,
        PLAYBTN_NEXT, 0x10 | PLAYBTN_PLAY, -1, 0x7FFFFFF0, PLAYBTN_PLAY | PLAYBTN_NEXT };
    WorkDir wd("mask");
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        ASSERT_EQ(vorn::testing::FocusedControlId(hDlg), IDC_LIST_NAME);
        for (int mask : masks) {
            SCOPED_TRACE(mask);
            dlg.SetPlayButtons(mask);
            for (const Transport& button : kTransport) {
                SCOPED_TRACE(button.name);
                bool enabled = (mask & button.bit) != 0;
                EXPECT_EQ(vorn::testing::IsEnabled(hDlg, button.id), enabled);
                EXPECT_TRUE(ShowsBitmap(hDlg, button.id, std::string(button.name) + (enabled ? "U" : "X")));
            }
            EXPECT_TRUE(vorn::testing::IsEnabled(hDlg, IDC_ICON));
        }
    });
}

TEST(PlayButtons, AClickOnADisabledButtonDoesNothing)
{
    WorkDir wd("disabled");
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        dlg.SetPlayButtons(0);
        // STOP would set the idle mask; disabled, it must not run.
        vorn::testing::Click(hDlg, IDC_STOP);
        EXPECT_FALSE(vorn::testing::IsEnabled(hDlg, IDC_PLAY));
        EXPECT_FALSE(vorn::testing::IsEnabled(hDlg, IDC_STOP));
    });
}

struct IconCase {
    const char* title;
    int nOthers;  // opened before the player, the last one just below it
    std::function<void(const std::vector<HWND>&)> prepare;
    int nForeground;  // index into the others, or -1 for the player itself
};

const std::vector<IconCase>& IconCases()
{
    static const std::vector<IconCase> cases = {
        { "the window just below", 2, [](const std::vector<HWND>&) { }, 1 },
        { "one without a title is passed over", 2, [](const std::vector<HWND>& w) { ::SetWindowTextA(w[1], ""); }, 0 },
        { "a hidden one is passed over", 2, [](const std::vector<HWND>& w) { ::ShowWindow(w[1], SW_HIDE); }, 0 },
        { "a disabled one is passed over", 2, [](const std::vector<HWND>& w) { ::EnableWindow(w[1], FALSE); }, 0 },
        { "none passes: the walk ends at the player", 2,
            [](const std::vector<HWND>& w) {
                ::SetWindowTextA(w[1], "");
                ::ShowWindow(w[0], SW_HIDE);
            },
            -1 },
    };
    return cases;
}

TEST(IconButton, MinimisesMovesToTheBottomAndHandsTheForegroundOn)
{
    for (const IconCase& c : IconCases()) {
        SCOPED_TRACE(c.title);
        WorkDir wd("icon");
        WithOwnWindows(c.nOthers, [&](const std::vector<HWND>& others) {
            CPlayerDlg dlg;
            RunPlayer(dlg, [&](HWND hDlg) {
                ASSERT_EQ(::GetWindow(hDlg, GW_HWNDNEXT), others.back());
                c.prepare(others);
                vorn::testing::Click(hDlg, IDC_ICON);
                EXPECT_TRUE(::IsIconic(hDlg));
                EXPECT_TRUE(vorn::qt::IsInModalLoop(hDlg));
                HWND hExpected = c.nForeground < 0 ? hDlg : others[size_t(c.nForeground)];
                EXPECT_TRUE(vorn::testing::PumpUntil([&] { return ::GetForegroundWindow() == hExpected; }))
                    << "foreground " << ::GetForegroundWindow() << ", expected " << hExpected;
                // The window that got the foreground came up; the player stays behind all.
                if (hExpected != hDlg) {
                    EXPECT_EQ(::GetWindow(hDlg, GW_HWNDNEXT), nullptr);
                }
                EXPECT_TRUE(::IsIconic(hDlg));
            });
        });
    }
}

TEST(IconButton, AloneItOnlyMinimises)
{
    WorkDir wd("icon-alone");
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        ASSERT_EQ(::GetWindow(hDlg, GW_HWNDNEXT), nullptr);
        vorn::testing::Click(hDlg, IDC_ICON);
        EXPECT_TRUE(::IsIconic(hDlg));
        EXPECT_TRUE(vorn::qt::IsInModalLoop(hDlg));
        EXPECT_EQ(::GetWindow(hDlg, GW_HWNDNEXT), nullptr);
        vorn::testing::PumpFor(20);
        EXPECT_TRUE(::IsIconic(hDlg));
    });
}

TEST(PushButtons, MnemonicsPressThemFromTheList)
{
    WorkDir wd("mnemonic");
    wd.Write("a.wav", "");
    wd.Write("vrn.x", SettingsWithOptions("0", "0", "0") + "* " + wd.File("a.wav") + "\r\n");
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        HWND hList = ::GetDlgItem(hDlg, IDC_LIST_NAME);
        ASSERT_EQ(vorn::testing::ListItems(hList).size(), 1u);
        ASSERT_EQ(vorn::testing::FocusedControlId(hDlg), IDC_LIST_NAME);
        vorn::testing::PressKey(hDlg, vorn::testing::Key::D, vorn::testing::kAlt);
        // A mnemonic presses its button the way a click does, pressed then released.
        EXPECT_TRUE(vorn::testing::PumpUntil([&] { return vorn::testing::ListItems(hList).empty(); }));
        EXPECT_TRUE(vorn::testing::ListItems(::GetDlgItem(hDlg, IDC_LIST_PATH)).empty());
    });
}

// The window's own map has no entry for Help: without the program's application object
// (this binary has a plain one) the command goes nowhere. help_test.cpp has the rest.
TEST(PushButtons, HelpIsTheApplicationsNotTheWindows)
{
    WorkDir wd("help-elsewhere");
    CPlayerDlg dlg;
    vorn::testing::ClearMessageBoxes();
    RunPlayer(dlg, [&](HWND hDlg) {
        vorn::testing::Click(hDlg, ID_HELP_FINDER);
        vorn::testing::PumpFor(20);
        EXPECT_TRUE(vorn::qt::IsInModalLoop(hDlg));
    });
    EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
}

}
