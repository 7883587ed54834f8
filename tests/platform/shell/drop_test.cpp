// The drop handle (DragQueryFile, DragFinish), its delivery to a window as WM_DROPFILES,
// and DragAcceptFiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell/drop_delivery.h"
#include "platform/shell/drop_handle.h"
#include "platform/testing/driver.h"
#include "shellapi.h"

namespace {

// Tests the drop handle by itself, then the delivery of dropped URIs and paths to a window, then
// the accept-files style. DropTarget plays the receiving window: on WM_DROPFILES it copies the
// paths through QueryAll(), which asks for the count with index 0xFFFFFFFF and then for each path.
// The copy has to be made during the message, since the handle is dead once delivery returns.
// Over-long paths are reported in a message box, so tests that count boxes clear the recorded ones
// first.
std::vector<std::string> QueryAll(HDROP hDrop)
{
    std::vector<std::string> paths;
    char buffer[MAX_PATH];
    UINT count = DragQueryFile(hDrop, 0xFFFFFFFF, buffer, MAX_PATH);
    for (UINT i = 0; i < count; i++) {
        DragQueryFile(hDrop, i, buffer, MAX_PATH);
        paths.push_back(buffer);
    }
    return paths;
}

TEST(DropHandle, AnswersCountLengthAndEachPath)
{
    HDROP hDrop = vorn::shell::NewDropHandle({ "/w/a.wav", "/w/あ.wav", std::string(259, 'x') });
    EXPECT_EQ(DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0), 3u);
    // The length is in bytes without the terminator: 3 for "/w/", 3 for the kana and 4 for ".wav".
    EXPECT_EQ(DragQueryFile(hDrop, 1, nullptr, 0), 10u);
    EXPECT_EQ(QueryAll(hDrop), (std::vector<std::string> { "/w/a.wav", "/w/あ.wav", std::string(259, 'x') }));

    char buffer[MAX_PATH] = "garbage";
    // Three paths have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(DragQueryFile(hDrop, 3, buffer, MAX_PATH), 0u);
    // Too small a buffer gets nothing rather than a cut path.
    EXPECT_EQ(DragQueryFile(hDrop, 0, buffer, 8), 0u);
    EXPECT_STREQ(buffer, "");
    // 8 bytes and the terminator need exactly 9, one more than the call that just failed.
    EXPECT_EQ(DragQueryFile(hDrop, 0, buffer, 9), 8u);
    EXPECT_STREQ(buffer, "/w/a.wav");

    DragFinish(hDrop);
    EXPECT_FALSE(vorn::shell::IsLiveDropHandle(hDrop));
    EXPECT_EQ(DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0), 0u);
    // Finishing a handle a second time must do nothing.
    DragFinish(hDrop);
}

// Reads the drop while the message is being handled, as a window procedure must.
class DropTarget : public vorn::testing::MessageRecorder {
public:
    // One entry for each WM_DROPFILES, so its size tells how many drops arrived.
    std::vector<std::vector<std::string>> m_drops;
    // Kept to ask IsLiveDropHandle() about it after delivery; by then it no longer answers
    // queries.
    HDROP m_hLastDrop { nullptr };
    // Lets the window free the handle itself, as Windows programs are expected to.
    bool m_bFinish { false };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DROPFILES) {
            m_hLastDrop = reinterpret_cast<HDROP>(wParam);
            m_drops.push_back(QueryAll(m_hLastDrop));
            if (m_bFinish)
                DragFinish(m_hLastDrop);
        }
        // Passes the message on in either case, so that the recorder's Count() sees it too.
        return vorn::testing::MessageRecorder::WindowProc(message, wParam, lParam);
    }
};

TEST(DropDelivery, SendsTheLocalFilesInOrderAndFreesTheHandle)
{
    DropTarget target;
    vorn::testing::ClearMessageBoxes();
    // Of the five, the web address is dropped silently and the fourth decodes to 301 bytes, too
    // long for MAX_PATH. The other three must arrive decoded and in their original order.
    vorn::shell::DeliverDroppedUris(target, {
        "file:///w/b.wav",
        "http://example.invalid/x.wav",
        "file:///w/a%20c.WAV",
        "file:///" + std::string(300, 'x'),
        "file:///w/%E6%9B%B2.wav",
    });
    ASSERT_EQ(target.m_drops.size(), 1u);
    EXPECT_EQ(target.m_drops[0], (std::vector<std::string> { "/w/b.wav", "/w/a c.WAV", "/w/曲.wav" }));
    EXPECT_FALSE(vorn::shell::IsLiveDropHandle(target.m_hLastDrop));
    ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u) << "the over-long path is named";
    vorn::testing::ClearMessageBoxes();

    // Now the window has already freed the handle when the message returns, and delivery has to
    // cope with that.
    target.m_bFinish = true;
    vorn::shell::DeliverDroppedUris(target, { "file:///w/d.wav" });
    ASSERT_EQ(target.m_drops.size(), 2u);
    EXPECT_FALSE(vorn::shell::IsLiveDropHandle(target.m_hLastDrop));
}

