/*
 * Lends out the string's own storage for writing, settles its length afterwards, and loads text
 * from string resources.
 */
#include <cstring>

#include "afxstr.h"

LPTSTR CString::GetBuffer(int nMinBufLength)
{
    // Only ever grows, so the present text survives; the added characters are nulls.
    if (nMinBufLength > int(m_str.size()))
        m_str.resize(size_t(nMinBufLength));
    return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(nNewLength > 0 ? size_t(nNewLength) : 0);
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // A negative length means up to the first null.
    if (nNewLength < 0)
        nNewLength = int(std::strlen(m_str.c_str()));
    m_str.resize(size_t(nNewLength));
}

BOOL CString::LoadString(UINT nID)
{
    char buffer[256];
    int n = ::LoadStringA(nullptr, nID, buffer, int(sizeof buffer));
    m_str.assign(buffer, size_t(n > 0 ? n : 0));
    return n > 0;
}
