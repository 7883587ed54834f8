// The About box: which system commands open it and which get the default handling, what
// it shows (its texts and the program's icon), and the ways it is closed.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/AboutDlg.h"
#include "mainwnd/PlayerDlg.h"
#include "painted_pixels.h"
#include "platform/rc/resources.h"
#include "tests/mainwnd/PlayerDlgProbe.h"

namespace {

// Nothing stands for a command that leaves the main window visible, not minimised and without a
// box.
enum class Outcome { AboutBox, Nothing, Minimized, Closed };

struct SysCommand {
    UINT nID;
    Outcome outcome;
};

// Windows keeps the low four bits of a system command for itself, so they must not matter. Masked
// with 0xFFF0, 0x0011 and 0x001F both become 0x0010 and open the box, while 0x000F becomes 0 and
// 0x0020 stays 0x0020, one step to either side.
const std::vector<SysCommand>& SysCommands()
{
    static const std::vector<SysCommand> commands = {
        { IDM_ABOUTBOX, Outcome::AboutBox },
        { 0x0011, Outcome::AboutBox },
        { 0x001F, Outcome::AboutBox },
        { 0x000F, Outcome::Nothing },
        { 0x0020, Outcome::Nothing },
        { SC_MOVE, Outcome::Nothing },
        { SC_MINIMIZE, Outcome::Minimized },
        { SC_CLOSE, Outcome::Closed },
    };
    return commands;
}

// The buffer is zeroed and its size is passed on, so a text longer than 511 bytes comes back cut
// but still terminated.
std::string TextOf(HWND hWnd)
{
    char text[512] = {};
    ::GetWindowText(hWnd, text, sizeof text);
    return text;
}

TEST(AboutBoxFromMainWindow, OpensForItsCommandsAndLeavesTheRestToTheDefault)
{
    // Each command gets its own folder and its own main window, so a minimised or closed window
    // cannot affect the next command.
    for (const SysCommand& command : SysCommands()) {
        SCOPED_TRACE("system command " + std::to_string(command.nID));
        WorkDir wd("syscommand");
        CPlayerDlg dlg;
        int nOpened = 0;
        std::string caption;
        bool bVisible = false;
        INT_PTR result = RunPlayer(dlg, [&](HWND hMain) {
            // A box that opens does so inside SendMessage; the watch looks only once then.
            int nWait = command.outcome == Outcome::AboutBox ? 10000 : 0;
            // The watch is set before the command is sent, because SendMessage does not return
            // while the box is open. The click on OK inside the watch is what lets the test go on.
            vorn::testing::WhenDialogOpens(IDD_ABOUTBOX, [&](HWND hAbout) {
                ++nOpened;
                caption = TextOf(hAbout);
                bVisible = ::IsWindowVisible(hAbout);
                vorn::testing::Click(hAbout, IDOK);
            }, nWait);
            ::SendMessage(hMain, WM_SYSCOMMAND, command.nID, 0);
            // A short run of the message loop lets posted messages arrive before the window's
            // state is read.
            vorn::testing::PumpFor(20);
            // After SC_CLOSE the main window may no longer exist, so its state is checked only for
            // the other commands.
            if (command.outcome == Outcome::Closed)
                return;
            EXPECT_TRUE(::IsWindowVisible(hMain)) << "the main window went away";
            EXPECT_EQ(::IsIconic(hMain) != FALSE, command.outcome == Outcome::Minimized);
        });
        EXPECT_EQ(nOpened, command.outcome == Outcome::AboutBox ? 1 : 0);
        if (command.outcome == Outcome::AboutBox) {
            EXPECT_EQ(caption, "Version Info Vorn.exe");
            EXPECT_TRUE(bVisible);
        }
        // The main window must end with IDOK in every case, including the one where the system
        // menu closed it.
        EXPECT_EQ(result, IDOK);
        // A close through the system menu saves, as every close does.
        if (command.outcome == Outcome::Closed) {
            EXPECT_FALSE(wd.Read("vrn.x").empty());
        }
    }
}

TEST(AboutBoxFromMainWindow, OpensFromItsSystemMenuItem)
{
    WorkDir wd("sysmenu");
    CPlayerDlg dlg;
    int nOpened = 0;
    RunPlayer(dlg, [&](HWND hMain) {
        vorn::testing::WhenDialogOpens(IDD_ABOUTBOX, [&](HWND hAbout) {
            ++nOpened;
            vorn::testing::PressKey(hAbout, vorn::testing::Key::Escape);
        });
        EXPECT_FALSE(vorn::testing::UseSystemMenu(hMain, "ﾊﾞｰｼﾞｮﾝ情報(Vorn) (&A)...").empty());
        // The count is waited for, so the test does not need the box to have opened by the time
        // the menu call returns.
        EXPECT_TRUE(vorn::testing::PumpUntil([&] { return nOpened > 0; }));
        EXPECT_TRUE(::IsWindowVisible(hMain));
    });
    EXPECT_EQ(nOpened, 1);
}

// Two keys, each tried with the focus on two controls, must open the box four times in all.
TEST(AboutBoxFromMainWindow, OpensAlsoOnTheDesktopsContextMenuKeys)
{
    struct Key {
        const char* name;
        vorn::testing::Key key;
        int modifiers;
    };
    const Key keys[] = { { "Shift+F10", vorn::testing::Key::F10, vorn::testing::kShift }, { "Menu", vorn::testing::Key::Menu, vorn::testing::kNoModifiers } };
    WorkDir wd("sysmenu-keys");
    CPlayerDlg dlg;
    int nOpened = 0;
    RunPlayer(dlg, [&](HWND hMain) {
        for (const Key& key : keys) {
            SCOPED_TRACE(key.name);
            // From the list box and from a button: the keys belong to the window.
            for (int nFocus : { IDC_LIST_NAME, IDC_SETTINGS }) {
                ::SetFocus(::GetDlgItem(hMain, nFocus));
                // The count before this pass lets the wait below end only for the box that this
                // pass opens, not for an earlier one.
                const int nBefore = nOpened;
                vorn::testing::WhenDialogOpens(IDD_ABOUTBOX, [&](HWND hAbout) {
                    ++nOpened;
                    vorn::testing::PressKey(hAbout, vorn::testing::Key::Escape);
                });
                EXPECT_FALSE(vorn::testing::UseSystemMenu(hMain, "ﾊﾞｰｼﾞｮﾝ情報(Vorn) (&A)...", key.key, key.modifiers).empty());
                EXPECT_TRUE(vorn::testing::PumpUntil([&] { return nOpened > nBefore; })) << nFocus;
            }
        }
    });
    EXPECT_EQ(nOpened, 4);
}

TEST(AboutBox, ShowsVersionDateNoticeAndContact)
{
    CAboutDlg dlg;
    std::vector<std::string> texts;
    vorn::testing::RunModal(dlg, [&](HWND hDlg) {
        for (HWND h : vorn::test::dialogs::Children(hDlg))
            if (vorn::test::dialogs::IsTextStatic(h))
                texts.push_back(TextOf(h));
    });
    ASSERT_GE(texts.size(), 2u);
    // The text is split at its last line break. Everything before it is compared exactly, and the
    // line after it is the notice. For "A\n\nB" the first part is "A\n" and the notice "B", so the
    // \n that ends the expected text stands for a blank line above the notice.
    EXPECT_EQ(texts[0].substr(0, texts[0].rfind('\n')), std::string(10, ' ') + "Vorn.exe   Ver 1.31\n\n" + std::string(14, ' ') + "2001-04-08\n");
    std::string notice = texts[0].substr(texts[0].rfind('\n') + 1);
    // Of the notice and the contact text only the program's name is required, so their wording can
    // change without breaking the test.
    EXPECT_NE(notice.find("Vorn"), std::string::npos) << notice;
    EXPECT_NE(texts[1].find("Vorn"), std::string::npos) << texts[1];
}

// Builds the expected picture straight from the icon resource, independent of the dialog's
// painting. The pixels lie row by row, so (x, y) is at y * width + x, and the alpha byte is set to
// full so that they compare equal to grabbed pixels. A missing icon gives a null image, which the
// caller must check.
vorn::testing::Image Icon128()
{
    const std::optional<vorn::rc::Image> icon = vorn::rc::FindIcon(IDR_MAINFRAME);
    if (!icon)
        return {};
    vorn::testing::Image image(icon->width, icon->height, 0u);
    for (int y = 0; y < icon->height; ++y)
        for (int x = 0; x < icon->width; ++x)
            image.setPixel(x, y, 0xFF000000u | icon->pixels[size_t(y * icon->width + x)]);
    return image;
}

TEST(AboutBox, IconStaticShowsTheProgramIcon)
{
    vorn::testing::Image expected = Icon128();
    ASSERT_FALSE(expected.isNull());
    CAboutDlg dlg;
    vorn::testing::Image shown;
    vorn::testing::RunModal(dlg, [&](HWND hDlg) {
        // The static type is a number in the low bits and not a set of flags. SS_ICON is 3, which
        // shares bits with SS_CENTER (1) and SS_RIGHT (2), so the style is masked and compared
        // whole.
        for (HWND h : vorn::test::dialogs::Children(hDlg))
            if ((::GetWindowLong(h, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                shown = vorn::testing::Grab(h);
    });
    ASSERT_FALSE(shown.isNull()) << "no icon static";
    // The sizes are compared on their own first, so that a scaled icon is reported as such and not
    // only as a different picture.
    EXPECT_EQ(shown.width(), expected.width());
    EXPECT_EQ(shown.height(), expected.height());
    EXPECT_EQ(shown, expected);
}

// One way to close the box, with the result that DoModal must then give.
struct Close {
    const char* name;
    std::function<void(HWND)> close;
    INT_PTR result;
};

TEST(AboutBox, ClosesWithOkOrCancel)
{
    const std::vector<Close> closes = {
        { "the OK button", [](HWND h) { vorn::testing::Click(h, IDOK); }, IDOK },
        { "Enter", [](HWND h) { vorn::testing::PressKey(h, vorn::testing::Key::Return); }, IDOK },
        { "Esc", [](HWND h) { vorn::testing::PressKey(h, vorn::testing::Key::Escape); }, IDCANCEL },
        { "the close box", [](HWND h) { vorn::testing::RequestClose(h); }, IDCANCEL },
    };
    for (const Close& close : closes) {
        SCOPED_TRACE(close.name);
        CAboutDlg dlg;
        bool bClosed = false;
        INT_PTR result = vorn::testing::RunModal(dlg, [&](HWND hDlg) {
            close.close(hDlg);
            // This is read while the callback still runs, so the box must be hidden as soon as the
            // action is done. A window already destroyed counts as closed too.
            bClosed = !::IsWindowVisible(hDlg);
        });
        EXPECT_TRUE(bClosed);
        EXPECT_EQ(result, close.result);
    }
}

}
