#include "afxgdi.h"

#include "wrappers.h"

// Every bitmap is a 32-bit colour image, whatever DC it is made compatible with.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight)
{
    if (m_hObject != nullptr)
        return FALSE;
    HBITMAP hBitmap = vorn::gdi::CreateBitmap(nWidth, nHeight);
    if (hBitmap == nullptr)
        return FALSE;
    vorn::gdi::AdoptHandle(this, hBitmap);
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return GetObject(int(sizeof(BITMAP)), pBitMap);
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return vorn::gdi::WrapperFor<CBitmap>(hBitmap, vorn::gdi::ObjectKind::Bitmap);
}
