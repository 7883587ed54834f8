// The built program as a screen reader and the keyboard alone meet it: on a private
// accessibility bus (at-spi-bus-launcher on the private session bus), the tree read
// through AT-SPI names every control with its role and states, the banner's text follows
// PLAY and STOP, and keys typed on the X display (xdotool) reach every control and
// function. Skipped where at-spi2-core or xdotool is not installed.
#include <algorithm>
#include <cstdlib>

#include "atspi_client.h"
#include "desktop_fixture.h"

namespace vorn::test::qt {
namespace {

class AccessibilityTest : public DesktopTest {
protected:
    static void SetUpTestSuite()
    {
        DesktopTest::SetUpTestSuite();
        if (!AtspiBus::Installed() || vorn::test::FindOnPath("xdotool").empty() || !s_bus || !s_bus->Ok())
            return;
        char pattern[] = "/tmp/vorn-atspi-XXXXXX";
        s_runtime = mkdtemp(pattern);
        s_atspi = std::make_unique<AtspiBus>(s_bus->Address(), s_runtime);
    }
    static void TearDownTestSuite()
    {
        s_atspi.reset();
        if (!s_runtime.empty())
            std::filesystem::remove_all(s_runtime);
        DesktopTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        if (!AtspiBus::Installed() || vorn::test::FindOnPath("xdotool").empty())
            GTEST_SKIP() << "at-spi2-core (at-spi-bus-launcher) or xdotool is not installed";
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(s_atspi && s_atspi->Ok()) << "the accessibility bus did not start";
        // Help's viewer, as the desktop's opener: it notes the page it was asked for.
        std::filesystem::create_directory(File("bin"));
        std::ofstream(File("bin/xdg-open")) << "#!/bin/sh\necho \"$1\" > '" << File("help-opened") << "'\n";
        std::filesystem::permissions(File("bin/xdg-open"), std::filesystem::perms::owner_all);
    }

    bool StartReadable(vorn::test::ChildProcess& vorn)
    {
        vorn::test::ChildProcess::Options options = ProgramOptions(m_dir, s_bus->Address());
        options.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
        options.env["PATH"] = File("bin") + ":" + std::getenv("PATH");
        return vorn.Start({ ProgramPath() }, options) && s_x->FindClient("Vorn", kWaitMs)
            && WaitForTree([](const AccessibleNode& tree) { return FocusedNode(tree) != nullptr; });
    }

    // As the desktop's player controls end it: the close box's way.
    static void Quit(vorn::test::ChildProcess& vorn)
    {
        s_bus->Call(kMpris, "org.mpris.MediaPlayer2.Quit");
        EXPECT_TRUE(vorn.WaitForExit(kWaitMs));
    }

    static AccessibleNode Tree() { return s_atspi->Application("Vorn"); }

    // Polls the tree until check holds of it; the last tree read is kept for messages.
    bool WaitForTree(const std::function<bool(const AccessibleNode&)>& check)
    {
        return WaitFor([&] {
            m_tree = Tree();
            return check(m_tree);
        }, kWaitMs);
    }

    bool FocusIs(const std::string& role, const std::string& name)
    {
        return WaitForTree([&](const AccessibleNode& tree) {
            const AccessibleNode* focused = FocusedNode(tree);
            return focused && focused->role == role && focused->name == name;
        });
    }

    std::string FocusedName() const
    {
        const AccessibleNode* focused = FocusedNode(m_tree);
        return focused ? focused->role + " \"" + focused->name + "\"" : "(nothing)";
    }

