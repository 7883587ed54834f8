// CObject, the root of the class library, and CRect, CPoint, CSize, thin wrappers of
// RECT, POINT and SIZE.
#pragma once

#include "windows.h"

class CObject {
public:
    virtual ~CObject() = default;
};

class CSize : public SIZE {
public:
    CSize() : SIZE { 0, 0 } { }
    CSize(int x, int y) : SIZE { x, y } { }
    CSize(SIZE s) : SIZE(s) { }
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

class CPoint : public POINT {
public:
    CPoint() : POINT { 0, 0 } { }
    CPoint(int x0, int y0) : POINT { x0, y0 } { }
};

class CRect : public RECT {
public:
    CRect() : RECT { 0, 0, 0, 0 } { }
    CRect(int l, int t, int r, int b) : RECT { l, t, r, b } { }
    CRect(const RECT& r) : RECT(r) { }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};
