// CString: a byte string in the locale's multibyte encoding, as the class library's.
#pragma once

#include <string>

#include "windows.h"

// Keeps text in a std::string behind calls that take int positions and C strings. A null C string
// passed without a length counts as empty text. Slicing and searching pull positions into range
// through Clamp, and searches report through Pos, while GetAt, SetAt and the index operator leave
// the range to the caller. Lengths and positions count bytes, so a cut can split a multibyte
// character.
class CString {
public:
    CString() = default;
    CString(LPCTSTR psz) : m_str(psz ? psz : "") { }
    // Copies exactly nLength bytes, zero bytes included, without looking for a terminator; a
    // negative length gives an empty string.
    CString(LPCTSTR pch, int nLength) : m_str(pch, nLength > 0 ? size_t(nLength) : 0) { }
    CString(char ch, int nRepeat = 1) : m_str(nRepeat > 0 ? size_t(nRepeat) : 0, ch) { }
    explicit CString(std::string s) : m_str(std::move(s)) { }

    // The pointer holds only until the string is changed or destroyed.
    operator LPCTSTR() const { return m_str.c_str(); }
    const std::string& Str() const { return m_str; }

    int GetLength() const { return int(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char GetAt(int i) const { return m_str[size_t(i)]; }
    char operator[](int i) const { return m_str[size_t(i)]; }
    void SetAt(int i, char ch) { m_str[size_t(i)] = ch; }

    CString& operator=(LPCTSTR psz) { m_str = psz ? psz : ""; return *this; }
    CString& operator=(char ch) { m_str.assign(1, ch); return *this; }
    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    CString& operator+=(LPCTSTR psz) { if (psz) m_str += psz; return *this; }
    CString& operator+=(char ch) { m_str += ch; return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, LPCTSTR b) { return CString(a.m_str + (b ? b : "")); }
    friend CString operator+(LPCTSTR a, const CString& b) { return CString((a ? a : "") + b.m_str); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_str + b); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    // Without this overload, comparing with a literal would be ambiguous, as CString converts both
    // to and from LPCTSTR.
    friend bool operator==(const CString& a, LPCTSTR b) { return a.m_str == (b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_str != b.m_str; }
    friend bool operator!=(const CString& a, LPCTSTR b) { return a.m_str != (b ? b : ""); }

    int Compare(LPCTSTR psz) const { return m_str.compare(psz ? psz : ""); }
    CString Left(int n) const { return CString(m_str.substr(0, Clamp(n))); }
    // Clamping keeps the subtraction from wrapping below zero: Right(5) of "abc" has k = 3 and
    // returns the whole string.
    CString Right(int n) const { size_t k = Clamp(n); return CString(m_str.substr(m_str.size() - k)); }
    CString Mid(int first) const { return CString(m_str.substr(Clamp(first))); }
    // Mid(4, 10) of "abcdef" gives "ef"; a start past the end gives an empty string, where a bare
    // substr would throw.
    CString Mid(int first, int count) const
    {
        return CString(m_str.substr(Clamp(first), count > 0 ? size_t(count) : 0));
    }
    int Find(char ch, int start = 0) const { return Pos(m_str.find(ch, Clamp(start))); }
    // Empty or null text is found at the clamped start.
    int Find(LPCTSTR psz, int start = 0) const { return Pos(m_str.find(psz ? psz : "", Clamp(start))); }

    // The buffer holds at least nMinBufLength bytes and a terminator; ReleaseBuffer(-1)
    // ends the string at its first zero byte.
    LPTSTR GetBuffer(int nMinBufLength);
    LPTSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);

    BOOL LoadString(UINT nID);

private:
    // Negative values are caught before the cast, which would turn them into huge sizes.
    size_t Clamp(int n) const { return n <= 0 ? 0 : (size_t(n) > m_str.size() ? m_str.size() : size_t(n)); }
    static int Pos(size_t p) { return p == std::string::npos ? -1 : int(p); }

    std::string m_str;
};
