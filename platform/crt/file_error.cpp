/*
 * Turns an errno into a CFileException and, later, that exception into a message for the user. The
 * cause and the raw errno travel together: FileCauseFromErrno folds many errors into a few causes,
 * and CFileException::GetErrorMessage goes by the cause first and by the errno only for
 * accessDenied. Callers that report by return value use FillFileException; the others throw.
 */
#include "file_error.h"

#include <cerrno>
#include <cstring>

namespace vorn::crt {

int FileCauseFromErrno(int err)
{
    switch (err) {
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return CFileException::badPath;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EBADF:
        return CFileException::accessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CFileException::diskFull;
    case EIO:
        return CFileException::hardIO;
    default:
        return CFileException::genericException;
    }
}

void ThrowFileException(int err, LPCTSTR lpszFileName)
{
    // Thrown by pointer, as the class library does it, so the handler that catches it has to
    // delete it.
    throw new CFileException(FileCauseFromErrno(err), err, lpszFileName);
}

int FileCauseOf(const LinkTarget& target)
{
    // ELOOP stands for another user's link as well as for a dangling one; by errno alone both
    // would be badPath, so the flag is asked first.
    return target.bForeignLink ? CFileException::accessDenied : FileCauseFromErrno(target.err);
}

void ThrowLinkException(const LinkTarget& target, LPCTSTR lpszFileName)
{
    throw new CFileException(FileCauseOf(target), target.err, lpszFileName);
}

void FillFileException(CFileException* pError, int cause, int err, LPCTSTR lpszFileName)
{
    if (pError == nullptr)
        return;
    pError->m_cause = cause;
    pError->m_lOsError = err;
    pError->m_strFileName = lpszFileName;
}

}

namespace {

// A denied access of the layer's own choosing, told apart by the error it carries.
const char* DenialText(LONG lOsError)
{
    switch (lOsError) {
    case ELOOP:
        return "ほかのユーザーが置き換えられるリンクなので、たどりませんでした。";
    case EPERM:
        return "ほかのユーザーのファイルなので、読み書きしませんでした。";
    case EMLINK:
        return "ほかの名前（ハードリンク）も付いたファイルなので、書き換えませんでした。";
    case EROFS:
        return "読み取り専用のファイルシステムなので、書き込めません。";
    default:
        return "ファイルまたはフォルダーへのアクセスが拒否されました。";
    }
}

const char* CauseText(int cause, LONG lOsError)
{
    switch (cause) {
    case CFileException::fileNotFound:
        return "ファイルが見つかりません。";
    case CFileException::badPath:
        return "ファイルの場所を正しくたどれません。";
    case CFileException::accessDenied:
        return DenialText(lOsError);
    case CFileException::sharingViolation:
        return "ほかのプログラムがファイルを使用中です。";
    case CFileException::diskFull:
        return "ディスクの空き容量が足りません。";
    case CFileException::hardIO:
        return "ディスクの読み書き中にエラーが発生しました。";
    default:
        return "ファイルの読み書き中にエラーが発生しました。";
    }
}

BOOL CopyMessage(const char* pszText, LPTSTR lpszError, UINT nMaxError)
{
    if (!lpszError || nMaxError == 0)
        return FALSE;
    // strncpy writes no terminator when the text fills its count, so the last byte is kept for
    // one: nMaxError 16 gives at most 15 bytes of text and a zero at index 15.
    std::strncpy(lpszError, pszText, nMaxError - 1);
    lpszError[nMaxError - 1] = '\0';
    return TRUE;
}

}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError > 0)
        lpszError[0] = '\0';
    return FALSE;
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // Without a cause there is nothing to tell: the base class empties the buffer and returns
    // FALSE.
    if (m_cause == none)
        return CException::GetErrorMessage(lpszError, nMaxError, pnHelpContext);
    return CopyMessage(CauseText(m_cause, m_lOsError), lpszError, nMaxError);
}
