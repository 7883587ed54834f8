/*
 * Implements drawing on surfaces with Qt painters. The QtSurface operations work out their
 * geometry and pass a callback to the virtual Paint, which supplies the painter: ImageSurface
 * opens one on its own image, PainterSurface lends the one it was given. PainterSurface also
 * overrides the copy, to show a bitmap's dense picture on a dense screen. Fonts and source
 * surfaces are recognised by dynamic_cast, and one of a foreign kind draws nothing.
 */
#include <QFontMetrics>

#include "qt_gdi.h"
#include "qt_gdi_surfaces.h"

namespace vorn::qt {

const QImage* ImageOf(const vorn::gdi::Surface* surface)
{
    // A null surface passes through the cast as null, so callers need not test for it.
    auto* qtSurface = dynamic_cast<const QtSurface*>(surface);
    return qtSurface ? qtSurface->Image() : nullptr;
}

std::vector<QImage> IconSizesOf(const vorn::gdi::Surface* surface)
{
    auto* icon = dynamic_cast<const IconSurface*>(surface);
    return icon ? icon->Sizes() : std::vector<QImage>();
}

void QtSurface::DoFillRect(const RECT& r, COLORREF crColor)
{
    // Right and bottom are exclusive: left 10 and right 30 give a width of 20. An empty or
    // reversed rectangle is not valid and fills nothing.
    QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    Paint([&](QPainter& painter) {
        if (rect.isValid())
            painter.fillRect(rect, ToQColor(crColor));
    });
}

void QtSurface::DoDrawText(POINT at, std::string_view text, const vorn::gdi::FontFace& font, const vorn::gdi::TextColors& colors)
{
    auto* face = dynamic_cast<const QtFontFace*>(&font);
    if (face == nullptr)
        return;
    QString qtext = FromAnsi(text);
    QFontMetrics metrics(face->Font());
    QRect cell(at.x, at.y, metrics.horizontalAdvance(qtext), metrics.height());
    Paint([&](QPainter& painter) {
        if (colors.bOpaque)
            painter.fillRect(cell, ToQColor(colors.back));
        painter.setFont(face->Font());
        painter.setPen(ToQColor(colors.text));
        // drawText takes the baseline, not the top: with at.y 10 and an ascent of 12 it is given
        // 22.
        painter.drawText(QPoint(at.x, at.y + metrics.ascent()), qtext);
    });
}

// A copy within one bitmap reads the source before it is overwritten.
void QtSurface::DoCopyFrom(POINT at, SIZE size, const vorn::gdi::Surface& source, POINT from)
{
    const QImage* image = ImageOf(&source);
    if (image == nullptr)
        return;
    const int ratio = PixelRatioOf(*image);
    // QImage::copy counts in device pixels, hence the scaling; at ratio 2 a width of 20 reads 40
    // pixels, which the ratio set below shows as 20 again.
    QImage region = image->copy(QRect(from.x * ratio, from.y * ratio, size.cx * ratio, size.cy * ratio));
    region.setDevicePixelRatio(ratio);
    Paint([&](QPainter& painter) {
        // Source mode replaces the target's pixels, alpha included, instead of blending with them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(at.x, at.y), region);
    });
}

void QtSurface::DoDrawIcon(POINT at, const vorn::gdi::Surface& icon)
{
    const QImage* image = ImageOf(&icon);
    if (image == nullptr)
        return;
    Paint([&](QPainter& painter) { painter.drawImage(QPoint(at.x, at.y), *image); });
}

void PainterSurface::Paint(const std::function<void(QPainter&)>& draw)
{
    // The painter is shared between operations, so the font, pen or composition mode set by one
    // must not reach the next.
    m_painter->save();
    draw(*m_painter);
    m_painter->restore();
}

// On a screen of twice the density, a picture drawn for it is shown at its own pixels.
void PainterSurface::DoCopyFrom(POINT at, SIZE size, const vorn::gdi::Surface& source, POINT from)
{
    auto* bitmap = dynamic_cast<const ImageSurface*>(&source);
    if (bitmap == nullptr || bitmap->DenseImage().isNull() || m_painter->device()->devicePixelRatioF() < 1.5) {
        QtSurface::DoCopyFrom(at, size, source, from);
        return;
    }
    // The source rectangle is in dense pixels and the target in logical ones: from.x 5 and width
    // 10 read 20 pixels starting at 10.
    QRect denseRect(2 * from.x, 2 * from.y, 2 * size.cx, 2 * size.cy);
    Paint([&](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRect(at.x, at.y, size.cx, size.cy), bitmap->DenseImage(), denseRect);
    });
}

}
