/*
 * Keeps the path lists behind HDROP values in one map that the shell calls share. NewDropHandle
 * adds an entry, DragQueryFileA reads it and DragFinish removes it, after which the handle counts
 * as unknown.
 */
#include "drop_handle.h"

#include <memory>
#include <unordered_map>

#include "shellapi.h"

namespace vorn::shell {

namespace {

struct DropList {
    std::vector<std::string> paths;
};

// Handles are serial numbers, never reused, and only live ones are looked into: a stale
// or foreign HDROP reads as an empty drop. User-interface thread only.
std::unordered_map<HDROP, std::unique_ptr<DropList>>& LiveDrops()
{
    static std::unordered_map<HDROP, std::unique_ptr<DropList>> drops;
    return drops;
}

const DropList* FindDrop(HDROP hDrop)
{
    auto it = LiveDrops().find(hDrop);
    return it == LiveDrops().end() ? nullptr : it->second.get();
}

}

HDROP NewDropHandle(std::vector<std::string> paths)
{
    static uintptr_t lastSerial = 0;
    auto list = std::make_unique<DropList>();
    list->paths = std::move(paths);
    // Counting starts at 1, so a new handle is not null.
    HDROP hDrop = reinterpret_cast<HDROP>(++lastSerial);
    LiveDrops().emplace(hDrop, std::move(list));
    return hDrop;
}

bool IsLiveDropHandle(HDROP hDrop)
{
    return FindDrop(hDrop) != nullptr;
}

}

UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch)
{
    const vorn::shell::DropList* list = vorn::shell::FindDrop(hDrop);
    if (list == nullptr)
        return 0;
    // This index asks for the number of paths instead of one path.
    if (iFile == 0xFFFFFFFF)
        return UINT(list->paths.size());
    if (iFile >= list->paths.size())
        return 0;
    const std::string& path = list->paths[iFile];
    if (lpszFile == nullptr)
        return UINT(path.size());
    if (cch == 0)
        return 0;
    // The buffer needs room for the terminator too: a path of 5 bytes needs cch 6. With less, the
    // caller gets an empty string and 0, not a shortened path.
    if (path.size() >= cch) {
        lpszFile[0] = '\0';
        return 0;
    }
    path.copy(lpszFile, path.size());
    lpszFile[path.size()] = '\0';
    return UINT(path.size());
}

void DragFinish(HDROP hDrop)
{
    // Erasing a handle that is not in the map does nothing, so a second DragFinish is harmless.
    vorn::shell::LiveDrops().erase(hDrop);
}
