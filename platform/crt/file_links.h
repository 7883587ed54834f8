// Where a file name leads once its links are followed, told without opening anything.
#pragma once

#include <string>

namespace vorn::crt {

struct LinkTarget {
    std::string path;  // the name itself when it is no link
    bool exists { false };
    bool isRegular { false };
    int err { 0 };  // 0, or why the name leads nowhere usable (ELOOP for a dangling link)
};

LinkTarget FollowLinks(const std::string& name);
// The folder part of a path, "." for a bare name.
std::string FolderOf(const std::string& path);
std::string BaseNameOf(const std::string& path);
// Puts a folder's entries (a rename into it) on the disk.
void SyncFolder(const std::string& folder);

}
