// CBitmapButton: an owner-drawn button that shows one of four bitmaps by its state.
#pragma once

#include "afxwin.h"

class CBitmapButton : public CButton {
public:
    // Takes the button's caption and loads caption+"U", "D", "F", "X"; then SizeToContent.
    BOOL AutoLoad(UINT nID, CWnd* pParent);
    BOOL LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel = nullptr,
        LPCTSTR lpszBitmapResourceFocus = nullptr, LPCTSTR lpszBitmapResourceDisabled = nullptr);
    void SizeToContent();
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

protected:
    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};
