// Message boxes and the file chooser, where nobody sits in front of a screen.
#include "../user/session_end.h"
#include "null_desktop.h"

namespace nulldesk {
namespace {

MessageBoxHook g_messageBoxHook;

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
        user::WriteBoxToStderr(text, caption);
    return IDOK;
}

// As if the chooser were cancelled.
std::vector<std::string> NullDesktop::ChooseFilesToOpen(HWND, const std::string&, const std::vector<user::FileFilter>&,
    int, bool)
{
    return {};
}

}
