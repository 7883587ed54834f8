#include <QFontMetrics>

#include <cstring>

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
    {
        QPainter painter(&bitmap->image);
        draw(painter);
    }
    bitmap->stamp = NewPixelStamp();
    bitmap->denseImage = QImage();
    return true;
}

HBITMAP__* SourceBitmap(HDC__* dc)
{
    return dc && dc->surface == Surface::Memory ? BitmapOf(dc->bitmap) : nullptr;
}

// A copy between two bitmaps of one 32-bit format, row by row: the pixels that the
// painter's source mode gives, without a painter or a copy of the source. The banner
// makes one such copy every tick, mostly of pixels that are there already; those it
// leaves alone, so that the bitmap keeps its stamp and its static is not repainted.
// False when the source rectangle leaves its bitmap: the painter then decides.
bool CopyPixels(HBITMAP__& dest, QPoint at, const HBITMAP__& source, QRect from)
{
    const int ratio = PixelRatioOf(dest.image);
    if (PixelRatioOf(source.image) != ratio)
        return false;
    at *= ratio;
    from = QRect(from.topLeft() * ratio, from.size() * ratio);
    if (dest.image.format() != source.image.format() || dest.image.depth() != 32 || !source.image.rect().contains(from))
        return false;
    QRect to = QRect(at, from.size()).intersected(dest.image.rect());
    if (to.isEmpty())
        return true;
    from = QRect(from.topLeft() + (to.topLeft() - at), to.size());
    PixelCopy copy { source.stamp, 0, from, to.topLeft() };
    const PixelCopy& last = dest.lastCopy;
    if (dest.stamp == last.resultStamp && copy.sourceStamp == last.sourceStamp && copy.from == last.from && copy.at == last.at)
        return true;
    uchar* destBits = dest.image.bits();
    const uchar* sourceBits = source.image.constBits();
    qsizetype destStride = dest.image.bytesPerLine(), sourceStride = source.image.bytesPerLine();
    size_t rowBytes = size_t(to.width()) * 4;
    // Within one bitmap, a copy downward goes from the bottom row up.
    bool bottomUp = &dest == &source && to.top() > from.top();
    for (int i = 0; i < to.height(); ++i) {
        int row = bottomUp ? to.height() - 1 - i : i;
        std::memmove(destBits + (to.top() + row) * destStride + to.left() * 4,
            sourceBits + (from.top() + row) * sourceStride + from.left() * 4, rowBytes);
    }
    dest.stamp = copy.resultStamp = NewPixelStamp();
    dest.denseImage = QImage();
    dest.lastCopy = copy;
    return true;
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
    HBITMAP__* source = SourceBitmap(DCOf(hSrc));
    if (dest == nullptr || source == nullptr || dwRop != SRCCOPY || nWidth < 0 || nHeight < 0)
        return FALSE;
    QRect sourceRect(xSrc, ySrc, nWidth, nHeight);
    HBITMAP__* destBitmap = dest->painter ? nullptr : BitmapOf(dest->bitmap);
    if (dest->surface == Surface::Memory && destBitmap && CopyPixels(*destBitmap, QPoint(x, y), *source, sourceRect))
        return TRUE;
    // On a screen of twice the density, a picture drawn for it is shown at its own pixels.
    if (dest->painter && !source->denseImage.isNull() && dest->painter->device()->devicePixelRatioF() >= 1.5) {
        QRect denseRect(2 * xSrc, 2 * ySrc, 2 * nWidth, 2 * nHeight);
        return DrawOn(dest, [&](QPainter& painter) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRect(x, y, nWidth, nHeight), source->denseImage, denseRect);
        });
    }
    // A copy within one bitmap reads the source before it is overwritten.
    const int ratio = PixelRatioOf(source->image);
    QImage region = source->image.copy(QRect(sourceRect.topLeft() * ratio, sourceRect.size() * ratio));
    region.setDevicePixelRatio(ratio);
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
