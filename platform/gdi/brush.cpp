#include "afxgdi.h"

#include "wrappers.h"

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    if (m_hObject != nullptr)
        return FALSE;
    HBRUSH hBrush = gdi::CreateSolidBrush(crColor);
    if (hBrush == nullptr)
        return FALSE;
    gdi::AdoptHandle(this, hBrush);
    return TRUE;
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return gdi::WrapperFor<CBrush>(hBrush, gdi::ObjectKind::Brush);
}
