#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "afxfile.h"
#include "file_error.h"
#include "file_links.h"
#include "share_lock.h"

namespace {

constexpr UINT kAccessMask = 0x3;

int OpenWithAccess(LPCTSTR lpszFileName, int flags, UINT access, bool& bReadable)
{
    bReadable = true;
    int fd = open(lpszFileName, flags | (access == CFile::modeRead ? O_RDONLY : O_RDWR), 0666);
    if (fd < 0 && errno == EACCES && access == CFile::modeWrite) {
        bReadable = false;
        fd = open(lpszFileName, flags | O_WRONLY, 0666);
    }
    return fd;
}

// A write-only open still asks for reading, so that its share locks can be shared ones;
// CFile::Read refuses it all the same. O_NONBLOCK keeps a pipe of that name from holding
// the open until a writer comes; the file is checked to be a regular one afterwards. The
// path holds no link any more: one that is there now came after the walk, and the walk is
// made again (bNameLost).
int OpenDescriptor(const std::string& path, bool bMissing, UINT nOpenFlags, bool& bReadable, bool& bNameLost)
{
    const int flags = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    UINT access = nOpenFlags & kAccessMask;
    int fd = -1;
    if (!bMissing || !(nOpenFlags & CFile::modeCreate)) {
        fd = OpenWithAccess(path.c_str(), flags, access, bReadable);
        bNameLost = fd < 0 && (errno == ELOOP || (bMissing != (errno == ENOENT)));
        return fd;
    }
    fd = OpenWithAccess(path.c_str(), flags | O_CREAT | O_EXCL, access, bReadable);
    if (fd >= 0)
        return fd;
    bNameLost = errno == EEXIST;
    if (errno != EINTR && errno != EEXIST)
        errno = ENOENT;  // nothing is there, and nothing may be made there
    return fd;
}

// Directories, pipes and devices are not files to read or write as a whole.
int NotARegularFile(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return errno;
    if (S_ISREG(st.st_mode))
        return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
}

// Whether the name still leads to the open file. Another process may rename or remove the
// file between the open and the share locks; the locks then guard a file of another name.
bool StillNamed(int fd, const std::string& path)
{
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

struct OpenAttempt {
    int fd { -1 };
    int cause { CFileException::none };
    int err { 0 };
    bool bNameLost { false };
};

// One open with its share locks: the descriptor, or the cause of the failure.
OpenAttempt OpenLocked(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    OpenAttempt attempt;
    vorn::crt::LinkTarget target = vorn::crt::FollowLinks(lpszFileName);
    bool bDangling = target.err == ELOOP && !target.bForeignLink && !target.exists;
    if (target.err != 0 && !(bDangling && !(nOpenFlags & CFile::modeCreate))) {
        attempt.err = target.err;
        attempt.cause = vorn::crt::FileCauseOf(target);
        return attempt;
    }
    bool bReadable = true;
    int fd = bDangling ? -1 : OpenDescriptor(target.path, !target.exists, nOpenFlags, bReadable, attempt.bNameLost);
    if (fd < 0) {
        attempt.err = bDangling ? ENOENT : errno;
        attempt.cause = vorn::crt::FileCauseFromErrno(attempt.err);
        return attempt;
    }
    if (int err = NotARegularFile(fd)) {
        attempt.cause = CFileException::accessDenied;
        attempt.err = err;
    } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        attempt.err = errno;
        attempt.cause = vorn::crt::FileCauseFromErrno(attempt.err);
    } else if (!vorn::crt::TakeShareLocks(fd, bReadable, nOpenFlags)) {
        attempt.cause = CFileException::sharingViolation;
        attempt.err = EAGAIN;
    } else if (!StillNamed(fd, target.path)) {
        attempt.bNameLost = true;
        attempt.cause = CFileException::sharingViolation;
        attempt.err = EAGAIN;
    } else if ((nOpenFlags & CFile::modeCreate) && !(nOpenFlags & CFile::modeNoTruncate) && ftruncate(fd, 0) != 0) {
        attempt.err = errno;
        attempt.cause = vorn::crt::FileCauseFromErrno(attempt.err);
    }
    if (attempt.cause != CFileException::none)
        close(fd);
    else
        attempt.fd = fd;
    return attempt;
}

// An open whose file loses its name under it is tried again on what the name leads to now.
constexpr int kOpenAttempts = 16;

}

CFile::~CFile()
{
    Close();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    Close();
    OpenAttempt attempt = OpenLocked(lpszFileName, nOpenFlags);
    for (int i = 1; attempt.bNameLost && i < kOpenAttempts; i++)
        attempt = OpenLocked(lpszFileName, nOpenFlags);
    if (attempt.fd < 0) {
        vorn::crt::FillFileException(pError, attempt.cause, attempt.err, lpszFileName);
        return FALSE;
    }
    m_fd = attempt.fd;
    m_nOpenFlags = nOpenFlags;
    m_strFileName = lpszFileName;
    return TRUE;
}

ULONGLONG CFile::GetLength() const
{
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return 0;
    return ULONGLONG(st.st_size);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if ((m_nOpenFlags & kAccessMask) == modeWrite)
        vorn::crt::ThrowFileException(EBADF, m_strFileName);
    auto* p = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        ssize_t n = read(m_fd, p + done, nCount - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            vorn::crt::ThrowFileException(errno, m_strFileName);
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
            vorn::crt::ThrowFileException(errno, m_strFileName);
        done += UINT(n);
    }
}

void CFile::Flush()
{
    if (m_fd >= 0 && fsync(m_fd) != 0 && errno != EINVAL)
        vorn::crt::ThrowFileException(errno, m_strFileName);
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    close(m_fd);
    m_fd = -1;
}
