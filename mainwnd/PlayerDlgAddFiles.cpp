// Files added other than by a drag: those named on the command line, and those chosen in
// the file chooser of the system menu's "ファイルを追加(&F)..." item. Both reach the window
// as a drop, so that the drop's rules and refusals hold for them (OnDropFiles).
#include "mainwnd/PlayerDlg.h"

#include <commdlg.h>

#include <cstring>
#include <string>

namespace {

// Room for a full playlist of long paths; a choice beyond it is refused by the chooser.
constexpr size_t kChoiceBufferSize = 64 * 1024;

std::string JoinPath(const std::string& strFolder, const char* pszName)
{
    return strFolder + (!strFolder.empty() && strFolder.back() == '/' ? "" : "/") + pszName;
}

// The chooser's answer as a list of full paths: one path, or a folder and names in it.
std::string ChosenPaths(const char* pszChoice)
{
    std::string strFirst = pszChoice;
    const char* pszName = pszChoice + strFirst.size() + 1;
    if (*pszName == '\0')
        return strFirst + '\0';
    std::string strPaths;
    for (; *pszName; pszName += std::strlen(pszName) + 1)
        strPaths += JoinPath(strFirst, pszName) + '\0';
    return strPaths;
}

}

void CPlayerDlg::AddCommandLineFiles()
{
    std::string strPaths;
    for (int i = 1; i < __argc; i++)
        strPaths += std::string(__argv[i]) + '\0';
    if (!strPaths.empty())
        DragOpenFiles(m_hWnd, strPaths.c_str());
}

void CPlayerDlg::AddChosenFiles()
{
    CString strFilter;
    strFilter.LoadString(IDS_ADDFILES_FILTER);
    std::string strFilters = LPCTSTR(strFilter);
    for (char& c : strFilters) {
        if (c == '|')
            c = '\0';
    }
    CString strTitle;
    strTitle.LoadString(IDS_ADDFILES_TITLE);

    std::string strChoice(kChoiceBufferSize, '\0');
    OPENFILENAME ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = strFilters.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = strChoice.data();
    ofn.nMaxFile = DWORD(strChoice.size());
    ofn.lpstrTitle = strTitle;
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!::GetOpenFileName(&ofn))
        return;
    DragDeliverFiles(m_hWnd, ChosenPaths(strChoice.c_str()).c_str());
}
