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
    HDROP hDrop = shell::NewDropHandle({ "/w/a.wav", "/w/あ.wav", std::string(259, 'x') });
    EXPECT_EQ(DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0), 3u);
    EXPECT_EQ(DragQueryFile(hDrop, 1, nullptr, 0), 10u);
    EXPECT_EQ(QueryAll(hDrop), (std::vector<std::string> { "/w/a.wav", "/w/あ.wav", std::string(259, 'x') }));

    char buffer[MAX_PATH] = "garbage";
    EXPECT_EQ(DragQueryFile(hDrop, 3, buffer, MAX_PATH), 0u);
    // Too small a buffer gets nothing rather than a cut path.
    EXPECT_EQ(DragQueryFile(hDrop, 0, buffer, 8), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(DragQueryFile(hDrop, 0, buffer, 9), 8u);
    EXPECT_STREQ(buffer, "/w/a.wav");

    DragFinish(hDrop);
    EXPECT_FALSE(shell::IsLiveDropHandle(hDrop));
    EXPECT_EQ(DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0), 0u);
    DragFinish(hDrop);
}

// Reads the drop while the message is being handled, as a window procedure must.
class DropTarget : public vt::MessageRecorder {
public:
    std::vector<std::vector<std::string>> m_drops;
    HDROP m_hLastDrop { nullptr };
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
        return vt::MessageRecorder::WindowProc(message, wParam, lParam);
    }
};

TEST(DropDelivery, SendsTheLocalFilesInOrderAndFreesTheHandle)
{
    DropTarget target;
    shell::DeliverDroppedUris(target, {
        "file:///w/b.wav",
        "http://example.invalid/x.wav",
        "file:///w/a%20c.WAV",
        "file:///" + std::string(300, 'x'),
        "file:///w/%E6%9B%B2.wav",
    });
    ASSERT_EQ(target.m_drops.size(), 1u);
    EXPECT_EQ(target.m_drops[0], (std::vector<std::string> { "/w/b.wav", "/w/a c.WAV", "/w/曲.wav" }));
    EXPECT_FALSE(shell::IsLiveDropHandle(target.m_hLastDrop));

    target.m_bFinish = true;
    shell::DeliverDroppedUris(target, { "file:///w/d.wav" });
    ASSERT_EQ(target.m_drops.size(), 2u);
    EXPECT_FALSE(shell::IsLiveDropHandle(target.m_hLastDrop));
}

TEST(DropDelivery, ADropWithoutLocalFilesSendsNothing)
{
    DropTarget target;
    shell::DeliverDroppedUris(target, { "https://example.invalid/a.wav", "file://host/a.wav" });
    shell::DeliverDroppedUris(target, {});
    EXPECT_TRUE(target.m_drops.empty());
    EXPECT_EQ(target.Count(WM_DROPFILES), 0);
}

TEST(DragAcceptFiles, SetsAndClearsTheAcceptFilesStyle)
{
    vt::MessageRecorder window;
    LONG before = GetWindowLong(window, GWL_EXSTYLE);
    DragAcceptFiles(window, TRUE);
    EXPECT_EQ(GetWindowLong(window, GWL_EXSTYLE), before | LONG(WS_EX_ACCEPTFILES));
    DragAcceptFiles(window, FALSE);
    EXPECT_EQ(GetWindowLong(window, GWL_EXSTYLE), before & ~LONG(WS_EX_ACCEPTFILES));
}

}
