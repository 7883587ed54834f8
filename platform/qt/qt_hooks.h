// Seams for the test driver: it watches message boxes as they open.
#pragma once

#include <functional>
#include <string>

#include "windows.h"

class QMessageBox;

namespace vorn::qt {

// Called inside the box's own modal loop, once it is shown.
using MessageBoxHook = std::function<void(QMessageBox* box, const std::string& text, const std::string& caption, UINT uType)>;
void SetMessageBoxHook(MessageBoxHook hook);

}

namespace vorn::qt {

// True while hWnd's modal loop runs.
bool IsInModalLoop(HWND hWnd);

}
