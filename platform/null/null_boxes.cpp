// Message boxes and the file chooser, where nobody sits in front of a screen.
#include <cstdio>

#include "null_desktop.h"

namespace vorn::null {
namespace {

MessageBoxHook g_messageBoxHook;

// Nobody reads a screen here: the box is a line on standard error.
void WriteBoxLine(std::string text, const std::string& caption)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

}

void SetMessageBoxHook(MessageBoxHook hook)
{
    g_messageBoxHook = std::move(hook);
}

// The one button the program asks for is OK.
int NullDesktop::ShowMessageBox(HWND, const std::string& text, const std::string& caption, UINT uType)
{
    if (g_messageBoxHook)
        g_messageBoxHook(text, caption, uType);
    else
        WriteBoxLine(text, caption);
    return IDOK;
}

// As if the chooser were cancelled.
std::vector<std::string> NullDesktop::ChooseFilesToOpen(HWND, const std::string&, const std::vector<vorn::user::FileFilter>&,
    int, bool)
{
    return {};
}

}
