/*
 * Ties a wrapper object to its graphics handle and deletes the handle with the wrapper. The link
 * is recorded on both sides, so the registry can clear m_hObject if the handle dies first.
 */
#include "afxgdi.h"

#include <algorithm>
#include <cstring>

#include "wrappers.h"

namespace vorn::gdi {

void AdoptHandle(CGdiObject* pObject, HGDIOBJ hObject)
{
    pObject->m_hObject = hObject;
    SetWrapper(hObject, WrapperRole::Permanent, pObject);
}

}

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    // Cleared first: deleting the handle may delete this object, if it is a temporary.
    HGDIOBJ hObject = m_hObject;
    m_hObject = nullptr;
    return vorn::gdi::DeleteObject(hObject);
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    BITMAP bm;
    if (lpObject == nullptr || nCount <= 0 || !vorn::gdi::GetBitmapInfo(static_cast<HBITMAP>(m_hObject), &bm))
        return 0;
    // A short buffer gets only the leading bytes, a long one no more than sizeof bm; the result
    // says how many.
    size_t nCopied = std::min(size_t(nCount), sizeof bm);
    std::memcpy(lpObject, &bm, nCopied);
    return int(nCopied);
}
