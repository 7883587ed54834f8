/*
 * Reads and sets a file's attributes and renames or removes it, by name and without opening it.
 * GetStatus answers a failure with FALSE, while the others throw a CFileException that carries the
 * errno. Read-only here means that nobody has a write bit.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "afxfile.h"
#include "file_error.h"

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// Write permission comes back for whoever may read, as far as the umask allows it.
mode_t WriteBitsToRestore(mode_t mode)
{
    // umask can only be read by setting it, so it is put back at once.
    mode_t mask = umask(0);
    umask(mask);
    // Read bits lie one place above write bits: 0444 gives 0222, and a umask of 022 leaves 0200.
    // If nothing is left, the owner's bit keeps the file from staying read-only.
    mode_t bits = ((mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> 1) & ~mask;
    return bits != 0 ? bits : S_IWUSR;
}

}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    struct stat st;
    if (stat(lpszFileName, &st) != 0)
        return FALSE;
    rStatus.m_size = st.st_size;
    rStatus.m_attribute = normal;
    if ((st.st_mode & kWriteBits) == 0)
        rStatus.m_attribute |= readOnly;
    if (S_ISDIR(st.st_mode))
        rStatus.m_attribute |= directory;
    return TRUE;
}

// Through the user's own links only, and onto no link put there after the walk.
void CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status)
{
    vorn::crt::LinkTarget target = vorn::crt::FollowLinks(lpszFileName);
    if (target.err != 0)
        vorn::crt::ThrowLinkException(target, lpszFileName);
    struct stat st;
    // A missing last part is no error to FollowLinks, so a file that does not exist is caught
    // here.
    if (lstat(target.path.c_str(), &st) != 0)
        vorn::crt::ThrowFileException(errno, lpszFileName);
    mode_t mode = st.st_mode & 07777;
    bool bWantReadOnly = (status.m_attribute & readOnly) != 0;
    bool bIsReadOnly = (mode & kWriteBits) == 0;
    if (bWantReadOnly == bIsReadOnly)
        return;
    mode_t newMode = bWantReadOnly ? (mode & ~kWriteBits) : (mode | WriteBitsToRestore(mode));
    if (fchmodat(AT_FDCWD, target.path.c_str(), newMode, AT_SYMLINK_NOFOLLOW) != 0)
        vorn::crt::ThrowFileException(errno, lpszFileName);
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    if (rename(lpszOldName, lpszNewName) != 0)
        vorn::crt::ThrowFileException(errno, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    if (unlink(lpszFileName) != 0)
        vorn::crt::ThrowFileException(errno, lpszFileName);
}
