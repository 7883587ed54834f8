// The media-control interface as Vorn's code sees it: commands, their parameter blocks,
// error codes and the completion message. Call it from the user-interface thread only.
#pragma once

#include "windows.h"

typedef uintptr_t DWORD_PTR;
typedef DWORD MCIERROR;
typedef UINT MCIDEVICEID;

// Commands.
#define MCI_OPEN 0x0803
#define MCI_CLOSE 0x0804
#define MCI_PLAY 0x0806

// Flags.
#define MCI_NOTIFY 0x00000001L
#define MCI_OPEN_ELEMENT 0x00000200L

// The completion message: wParam is one of the MCI_NOTIFY_* codes, lParam the device id.
#define MM_MCINOTIFY 0x03B9
#define MCI_NOTIFY_SUCCESSFUL 0x0001
#define MCI_NOTIFY_SUPERSEDED 0x0002
#define MCI_NOTIFY_ABORTED 0x0004
#define MCI_NOTIFY_FAILURE 0x0008

// Error codes; mciGetErrorString has a text for each.
#define MCIERR_BASE 256
#define MCIERR_INVALID_DEVICE_ID (MCIERR_BASE + 1)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 2)
#define MCIERR_UNSUPPORTED_FLAG (MCIERR_BASE + 3)
#define MCIERR_NULL_PARAMETER_BLOCK (MCIERR_BASE + 4)
#define MCIERR_MISSING_ELEMENT (MCIERR_BASE + 5)
#define MCIERR_EXTENSION_NOT_FOUND (MCIERR_BASE + 6)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 7)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 8)
#define MCIERR_DEVICE_OPEN (MCIERR_BASE + 9)
#define MCIERR_NO_OUTPUT_DEVICE (MCIERR_BASE + 10)
#define MCIERR_DEVICE_FAILED (MCIERR_BASE + 11)
#define MCIERR_FILE_READ (MCIERR_BASE + 92)

typedef struct tagMCI_OPEN_PARMSA {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
} MCI_OPEN_PARMSA, *LPMCI_OPEN_PARMSA;

typedef struct tagMCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
} MCI_PLAY_PARMS, *LPMCI_PLAY_PARMS;

typedef MCI_OPEN_PARMSA MCI_OPEN_PARMS;
typedef LPMCI_OPEN_PARMSA LPMCI_OPEN_PARMS;

MCIERROR mciSendCommandA(MCIDEVICEID mciId, UINT uMsg, DWORD_PTR dwParam1, DWORD_PTR dwParam2);
// Copies the text of an error code into lpszText (cut to cchText bytes, NUL included);
// FALSE when the code has no text.
BOOL mciGetErrorStringA(MCIERROR mcierr, LPSTR lpszText, UINT cchText);

#define mciSendCommand mciSendCommandA
#define mciGetErrorString mciGetErrorStringA
