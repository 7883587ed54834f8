// A "vrn.x" as the program writes it, for tests that start the program with one.
#pragma once

#include <string>
#include <vector>

namespace vorn::test {

struct SettingsEntry {
    std::string path;
    bool marked;
};

inline std::string SettingsText(const std::string& autoPlay, const std::string& random, const std::string& minimize,
    const std::vector<SettingsEntry>& entries)
{
    std::string text = "[ Kido_Opt ] =\r\n" + autoPlay + "\r\n\r\n[ Rand_Opt ] =\r\n" + random
        + "\r\n\r\n[ Mini_Opt ] =\r\n" + minimize + "\r\n\r\n[ Wav_Files ] =\r\n";
    for (const SettingsEntry& entry : entries)
        text += (entry.marked ? "* " : "  ") + entry.path + "\r\n";
    return text;
}

}
