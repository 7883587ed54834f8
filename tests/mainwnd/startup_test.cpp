// The main window as it comes up: its controls at their template places, the buttons'
// first states and looks, the tab order, the system menu, the keys that must not close
// it, the three ways that do, the minimise after start-up and the start-up directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "OwnWindows.h"
#include "PlayerDlgProbe.h"
#include "mainwnd/PlayerDlg.h"
#include "platform/qt/qt_hooks.h"
#include "platform/rc/resources.h"

namespace {

// Counts the closes that reach the window's own handler.
class ClosingPlayerDlg : public CPlayerDlg {
public:
    int m_nCloses { 0 };

protected:
    // OnClose is reached through the message map, not through a virtual call, so the ON_WM_CLOSE
    // entry below is what puts this handler ahead of the one in CPlayerDlg.
    afx_msg void OnClose()
    {
        ++m_nCloses;
        // The base handler must still run: the close tests expect the settings to be written and
        // the dialog to end with IDOK.
        CPlayerDlg::OnClose();
    }
    DECLARE_MESSAGE_MAP()
};

// Naming CPlayerDlg as the base passes every message without an entry here on to the player's own
// map, so the subclass behaves like the real window apart from the count.
BEGIN_MESSAGE_MAP(ClosingPlayerDlg, CPlayerDlg)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

RECT TemplatePixels(HWND hDlg, const vorn::rc::DialogItem& item)
{
    // Template items hold a corner and a size in dialog units, while MapDialogRect converts a
    // rectangle's edges. The far edges are therefore summed before the conversion, which also
    // keeps a width from being rounded on its own.
    RECT r { item.x, item.y, item.x + item.cx, item.y + item.cy };
    ::MapDialogRect(hDlg, &r);
    return r;
}

bool IsPictureButton(int nID)
{
    // These five are measured and compared as pictures. The place test expects them at 35 by 35
    // pixels instead of their template size.
    return nID == IDC_PLAY || nID == IDC_STOP || nID == IDC_PRE || nID == IDC_NEXT || nID == IDC_ICON;
}

// The grabbed control against a bitmap resource, pixel by pixel (0 when they are equal).
int PixelsDifferingFrom(const vorn::testing::Image& shown, const char* bitmapName)
{
    const vorn::rc::BitmapResource* bitmap = vorn::rc::FindBitmap(bitmapName);
    // An unknown bitmap name or a different size gives -1, so a caller that expects 0 fails here
    // too, and the loops below never index past the resource's pixels.
    if (!bitmap || shown.width() != bitmap->image.width || shown.height() != bitmap->image.height)
        return -1;
    // The mask drops the top byte of the grabbed pixel, so only the 24 colour bits count. The
    // resource is read row by row: in a picture 35 wide, the pixel at x 3, y 2 is entry 2 * 35 + 3
    // = 73.
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) != bitmap->image.pixels[size_t(y * shown.width() + x)])
                ++differing;
    return differing;
}

int FocusAfterTab(HWND hDlg, int modifiers = vorn::testing::kNoModifiers)
{
    vorn::testing::PressKey(hDlg, vorn::testing::Key::Tab, modifiers);
    return vorn::testing::FocusedControlId(hDlg);
}

// Entry i is the focus after i + 1 presses, so the control that had the focus beforehand is not
// recorded at the start. It appears last when nSteps equals the number of tab stops.
std::vector<int> TabCycle(HWND hDlg, int nSteps, int modifiers = vorn::testing::kNoModifiers)
{
    std::vector<int> ids;
    for (int i = 0; i < nSteps; ++i)
        ids.push_back(FocusAfterTab(hDlg, modifiers));
    return ids;
}

