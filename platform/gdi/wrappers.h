// How the class-library objects speak for handles: an object that made or took a
// handle is its permanent wrapper; FromHandle of any other handle makes a temporary
// wrapper that lives as long as the handle.
#pragma once

#include "gdi_backend.h"

namespace gdi {

void AdoptHandle(CGdiObject* pObject, HGDIOBJ hObject);
void ForgetTemporary(void* pWrapper);
void AdoptDC(CDC* pDC, HDC hDC);
void DisownDC(CDC* pDC);

template <class Wrapper>
Wrapper* WrapperFor(HGDIOBJ hObject, ObjectKind kind)
{
    if (hObject == nullptr || KindOf(hObject) != kind)
        return nullptr;
    if (void* pWrapper = WrapperOf(hObject))
        return static_cast<Wrapper*>(static_cast<CGdiObject*>(pWrapper));
    auto* pTemporary = new Wrapper;
    pTemporary->m_hObject = hObject;
    SetWrapper(hObject, WrapperRole::Temporary, static_cast<CGdiObject*>(pTemporary), ForgetTemporary);
    return pTemporary;
}

}
