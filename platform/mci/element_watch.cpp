/*
 * Keeps the open elements by device id and calls the one registered watcher after an open is
 * recorded or an element is removed.
 */
#include "element_watch.h"

#include <map>

namespace vorn::mci {

namespace {

struct Watch {
    std::map<unsigned, OpenElement> open;
    unsigned lastId { 0 };
    uint64_t opens { 0 };
    std::function<void()> watcher;
};

Watch& TheWatch()
{
    static Watch watch;
    return watch;
}

void Tell()
{
    if (TheWatch().watcher)
        TheWatch().watcher();
}

}

OpenElement LastOpenElement()
{
    // Finds nothing once the element opened last is closed, even while an earlier one is still
    // open.
    auto found = TheWatch().open.find(TheWatch().lastId);
    return found == TheWatch().open.end() ? OpenElement {} : found->second;
}

void SetElementWatcher(std::function<void()> watcher)
{
    TheWatch().watcher = std::move(watcher);
}

void NoteElementOpened(unsigned id, const char* path)
{
    Watch& watch = TheWatch();
    watch.open[id] = OpenElement { path ? path : "", ++watch.opens };
    watch.lastId = id;
    Tell();
}

void NoteElementClosed(unsigned id)
{
    // An id that is not in the map changes nothing, so the watcher is not called.
    if (TheWatch().open.erase(id))
        Tell();
}

}
