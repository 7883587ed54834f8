#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "afxcrt.h"
#include "unique_fd.h"

namespace {

// The folder the last _getcwd named, held open: a later _chdir to that name returns to
// that folder itself, wherever it now is, and never to what another may have put at its
// path since (a folder renamed away and a link to another one left in its place).
struct HeldFolder {
    std::string path;
    vorn::crt::UniqueFd fd;
};

HeldFolder& Held()
{
    static HeldFolder held;
    return held;
}

// "." is the folder itself, not its path: nothing on the way can be swapped under it.
void Hold(const char* path)
{
    int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fd = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    HeldFolder& held = Held();
    held.fd.Reset(fd);
    held.path = fd >= 0 ? path : "";
}

}

char* _getcwd(char* buffer, int maxlen)
{
    if (buffer == nullptr) {
        char* path = getcwd(nullptr, 0);
        if (path)
            Hold(path);
        return path;
    }
    if (maxlen <= 0)
        return nullptr;
    if (getcwd(buffer, size_t(maxlen)) != nullptr) {
        Hold(buffer);
        return buffer;
    }
    // Callers keep what they got; an empty string is the one safe thing to give them.
    buffer[0] = '\0';
    return nullptr;
}

int _chdir(const char* dirname)
{
    HeldFolder& held = Held();
    if (held.fd && dirname && held.path == dirname)
        return fchdir(held.fd.Get()) == 0 ? 0 : -1;
    return chdir(dirname) == 0 ? 0 : -1;
}
