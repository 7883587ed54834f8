// How the file calls turn an errno into the class library's CFileException.
#pragma once

#include "afxfile.h"
#include "file_links.h"

namespace vorn::crt {

int FileCauseFromErrno(int err);
[[noreturn]] void ThrowFileException(int err, LPCTSTR lpszFileName);
void FillFileException(CFileException* pError, int cause, int err, LPCTSTR lpszFileName);
// Why a name that leads nowhere usable cannot be opened: a link of another user's is a
// denied access (accessDenied with ELOOP), told apart in its message.
int FileCauseOf(const LinkTarget& target);
[[noreturn]] void ThrowLinkException(const LinkTarget& target, LPCTSTR lpszFileName);

}
