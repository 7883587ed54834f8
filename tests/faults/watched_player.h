// The running main window for the fault tests: the real CPlayerDlg with a record of the
// notification codes it handled, and the few readings the tests make of it.
#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

#include "mmsystem.h"
#include "tests/mainwnd/PlayerDlgProbe.h"
#include "tests/support/files/settings_text.h"
#include "tests/support/sound/wav_fixture.h"

namespace vorn::test::faults {

// Generous: the sanitizer builds are slow, and a time-out is a failure anyway.
constexpr int kWaitMs = 15000;

class WatchedPlayerDlg : public CPlayerDlg {
public:
    std::vector<WPARAM> m_notifyCodes;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == MM_MCINOTIFY)
            m_notifyCodes.push_back(wParam);
        return CPlayerDlg::WindowProc(message, wParam, lParam);
    }

    bool IsPlaying() const { return m_player.m_wDeviceID != 0; }
    std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        for (int i = 0; i < m_listPath.GetCount(); i++) {
            CString strPath;
            m_listPath.GetText(i, strPath);
            paths.push_back(std::string(strPath));
        }
        return paths;
    }
};

inline std::string MciErrorText(MCIERROR code)
{
    char text[256];
    mciGetErrorString(code, text, sizeof(text));
    return text;
}

// Noise that never has a zero sample, at the device's own rate.
inline void WriteNoise(const std::string& path, double seconds, uint32_t seed)
{
    vorn::test::WriteNoiseWav(path, { "S16", SF_FORMAT_PCM_16 }, 2, 44100, size_t(seconds * 44100), seed);
}

// A "vrn.x" with the given options and every entry selected.
inline std::string SettingsSelecting(const std::vector<std::string>& paths, bool autoPlay)
{
    std::vector<vorn::test::SettingsEntry> entries;
    for (const std::string& path : paths)
        entries.push_back({ path, true });
    return vorn::test::SettingsText(autoPlay ? "1" : "0", "0", "0", entries);
}

}