    void Press(const std::string& keys) const
    {
        std::string command = "DISPLAY=" + s_x->Display() + " xdotool key --delay 60 " + keys;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Tab after Tab from the focused control: the controls reached, in order.
    void ExpectTabWalk(const std::vector<std::pair<std::string, std::string>>& walk)
    {
        for (const auto& [role, name] : walk) {
            Press("Tab");
            EXPECT_TRUE(FocusIs(role, name)) << "Tab should reach " << name << ", reached " << FocusedName() << "\n" << DumpTree(m_tree);
        }
    }

    static inline std::unique_ptr<AtspiBus> s_atspi;
    static inline std::string s_runtime;
    AccessibleNode m_tree;
};

struct ControlCase {
    const char* role;
    const char* name;
    bool bSensitive;
};

TEST_F(AccessibilityTest, EveryControlHasItsNameRoleAndState)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartReadable(vorn)) << "no control has the focus in the tree read:\n" << DumpTree(m_tree);
    AccessibleNode tree = Tree();
    const ControlCase cases[] = {
        { "dialog", "Vorn", true },
        { "list", "プレイリスト", true },
        { "push button", "PLAY", true },
        { "push button", "STOP", false },
        { "push button", "ICON", true },
        { "push button", "PRE", false },
        { "push button", "NEXT", false },
        { "push button", "削除(D)", true },
        { "push button", "設定(S)", true },
        { "push button", "ヘルプ(H)", true },
        { "panel", "操作(O)", true },
        { "label", "", true },
    };
    for (const ControlCase& c : cases) {
        const AccessibleNode* node = FindNode(tree, c.role, c.name);
        ASSERT_NE(node, nullptr) << c.role << " \"" << c.name << "\" is not in the tree:\n" << DumpTree(tree);
        EXPECT_EQ(node->bSensitive, c.bSensitive) << c.name;
    }
    EXPECT_TRUE(FindNode(tree, "label", "")->bHasText) << "the banner is a text a reader can read";
    const AccessibleNode* list = FindNode(tree, "list", "プレイリスト");
    ASSERT_EQ(list->children.size(), 3u) << DumpTree(*list);
    EXPECT_EQ(list->children[0].name, "a.wav");
    // Minimised, the window keeps its caption as its name.
    ASSERT_TRUE(s_x->Iconify(s_x->FindClient("Vorn", kWaitMs), kWaitMs));
    AccessibleNode minimised = Tree();
    EXPECT_NE(FindNode(minimised, "dialog", "Vorn"), nullptr) << DumpTree(minimised);
    Quit(vorn);
}

TEST_F(AccessibilityTest, TabReachesEveryControlAndThePictureButtonsPressWithSpaceAndEnter)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartReadable(vorn)) << "no control has the focus in the tree read:\n" << DumpTree(m_tree);
    ASSERT_TRUE(FocusIs("list", "プレイリスト")) << FocusedName();
    // Stopped: PLAY, not the disabled STOP, PRE and NEXT.
    ExpectTabWalk({ { "push button", "PLAY" }, { "push button", "ICON" }, { "push button", "削除(D)" },
        { "push button", "設定(S)" }, { "push button", "ヘルプ(H)" }, { "list", "プレイリスト" }, { "push button", "PLAY" } });

    vorn::test::ChildProcess monitor;
    ASSERT_TRUE(s_bus->Monitor(monitor, kTextChangedRule, File("text-changes.txt"), s_atspi->Address()));
    ASSERT_TRUE(s_atspi->ListenForTextChanges());
    // The monitor is listening once it has seen its own name on the bus.
    ASSERT_TRUE(WaitFor([&] { return !ReadBytes(File("text-changes.txt")).empty(); }))
        << "the reader's bus monitor " << (monitor.WaitForExit(0) ? "ended" : "runs but wrote nothing") << "; it said: "
        << ReadBytes(File("text-changes.txt.err"));
    Press("space");
    EXPECT_TRUE(WaitForTree([](const AccessibleNode& tree) {
        const AccessibleNode* banner = FindNode(tree, "label", "a.wav");
        return banner && banner->text == "a.wav";
    })) << "the banner does not say what plays:\n" << DumpTree(m_tree);
    ASSERT_TRUE(WaitToHear({ 0 })) << "Space on PLAY did not play";
    // PLAY went grey under the focus before STOP came on: the focus moved on to ICON.
    EXPECT_TRUE(FocusIs("push button", "ICON")) << FocusedName();
    ExpectTabWalk({ { "push button", "PRE" }, { "push button", "NEXT" }, { "push button", "削除(D)" }, { "push button", "設定(S)" },
        { "push button", "ヘルプ(H)" }, { "list", "プレイリスト" }, { "push button", "STOP" } });

    Press("Return");
    EXPECT_TRUE(WaitForTree([](const AccessibleNode& tree) {
        const AccessibleNode* play = FindNode(tree, "push button", "PLAY");
        const AccessibleNode* banner = FindNode(tree, "label", "");
        return play && play->bSensitive && banner && banner->text.empty();
    })) << "Enter on STOP did not stop, or the banner still names a title:\n" << DumpTree(m_tree);
    EXPECT_TRUE(StaysSilent(300));
    // Each title change reaches a listening reader unasked, as a live region's would: the
    // title inserted at PLAY, and removed at STOP.
    std::vector<AccessibleEvent> heard;
    EXPECT_TRUE(WaitFor([&] {
        heard = ReadTextChanges(File("text-changes.txt"));
        return heard.size() >= 2;
    }, 10000));
    std::string told;
    for (const AccessibleEvent& event : heard)
        told += event.kind + " \"" + event.text + "\"\n";
    auto heardOnce = [&](const std::string& kind, const std::string& text) {
        return std::count_if(heard.begin(), heard.end(), [&](const AccessibleEvent& e) { return e.kind == kind && e.text == text; }) == 1;
    };
    EXPECT_TRUE(heardOnce("object:text-changed:insert", "a.wav")) << told;
    EXPECT_TRUE(heardOnce("object:text-changed:delete", "a.wav")) << told;
    Quit(vorn);
}

