// Files dropped on a window from a file manager (the shell's drop handle).
#pragma once

#include "windows.h"

// iFile 0xFFFFFFFF: the number of files. lpszFile NULL: the length of path iFile, without
// the terminator. Else copies path iFile with its terminator and returns its length; a
// path that does not fit cch is not cut: the answer is 0 and an empty string.
UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
// Frees the handle; a handle already freed is ignored.
void DragFinish(HDROP hDrop);
// Sets or clears WS_EX_ACCEPTFILES: only such windows are sent WM_DROPFILES.
void DragAcceptFiles(HWND hWnd, BOOL fAccept);

// Not of the platform: hands hWnd files that reached the program other than by a drag
// (the file chooser, the command line) exactly as a drop: WM_DROPFILES with their paths;
// a path too long for MAX_PATH is left out, and a box says which and why. lpszFiles holds
// the paths, each ended by '\0', the list by an empty one.
void DragDeliverFiles(HWND hWnd, LPCSTR lpszFiles);

// Not of the platform: files opened with the program (named on its command line, handed
// over by a second start, opened by the desktop's player controls). The window hears
// WM_OPENFILES, wParam a drop handle as WM_DROPFILES has, and frees it with DragFinish;
// the paths are taken as DragDeliverFiles takes them, except that a file that cannot be
// read is left out too. What the window refuses of them it names with DragRefuseFile: the
// refusals of one burst of opens (the call, or all the requests from outside carried out
// at once) are named in one box after it.
#define WM_OPENFILES 0x0236
void DragOpenFiles(HWND hWnd, LPCSTR lpszFiles);
// Not of the platform: a file of WM_OPENFILES that the window did not take, and why.
void DragRefuseFile(LPCSTR lpszFile, LPCSTR lpszReason);

#define DragQueryFile DragQueryFileA
