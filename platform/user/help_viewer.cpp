/*
 * Finds the program's HTML help page and opens it in the desktop's viewer.
 */
#include "help_viewer.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <thread>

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
    // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is the
    // name. "/opt/Vorn.bin" gives "Vorn", while ".tool" stays whole because its only dot comes
    // first.
    std::string name = path.substr(path.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}

std::string FindHelpPage(const std::string& exePath)
{
    std::string dir = exePath.substr(0, exePath.find_last_of('/') + 1);
    std::string page = BaseName(exePath) + ".html";
    std::string beside = dir + page;
    std::string installed = dir + "../share/doc/vorn/" + page;
    if (!Exists(beside) && Exists(installed))
        return installed;
    return beside;
}

bool OpenInViewer(const std::string& page)
{
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own session: the viewer outlives the program and takes no signal meant for it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    std::string program = "xdg-open";
    std::string arg = page;
    char* argv[] = { program.data(), arg.data(), nullptr };
    pid_t pid = -1;
    // posix_spawnp returns the error number itself and does not use errno. Success means only that
    // xdg-open was started; whether it could show the page is not known here.
    int error = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (error != 0)
        return false;
    // xdg-open may stay until the viewer ends; it is reaped whenever that is.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}
