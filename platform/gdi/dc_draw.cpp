/*
 * Passes CDC's drawing calls to vorn::gdi with the object's handle, unpacking CString, CBrush and
 * source DC arguments on the way.
 */
#include "afxgdi.h"

#include "gdi_calls.h"

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // A null pSrcDC becomes a null handle, as fits raster operations that use no source.
    return vorn::gdi::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

// As the class library does it: through the background colour, which it leaves set.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    SetBkColor(clr);
    vorn::gdi::FillRect(m_hDC, lpRect, clr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Sizes become edges: x 10 with cx 5 gives a right edge of 15.
    CRect rect(x, y, x + cx, y + cy);
    FillSolidRect(&rect, clr);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    COLORREF crBrush;
    // crBrush has no value until BrushColor succeeds, so a null brush or one without a colour
    // paints nothing. Unlike FillSolidRect, this leaves the background colour alone.
    if (pBrush && vorn::gdi::BrushColor(*pBrush, &crBrush))
        vorn::gdi::FillRect(m_hDC, lpRect, crBrush);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    return vorn::gdi::TextOut(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return vorn::gdi::TextOut(m_hDC, x, y, str, str.GetLength());
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    return vorn::gdi::GetTextExtent(m_hDC, lpszString, nCount);
}

CSize CDC::GetTextExtent(const CString& str) const
{
    return vorn::gdi::GetTextExtent(m_hDC, str, str.GetLength());
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    return vorn::gdi::DrawIcon(m_hDC, x, y, hIcon);
}