TEST(DropDelivery, PathsTooLongForMaxPathAreNamedInOneBoxAfterTheDrop)
{
    struct LongCase {
        const char* title;
        std::vector<std::string> paths;
        std::vector<std::string> delivered;
        std::vector<std::string> named;
    };
    // 86 three-byte characters: a Japanese path of 260 bytes but 88 characters.
    std::string japanese = "/w";
    // 2 + 86 * 3 = 260 bytes, one too many. A limit counted in characters would let this path
    // through.
    for (int i = 0; i < 86; i++)
        japanese += "曲";
    // MAX_PATH is 260 including the terminator, so 259 bytes are the longest path that fits and
    // the next string, with 260, is the shortest that does not.
    std::string fits = "/" + std::string(258, 'a');
    std::string one = "/" + std::string(259, 'b');
    const LongCase cases[] = {
        { "259 bytes fit, 260 do not", { fits, one }, { fits }, { one } },
        { "a Japanese path of 260 bytes", { japanese, "/w/a.wav" }, { "/w/a.wav" }, { japanese } },
        { "only over-long paths: no drop, still the box", { one, one + "c" }, {}, { one, one + "c" } },
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.title);
        DropTarget target;
        vorn::testing::ClearMessageBoxes();
        // Stays -1 if no box opens, which no count of drops can equal.
        int dropsWhenBoxOpened = -1;
        vorn::testing::OnMessageBox([&](const vorn::testing::MessageBoxRecord&) { dropsWhenBoxOpened = int(target.m_drops.size()); });
        vorn::shell::DeliverDroppedPaths(target, c.paths);
        // The callback refers to this round's local variables and must be removed before they go
        // out of scope.
        vorn::testing::OnMessageBox(nullptr);
        if (c.delivered.empty()) {
            EXPECT_TRUE(target.m_drops.empty());
        } else {
            ASSERT_EQ(target.m_drops.size(), 1u);
            EXPECT_EQ(target.m_drops[0], c.delivered);
        }
        ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u) << "one box for the whole drop";
        const vorn::testing::MessageBoxRecord& box = vorn::testing::MessageBoxes()[0];
        EXPECT_EQ(dropsWhenBoxOpened, int(target.m_drops.size())) << "the box comes after the drop";
        EXPECT_NE(box.text.find("長すぎる"), std::string::npos) << box.text;
        // The " (" after the path matters in the last case, where one path is the start of the
        // other. Without it the longer name alone would satisfy the search for the shorter.
        for (const std::string& path : c.named)
            EXPECT_NE(box.text.find(path + " ("), std::string::npos) << box.text;
        EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONEXCLAMATION));
    }

    SCOPED_TRACE("a drop that fits says nothing");
    DropTarget target;
    vorn::testing::ClearMessageBoxes();
    vorn::shell::DeliverDroppedPaths(target, { fits });
    EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
}

TEST(DragDeliverFiles, HandsAListOfPathsToTheWindowAsADrop)
{
    DropTarget target;
    // The list ends at an empty string. The written \0 closes the second path, and the literal's
    // own terminator supplies the empty string.
    DragDeliverFiles(target, "/w/b.wav\0/w/a.wav\0");
    DragDeliverFiles(target, "");
    DragDeliverFiles(target, nullptr);
    // Still one drop: an empty list and a null pointer send no message.
    ASSERT_EQ(target.m_drops.size(), 1u);
    EXPECT_EQ(target.m_drops[0], (std::vector<std::string> { "/w/b.wav", "/w/a.wav" }));
    EXPECT_FALSE(vorn::shell::IsLiveDropHandle(target.m_hLastDrop));
}

TEST(DropDelivery, ADropWithoutLocalFilesSendsNothing)
{
    DropTarget target;
    // The second URI has the right scheme but names another host, so it is not a local file
    // either.
    vorn::shell::DeliverDroppedUris(target, { "https://example.invalid/a.wav", "file://host/a.wav" });
    vorn::shell::DeliverDroppedUris(target, {});
    EXPECT_TRUE(target.m_drops.empty());
    EXPECT_EQ(target.Count(WM_DROPFILES), 0);
}

TEST(DragAcceptFiles, SetsAndClearsTheAcceptFilesStyle)
{
    vorn::testing::MessageRecorder window;
    LONG before = GetWindowLong(window, GWL_EXSTYLE);
    DragAcceptFiles(window, TRUE);
    // Compares the full style, so that a change to any other bit fails as well.
    EXPECT_EQ(GetWindowLong(window, GWL_EXSTYLE), before | LONG(WS_EX_ACCEPTFILES));
    DragAcceptFiles(window, FALSE);
    EXPECT_EQ(GetWindowLong(window, GWL_EXSTYLE), before & ~LONG(WS_EX_ACCEPTFILES));
}

}
