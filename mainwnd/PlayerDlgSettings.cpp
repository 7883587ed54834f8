// The settings file "vrn.x" in the start-up directory: the three options, the playlist
// and its selection, one item a line, each line ended by CR LF, found by line position.
#include "stdafx.h"

#include "PlayerDlg.h"

namespace {

const char kSettingsFile[] = "vrn.x";
// Saves go to this file first and replace "vrn.x" in one rename, so that a failed save
// never leaves a half-written settings file behind.
const char kSettingsTemp[] = "vrn.x.tmp";

// Files written by Vorn end ten lines plus one per entry; more is a hand-made file.
const int kMaxLineEnds = 400;
const int kFirstEntryLine = 10;

const char kCrLf[] = "\r\n";

// The text of line nLine, between line ends nLine - 1 and nLine; empty when the file has
// no such line.
CString LineAt(const CString& strText, const int* pEnds, int nEnds, int nLine)
{
    if (nLine < 1 || nLine >= nEnds)
        return CString();
    int nStart = pEnds[nLine - 1] + 2;
    return strText.Mid(nStart, pEnds[nLine] - nStart);
}

void AppendOption(CString& strText, LPCTSTR pszHeader, int nValue)
{
    char szValue[34];
    _itoa(nValue, szValue, 10);
    strText += pszHeader;
    strText += kCrLf;
    strText += szValue;
    strText += kCrLf;
    strText += kCrLf;
}

void SetReadOnly(LPCTSTR pszFile)
{
    CFileStatus status;
    if (!CFile::GetStatus(pszFile, status))
        return;
    status.m_attribute |= CFile::readOnly;
    try {
        CFile::SetStatus(pszFile, status);
    } catch (CFileException* e) {
        e->Delete();
    }
}

void RemoveQuietly(LPCTSTR pszFile)
{
    try {
        CFile::Remove(pszFile);
    } catch (CFileException* e) {
        e->Delete();
    }
}

// Writes strText to kSettingsTemp and renames it over kSettingsFile. The temporary file
// is renamed while it is still open, so that no other copy of Vorn, kept out by the
// share flags until then, can start writing the same temporary file before the rename.
BOOL ReplaceSettingsFile(const CString& strText)
{
    CFile file;
    if (!file.Open(kSettingsTemp, CFile::modeWrite | CFile::modeCreate | CFile::shareDenyWrite | CFile::typeBinary))
        return FALSE;
    try {
        file.Write(LPCTSTR(strText), UINT(strText.GetLength()));
        file.Flush();
        CFile::Rename(kSettingsTemp, kSettingsFile);
    } catch (CFileException* e) {
        e->Delete();
        RemoveQuietly(kSettingsTemp);
        return FALSE;
    }
    return TRUE;
}

}

void CPlayerDlg::LoadSettings()
{
    m_bAutoPlay = 0;
    m_bRandom = 0;
    m_bMinimize = 0;

    _chdir(m_strWorkDir);
    CString strText;
    CFile file;
    if (!file.Open(kSettingsFile, CFile::modeRead | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyWrite | CFile::typeBinary))
        return;
    DWORD dwLength = file.GetLength();
    if (dwLength > 0x7FFFFFFE)
        return;  // no string holds it: start as with an empty file
    try {
        int nLength = int(dwLength);
        LPTSTR pBuffer = strText.GetBufferSetLength(nLength);
        UINT nRead = file.Read(pBuffer, UINT(nLength));
        pBuffer[nRead] = '\0';
        strText.ReleaseBuffer();  // the text ends at its first zero byte
    } catch (CFileException* e) {
        e->Delete();
        return;
    }
    file.Close();
    if (strText.IsEmpty())
        return;

    int nEnds[kMaxLineEnds];
    int nEndCount = 0;
    for (int nPos = strText.Find(kCrLf); nPos >= 0 && nEndCount < kMaxLineEnds; nPos = strText.Find(kCrLf, nPos + 2))
        nEnds[nEndCount++] = nPos;

    m_bAutoPlay = atoi(LineAt(strText, nEnds, nEndCount, 1));
    m_bRandom = atoi(LineAt(strText, nEnds, nEndCount, 4));
    m_bMinimize = atoi(LineAt(strText, nEnds, nEndCount, 7));

    for (int k = kFirstEntryLine; k < nEndCount && k - kFirstEntryLine < MAX_PLAYLIST; k++)
        m_listQueue.AddString(LineAt(strText, nEnds, nEndCount, k));
}

void CPlayerDlg::RestorePlaylist()
{
    CString strPaths[MAX_PLAYLIST];
    BOOL bMarked[MAX_PLAYLIST];

    int nCount = m_listQueue.GetCount();
    if (nCount > MAX_PLAYLIST)
        nCount = MAX_PLAYLIST;
    for (int i = 0; i < nCount; i++) {
        CString strLine;
        m_listQueue.GetText(i, strLine);
        bMarked[i] = strLine.GetLength() > 0 && strLine[0] == '*';
        strPaths[i] = strLine.Mid(2);
        m_listPath.AddString(strPaths[i]);
    }

    SortPlaylist();

    // Each mark goes to where its own entry stands after the sort: the k-th line of a path
    // is the k-th entry of that path, because the sort never moves equal names past
    // each other.
    BOOL bPlaced[MAX_PLAYLIST] = {};
    for (int j = 0; j < m_listPath.GetCount(); j++) {
        CString strPath;
        m_listPath.GetText(j, strPath);
        for (int i = 0; i < nCount; i++) {
            if (!bPlaced[i] && strPaths[i] == strPath) {
                bPlaced[i] = TRUE;
                if (bMarked[i])
                    m_listName.SetSel(j, TRUE);
                break;
            }
        }
    }
}

void CPlayerDlg::SaveSettings()
{
    _chdir(m_strWorkDir);
    CString strText;
    AppendOption(strText, "[ Kido_Opt ] =", m_bAutoPlay);
    AppendOption(strText, "[ Rand_Opt ] =", m_bRandom);
    AppendOption(strText, "[ Mini_Opt ] =", m_bMinimize);
    strText += "[ Wav_Files ] =";
    strText += kCrLf;
    for (int i = 0; i < m_listPath.GetCount(); i++) {
        CString strPath;
        m_listPath.GetText(i, strPath);
        strText += m_listName.GetSel(i) > 0 ? "* " : "  ";
        strText += strPath;
        strText += kCrLf;
    }

    _chdir(m_strWorkDir);
    if (ReplaceSettingsFile(strText))
        SetReadOnly(kSettingsFile);
}
