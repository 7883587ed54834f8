#include <QFontMetrics>

#include "qt_gdi_handles.h"

namespace {

using namespace qtgdi;

// Runs draw on what the DC draws on: the selected bitmap of a memory DC, or the painter
// of a window being painted. False for a DC that draws on nothing (the display).
template <class Draw>
bool DrawOn(HDC__* dc, Draw draw)
{
    if (dc == nullptr)
        return false;
    if (dc->painter) {
        dc->painter->save();
        draw(*dc->painter);
        dc->painter->restore();
        return true;
    }
    HBITMAP__* bitmap = BitmapOf(dc->bitmap);
    if (dc->surface != Surface::Memory || bitmap == nullptr)
        return false;
    QPainter painter(&bitmap->image);
    draw(painter);
    return true;
}

const QImage* SourceImage(HDC__* dc)
{
    HBITMAP__* bitmap = dc && dc->surface == Surface::Memory ? BitmapOf(dc->bitmap) : nullptr;
    return bitmap ? &bitmap->image : nullptr;
}

QFont FontOfDC(HDC__* dc)
{
    HFONT__* font = FontOf(dc->font);
    return font ? font->font : FontOf(StockFont())->font;
}

}

namespace gdi {

BOOL BitBlt(HDC hDest, int x, int y, int nWidth, int nHeight, HDC hSrc, int xSrc, int ySrc, DWORD dwRop)
{
    HDC__* dest = DCOf(hDest);
    const QImage* source = SourceImage(DCOf(hSrc));
    if (dest == nullptr || source == nullptr || dwRop != SRCCOPY || nWidth < 0 || nHeight < 0)
        return FALSE;
    // A copy within one bitmap reads the source before it is overwritten.
    QRect sourceRect(xSrc, ySrc, nWidth, nHeight);
    QImage region = source->copy(sourceRect);
    return DrawOn(dest, [&](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(x, y), region);
    });
}

BOOL FillRect(HDC hDC, const RECT* pRect, COLORREF crColor)
{
    if (pRect == nullptr)
        return FALSE;
    QRect rect(pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top);
    return DrawOn(DCOf(hDC), [&](QPainter& painter) {
        if (rect.isValid())
            painter.fillRect(rect, ToQColor(crColor));
    });
}

// The point is the top-left corner of the text cell; an opaque background fills the cell.
BOOL TextOut(HDC hDC, int x, int y, LPCTSTR lpszString, int nCount)
{
    HDC__* dc = DCOf(hDC);
    if (dc == nullptr || nCount < 0 || (lpszString == nullptr && nCount > 0))
        return FALSE;
    QString text = FromAnsi(lpszString, nCount);
    if (text.isEmpty())
        return TRUE;
    QFont font = FontOfDC(dc);
    QFontMetrics metrics(font);
    QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    return DrawOn(dc, [&](QPainter& painter) {
        if (dc->bkMode == OPAQUE)
            painter.fillRect(cell, ToQColor(dc->bkColor));
        painter.setFont(font);
        painter.setPen(ToQColor(dc->textColor));
        painter.drawText(QPoint(x, y + metrics.ascent()), text);
    });
}

SIZE GetTextExtent(HDC hDC, LPCTSTR lpszString, int nCount)
{
    HDC__* dc = DCOf(hDC);
    if (dc == nullptr)
        return SIZE { 0, 0 };
    QFontMetrics metrics(FontOfDC(dc));
    QString text = FromAnsi(lpszString, nCount);
    return SIZE { metrics.horizontalAdvance(text), metrics.height() };
}

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon)
{
    const QImage* image = ImageOfIcon(hIcon);
    if (image == nullptr)
        return FALSE;
    return DrawOn(DCOf(hDC), [&](QPainter& painter) { painter.drawImage(QPoint(x, y), *image); });
}

}
