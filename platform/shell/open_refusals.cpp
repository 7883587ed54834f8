/*
 * Gathers refusals in one burst shared by the whole process and reports them together when the
 * outermost burst ends. RefuseOpenedFile wraps its entry in a burst of its own, so a refusal
 * outside other bursts is reported at once and one inside them waits. Each BeginOpenBurst needs
 * its EndOpenBurst, or the depth stays above zero and the refusals are held back.
 */
#include "open_refusals.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "afxwin.h"
#include "shellapi.h"

namespace vorn::shell {

namespace {

struct Refusal {
    std::string path;
    std::string reason;
};

struct Burst {
    int nDepth { 0 };
    std::vector<Refusal> refused;
};

Burst& TheBurst()
{
    static Burst burst;
    return burst;
}

// The first few files by name and reason, then how many more: a flood stays one short box.
std::string RefusalText(const std::vector<Refusal>& refused)
{
    // With 7 refusals the first five are named and the last line counts the other 2.
    constexpr size_t kShown = 5;
    std::string text = refused.size() == 1 ? "次のファイルは追加できませんでした:\n"
                                           : std::to_string(refused.size()) + " 個のファイルを追加できませんでした:\n";
    for (size_t i = 0; i < refused.size() && i < kShown; i++)
        text += "\n" + refused[i].path + "\n    " + refused[i].reason;
    if (refused.size() > kShown)
        text += "\n\nほか " + std::to_string(refused.size() - kShown) + " 件";
    return text;
}

void SayOnStderr(const std::string& text)
{
    // Line breaks become spaces, so one report is one line of the error stream.
    std::string line = text;
    for (char& c : line) {
        if (c == '\n')
            c = ' ';
    }
    std::fprintf(stderr, "%s: %s\n", AfxGetAppName(), line.c_str());
    std::fflush(stderr);
}

}

void BeginOpenBurst()
{
    TheBurst().nDepth++;
}

void EndOpenBurst(HWND hOwner)
{
    Burst& burst = TheBurst();
    if (--burst.nDepth > 0 || burst.refused.empty())
        return;
    std::string text = RefusalText(burst.refused);
    // Cleared before the box: what its loop carries out is the next burst's.
    burst.refused.clear();
    if (::IsWindow(hOwner))
        ::MessageBoxA(hOwner, text.c_str(), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    else
        SayOnStderr(text);
}

void RefuseOpenedFile(const std::string& path, const std::string& reason)
{
    BeginOpenBurst();
    TheBurst().refused.push_back({ path, reason });
    // The missing owner matters only when this is the outermost burst; otherwise the outer end
    // brings its own window.
    EndOpenBurst(nullptr);
}

std::string UnreadableReason(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link to a plain file counts as that file.
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "見つかりません" : "読み込めません";
    if (!S_ISREG(st.st_mode))
        return "ファイルではありません";
    return access(path.c_str(), R_OK) == 0 ? std::string() : "読み込めません";
}

}

void DragRefuseFile(LPCSTR lpszFile, LPCSTR lpszReason)
{
    vorn::shell::RefuseOpenedFile(lpszFile ? lpszFile : "", lpszReason ? lpszReason : "");
}