TEST(PlayerStartup, EveryControlOfTheTemplateIsAtItsPlace)
{
    WorkDir wd("places");
    const vorn::rc::DialogTemplate* tmpl = vorn::rc::FindDialog(IDD_PLAYER_DIALOG);
    ASSERT_NE(tmpl, nullptr);
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        RECT client;
        ::GetClientRect(hDlg, &client);
        // The template's full size goes through the same conversion as its items, so the client
        // area has to match it exactly, with no room for borders or caption.
        RECT whole { 0, 0, tmpl->cx, tmpl->cy };
        ::MapDialogRect(hDlg, &whole);
        EXPECT_EQ(client.right, whole.right);
        EXPECT_EQ(client.bottom, whole.bottom);

        // The children are walked side by side with the template's items, so this checks their
        // order as well as their places. A control created out of turn fails the ID comparison.
        HWND hChild = ::GetWindow(hDlg, GW_CHILD);
        for (const vorn::rc::DialogItem& item : tmpl->items) {
            SCOPED_TRACE(item.id);
            // An ASSERT inside the lambda leaves only the lambda. RunPlayer still finishes and the
            // test function goes on after it.
            ASSERT_NE(hChild, nullptr);
            EXPECT_EQ(::GetDlgCtrlID(hChild), item.id);
            RECT want = TemplatePixels(hDlg, item);
            RECT got = vorn::testing::ControlRect(hDlg, item.id);
            EXPECT_EQ(got.left, want.left);
            EXPECT_EQ(got.top, want.top);
            // Picture buttons take only their top left corner from the template. The banner gets
            // no size check at all, and every other control must match on all four edges.
            if (IsPictureButton(item.id)) {
                EXPECT_EQ(got.right - got.left, 35);
                EXPECT_EQ(got.bottom - got.top, 35);
            } else if (item.id != IDC_BANNER) {
                EXPECT_EQ(got.right, want.right);
                EXPECT_EQ(got.bottom, want.bottom);
            }
            hChild = ::GetWindow(hChild, GW_HWNDNEXT);
        }
        // The walk must be used up together with the template: a window left over here would be a
        // child that the template doesn't list.
        EXPECT_EQ(hChild, nullptr);
    });
}

TEST(PlayerStartup, OnlyPlayIsEnabledAndTheOthersShowTheirDisabledLooks)
{
    WorkDir wd("looks");
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        struct Look {
            int id;
            bool enabled;
            const char* bitmap;
        };
        // The focus is in the list box, so no button shows its focus look.
        const Look looks[] = {
            { IDC_PLAY, true, "PLAYU" },
            { IDC_STOP, false, "STOPX" },
            { IDC_PRE, false, "PREX" },
            { IDC_NEXT, false, "NEXTX" },
            { IDC_ICON, true, "ICONU" },
        };
        ASSERT_EQ(vorn::testing::FocusedControlId(hDlg), IDC_LIST_NAME);
        for (const Look& look : looks) {
            SCOPED_TRACE(look.bitmap);
            EXPECT_EQ(vorn::testing::IsEnabled(hDlg, look.id), look.enabled);
            EXPECT_TRUE(vorn::testing::IsShown(hDlg, look.id));
            EXPECT_EQ(PixelsDifferingFrom(vorn::testing::Grab(::GetDlgItem(hDlg, look.id)), look.bitmap), 0);
        }
        for (int id : { IDC_LIST_NAME, IDC_DELETE, IDC_SETTINGS, ID_HELP_FINDER })
            EXPECT_TRUE(vorn::testing::IsEnabled(hDlg, id)) << id;
    });
}

TEST(PlayerStartup, AFocusedPictureButtonShowsItsFocusLook)
{
    WorkDir wd("focus-look");
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        // STOP, PRE and NEXT are disabled at the start, so two Tabs from the name list reach PLAY
        // and then ICON.
        ASSERT_EQ(FocusAfterTab(hDlg), IDC_PLAY);
        EXPECT_EQ(PixelsDifferingFrom(vorn::testing::Grab(::GetDlgItem(hDlg, IDC_PLAY)), "PLAYF"), 0);
        ASSERT_EQ(FocusAfterTab(hDlg), IDC_ICON);
        // PLAY is grabbed again after losing the focus, because it has to be redrawn without its
        // focus look.
        EXPECT_EQ(PixelsDifferingFrom(vorn::testing::Grab(::GetDlgItem(hDlg, IDC_PLAY)), "PLAYU"), 0);
        EXPECT_EQ(PixelsDifferingFrom(vorn::testing::Grab(::GetDlgItem(hDlg, IDC_ICON)), "ICONF"), 0);
    });
}

