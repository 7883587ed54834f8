/*
 * Ties CDC objects to DC handles and forwards their state calls to vorn::gdi. AdoptDC and DisownDC
 * keep m_hDC and the wrapper recorded for the handle in step, and Attach and both create methods
 * go through AdoptDC. FromHandle instead makes a temporary wrapper for a handle that has none. The
 * SelectObject overloads return the previously selected object as a wrapper.
 */
#include "afxgdi.h"

#include "wrappers.h"

namespace vorn::gdi {

void AdoptDC(CDC* pDC, HDC hDC)
{
    pDC->m_hDC = hDC;
    SetDCWrapper(hDC, WrapperRole::Permanent, pDC);
}

void DisownDC(CDC* pDC)
{
    // The record is cleared only when it names this object, so that one CDC cannot wipe out the
    // registration of another.
    if (pDC->m_hDC != nullptr && DCWrapperOf(pDC->m_hDC) == pDC)
        SetDCWrapper(pDC->m_hDC, WrapperRole::Permanent, nullptr);
    pDC->m_hDC = nullptr;
}

}

CDC::~CDC()
{
    // The DC goes with its object; a handle that must live on has to be taken out with Detach
    // first.
    DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (hDC == nullptr)
        return nullptr;
    if (CDC* pWrapper = vorn::gdi::DCWrapperOf(hDC))
        return pWrapper;
    auto* pTemporary = new CDC;
    pTemporary->m_hDC = hDC;
    // Registered as temporary, so the wrapper may vanish when its DC is deleted; don't keep the
    // pointer past that.
    vorn::gdi::SetDCWrapper(hDC, vorn::gdi::WrapperRole::Temporary, pTemporary);
    return pTemporary;
}

BOOL CDC::Attach(HDC hDC)
{
    if (m_hDC != nullptr || hDC == nullptr)
        return FALSE;
    vorn::gdi::AdoptDC(this, hDC);
    return TRUE;
}

HDC CDC::Detach()
{
    // Saved first, because DisownDC sets m_hDC to null.
    HDC hDC = m_hDC;
    vorn::gdi::DisownDC(this);
    return hDC;
}

// Only the display is a device here; the other arguments name nothing.
BOOL CDC::CreateDC(LPCTSTR, LPCTSTR, LPCTSTR, const void*)
{
    // Tested before anything is created: Attach would refuse a second handle too, but the new DC
    // would then be left without an owner.
    if (m_hDC != nullptr)
        return FALSE;
    return Attach(vorn::gdi::CreateDisplayDC());
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    if (m_hDC != nullptr)
        return FALSE;
    // A null pDC asks for a memory DC without a reference. If creation fails, Attach turns the
    // null handle into FALSE.
    return Attach(vorn::gdi::CreateMemoryDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    // Cleared first: deleting the DC may delete this object, if it is a temporary.
    HDC hDC = m_hDC;
    m_hDC = nullptr;
    return vorn::gdi::DeleteDC(hDC);
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    // Selection swaps objects within one kind, so the old handle is a bitmap when the new one was,
    // and the cast below holds.
    HGDIOBJ hOld = vorn::gdi::SelectObject(m_hDC, pBitmap ? pBitmap->m_hObject : nullptr);
    return CBitmap::FromHandle(static_cast<HBITMAP>(hOld));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    HGDIOBJ hOld = vorn::gdi::SelectObject(m_hDC, pFont ? pFont->m_hObject : nullptr);
    return CFont::FromHandle(static_cast<HFONT>(hOld));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    HGDIOBJ hOld = vorn::gdi::SelectObject(m_hDC, pBrush ? pBrush->m_hObject : nullptr);
    return CBrush::FromHandle(static_cast<HBRUSH>(hOld));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    HGDIOBJ hOld = vorn::gdi::SelectObject(m_hDC, pObject ? pObject->m_hObject : nullptr);
    // The static type is unknown here, so the old object's kind picks the wrapper class.
    switch (vorn::gdi::KindOf(hOld)) {
    case vorn::gdi::ObjectKind::Bitmap:
        return CBitmap::FromHandle(static_cast<HBITMAP>(hOld));
    case vorn::gdi::ObjectKind::Brush:
        return CBrush::FromHandle(static_cast<HBRUSH>(hOld));
    case vorn::gdi::ObjectKind::Font:
        return CFont::FromHandle(static_cast<HFONT>(hOld));
    case vorn::gdi::ObjectKind::None:
        break;
    }
    return nullptr;
}

COLORREF CDC::SetBkColor(COLORREF crColor) { return vorn::gdi::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return vorn::gdi::GetBkColor(m_hDC); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return vorn::gdi::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return vorn::gdi::GetTextColor(m_hDC); }
int CDC::SetBkMode(int nBkMode) { return vorn::gdi::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return vorn::gdi::GetBkMode(m_hDC); }
int CDC::GetDeviceCaps(int nIndex) const { return vorn::gdi::GetDeviceCaps(m_hDC, nIndex); }
