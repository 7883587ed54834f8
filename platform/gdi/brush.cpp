/*
 * Creates solid brushes for CBrush objects and finds wrappers for brush handles; a CBrush that
 * already holds a handle refuses a new one.
 */
#include "afxgdi.h"

#include "wrappers.h"

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    if (m_hObject != nullptr)
        return FALSE;
    HBRUSH hBrush = vorn::gdi::CreateSolidBrush(crColor);
    if (hBrush == nullptr)
        return FALSE;
    vorn::gdi::AdoptHandle(this, hBrush);
    return TRUE;
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return vorn::gdi::WrapperFor<CBrush>(hBrush, vorn::gdi::ObjectKind::Brush);
}
