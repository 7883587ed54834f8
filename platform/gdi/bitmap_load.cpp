/*
 * Loads a bitmap resource into a CBitmap that holds no handle yet; the numeric overload converts
 * its id and calls the named one.
 */
#include "afxgdi.h"

#include "wrappers.h"

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    if (m_hObject != nullptr || lpszResourceName == nullptr)
        return FALSE;
    HBITMAP hBitmap = vorn::gdi::LoadBitmap(lpszResourceName);
    if (hBitmap == nullptr)
        return FALSE;
    vorn::gdi::AdoptHandle(this, hBitmap);
    return TRUE;
}
