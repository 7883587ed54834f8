// What the waveaudio device has open, for the desktop's player controls: the path of the
// element opened last while it stays open, and a call on every open and close.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vorn::mci {

struct OpenElement {
    std::string path;     // bytes as the program gave them; empty when nothing is open
    uint64_t serial { 0 };  // counts the opens, so that the same file opened again is told apart
};

OpenElement LastOpenElement();
// Called on the user-interface thread after each open and close.
void SetElementWatcher(std::function<void()> watcher);

// The device's own bookkeeping.
void NoteElementOpened(unsigned id, const char* path);
void NoteElementClosed(unsigned id);

}
