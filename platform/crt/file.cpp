#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "afxfile.h"
#include "file_error.h"
#include "share_lock.h"

namespace {

constexpr UINT kAccessMask = 0x3;

// A write-only open still asks for reading, so that its share locks can be shared ones;
// CFile::Read refuses it all the same.
int OpenDescriptor(LPCTSTR lpszFileName, UINT nOpenFlags, bool& bReadable)
{
    int flags = O_CLOEXEC;
    if (nOpenFlags & CFile::modeCreate)
        flags |= O_CREAT;
    UINT access = nOpenFlags & kAccessMask;
    bReadable = true;
    int fd = open(lpszFileName, flags | (access == CFile::modeRead ? O_RDONLY : O_RDWR), 0666);
    if (fd < 0 && errno == EACCES && access == CFile::modeWrite) {
        bReadable = false;
        fd = open(lpszFileName, flags | O_WRONLY, 0666);
    }
    return fd;
}

bool IsDirectory(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

}

CFile::~CFile()
{
    Close();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    Close();
    bool bReadable = true;
    int fd = OpenDescriptor(lpszFileName, nOpenFlags, bReadable);
    if (fd < 0) {
        crt::FillFileException(pError, crt::FileCauseFromErrno(errno), errno, lpszFileName);
        return FALSE;
    }
    int cause = CFileException::none;
    int err = 0;
    if (IsDirectory(fd)) {
        cause = CFileException::accessDenied;
        err = EISDIR;
    } else if (!crt::TakeShareLocks(fd, bReadable, nOpenFlags)) {
        cause = CFileException::sharingViolation;
        err = EAGAIN;
    } else if ((nOpenFlags & modeCreate) && !(nOpenFlags & modeNoTruncate) && ftruncate(fd, 0) != 0) {
        err = errno;
        cause = crt::FileCauseFromErrno(err);
    }
    if (cause != CFileException::none) {
        close(fd);
        crt::FillFileException(pError, cause, err, lpszFileName);
        return FALSE;
    }
    m_fd = fd;
    m_nOpenFlags = nOpenFlags;
    m_strFileName = lpszFileName;
    return TRUE;
}

DWORD CFile::GetLength() const
{
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return 0;
    return DWORD(st.st_size);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if ((m_nOpenFlags & kAccessMask) == modeWrite)
        crt::ThrowFileException(EBADF, m_strFileName);
    auto* p = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        ssize_t n = read(m_fd, p + done, nCount - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            crt::ThrowFileException(errno, m_strFileName);
        if (n == 0)
            break;
        done += UINT(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    const auto* p = static_cast<const char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        ssize_t n = write(m_fd, p + done, nCount - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            crt::ThrowFileException(errno, m_strFileName);
        done += UINT(n);
    }
}

void CFile::Flush()
{
    if (m_fd >= 0 && fsync(m_fd) != 0 && errno != EINVAL)
        crt::ThrowFileException(errno, m_strFileName);
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    close(m_fd);
    m_fd = -1;
}
