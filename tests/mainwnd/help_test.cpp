// The Help button, in a binary that links the program's own application object: its
// command goes from the dialog to the application's command map and on to the desktop's
// viewer (xdg-open, here a stand-in on the PATH that only records what it was asked),
// which opens the help page; a missing page or viewer is told in a message box; HELP_QUIT
// at the close says nothing.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "PlayerDlgProbe.h"
#include "app/Vorn.h"
#include "mainwnd/PlayerDlg.h"
#include "platform/qt/qt_hooks.h"
#include "platform/user/help_viewer.h"
#include "tests/support/files/temp_folder.h"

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
    return exe.parent_path() / (exe.stem().string() + ".html");
}

// A PATH holding only a stand-in xdg-open that writes its arguments to a file and ends
// with exitCode (as xdg-open does when no viewer takes the page), or none.
class ViewerOnPath {
public:
    explicit ViewerOnPath(bool present, int exitCode = 0)
    {
        if (present) {
            std::string script = m_dir + "/xdg-open";
            std::ofstream(script) << "#!/bin/sh\necho \"$@\" > " << Record() << ".part && /bin/mv " << Record() << ".part " << Record()
                                  << "\nexit " << exitCode << "\n";
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        m_oldPath = getenv("PATH");
        setenv("PATH", m_dir.c_str(), 1);
    }
    ~ViewerOnPath()
    {
        setenv("PATH", m_oldPath.c_str(), 1);
    }
    std::string Record() const { return m_dir + "/asked"; }
    std::string Asked() const
    {
        std::ifstream in(Record());
        std::string line;
        std::getline(in, line);
        return line;
    }

private:
    vorn::test::TempFolder m_folder { "vorn-viewer" };
    const std::string m_dir { m_folder.Path() };
    std::string m_oldPath;
};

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

TEST(HelpButton, OpensTheHelpPageInTheDesktopsViewerOrSaysWhyNot)
{
    struct HelpCase {
        const char* title;
        bool page;
        bool viewer;
        const char* says;  // nothing: the viewer is asked for the page
        std::function<void(HWND)> press;
        int viewerExit { 0 };
    };
    auto click = [](HWND hDlg) { vorn::testing::Click(hDlg, ID_HELP_FINDER); };
    const HelpCase cases[] = {
        { "a click, the page and the viewer there", true, true, nullptr, click },
        { "Alt+H", true, true, nullptr, [](HWND hDlg) { vorn::testing::PressKey(hDlg, vorn::testing::Key::H, vorn::testing::kAlt); } },
        { "Enter on the focused button", true, true, nullptr, [](HWND hDlg) {
             ::SetFocus(::GetDlgItem(hDlg, ID_HELP_FINDER));
             vorn::testing::PressKey(hDlg, vorn::testing::Key::Return);
         } },
        { "a click, no page", false, true, "が見つかりません", click },
        { "a click, the page but no viewer", true, false, "を起動できません", click },
        { "a click, the viewer ends with an error", true, true, "で表示できませんでした", click, 1 },
        { "a click, the viewer finds no tool", true, true, "で表示できませんでした", click, 3 },
    };
    std::string name = HelpFile().filename().string();
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<PresentHelpFile> file;
        if (c.page)
            file = std::make_unique<PresentHelpFile>();
        ViewerOnPath viewer(c.viewer, c.viewerExit);
        WorkDir wd("help");
        CPlayerDlg dlg;
        vorn::testing::ClearMessageBoxes();
        bool stillOpen = false;
        RunPlayer(dlg, [&](HWND hDlg) {
            c.press(hDlg);
            if (c.says) {
                EXPECT_TRUE(vorn::testing::PumpUntil([] { return !vorn::testing::MessageBoxes().empty(); }));
                vorn::testing::PumpFor(300);
            } else
                EXPECT_TRUE(vorn::testing::PumpUntil([&] { return std::filesystem::exists(viewer.Record()); }));
            stillOpen = vorn::qt::IsInModalLoop(hDlg);
        });
        EXPECT_TRUE(stillOpen);
        if (!c.says) {
            EXPECT_EQ(viewer.Asked(), HelpFile().string());
            EXPECT_TRUE(vorn::testing::MessageBoxes().empty()) << vorn::testing::MessageBoxes()[0].text;
            continue;
        }
        // A viewer that failed was asked; the box names the page's path, to open it by hand.
        EXPECT_EQ(std::filesystem::exists(viewer.Record()), c.viewerExit != 0);
        ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u) << "the help box, once, and nothing at the close";
        const vorn::testing::MessageBoxRecord& box = vorn::testing::MessageBoxes()[0];
        EXPECT_EQ(box.caption, Executable().stem().string());
        EXPECT_NE(box.text.find("\"" + name + "\""), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(c.says), std::string::npos) << box.text;
        if (c.page) {
            EXPECT_NE(box.text.find(HelpFile().string()), std::string::npos) << box.text;
        }
        EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONEXCLAMATION));
    }

    // In the same test as the present file above: tests of one binary run side by side,
    // and the help file's place is the binary's own.
    SCOPED_TRACE("HELP_QUIT says nothing, with or without a help file");
    vorn::testing::ClearMessageBoxes();
    ViewerOnPath viewer(true);
    AfxGetApp()->WinHelp(0, HELP_QUIT);
    {
        PresentHelpFile file;
        AfxGetApp()->WinHelp(0, HELP_QUIT);
    }
    vorn::testing::PumpFor(5);
    EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
    EXPECT_FALSE(std::filesystem::exists(viewer.Record()));
}

TEST(HelpPage, IsFoundInTheBuildTreeOrTheInstalledTree)
{
    struct PageCase {
        const char* title;
        std::vector<std::string> pages;
        std::string found;
    };
    const PageCase cases[] = {
        { "beside the program", { "bin/Vorn.html" }, "bin/Vorn.html" },
        { "installed", { "share/vorn/Vorn.html" }, "bin/../share/vorn/Vorn.html" },
        { "both: the one beside", { "bin/Vorn.html", "share/vorn/Vorn.html" }, "bin/Vorn.html" },
        { "neither: named beside, for the box", {}, "bin/Vorn.html" },
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.title);
        WorkDir tree("tree");
        std::filesystem::create_directories(tree.File("bin"));
        for (const std::string& page : c.pages) {
            std::filesystem::create_directories(std::filesystem::path(tree.File(page)).parent_path());
            tree.Write(page, "<html></html>");
        }
        EXPECT_EQ(vorn::user::FindHelpPage(tree.File("bin/Vorn")), tree.File(c.found));
    }
}

TEST(HelpPage, TheBuildPutsTheProgramsPageBesideIt)
{
    const char* build = std::getenv("VORN_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    std::ifstream page(std::string(build) + "/Vorn.html");
    std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    for (const char* says : { "lang=\"ja\"", "ドラッグ", "ファイルを追加", "PLAY", "設定(S)", "vrn.x", "Alt</kbd>+<kbd>Space", "右クリック", "Shift</kbd>+<kbd>F10",
             "一時停止がありません", "サウンド サーバー", "Vorn で開く" })
        EXPECT_NE(text.find(says), std::string::npos) << says;
}

}
