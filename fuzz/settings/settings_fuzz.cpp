// Arbitrary bytes as "vrn.x", loaded, restored and saved again by one live main window:
// the load takes at most MAX_PLAYLIST entries, the playlist holds exactly the entry lines
// of the file with their marks, the name and path lists stay aligned, and the save writes
// exactly the canonical file for what was taken in.
//
// The window runs on the null desktop and graphics: no toolkit, no display, nothing drawn.
//
// Run: settings_fuzz -max_total_time=60 fuzz/settings/corpus
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "afxwin.h"
#include "mainwnd/PlayerDlg.h"
#include "platform/start/program_start.h"
#include "platform/testing/driver.h"
#include "tests/support/files/temp_folder.h"

// libFuzzer ends the run with exit() while the window is still open, so what the window
// holds is no leak; libFuzzer's own check after each input still finds an input's leaks.
extern "C" const char* __lsan_default_options()
{
    return "leak_check_at_exit=0";
}

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t* data, size_t size));

namespace {

int g_argc = 0;
char** g_argv = nullptr;
// libFuzzer ends the process with exit(); the work folder goes with it, with whatever a
// save left in it.
std::unique_ptr<vorn::test::TempFolder> g_work;
std::string g_workDir;
std::string g_startDir;  // libFuzzer's own paths may be relative to it
CPlayerDlg* g_dlg = nullptr;

using Entry = std::pair<std::string, bool>;  // path, marked

void WriteSettings(const uint8_t* data, size_t size)
{
    std::string path = g_workDir + "/vrn.x";
    unlink(path.c_str());
    std::ofstream out(path, std::ios::binary);
    if (size > 0)
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::string ReadSettings()
{
    std::ifstream in(g_workDir + "/vrn.x", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ListItem(CListBox& list, int i)
{
    CString str;
    list.GetText(i, str);
    return str.Str();
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "settings_fuzz: %s\n", what);
        std::abort();
    }
}

// The entry lines as the file format defines them, found here on their own: the text up
// to its first zero byte, lines ended by CR LF, the first 400 line ends counted, entries
// from the eleventh line on, each "* " (marked) or two other bytes, then the path.
std::vector<Entry> EntryLines(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));
    std::vector<size_t> ends;
    for (size_t pos = text.find("\r\n"); pos != std::string::npos && ends.size() < 400; pos = text.find("\r\n", pos + 2))
        ends.push_back(pos);
    std::vector<Entry> entries;
    for (size_t k = 10; k < ends.size() && entries.size() < MAX_PLAYLIST; k++) {
        std::string line = text.substr(ends[k - 1] + 2, ends[k] - ends[k - 1] - 2);
        entries.emplace_back(line.size() > 2 ? line.substr(2) : std::string(), !line.empty() && line[0] == '*');
    }
    return entries;
}

// What SaveSettings must write for the window's options and lists.
std::string CanonicalFile(CPlayerDlg& dlg)
{
    static const char* headers[] = { "[ Kido_Opt ] =", "[ Rand_Opt ] =", "[ Mini_Opt ] =" };
    const int options[] = { dlg.m_bAutoPlay, dlg.m_bRandom, dlg.m_bMinimize };
    std::string text;
    for (int i = 0; i < 3; i++)
        text += std::string(headers[i]) + "\r\n" + std::to_string(options[i]) + "\r\n\r\n";
    text += "[ Wav_Files ] =\r\n";
    for (int i = 0; i < dlg.m_listPath.GetCount(); i++)
        text += (dlg.m_listName.GetSel(i) > 0 ? "* " : "  ") + ListItem(dlg.m_listPath, i) + "\r\n";
    return text;
}

std::vector<Entry> Playlist(CPlayerDlg& dlg)
{
    std::vector<Entry> entries;
    for (int i = 0; i < dlg.m_listPath.GetCount(); i++)
        entries.emplace_back(ListItem(dlg.m_listPath, i), dlg.m_listName.GetSel(i) > 0);
    return entries;
}

