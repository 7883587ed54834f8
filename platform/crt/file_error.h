// How the file calls turn an errno into the class library's CFileException.
#pragma once

#include "afxfile.h"

namespace vorn::crt {

int FileCauseFromErrno(int err);
[[noreturn]] void ThrowFileException(int err, LPCTSTR lpszFileName);
void FillFileException(CFileException* pError, int cause, int err, LPCTSTR lpszFileName);

}
