// The playlist on the running main window: files dropped as a file manager drops them,
// the sorted rebuild with each entry's own extension, and the delete button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlayerDlgProbe.h"
#include "mainwnd/PlayerDlg.h"

namespace {

// Drops files from a temporary folder onto a running player and compares its name list and path
// list, which have to match line for line, with the expected order. ReadPlaylist copies both lists
// and the selection while the window is open, so most checks can run after RunPlayer has returned.
// The files have to be created before the drop, because the player consults the file system: a
// missing file is refused when dropped, and one that vanishes later loses its name at the next
// rebuild. A table covers what is accepted and how it sorts, and separate tests cover path length,
// the limit of 200, the selection and deletion.
struct Playlist {
    std::vector<std::string> names;
    std::vector<std::string> paths;
    std::vector<int> selection;
};

Playlist ReadPlaylist(HWND hDlg)
{
    HWND hName = ::GetDlgItem(hDlg, IDC_LIST_NAME);
    return { vorn::testing::ListItems(hName), vorn::testing::ListItems(::GetDlgItem(hDlg, IDC_LIST_PATH)), vorn::testing::ListSelection(hName) };
}

// Creates an empty file, or a folder when the name ends in "/", with its parents.
void Create(const WorkDir& wd, const std::string& name)
{
    std::filesystem::path path = wd.File(name);
    // The name must not be empty, as back() needs a last character. For example "x.wav/" makes a
    // folder, while "a.b/FILE" makes the folder a.b with an empty file in it.
    if (name.back() == '/') {
        std::filesystem::create_directories(path);
        return;
    }
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream creates the file and closes it within this statement. Zero bytes are
    // enough, since a drop goes by the name and not by the content.
    std::ofstream(path.string(), std::ios::binary);
}

std::vector<std::string> InDir(const WorkDir& wd, const std::vector<std::string>& names)
{
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(wd.File(name));
    return paths;
}

std::string Numbered(const char* prefix, int i, const char* ext)
{
    // Padding to three digits makes name order equal number order up to 999, which the expected
    // lists rely on. A longer result would be cut to 63 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%03d%s", prefix, i, ext);
    return buffer;
}

// What lies on disk need not be what is dropped: gone.wav is dropped without being created. The
// names and paths run in step and differ where a file lies in a subfolder, as k.wav does against
// a.b/k.wav.
struct DropCase {
    const char* title;
    std::vector<std::string> files;
    std::vector<std::string> before;  // dropped first, in a drop of its own
    std::vector<std::string> drop;
    std::vector<std::string> names;
    std::vector<std::string> paths;
};

const std::vector<DropCase>& DropCases()
{
    // SONG.wav is a file of its own on a case-sensitive disk and still counts as the path already
    // present. For equal names the earlier drop leads, so d4 comes before d2, d3 and d1. An
    // underscore is 0x5F, behind "A" (0x41) but before "a" (0x61), so _z.wav ahead of A.wav means
    // that letters compare in lower case. The first byte of 曲 in UTF-8 is 0xE6, which puts it
    // before the name starting with 0xE9.
    static const std::vector<DropCase> cases = {
        { "three WAV files and an MP3 file",
            { "c.wav", "a.wav", "b.wav", "d.mp3" }, {}, { "c.wav", "d.mp3", "a.wav", "b.wav" },
            { "a.wav", "b.wav", "c.wav" }, { "a.wav", "b.wav", "c.wav" } },
        { "extensions in any letter case, each entry showing its own",
            { "X.WAV", "y.wav", "z.Wav" }, {}, { "y.wav", "X.WAV", "z.Wav" },
            { "X.WAV", "y.wav", "z.Wav" }, { "X.WAV", "y.wav", "z.Wav" } },
        { "a path already present in other letter case",
            { "Song.wav", "SONG.wav" }, { "Song.wav" }, { "SONG.wav" },
            { "Song.wav" }, { "Song.wav" } },
        { "a path already present exactly",
            { "a.wav", "b.wav" }, { "a.wav" }, { "a.wav", "b.wav" },
            { "a.wav", "b.wav" }, { "a.wav", "b.wav" } },
        { "a folder named x.wav",
            { "x.wav/" }, {}, { "x.wav" },
            { "x.wav" }, { "x.wav" } },
        { "a file without extension in a folder with a dot",
            { "a.b/FILE", "a.b/k.wav" }, {}, { "a.b/FILE", "a.b/k.wav" },
            { "k.wav" }, { "a.b/k.wav" } },
        { "equal names in different folders keep the order they came in",
            { "d1/s.wav", "d2/s.wav", "d3/S.wav", "d4/s.wav" }, { "d4/s.wav" }, { "d2/s.wav", "d3/S.wav", "d1/s.wav" },
            { "s.wav", "s.wav", "S.wav", "s.wav" }, { "d4/s.wav", "d2/s.wav", "d3/S.wav", "d1/s.wav" } },
        { "a name starting with an underscore",
            { "b.wav", "_z.wav", "A.wav" }, {}, { "b.wav", "_z.wav", "A.wav" },
            { "_z.wav", "A.wav", "b.wav" }, { "_z.wav", "A.wav", "b.wav" } },
        { "a file that does not exist",
            { "a.wav" }, {}, { "gone.wav", "a.wav" },
            { "a.wav" }, { "a.wav" } },
        { "names that are not ASCII, or not even UTF-8, kept as the file system spells them",
            { "曲.wav", "\xE9t\xE9.wav" }, {}, { "\xE9t\xE9.wav", "曲.wav" },
            { "曲.wav", "\xE9t\xE9.wav" }, { "曲.wav", "\xE9t\xE9.wav" } },
    };
    return cases;
}

TEST(PlaylistDrop, TakesWavFilesSortedByName)
{
    for (const DropCase& c : DropCases()) {
        SCOPED_TRACE(c.title);
        WorkDir wd("drop");
        for (const std::string& file : c.files)
            Create(wd, file);
        CPlayerDlg dlg;
        Playlist after;
        RunPlayer(dlg, [&](HWND hDlg) {
            // A case without earlier files makes no first drop at all, rather than a drop of zero
            // files.
            if (!c.before.empty())
                vorn::testing::DropFiles(hDlg, InDir(wd, c.before));
            vorn::testing::DropFiles(hDlg, InDir(wd, c.drop));
            after = ReadPlaylist(hDlg);
        });
        EXPECT_EQ(after.names, c.names);
        EXPECT_EQ(after.paths, InDir(wd, c.paths));
    }
}

TEST(PlaylistDrop, RefusesAPathPastMaxPathInsteadOfCuttingIt)
{
    WorkDir wd("long");
    // Paths of exactly 259 and 260 bytes: the longest that fits MAX_PATH, and one more.
    std::string folder = std::string(120, 'd') + "/";
    // Counts the work folder, a separator and the 121 bytes of the subfolder. With a work folder
    // of 40 bytes that is 162, so the fitting name gets 259 - 162 - 4 = 93 letters before ".wav".
    // The arithmetic is unsigned, so used may be at most 255.
    size_t used = wd.Path().size() + 1 + folder.size();
    std::string fits = folder + std::string(259 - used - 4, 'f') + ".wav";
    std::string tooLong = folder + std::string(260 - used - 4, 'g') + ".wav";
    Create(wd, fits);
    Create(wd, tooLong);
    // Guards the sum above: if File joined the parts differently, the test would miss the boundary
    // without notice.
    ASSERT_EQ(wd.File(fits).size(), 259u);
    CPlayerDlg dlg;
    Playlist after;
    RunPlayer(dlg, [&](HWND hDlg) {
        // The refused path goes first, which also shows that it does not end the drop for the file
        // behind it.
        vorn::testing::DropFiles(hDlg, InDir(wd, { tooLong, fits }));
        after = ReadPlaylist(hDlg);
    });
    EXPECT_EQ(after.paths, InDir(wd, { fits }));
}

TEST(PlaylistDrop, LooksAtNoMoreFilesThanTheListHasRoomFor)
{
    WorkDir wd("limit");
    // 250 on an empty list: only the first 200 are looked at, and ten of those are MP3s.
    std::vector<std::string> many;
    for (int i = 0; i < 250; i++) {
        many.push_back(Numbered("f", i, i % 20 == 0 ? ".mp3" : ".wav"));
        Create(wd, many.back());
    }
    std::vector<std::string> expected;
    // Of the indices 0 to 199 ten are multiples of 20, which leaves 190 entries. If refused files
    // did not use up room, f201.wav and others after it would get in too.
    for (int i = 0; i < 200; i++) {
        if (i % 20 != 0)
            expected.push_back(many[size_t(i)]);
    }
    CPlayerDlg dlg;
    Playlist after;
    RunPlayer(dlg, [&](HWND hDlg) {
        vorn::testing::DropFiles(hDlg, InDir(wd, many));
        after = ReadPlaylist(hDlg);
    });
    EXPECT_EQ(after.paths, InDir(wd, expected));
    EXPECT_EQ(after.names, expected);
}

TEST(PlaylistDrop, FiveFilesOn198EntriesLookAtTheFirstTwo)
{
    WorkDir wd("room");
    std::vector<std::string> first;
    for (int i = 0; i < 198; i++) {
        first.push_back(Numbered("w", i, ".wav"));
        Create(wd, first.back());
    }
    // With 198 entries there is room for two, so only n0.mp3 and n1.wav are looked at. The MP3
    // file uses up one of these places, and the list grows to 199 instead of 200.
    std::vector<std::string> five = { "n0.mp3", "n1.wav", "n2.wav", "n3.wav", "n4.wav" };
    for (const std::string& name : five)
        Create(wd, name);
    CPlayerDlg dlg;
    Playlist after;
    Playlist full;
    RunPlayer(dlg, [&](HWND hDlg) {
        vorn::testing::DropFiles(hDlg, InDir(wd, first));
        vorn::testing::DropFiles(hDlg, InDir(wd, five));
        after = ReadPlaylist(hDlg);
        // This drop takes the last free place, and the one after it finds none, so n3.wav and
        // n4.wav leave no trace.
        vorn::testing::DropFiles(hDlg, InDir(wd, { "n2.wav" }));
        vorn::testing::DropFiles(hDlg, InDir(wd, { "n3.wav", "n4.wav" }));
        full = ReadPlaylist(hDlg);
    });
    // The n names sort before the w names, so n1.wav stands first and n2.wav later goes in right
    // behind it.
    std::vector<std::string> expected = { "n1.wav" };
    expected.insert(expected.end(), first.begin(), first.end());
    EXPECT_EQ(after.names, expected);
    EXPECT_EQ(after.paths.size(), 199u);

    // At 200 entries a drop adds nothing.
    expected.insert(expected.begin() + 1, "n2.wav");
    EXPECT_EQ(full.names, expected);
    EXPECT_EQ(full.paths.size(), 200u);
}

TEST(PlaylistDrop, EveryDropClearsTheSelection)
{
    WorkDir wd("selection");
    for (const char* name : { "a.wav", "b.wav", "c.wav", "d.wav" })
        Create(wd, name);
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        HWND hName = ::GetDlgItem(hDlg, IDC_LIST_NAME);
        vorn::testing::DropFiles(hDlg, InDir(wd, { "a.wav", "b.wav", "c.wav" }));
        vorn::testing::UserSelect(hName, { 0, 2 });
        // Confirms that the selection took hold, as an empty one after the drop would otherwise
        // prove nothing.
        ASSERT_EQ(vorn::testing::ListSelection(hName), (std::vector<int> { 0, 2 }));

        // This file is already listed, so the drop adds nothing and yet has to clear the
        // selection. The second half repeats the check with a drop that makes the list grow.
        vorn::testing::DropFiles(hDlg, InDir(wd, { "a.wav" }));
        Playlist unchanged = ReadPlaylist(hDlg);
        EXPECT_EQ(unchanged.names, (std::vector<std::string> { "a.wav", "b.wav", "c.wav" }));
        EXPECT_TRUE(unchanged.selection.empty());

        vorn::testing::UserSelect(hName, { 1 });
        vorn::testing::DropFiles(hDlg, InDir(wd, { "d.wav" }));
        Playlist grown = ReadPlaylist(hDlg);
        EXPECT_EQ(grown.names.size(), 4u);
        EXPECT_TRUE(grown.selection.empty());
    });
}

