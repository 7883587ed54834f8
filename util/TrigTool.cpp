#include "util/TrigTool.h"

#include <cmath>

BEGIN_MESSAGE_MAP(CTrigTool, CWnd)
END_MESSAGE_MAP()

double CTrigTool::Cos(int nMode, int nValue)
{
    // 2 pi to eleven decimals, as the banner's swing was drawn with.
    const double dTwoPi = 6.28318530718;
    switch (nMode) {
    case 0:
        return cos(nValue * dTwoPi / 100);
    case 1:
        return cos(nValue * dTwoPi / 360);
    default:
        // No caller passes another mode; the value is then taken as radians.
        return cos(double(nValue));
    }
}
