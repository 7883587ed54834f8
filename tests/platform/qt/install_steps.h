// What the install tests do to the build: install it (into a folder of its own under
// DESTDIR, or to a live prefix), run a command, read a file. The build's install_manifest.txt
// is rewritten by every install, so an install that reads it holds the build's lock.
#pragma once

#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace vorn::test::install {

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline int ExitStatusOf(const std::string& command)
{
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string OutputOf(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

inline std::string BuildDir()
{
    const char* build = std::getenv("VORN_BUILD_DIR");
    return build ? build : ".";
}

// The build's installs one at a time, while the object lives.
class BuildLock {
public:
    BuildLock() : m_fd(open((BuildDir() + "/install_manifest.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
    }
    ~BuildLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    BuildLock(const BuildLock&) = delete;
    BuildLock& operator=(const BuildLock&) = delete;

private:
    int m_fd;
};

// The program's install into a folder of its own, under DESTDIR with the prefix /usr.
// With manifest, the install's manifest is copied there. The caller holds a BuildLock.
inline bool InstallIntoLocked(const std::string& root, const std::string& manifest = "")
{
    bool done = ExitStatusOf("DESTDIR='" + root + "' '" CMAKE_EXECUTABLE "' --install '" + BuildDir() + "' --prefix /usr") == 0;
    if (done && !manifest.empty())
        std::ofstream(manifest) << ReadBytes(BuildDir() + "/install_manifest.txt");
    return done;
}

inline bool InstallInto(const std::string& root, const std::string& manifest = "")
{
    BuildLock lock;
    return InstallIntoLocked(root, manifest);
}

// The same to a live prefix: no DESTDIR, as an install for this machine's desktop.
inline bool InstallLive(const std::string& prefix, const std::string& manifest)
{
    BuildLock lock;
    bool done = ExitStatusOf("env -u DESTDIR '" CMAKE_EXECUTABLE "' --install '" + BuildDir() + "' --prefix '" + prefix + "'") == 0;
    if (done)
        std::ofstream(manifest) << ReadBytes(BuildDir() + "/install_manifest.txt");
    return done;
}

// The uninstall target's command on a manifest, under destdir ("" for a live prefix).
inline int Uninstall(const std::string& manifest, const std::string& destdir)
{
    std::string env = destdir.empty() ? "env -u DESTDIR" : "DESTDIR='" + destdir + "'";
    return ExitStatusOf(env + " '" CMAKE_EXECUTABLE "' -DMANIFEST='" + manifest + "' -P '" VORN_UNINSTALL_SCRIPT "'");
}

}
