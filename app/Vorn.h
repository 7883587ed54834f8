// CPlayerApp: the application object; it runs the main window as a modal dialog.
#pragma once

#include "stdafx.h"

class CPlayerApp : public CWinApp {
public:
    CPlayerApp();
    ~CPlayerApp() override = default;

    BOOL InitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()
};

extern CPlayerApp theApp;
