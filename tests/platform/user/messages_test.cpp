// Message maps and message delivery: a class's map before its base's, the default
// handling behind both, commands by id and notification code, SendMessage now and
// PostMessage in order (from any thread), and posts to a window that is gone.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "afxwin.h"
#include "platform/testing/driver.h"
#include "platform/user/bare_window.h"

namespace {

// Compares the order in which handlers ran with a list written out by hand. BaseWnd and DerivedWnd
// test the search through message maps, each handler adding a line to m_calls. OrderWnd listens in
// WindowProc, ahead of the maps, and notes the thread as well. Sent messages are checked straight
// after the call, while posted ones need the loop pumped first, so the delivery tests pump before
// they compare.
const UINT WM_BASE_ONLY = WM_USER + 1;
const UINT WM_BOTH = WM_USER + 2;
const UINT WM_UNMAPPED = WM_USER + 3;
const UINT WM_NESTING = WM_USER + 4;

class BaseWnd : public CWnd {
public:
    BaseWnd() { Attach(vorn::user::CreateBareWindow()); }
    ~BaseWnd() override { DestroyWindow(); }

    std::vector<std::string> m_calls;

protected:
    afx_msg void OnTimer(UINT nIDEvent) { m_calls.push_back("base timer " + std::to_string(nIDEvent)); }
    afx_msg LRESULT OnBaseOnly(WPARAM wParam, LPARAM lParam)
    {
        m_calls.push_back("base only");
        // The sum shows that both parameters arrived and that the result travels back: 40 and 2
        // give 42.
        return LRESULT(wParam + lParam);
    }
    afx_msg LRESULT OnBoth(WPARAM, LPARAM)
    {
        m_calls.push_back("base both");
        return 1;
    }
    afx_msg void OnCommand7() { m_calls.push_back("command 7"); }
    afx_msg void OnClicked8() { m_calls.push_back("clicked 8"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
    ON_WM_TIMER()
    ON_MESSAGE(WM_BASE_ONLY, OnBaseOnly)
    ON_MESSAGE(WM_BOTH, OnBoth)
    ON_COMMAND(7, OnCommand7)
    ON_BN_CLICKED(8, OnClicked8)
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
protected:
    // Hides the base's function of the same name and does not override it, since neither is
    // virtual. Only the entry in this class's map brings it into play.
    afx_msg LRESULT OnBoth(WPARAM, LPARAM)
    {
        m_calls.push_back("derived both");
        return 2;
    }
    DECLARE_MESSAGE_MAP()
};

// Naming BaseWnd chains the maps: a message without an entry here is looked up there next, and
// then in CWnd.
BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
    ON_MESSAGE(WM_BOTH, OnBoth)
END_MESSAGE_MAP()

TEST(MessageMap, TheClasssOwnEntryComesBeforeItsBasesAndTheDefaultIsLast)
{
    DerivedWnd wnd;
    // The search stops at the first entry found, so the answer is 2 and "base both" is missing
    // from the calls below.
    EXPECT_EQ(wnd.SendMessage(WM_BOTH), 2);
    EXPECT_EQ(wnd.SendMessage(WM_BASE_ONLY, 40, 2), 42);
    wnd.SendMessage(WM_TIMER, 3);
    EXPECT_EQ(wnd.m_calls, (std::vector<std::string> { "derived both", "base only", "base timer 3" }));

    BaseWnd base;
    EXPECT_EQ(base.SendMessage(WM_BOTH), 1);

    // Nobody maps these: the window's own behaviour answers.
    EXPECT_EQ(wnd.SendMessage(WM_UNMAPPED), 0);
    wnd.SetWindowText("text");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ(text, "text");
    // Still the three calls from above: neither the unmapped message nor the window text reached a
    // handler of these classes.
    EXPECT_EQ(wnd.m_calls.size(), 3u);
}

TEST(MessageMap, CommandsMatchTheirIdAndNotificationCode)
{
    struct CommandCase {
        WORD id;
        WORD code;
        const char* call;  // null: not handled
    };
    // BN_CLICKED is 0, the code ON_COMMAND matches, so the first and fourth rows ask for the same
    // thing. Code 5 finds no entry although id 8 has one.
    const CommandCase cases[] = {
        { 7, 0, "command 7" },
        { 8, BN_CLICKED, "clicked 8" },
        { 8, 5, nullptr },
        { 7, BN_CLICKED, "command 7" },
        { 9, BN_CLICKED, nullptr },
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.code));
        // A new window for each case, so that m_calls starts empty.
        BaseWnd wnd;
        wnd.SendMessage(WM_COMMAND, MAKELONG(c.id, c.code), 0);
        if (c.call)
            EXPECT_EQ(wnd.m_calls, std::vector<std::string> { c.call });
        else
            EXPECT_TRUE(wnd.m_calls.empty());
    }
}

// Records the order in which it hears messages, sending and posting from inside one.
class OrderWnd : public CWnd {
public:
    OrderWnd() { Attach(vorn::user::CreateBareWindow()); }
    ~OrderWnd() override { DestroyWindow(); }