void CheckTakenIn(CPlayerDlg& dlg, const uint8_t* data, size_t size)
{
    int nQueue = dlg.m_listQueue.GetCount();
    int nPaths = dlg.m_listPath.GetCount();
    Check(nQueue <= MAX_PLAYLIST, "more than MAX_PLAYLIST lines taken");
    Check(nPaths == nQueue, "entries lost between the file and the playlist");
    Check(nPaths == dlg.m_listName.GetCount(), "name and path lists differ in length");
    // The sort orders entries by name; which order equal names keep is the sort's own.
    std::vector<Entry> expected = EntryLines(data, size);
    std::vector<Entry> taken = Playlist(dlg);
    std::sort(expected.begin(), expected.end());
    std::sort(taken.begin(), taken.end());
    Check(taken == expected, "the playlist is not the file's entry lines with their marks");
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPlayerDlg& dlg = *g_dlg;
    WriteSettings(data, size);

    dlg.LoadSettings();
    dlg.RestorePlaylist();
    CheckTakenIn(dlg, data, size);
    dlg.SaveSettings();
    Check(ReadSettings() == CanonicalFile(dlg), "the saved file is not the canonical one");
    // An input frees what it made, so that libFuzzer's count of allocations against frees
    // points at a real leak (else it runs every input twice to make sure).
    dlg.m_listQueue.ResetContent();
    dlg.m_listPath.ResetContent();
    dlg.m_listName.ResetContent();
    vorn::testing::PumpFor(0);
    Check(chdir(g_startDir.c_str()) == 0, "cannot go back to the start folder");
    return 0;
}

namespace {

int g_fuzzResult = 0;

// Runs every input on one main window, started once on an empty "vrn.x": its load, restore
// and save are what an input reaches, without a window's start and close each time. The
// banner's timer is stopped, so that auto-play never presses PLAY between inputs, while
// the window's other events are delivered after each one as its loop would.
void FuzzOnOneWindow()
{
    static const uint8_t kWarmUp[] = "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n* /a.wav\r\n  /b.wav\r\n";
    CPlayerDlg dlg;
    vorn::testing::RunModal(dlg, [&](HWND) {
        g_dlg = &dlg;
        dlg.KillTimer(1);
        // The first restore fills the list boxes' and fonts' caches, which belong to the
        // process rather than to an input.
        LLVMFuzzerTestOneInput(kWarmUp, sizeof kWarmUp - 1);
        g_fuzzResult = LLVMFuzzerRunDriver(&g_argc, &g_argv, LLVMFuzzerTestOneInput);
        g_dlg = nullptr;
    });
}

class CFuzzApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        vorn::testing::InstallMessageBoxWatch();
        Check(chdir(g_workDir.c_str()) == 0, "cannot enter the work folder");
        WriteSettings(nullptr, 0);
        FuzzOnOneWindow();
        return FALSE;
    }
};

CFuzzApp theApp;

// Each save flushes "vrn.x" to its disk; in memory the flush costs nothing.
std::unique_ptr<vorn::test::TempFolder> MakeWorkFolder()
{
    try {
        return std::make_unique<vorn::test::TempFolder>("vorn-fuzz", "/dev/shm");
    } catch (const std::runtime_error&) {
    }
    try {
        return std::make_unique<vorn::test::TempFolder>("vorn-fuzz");
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

}

int main(int argc, char** argv)
{
    setenv("VORN_DESKTOP", "null", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    g_work = MakeWorkFolder();
    if (!g_work)
        return 1;
    g_workDir = g_work->Path();
    char szStart[4096];
    if (!getcwd(szStart, sizeof szStart))
        return 1;
    g_startDir = szStart;
    g_argc = argc;
    g_argv = argv;
    // libFuzzer's flags are its own, not the program's command line.
    int programArgc = 1;
    int result = vorn::start::RunProgram(programArgc, argv);
    return result != 0 ? result : g_fuzzResult;
}
