/*
 * Keeps the application object within reach of the framework's free functions and starts it. The
 * CWinApp constructor registers the object in g_pApp; AfxWinMain then fills in its name and help
 * path before InitInstance runs, so start-up code can already use them. Message boxes and help
 * take their owner window from m_pMainWnd, or none while that is null.
 */
#include <unistd.h>

#include <climits>
#include <string>

#include "afxwin.h"
#include "help_viewer.h"

// The command line's files, as the start left them.
int __argc = 0;
char** __argv = nullptr;

namespace {

CWinApp* g_pApp = nullptr;

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length; a failure
    // falls back to a fixed name.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string("Vorn");
}

std::string BaseNameWithoutExtension(const std::string& path)
{
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    // A dot in first place does not start an extension: "a.bin" gives "a", but ".bin" stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    static char szEmpty[1] = "";
    m_lpCmdLine = szEmpty;
    g_pApp = this;
    if (lpszAppName)
        m_strAppName = lpszAppName;
}

CWinApp::~CWinApp()
{
    // An application object constructed later may have taken the place, and must keep it.
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

void CWinApp::OnHelpFinder()
{
    WinHelp(0, HELP_FINDER);
}

void CWinApp::WinHelp(UINT_PTR dwData, UINT nCmd)
{
    HWND hMain = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    ::WinHelpA(hMain, m_pszHelpFilePath, nCmd, dwData);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    return nullptr;
}

LPCTSTR AfxGetAppName()
{
    return g_pApp ? g_pApp->m_pszAppName : "";
}

// Names the application after the executable when it gave no name, as the framework
// does, and finds its help page.
void AfxInitAppNames()
{
    if (!g_pApp)
        return;
    std::string exe = ExecutablePath();
    if (g_pApp->m_strAppName.IsEmpty())
        g_pApp->m_strAppName = BaseNameWithoutExtension(exe).c_str();
    g_pApp->m_pszAppName = g_pApp->m_strAppName;
    g_pApp->m_strHelpFilePath = vorn::user::FindHelpPage(exe).c_str();
    g_pApp->m_pszHelpFilePath = g_pApp->m_strHelpFilePath;
}

int AfxWinMain()
{
    AfxInitAppNames();
    if (!g_pApp)
        return 1;
    g_pApp->InitInstance();
    return 0;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    CWinApp* pApp = AfxGetApp();
    HWND hOwner = pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->m_hWnd : nullptr;
    return ::MessageBoxA(hOwner, lpszText, AfxGetAppName(), nType);
}

BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, UINT_PTR)
{
    // Nothing is open here that HELP_QUIT would have to close, so it counts as done, as does a
    // null path.
    if (uCommand == HELP_QUIT || !lpszHelp)
        return TRUE;
    return vorn::user::ShowHelpPage(hWndMain, lpszHelp);
}
