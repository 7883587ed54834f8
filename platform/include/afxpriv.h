// CMirrorFile, the class library's file for saving a document whole or not at all.
#pragma once

#include "afxfile.h"

// Opened with modeCreate, it writes into a new file made beside the file it replaces (a
// link is followed to the file it names, so that the link stays a link); Close puts that
// file on the disk with the rights of the one it replaces and renames it over it, so that
// the old contents stay whole until the new ones are. Where no file can be made beside it
// but the file itself can be written, it is rewritten in place, as a CFile would. Close
// throws CFileException* as Write does; Abort, or destruction before Close, keeps the old
// file untouched.
class CMirrorFile : public CFile {
public:
    CMirrorFile() = default;
    ~CMirrorFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    void Close() override;
    void Abort();

private:
    BOOL OpenInPlace(UINT nOpenFlags, CFileException* pError);
    void Forget();

    CString m_strTarget;      // the file replaced, after any links
    CString m_strMirrorName;  // the new file beside it; empty when writing in place
    UINT m_nTargetMode { 0 };
    BOOL m_bTargetExists { FALSE };
    BOOL m_bModeToRestore { FALSE };  // made writable for an in-place rewrite
};
