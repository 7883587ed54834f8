// Everything a folder holds, byte for byte: each entry's kind, rights, owner, link target
// and contents, so that a test can tell exactly what a run of the program changed. Sparse
// files are read by their data extents only, so that a 4 GiB hole costs nothing.
#pragma once

#include <sys/types.h>

#include <map>
#include <ostream>
#include <set>
#include <string>

namespace vorn::test::faults {

struct EntryState {
    char kind { '?' };  // 'f' file, 'd' folder, 'l' link, 'p' pipe, 'o' other
    mode_t mode { 0 };
    uid_t uid { 0 };
    long long size { 0 };
    std::string link;      // a link's target
    std::string contents;  // a file's data extents: "@offset:" and the bytes of each

    bool operator==(const EntryState&) const = default;
};

// Entry paths relative to the folder, its subfolders included; names in skip are left out.
using FolderSnapshot = std::map<std::string, EntryState>;
FolderSnapshot Snapshot(const std::string& folder, const std::set<std::string>& skip = {});
// A file's contents as Snapshot records them.
std::string ExtentsOf(const std::string& bytes);

void PrintTo(const EntryState& entry, std::ostream* out);

}
