// The options dialog: its layout and tab order, the ways it is left and what each does to
// the main window's options (values other than 0 and 1 from the settings file included),
// and the random option taking effect at the next PLAY.
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/mainwnd/PlayerDlgProbe.h"
#include "dialog_fixtures.h"
#include "tests/support/sound/wav_writer.h"
#include "platform/qt/qt_peers.h"
#include "dialogs/OptionDlg.h"
#include "mainwnd/PlayerDlg.h"

using vorn::test::dialogs::Options;

namespace {

// Drives the options dialog through simulated clicks and keys and checks what can be seen and what
// is stored. Some tests run a COptionDlg by itself, with its members as input and output; the
// others write a settings file, start the main window on it and open the dialog with the settings
// button. In both, a callback acts while the dialog is open and copies its findings into locals,
// which are compared there or after the dialog has ended. An Options value lists auto-play,
// minimize and random in that order.
TEST(OptionDlgLayout, BoxesStandAutoPlayRandomMinimizeAndCancelLeftOfOk)
{
    COptionDlg dlg;
    // Shows that the callback ran at all; without it the checks inside could be skipped and the
    // test would still pass.
    bool ran = false;
    vorn::testing::RunModal(dlg, [&](HWND hDlg) {
        ran = true;
        // Window y grows downwards, so a bottom less than the next top means a real gap. The
        // buttons below are held less strictly: Cancel's right edge may touch OK's left edge.
        EXPECT_LT(vorn::testing::ControlRect(hDlg, IDC_CHECK_AUTOPLAY).bottom, vorn::testing::ControlRect(hDlg, IDC_CHECK_RANDOM).top);
        EXPECT_LT(vorn::testing::ControlRect(hDlg, IDC_CHECK_RANDOM).bottom, vorn::testing::ControlRect(hDlg, IDC_CHECK_MINIMIZE).top);
        EXPECT_LE(vorn::testing::ControlRect(hDlg, IDCANCEL).right, vorn::testing::ControlRect(hDlg, IDOK).left);
        EXPECT_EQ(vorn::testing::ControlRect(hDlg, IDCANCEL).top, vorn::testing::ControlRect(hDlg, IDOK).top);
        char caption[64] = {};
        ::GetWindowText(hDlg, caption, sizeof caption);
        EXPECT_STREQ(caption, "オプション");
    });
    EXPECT_TRUE(ran);
}

TEST(OptionDlgLayout, TabGoesAutoPlayMinimizeRandomThenTheButtons)
{
    COptionDlg dlg;
    std::vector<int> order;
    vorn::testing::RunModal(dlg, [&](HWND hDlg) {
        ::SetFocus(::GetDlgItem(hDlg, IDC_CHECK_AUTOPLAY));
        order.push_back(vorn::testing::FocusedControlId(hDlg));
        // Five Tabs visit the other four controls and wrap round to auto-play; the Shift+Tab after
        // them then wraps backwards to Cancel. With the starting focus that makes seven entries.
        for (int i = 0; i < 5; ++i) {
            vorn::testing::PressKey(hDlg, vorn::testing::Key::Tab);
            order.push_back(vorn::testing::FocusedControlId(hDlg));
        }
        vorn::testing::PressKey(hDlg, vorn::testing::Key::Backtab, vorn::testing::kShift);
        order.push_back(vorn::testing::FocusedControlId(hDlg));
    });
    // Minimize comes before random here although random stands above it on the dialog: the tab
    // order is not the visual order.
    std::vector<int> expected { IDC_CHECK_AUTOPLAY, IDC_CHECK_MINIMIZE, IDC_CHECK_RANDOM, IDOK, IDCANCEL,
        IDC_CHECK_AUTOPLAY, IDCANCEL };
    EXPECT_EQ(order, expected);
}

TEST(OptionDlgAlone, OpensWithItsMembersAndOkStoresTheBoxes)
{
    COptionDlg dlg;
    dlg.m_bAutoPlay = 1;
    dlg.m_bMinimize = 0;
    // Any value other than 0 shows as a checked box, and OK stores what the box shows: the 2 comes
    // back as 1 although nobody clicks random.
    dlg.m_bRandom = 2;
    Options shown {};
    INT_PTR result = vorn::testing::RunModal(dlg, [&](HWND hDlg) {
        // Read before the click, so this is the state the members gave the boxes.
        shown = vorn::test::dialogs::ChecksOf(hDlg);
        vorn::testing::Click(hDlg, IDC_CHECK_MINIMIZE);
        vorn::testing::Click(hDlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, (Options { 1, 0, 1 }));
    EXPECT_EQ((Options { dlg.m_bAutoPlay, dlg.m_bMinimize, dlg.m_bRandom }), (Options { 1, 1, 1 }));
}

TEST(OptionDlgLayout, OkLooksTheDefaultButtonUnlessAnotherPushButtonHasTheFocus)
{
    COptionDlg dlg;
    struct Look {
        int focused;
        bool okDefault, cancelDefault;
    };
    std::vector<Look> looks;
    vorn::testing::RunModal(dlg, [&](HWND hDlg) {
        // Goes from the window handle to the Qt widget behind it; the id has to name a push
        // button, as the cast's result is used at once.
        auto isDefault = [&](int nID) { return qobject_cast<QPushButton*>(vorn::qt::WidgetOf(::GetDlgItem(hDlg, nID)))->isDefault(); };
        auto look = [&] { looks.push_back({ vorn::testing::FocusedControlId(hDlg), isDefault(IDOK), isDefault(IDCANCEL) }); };
        // Taken before any key, so it records the focus the dialog opens with: OK. The first Tab
        // moves on to Cancel, the second wraps to the auto-play box.
        look();
        vorn::testing::PressKey(hDlg, vorn::testing::Key::Tab);
        look();
        vorn::testing::PressKey(hDlg, vorn::testing::Key::Tab);
        look();
        // The default look is drawn: OK's face differs from Cancel's beyond their texts.
        vorn::testing::Image ok = vorn::testing::Grab(::GetDlgItem(hDlg, IDOK)), cancel = vorn::testing::Grab(::GetDlgItem(hDlg, IDCANCEL));
        // Images of different sizes compare unequal whatever they show, so equal sizes have to be
        // established before the comparison below means anything.
        ASSERT_EQ(ok.width(), cancel.width());
        ASSERT_EQ(ok.height(), cancel.height());
        // Just the top two rows are compared, to keep the captions out of it. The focus is on a
        // check box by now, so neither button is drawn focused.
        EXPECT_NE(ok.copy(0, 0, ok.width(), 2), cancel.copy(0, 0, cancel.width(), 2)) << "the top of the frame";
    });
    // The checks below index three entries, so the test has to stop here if the callback recorded
    // fewer.
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(looks[0].focused, IDOK);
    EXPECT_TRUE(looks[0].okDefault);
    EXPECT_FALSE(looks[0].cancelDefault);
    EXPECT_EQ(looks[1].focused, IDCANCEL);
    EXPECT_FALSE(looks[1].okDefault) << "the focused push button takes the look";
    EXPECT_TRUE(looks[1].cancelDefault);
    EXPECT_EQ(looks[2].focused, IDC_CHECK_AUTOPLAY);
    EXPECT_TRUE(looks[2].okDefault) << "back to the template's default";
    EXPECT_FALSE(looks[2].cancelDefault);
}

TEST(OptionDlgAlone, AMnemonicActsAtOnceInOrderWithTheKeysAfterIt)
{
    struct Case {
        const char* name;
        vorn::testing::Key key;
        Options expected;  // from { 0, 0, 0 }
    };
    const Case cases[] = {
        { "Alt+A", vorn::testing::Key::A, { 1, 0, 0 } },
        { "Alt+M", vorn::testing::Key::M, { 0, 1, 0 } },
        { "Alt+R", vorn::testing::Key::R, { 0, 0, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COptionDlg dlg;
        Options afterMnemonic {};
        int focused = 0;
        // The two keys follow each other with no time between, as a quick hand types them.
        INT_PTR result = vorn::testing::RunModal(dlg, [&](HWND hDlg) {
            vorn::testing::PressKey(hDlg, c.key, vorn::testing::kAlt);
            // Read between the two keys: a mnemonic still waiting in a queue would leave its box
            // clear here, even if it took effect before OK stored the boxes.
            afterMnemonic = vorn::test::dialogs::ChecksOf(hDlg);
            focused = vorn::testing::FocusedControlId(hDlg);
            vorn::testing::PressKey(hDlg, vorn::testing::Key::Return);
        });
        EXPECT_EQ(afterMnemonic, c.expected) << "toggled before the next key";
        EXPECT_NE(focused, 0);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ((Options { dlg.m_bAutoPlay, dlg.m_bMinimize, dlg.m_bRandom }), c.expected);
    }
}

// The ways out of the dialog, as a person takes them.
struct Leave {
    const char* name;
    std::function<void(HWND)> leave;
    bool bStores;  // OK: the boxes become the options
};

const std::vector<Leave>& Leaves()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Leave> leaves = {
        { "the OK button", [](HWND h) { vorn::testing::Click(h, IDOK); }, true },
        { "Enter on a check box",
            [](HWND h) {
                ::SetFocus(::GetDlgItem(h, IDC_CHECK_RANDOM));
                // The dialog opens with the focus on OK, where Enter would merely press that
                // button; this makes sure the key really goes to the check box.
                EXPECT_EQ(vorn::testing::FocusedControlId(h), IDC_CHECK_RANDOM);
                vorn::testing::PressKey(h, vorn::testing::Key::Return);
            },
            true },
        { "the Cancel button", [](HWND h) { vorn::testing::Click(h, IDCANCEL); }, false },
        { "Esc", [](HWND h) { vorn::testing::PressKey(h, vorn::testing::Key::Escape); }, false },
        { "the close box", [](HWND h) { vorn::testing::RequestClose(h); }, false },
    };
    return leaves;
}

struct Edit {
    const char* name;
    Options fromFile;
    Options shown;           // the boxes as the dialog opens
    // Each click toggles its box, so an id listed twice leaves that box as it was.
    std::vector<int> clicks;
    // Applies when the dialog is left by OK; for the other ways out the test expects fromFile
    // again.
    Options afterOk;
};

const std::vector<Edit>& Edits()
{
    // In the first row { 2, 0, -1 } shows as { 1, 0, 1 }; the clicks turn auto-play off and
    // minimize on, and the untouched random box stores 1 in place of -1, giving { 0, 1, 1 }.
    static const std::vector<Edit> edits = {
        { "values 2 and -1 from the file, two boxes changed", { 2, 0, -1 }, { 1, 0, 1 },
            { IDC_CHECK_AUTOPLAY, IDC_CHECK_MINIMIZE }, { 0, 1, 1 } },
        { "values 2 and -1 from the file, nothing changed", { -1, 2, 0 }, { 1, 1, 0 }, {}, { 1, 1, 0 } },
        { "all cleared, all checked", { 0, 0, 0 }, { 0, 0, 0 },
            { IDC_CHECK_RANDOM, IDC_CHECK_MINIMIZE, IDC_CHECK_AUTOPLAY }, { 1, 1, 1 } },
        { "all set, one box checked twice", { 1, 1, 1 }, { 1, 1, 1 }, { IDC_CHECK_RANDOM, IDC_CHECK_RANDOM },
            { 1, 1, 1 } },
    };
    return edits;
}

// Runs four edits by five ways out, twenty main windows in all, each with a work folder and
// settings file of its own.
TEST(OptionDlgFromMainWindow, EachWayOutStoresOnlyOnOk)
{
    for (const Edit& edit : Edits()) {
        for (const Leave& leave : Leaves()) {
            SCOPED_TRACE(std::string(edit.name) + ", left by " + leave.name);
            WorkDir wd("options");
            wd.Write("vrn.x", vorn::test::dialogs::SettingsText(edit.fromFile));
            CPlayerDlg dlg;
            bool opened = false;
            Options shown {};
            Options whileOpen {};
            RunPlayer(dlg, [&](HWND hMain) {
                // Set up before the click, because the click returns only once the dialog has been
                // left.
                vorn::testing::WhenDialogOpens(IDD_OPTION_DIALOG, [&](HWND hOpt) {
                    opened = true;
                    shown = vorn::test::dialogs::ChecksOf(hOpt);
                    for (int nID : edit.clicks)
                        vorn::testing::Click(hOpt, nID);
                    // Taken after the clicks and before leaving, when the changes must still be in
                    // the boxes alone.
                    whileOpen = vorn::test::dialogs::OptionsOf(dlg);
                    leave.leave(hOpt);
                    EXPECT_FALSE(::IsWindowVisible(hOpt)) << "the dialog is still open";
                });
                vorn::testing::Click(hMain, IDC_SETTINGS);
                EXPECT_TRUE(opened);
                // Without OK the raw values survive: 2 and -1 stay 2 and -1 and are not turned
                // into 1.
                Options expected = leave.bStores ? edit.afterOk : edit.fromFile;
                EXPECT_EQ(vorn::test::dialogs::OptionsOf(dlg), expected);
            });
            EXPECT_EQ(shown, edit.shown);
            EXPECT_EQ(whileOpen, edit.fromFile) << "the main window changed before the dialog ended";
            // The close writes the options as they stand, odd values and all.
            EXPECT_EQ(vorn::test::dialogs::OptionsInFile(wd.Read("vrn.x")), leave.bStores ? edit.afterOk : edit.fromFile);
        }
    }
}

std::vector<std::string> QueueOf(HWND hMain)
{
    return vorn::testing::ListItems(::GetDlgItem(hMain, IDC_LIST_QUEUE));
}

// Sets the random box to bRandom in the options dialog and presses OK.
void SetRandom(HWND hMain, int bRandom)
{
    vorn::testing::WhenDialogOpens(IDD_OPTION_DIALOG, [bRandom](HWND hOpt) {
        // A click toggles, so the box is clicked only when it differs from the wanted value;
        // asking for the present state changes nothing.
        if (vorn::test::dialogs::ChecksOf(hOpt).nRandom != bRandom)
            vorn::testing::Click(hOpt, IDC_CHECK_RANDOM);
        vorn::testing::Click(hOpt, IDOK);
    });
    vorn::testing::Click(hMain, IDC_SETTINGS);
}

TEST(OptionDlgFromMainWindow, RandomTakesEffectAtTheNextPlay)
{
    WorkDir wd("random");
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        // Padded to two digits, t00.wav to t11.wav, so that order by name and list order agree.
        paths.push_back(wd.File("t" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".wav"));
        vorn::test::WriteToneWav(paths.back(), 500, 2000, 8000);
    }
    wd.Write("vrn.x", vorn::test::dialogs::SettingsText({ 0, 0, 0 }, paths));
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hMain) {
        // The queue checks below compare with paths, so the list must first hold exactly these
        // entries in this order.
        ASSERT_EQ(vorn::testing::ListItems(::GetDlgItem(hMain, IDC_LIST_PATH)), paths);
        vorn::testing::Click(hMain, IDC_PLAY);
        EXPECT_EQ(QueueOf(hMain), paths) << "random off: the queue follows the list";

        SetRandom(hMain, 1);
        ASSERT_EQ(dlg.m_bRandom, 1);
        EXPECT_EQ(QueueOf(hMain), paths) << "the queue playing now stays as it was";
        // The queue is filled by PLAY, so the running one is stopped and started again for the new
        // option to show.
        vorn::testing::Click(hMain, IDC_STOP);
        vorn::testing::Click(hMain, IDC_PLAY);
        std::vector<std::string> shuffled = QueueOf(hMain);
        // A shuffle may only reorder: no entry lost, none doubled.
        EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), paths.begin(), paths.end()));
        // Twelve entries have 479,001,600 orders, so an even shuffle hardly ever gives list order
        // by chance.
        EXPECT_NE(shuffled, paths) << "random on: twelve entries came out in list order";

        vorn::testing::Click(hMain, IDC_STOP);
        SetRandom(hMain, 0);
        vorn::testing::Click(hMain, IDC_PLAY);
        // With random off again the queue is back in list order, so the shuffle has not reordered
        // the list itself.
        EXPECT_EQ(QueueOf(hMain), paths);
        vorn::testing::Click(hMain, IDC_STOP);
    });
}

}
