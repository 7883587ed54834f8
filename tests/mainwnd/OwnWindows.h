// Other top-level windows of the program's own, for tests of the Z order and the
// foreground: plain dialogs of the About box's template, each running inside the one
// opened before it, so the last one opened lies on top.
#pragma once

#include <functional>
#include <vector>

#include "driver.h"
#include "res/resource.h"

inline void WithOwnWindows(int nCount, const std::function<void(const std::vector<HWND>&)>& body,
    std::vector<HWND> opened = {})
{
    if (int(opened.size()) == nCount) {
        body(opened);
        return;
    }
    CDialog other(IDD_ABOUTBOX);
    vorn::testing::RunModal(other, [&](HWND hOther) {
        opened.push_back(hOther);
        WithOwnWindows(nCount, body, opened);
    });
}

// A settings file with the three options and no playlist.
inline std::string SettingsWithOptions(const std::string& autoPlay, const std::string& random, const std::string& minimize)
{
    return "[ Kido_Opt ] =\r\n" + autoPlay + "\r\n\r\n[ Rand_Opt ] =\r\n" + random + "\r\n\r\n[ Mini_Opt ] =\r\n"
        + minimize + "\r\n\r\n[ Wav_Files ] =\r\n";
}
