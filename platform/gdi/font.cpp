#include "afxgdi.h"

#include "wrappers.h"

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    if (m_hObject != nullptr)
        return FALSE;
    HDC hDC = pDC ? pDC->GetSafeHdc() : nullptr;
    HFONT hFont = gdi::CreatePointFont(nPointSize, gdi::GetDeviceCaps(hDC, LOGPIXELSY), lpszFaceName);
    if (hFont == nullptr)
        return FALSE;
    gdi::AdoptHandle(this, hFont);
    return TRUE;
}

CFont* CFont::FromHandle(HFONT hFont)
{
    return gdi::WrapperFor<CFont>(hFont, gdi::ObjectKind::Font);
}