TEST_F(AccessibilityTest, EachMnemonicReachesItsFunctionAndTheDialogsAreNamed)
{
    vorn::test::ChildProcess vorn;
    ASSERT_TRUE(StartReadable(vorn)) << "no control has the focus in the tree read:\n" << DumpTree(m_tree);
    Press("Tab Tab");
    ASSERT_TRUE(FocusIs("push button", "ICON")) << FocusedName();
    // The group box's mnemonic goes on to the next control that takes the focus: after the
    // last control, the first.
    Press("alt+o");
    EXPECT_TRUE(FocusIs("list", "プレイリスト")) << FocusedName();

    Press("alt+s");
    ASSERT_TRUE(WaitForTree([](const AccessibleNode& tree) { return FindNode(tree, "dialog", "オプション"); })) << DumpTree(m_tree);
    const ControlCase options[] = {
        { "check box", "起動後、自動的に演奏を開始する。(A)", true },
        { "check box", "起動後、自動的に最小化する。(M)", true },
        { "check box", "曲順をランダムにする。(R)", true },
        { "push button", "OK", true },
        { "push button", "ｷｬﾝｾﾙ", true },
        { "panel", "オプション", true },
    };
    const AccessibleNode* dialog = FindNode(m_tree, "dialog", "オプション");
    for (const ControlCase& c : options)
        EXPECT_NE(FindNode(*dialog, c.role, c.name), nullptr) << c.name << ":\n" << DumpTree(*dialog);
    EXPECT_NE(PlayerProperty("Shuffle").find("boolean false"), std::string::npos);
    // The random order, chosen by its mnemonic and taken with OK (Enter): the desktop's
    // player controls see the queue shuffled.
    Press("alt+r Return");
    ASSERT_TRUE(WaitForTree([](const AccessibleNode& tree) { return !FindNode(tree, "dialog", "オプション"); }));
    EXPECT_TRUE(WaitFor([&] { return PropertyHas("Shuffle", "boolean true"); })) << PlayerProperty("Shuffle");

    // The About box, from the system menu.
    // The menu is a pop-up that the application's tree does not list: the wait for it to
    // take the keyboard is a fixed one.
    Press("shift+F10");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    Press("a");
    ASSERT_TRUE(WaitForTree([](const AccessibleNode& tree) { return FindNode(tree, "dialog", "Version Info Vorn.exe"); }))
        << DumpTree(m_tree);
    const AccessibleNode* about = FindNode(m_tree, "dialog", "Version Info Vorn.exe");
    EXPECT_NE(FindNode(*about, "push button", "OK"), nullptr) << DumpTree(*about);
    EXPECT_NE(FindNode(*about, "label", "ご意見・不具合のご報告は\nVorn プロジェクトまでお寄せください。"), nullptr) << DumpTree(*about);
    Press("Return");
    ASSERT_TRUE(WaitForTree([](const AccessibleNode& tree) { return !FindNode(tree, "dialog", "Version Info Vorn.exe"); }));

    Press("alt+h");
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(File("help-opened")); }, 10000)) << "Alt+H did not open the help";

    // Last, as it empties the playlist: all three entries are selected.
    Press("alt+d");
    EXPECT_TRUE(WaitForTree([](const AccessibleNode& tree) {
        const AccessibleNode* list = FindNode(tree, "list", "プレイリスト");
        return list && list->children.empty();
    })) << DumpTree(m_tree);
    Quit(vorn);
}

}
}
