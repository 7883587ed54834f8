#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "afxpriv.h"
#include "file_error.h"
#include "file_links.h"
#include "share_lock.h"

namespace {

constexpr mode_t kModeBits = 07777;

// The new file's name: the old one's, ".~", the saving process's id, "-" and six random
// characters.
const char kMirrorMark[] = ".~";
constexpr size_t kRandomChars = 6;
constexpr int kNameAttempts = 100;

std::string RandomSuffix()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRandomChars];
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        for (size_t i = 0; i < kRandomChars; i++)
            bytes[i] = static_cast<unsigned char>(rand());
    }
    std::string suffix;
    for (unsigned char b : bytes)
        suffix += kChars[b % (sizeof kChars - 1)];
    return suffix;
}

std::string MirrorPrefix(const std::string& base)
{
    return base + kMirrorMark;
}

// The id of the process that made entry, when entry is a new file of base's; else 0.
pid_t MirrorOwner(const std::string& entry, const std::string& base)
{
    std::string prefix = MirrorPrefix(base);
    size_t dash = entry.find('-', prefix.size());
    if (entry.compare(0, prefix.size(), prefix) != 0 || dash == std::string::npos || dash == prefix.size()
        || entry.size() != dash + 1 + kRandomChars)
        return 0;
    std::string digits = entry.substr(prefix.size(), dash - prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return 0;
    return pid_t(std::stol(digits));
}

bool IsRunning(pid_t pid)
{
    return kill(pid, 0) == 0 || errno != ESRCH;
}

// A save that was killed leaves its new file behind: one of this user's, made by a process
// that has ended and open in no CFile, is removed before the next save makes its own.
void RemoveLeftMirrors(const std::string& target)
{
    std::string folder = vorn::crt::FolderOf(target);
    std::string base = vorn::crt::BaseNameOf(target);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        pid_t owner = MirrorOwner(entry->d_name, base);
        if (owner <= 0 || IsRunning(owner))
            continue;
        std::string path = folder + "/" + entry->d_name;
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && !vorn::crt::IsOpenElsewhere(fd))
            unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
}

// Made only where nothing has the name, never through a link.
int CreateMirror(const std::string& target, std::string& name)
{
    for (int i = 0; i < kNameAttempts; i++) {
        name = MirrorPrefix(target) + std::to_string(getpid()) + "-" + RandomSuffix();
        int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Blocks for the first length bytes, without changing the file's size; where the file
// system cannot reserve them, the C library writes zeros past the end instead, and the
// file is cut back to its old length if that fails too.
int ReserveSpace(int fd, off_t length, off_t oldLength)
{
    if (length == 0 || fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0)
        return 0;
    if (errno != EOPNOTSUPP)
        return errno;
    int err = posix_fallocate(fd, 0, length);
    if (err != 0)
        (void)!ftruncate(fd, oldLength);
    return err;
}

int WriteAt(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += size_t(n);
    }
    return 0;
}

mode_t NewFileMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}

CMirrorFile::~CMirrorFile()
{
    Abort();
}

BOOL CMirrorFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    Abort();
    if (!(nOpenFlags & modeCreate) || (nOpenFlags & modeNoTruncate))
        return CFile::Open(lpszFileName, nOpenFlags, pError);

    m_nSaveState = oldKept;
    vorn::crt::LinkTarget target = vorn::crt::FollowLinks(lpszFileName);
    if (target.err != 0) {
        vorn::crt::FillFileException(pError, vorn::crt::FileCauseOf(target), target.err, lpszFileName);
        return FALSE;
    }
    if (target.exists && !target.isRegular) {
        vorn::crt::FillFileException(pError, CFileException::accessDenied, EACCES, lpszFileName);
        return FALSE;
    }
    struct stat st {};
    m_bTargetExists = target.exists && stat(target.path.c_str(), &st) == 0;
    m_nTargetMode = m_bTargetExists ? (st.st_mode & kModeBits) : NewFileMode();
    m_strTarget = target.path.c_str();

    RemoveLeftMirrors(target.path);
    std::string mirror;
    int fd = CreateMirror(target.path, mirror);
    if (fd >= 0) {
        vorn::crt::TakeShareLocks(fd, true, nOpenFlags);
        m_fd = fd;
        m_strMirrorName = mirror.c_str();
        return TRUE;
    }
    int err = errno;
    if (!m_bTargetExists) {
        vorn::crt::FillFileException(pError, vorn::crt::FileCauseFromErrno(err), err, lpszFileName);
        return FALSE;
    }
    return OpenInPlace(nOpenFlags, pError);
}

