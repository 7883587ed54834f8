// Message maps: a table per class, searched from the class up through its bases.
#pragma once

#include "windows.h"

// Turns messages into member function calls through static tables that macros build.
// BEGIN_MESSAGE_MAP, the ON_ entries and END_MESSAGE_MAP together define the two functions that
// DECLARE_MESSAGE_MAP declares. GetMessageMap is virtual, so a search can start at the object's
// real class and follow pfnGetBaseMap upward. An entry loses its handler's type and keeps an
// AfxSig code instead, by which the handler must be cast back before it is called.
class CCmdTarget;
class CWnd;
class CDC;

typedef void (CCmdTarget::*AFX_PMSG)();

// How a handler is called: one entry per handler signature in use.
enum AfxSig {
    // Marks the closing entry that END_MESSAGE_MAP adds, so real signatures must stay non-zero.
    AfxSig_end = 0,
    AfxSig_vv,      // void ()
    AfxSig_bD,      // BOOL (CDC*)
    AfxSig_hDWw,    // HBRUSH (CDC*, CWnd*, UINT)
    AfxSig_vwl,     // void (UINT, LPARAM)
    AfxSig_vw,      // void (UINT)
    AfxSig_hv,      // HCURSOR ()
    AfxSig_vh,      // void (HDROP)
    AfxSig_lwl,     // LRESULT (WPARAM, LPARAM)
    // Its handlers are stored as members of CCmdTarget, not CWnd, so that objects that are not
    // windows, such as CWinApp, can take commands too.
    AfxSig_cmd,     // void (), from WM_COMMAND with a notification code and id
    AfxSig_vWuuu,   // void (CWnd*, UINT, UINT, UINT)
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    int nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    // A function rather than a table's address, because each table is a static local of
    // GetThisMessageMap and cannot be named outside it.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                              \
protected:                                                 \
    static const AFX_MSGMAP* GetThisMessageMap();          \
    const AFX_MSGMAP* GetMessageMap() const override;

// Leaves a function body, a diagnostic push and an array open, which only END_MESSAGE_MAP closes.
// The entries sit inside a member function, so they may name protected handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                              \
    {                                                                            \
        typedef theClass ThisClass;                                              \
        typedef baseClass TheBaseClass;                                          \
        (void)sizeof(ThisClass);                                                 \
        _Pragma("GCC diagnostic push")                                           \
        _Pragma("GCC diagnostic ignored \"-Wcast-function-type\"")             \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                        \
            { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)nullptr }                        \
        };                                                                       \
        _Pragma("GCC diagnostic pop")                                            \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
        return &messageMap;                                                      \
    }

// Handlers of every signature share one slot; the entry's signature casts them back.
#define AFX_HANDLER(type, fn) reinterpret_cast<AFX_PMSG>(static_cast<type>(&ThisClass::fn))

// The static_cast makes a handler with another signature fail to compile, which the
// reinterpret_cast alone would let through. Nothing ties the AfxSig code to that type, so change
// the two together.
#define ON_WM_ERASEBKGND() \
    { WM_ERASEBKGND, 0, 0, 0, AfxSig_bD, AFX_HANDLER(BOOL (CWnd::*)(CDC*), OnEraseBkgnd) },
#define ON_WM_CTLCOLOR() \
    { WM_CTLCOLOR, 0, 0, 0, AfxSig_hDWw, AFX_HANDLER(HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor) },
#define ON_WM_SYSCOMMAND() \
    { WM_SYSCOMMAND, 0, 0, 0, AfxSig_vwl, AFX_HANDLER(void (CWnd::*)(UINT, LPARAM), OnSysCommand) },
#define ON_WM_DESTROY() { WM_DESTROY, 0, 0, 0, AfxSig_vv, AFX_HANDLER(void (CWnd::*)(), OnDestroy) },
#define ON_WM_PAINT() { WM_PAINT, 0, 0, 0, AfxSig_vv, AFX_HANDLER(void (CWnd::*)(), OnPaint) },
#define ON_WM_CLOSE() { WM_CLOSE, 0, 0, 0, AfxSig_vv, AFX_HANDLER(void (CWnd::*)(), OnClose) },
#define ON_WM_QUERYDRAGICON() \
    { WM_QUERYDRAGICON, 0, 0, 0, AfxSig_hv, AFX_HANDLER(HCURSOR (CWnd::*)(), OnQueryDragIcon) },
#define ON_WM_TIMER() { WM_TIMER, 0, 0, 0, AfxSig_vw, AFX_HANDLER(void (CWnd::*)(UINT), OnTimer) },
#define ON_WM_DROPFILES() \
    { WM_DROPFILES, 0, 0, 0, AfxSig_vh, AFX_HANDLER(void (CWnd::*)(HDROP), OnDropFiles) },
#define ON_WM_APPCOMMAND() \
    { WM_APPCOMMAND, 0, 0, 0, AfxSig_vWuuu, AFX_HANDLER(void (CWnd::*)(CWnd*, UINT, UINT, UINT), OnAppCommand) },
#define ON_MESSAGE(message, memberFxn) \
    { message, 0, 0, 0, AfxSig_lwl, AFX_HANDLER(LRESULT (CWnd::*)(WPARAM, LPARAM), memberFxn) },
// The id fills both ends of the range, so id 7 is stored as 7, 7. The code is 0, which is also
// BN_CLICKED in Win32.
#define ON_COMMAND(id, memberFxn) \
    { WM_COMMAND, 0, (UINT)(id), (UINT)(id), AfxSig_cmd, AFX_HANDLER(void (CCmdTarget::*)(), memberFxn) },
#define ON_CONTROL(code, id, memberFxn) \
    { WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_cmd, AFX_HANDLER(void (CCmdTarget::*)(), memberFxn) },
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
