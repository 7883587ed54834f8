// How the class-library objects speak for handles: an object that made or took a
// handle is its permanent wrapper; FromHandle of any other handle makes a temporary
// wrapper that lives as long as the handle.
#pragma once

#include "gdi_calls.h"

namespace vorn::gdi {

enum class WrapperRole { Permanent, Temporary };
void SetWrapper(HGDIOBJ hObject, WrapperRole role, CGdiObject* pWrapper);
void SetDCWrapper(HDC hDC, WrapperRole role, CDC* pWrapper);
// The permanent wrapper if there is one, else the temporary one.
CGdiObject* WrapperOf(HGDIOBJ hObject);
CDC* DCWrapperOf(HDC hDC);

void AdoptHandle(CGdiObject* pObject, HGDIOBJ hObject);
void AdoptDC(CDC* pDC, HDC hDC);
void DisownDC(CDC* pDC);

template <class Wrapper>
Wrapper* WrapperFor(HGDIOBJ hObject, ObjectKind kind)
{
    if (hObject == nullptr || KindOf(hObject) != kind)
        return nullptr;
    if (CGdiObject* pWrapper = WrapperOf(hObject))
        return static_cast<Wrapper*>(pWrapper);
    auto* pTemporary = new Wrapper;
    pTemporary->m_hObject = hObject;
    SetWrapper(hObject, WrapperRole::Temporary, pTemporary);
    return pTemporary;
}

}