// The old file itself, kept as it is until written over; its owner may make a read-only
// one writable for the moment of the rewrite.
BOOL CMirrorFile::OpenInPlace(UINT nOpenFlags, CFileException* pError)
{
    UINT nFlags = (nOpenFlags & ~UINT(modeReadWrite)) | modeWrite | modeNoTruncate;
    if (CFile::Open(m_strTarget, nFlags, pError))
        return TRUE;
    struct stat st;
    if (stat(m_strTarget, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & S_IWUSR))
        return FALSE;
    if (chmod(m_strTarget, (st.st_mode & kModeBits) | S_IWUSR) != 0)
        return FALSE;
    if (CFile::Open(m_strTarget, nFlags, pError)) {
        m_bModeToRestore = TRUE;
        return TRUE;
    }
    chmod(m_strTarget, st.st_mode & kModeBits);
    return FALSE;
}

void CMirrorFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_fd >= 0 && m_strMirrorName.IsEmpty())
        m_strInPlace.append(static_cast<const char*>(lpBuf), nCount);
    else
        CFile::Write(lpBuf, nCount);
}

// Renamed while still open, so that no other save takes it for a file left behind.
int CMirrorFile::CloseMirror()
{
    if (fchmod(m_fd, m_nTargetMode) != 0 || (fsync(m_fd) != 0 && errno != EINVAL)
        || rename(m_strMirrorName, m_strTarget) != 0)
        return errno;
    m_nSaveState = newWritten;
    vorn::crt::SyncFolder(vorn::crt::FolderOf(m_strTarget.Str()));
    return 0;
}

// The old text is overwritten only once the space for the new one is sure, so that a full
// disk keeps it whole; a kill before the cut leaves the new text and zero bytes.
int CMirrorFile::CloseInPlace()
{
    struct stat st;
    if (fstat(m_fd, &st) != 0)
        return errno;
    off_t length = off_t(m_strInPlace.size());
    if (int err = ReserveSpace(m_fd, length, st.st_size))
        return err;
    if (st.st_size > length)
        m_strInPlace.append(size_t(st.st_size - length), '\0');
    m_nSaveState = partlyWritten;
    if (int err = WriteAt(m_fd, m_strInPlace))
        return err;
    m_nSaveState = newWritten;
    if (ftruncate(m_fd, length) != 0 || (m_bModeToRestore && fchmod(m_fd, m_nTargetMode) != 0))
        return errno;
    m_bModeToRestore = FALSE;
    return fsync(m_fd) != 0 && errno != EINVAL ? errno : 0;
}

void CMirrorFile::Close()
{
    if (m_fd < 0)
        return;
    int err = m_strMirrorName.IsEmpty() ? CloseInPlace() : CloseMirror();
    CString strTarget = m_strTarget;
    if (err != 0) {
        Abort();
        vorn::crt::ThrowFileException(err, strTarget);
    }
    CFile::Close();
    Forget();
}

void CMirrorFile::Abort()
{
    if (m_fd >= 0 && !m_strMirrorName.IsEmpty())
        unlink(m_strMirrorName);
    if (m_bModeToRestore && m_fd >= 0)
        fchmod(m_fd, m_nTargetMode);
    CFile::Close();
    Forget();
}

void CMirrorFile::Forget()
{
    m_strTarget = CString();
    m_strMirrorName = CString();
    m_bTargetExists = FALSE;
    m_bModeToRestore = FALSE;
    m_strInPlace.clear();
}
