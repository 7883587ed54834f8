// Where a file name leads once its links are followed, told without opening anything. A
// link is followed only when no other user can have put it there or can change it: it is
// the user's own, in a folder that no other user may write (the kernel's own protection
// of links reasons so). Any other link is a name to leave alone, for reading and writing.
#pragma once

#include <string>

namespace vorn::crt {

struct LinkTarget {
    std::string path;  // the name itself when it is no link; no link on its way otherwise
    bool exists { false };
    bool isRegular { false };
    bool bForeignLink { false };  // a link on the way is not this user's to follow
    int err { 0 };  // 0, or why the name leads nowhere usable (ELOOP for a dangling link)
};

LinkTarget FollowLinks(const std::string& name);
// Whether no user but this one (and the superuser) may add, remove or rename entries there.
bool OnlyOwnerWrites(const std::string& folder);
// The folder part of a path, "." for a bare name.
std::string FolderOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

}
