// The control classes: thin callers of their windows' messages.
#include "afxext.h"
#include "afxwin.h"
#include "window_object.h"

int CListBox::GetCount() const { return int(::SendMessage(m_hWnd, LB_GETCOUNT, 0, 0)); }
int CListBox::GetTextLen(int nIndex) const { return int(::SendMessage(m_hWnd, LB_GETTEXTLEN, WPARAM(nIndex), 0)); }
int CListBox::AddString(LPCTSTR lpszItem) { return int(::SendMessage(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem))); }
int CListBox::DeleteString(UINT nIndex) { return int(::SendMessage(m_hWnd, LB_DELETESTRING, nIndex, 0)); }
void CListBox::ResetContent() { ::SendMessage(m_hWnd, LB_RESETCONTENT, 0, 0); }
int CListBox::GetSel(int nIndex) const { return int(::SendMessage(m_hWnd, LB_GETSEL, WPARAM(nIndex), 0)); }
// This message takes the flag in wParam and the index in lParam, the other way round from its
// neighbours.
int CListBox::SetSel(int nIndex, BOOL bSelect) { return int(::SendMessage(m_hWnd, LB_SETSEL, WPARAM(bSelect), LPARAM(nIndex))); }
int CListBox::GetSelCount() const { return int(::SendMessage(m_hWnd, LB_GETSELCOUNT, 0, 0)); }

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    return int(::SendMessage(m_hWnd, LB_GETTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    // The length is asked first to size the buffer; an index the list refuses gives an empty
    // string instead of a resize by LB_ERR.
    int nLength = GetTextLen(nIndex);
    if (nLength == LB_ERR) {
        rString.Empty();
        return;
    }
    GetText(nIndex, rString.GetBufferSetLength(nLength));
    // The known length is passed, so the text is not measured again.
    rString.ReleaseBuffer(nLength);
}

int CButton::GetCheck() const { return int(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int nCheck) { ::SendMessage(m_hWnd, BM_SETCHECK, WPARAM(nCheck), 0); }
void CButton::DrawItem(LPDRAWITEMSTRUCT) { }

// Hands a drawing request to the virtual DrawItem, so a derived button paints itself by overriding
// that alone; the base one draws nothing. FALSE for other messages leaves them unhandled here.
// pResult may be null.
BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return FALSE;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

HICON CStatic::SetIcon(HICON hIcon)
{
    // Here the handle travels in wParam, whereas STM_SETIMAGE has the image type there and the
    // handle in lParam.
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent)
{
    // Attaching comes first, as the caption is read through the attached window. A button
    // captioned PLAY loads PLAYU, PLAYD, PLAYF and PLAYX; if one is missing the button keeps its
    // size and the call returns FALSE.
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    CString strCaption;
    GetWindowText(strCaption);
    if (!LoadBitmaps(strCaption + "U", strCaption + "D", strCaption + "F", strCaption + "X"))
        return FALSE;
    SizeToContent();
    return TRUE;
}

BOOL CBitmapButton::LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel,
    LPCTSTR lpszBitmapResourceFocus, LPCTSTR lpszBitmapResourceDisabled)
{
    // The old pictures go first, so each object is empty before it loads again and the call can be
    // repeated.
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    if (!m_bitmap.LoadBitmap(lpszBitmapResource))
        return FALSE;
    // A null name means that the picture is not wanted and is no failure. A named one that will
    // not load makes the result FALSE, but the others are still tried and kept.
    BOOL bAllLoaded = TRUE;
    if (lpszBitmapResourceSel && !m_bitmapSel.LoadBitmap(lpszBitmapResourceSel))
        bAllLoaded = FALSE;
    if (lpszBitmapResourceFocus && !m_bitmapFocus.LoadBitmap(lpszBitmapResourceFocus))
        bAllLoaded = FALSE;
    if (lpszBitmapResourceDisabled && !m_bitmapDisabled.LoadBitmap(lpszBitmapResourceDisabled))
        bAllLoaded = FALSE;
    return bAllLoaded;
}

void CBitmapButton::SizeToContent()
{
    // Without a normal picture the window keeps its size.
    BITMAP bm {};
    if (m_bitmap.GetBitmap(&bm))
        SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // Pressed shows D, else focus shows F, else disabled shows X, else U.
    CBitmap* pBitmap = &m_bitmap;
    // Each case also asks whether its picture was loaded, so a missing one falls through: pressed
    // and focused without D shows F, and with neither D nor F it shows U.
    UINT state = lpDIS->itemState;
    if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject)
        pBitmap = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject)
        pBitmap = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
        pBitmap = &m_bitmapDisabled;

    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap* pOld = memDC.SelectObject(pBitmap);
    const RECT& rc = lpDIS->rcItem;
    // Copied unscaled from the picture's top left corner; SizeToContent is what makes the window
    // and the picture the same size.
    pDC->BitBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, &memDC, 0, 0, SRCCOPY);
    // The old bitmap goes back before memDC is destroyed, so the button's picture is not left
    // selected in it and can be selected again at the next drawing.
    memDC.SelectObject(pOld);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // An exchange runs in both directions and more than once; the control is attached only the
    // first time, while it has no window.
    if (!rControl.m_hWnd)
        rControl.SubclassDlgItem(UINT(nIDC), pDX->m_pDlgWnd);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hCtl = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    // When saving, the button's state goes into value; otherwise value sets the button.
    if (pDX->m_bSaveAndValidate)
        value = int(::SendMessage(hCtl, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(hCtl, BM_SETCHECK, WPARAM(value), 0);
}
