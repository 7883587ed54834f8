#include "afxwin.h"

#include "wrappers.h"

CPaintDC::CPaintDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr)
{
    Attach(gdi::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    Detach();
    gdi::EndPaint(m_hWnd, &m_ps);
}
