// The Help button, in a binary that links the program's own application object: its
// command goes from the dialog to the application's command map and on to the help
// viewer, which is not there, so the user is told in a message box; HELP_QUIT at the
// close says nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PlayerDlgProbe.h"
#include "app/Vorn.h"
#include "mainwnd/PlayerDlg.h"
#include "platform/qt/qt_hooks.h"

namespace {

std::filesystem::path Executable()
{
    char exe[4096] = {};
    EXPECT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    return exe;
}

std::filesystem::path HelpFile()
{
    std::filesystem::path exe = Executable();
    return exe.parent_path() / (exe.stem().string() + ".hlp");
}

// A help file beside the executable for as long as the object lives.
struct PresentHelpFile {
    PresentHelpFile() { std::ofstream(HelpFile(), std::ios::binary) << "?_"; }
    ~PresentHelpFile() { std::filesystem::remove(HelpFile()); }
};

TEST(HelpButton, TheApplicationNamesItsHelpFileBesideTheExecutable)
{
    ASSERT_NE(dynamic_cast<CPlayerApp*>(AfxGetApp()), nullptr);
    EXPECT_EQ(std::string(AfxGetApp()->m_pszHelpFilePath), HelpFile().string());
    EXPECT_EQ(std::string(AfxGetAppName()), Executable().stem().string());
}

TEST(HelpButton, SaysInAMessageBoxThatTheHelpCannotBeShown)
{
    struct HelpCase {
        const char* title;
        bool present;
        const char* says;
        std::function<void(HWND)> press;
    };
    const HelpCase cases[] = {
        { "a click, no help file", false, "が見つかりません", [](HWND hDlg) { vt::Click(hDlg, ID_HELP_FINDER); } },
        { "a click, a help file but no viewer", true, "を表示できるヘルプ ビューアがありません",
            [](HWND hDlg) { vt::Click(hDlg, ID_HELP_FINDER); } },
        { "Alt+H", false, "が見つかりません", [](HWND hDlg) { vt::PressKey(hDlg, Qt::Key_H, Qt::AltModifier); } },
        { "Enter on the focused button", false, "が見つかりません", [](HWND hDlg) {
             ::SetFocus(::GetDlgItem(hDlg, ID_HELP_FINDER));
             vt::PressKey(hDlg, Qt::Key_Return);
         } },
    };
    std::string name = HelpFile().filename().string();
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<PresentHelpFile> file;
        if (c.present)
            file = std::make_unique<PresentHelpFile>();
        WorkDir wd("help");
        CPlayerDlg dlg;
        vt::ClearMessageBoxes();
        bool stillOpen = false;
        RunPlayer(dlg, [&](HWND hDlg) {
            c.press(hDlg);
            EXPECT_TRUE(vt::PumpUntil([] { return !vt::MessageBoxes().empty(); }));
            stillOpen = qtui::IsInModalLoop(hDlg);
        });
        ASSERT_EQ(vt::MessageBoxes().size(), 1u) << "the help box, and nothing at the close";
        const vt::MessageBoxRecord& box = vt::MessageBoxes()[0];
        EXPECT_EQ(box.caption, Executable().stem().string());
        EXPECT_NE(box.text.find("\"" + name + "\""), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(c.says), std::string::npos) << box.text;
        EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_TRUE(stillOpen);
    }

    // In the same test as the present file above: tests of one binary run side by side,
    // and the help file's place is the binary's own.
    SCOPED_TRACE("HELP_QUIT says nothing, with or without a help file");
    vt::ClearMessageBoxes();
    AfxGetApp()->WinHelp(0, HELP_QUIT);
    {
        PresentHelpFile file;
        AfxGetApp()->WinHelp(0, HELP_QUIT);
    }
    vt::PumpFor(5);
    EXPECT_TRUE(vt::MessageBoxes().empty());
}

}
