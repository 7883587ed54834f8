// Reaches the main window's handlers as the message map would call them, and runs the
// real window in a directory of its own for a test.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "driver.h"
#include "mainwnd/PlayerDlg.h"
#include "tests/support/files/temp_folder.h"

class PlayerDlgProbe {
public:
    explicit PlayerDlgProbe(CPlayerDlg& dlg) : m_dlg(dlg) { }

    void OnPlay() { m_dlg.OnPlay(); }
    void OnStop() { m_dlg.OnStop(); }
    void OnPre() { m_dlg.OnPre(); }
    void OnNext() { m_dlg.OnNext(); }
    void OnIcon() { m_dlg.OnIcon(); }
    void OnDelete() { m_dlg.OnDelete(); }
    void OnSelchangeListName() { m_dlg.OnSelchangeListName(); }
    void OnTimer(UINT nIDEvent) { m_dlg.OnTimer(nIDEvent); }
    void OnClose() { m_dlg.OnClose(); }
    LRESULT OnMciNotify(WPARAM wParam, LPARAM lParam) { return m_dlg.OnMciNotify(wParam, lParam); }

private:
    CPlayerDlg& m_dlg;
};

// A fresh temporary directory, current while the test runs; "vrn.x" holds what is given.
class WorkDir {
public:
    explicit WorkDir(const std::string& tag)
    {
        std::filesystem::current_path(m_folder.Path());
        (void)tag;
    }
    // Before the folder goes, so that it is not current when removed.
    ~WorkDir() { std::filesystem::current_path(m_previous); }
    const std::string& Path() const { return m_folder.Path(); }
    std::string File(const std::string& name) const { return m_folder.File(name); }
    // False when the file could not be written (a read-only file for a runner who is not root).
    bool Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out << bytes;
        out.close();
        return !out.fail();
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    vorn::test::TempFolder m_folder { "vorn-test" };
    std::filesystem::path m_previous { std::filesystem::current_path() };
};

// Runs a CPlayerDlg as the program does, calls body inside its modal loop, then closes it
// through WM_CLOSE (which saves the settings) unless the body already did.
inline INT_PTR RunPlayer(CPlayerDlg& dlg, const std::function<void(HWND)>& body)
{
    CWinApp* pApp = AfxGetApp();
    pApp->m_pMainWnd = &dlg;
    INT_PTR result = vorn::testing::RunModal(dlg, body);
    pApp->m_pMainWnd = nullptr;
    return result;
}
