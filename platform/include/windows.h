// The Windows names, types and constants that Vorn's own code uses, nothing more.
#pragma once

#include <cstddef>
#include <cstdint>

// Declares the part of the Win32 interface the program compiles against: integer and handle types,
// packing macros, message and style constants, and prototypes. A window is reached through its
// HWND, and messages carry their data in one WPARAM and one LPARAM, sent by SendMessage or queued
// by PostMessage. Text is passed as char strings, and macros map the unsuffixed function names to
// the ones ending in A.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Exactly 32 bits, like LONG below, because a plain long is 64 bits wide on 64-bit Linux and would
// change the size of packed values.
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef uint64_t ULONGLONG;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
// As wide as a pointer, as LPARAM is, so a message can carry an address without cutting it.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef DWORD COLORREF;
typedef char CHAR;
typedef char TCHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef void* LPVOID;
typedef void* HANDLE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Counts the terminator, so the longest path that fits has 259 bytes.
#define MAX_PATH 260
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

// Each handle points to a struct type of its own that is never defined, so passing an HDC where an
// HWND is wanted does not compile.
#define DECLARE_HANDLE(name) struct name##__; typedef struct name##__* name
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HDROP);
DECLARE_HANDLE(HINSTANCE);
typedef HICON HCURSOR;
// Any handle converts to this implicitly, but getting the specific type back takes a cast.
typedef void* HGDIOBJ;

// right and bottom lie just outside the rectangle, so the width is right - left with no 1 added.
struct RECT { LONG left, top, right, bottom; };
struct PAINTSTRUCT { HDC hdc; BOOL fErase; RECT rcPaint; };
struct POINT { LONG x, y; };
struct SIZE { LONG cx, cy; };
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412, not 0x123456. Each part is cut
// to a byte first, so 256 becomes 0.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | (((DWORD)(BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c) & 0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))

// The result is unsigned, so a packed coordinate of -1 reads as 65535 unless it is cast to a
// signed 16-bit type.
#define LOWORD(l) ((WORD)(((UINT_PTR)(l)) & 0xFFFF))
#define HIWORD(l) ((WORD)((((UINT_PTR)(l)) >> 16) & 0xFFFF))
// a is the low half and b the high one: MAKELONG(2, 1) is 0x00010002. b is widened before the
// shift so that its top bit does not overflow an int.
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
// The number itself becomes the pointer value, so it must not be dereferenced. IS_INTRESOURCE
// recognises it by the empty bits above the low 16, and therefore accepts a null pointer too, as
// number 0.
#define MAKEINTRESOURCE(i) ((LPCTSTR)(UINT_PTR)((WORD)(i)))
#define IS_INTRESOURCE(p) ((((UINT_PTR)(p)) >> 16) == 0)

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_QUERYDRAGICON 0x0037
#define WM_ICONERASEBKGND 0x0027
#define WM_SETICON 0x0080
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_DRAWITEM 0x002B
#define WM_DROPFILES 0x0233
// Private messages of a program are numbered from here up, clear of the system's own.
#define WM_USER 0x0400

#define ICON_SMALL 0
#define ICON_BIG 1

// Control notifications.
#define BN_CLICKED 0
#define LBN_SELCHANGE 1

// WM_CTLCOLOR control types.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// System commands.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

// Window styles.
#define WS_OVERLAPPED 0x00000000L
// This is bit 31, so a style held in a LONG reads as negative; test it with &, not with > 0.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
// Two bits, WS_BORDER and WS_DLGFRAME together, so a test must compare the masked style with
// WS_CAPTION; a nonzero result may mean a border alone.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// The same bit as WS_GROUP, as WS_MAXIMIZEBOX is the same as WS_TABSTOP. Which meaning holds
// depends on whether the window is a control or a framed window.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L

#define DS_MODALFRAME 0x80L
#define DS_SETFONT 0x40L
#define DS_3DLOOK 0x0004L
#define DS_CENTER 0x0800L

#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_GROUPBOX 0x00000007L
#define BS_OWNERDRAW 0x0000000BL
// Button types are numbers, not flags: BS_AUTOCHECKBOX (3) contains the bits of types 1 and 2.
// Mask the style with this, then compare for equality.
#define BS_TYPEMASK 0x0000000FL

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_EXTENDEDSEL 0x0800L

