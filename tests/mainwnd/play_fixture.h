// The running main window for the play-sequencing tests: a record of every file that it
// started and of the notifications it handled, tone files of its own, and a way to give
// it a command that arrives behind the messages already queued, as a person's next click
// does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PlayerDlgProbe.h"
#include "mainwnd/PlayerDlg.h"
#include "tests/support/files/settings_text.h"
#include "tests/support/sound/wav_writer.h"

namespace vorn::test::mainwnd {

// Generous: the sanitizer builds are slow, and a time-out here is a failure anyway.
constexpr int kWaitMs = 15000;
// Long enough to be still playing through a test's steps; short enough to wrap quickly.
constexpr int kLongMs = 6000;
constexpr int kShortMs = 150;
// The window tests hear nothing; a low rate keeps their files small.
constexpr int kToneRate = 8000;

// CPlayerDlg with a log: a device id that was not there before a message was handled
// means that a file has just started.
class LoggedPlayerDlg : public CPlayerDlg {
public:
    struct Start {
        std::string path;
        int tick;  // m_nTick after the message that started it
    };
    std::vector<Start> m_starts;
    int m_nNotifies { 0 };
    int m_nSelChanges { 0 };

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == MM_MCINOTIFY)
            m_nNotifies++;
        if (message == WM_COMMAND && LOWORD(wParam) == IDC_LIST_NAME && HIWORD(wParam) == LBN_SELCHANGE)
            m_nSelChanges++;
        LRESULT result = CPlayerDlg::WindowProc(message, wParam, lParam);
        NoteStart();
        return result;
    }

    std::vector<std::string> StartedNames() const
    {
        std::vector<std::string> names;
        for (const Start& start : m_starts)
            names.push_back(std::filesystem::path(start.path).filename().string());
        return names;
    }

private:
    void NoteStart()
    {
        MCIDEVICEID id = m_player.m_wDeviceID;
        if (id == 0 || id == m_wLastDevice)
            return;
        m_wLastDevice = id;
        CString strPath;
        m_listQueue.GetText(m_nQueuePos, strPath);
        m_starts.push_back({ std::string(strPath), m_nTick });
    }

    MCIDEVICEID m_wLastDevice { 0 };
};

// Clicks a control of the window once the messages queued before the request have been
// delivered, the way a person's next click reaches the window after them.
class QueuedClicker : public vorn::testing::MessageRecorder {
public:
    explicit QueuedClicker(HWND hDlg) : m_hDlg(hDlg) { }
    void Click(int nID) { PostMessage(kClickMessage, WPARAM(nID), 0); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kClickMessage)
            vorn::testing::Click(m_hDlg, int(wParam));
        return vorn::testing::MessageRecorder::WindowProc(message, wParam, lParam);
    }

private:
    static constexpr UINT kClickMessage = WM_USER + 1;
    HWND m_hDlg;
};

// A working directory with tone files a.wav, b.wav ... (each of its own pitch) and a
// "vrn.x" that lists them in name order, which is the order the playlist shows.
class PlaySession {
public:
    PlaySession() : m_wd("play") { }

    std::string Path(const std::string& name) const { return m_wd.File(name); }
    const WorkDir& Dir() const { return m_wd; }

    void WriteTones(const std::vector<std::string>& names, int ms) const
    {
        for (const std::string& name : names)
            vorn::test::WriteToneWav(Path(name), 300.0 + 100.0 * (name[0] - 'a'), ms, kToneRate);
    }
    void WriteSettings(int autoPlay, int random, const std::vector<std::string>& names,
        const std::vector<std::string>& marked) const
    {
        std::vector<vorn::test::SettingsEntry> entries;
        for (const std::string& name : names)
            entries.push_back({ Path(name), std::find(marked.begin(), marked.end(), name) != marked.end() });
        m_wd.Write("vrn.x", vorn::test::SettingsText(std::to_string(autoPlay), std::to_string(random), "0", entries));
    }
    std::vector<std::string> Paths(const std::vector<std::string>& names) const
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(Path(name));
        return paths;
    }

    void Run(const std::function<void(LoggedPlayerDlg&, HWND)>& body) const
    {
        vorn::testing::ClearMessageBoxes();
        LoggedPlayerDlg dlg;
        RunPlayer(dlg, [&](HWND hDlg) { body(dlg, hDlg); });
    }

private:
    WorkDir m_wd;
};

inline std::vector<std::string> Queue(HWND hDlg)
{
    return vorn::testing::ListItems(::GetDlgItem(hDlg, IDC_LIST_QUEUE));
}

inline std::vector<std::string> PlaylistNames(HWND hDlg)
{
    return vorn::testing::ListItems(::GetDlgItem(hDlg, IDC_LIST_NAME));
}

// The transport buttons that are enabled, as a mask of PLAYBTN_* bits.
inline int ButtonMask(HWND hDlg)
{
    int nMask = 0;
    if (vorn::testing::IsEnabled(hDlg, IDC_PLAY))
        nMask |= PLAYBTN_PLAY;
    if (vorn::testing::IsEnabled(hDlg, IDC_STOP))
        nMask |= PLAYBTN_STOP;
    if (vorn::testing::IsEnabled(hDlg, IDC_PRE))
        nMask |= PLAYBTN_PRE;
    if (vorn::testing::IsEnabled(hDlg, IDC_NEXT))
        nMask |= PLAYBTN_NEXT;
    return nMask;
}

constexpr int kStoppedMask = PLAYBTN_PLAY;
constexpr int kPlayingMask = PLAYBTN_STOP | PLAYBTN_PRE | PLAYBTN_NEXT;

// Waits for the n-th start; false on time-out.
inline bool WaitForStarts(const LoggedPlayerDlg& dlg, size_t n)
{
    return vorn::testing::PumpUntil([&] { return dlg.m_starts.size() >= n; }, kWaitMs);
}

inline bool WaitForNotifies(const LoggedPlayerDlg& dlg, int n)
{
    return vorn::testing::PumpUntil([&] { return dlg.m_nNotifies >= n; }, kWaitMs);
}

}
