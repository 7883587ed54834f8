/*
 * Makes a point font for an empty CFont and finds the wrapper that stands for a font handle.
 */
#include "afxgdi.h"

#include "wrappers.h"

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    // Overwriting a held handle would lose track of it without deleting it.
    if (m_hObject != nullptr)
        return FALSE;
    HDC hDC = pDC ? pDC->GetSafeHdc() : nullptr;
    HFONT hFont = vorn::gdi::CreatePointFont(nPointSize, vorn::gdi::GetDeviceCaps(hDC, LOGPIXELSY), lpszFaceName);
    if (hFont == nullptr)
        return FALSE;
    vorn::gdi::AdoptHandle(this, hFont);
    return TRUE;
}

CFont* CFont::FromHandle(HFONT hFont)
{
    return vorn::gdi::WrapperFor<CFont>(hFont, vorn::gdi::ObjectKind::Font);
}