    std::vector<std::string> m_heard;
    std::vector<std::thread::id> m_threads;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Messages below WM_USER belong to the system; they go on to CWnd unrecorded, so creating
        // and destroying the window leaves no trace in the lists.
        if (message < WM_USER)
            return CWnd::WindowProc(message, wParam, lParam);
        m_threads.push_back(std::this_thread::get_id());
        m_heard.push_back(std::to_string(message - WM_USER) + ":" + std::to_string(wParam));
        if (message == WM_NESTING) {
            // Posted first but heard last: the send below runs within this call, so its entry
            // comes before "end", while the post waits in the queue.
            PostMessage(WM_USER, 2);
            SendMessage(WM_USER, 1);
            m_heard.push_back("end");
        }
        return 0;
    }
};

TEST(MessageDelivery, SendIsHandledAtOncePostsInOrderAfterTheCurrentMessage)
{
    OrderWnd wnd;
    EXPECT_TRUE(wnd.PostMessage(WM_USER, 10));
    EXPECT_TRUE(wnd.PostMessage(WM_NESTING, 0));
    EXPECT_TRUE(wnd.PostMessage(WM_USER, 11));
    // Handled inside the call, ahead of the three posts already waiting, none of which has run
    // yet.
    wnd.SendMessage(WM_USER, 0);
    EXPECT_EQ(wnd.m_heard, std::vector<std::string> { "0:0" });
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return wnd.m_heard.size() >= 7; }));
    // Seven entries are all that is expected; pumping a little longer would bring an eighth to
    // light.
    vorn::testing::PumpFor(5);
    // Entries read as offset from WM_USER, then wParam, so "4:0" is WM_NESTING. "0:2" follows
    // "0:11" because 11 was already queued when the nesting message posted 2.
    EXPECT_EQ(wnd.m_heard, (std::vector<std::string> { "0:0", "0:10", "4:0", "0:1", "end", "0:11", "0:2" }));
    EXPECT_FALSE(::PostMessage(nullptr, WM_USER, 0, 0));
}

TEST(MessageDelivery, PostsFromAnotherThreadArriveInOrderOnTheInterfaceThread)
{
    OrderWnd wnd;
    HWND hWnd = wnd.m_hWnd;
    const int kCount = 500;
    // The thread takes a copy of the handle and never touches the window object, whose lists
    // belong to the interface thread.
    std::thread poster([hWnd] {
        for (int i = 0; i < kCount; ++i)
            ::PostMessage(hWnd, WM_USER, WPARAM(i), 0);
    });
    // All 500 posts are made before the loop is pumped, so they have to wait in the queue and keep
    // their order there.
    poster.join();
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return int(wnd.m_heard.size()) == kCount; }));
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(wnd.m_heard[size_t(i)], "0:" + std::to_string(i));
    for (std::thread::id id : wnd.m_threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(MessageDelivery, PostsToADestroyedWindowAreDropped)
{
    struct DropCase {
        const char* title;
        bool fromThread;
    };
    for (DropCase c : { DropCase { "from this thread", false }, DropCase { "from another thread", true } }) {
        SCOPED_TRACE(c.title);
        std::vector<vorn::testing::MessageRecorder*> later;
        {
            vorn::testing::MessageRecorder gone;
            HWND hGone = gone.m_hWnd;
            auto post = [hGone] {
                for (int i = 0; i < 3; ++i)
                    ::PostMessage(hGone, WM_USER, WPARAM(i), 0);
            };
            if (c.fromThread)
                std::thread(post).join();
            else
                post();
            // Nothing has pumped the loop since the posts were made, so all three are still
            // waiting when the window goes.
            gone.DestroyWindow();
            EXPECT_FALSE(::IsWindow(hGone));
            EXPECT_FALSE(::PostMessage(hGone, WM_USER, 9, 0));
            // New windows may come at the old handle; none of them may hear the old posts.
            for (int i = 0; i < 8; ++i)
                later.push_back(new vorn::testing::MessageRecorder);
            vorn::testing::PumpFor(20);
            // The recorder object is still in scope and only its window is destroyed, so its count
            // can be read after the pump.
            EXPECT_EQ(gone.Count(WM_USER), 0);
        }
        // Made with new so that their windows stay alive through the pump; each is deleted here
        // once its count is checked.
        for (vorn::testing::MessageRecorder* recorder : later) {
            EXPECT_EQ(recorder->Count(WM_USER), 0);
            delete recorder;
        }
    }
}

}
