// Arbitrary bytes as "vrn.x": the start-up of the main window must load and restore them
// without a fault, take at most MAX_PLAYLIST entries, keep the name and path lists
// aligned, and save exactly the canonical file for what it took in.
//
// Run: settings_fuzz -max_total_time=60 fuzz/settings/corpus
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "afxwin.h"
#include "mainwnd/PlayerDlg.h"
#include "platform/qt/qt_app.h"
#include "platform/testing/driver.h"

// Fontconfig keeps some pattern caches for good the first time a face is matched.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t* data, size_t size));

namespace {

int g_argc = 0;
char** g_argv = nullptr;
std::string g_workDir;
int g_fuzzResult = 0;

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

struct Taken {
    int options[3] {};
    std::string entries;
};

// What SaveSettings must write for the state that the start-up produced.
std::string CanonicalFile(const Taken& taken)
{
    static const char* headers[] = { "[ Kido_Opt ] =", "[ Rand_Opt ] =", "[ Mini_Opt ] =" };
    std::string text;
    for (int i = 0; i < 3; i++)
        text += std::string(headers[i]) + "\r\n" + std::to_string(taken.options[i]) + "\r\n\r\n";
    return text + "[ Wav_Files ] =\r\n" + taken.entries;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "settings_fuzz: %s\n", what);
        std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteSettings(data, size);
    Check(chdir(g_workDir.c_str()) == 0, "cannot enter the work folder");
    Taken taken;
    CPlayerDlg dlg;
    vt::RunModal(dlg, [&](HWND) {
        int nQueue = dlg.m_listQueue.GetCount();
        int nPaths = dlg.m_listPath.GetCount();
        Check(nQueue <= MAX_PLAYLIST, "more than MAX_PLAYLIST lines taken");
        Check(nPaths <= MAX_PLAYLIST, "more than MAX_PLAYLIST entries");
        Check(nPaths == dlg.m_listName.GetCount(), "name and path lists differ in length");
        // The first tick may have pressed PLAY (auto-play), which refills the queue.
        if (!dlg.m_bStarted)
            Check(nPaths == nQueue, "entries lost between the file and the playlist");
        taken.options[0] = dlg.m_bAutoPlay;
        taken.options[1] = dlg.m_bRandom;
        taken.options[2] = dlg.m_bMinimize;
        for (int i = 0; i < nPaths; i++)
            taken.entries += (dlg.m_listName.GetSel(i) > 0 ? "* " : "  ") + ListItem(dlg.m_listPath, i) + "\r\n";
    });
    Check(ReadSettings() == CanonicalFile(taken), "the saved file is not the canonical one");
    return 0;
}

namespace {

class CFuzzApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        vt::InstallMessageBoxWatch();
        // One start before the fuzzer counts allocations: the font and widget caches
        // that the first window fills belong to the process, not to an input.
        LLVMFuzzerTestOneInput(nullptr, 0);
        g_fuzzResult = LLVMFuzzerRunDriver(&g_argc, &g_argv, LLVMFuzzerTestOneInput);
        return FALSE;
    }
};

CFuzzApp theApp;

}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char pattern[] = "/tmp/vorn-fuzz-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    g_workDir = pattern;
    g_argc = argc;
    g_argv = argv;
    int result = qtui::RunApplication(argc, argv);
    return result != 0 ? result : g_fuzzResult;
}
