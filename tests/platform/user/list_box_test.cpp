// List boxes as string stores (count, text, add at the end, delete, reset, selection
// marks) and LBN_SELCHANGE, which only a person's change of the selection sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hand_made_dialog.h"

namespace {

using vorn::test::user::HandMadeDialog;
using vorn::test::user::Item;
using vorn::test::user::Template;

// Puts list boxes through adding, deleting and selecting, by the program and by a simulated
// person. Each test opens a new dialog with three of them: one shown and one hidden, both with
// LBS_NOTIFY, and one shown without it. Contents and marks are read back through CListBox, and
// reports are counted from the commands HandMadeDialog records. Those counts add up over a test,
// so the steps within it depend on their order.
const int kList = 100;
const int kHidden = 101;
const int kQuiet = 102;
const DWORD kListStyle = LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL | WS_VSCROLL | WS_TABSTOP;

// The first two share one place and differ only in WS_VISIBLE, so the same calls can be checked on
// a list that is never on screen.
vorn::rc::DialogTemplate Lists()
{
    return Template({
        Item("LISTBOX", kList, "", 5, 5, 60, 100, kListStyle | LBS_NOTIFY | WS_VISIBLE),
        Item("LISTBOX", kHidden, "", 5, 5, 60, 100, kListStyle | LBS_NOTIFY),
        Item("LISTBOX", kQuiet, "", 70, 5, 60, 100, kListStyle | WS_VISIBLE),
    });
}

// The dialog is declared first because the lists are bound to its controls: it is built before
// them and, as members go in reverse order, destroyed after them.
struct Lists3 {
    HandMadeDialog dlg { Lists() };
    CListBox list, hidden, quiet;
    Lists3()
    {
        list.Attach(::GetDlgItem(dlg.m_hWnd, kList));
        hidden.Attach(::GetDlgItem(dlg.m_hWnd, kHidden));
        quiet.Attach(::GetDlgItem(dlg.m_hWnd, kQuiet));
    }
};

std::vector<std::string> Texts(const CListBox& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        // The length is asked for separately and must agree with the text, also for empty items
        // and odd bytes.
        EXPECT_EQ(list.GetTextLen(i), text.GetLength());
        texts.emplace_back(text);
    }
    return texts;
}

std::vector<int> Selected(const CListBox& list)
{
    std::vector<int> selected;
    // GetSel gives LB_ERR, a negative value, on failure, so only a result above zero counts as
    // selected.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetSel(i) > 0)
            selected.push_back(i);
    // Holds the list's own count against the marks at each reading. GetSelCount is for
    // multiple-selection lists, which LBS_EXTENDEDSEL makes of these.
    EXPECT_EQ(list.GetSelCount(), int(selected.size()));
    return selected;
}

TEST(ListBoxStore, AddsAtTheEndDeletesAndResetsKeepingTheBytes)
{
    Lists3 l;
    for (CListBox* list : { &l.list, &l.hidden }) {
        SCOPED_TRACE(list->GetDlgCtrlID());
        // Not valid UTF-8, so a store that converted its texts through it would not give back the
        // same bytes.
        const std::string odd = "\xE9t\xE9 \x81\x40.wav";
        EXPECT_EQ(list->AddString("b"), 0);
        // "a" lands after "b" because the style has no LBS_SORT; the result is the new item's
        // index.
        EXPECT_EQ(list->AddString("a"), 1);
        EXPECT_EQ(list->AddString(""), 2);
        EXPECT_EQ(list->AddString(odd.c_str()), 3);
        EXPECT_EQ(list->AddString(std::string(1000, 'x').c_str()), 4);
        EXPECT_EQ(Texts(*list), (std::vector<std::string> { "b", "a", "", odd, std::string(1000, 'x') }));

        // The result is the number of items left, 4 of 5. Index 4 is then one past the end, and
        // the calls below must refuse it.
        EXPECT_EQ(list->DeleteString(1), 4);
        EXPECT_EQ(Texts(*list), (std::vector<std::string> { "b", "", odd, std::string(1000, 'x') }));
        EXPECT_EQ(list->DeleteString(4), LB_ERR);
        // A refused read leaves a raw buffer as it was, while the CString form further down
        // empties its target.
        char buffer[8] = "keep";
        EXPECT_EQ(list->GetText(4, buffer), LB_ERR);
        EXPECT_STREQ(buffer, "keep");
        EXPECT_EQ(list->GetTextLen(-1), LB_ERR);
        EXPECT_EQ(list->GetSel(4), LB_ERR);
        CString text = "old";
        list->GetText(9, text);
        EXPECT_TRUE(text.IsEmpty());

        list->ResetContent();
        EXPECT_EQ(list->GetCount(), 0);
        EXPECT_EQ(list->AddString("again"), 0);
    }
    EXPECT_FALSE(vorn::testing::IsShown(l.dlg.m_hWnd, kHidden));
    // Both lists have LBS_NOTIFY, yet nothing the program did to them may send a command.
    EXPECT_TRUE(l.dlg.m_commands.empty());
}

