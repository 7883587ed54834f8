#include "file_error.h"

#include <cerrno>

namespace crt {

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
    throw new CFileException(FileCauseFromErrno(err), err, lpszFileName);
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
