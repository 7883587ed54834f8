// CTrigTool: the cosine of an integer angle in hundredths of a turn or in degrees.
#pragma once

#include "stdafx.h"

class CTrigTool : public CWnd {
public:
    CTrigTool() = default;
    ~CTrigTool() override = default;

    // nMode 0: nValue in hundredths of a turn; 1: in degrees.
    double Cos(int nMode, int nValue);

protected:
    DECLARE_MESSAGE_MAP()
};