TEST(PlayerStartup, TabPassesOverDisabledButtonsAndNeverReachesTheHiddenLists)
{
    struct TabCase {
        const char* title;
        // The mask goes straight to SetPlayButtons, so the "playing" order can be tested without
        // playing a sound.
        int mask;
        std::vector<int> forward;
    };
    // Each forward list has to end with IDC_LIST_NAME, where the focus starts. That brings the
    // first cycle back to its starting point, and the Shift+Tab cycle depends on it.
    const TabCase cases[] = {
        { "idle", PLAYBTN_PLAY,
            { IDC_PLAY, IDC_ICON, IDC_DELETE, IDC_SETTINGS, ID_HELP_FINDER, IDC_LIST_NAME } },
        { "playing", PLAYBTN_STOP | PLAYBTN_PRE | PLAYBTN_NEXT,
            { IDC_STOP, IDC_ICON, IDC_PRE, IDC_NEXT, IDC_DELETE, IDC_SETTINGS, ID_HELP_FINDER, IDC_LIST_NAME } },
        { "all four enabled", 0xF,
            { IDC_PLAY, IDC_STOP, IDC_ICON, IDC_PRE, IDC_NEXT, IDC_DELETE, IDC_SETTINGS, ID_HELP_FINDER, IDC_LIST_NAME } },
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.title);
        WorkDir wd("tab");
        CPlayerDlg dlg;
        RunPlayer(dlg, [&](HWND hDlg) {
            dlg.SetPlayButtons(c.mask);
            ASSERT_EQ(vorn::testing::FocusedControlId(hDlg), IDC_LIST_NAME);
            EXPECT_EQ(TabCycle(hDlg, int(c.forward.size())), c.forward);
            // Going backwards from the name list visits the same stops in reverse, so the list is
            // skipped at the front and added at the end. For "idle" that gives ID_HELP_FINDER,
            // IDC_SETTINGS, IDC_DELETE, IDC_ICON, IDC_PLAY, IDC_LIST_NAME.
            std::vector<int> backward(c.forward.rbegin() + 1, c.forward.rend());
            backward.push_back(IDC_LIST_NAME);
            EXPECT_EQ(TabCycle(hDlg, int(backward.size()), vorn::testing::kShift), backward);
            for (int id : { IDC_LIST_PATH, IDC_LIST_QUEUE })
                EXPECT_FALSE(vorn::testing::IsShown(hDlg, id)) << id;
        });
    }
}

TEST(PlayerStartup, EnterAndEscLeaveTheWindowOpen)
{
    struct KeyCase {
        const char* title;
        vorn::testing::Key key;
    };
    const KeyCase cases[] = { { "Esc", vorn::testing::Key::Escape }, { "Enter", vorn::testing::Key::Return }, { "keypad Enter", vorn::testing::Key::Enter } };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.title);
        WorkDir wd("keys");
        ClosingPlayerDlg dlg;
        bool stillOpen = false;
        RunPlayer(dlg, [&](HWND hDlg) {
            ASSERT_EQ(vorn::testing::FocusedControlId(hDlg), IDC_LIST_NAME);
            vorn::testing::PressKey(hDlg, c.key);
            // Messages that the key may have posted get time to run first; a close still waiting
            // in the queue would otherwise go unnoticed.
            vorn::testing::PumpFor(20);
            stillOpen = vorn::qt::IsInModalLoop(hDlg) && ::IsWindowVisible(hDlg) && !::IsIconic(hDlg);
            // The count is read while the window is still open, so whatever ends the run later
            // cannot add to it.
            EXPECT_EQ(dlg.m_nCloses, 0);
            // The start made the settings file empty; only a close would write it.
            EXPECT_EQ(wd.Read("vrn.x"), "");
            EXPECT_EQ(vorn::testing::FocusedControlId(hDlg), IDC_LIST_NAME);
            EXPECT_TRUE(vorn::testing::IsEnabled(hDlg, IDC_PLAY));
            EXPECT_FALSE(vorn::testing::IsEnabled(hDlg, IDC_STOP));
        });
        // This stays false if the lambda leaves early at its ASSERT, so a run that never pressed
        // the key fails here as well.
        EXPECT_TRUE(stillOpen);
    }
}

