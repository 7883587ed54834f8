// CMirrorFile, the class library's file for saving a document whole or not at all.
#pragma once

#include <memory>
#include <string>

#include "afxfile.h"

namespace vorn::crt {
struct MirrorPlace;
}

// Opened with modeCreate, it writes into a new file made beside the file it replaces (a
// link of the user's own is followed to the file it names, so that the link stays a link;
// another user's is refused, as CFile refuses it); Close puts that file on the disk with
// the rights of the one it replaces and renames it over it, so that the old contents stay
// whole until the new ones are. Where no file can be made beside it but the file itself
// can be written, it is rewritten in place at Close: the space is made sure of first, then
// the new contents and zero bytes up to the old length go in one pass (a reader that stops
// at the first zero byte finds the new text even if the file is never cut to length), then
// the file is cut and synced; another user's file (the superuser's aside) is not
// replaced, and one of more than one name is not rewritten in place. Close throws CFileException* as Write does, and GetSaveState
// tells what the file holds then; Abort, or destruction before Close, keeps the old file
// untouched.
class CMirrorFile : public CFile {
public:
    CMirrorFile();
    ~CMirrorFile() override;

    enum SaveState {
        oldKept,        // the old file as it was (or still none)
        newWritten,     // the new contents are in place, but not cut to length or synced
        partlyWritten,  // an in-place rewrite stopped in the middle
    };

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Close() override;
    void Abort();
    SaveState GetSaveState() const { return m_nSaveState; }

private:
    BOOL OpenMirror(UINT nOpenFlags, CFileException* pError);
    BOOL OpenInPlace(UINT nOpenFlags, CFileException* pError);
    bool IsInPlace() const;
    int CloseMirror();
    int CloseInPlace();
    void Forget();

    CString m_strTarget;  // the file replaced, after any links
    std::unique_ptr<vorn::crt::MirrorPlace> m_pPlace;
    UINT m_nTargetMode { 0 };
    BOOL m_bTargetExists { FALSE };
    BOOL m_bModeToRestore { FALSE };  // made writable for an in-place rewrite
    std::string m_strInPlace;         // the new contents of an in-place rewrite, until Close
    SaveState m_nSaveState { oldKept };
};
