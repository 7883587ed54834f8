// The settings file "vrn.x" on the running main window: what a start makes of it, what a
// close writes, the read-only attribute, and saves that fail.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <fstream>
#include <string>
#include <vector>

#include "PlayerDlgProbe.h"
#include "afxfile.h"
#include "mainwnd/PlayerDlg.h"

namespace {

// Starts the player in a temporary folder, lets it load "vrn.x", closes it and compares the bytes
// it saved. Nearly every test goes through StartAndClose, which copies the loaded state with
// ReadStarted, runs an optional callback in the open window and then closes it, which triggers the
// save. Options and Header build the canonical text both for input and for expected output. Tests
// that want a changed option saved wait with AfterFirstTick before setting it. The file size limit
// and the current folder belong to the whole process, so a test that changes them also puts them
// back.
const std::string kCrLf = "\r\n";

// The values are text and not numbers, so that a test can also write lines such as "7x" or "  -3
// y".
std::string Options(const std::string& autoPlay, const std::string& random, const std::string& minimize)
{
    return "[ Kido_Opt ] =\r\n" + autoPlay + "\r\n\r\n[ Rand_Opt ] =\r\n" + random + "\r\n\r\n[ Mini_Opt ] =\r\n"
        + minimize + "\r\n\r\n";
}

std::string Header(const std::string& a, const std::string& r, const std::string& m)
{
    return Options(a, r, m) + "[ Wav_Files ] =\r\n";
}

// A copy taken while the window is open, since the tests read it after the dialog is gone. The
// queue member holds the lines as loaded, still with their two mark characters.
struct Started {
    int options[3] {};
    std::vector<std::string> names;
    std::vector<std::string> paths;
    std::vector<int> selection;
    std::vector<std::string> queue;
};

Started ReadStarted(CPlayerDlg& dlg, HWND hDlg)
{
    HWND hName = ::GetDlgItem(hDlg, IDC_LIST_NAME);
    Started s;
    s.options[0] = dlg.m_bAutoPlay;
    s.options[1] = dlg.m_bRandom;
    s.options[2] = dlg.m_bMinimize;
    s.names = vorn::testing::ListItems(hName);
    s.paths = vorn::testing::ListItems(::GetDlgItem(hDlg, IDC_LIST_PATH));
    s.selection = vorn::testing::ListSelection(hName);
    s.queue = vorn::testing::ListItems(::GetDlgItem(hDlg, IDC_LIST_QUEUE));
    return s;
}

// Starts the player in wd, reads what the start made, closes it (which saves).
Started StartAndClose(const std::function<void(CPlayerDlg&, HWND)>& whileOpen = nullptr)
{
    CPlayerDlg dlg;
    Started s;
    RunPlayer(dlg, [&](HWND hDlg) {
        // Read before the callback runs, so the result shows what the file gave even if the
        // callback then changes an option that the close saves.
        s = ReadStarted(dlg, hDlg);
        if (whileOpen)
            whileOpen(dlg, hDlg);
    });
    return s;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    // Masks out the file type and keeps the permission bits. A file that cannot be examined gives
    // 0, which no test expects, so its absence fails the comparison.
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Every name in the folder and below it, sorted.
std::vector<std::string> FolderEntries(const WorkDir& wd)
{
    std::vector<std::string> names;
    // The iterator does not follow links to folders by default and gives no fixed order, hence the
    // sort below. Going into subfolders brings out a temporary file left beside a link's target as
    // well.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(wd.Path()))
        names.push_back(entry.path().lexically_relative(wd.Path()).string());
    std::sort(names.begin(), names.end());
    return names;
}

// A write past the limit fails with EFBIG instead of ending the process.
void SetFileSizeLimit(rlim_t limit)
{
    signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit is passed as unlimited, which allows a later
    // call to raise the soft one again.
    rlimit value { limit, RLIM_INFINITY };
    setrlimit(RLIMIT_FSIZE, &value);
}

bool IsReadOnly(const std::string& path)
{
    struct stat st {};
    // Judged by the mode bits, as a trial write would succeed for root whatever they say. None of
    // the three write bits may be set, and a missing file does not count as read-only.
    return stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

void Touch(const WorkDir& wd, const std::string& name)
{
    std::ofstream(wd.File(name), std::ios::binary);
}

// Options can be changed only after the first tick, or auto-play would act on them.
void AfterFirstTick(CPlayerDlg& dlg)
{
    ASSERT_TRUE(vorn::testing::PumpUntil([&] { return dlg.m_bStarted != 0; }));
}

TEST(SettingsFile, WritesTheExampleFileByteForByte)
{
    WorkDir wd("example");
    // Relative names in the start-up folder, spelled with backslashes: ordinary bytes here.
    Touch(wd, "C:\\WAVE\\a.wav");
    Touch(wd, "C:\\WAVE\\b.wav");
    wd.Write("vrn.x", Header("0", "0", "0") + "  C:\\WAVE\\b.wav\r\n  C:\\WAVE\\a.wav\r\n");
    StartAndClose([](CPlayerDlg& dlg, HWND hDlg) {
        AfterFirstTick(dlg);
        dlg.m_bAutoPlay = 1;
        // Index 0 is a.wav although the file listed b.wav first, because the start sorts the
        // entries. The selection returns in the save as the mark "* ".
        vorn::testing::UserSelect(::GetDlgItem(hDlg, IDC_LIST_NAME), { 0 });
    });
    std::string expected = Header("1", "0", "0") + "* C:\\WAVE\\a.wav\r\n  C:\\WAVE\\b.wav\r\n";
    ASSERT_EQ(expected.size(), 114u);
    EXPECT_EQ(wd.Read("vrn.x"), expected);
    EXPECT_TRUE(IsReadOnly(wd.File("vrn.x")));
}

TEST(SettingsFile, FirstStartCreatesAnEmptyFileAndTheCloseWritesTheEmptyPlaylist)
{
    WorkDir wd("first");
    bool bCreatedEmpty = false;
    Started s = StartAndClose([&](CPlayerDlg&, HWND) {
        // Has to be looked at while the window is open, because the close fills the file.
        bCreatedEmpty = std::filesystem::exists(wd.File("vrn.x")) && wd.Read("vrn.x").empty();
    });
    EXPECT_TRUE(bCreatedEmpty);
    EXPECT_EQ(s.options[0], 0);
    EXPECT_EQ(s.options[1], 0);
    EXPECT_EQ(s.options[2], 0);
    EXPECT_TRUE(s.paths.empty());
    std::string written = wd.Read("vrn.x");
    // Each option takes 16 bytes for its title line, 3 for a one-digit value and 2 for the blank
    // line. Three of these and 17 bytes for the list title make 3 * 21 + 17 = 80.
    EXPECT_EQ(written.size(), 80u);
    EXPECT_EQ(written, Header("0", "0", "0"));
    EXPECT_TRUE(IsReadOnly(wd.File("vrn.x")));
}

TEST(SettingsFile, TheNextStartGetsBackOptionsOrderAndSelection)
{
    WorkDir wd("roundtrip");
    for (const char* name : { "b.wav", "a.wav", "C.wav", "_d.wav", "e.WAV" })
        Touch(wd, name);
    std::vector<std::string> dropped;
    for (const char* name : { "b.wav", "a.wav", "C.wav", "_d.wav", "e.WAV" })
        dropped.push_back(wd.File(name));
    StartAndClose([&](CPlayerDlg& dlg, HWND hDlg) {
        AfterFirstTick(dlg);
        vorn::testing::DropFiles(hDlg, dropped);
        // Positions in the sorted list _d.wav, a.wav, b.wav, C.wav, e.WAV, so a.wav, C.wav and
        // e.WAV are the marked ones.
        vorn::testing::UserSelect(::GetDlgItem(hDlg, IDC_LIST_NAME), { 1, 3, 4 });
        dlg.m_bAutoPlay = 0;
        dlg.m_bRandom = 1;
        dlg.m_bMinimize = 0;
        // The file goes back where the program started, wherever the current folder is now.
        std::filesystem::current_path("/");
    });
    // The second start looks for "vrn.x" in the current folder, which the callback had moved to
    // the root.
    std::filesystem::current_path(wd.Path());
    std::string firstSave = wd.Read("vrn.x");
    EXPECT_TRUE(IsReadOnly(wd.File("vrn.x")));

    Started s = StartAndClose();
    EXPECT_EQ(s.options[0], 0);
    EXPECT_EQ(s.options[1], 1);
    EXPECT_EQ(s.options[2], 0);
    EXPECT_EQ(s.names, (std::vector<std::string> { "_d.wav", "a.wav", "b.wav", "C.wav", "e.WAV" }));
    EXPECT_EQ(s.paths, (std::vector<std::string> { wd.File("_d.wav"), wd.File("a.wav"), wd.File("b.wav"), wd.File("C.wav"), wd.File("e.WAV") }));
    EXPECT_EQ(s.selection, (std::vector<int> { 1, 3, 4 }));
    // The raw lines stay in the queue until the first PLAY.
    EXPECT_EQ(s.queue.size(), 5u);
    EXPECT_EQ(s.queue[1], "* " + wd.File("a.wav"));
    // Nothing was changed in the second run, so loading and saving have to reproduce the first
    // save byte for byte.
    EXPECT_EQ(wd.Read("vrn.x"), firstSave);
    EXPECT_TRUE(IsReadOnly(wd.File("vrn.x")));
}

TEST(SettingsFile, AReadOnlyFileIsReadAndRewritten)
{
    WorkDir wd("readonly");
    Touch(wd, "a.wav");
    wd.Write("vrn.x", Header("0", "1", "0") + "* a.wav\r\n");
    // A save takes the write bits away, so this is how a later start usually finds the file; the
    // close has to replace it all the same.
    chmod(wd.File("vrn.x").c_str(), 0444);
    Started s = StartAndClose([](CPlayerDlg& dlg, HWND) {
        AfterFirstTick(dlg);
        dlg.m_bRandom = 0;
    });
    EXPECT_EQ(s.options[1], 1);
    EXPECT_EQ(s.selection, (std::vector<int> { 0 }));
    EXPECT_EQ(wd.Read("vrn.x"), Header("0", "0", "0") + "* a.wav\r\n");
    EXPECT_TRUE(IsReadOnly(wd.File("vrn.x")));
}

// Loading and saving are checked as a pair with no change between them, so whatever the start does
// not take in is also missing from saved.
struct OddFile {
    const char* title;
    std::string bytes;
    int options[3];
    std::vector<std::string> paths;  // in list order after the start
    std::vector<int> selection;
    std::string saved;  // what the close writes
};

// The upper bound is excluded: Lines(0, 3, "* ") gives the entries 0, 1 and 2, each with its mark
// and CR LF.
std::string Lines(int from, int to, const char* mark)
{
    std::string text;
    for (int i = from; i < to; i++)
        text += mark + std::to_string(i) + kCrLf;
    return text;
}

// The paths that Lines with the same range should load as, without mark and line end.
std::vector<std::string> Numbers(int from, int to)
{
    std::vector<std::string> out;
    for (int i = from; i < to; i++)
        out.push_back(std::to_string(i));
    return out;
}

std::vector<OddFile> OddFiles()
{
    std::string h = Header("0", "0", "0");
    std::vector<OddFile> files = {
        { "option lines 2 and -1", Header("2", "-1", "0"), { 2, -1, 0 }, {}, {}, Header("2", "-1", "0") },
        { "option lines with blanks and trailing text", Options(" 0", "7x", "  -3 y") + "[ Wav_Files ] =\r\n",
            { 0, 7, -3 }, {}, {}, Header("0", "7", "-3") },
        { "no [ Wav_Files ] = line", Options("3", "1", "0"), { 3, 1, 0 }, {}, {}, Header("3", "1", "0") },
        { "fewer than eight line ends", "[ Kido_Opt ] =\r\n3\r\n\r\n[ Rand_Opt ] =\r\n1\r\n",
            { 3, 1, 0 }, {}, {}, Header("3", "1", "0") },
        { "a zero byte inside", h + "* a.wav\r\n  b" + std::string(1, '\0') + ".wav\r\n  c.wav\r\n",
            { 0, 0, 0 }, { "a.wav" }, { 0 }, h + "* a.wav\r\n" },
        { "a zero byte in the first line", std::string(1, '\0') + Header("3", "1", "0"), { 0, 0, 0 }, {}, {}, h },
        { "the last entry line without CR LF", h + "  a.wav\r\n* b.wav", { 0, 0, 0 }, { "a.wav" }, {}, h + "  a.wav\r\n" },
        { "entry lines without the two mark characters", h + "xxa.wav\r\n*_b.wav\r\n/\r\n",
            { 0, 0, 0 }, { "", "a.wav", "b.wav" }, { 2 }, h + "  \r\n  a.wav\r\n* b.wav\r\n" },
        { "entries out of name order keep their own marks", h + "* b.wav\r\n  a.wav\r\n* c.wav\r\n",
            { 0, 0, 0 }, { "a.wav", "b.wav", "c.wav" }, { 1, 2 }, h + "  a.wav\r\n* b.wav\r\n* c.wav\r\n" },
        { "a marked entry whose file is gone", h + "  a.wav\r\n* gone.wav\r\n  c.wav\r\n",
            { 0, 0, 0 }, { "gone.wav", "a.wav", "c.wav" }, { 0 }, h + "* gone.wav\r\n  a.wav\r\n  c.wav\r\n" },
        { "an empty file", "", { 0, 0, 0 }, {}, {}, h },
        { "a short file padded with zero bytes to 60,000", Header("1", "0", "1") + "* a.wav\r\n" + std::string(60000, '\0'),
            { 1, 0, 1 }, { "a.wav" }, { 0 }, Header("1", "0", "1") + "* a.wav\r\n" },
        { "text after the last line end only", "[ Kido_Opt ] =", { 0, 0, 0 }, {}, {}, h },
    };
    // Entries that name no file keep their line order; the first 200 are kept.
    files.push_back({ "250 entry lines", h + Lines(0, 250, "  "), { 0, 0, 0 }, Numbers(0, 200), {}, h + Lines(0, 200, "  ") });
    // 500 line ends, more than the table of 400 holds; entries still stop at 200.
    OddFile shortLines { "500 short lines", "\r\n0\r\n\r\n\r\n0\r\n\r\n\r\n0\r\n\r\n\r\n" + Lines(0, 490, "* "),
        { 0, 0, 0 }, Numbers(0, 200), {}, h + Lines(0, 200, "* ") };
    for (int i = 0; i < 200; i++)
        shortLines.selection.push_back(i);
    files.push_back(shortLines);
    return files;
}

TEST(SettingsFile, OddFilesComeInAsDefinedAndAreWrittenBackCanonically)
{
    for (const OddFile& odd : OddFiles()) {
        SCOPED_TRACE(odd.title);
        WorkDir wd("odd");
        for (const char* name : { "a.wav", "b.wav", "c.wav" })
            Touch(wd, name);
        wd.Write("vrn.x", odd.bytes);
        Started s = StartAndClose();
        EXPECT_EQ(s.options[0], odd.options[0]);
        EXPECT_EQ(s.options[1], odd.options[1]);
        EXPECT_EQ(s.options[2], odd.options[2]);
        EXPECT_EQ(s.paths, odd.paths);
        // An entry whose file is gone has an empty name but still its own line, so the three lists
        // have equal length.
        EXPECT_EQ(s.names.size(), s.paths.size());
        EXPECT_EQ(s.queue.size(), s.paths.size());
        EXPECT_EQ(s.selection, odd.selection);
        EXPECT_EQ(wd.Read("vrn.x"), odd.saved);
    }
}

// A random path of exactly nLength bytes under the folder, in names of at most 255 bytes
// that mix ASCII, two- and three-byte characters; nIndex keeps it apart from the others.
std::string RandomPath(const std::string& strFolder, size_t nLength, int nIndex, std::mt19937& rng)
{
    static const char* const kPieces[] = { "a", "Z", "7", " ", "-", "_", "(", "\xC3\xBC", "\xC3\xA9", "\xE6\x9B\xB2", "\xE3\x81\x82" };
    std::string strPath = strFolder + "/" + std::to_string(nIndex) + "-";
    std::string strName = strPath.substr(strPath.rfind('/') + 1);
    const std::string strExt = rng() % 2 ? ".wav" : ".WAV";
    while (strPath.size() + strExt.size() < nLength) {
        size_t nRoom = nLength - strPath.size() - strExt.size();
        std::string strPiece = kPieces[rng() % std::size(kPieces)];
        if (strPiece.size() > nRoom)
            strPiece = "b";
        // A folder now and then, and whenever a name would pass 255 bytes.
        if ((strName.size() + strPiece.size() + strExt.size() > 255 || rng() % 60 == 0) && nRoom >= 2 && strName.size() > 1) {
            strPiece = "/";
            strName.clear();
        }
        strPath += strPiece;
        strName += strPiece;
    }
    return strPath + strExt;
}

// Whatever Vorn writes, it reads back: random playlists of up to 400 lines (200 kept),
// paths up to the longest a drop takes or, restored as they stand, far longer, names in
// several scripts; the second start sees the first start's playlist, selection and
// options, and the second save is the first byte for byte.
TEST(SettingsFile, WhatVornWritesItReadsBack)
{
    for (unsigned nSeed = 1; nSeed <= 24; nSeed++) {
        SCOPED_TRACE("seed " + std::to_string(nSeed));
        std::mt19937 rng(nSeed);
        WorkDir wd("round-trip");
        bool bLongRestored = nSeed % 4 == 0;
        int nEntries = nSeed == 1 ? 0 : nSeed == 2 ? 400 : nSeed == 3 ? 200 : int(rng() % 401);
        const char* const kOptions[] = { "0", "1", "2", "-1" };
        std::string text = Header(kOptions[rng() % 4], kOptions[rng() % 4], kOptions[rng() % 4]);
        for (int i = 0; i < nEntries; i++) {
            size_t nMax = bLongRestored && i % 3 == 0 ? 2000 : MAX_PATH - 1;
            std::string strPath = RandomPath(wd.Path(), wd.Path().size() + 8 + rng() % (nMax - wd.Path().size() - 7), i, rng);
            // The long ones name no file; the others exist, so that they sort by name.
            if (strPath.size() < MAX_PATH) {
                std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
                std::ofstream(strPath, std::ios::binary);
            }
            text += (rng() % 3 ? "  " : "* ") + strPath + kCrLf;
        }
        wd.Write("vrn.x", text);
        Started first = StartAndClose();
        ASSERT_EQ(first.paths.size(), size_t(std::min(nEntries, MAX_PLAYLIST)));
        std::string firstSave = wd.Read("vrn.x");
        Started second = StartAndClose();
        EXPECT_EQ(second.options[0], first.options[0]);
        EXPECT_EQ(second.options[1], first.options[1]);
        EXPECT_EQ(second.options[2], first.options[2]);
        EXPECT_EQ(second.paths, first.paths);
        EXPECT_EQ(second.names, first.names);
        EXPECT_EQ(second.selection, first.selection);
        EXPECT_EQ(wd.Read("vrn.x"), firstSave);
    }
}

TEST(SettingsFile, AMissingFileIsCreatedEmpty)
{
    WorkDir wd("missing");
    bool bEmptyWhileRunning = false;
    StartAndClose([&](CPlayerDlg&, HWND) {
        // Asks through CFile::GetStatus, where the first-start test reads the file itself, so the
        // size reported by that class is covered too.
        CFileStatus status;
        bEmptyWhileRunning = CFile::GetStatus(wd.File("vrn.x").c_str(), status) && status.m_size == 0;
    });
    EXPECT_TRUE(bEmptyWhileRunning);
}

TEST(SettingsFile, ASaveThatCannotWriteLeavesTheOldFileWhole)
{
    std::string old = Header("0", "1", "0") + "* a.wav\r\n";
    {
        // The disk takes no more than a few bytes: the close says so once and completes.
        WorkDir wd("blocked");
        Touch(wd, "a.wav");
        wd.Write("vrn.x", old);
        vorn::testing::ClearMessageBoxes();
        Started s = StartAndClose([](CPlayerDlg& dlg, HWND) {
            AfterFirstTick(dlg);
            dlg.m_bRandom = 0;
            SetFileSizeLimit(16);
        });
        SetFileSizeLimit(RLIM_INFINITY);
        EXPECT_EQ(s.options[1], 1);
        EXPECT_EQ(wd.Read("vrn.x"), old);
        EXPECT_EQ(FolderEntries(wd), (std::vector<std::string> { "a.wav", "vrn.x" }));
        ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u);
        EXPECT_EQ(vorn::testing::MessageBoxes()[0].text,
            "設定ファイル \"vrn.x\" を保存できませんでした。\nディスクの空き容量が足りません。\n\n今回の変更は保存されていません。"
            "ファイルは以前の内容のまま残っています。");
        EXPECT_EQ(vorn::testing::MessageBoxes()[0].caption, AfxGetAppName());
    }
    {
        // Names of temporary files that others left or hold open are no obstacle, and stay.
        WorkDir wd("busy");
        wd.Write("vrn.x", old);
        std::filesystem::create_directory(wd.File("vrn.x.tmp"));
        CFile other;
        ASSERT_TRUE(other.Open(wd.File("vrn.x.~1-abcdef").c_str(), CFile::modeWrite | CFile::modeCreate | CFile::shareDenyWrite));
        other.Write("other", 5);
        vorn::testing::ClearMessageBoxes();
        StartAndClose();
        EXPECT_EQ(wd.Read("vrn.x"), Header("0", "1", "0") + "* a.wav\r\n");
        EXPECT_TRUE(std::filesystem::is_directory(wd.File("vrn.x.tmp")));
        EXPECT_EQ(wd.Read("vrn.x.~1-abcdef"), "other");
        EXPECT_TRUE(vorn::testing::MessageBoxes().empty());
    }
}

// The make function puts the unreadable "vrn.x" into an empty folder. The reason is the one part
// of the message that differs; the test adds the common text around it.
struct UnreadFile {
    const char* title;
    std::function<void(const WorkDir&)> make;
    const char* reason;
};

// A "vrn.x" that is there but cannot be read: the start has defaults and says so once,
// and the close leaves the file exactly as it was.
TEST(SettingsFile, AFileThatCannotBeReadIsKeptAndSaidOnce)
{
    // Opening a pipe for plain reading waits until someone writes to it, so a start that simply
    // opened this one would hang instead of reporting it.
    std::vector<UnreadFile> files = {
        { "a folder", [](const WorkDir& wd) { std::filesystem::create_directory(wd.File("vrn.x")); },
            "ファイルまたはフォルダーへのアクセスが拒否されました。" },
        { "a pipe", [](const WorkDir& wd) { mkfifo(wd.File("vrn.x").c_str(), 0644); },
            "ファイルまたはフォルダーへのアクセスが拒否されました。" },
        { "a link that leads nowhere", [](const WorkDir& wd) { symlink("gone/vrn.x", wd.File("vrn.x").c_str()); },
            "ファイルの場所を正しくたどれません。" },
        { "longer than any settings file",
            [](const WorkDir& wd) {
                // The content is valid and sets all options to 1, so a start that read it despite
                // its size would fail the check for default options.
                wd.Write("vrn.x", Header("1", "1", "1"));
                // Grows the file to 4 GiB without writing data, which takes hardly any space where
                // the file system supports holes. The LL suffix is needed because the shift would
                // overflow an int.
                truncate(wd.File("vrn.x").c_str(), 4LL << 30);
            },
            "設定ファイルとしては大きすぎます。" },
    };
    for (const UnreadFile& file : files) {
        SCOPED_TRACE(file.title);
        WorkDir wd("unread");
        file.make(wd);
        std::vector<std::string> before = FolderEntries(wd);
        vorn::testing::ClearMessageBoxes();
        // Gives the close a change worth saving, so the untouched folder is not just the result of
        // having nothing to write.
        Started s = StartAndClose([](CPlayerDlg& dlg, HWND) { dlg.m_bRandom = 1; });
        EXPECT_EQ(s.options[0], 0);
        EXPECT_TRUE(s.paths.empty());
        EXPECT_EQ(FolderEntries(wd), before);
        // Exactly one box for the whole run: the start reports the file, and the close skips the
        // save without a second message.
        ASSERT_EQ(vorn::testing::MessageBoxes().size(), 1u);
        EXPECT_EQ(vorn::testing::MessageBoxes()[0].text,
            std::string("設定ファイル \"vrn.x\" を読み込めませんでした。\n") + file.reason
                + "\n\n初期設定で起動します。このファイルは上書きせず、そのまま残します（今回の変更は保存されません）。");
    }
}

// The mode afterwards is the old file's without its write bits; a link stays a link and
// its target takes the save.
TEST(SettingsFile, RightsAndLinksAreKept)
{
    {
        WorkDir wd("private");
        wd.Write("vrn.x", Header("0", "0", "0"));
        chmod(wd.File("vrn.x").c_str(), 0600);
        StartAndClose();
        // Mode 0600 without its write bits is 0400, so a private file does not become readable for
        // others through the save.
        EXPECT_EQ(ModeOf(wd.File("vrn.x")), 0400u);
    }
    {
        WorkDir wd("linked");
        std::filesystem::create_directory(wd.File("real"));
        wd.Write("real/settings", Header("0", "1", "0"));
        ASSERT_EQ(symlink("real/settings", wd.File("vrn.x").c_str()), 0);
        StartAndClose([](CPlayerDlg& dlg, HWND) {
            AfterFirstTick(dlg);
            // The value 5 also shows that the option is saved as it stands and not reduced to 0 or
            // 1.
            dlg.m_bMinimize = 5;
        });
        // Renaming a new file over "vrn.x" would replace the link with an ordinary file, so the
        // save has to work on the path the link leads to.
        EXPECT_TRUE(std::filesystem::is_symlink(wd.File("vrn.x")));
        EXPECT_EQ(wd.Read("real/settings"), Header("0", "1", "5"));
        EXPECT_EQ(ModeOf(wd.File("real/settings")), 0444u);
        EXPECT_EQ(FolderEntries(wd), (std::vector<std::string> { "real", "real/settings", "vrn.x" }));
    }
}

}