TEST(ListBoxStore, TheProgramsSelectionIsKeptAndNotReported)
{
    Lists3 l;
    for (const char* text : { "a", "b", "c", "d" }) {
        l.list.AddString(text);
        l.hidden.AddString(text);
    }
    for (CListBox* list : { &l.list, &l.hidden }) {
        SCOPED_TRACE(list->GetDlgCtrlID());
        // The second argument defaults to TRUE; an index of -1, used below, means all items.
        EXPECT_EQ(list->SetSel(1), 0);
        EXPECT_EQ(list->SetSel(3, TRUE), 0);
        EXPECT_EQ(Selected(*list), (std::vector<int> { 1, 3 }));
        EXPECT_EQ(list->SetSel(1, FALSE), 0);
        EXPECT_EQ(Selected(*list), (std::vector<int> { 3 }));
        EXPECT_EQ(list->SetSel(-1, TRUE), 0);
        EXPECT_EQ(Selected(*list), (std::vector<int> { 0, 1, 2, 3 }));
        EXPECT_EQ(list->SetSel(4), LB_ERR);
        // The marks move with their items.
        EXPECT_EQ(list->SetSel(-1, FALSE), 0);
        // Marks "c". Deleting item 0 makes "c" item 1, and the mark must follow it there; the "e"
        // added next comes unmarked.
        list->SetSel(2);
        list->DeleteString(0);
        EXPECT_EQ(Selected(*list), (std::vector<int> { 1 }));
        list->AddString("e");
        EXPECT_EQ(Selected(*list), (std::vector<int> { 1 }));
    }
    // Lets a notification that was posted, not sent, arrive before the check that there was none.
    vorn::testing::PumpFor(10);
    EXPECT_TRUE(l.dlg.m_commands.empty());
}

