// Files dropped on another program's window as a file manager drops them: the X drag and
// drop protocol (XDND, version 5) with a "text/uri-list" of the paths.
#pragma once

#include <string>
#include <vector>

namespace vorn::test {

// Drops paths at the middle of window on display; false when the window did not take
// them within timeoutMs.
bool DropFiles(const std::string& display, unsigned long window, const std::vector<std::string>& paths, int timeoutMs);

}
