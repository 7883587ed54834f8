// Paths as the file system spells them: bytes that are not UTF-8, a name of 255 bytes, a
// path at the platform's limit, spaces, quotes and shell characters. Each reaches the
// playlist, the settings file and the player exactly as it is, or is refused; it never
// becomes another path. Two ways in: dropped on the window, and restored from "vrn.x".
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/sound/wav_writer.h"
#include "watched_player.h"

namespace {

using namespace vorn::test::faults;

enum class Drop { Kept, Refused };

struct PathCase {
    const char* name;
    // Makes the folders the path needs under dir and returns the path of the sound file.
    std::string (*make)(const std::string& dir);
    Drop drop;
};

void PrintTo(const PathCase& value, std::ostream* out)
{
    *out << value.name;
}

std::string InDir(const std::string& dir, const std::string& name)
{
    return dir + "/" + name;
}

// Folders of 255-byte names down to a file whose path is PATH_MAX - 1 bytes long, the
// longest that the system calls take.
std::string AtPathLimit(const std::string& dir)
{
    const size_t total = PATH_MAX - 1;
    std::string path = dir;
    // Each folder leaves room for at least "/n.wav" behind it.
    while (total - path.size() > 1 + 255) {
        size_t remaining = total - path.size();
        path += "/" + std::string(std::min<size_t>(255, remaining - 7), 'd');
        mkdir(path.c_str(), 0700);
    }
    size_t nameLength = total - path.size() - 1;
    return path + "/" + std::string(nameLength - 4, 'n') + ".wav";
}

const PathCase kCases[] = {
    { "NotUtf8", [](const std::string& d) { return InDir(d, "caf\xE9 \xFF\xFE.wav"); }, Drop::Kept },
    { "Japanese", [](const std::string& d) { return InDir(d, "日本語の曲.wav"); }, Drop::Kept },
    { "Spaces", [](const std::string& d) { return InDir(d, "  two  spaces .wav"); }, Drop::Kept },
    { "Quotes", [](const std::string& d) { return InDir(d, "it's \"quoted\".wav"); }, Drop::Kept },
    { "Shell", [](const std::string& d) { return InDir(d, "$(touch x); `id` | & < > * ? ! ~ #.wav"); }, Drop::Kept },
    { "UrlCharacters", [](const std::string& d) { return InDir(d, "100% #1 ?a=b&c+d.wav"); }, Drop::Kept },
    { "Backslashes", [](const std::string& d) { return InDir(d, "C:\\WAVE\\a.wav"); }, Drop::Kept },
    { "LeadingDash", [](const std::string& d) { return InDir(d, "-rf .WAV"); }, Drop::Kept },
    { "OnlyExtension", [](const std::string& d) { return InDir(d, ".wav"); }, Drop::Kept },
    // Longer than a dropped path may be: refused at the drop, kept from the settings file.
    { "Name255", [](const std::string& d) { return InDir(d, std::string(251, 'n') + ".wav"); }, Drop::Refused },
    { "AtPathLimit", AtPathLimit, Drop::Refused },
};

// A line of "vrn.x" holds one path: a name with a line break cannot be saved as itself.
const PathCase kUnsavableCases[] = {
    { "LineFeed", [](const std::string& d) { return InDir(d, "a\nb.wav"); }, Drop::Refused },
    { "CarriageReturnLineFeed", [](const std::string& d) { return InDir(d, "a\r\nb.wav"); }, Drop::Refused },
};

std::string CaseName(const ::testing::TestParamInfo<PathCase>& info)
{
    return info.param.name;
}

// The playlist of a fresh start in the current folder, and whether its first entry plays.
struct Restart {
    std::vector<std::string> paths;
    bool playedWithoutABox { false };
};

Restart StartAndPlay()
{
    Restart restart;
    vorn::testing::ClearMessageBoxes();
    WatchedPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        restart.paths = dlg.Paths();
        if (restart.paths.empty())
            return;
        vorn::testing::UserSelect(::GetDlgItem(hDlg, IDC_LIST_NAME), { 0 });
        vorn::testing::Click(hDlg, IDC_PLAY);
        vorn::testing::PumpFor(300);
        restart.playedWithoutABox = dlg.IsPlaying() && vorn::testing::MessageBoxes().empty();
    });
    return restart;
}

class DroppedPath : public ::testing::TestWithParam<PathCase> { };

TEST_P(DroppedPath, IsKeptExactlyOrRefused)
{
    WorkDir wd("dropped-path");
    std::string path = GetParam().make(wd.Path());
    vorn::test::WriteToneWav(path, 440, 500);

    std::vector<std::string> taken;
    {
        WatchedPlayerDlg dlg;
        RunPlayer(dlg, [&](HWND hDlg) {
            vorn::testing::DropFiles(hDlg, { path });
            taken = dlg.Paths();
        });
    }
    if (GetParam().drop == Drop::Refused) {
        EXPECT_TRUE(taken.empty());
        EXPECT_EQ(wd.Read("vrn.x"), vorn::test::SettingsText("0", "0", "0", {}));
        return;
    }
    ASSERT_EQ(taken, std::vector<std::string> { path });
    EXPECT_EQ(wd.Read("vrn.x"), vorn::test::SettingsText("0", "0", "0", { { path, false } }));

    Restart restart = StartAndPlay();
    EXPECT_EQ(restart.paths, std::vector<std::string> { path });
    EXPECT_TRUE(restart.playedWithoutABox);
}

INSTANTIATE_TEST_SUITE_P(Names, DroppedPath, ::testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Unsavable, DroppedPath, ::testing::ValuesIn(kUnsavableCases), CaseName);

class RestoredPath : public ::testing::TestWithParam<PathCase> { };

TEST_P(RestoredPath, PlaysAndIsSavedAsItStands)
{
    WorkDir wd("restored-path");
    std::string path = GetParam().make(wd.Path());
    vorn::test::WriteToneWav(path, 440, 500);
    std::string settings = vorn::test::SettingsText("0", "0", "0", { { path, true } });
    wd.Write("vrn.x", settings);

    Restart restart = StartAndPlay();
    EXPECT_EQ(restart.paths, std::vector<std::string> { path });
    EXPECT_TRUE(restart.playedWithoutABox);
    EXPECT_EQ(wd.Read("vrn.x"), settings);
}

INSTANTIATE_TEST_SUITE_P(Names, RestoredPath, ::testing::ValuesIn(kCases), CaseName);

}