TEST(PlayerStartup, EnterOnAFocusedPictureButtonPressesIt)
{
    WorkDir wd("enter-icon");
    ClosingPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        ASSERT_EQ(TabCycle(hDlg, 2).back(), IDC_ICON);
        vorn::testing::PressKey(hDlg, vorn::testing::Key::Return);
        // Enter has to press the focused ICON button, which minimises the window, and must not end
        // the dialog: the modal loop still runs and no close was counted.
        EXPECT_TRUE(::IsIconic(hDlg));
        EXPECT_TRUE(vorn::qt::IsInModalLoop(hDlg));
        EXPECT_EQ(dlg.m_nCloses, 0);
    });
}

TEST(PlayerStartup, CloseBoxAltF4AndSystemMenuCloseEndThroughOnClose)
{
    struct CloseCase {
        const char* title;
        std::function<void(HWND)> close;
    };
    const CloseCase cases[] = {
        { "the close box", [](HWND hDlg) { vorn::testing::RequestClose(hDlg); } },
        { "Alt+F4", [](HWND hDlg) { vorn::testing::PressKey(hDlg, vorn::testing::Key::F4, vorn::testing::kAlt); } },
        { "Close in the system menu", [](HWND hDlg) {
             EXPECT_FALSE(vorn::testing::UseSystemMenu(hDlg, "閉じる(&C)").empty());
         } },
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.title);
        WorkDir wd("close");
        ClosingPlayerDlg dlg;
        HWND hClosed = nullptr;
        bool savedAtClose = false;
        INT_PTR result = RunPlayer(dlg, [&](HWND hDlg) {
            hClosed = hDlg;
            c.close(hDlg);
            // The file is compared as soon as the close request returns, so the save has to be
            // finished by then. Removing the file next makes a second save show up as a new file.
            savedAtClose = wd.Read("vrn.x") == SettingsWithOptions("0", "0", "0");
            std::filesystem::remove(wd.File("vrn.x"));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_nCloses, 1);
        EXPECT_TRUE(savedAtClose);
        // Saved once, at the close itself: nothing wrote it again afterwards.
        EXPECT_FALSE(std::filesystem::exists(wd.File("vrn.x")));
        EXPECT_FALSE(::IsWindow(hClosed));
    }
}

TEST(PlayerStartup, TheSystemMenuEndsWithASeparatorAndTheAboutItem)
{
    WorkDir wd("sysmenu");
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        std::vector<std::string> items = vorn::testing::UseSystemMenu(hDlg);
        // The checks below index from the end. With one entry, size() - 2 would wrap round to a
        // huge unsigned index, so a short menu has to stop the test here.
        ASSERT_GE(items.size(), 3u);
        EXPECT_NE(std::find(items.begin(), items.end(), "閉じる(&C)"), items.end());
        EXPECT_EQ(items[items.size() - 2], "");
        EXPECT_EQ(items.back(), "ﾊﾞｰｼﾞｮﾝ情報(Vorn) (&A)...");
        EXPECT_TRUE(vorn::qt::IsInModalLoop(hDlg));
    });
}