// The view shows what the program marked, item by item and all at once.
TEST(ListBoxSelection, TheViewShowsTheProgramsMarks)
{
    Lists3 l;
    for (const char* text : { "a", "b", "c", "d", "e" })
        l.list.AddString(text);
    // The last column is the whole selection after the step, not the change, so each row builds on
    // those above it.
    const struct {
        int index;
        BOOL select;
        std::vector<int> shown;
    } steps[] = {
        { 1, TRUE, { 1 } },
        { 3, TRUE, { 1, 3 } },
        { 1, FALSE, { 3 } },
        { -1, TRUE, { 0, 1, 2, 3, 4 } },
        { 2, FALSE, { 0, 1, 3, 4 } },
        { -1, FALSE, {} },
        { 4, TRUE, { 4 } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("SetSel(" + std::to_string(step.index) + ", " + std::to_string(step.select) + ")");
        l.list.SetSel(step.index, step.select);
        // The widget's selection and the list's own marks are read separately, so either one
        // falling behind is caught.
        EXPECT_EQ(vorn::testing::ShownListSelection(l.list.m_hWnd), step.shown);
        EXPECT_EQ(Selected(l.list), step.shown);
    }
}

TEST(ListBoxSelection, APersonsChangesAreReportedOnceEach)
{
    Lists3 l;
    for (const char* text : { "a", "b", "c", "d" })
        l.list.AddString(text);
    HWND hList = l.list.m_hWnd;

    vorn::testing::UserSelect(hList, { 1 });
    EXPECT_EQ(Selected(l.list), (std::vector<int> { 1 }));
    EXPECT_EQ(l.dlg.Count(kList, LBN_SELCHANGE), 1);

    // A click on the one item already selected changes nothing.
    vorn::testing::UserSelect(hList, { 1 });
    EXPECT_EQ(l.dlg.Count(kList, LBN_SELCHANGE), 1);

    vorn::testing::UserSelect(hList, { 0, 2 });
    EXPECT_EQ(Selected(l.list), (std::vector<int> { 0, 2 }));
    // Picking two items is two changes, which takes the total from 1 to 3.
    EXPECT_EQ(l.dlg.Count(kList, LBN_SELCHANGE), 3);

    // A selection set by the program, then a person's click that replaces it.
    l.list.SetSel(-1, TRUE);
    EXPECT_EQ(l.dlg.Count(kList, LBN_SELCHANGE), 3);
    vorn::testing::UserSelect(hList, { 3 });
    EXPECT_EQ(Selected(l.list), (std::vector<int> { 3 }));
    // One report for the click, though it cleared three marks.
    EXPECT_EQ(l.dlg.Count(kList, LBN_SELCHANGE), 4);

    // The keyboard: Up moves the selection, Shift+Up extends it.
    ASSERT_EQ(vorn::testing::FocusedControlId(l.dlg.m_hWnd), kList);
    // Starts from item 3, the last one clicked, and moves to 2. With Shift, item 2 stays and 1
    // joins it; each key press is one report, from 4 to 6.
    vorn::testing::PressKey(l.dlg.m_hWnd, vorn::testing::Key::Up);
    EXPECT_EQ(Selected(l.list), (std::vector<int> { 2 }));
    vorn::testing::PressKey(l.dlg.m_hWnd, vorn::testing::Key::Up, vorn::testing::kShift);
    EXPECT_EQ(Selected(l.list), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(l.dlg.Count(kList, LBN_SELCHANGE), 6);

    for (const vorn::test::user::Command& c : l.dlg.m_commands)
        EXPECT_EQ(c.id, kList);
}

TEST(ListBoxSelection, AClickPicksTheItemShownAfterTheProgramChangedTheList)
{
    Lists3 l;
    for (const char* text : { "a", "b", "c" })
        l.list.AddString(text);
    // Leaves "b", "c" and "d", so row 2 is an item added after the deletion. A view still holding
    // the old rows would pick the wrong ones.
    l.list.DeleteString(0);
    l.list.AddString("d");
    vorn::testing::UserSelect(l.list.m_hWnd, { 0, 2 });
    EXPECT_EQ(Selected(l.list), (std::vector<int> { 0, 2 }));
    l.list.ResetContent();
    l.list.AddString("x");
    l.list.AddString("y");
    vorn::testing::UserSelect(l.list.m_hWnd, { 1 });
    EXPECT_EQ(Selected(l.list), (std::vector<int> { 1 }));
    EXPECT_EQ(Texts(l.list), (std::vector<std::string> { "x", "y" }));
}

TEST(ListBoxSelection, AListWithoutNotifyTellsNothing)
{
    Lists3 l;
    for (const char* text : { "a", "b" })
        l.quiet.AddString(text);
    vorn::testing::UserSelect(l.quiet.m_hWnd, { 0, 1 });
    // The marks change as in the other lists; without LBS_NOTIFY only the report is left out.
    EXPECT_EQ(Selected(l.quiet), (std::vector<int> { 0, 1 }));
    EXPECT_TRUE(l.dlg.m_commands.empty());
}

}
