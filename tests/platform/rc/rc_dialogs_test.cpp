// The three dialog templates as the resource compiler made them from res/Vorn.rc.
#include <gtest/gtest.h>

#include <afxwin.h>

#include "platform/rc/resources.h"
#include "res/resource.h"

namespace {

// Compares the parsed dialog templates with a hand-written table and with a few single facts.
// Expected() holds the table, one entry for each dialog with its controls in template order. The
// two parameterized tests run once for each entry: they look the dialog up by id, then compare its
// header and its controls field by field. The later tests look dialogs up the same way and check
// what the table leaves open, such as the about box texts, or what must hold even if someone edits
// the table.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
// Leaves out WS_CHILD and WS_VISIBLE, because the three list boxes differ there: IDC_LIST_NAME
// adds kChild and is visible, the other two add WS_CHILD alone and stay hidden.
constexpr uint32_t kPlaylistBox = LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL;
constexpr uint32_t kPictureButton = kChild | BS_OWNERDRAW | WS_TABSTOP;
constexpr uint32_t kPushButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr uint32_t kCheckBox = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr uint32_t kModalStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// The Latin letters are full-width. Typed as ASCII, the name would no longer equal the one in the
// templates.
const char* const kFace = "ＭＳ Ｐゴシック";

struct ExpectedItem {
    // -1 is shared by several controls of a dialog, so an id does not always identify one. The
    // table is therefore matched by position.
    int id;
    const char* className;
    // Null means that the text is not compared here, while "" demands an empty text.
    const char* text;
    // In dialog units, which scale with the dialog's font, not in pixels.
    int x, y, cx, cy;
    uint32_t style;
    uint32_t exStyle;
};

struct ExpectedDialog {
    int id;
    const char* caption;
    int cx, cy;
    uint32_t style;
    uint32_t exStyle;
    std::vector<ExpectedItem> items;
};

// The table is a local static, built on the first call. INSTANTIATE_TEST_SUITE_P calls this while
// the program's globals are still being set up, and this way no order among them matters.
const std::vector<ExpectedDialog>& Expected()
{
    static const std::vector<ExpectedDialog> dialogs = {
        { IDD_PLAYER_DIALOG, "Vorn", 199, 153, kModalStyle | WS_VISIBLE, WS_EX_APPWINDOW, {
            { IDC_LIST_NAME, "LISTBOX", "", 11, 10, 71, 118, kChild | kPlaylistBox, WS_EX_DLGMODALFRAME },
            { IDC_LIST_PATH, "LISTBOX", "", 7, 5, 71, 118, WS_CHILD | kPlaylistBox, 0 },
            { IDC_LIST_QUEUE, "LISTBOX", "", 2, 0, 71, 118, WS_CHILD | kPlaylistBox, 0 },
            { IDC_PLAY, "BUTTON", "PLAY", 101, 19, 20, 23, kPictureButton, 0 },
            { IDC_STOP, "BUTTON", "STOP", 122, 19, 20, 23, kPictureButton, 0 },
            { IDC_ICON, "BUTTON", "ICON", 150, 19, 20, 23, kPictureButton, 0 },
            { IDC_PRE, "BUTTON", "PRE", 101, 47, 20, 23, kPictureButton, 0 },
            { IDC_NEXT, "BUTTON", "NEXT", 122, 47, 20, 23, kPictureButton, 0 },
            { IDC_DELETE, "BUTTON", "削除(&D)", 132, 86, 50, 14, kPushButton, 0 },
            { IDC_SETTINGS, "BUTTON", "設定(&S)", 132, 100, 50, 14, kPushButton, 0 },
            { 57667, "BUTTON", "ヘルプ(&H)", 132, 114, 50, 14, kPushButton, 0 },
            { IDC_BANNER, "STATIC", "#130", 3, 135, 193, 13, kChild | SS_BITMAP | SS_SUNKEN, 0 },
            { -1, "BUTTON", "操作(&O)", 92, 7, 90, 71, kChild | BS_GROUPBOX, 0 },
        } },
        { IDD_OPTION_DIALOG, "オプション", 187, 119, kModalStyle, 0, {
            { IDOK, "BUTTON", "OK", 124, 96, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0 },
            { IDCANCEL, "BUTTON", "ｷｬﾝｾﾙ", 72, 96, 50, 14, kPushButton, 0 },
            { 1014, "BUTTON", "起動後、自動的に演奏を開始する。(&A)", 24, 22, 127, 10, kCheckBox, 0 },
            { 1015, "BUTTON", "起動後、自動的に最小化する。(&M)", 24, 58, 115, 10, kCheckBox, 0 },
            { 1016, "BUTTON", "曲順をランダムにする。(&R)", 24, 40, 93, 10, kCheckBox, 0 },
            { -1, "BUTTON", "オプション", 11, 6, 163, 75, kChild | BS_GROUPBOX, 0 },
        } },
        { IDD_ABOUTBOX, "Version Info Vorn.exe", 167, 143, kModalStyle, 0, {
            { IDOK, "BUTTON", "OK", 109, 114, 35, 15, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0 },
            { -1, "STATIC", nullptr, 14, 10, 110, 44, kChild | SS_LEFT | WS_GROUP, 0 },
            { -1, "STATIC", "#128", 129, 47, 18, 20, kChild | SS_ICON, 0 },
            { -1, "STATIC", nullptr, 14, 79, 144, 26, kChild | SS_LEFT | WS_GROUP, 0 },
            { -1, "BUTTON", "", 13, 59, 89, 5, kChild | BS_GROUPBOX, 0 },
        } },
    };
    return dialogs;
}

// GoogleTest finds this by argument type, so it must stay in the namespace of ExpectedDialog.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const ExpectedDialog& dialog, std::ostream* os) { *os << "dialog " << dialog.id; }

class DialogTemplateTest : public ::testing::TestWithParam<ExpectedDialog> {};

TEST_P(DialogTemplateTest, HeaderAsDesigned)
{
    const ExpectedDialog& expected = GetParam();
    const vorn::rc::DialogTemplate* dialog = vorn::rc::FindDialog(expected.id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->id, expected.id);
    EXPECT_EQ(dialog->caption, expected.caption);
    // The table has no position, since all three templates must sit at 0,0.
    EXPECT_EQ(dialog->x, 0);
    EXPECT_EQ(dialog->y, 0);
    EXPECT_EQ(dialog->cx, expected.cx);
    EXPECT_EQ(dialog->cy, expected.cy);
    EXPECT_EQ(dialog->style, expected.style);
    EXPECT_EQ(dialog->exStyle, expected.exStyle);
    EXPECT_EQ(dialog->pointSize, 9);
    EXPECT_EQ(dialog->faceName, kFace);
    // The exact comparison above would still pass if both the table and the resource gained one of
    // these styles; this line would not. It suits the dialog's own style only: on a control the
    // bits of WS_MINIMIZEBOX and WS_MAXIMIZEBOX mean WS_GROUP and WS_TABSTOP.
    EXPECT_EQ(dialog->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
}

TEST_P(DialogTemplateTest, ControlsInTemplateOrder)
{
    const ExpectedDialog& expected = GetParam();
    const vorn::rc::DialogTemplate* dialog = vorn::rc::FindDialog(expected.id);
    ASSERT_NE(dialog, nullptr);
    // Must stop the test on a mismatch, because the loop indexes dialog->items by the length of
    // the expected list.
    ASSERT_EQ(dialog->items.size(), expected.items.size());
    // Position matters beyond the test: Windows creates the controls in template order, and the
    // Tab key follows it.
    for (size_t i = 0; i < expected.items.size(); ++i) {
        const ExpectedItem& want = expected.items[i];
        const vorn::rc::DialogItem& got = dialog->items[i];
        SCOPED_TRACE("dialog " + std::to_string(expected.id) + ", control #" + std::to_string(i + 1));
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.className, want.className);
        // Skips the two text blocks of the about box, which the AboutBoxTemplate tests examine by
        // content.
        if (want.text) {
            EXPECT_EQ(got.text, want.text);
        }
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        // Repeats both values in hex, since single style bits are hard to see in the decimal
        // numbers GoogleTest prints.
        EXPECT_EQ(got.style, want.style) << std::hex << "got 0x" << got.style << ", want 0x" << want.style;
        EXPECT_EQ(got.exStyle, want.exStyle);
    }
}

// The id becomes part of the test name, so two entries with the same id would clash.
INSTANTIATE_TEST_SUITE_P(Vorn, DialogTemplateTest, ::testing::ValuesIn(Expected()),
    [](const ::testing::TestParamInfo<ExpectedDialog>& info) { return "Dialog" + std::to_string(info.param.id); });

const vorn::rc::DialogItem* ItemById(const vorn::rc::DialogTemplate& dialog, int id)
{
    for (const vorn::rc::DialogItem& item : dialog.items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

TEST(MainWindowTemplate, HiddenListBoxesAreStringStoresOnly)
{
    const vorn::rc::DialogTemplate* dialog = vorn::rc::FindDialog(IDD_PLAYER_DIALOG);
    ASSERT_NE(dialog, nullptr);
    for (int id : { IDC_LIST_NAME, IDC_LIST_PATH, IDC_LIST_QUEUE }) {
        const vorn::rc::DialogItem* list = ItemById(*dialog, id);
        ASSERT_NE(list, nullptr) << id;
        // With LBS_SORT an added string goes to its sorted place, so an index would no longer tell
        // the order of adding.
        EXPECT_EQ(list->style & LBS_SORT, 0u) << "list " << id << " must keep entries where they were added";
        EXPECT_NE(list->style & LBS_EXTENDEDSEL, 0u) << id;
        // Checks both directions at once: IDC_LIST_NAME must be visible and the other two must
        // not.
        EXPECT_EQ((list->style & WS_VISIBLE) != 0, id == IDC_LIST_NAME) << id;
    }
}

// In a Windows dialog Enter and Esc arrive as IDOK and IDCANCEL even without such buttons. This
// test makes sure that no control of the main window carries either id or is drawn as the default
// button.
TEST(MainWindowTemplate, NoDefaultButtonAndNoOkOrCancel)
{
    const vorn::rc::DialogTemplate* dialog = vorn::rc::FindDialog(IDD_PLAYER_DIALOG);
    ASSERT_NE(dialog, nullptr);
    for (const vorn::rc::DialogItem& item : dialog->items) {
        EXPECT_NE(item.id, IDOK);
        EXPECT_NE(item.id, IDCANCEL);
        if (item.className == "BUTTON") {
            // The button type is a number in the low four bits, not a set of flags, so it has to
            // be masked and compared whole. BS_OWNERDRAW is 0xB and contains the bit of
            // BS_DEFPUSHBUTTON, 0x1; a plain bit test would wrongly report the picture buttons.
            EXPECT_NE(item.style & BS_TYPEMASK, static_cast<uint32_t>(BS_DEFPUSHBUTTON)) << item.id;
        }
    }
}

TEST(MainWindowTemplate, HelpButtonSendsTheHelpFinderCommand)
{
    const vorn::rc::DialogTemplate* dialog = vorn::rc::FindDialog(IDD_PLAYER_DIALOG);
    ASSERT_NE(dialog, nullptr);
    const vorn::rc::DialogItem* help = ItemById(*dialog, ID_HELP_FINDER);
    ASSERT_NE(help, nullptr);
    // Ties the literal in the table to MFC's constant, 0xE143.
    EXPECT_EQ(ID_HELP_FINDER, 57667);
    EXPECT_EQ(help->text, "ヘルプ(&H)");
}

TEST(AboutBoxTemplate, FirstTextBlockHasFiveLines)
{
    const vorn::rc::DialogTemplate* dialog = vorn::rc::FindDialog(IDD_ABOUTBOX);
    ASSERT_NE(dialog, nullptr);
    ASSERT_GE(dialog->items.size(), 2u);
    // Taken by position because its id, -1, is shared with three other controls of this dialog.
    const std::string& text = dialog->items[1].text;
    const std::string prefix = std::string(10, ' ') + "Vorn.exe   Ver 1.31\n\n" + std::string(14, ' ') + "2001-04-08\n\n";
    // Has to stop the test here: substr() below throws if the text is shorter than the prefix.
    ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
    const std::string notice = text.substr(prefix.size());
    EXPECT_FALSE(notice.empty());
    // The prefix has four line breaks, so a notice without one makes five lines: version, blank,
    // date, blank, notice.
    EXPECT_EQ(notice.find('\n'), std::string::npos);
}

TEST(AboutBoxTemplate, ContactTextNamesTheProject)
{
    const vorn::rc::DialogTemplate* dialog = vorn::rc::FindDialog(IDD_ABOUTBOX);
    ASSERT_NE(dialog, nullptr);
    ASSERT_GE(dialog->items.size(), 4u);
    // The second text block, again taken by position. The table leaves its wording open, so these
    // checks pin down just what it must and must not mention.
    const std::string& contact = dialog->items[3].text;
    EXPECT_NE(contact.find("Vorn"), std::string::npos) << contact;
    EXPECT_EQ(contact.find('@'), std::string::npos) << "no mail address: " << contact;
    EXPECT_EQ(contact.find("http"), std::string::npos) << "no web address: " << contact;
}

TEST(Templates, UnknownDialogIsNotFound)
{
    EXPECT_EQ(vorn::rc::FindDialog(0), nullptr);
    // IDS_ABOUTBOX is the id of a string. Ids count per resource type, so a dialog lookup must not
    // find it.
    EXPECT_EQ(vorn::rc::FindDialog(IDS_ABOUTBOX), nullptr);
}

}
