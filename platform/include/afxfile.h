// CFile, the class library's binary file, and the status calls on files by name. Errors
// of Write, Flush, Rename, Remove and SetStatus are thrown as CFileException*, as the
// class library does; Open answers FALSE.
#pragma once

#include <memory>

#include "afxstr.h"
#include "afxtypes.h"
#include "windows.h"

namespace vorn::crt {
class ShareLock;
}

class CException : public CObject {
public:
    // Exceptions are thrown by pointer; the catcher calls Delete.
    virtual void Delete() { delete this; }
    // A sentence on what went wrong, in the interface's language; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
};

class CFileException : public CException {
public:
    enum {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        accessDenied,
        sharingViolation,
        diskFull,
        badSeek,
        hardIO,
    };
    CFileException(int cause = none, LONG lOsError = 0, LPCTSTR lpszFileName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName) { }
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    LONG m_lOsError;  // errno
    CString m_strFileName;
};

struct CFileStatus {
    long long m_size { 0 };
    BYTE m_attribute { 0 };  // CFile::Attribute bits
};

class CFile : public CObject {
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        // Share flags are advisory locks, honoured by every CFile of every process.
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        // Linux files have no text mode: both read and write the bytes as they stand.
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,  // no write permission bit set
        directory = 0x10,
    };

    CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile() override;

    // FALSE when the file cannot be opened or another CFile's share flags refuse it. Only
    // regular files open: a directory, a pipe or a device named so is refused (accessDenied)
    // without waiting for a writer. modeCreate makes a file only where nothing has the name,
    // never through a link that leads nowhere (badPath); a missing file that cannot be made
    // answers fileNotFound. A link is followed only when it is the user's own in a folder
    // that no other user may write; any other is not opened through (accessDenied). Another
    // user's file (the superuser's aside) is not opened at all, and a file of more than one
    // name (a hard link) is not opened for writing (accessDenied).
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual ULONGLONG GetLength() const;
    // Reads up to nCount bytes; fewer only at the end of the file or on an error.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // Puts what was written on the disk.
    virtual void Flush();
    virtual void Close();

    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    // Applies the readOnly bit of status.m_attribute to the file's write permission bits,
    // through the user's own links only, as Open follows them.
    static void SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);
    // Replaces an existing lpszNewName, in one step.
    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void Remove(LPCTSTR lpszFileName);

protected:
    int m_fd { -1 };
    UINT m_nOpenFlags { 0 };
    CString m_strFileName;
    std::unique_ptr<vorn::crt::ShareLock> m_pShareLock;  // the share flags, held while open
};
