/*
 * Finds the help page, starts xdg-open on it and reports failures in message boxes. A failed start
 * is told at once; a later one is noticed by a waiting thread, which queues the page and posts
 * kHelpViewerFailed, so that ShowHelpViewerFailures can show the box on the window's thread. The
 * queue is the only state the threads share, and its mutex guards it.
 */
#include "help_viewer.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <deque>
#include <mutex>
#include <thread>

#include "afxwin.h"

extern char** environ;

namespace vorn::user {

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string BaseName(const std::string& path)
{
    // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
    // kept. "/opt/tool.bin" gives "tool"; a name such as ".tool" keeps its leading dot.
    std::string name = path.substr(path.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string FileName(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

// The pages whose viewer failed, from the threads that wait for it to the window's.
struct Failures {
    std::mutex lock;
    std::deque<std::string> pages;
};

Failures& TheFailures()
{
    static Failures failures;
    return failures;
}

void SayWhy(HWND hOwner, const std::string& text)
{
    ::MessageBoxA(hOwner, text.c_str(), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
}

std::string NotShownText(const std::string& page)
{
    return "ヘルプ ファイル \"" + FileName(page) + "\" をヘルプ ビューア (xdg-open) で表示できませんでした。\n"
           "ブラウザーで直接開いてください:\n" + page;
}

// Runs on a thread of its own: xdg-open may stay until the viewer ends.
void ReportIfFailed(pid_t pid, HWND hOwner, std::string page)
{
    int status = 0;
    // A viewer killed by a signal counts as failed, since WIFEXITED is then false. The wait also
    // reaps the child, which would otherwise stay a zombie.
    if (waitpid(pid, &status, 0) != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        return;
    {
        // The page is queued before the message is posted, so the window's thread finds it when
        // the message arrives.
        std::lock_guard lock(TheFailures().lock);
        TheFailures().pages.push_back(std::move(page));
    }
    ::PostMessage(hOwner, kHelpViewerFailed, 0, 0);
}

}

std::string FindHelpPage(const std::string& exePath)
{
    std::string dir = exePath.substr(0, exePath.find_last_of('/') + 1);
    std::string page = BaseName(exePath) + ".html";
    std::string beside = dir + page;
    std::string installed = dir + "../share/vorn/" + page;
    if (!Exists(beside) && Exists(installed))
        return installed;
    return beside;
}

bool ShowHelpPage(HWND hOwner, const std::string& page)
{
    if (!Exists(page)) {
        SayWhy(hOwner, "ヘルプ ファイル \"" + FileName(page) + "\" が見つかりません。");
        return false;
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own session: the viewer outlives the program and takes no signal meant for it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    std::string program = "xdg-open";
    std::string arg = page;
    char* argv[] = { program.data(), arg.data(), nullptr };
    pid_t pid = -1;
    // posix_spawnp returns the error number itself instead of setting errno.
    int error = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (error != 0) {
        SayWhy(hOwner, "ヘルプ ファイル \"" + FileName(page) + "\" を表示するヘルプ ビューア (xdg-open) を起動できません。\n"
                       "ブラウザーで直接開いてください:\n" + page);
        return false;
    }
    // The thread gets its own copy of the page, because it outlives this call.
    std::thread(ReportIfFailed, pid, hOwner, page).detach();
    return true;
}

void ShowHelpViewerFailures(HWND hOwner)
{
    for (;;) {
        std::string page;
        {
            // The lock is released before the box opens: the box runs a loop that may deliver
            // another kHelpViewerFailed and come back here, and holding the mutex would deadlock.
            // One call drains the queue, so a later message may find it empty.
            std::lock_guard lock(TheFailures().lock);
            if (TheFailures().pages.empty())
                return;
            page = std::move(TheFailures().pages.front());
            TheFailures().pages.pop_front();
        }
        SayWhy(hOwner, NotShownText(page));
    }
}

}
