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

// A playlist saved with every option off, as a start that changes no option saves it.
inline std::string PlaylistSettings(const std::vector<SettingsEntry>& entries)
{
    return SettingsText("0", "0", "0", entries);
}

// What a save in folder writes for its a.wav (marked) and b.wav, and a previous "vrn.x"
// that differs from it only by text after the last line end, which is not read back: so
// whether a save replaced the file shows in its bytes.
struct SaveTexts {
    std::string saved;
    std::string previous;
};

inline SaveTexts TwoFilesSave(const std::string& folder)
{
    SaveTexts texts;
    texts.saved = PlaylistSettings({ { folder + "/a.wav", true }, { folder + "/b.wav", false } });
    texts.previous = texts.saved + "not read back";
    return texts;
}

}
