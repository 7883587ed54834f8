// Dialogs: dialog units turned into pixels by the dialog font, picture buttons that take
// their bitmap's size, DDX, DoModal (shown, focused, ended once, failing cleanly), and
// the system menu's keys on a window without a control to focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxext.h"
#include "hand_made_dialog.h"
#include "platform/user/desktop.h"
#include "res/resource.h"

namespace {

using vorn::test::user::HandMadeDialog;
using vorn::test::user::Item;
using vorn::test::user::Template;

// Checks how dialogs are measured, filled, run and driven by keys, with windows made afresh in
// each test. Most tests build a template in code and open it as a HandMadeDialog; the modal ones
// use ProbeDialog with a resource template and RunModal, whose callback acts on the dialog from
// inside its loop. The font table serves both the unit test and the picture button test, but only
// the first uses its base units, which hold just for the fonts they were taken from.
const int kButton = 100;

struct FontCase {
    const char* face;
    int nPointSize;
    int baseX;  // pixels per 4 dialog units across
    int baseY;  // pixels per 8 dialog units down
};

// The base units of the fonts on this machine (IPA fonts in place of the Japanese faces).
const FontCase kFonts[] = {
    { "ＭＳ Ｐゴシック", 9, 7, 13 },
    { "ＭＳ Ｐゴシック", 12, 10, 17 },
    { "ＭＳ Ｐゴシック", 20, 16, 29 },
    { "ＭＳ ゴシック", 9, 6, 13 },
};

// Takes the rectangle by value, so callers can pass a literal and get the mapped copy back. A
// failed call is reported here and the test goes on.
RECT Mapped(HWND hDlg, RECT r)
{
    EXPECT_TRUE(::MapDialogRect(hDlg, &r));
    return r;
}

// RECT is a plain C struct without operator==, so EXPECT_EQ cannot compare two of them.
bool Equal(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DialogUnits, BecomePixelsByTheDialogFontRoundedToTheNearest)
{
    for (const FontCase& f : kFonts) {
        SCOPED_TRACE(std::string(f.face) + " " + std::to_string(f.nPointSize));
        HandMadeDialog dlg(Template({ Item("BUTTON", kButton, "x", 10, 20, 30, 40, WS_VISIBLE | WS_TABSTOP) },
                               f.nPointSize, f.face, 100, 60),
            false);
        HWND hDlg = dlg.m_hWnd;
        EXPECT_TRUE(Equal(Mapped(hDlg, { 0, 0, 4, 8 }), { 0, 0, f.baseX, f.baseY }));
        // A hundred times the span exposes a fraction that rounding would hide in the 4 by 8 case:
        // with a base of 7, 400 units must give exactly 700, where 7.2 would give 720.
        EXPECT_TRUE(Equal(Mapped(hDlg, { 0, 0, 400, 800 }), { 0, 0, 100 * f.baseX, 100 * f.baseY }));
        RECT client;
        ::GetClientRect(hDlg, &client);
        // The template's size is that of the client area, with caption and frame outside it. With
        // bases 7 and 13, 100 by 60 units give 175 by 98 pixels, the latter rounded from 97.5.
        EXPECT_TRUE(Equal(client, Mapped(hDlg, { 0, 0, 100, 60 })));
        RECT button = vorn::testing::ControlRect(hDlg, kButton);
        // The item's 30 by 40 size becomes the edges 40 and 60, and each edge is rounded on its
        // own. With a base of 7, 10 gives 18 and 40 gives 70, so the button is 52 wide, though 30
        // units alone would round to 53.
        EXPECT_TRUE(Equal(button, Mapped(hDlg, { 10, 20, 40, 60 })));
    }

    // 7 and 13 pixels: halves round away from zero.
    HandMadeDialog dlg(Template({ Item("BUTTON", kButton, "x", 0, 0, 10, 10, WS_VISIBLE) }), false);
    struct RoundCase {
        RECT dialogUnits;
        RECT pixels;
    };
    // Pixels are x * 7 / 4 and y * 13 / 8. The last row gives -3.5 and -6.5, which must become -4
    // and -7; adding a half and rounding down would give -3 and -6.
    const RoundCase rounding[] = {
        { { 1, 1, 3, 3 }, { 2, 2, 5, 5 } },     // 1.75, 1.625, 5.25, 4.875
        { { 2, 4, 6, 12 }, { 4, 7, 11, 20 } },  // 3.5, 6.5, 10.5, 19.5
        { { -2, -4, 0, 0 }, { -4, -7, 0, 0 } },
    };
    for (const RoundCase& c : rounding)
        EXPECT_TRUE(Equal(Mapped(dlg.m_hWnd, c.dialogUnits), c.pixels)) << c.dialogUnits.left << "," << c.dialogUnits.top;

    vorn::testing::MessageRecorder bare;
    // Distinct values, so a failed call that wrote to even one edge would show.
    RECT untouched { 1, 2, 3, 4 };
    EXPECT_FALSE(::MapDialogRect(bare.m_hWnd, &untouched));
    EXPECT_TRUE(Equal(untouched, { 1, 2, 3, 4 }));
}

TEST(PictureButtons, TakeTheirBitmapsSizeWhateverTheFont)
{
    for (const FontCase& f : kFonts) {
        SCOPED_TRACE(std::string(f.face) + " " + std::to_string(f.nPointSize));
        HandMadeDialog dlg(Template({ Item("BUTTON", kButton, "PLAY", 12, 19, 20, 23, BS_OWNERDRAW | WS_VISIBLE | WS_TABSTOP) },
                               f.nPointSize, f.face),
            false);
        RECT before = vorn::testing::ControlRect(dlg.m_hWnd, kButton);
        CBitmapButton button;
        // AutoLoad takes the button's caption, PLAY, as the stem of the bitmap resource names,
        // then subclasses the control and sizes it to the picture. The corner from the template
        // must stay where it was.
        EXPECT_TRUE(button.AutoLoad(kButton, &dlg));
        RECT after = vorn::testing::ControlRect(dlg.m_hWnd, kButton);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.right - after.left, 35);
        EXPECT_EQ(after.bottom - after.top, 35);
        // The permanent map holds only windows bound to an object, so this shows the control now
        // belongs to button.
        EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, kButton)), &button);
    }
}

