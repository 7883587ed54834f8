/*
 * Turns the result of claiming the current folder into a decision to run or end, and keeps the
 * claim for as long as the process runs. ClaimStartFolder has to come first: it fills the one
 * static claim that ClaimDescriptor and ServeClaim read, and ties its release to the main window's
 * close. The desktop's loop then watches the descriptor and calls ServeClaim, which passes
 * handed-over files to the window.
 */
#include "claim_start.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "shell/open_refusals.h"
#include "user/main_window.h"
#include "afxcrt.h"
#include "folder_claim.h"
#include "windows.h"

namespace vorn::claim {

namespace {

const char kNoAnswer[] = "このフォルダーで動いている Vorn が応答しません。\n"
                         "渡そうとしたファイルは追加されていません。新しいウィンドウも開きません。\n\n"
                         "動いている Vorn を確かめてから、もう一度お試しください。";

const char kNoPrivateFolder[] = "Vorn が自分専用に使えるフォルダーがありません"
                                "（$XDG_RUNTIME_DIR も ~/.cache も、ほかのユーザーが書き込めるか、作れません）。\n"
                                "このフォルダーで二つ目の Vorn は開きませんが、ファイルを渡すこともできません。";

const char kTakenWithoutPrivateFolder[] = "このフォルダーではすでに Vorn が動いています。\n"
                                          "Vorn が自分専用に使えるフォルダーがないため、ファイルは渡せません。"
                                          "新しいウィンドウも開きません。";

std::unique_ptr<FolderClaim>& TheClaim()
{
    static std::unique_ptr<FolderClaim> claim;
    return claim;
}

// On the terminal as one line, and in a box on the display.
void Say(Telling telling, const char* text)
{
    if (telling == Telling::BoxAlone) {
        ::MessageBoxA(nullptr, text, "Vorn", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::string line = text;
    for (char& c : line) {
        if (c == '\n')
            c = ' ';
    }
    std::fprintf(stderr, "Vorn: %s\n", line.c_str());
    std::fflush(stderr);
    ::MessageBoxA(nullptr, text, "Vorn", MB_OK | MB_ICONEXCLAMATION);
}

// The running copy names what it refuses in its box; what cannot be read at all is said
// here too, for a start from a terminal.
void SayUnreadable(const std::vector<std::string>& paths)
{
    for (const std::string& file : paths) {
        std::string reason = vorn::shell::UnreadableReason(file);
        if (!reason.empty())
            std::fprintf(stderr, "Vorn: %s: %s\n", file.c_str(), reason.c_str());
    }
    std::fflush(stderr);
}

// The callback keeps a bare pointer, good because the static in TheClaim owns the claim until
// exit. Closing only stops the answers and leaves the lock held, so a new start keeps retrying;
// the later stage frees the lock.
void FollowTheClose(FolderClaim* claim)
{
    vorn::user::WatchMainWindowClose([claim](vorn::user::CloseStage stage) {
        if (stage == vorn::user::CloseStage::Closing)
            claim->StopAnswering();
        else
            claim->Release();
    });
}

}

bool ClaimStartFolder(Telling telling, int* pnExitCode)
{
    using Outcome = FolderClaim::Outcome;
    // Skips the program's own name: with __argc at 3, two paths are handed over.
    std::vector<std::string> paths(__argv + 1, __argv + __argc);
    Outcome outcome = Outcome::Unclaimed;
    TheClaim() = FolderClaim::Claim(paths, &outcome);
    switch (outcome) {
    case Outcome::Handed:
        // Unreadable files are only reported; the exit code is still 0.
        SayUnreadable(paths);
        *pnExitCode = 0;
        return false;
    case Outcome::Refused:
        Say(telling, kNoAnswer);
        *pnExitCode = 1;
        return false;
    case Outcome::Taken:
        Say(telling, kTakenWithoutPrivateFolder);
        *pnExitCode = 1;
        return false;
    case Outcome::LockedOnly:
        Say(telling, kNoPrivateFolder);
        break;
    default:
        break;
    }
    // Null after Unclaimed, where this copy runs without a claim to release.
    if (TheClaim())
        FollowTheClose(TheClaim().get());
    return true;
}

int ClaimDescriptor()
{
    return TheClaim() ? TheClaim()->Descriptor() : -1;
}

void ServeClaim(const std::function<void()>& afterwards)
{
    if (!TheClaim())
        return;
    // Serve calls this before it returns, once for each request it answered, so the captured
    // reference is still valid here.
    TheClaim()->Serve([&afterwards](std::vector<std::string> uris) {
        // Taken as input: after any box that is up, or once the window is made.
        vorn::user::OpenFilesFromOutside(std::move(uris), afterwards);
    });
}

}
