// The common file dialog: the desktop's file chooser.
#pragma once

#include "windows.h"

#define OFN_HIDEREADONLY 0x00000004
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000

#define FNERR_BUFFERTOOSMALL 0x3003

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    // Pairs of a description and its patterns ("*.wav;*.wave"), each ended by '\0', the
    // list by an empty one. Patterns match names in any letter case.
    LPCSTR lpstrFilter;
    DWORD nFilterIndex;  // 1 for the first pair
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
};
typedef OPENFILENAMEA OPENFILENAME;
typedef OPENFILENAMEA* LPOPENFILENAMEA;

// Modal over hwndOwner. TRUE with the choice in lpstrFile: one file as its full path; with
// OFN_ALLOWMULTISELECT | OFN_EXPLORER and several files, the folder and then each name in
// it, each ended by '\0', the list by an empty one. FALSE when cancelled, or when the
// choice does not fit nMaxFile (CommDlgExtendedError then answers FNERR_BUFFERTOOSMALL).
BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn);
DWORD CommDlgExtendedError();

#define GetOpenFileName GetOpenFileNameA