// Two check boxes and a list box tied to members through DoDataExchange, which UpdateData runs
// both ways: FALSE writes the members to the controls, TRUE reads them back. The counter tells the
// test how many passes there were.
class ExchangeDialog : public HandMadeDialog {
public:
    static vorn::rc::DialogTemplate Controls()
    {
        return Template({
            Item("BUTTON", 10, "a", 5, 5, 60, 10, BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP),
            Item("BUTTON", 11, "b", 5, 20, 60, 10, BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP),
            Item("LISTBOX", 12, "", 5, 35, 60, 40, LBS_NOTIFY | WS_VISIBLE | WS_TABSTOP),
        });
    }
    ExchangeDialog() : HandMadeDialog(Controls()) { }

    int m_bA { 0 };
    int m_bB { 0 };
    CListBox m_list;
    int m_nExchanges { 0 };

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        ++m_nExchanges;
        // Binds the list only while m_list has no window, so the later passes leave the first
        // binding alone.
        DDX_Control(pDX, 12, m_list);
        DDX_Check(pDX, 10, m_bA);
        DDX_Check(pDX, 11, m_bB);
    }
};

TEST(DataExchange, ChecksGoBothWaysAndControlsAreBoundOnce)
{
    struct CheckCase {
        int a, b;          // set before UpdateData(FALSE)
        int shownA, shownB;  // what reading back gives, untouched
    };
    // Neither 2 nor -1 is a state of a two-state box; both must show as a tick and read back as 1.
    const CheckCase cases[] = { { 0, 1, 0, 1 }, { 1, 0, 1, 0 }, { 2, -1, 1, 1 } };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b));
        ExchangeDialog dlg;
        dlg.m_bA = c.a;
        dlg.m_bB = c.b;
        EXPECT_TRUE(dlg.UpdateData(FALSE));
        EXPECT_EQ(dlg.m_list.m_hWnd, ::GetDlgItem(dlg.m_hWnd, 12));
        EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_list.m_hWnd), &dlg.m_list);
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_bA, c.shownA);
        EXPECT_EQ(dlg.m_bB, c.shownB);

        // A person clicks both boxes; reading back follows.
        vorn::testing::Click(dlg.m_hWnd, 10);
        vorn::testing::Click(dlg.m_hWnd, 11);
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        // A click turns a box over, so what read as 1 is now 0 and the other way round.
        EXPECT_EQ(dlg.m_bA, 1 - c.shownA);
        EXPECT_EQ(dlg.m_bB, 1 - c.shownB);
        EXPECT_EQ(dlg.m_list.m_hWnd, ::GetDlgItem(dlg.m_hWnd, 12));
        // One writing pass and two reading ones; building the dialog must add none.
        EXPECT_EQ(dlg.m_nExchanges, 3);
    }
}

// A dialog of a template without WS_VISIBLE that records what it met in its loop.
class ProbeDialog : public CDialog {
public:
    ProbeDialog() : CDialog(IDD_ABOUTBOX) { }
    bool m_bEndAtInit { false };

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // This comes before the modal loop starts, so DoModal has to notice it and return IDCANCEL
        // without running the loop.
        if (m_bEndAtInit)
            EndDialog(IDCANCEL);
        // TRUE leaves the choice of focus to the dialog, which the focus check in the first modal
        // test relies on.
        return TRUE;
    }
};

