// Reading a window's colours from its pixels: text is antialiased, so a pixel of text lies
// between the text colour and the colour under it.
#pragma once

#include <QRect>

#include <cstdlib>
#include <string>
#include <vector>

#include "afxwin.h"
#include "driver.h"

namespace vorn::test::dialogs {

// The whole of an image, as an area.
inline QRect Whole(const vorn::testing::Image& image)
{
    return QRect(0, 0, image.width(), image.height());
}

// Its lightness as a grey scale reads it (0 black, 255 white).
inline int Gray(uint32_t rgb)
{
    return int(((rgb >> 16) & 0xFF) * 11 + ((rgb >> 8) & 0xFF) * 16 + (rgb & 0xFF) * 5) / 32;
}

inline COLORREF ColorAt(const vorn::testing::Image& image, int x, int y)
{
    uint32_t rgb = image.pixel(x, y);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

inline std::string Describe(COLORREF c)
{
    return "RGB(" + std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", "
        + std::to_string(GetBValue(c)) + ")";
}

// On the line from fore to back, every channel in the same proportion.
inline bool IsBetween(COLORREF c, COLORREF fore, COLORREF back)
{
    const int tolerance = 3;
    int p[3] = { GetRValue(c), GetGValue(c), GetBValue(c) };
    int f[3] = { GetRValue(fore), GetGValue(fore), GetBValue(fore) };
    int b[3] = { GetRValue(back), GetGValue(back), GetBValue(back) };
    int widest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(b[i] - f[i]) > std::abs(b[widest] - f[widest]))
            widest = i;
    if (b[widest] == f[widest])
        return c == fore;
    double t = double(p[widest] - f[widest]) / double(b[widest] - f[widest]);
    if (t < -0.02 || t > 1.02)
        return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - (f[i] + t * (b[i] - f[i]))) > tolerance)
            return false;
    return true;
}

// How an area reads as text of fore on back, with fill around the text (a glyph may
// reach past its cell into the fill).
struct Ink {
    int nFore { 0 };
    int nBack { 0 };
    int nFill { 0 };
    int nOther { 0 };
    std::string firstOther;
};

inline Ink InkOf(const vorn::testing::Image& image, const QRect& area, COLORREF fore, COLORREF back, COLORREF fill)
{
    Ink ink;
    QRect inside = area.intersected(Whole(image));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            COLORREF c = ColorAt(image, x, y);
            if (c == fore)
                ++ink.nFore;
            else if (c == back)
                ++ink.nBack;
            else if (c == fill)
                ++ink.nFill;
            else if (!IsBetween(c, fore, back) && !IsBetween(c, fore, fill) && ink.nOther++ == 0)
                ink.firstOther = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Describe(c);
        }
    }
    return ink;
}

inline Ink InkOf(const vorn::testing::Image& image, const QRect& area, COLORREF fore, COLORREF back)
{
    return InkOf(image, area, fore, back, back);
}

// The children of a dialog in template order.
inline std::vector<HWND> Children(HWND hDlg)
{
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    return children;
}

inline bool IsGroupBox(HWND hWnd)
{
    return (::GetWindowLong(hWnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX && ::GetDlgCtrlID(hWnd) == -1;
}

inline bool IsTextStatic(HWND hWnd)
{
    return ::GetDlgCtrlID(hWnd) == -1 && (::GetWindowLong(hWnd, GWL_STYLE) & SS_TYPEMASK) == SS_LEFT;
}

// A child's rectangle in its dialog's client pixels.
inline QRect RectIn(HWND hDlg, HWND hChild)
{
    RECT dlg, child;
    ::GetWindowRect(hDlg, &dlg);
    ::GetWindowRect(hChild, &child);
    return QRect(child.left - dlg.left, child.top - dlg.top, child.right - child.left, child.bottom - child.top);
}

}