TEST(PlaylistDrop, AnEntryWhoseFileIsGoneSortsToTheTopWithAnEmptyName)
{
    WorkDir wd("gone");
    for (const char* name : { "a.wav", "b.WAV", "c.wav", "d.wav" })
        Create(wd, name);
    CPlayerDlg dlg;
    Playlist after;
    RunPlayer(dlg, [&](HWND hDlg) {
        vorn::testing::DropFiles(hDlg, InDir(wd, { "a.wav", "b.WAV", "c.wav" }));
        // Removed after it was accepted, so the rebuild caused by the next drop no longer finds
        // its name on disk. The entry keeps its path, and its empty name sorts before the others.
        std::filesystem::remove(wd.File("b.WAV"));
        vorn::testing::DropFiles(hDlg, InDir(wd, { "d.wav" }));
        after = ReadPlaylist(hDlg);
    });
    EXPECT_EQ(after.names, (std::vector<std::string> { "", "a.wav", "c.wav", "d.wav" }));
    EXPECT_EQ(after.paths, InDir(wd, { "b.WAV", "a.wav", "c.wav", "d.wav" }));
}

// The indices refer to the sorted list, a.wav at 0 to d.wav at 3. Taking 0, 2 and 3 leaves b.wav;
// the neighbours 2 and 3 would expose a removal that runs forward and skips the entry moving up.
struct DeleteCase {
    const char* title;
    std::vector<int> selected;
    std::vector<std::string> left;
};

