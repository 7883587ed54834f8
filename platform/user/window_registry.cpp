/*
 * Owns all window objects and tells whether a handle still names one. NewWindow enters a window in
 * the live and serials tables, and DeleteWindow takes it out of every table before the object is
 * freed. Only serials is guarded by a lock; the other tables must stay on one thread.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "afxwin.h"
#include "bare_window.h"
#include "window_object.h"

namespace vorn::user {
namespace {

struct Registry {
    // The owning table; the others hold bare handles, which must be removed along with the window.
    std::unordered_map<HWND, std::unique_ptr<HWND__>> live;
    std::vector<HWND> topLevels;
    std::map<unsigned long, HWND> foreign;
    // Serials are not reused, whereas a new window may get the address of a deleted one.
    uint64_t nextSerial { 1 };
    // The one part any thread may read: what PostMessage needs to know.
    std::mutex serialsLock;
    std::unordered_map<HWND, uint64_t> serials;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

}

HWND NewWindow(const std::string& className)
{
    auto window = std::make_unique<HWND__>();
    window->className = className;
    window->serial = TheRegistry().nextSerial++;
    HWND hWnd = window.get();
    TheRegistry().live.emplace(hWnd, std::move(window));
    std::lock_guard<std::mutex> lock(TheRegistry().serialsLock);
    TheRegistry().serials[hWnd] = hWnd->serial;
    return hWnd;
}

HWND CreateBareWindow()
{
    return NewWindow("#bare");
}

void AddTopLevel(HWND hWnd)
{
    TheRegistry().topLevels.push_back(hWnd);
}

void DeleteWindow(HWND hWnd)
{
    Registry& registry = TheRegistry();
    auto found = registry.live.find(hWnd);
    if (found == registry.live.end())
        return;
    // A copy, because each child erases itself from hWnd->children while it is deleted.
    std::vector<HWND> children = hWnd->children;
    for (HWND child : children)
        DeleteWindow(child);
    if (hWnd->parent) {
        auto& siblings = hWnd->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hWnd), siblings.end());
    }
    auto& tops = registry.topLevels;
    tops.erase(std::remove(tops.begin(), tops.end(), hWnd), tops.end());
    if (hWnd->foreignId)
        registry.foreign.erase(hWnd->foreignId);
    // Unbinds the CWnd, which may outlive the window and would otherwise keep a dead handle.
    if (hWnd->wnd)
        hWnd->wnd->m_hWnd = nullptr;
    delete hWnd->systemMenu;
    {
        // The serial goes before the object does, so other threads stop seeing the handle as live.
        // The lock is released before the object's destruction.
        std::lock_guard<std::mutex> lock(registry.serialsLock);
        registry.serials.erase(hWnd);
    }
    // The iterator is still valid after the children's deletion, since erasing other entries of an
    // unordered_map does not disturb it.
    registry.live.erase(found);
}

bool IsLive(HWND hWnd)
{
    return hWnd && TheRegistry().live.count(hWnd) != 0;
}

bool IsLive(HWND hWnd, uint64_t serial)
{
    return IsLive(hWnd) && hWnd->serial == serial;
}

uint64_t LiveSerial(HWND hWnd)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.serialsLock);
    auto found = registry.serials.find(hWnd);
    return found == registry.serials.end() ? 0 : found->second;
}

const std::vector<HWND>& TopLevelWindows()
{
    return TheRegistry().topLevels;
}

HWND ForeignWindow(unsigned long foreignId)
{
    Registry& registry = TheRegistry();
    auto found = registry.foreign.find(foreignId);
    // A foreign window keeps one handle for as long as its object lives.
    if (found != registry.foreign.end())
        return found->second;
    HWND hWnd = NewWindow("#foreign");
    hWnd->foreignId = foreignId;
    registry.foreign.emplace(foreignId, hWnd);
    return hWnd;
}

bool IsClass(HWND hWnd, const char* name)
{
    return hWnd && hWnd->className == name;
}

DWORD ButtonType(HWND hWnd)
{
    // Not 0 for other classes, because 0 is the type of an ordinary push button.
    return IsClass(hWnd, "BUTTON") ? (hWnd->style & BS_TYPEMASK) : DWORD(-1);
}

bool IsDialog(HWND hWnd)
{
    return IsClass(hWnd, "#32770");
}

}
