// The settings file "vrn.x" in the start-up directory: the three options, the playlist
// and its selection, one item a line, each line ended by CR LF, found by line position.
#include "mainwnd/PlayerDlg.h"

namespace {

const char kSettingsFile[] = "vrn.x";

// Files written by Vorn end ten lines plus one per entry; more is a hand-made file.
const int kMaxLineEnds = 400;
const int kFirstEntryLine = 10;
// Far above anything Vorn writes (a restored path is taken at any length, so no figure of
// MAX_PATH bounds a file it wrote), yet refusing, not reading in part, a file that cannot
// be a settings file at all.
const ULONGLONG kMaxSettingsBytes = 16ULL << 20;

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

CString ErrorText(const CFileException& error)
{
    char szError[256];
    if (!error.GetErrorMessage(szError, sizeof szError))
        return CString();
    return szError;
}

enum SettingsRead { settingsRead, settingsMissing, settingsUnread };

// The whole file into strText, or why it could not be read.
SettingsRead ReadSettingsFile(CString& strText, CString& strReason)
{
    CFile file;
    CFileException error;
    if (!file.Open(kSettingsFile, CFile::modeRead | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
        if (error.m_cause == CFileException::fileNotFound)
            return settingsMissing;
        strReason = ErrorText(error);
        return settingsUnread;
    }
    ULONGLONG nLength = file.GetLength();
    if (nLength > kMaxSettingsBytes) {
        strReason = "設定ファイルとしては大きすぎます。";
        return settingsUnread;
    }
    try {
        LPTSTR pBuffer = strText.GetBufferSetLength(int(nLength));
        UINT nRead = file.Read(pBuffer, UINT(nLength));
        pBuffer[nRead] = '\0';
        strText.ReleaseBuffer();  // the text ends at its first zero byte
    } catch (CFileException* e) {
        strReason = ErrorText(*e);
        e->Delete();
        strText.Empty();
        return settingsUnread;
    }
    file.Close();
    return settingsRead;
}

// Writes strText to a file of its own and puts it in place of kSettingsFile in one step,
// so that a failed save never leaves a half-written settings file behind. What the file
// holds after a failure goes to state.
BOOL WriteSettingsFile(const CString& strText, CString& strReason, CMirrorFile::SaveState& state)
{
    CMirrorFile file;
    CFileException error;
    state = CMirrorFile::oldKept;
    if (!file.Open(kSettingsFile, CFile::modeWrite | CFile::modeCreate | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
        strReason = ErrorText(error);
        return FALSE;
    }
    try {
        file.Write(LPCTSTR(strText), UINT(strText.GetLength()));
        file.Close();
    } catch (CFileException* e) {
        strReason = ErrorText(*e);
        e->Delete();
        state = file.GetSaveState();
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

// What the box says the file holds after a failed save: only what really happened.
CString SaveFailureText(const CString& strReason, CMirrorFile::SaveState state)
{
    CFileStatus status;
    CString strMessage;
    switch (state) {
    case CMirrorFile::newWritten:
        strMessage = "設定ファイル \"vrn.x\" の保存を最後まで終えられませんでした。\n";
        strMessage += strReason;
        strMessage += "\n\n今回の変更はファイルに書き込みましたが、ディスクに書き出せたかどうかは確かめられません。";
        break;
    case CMirrorFile::partlyWritten:
        strMessage = "設定ファイル \"vrn.x\" を書き換えている途中で失敗しました。\n";
        strMessage += strReason;
        strMessage += "\n\nファイルは途中まで書き換わっています。今回の変更も以前の内容も正しく残っていないおそれがあります。";
        break;
    default:
        strMessage = "設定ファイル \"vrn.x\" を保存できませんでした。\n";
        strMessage += strReason;
        strMessage += "\n\n今回の変更は保存されていません。";
        if (CFile::GetStatus(kSettingsFile, status))
            strMessage += "ファイルは以前の内容のまま残っています。";
        break;
    }
    return strMessage;
}
}

void CPlayerDlg::LoadSettings()
{
    m_bAutoPlay = 0;
    m_bRandom = 0;
    m_bMinimize = 0;
    m_bKeepSettings = FALSE;

    _chdir(m_strWorkDir);
    CString strText;
    CString strReason;
    SettingsRead result = ReadSettingsFile(strText, strReason);
    if (result == settingsUnread) {
        // Starting empty is fine; writing that empty playlist over the user's file is not.
        m_bKeepSettings = TRUE;
        CString strMessage = "設定ファイル \"vrn.x\" を読み込めませんでした。\n";
        strMessage += strReason;
        strMessage += "\n\n初期設定で起動します。このファイルは上書きせず、そのまま残します"
                      "（今回の変更は保存されません）。";
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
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

    // Again just before the open by relative name: the current folder is the whole
    // process's, and what ran since the first call (a handler, a nested loop) may have
    // moved it.
    _chdir(m_strWorkDir);
    if (m_bKeepSettings)
        return;
    CString strReason;
    CMirrorFile::SaveState state;
    if (!WriteSettingsFile(strText, strReason, state)) {
        AfxMessageBox(SaveFailureText(strReason, state), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetReadOnly(kSettingsFile);
}