const DeleteCase kDeleteCases[] = {
    { "nothing selected", {}, { "a.wav", "b.wav", "c.wav", "d.wav" } },
    { "some selected", { 0, 2, 3 }, { "b.wav" } },
    { "all selected", { 0, 1, 2, 3 }, {} },
};

TEST(PlaylistDelete, RemovesTheSelectedEntriesFromBothLists)
{
    for (const DeleteCase& c : kDeleteCases) {
        SCOPED_TRACE(c.title);
        WorkDir wd("delete");
        for (const char* name : { "a.wav", "b.wav", "c.wav", "d.wav" })
            Create(wd, name);
        CPlayerDlg dlg;
        Playlist after;
        RunPlayer(dlg, [&](HWND hDlg) {
            // Dropped in reverse, so the indices of the table fit only because the player sorts.
            vorn::testing::DropFiles(hDlg, InDir(wd, { "d.wav", "c.wav", "b.wav", "a.wav" }));
            if (!c.selected.empty())
                vorn::testing::UserSelect(::GetDlgItem(hDlg, IDC_LIST_NAME), c.selected);
            vorn::testing::Click(hDlg, IDC_DELETE);
            after = ReadPlaylist(hDlg);
        });
        EXPECT_EQ(after.names, c.left);
        EXPECT_EQ(after.paths, InDir(wd, c.left));
        EXPECT_TRUE(after.selection.empty());
    }
}

}
