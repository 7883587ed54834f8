// What the program plays, for the desktop's player controls (its media keys' overlay, the
// MPRIS service): the main window tells it whenever playback starts, moves to another file
// or stops, as a player tells the system's media transport controls.
#pragma once

#include "mmsystem.h"

// The transport actions the program would carry out now.
#define NPB_PLAY 0x1
#define NPB_STOP 0x2
#define NPB_PRE 0x4
#define NPB_NEXT 0x8

typedef struct tagNOWPLAYINGINFO {
    UINT cbSize;            // sizeof(NOWPLAYINGINFO)
    DWORD fButtons;         // NPB_*
    MCIDEVICEID wDeviceID;  // the open device that plays the file; 0 while nothing plays
    LPCSTR lpszPath;        // the file that device plays; NULL or "" while nothing plays
} NOWPLAYINGINFO, *LPNOWPLAYINGINFO;

// How the program plays its queue (SetNowPlayingOrder).
#define NPO_SHUFFLE 0x1     // in random order
#define NPO_REPEATLIST 0x2  // from the first entry again after the last

// The file's length and rate are read from it here. FALSE when pInfo is NULL or its size
// is wrong; the state is then left as it was.
BOOL SetNowPlayingInfo(const NOWPLAYINGINFO* pInfo);
// NPO_* flags; the order stays as told until told again.
BOOL SetNowPlayingOrder(DWORD fOrder);
