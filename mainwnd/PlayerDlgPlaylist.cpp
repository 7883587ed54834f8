// The playlist: two index-aligned list boxes, m_listName (display names, its selection
// marks what is played) and m_listPath (full paths); kept in file-name order.
#include "mainwnd/PlayerDlg.h"

#include <algorithm>
#include <vector>

namespace {

BOOL IsSameText(LPCTSTR psz1, LPCTSTR psz2)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(psz1), reinterpret_cast<const unsigned char*>(psz2)) == 0;
}

BOOL IsNameLess(LPCTSTR psz1, LPCTSTR psz2)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(psz1), reinterpret_cast<const unsigned char*>(psz2)) < 0;
}

std::vector<CString> DroppedPaths(HDROP hDrop)
{
    std::vector<CString> paths;
    char szPath[MAX_PATH];
    int nDropped = int(::DragQueryFile(hDrop, 0xFFFFFFFF, szPath, MAX_PATH));
    for (int k = 0; k < nDropped; k++) {
        ::DragQueryFile(hDrop, UINT(k), szPath, MAX_PATH);
        paths.push_back(szPath);
    }
    return paths;
}

// 1 for each entry of the list that is one of the opened files.
std::vector<int> MarksOfOpened(CListBox& listPath, const std::vector<CString>& opened)
{
    std::vector<int> marks(size_t(listPath.GetCount()), 0);
    for (int i = 0; i < listPath.GetCount(); i++) {
        CString strEntry;
        listPath.GetText(i, strEntry);
        for (const CString& strPath : opened) {
            if (IsSameText(strPath, strEntry)) {
                marks[size_t(i)] = 1;
                break;
            }
        }
    }
    return marks;
}

// One playlist entry during the rebuild.
struct SortEntry {
    CString strName;
    CString strExt;
    CString strPath;
};

}

void CPlayerDlg::SplitPath(CString strPath)
{
    m_strDir.Empty();
    m_strFname.Empty();
    m_strExt.Empty();

    CFileStatus status;
    if (!CFile::GetStatus(strPath, status))
        return;

    char szDrive[_MAX_DRIVE];
    char szDir[_MAX_DIR];
    char szFname[_MAX_FNAME];
    char szExt[_MAX_EXT];
    _splitpath(strPath, szDrive, szDir, szFname, szExt);
    m_strDir = CString(szDrive) + szDir;
    m_strFname = szFname;
    m_strExt = szExt;
}

void CPlayerDlg::SortPlaylist()
{
    SortEntry entries[MAX_PLAYLIST];

    int nCount = m_listPath.GetCount();
    if (nCount > MAX_PLAYLIST)
        nCount = MAX_PLAYLIST;  // the restore and the drop never let more in
    for (int i = 0; i < nCount; i++) {
        m_listPath.GetText(i, entries[i].strPath);
        SplitPath(entries[i].strPath);
        entries[i].strName = m_strFname;
        entries[i].strExt = m_strExt;
    }

    // Stable insertion sort by name: an entry only moves before a name greater than its own.
    for (int i = 1; i < nCount; i++) {
        for (int j = 0; j < i; j++) {
            if (IsNameLess(entries[i].strName, entries[j].strName)) {
                SortEntry moved = entries[i];
                for (int k = i; k > j; k--)
                    entries[k] = entries[k - 1];
                entries[j] = moved;
                break;
            }
        }
    }

    m_listName.ResetContent();
    m_listPath.ResetContent();
    for (int i = 0; i < nCount; i++) {
        m_listPath.AddString(entries[i].strPath);
        // Each entry shows its own extension, not that of the last path split.
        m_listName.AddString(entries[i].strName + entries[i].strExt);
    }
}

// Whether one of the first nCount entries is pszPath, as the drop compares paths.
BOOL CPlayerDlg::IsListed(LPCTSTR pszPath, int nCount)
{
    for (int i = 0; i < nCount; i++) {
        CString strEntry;
        m_listPath.GetText(i, strEntry);
        if (IsSameText(pszPath, strEntry))
            return TRUE;
    }
    return FALSE;
}

void CPlayerDlg::OnDropFiles(HDROP hDropInfo)
{
    int nOld = m_listPath.GetCount();
    char szPath[MAX_PATH];
    int nDropped = int(::DragQueryFile(hDropInfo, 0xFFFFFFFF, szPath, MAX_PATH));
    if (nDropped + nOld > MAX_PLAYLIST)
        nDropped = MAX_PLAYLIST - nOld;

    for (int k = 0; k < nDropped; k++) {
        ::DragQueryFile(hDropInfo, UINT(k), szPath, MAX_PATH);
        if (IsListed(szPath, nOld))
            continue;

        SplitPath(szPath);
        if (IsSameText(m_strExt, ".wav"))
            m_listPath.AddString(szPath);
    }

    SortPlaylist();
    ::DragFinish(hDropInfo);
    // The rebuilt list has nothing selected: PLAY would start nothing now.
    TellNowPlaying();
}

// Files opened with Vorn: taken in as a drop, then they alone are selected and played from
// the first of them, as PLAY plays a selection. An open that takes nothing changes nothing:
// the selection stays, and what plays, and (at start-up) the auto-play rule.
LRESULT CPlayerDlg::OnOpenFiles(WPARAM wParam, LPARAM)
{
    HDROP hDrop = reinterpret_cast<HDROP>(wParam);
    const std::vector<CString> opened = DroppedPaths(hDrop);
    std::vector<int> wasSelected;
    for (int i = 0; i < m_listName.GetCount(); i++)
        wasSelected.push_back(m_listName.GetSel(i));
    OnDropFiles(hDrop);

    const std::vector<int> nowSelected = MarksOfOpened(m_listPath, opened);
    const BOOL bAny = std::count(nowSelected.begin(), nowSelected.end(), 1) > 0;
    RefuseOpenedFiles(opened);
    // Nothing taken, so nothing was added: the list is as it was, in the same order.
    const std::vector<int>& marks = bAny ? nowSelected : wasSelected;
    for (int i = 0; i < m_listName.GetCount() && i < int(marks.size()); i++)
        m_listName.SetSel(i, marks[size_t(i)] > 0);
    TellNowPlaying();
    if (!bAny)
        return 0;
    // The start's own play: auto-play does not start the queue again.
    m_bStarted = 1;
    // Posted, so that the notice of the stop is taken before PLAY starts the new queue.
    PressPlayButton(m_btnStop);
    m_btnPlay.PostMessage(BM_CLICK);
    return 0;
}

// What an open did not take, and why, for the one box that names the refused files.
void CPlayerDlg::RefuseOpenedFiles(const std::vector<CString>& opened)
{
    char szMax[34];
    _itoa(MAX_PLAYLIST, szMax, 10);
    CString strFull = CString("プレイリストがいっぱいです (") + szMax + " 件まで)";
    for (const CString& strPath : opened) {
        if (IsListed(strPath, m_listPath.GetCount()))
            continue;
        SplitPath(strPath);
        if (!IsSameText(m_strExt, ".wav"))
            DragRefuseFile(strPath, "WAV ファイル (.wav) ではありません");
        else
            DragRefuseFile(strPath, strFull);
    }
}

void CPlayerDlg::OnDelete()
{
    for (int i = m_listName.GetCount() - 1; i >= 0; i--) {
        if (m_listName.GetSel(i) > 0) {
            m_listName.DeleteString(UINT(i));
            m_listPath.DeleteString(UINT(i));
        }
    }
    TellNowPlaying();
}