#define SS_LEFT 0x00000000L
#define SS_ICON 0x00000003L
#define SS_BITMAP 0x0000000EL
// As with buttons, mask and compare: SS_BITMAP (0x0E) and SS_ICON (0x03) share a bit, so a plain &
// confuses them.
#define SS_TYPEMASK 0x0000001FL
#define SS_NOTIFY 0x00000100L
#define SS_SUNKEN 0x00001000L

// ShowWindow.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9

// SetWindowPos.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define HWND_TOP ((HWND)0)
// A marker in the shape of a handle, to be compared and not used as a window.
#define HWND_BOTTOM ((HWND)1)

// GetWindow.
#define GW_HWNDNEXT 2
#define GW_CHILD 5

// GetSystemMetrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXSMICON 49
#define SM_CYSMICON 50

// Menus.
#define MF_STRING 0x00000000L
#define MF_SEPARATOR 0x00000800L
// Zero, like MF_STRING, so it cannot be tested with &; it holds when MF_BYPOSITION is absent.
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L

// Message boxes and dialog results.
#define MB_OK 0x00000000L
#define MB_ICONEXCLAMATION 0x00000030L
#define IDOK 1
#define IDCANCEL 2
// Shared by labels the program does not address, so GetDlgItem cannot tell them apart.
#define IDC_STATIC (-1)

// Help.
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_FINDER 0x000B

// Background modes, raster operations, device caps.
#define TRANSPARENT 1
#define OPAQUE 2
#define SRCCOPY 0x00CC0020
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12

// File attributes.
#define FILE_ATTRIBUTE_READONLY 0x01

// Control messages.
#define WM_GETTEXTLENGTH 0x000E
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define STM_SETICON 0x0170
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LB_ADDSTRING 0x0180
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_GETSEL 0x0187
#define LB_GETTEXT 0x0189
// The length leaves out the terminator, so the buffer for LB_GETTEXT needs one more byte.
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETSELCOUNT 0x0190

// Painting: during WM_PAINT, BeginPaint hands out the device context of the paint.
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
// Closes the paint begun by BeginPaint and takes the same structure; the device context must not
// be used afterwards.
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);

// Functions of the user-interface service.
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Safe to call from any thread: the message is queued for the user-interface thread.
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A handle value can be reused after its window is destroyed, so TRUE does not prove that it is
// still the same window.
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// nMaxCount includes the terminator: a buffer for the whole text needs GetWindowTextLengthA plus
// one.
int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLengthA(HWND hWnd);
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
HWND GetDlgItem(HWND hDlg, int nID);
int GetDlgCtrlID(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND GetWindow(HWND hWnd, UINT uCmd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hWnd);
HWND GetFocus();
HWND SetFocus(HWND hWnd);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, void* lpTimerFunc);
// Needs the same window and id that the timer was started with.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
int GetSystemMetrics(int nIndex);
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, UINT_PTR dwData);
// Only marks the area as needing paint, the whole client area when lpRect is null; the drawing
// happens in a later WM_PAINT.
BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase);
BOOL UpdateWindow(HWND hWnd);
// Converts dialog units to pixels in place, 4 units to a base width and 8 to a base height: with
// base units of 7 by 13, a 40 by 16 area becomes 70 by 26.
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);

// These macros also rename class methods of the same name, so a method's declaration and its
// callers must both see them.
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA
#define SetWindowText SetWindowTextA
#define MessageBox MessageBoxA
#define LoadString LoadStringA
#define LoadIcon LoadIconA
#define AppendMenu AppendMenuA

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)
LONG GetWindowLongA(HWND hWnd, int nIndex);
// Replaces the whole value, so changing one style bit means reading the old value first and
// writing it back with that bit altered.
LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA

#include "appcommand.h"

// --- Names that res/Vorn.rc uses beyond the ones above (kept by platform/rc) ---
#define LANG_JAPANESE 0x11
#define SUBLANG_DEFAULT 0x01
// --- end of the resource script's names ---