TEST(ModalDialogs, AreShownWithTheFocusOnTheFirstTabStopAndEndAtOnce)
{
    ProbeDialog dlg;
    // If the callback never ran, shown would stay false and focused 0, and the checks after the
    // loop would fail.
    bool shown = false;
    int focused = 0;
    bool ended = true;
    INT_PTR result = vorn::testing::RunModal(dlg, [&](HWND hDlg) {
        shown = ::IsWindowVisible(hDlg) && vorn::testing::IsShown(hDlg, IDOK);
        focused = vorn::testing::FocusedControlId(hDlg);
        vorn::testing::Click(hDlg, IDOK);
        // Ended at once, before its loop has even returned.
        ended = !vorn::testing::IsInModalLoop(hDlg) && !::IsWindowVisible(hDlg);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(focused, IDOK);
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, IDOK);
    // DoModal destroys the window before it returns, which leaves the object unbound.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(ModalDialogs, EndedDuringInitTheyReturnAtOnceAndAMissingTemplateFails)
{
    ProbeDialog ending;
    ending.m_bEndAtInit = true;
    bool looped = false;
    EXPECT_EQ(vorn::testing::RunModal(ending, [&](HWND) { looped = true; }), IDCANCEL);
    EXPECT_FALSE(looped);
    EXPECT_EQ(ending.m_hWnd, nullptr);

    // No window can be made without a template, and -1 cannot be mistaken for IDOK or IDCANCEL.
    CDialog missing(4242);
    EXPECT_EQ(missing.DoModal(), -1);
}

}

TEST(TemplateStyles, ADisabledControlStaysOutOfTheFocusAndTheMouse)
{
    const int kDisabled = 101, kCheck = 102;
    // Both disabled tab stops come before the enabled button in the template, and so in tab order;
    // the focus has to pass over them.
    HandMadeDialog dlg(Template({ Item("BUTTON", kDisabled, "disabled", 10, 10, 50, 14, WS_VISIBLE | WS_TABSTOP | WS_DISABLED),
        Item("BUTTON", kCheck, "check", 10, 30, 50, 10, WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_AUTOCHECKBOX),
        Item("BUTTON", kButton, "enabled", 10, 50, 50, 14, WS_VISIBLE | WS_TABSTOP) }));
    HWND hDlg = dlg.m_hWnd;
    EXPECT_FALSE(vorn::testing::IsEnabled(hDlg, kDisabled));
    EXPECT_EQ(vorn::testing::FocusedControlId(hDlg), kButton) << "the first tab stop that can take the focus";
    vorn::testing::Click(hDlg, kDisabled);
    vorn::testing::Click(hDlg, kCheck);
    // Gives a late command time to arrive before the zero counts are read.
    vorn::testing::PumpFor(50);
    EXPECT_EQ(dlg.Count(kDisabled, BN_CLICKED), 0);
    EXPECT_EQ(dlg.Count(kCheck, BN_CLICKED), 0);
    EXPECT_EQ(vorn::user::peer::Check(::GetDlgItem(hDlg, kCheck)), BST_UNCHECKED);
    ::EnableWindow(::GetDlgItem(hDlg, kDisabled), TRUE);
    // The same click counts once the control is enabled, so the zeros above were not due to a
    // click that missed.
    vorn::testing::Click(hDlg, kDisabled);
    EXPECT_EQ(dlg.Count(kDisabled, BN_CLICKED), 1);
}

// A window whose controls cannot take the focus gets the keys itself; its system menu
// opens from them all the same.
TEST(SystemMenu, OpensFromTheWindowItselfWhenNoControlHasTheFocus)
{
    struct Key {
        const char* name;
        vorn::testing::Key key;
        int modifiers;
    };
    const Key keys[] = {
        { "Alt+Space", vorn::testing::Key::Space, vorn::testing::kAlt },
        { "Shift+F10", vorn::testing::Key::F10, vorn::testing::kShift },
        { "Menu", vorn::testing::Key::Menu, vorn::testing::kNoModifiers },
    };
    // Created hidden because the constructor, when it shows a dialog, waits up to two seconds for
    // a control to take the focus, and a static never does.
    HandMadeDialog dlg(Template({ Item("STATIC", 200, "text only", 10, 10, 80, 10, WS_VISIBLE) }), false);
    HWND hDlg = dlg.m_hWnd;
    dlg.ShowWindow(SW_SHOWNORMAL);
    vorn::testing::PumpFor(20);
    ASSERT_EQ(vorn::testing::FocusedControlId(hDlg), 0);
    const std::vector<std::string> standard { "移動(&M)", "", "閉じる(&C)" };
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        EXPECT_EQ(vorn::testing::UseSystemMenu(hDlg, "", key.key, key.modifiers), standard);
    }
}
