#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "afxfile.h"
#include "file_error.h"
#include "file_links.h"
#include "share_lock.h"

namespace {

constexpr UINT kAccessMask = 0x3;

int OpenWithAccess(LPCTSTR lpszFileName, int flags, UINT access)
{
    int fd = open(lpszFileName, flags | (access == CFile::modeRead ? O_RDONLY : O_RDWR), 0666);
    if (fd < 0 && errno == EACCES && access == CFile::modeWrite)
        fd = open(lpszFileName, flags | O_WRONLY, 0666);
    return fd;
}

// A write-only open still asks for reading, so that its share locks can be shared ones;
// CFile::Read refuses it all the same. O_NONBLOCK keeps a pipe of that name from holding
// the open until a writer comes; the file is checked to be a regular one afterwards. The
// path holds no link any more: one that is there now came after the walk, and the walk is
// made again (bNameLost).
int OpenDescriptor(const std::string& path, bool bMissing, UINT nOpenFlags, bool& bNameLost)
{
    const int flags = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    UINT access = nOpenFlags & kAccessMask;
    int fd = -1;
    if (!bMissing || !(nOpenFlags & CFile::modeCreate)) {
        fd = OpenWithAccess(path.c_str(), flags, access);
        bNameLost = fd < 0 && (errno == ELOOP || (bMissing != (errno == ENOENT)));
        return fd;
    }
    fd = OpenWithAccess(path.c_str(), flags | O_CREAT | O_EXCL, access);
    if (fd >= 0)
        return fd;
    bNameLost = errno == EEXIST;
    if (errno != EINTR && errno != EEXIST)
        errno = ENOENT;  // nothing is there, and nothing may be made there
    return fd;
}

// Directories, pipes and devices are not files to read or write as a whole. Another user's
// file (the superuser's aside) is not the user's to trust or to change, and one of more
// than one name is not written in place: that would change its other names too, which may
// lead into another's folder.
int NotAFileOfTheUsers(int fd, UINT nOpenFlags)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return EPERM;
    if ((nOpenFlags & kAccessMask) != CFile::modeRead && st.st_nlink > 1)
        return EMLINK;
    return 0;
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
    vorn::crt::UniqueFd fd;
    std::unique_ptr<vorn::crt::ShareLock> shareLock;
    int cause { CFileException::none };
    int err { 0 };
    bool bNameLost { false };
};

void Fail(OpenAttempt& attempt, int cause, int err)
{
    attempt.cause = cause;
    attempt.err = err;
}

// The checks and locks of an open descriptor; attempt.cause tells the first that failed.
void Admit(OpenAttempt& attempt, const std::string& path, UINT nOpenFlags)
{
    int fd = attempt.fd.Get();
    if (int err = NotAFileOfTheUsers(fd, nOpenFlags))
        return Fail(attempt, CFileException::accessDenied, err);
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return Fail(attempt, vorn::crt::FileCauseFromErrno(errno), errno);
    vorn::crt::ShareLockResult locks = vorn::crt::TakeShareLocks(fd, nOpenFlags);
    if (locks.bRefused)
        return Fail(attempt, CFileException::sharingViolation, EAGAIN);
    attempt.shareLock = std::move(locks.lock);
    if (!StillNamed(fd, path)) {
        attempt.bNameLost = true;
        return Fail(attempt, CFileException::sharingViolation, EAGAIN);
    }
    if ((nOpenFlags & CFile::modeCreate) && !(nOpenFlags & CFile::modeNoTruncate) && ftruncate(fd, 0) != 0)
        return Fail(attempt, vorn::crt::FileCauseFromErrno(errno), errno);
}

// One open with its share locks: the descriptor, or the cause of the failure.
OpenAttempt OpenLocked(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    OpenAttempt attempt;
    vorn::crt::LinkTarget target = vorn::crt::FollowLinks(lpszFileName);
    bool bDangling = target.err == ELOOP && !target.bForeignLink && !target.exists;
    if (target.err != 0 && !(bDangling && !(nOpenFlags & CFile::modeCreate))) {
        Fail(attempt, vorn::crt::FileCauseOf(target), target.err);
        return attempt;
    }
    if (!bDangling)
        attempt.fd.Reset(OpenDescriptor(target.path, !target.exists, nOpenFlags, attempt.bNameLost));
    if (!attempt.fd) {
        int err = bDangling ? ENOENT : errno;
        Fail(attempt, vorn::crt::FileCauseFromErrno(err), err);
        return attempt;
    }
    Admit(attempt, target.path, nOpenFlags);
    if (attempt.cause != CFileException::none) {
        attempt.shareLock.reset();
        attempt.fd.Reset();
    }
    return attempt;
}

// An open whose file loses its name under it is tried again on what the name leads to now.
constexpr int kOpenAttempts = 16;

}

CFile::CFile() = default;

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
    if (!attempt.fd) {
        vorn::crt::FillFileException(pError, attempt.cause, attempt.err, lpszFileName);
        return FALSE;
    }
    m_fd = attempt.fd.Release();
    m_pShareLock = std::move(attempt.shareLock);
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
    m_pShareLock.reset();
    if (m_fd < 0)
        return;
    close(m_fd);
    m_fd = -1;
}