TEST(PlayerStartup, MinimisedAndAtTheBottomOnlyWhenTheOptionIsExactlyOne)
{
    struct MinimizeCase {
        const char* value;
        bool minimized;
    };
    // 2 and -1 show that a non-zero value is not enough; they are loaded unchanged into
    // m_bMinimize and the window still comes up normally.
    const MinimizeCase cases[] = { { "1", true }, { "0", false }, { "2", false }, { "-1", false } };
    for (const MinimizeCase& c : cases) {
        SCOPED_TRACE(c.value);
        WorkDir wd("minimize");
        wd.Write("vrn.x", SettingsWithOptions("0", "0", c.value));
        WithOwnWindows(1, [&](const std::vector<HWND>& others) {
            HWND hBefore = others[0];
            // Another window must be in the foreground before the player starts, or the checks on
            // stacking and activation below would have nothing to compare with.
            ASSERT_TRUE(vorn::testing::PumpUntil([&] { return ::GetForegroundWindow() == hBefore; }));
            CPlayerDlg dlg;
            RunPlayer(dlg, [&](HWND hDlg) {
                EXPECT_EQ(dlg.m_bMinimize, std::atoi(c.value));
                EXPECT_EQ(bool(::IsIconic(hDlg)), c.minimized);
                EXPECT_TRUE(::IsWindowVisible(hDlg));
                if (c.minimized) {
                    // GW_HWNDNEXT gives the next window down. The minimised player must lie
                    // directly beneath the other window with nothing below it; otherwise it lies
                    // directly above.
                    EXPECT_EQ(::GetWindow(hBefore, GW_HWNDNEXT), hDlg);
                    EXPECT_EQ(::GetWindow(hDlg, GW_HWNDNEXT), nullptr);
                    EXPECT_TRUE(vorn::testing::PumpUntil([&] { return ::GetForegroundWindow() == hBefore; }));
                } else {
                    EXPECT_EQ(::GetWindow(hDlg, GW_HWNDNEXT), hBefore);
                    EXPECT_TRUE(vorn::testing::PumpUntil([&] { return ::GetForegroundWindow() == hDlg; }));
                }
            });
        });
    }
}

TEST(PlayerStartup, MessageBoxesCarryTheExecutablesBaseName)
{
    char exe[4096] = {};
    // readlink adds no terminating zero. The zeroed buffer and the one byte held back keep the
    // path a proper string even when it fills the rest.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string base = std::filesystem::path(exe).stem().string();
    WorkDir wd("caption");
    CPlayerDlg dlg;
    // The record of message boxes outlives a single test, so it is emptied before exactly one
    // entry is expected.
    vorn::testing::ClearMessageBoxes();
    RunPlayer(dlg, [&](HWND) { AfxMessageBox("x"); });
    ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u);
    EXPECT_EQ(vorn::testing::MessageBoxes()[0].caption, base);
    EXPECT_EQ(std::string(AfxGetAppName()), base);
}

// A working directory of the given length in bytes, made of nested folders.
std::string MakeDirOfLength(const std::string& root, size_t length)
{
    std::string path = root;
    while (path.size() < length) {
        // Each folder costs its name and a slash; the last one takes what is left.
        size_t rest = length - path.size();
        // Keeping rest - 3 as a ceiling leaves at least two bytes for the last folder, a slash and
        // one letter. With rest 102 the part is 99, costing 100 and leaving 2; a part of 100 would
        // leave 1 and end the path in a bare slash. From a root of 30 bytes to 200, the parts are
        // 100 and 68.
        size_t part = rest <= 101 ? rest - 1 : std::min<size_t>(100, rest - 3);
        path += "/" + std::string(part, 'd');
    }
    std::filesystem::create_directories(path);
    return path;
}

TEST(PlayerStartup, TheWorkDirIsTheWholeStartUpDirectoryWhateverItsLength)
{
    for (size_t length : { size_t(200), size_t(255), size_t(256), size_t(300), size_t(1000) }) {
        SCOPED_TRACE(length);
        WorkDir wd("long");
        std::string dir = MakeDirOfLength(wd.Path(), length);
        // A root already longer than the wanted length comes back unchanged, and this stops the
        // test in that case.
        ASSERT_EQ(dir.size(), length);
        // The folder becomes current before the dialog object exists, so it is the start-up
        // directory whichever step of the start records it.
        std::filesystem::current_path(dir);
        CPlayerDlg dlg;
        std::string captured;
        RunPlayer(dlg, [&](HWND) {
            captured = static_cast<LPCTSTR>(dlg.m_strWorkDir);
            // A later change of directory does not move the settings file.
            std::filesystem::current_path(wd.Path());
        });
        EXPECT_EQ(captured, dir);
        // The current folder was changed while the window was open, so the file must be found
        // under the recorded directory and not under the one current at the close.
        EXPECT_TRUE(std::filesystem::exists(dir + "/vrn.x"));
        EXPECT_FALSE(std::filesystem::exists(wd.File("vrn.x")));
        std::filesystem::current_path(wd.Path());
    }
}

}
