#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "afxpriv.h"
#include "file_error.h"
#include "file_links.h"
#include "share_lock.h"
#include "unique_fd.h"

namespace {

constexpr mode_t kModeBits = 07777;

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

// The new file's name: the old one's, ".~" and the user's id, a name found again without
// looking through the folder. When it is taken (by another save of the user's running
// now, or by another user's file), "-" and six random characters follow.
std::string MirrorName(const std::string& base)
{
    return base + kMirrorMark + std::to_string(geteuid());
}

// A save that was killed leaves its new file behind: one of this user's, open in no
// CFile and marked by no save, is removed before the next save makes its own. Another
// user's file of that name is left alone, as is every other name in the folder, however
// many there are. One made read-only was renamed soon after: it was marked long before.
bool RemoveIfLeft(int folder, const std::string& name)
{
    vorn::crt::UniqueFd fd(openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    bool bWritable = bool(fd);
    if (!fd && errno == EACCES)
        fd.Reset(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd || fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
        return false;
    bool bWriting = bWritable ? !vorn::crt::MarkBeingWritten(fd.Get()) : vorn::crt::IsBeingWritten(fd.Get());
    if (bWriting || vorn::crt::IsOpenElsewhere(fd.Get()))
        return false;
    return unlinkat(folder, name.c_str(), 0) == 0;
}

bool IsNamed(int folder, const std::string& name, int fd)
{
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Made only where nothing has the name, never through a link, and marked as being written
// while it still has the name: a save that found it not yet marked may have removed it.
int CreateAt(int folder, const std::string& name)
{
    vorn::crt::UniqueFd fd(openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return -1;
    if (vorn::crt::MarkBeingWritten(fd.Get()) && IsNamed(folder, name, fd.Get()))
        return fd.Release();
    errno = EEXIST;  // taken from under it: another name
    return -1;
}

int CreateMirror(int folder, const std::string& base, std::string& name)
{
    const std::string own = MirrorName(base);
    name = own;
    int fd = CreateAt(folder, name);
    if (fd >= 0 || errno != EEXIST)
        return fd;
    if (RemoveIfLeft(folder, name)) {
        fd = CreateAt(folder, name);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    for (int i = 0; i < kNameAttempts; i++) {
        name = own + "-" + RandomSuffix();
        fd = CreateAt(folder, name);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool IsAnotherUsers(const struct stat& st)
{
    return st.st_uid != geteuid() && st.st_uid != 0;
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

namespace vorn::crt {

// Where a save goes: the folder of the file it replaces, held from the open to the rename,
// so that the new file is made and renamed in that one folder whatever its path leads to
// meanwhile.
struct MirrorPlace {
    UniqueFd folder;
    std::string base;    // the replaced file's name in it
    std::string mirror;  // the new file's name in it; empty when rewriting in place
};

}

namespace {

// The folder of the file a save replaces, held, and what is there now under its name: 0, or
// why it cannot be replaced (not a plain file, or another user's).
int HoldPlace(const std::string& path, vorn::crt::MirrorPlace& place, struct stat& st, bool& bExists)
{
    place.folder.Reset(open(vorn::crt::FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!place.folder)
        return errno;
    place.base = vorn::crt::BaseNameOf(path);
    bExists = fstatat(place.folder.Get(), place.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (bExists && !S_ISREG(st.st_mode))
        return EACCES;
    return bExists && IsAnotherUsers(st) ? EPERM : 0;
}

}

CMirrorFile::CMirrorFile() = default;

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
    auto place = std::make_unique<vorn::crt::MirrorPlace>();
    struct stat st {};
    bool bExists = false;
    if (int err = HoldPlace(target.path, *place, st, bExists)) {
        vorn::crt::FillFileException(pError, vorn::crt::FileCauseFromErrno(err), err, lpszFileName);
        return FALSE;
    }
    m_bTargetExists = bExists;
    m_nTargetMode = m_bTargetExists ? (st.st_mode & kModeBits) : NewFileMode();
    m_strTarget = target.path.c_str();
    m_pPlace = std::move(place);
    return OpenMirror(nOpenFlags, pError) || (m_bTargetExists && OpenInPlace(nOpenFlags, pError));
}

BOOL CMirrorFile::OpenMirror(UINT nOpenFlags, CFileException* pError)
{
    std::string mirror;
    int fd = CreateMirror(m_pPlace->folder.Get(), m_pPlace->base, mirror);
    if (fd < 0) {
        vorn::crt::FillFileException(pError, vorn::crt::FileCauseFromErrno(errno), errno, m_strTarget);
        return FALSE;
    }
    m_fd = fd;
    m_pShareLock = vorn::crt::TakeShareLocks(fd, nOpenFlags).lock;
    m_pPlace->mirror = mirror;
    return TRUE;
}

// The old file itself, kept as it is until written over; its owner may make a read-only
// one writable for the moment of the rewrite, when it has no other name.
BOOL CMirrorFile::OpenInPlace(UINT nOpenFlags, CFileException* pError)
{
    UINT nFlags = (nOpenFlags & ~UINT(modeReadWrite)) | modeWrite | modeNoTruncate;
    CFileException error;
    BOOL bOpened = CFile::Open(m_strTarget, nFlags, &error);
    int folder = m_pPlace->folder.Get();
    const char* base = m_pPlace->base.c_str();
    struct stat st;
    if (!bOpened && error.m_lOsError == EACCES && fstatat(folder, base, &st, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1 && !(st.st_mode & S_IWUSR)
        && fchmodat(folder, base, (st.st_mode & kModeBits) | S_IWUSR, AT_SYMLINK_NOFOLLOW) == 0) {
        bOpened = CFile::Open(m_strTarget, nFlags, &error);
        if (bOpened)
            m_bModeToRestore = TRUE;
        else
            fchmodat(folder, base, st.st_mode & kModeBits, AT_SYMLINK_NOFOLLOW);
    }
    if (!bOpened && pError)
        *pError = error;
    return bOpened;
}

bool CMirrorFile::IsInPlace() const
{
    return m_fd >= 0 && m_pPlace && m_pPlace->mirror.empty();
}

void CMirrorFile::Write(const void* lpBuf, UINT nCount)
{
    if (IsInPlace())
        m_strInPlace.append(static_cast<const char*>(lpBuf), nCount);
    else
        CFile::Write(lpBuf, nCount);
}

// Renamed while still open, so that no other save takes it for a file left behind.
int CMirrorFile::CloseMirror()
{
    int folder = m_pPlace->folder.Get();
    if (fchmod(m_fd, m_nTargetMode) != 0 || (fsync(m_fd) != 0 && errno != EINVAL)
        || renameat(folder, m_pPlace->mirror.c_str(), folder, m_pPlace->base.c_str()) != 0)
        return errno;
    m_nSaveState = newWritten;
    fsync(folder);
    return 0;
}

// The old text is overwritten only once the space for the new one is sure, so that a full
// disk keeps it whole; a kill before the cut leaves the new text and zero bytes. A name
// given to the file since the open is another's to keep as it is.
int CMirrorFile::CloseInPlace()
{
    struct stat st;
    if (fstat(m_fd, &st) != 0)
        return errno;
    if (st.st_nlink > 1)
        return EMLINK;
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
    int err = IsInPlace() ? CloseInPlace() : CloseMirror();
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
    if (m_fd >= 0 && m_pPlace && !m_pPlace->mirror.empty())
        unlinkat(m_pPlace->folder.Get(), m_pPlace->mirror.c_str(), 0);
    if (m_bModeToRestore && m_fd >= 0)
        fchmod(m_fd, m_nTargetMode);
    CFile::Close();
    Forget();
}

void CMirrorFile::Forget()
{
    m_strTarget = CString();
    m_pPlace.reset();
    m_bTargetExists = FALSE;
    m_bModeToRestore = FALSE;
    m_strInPlace.clear();
}
