#include <cstring>

#include "qt_gdi_surfaces.h"

namespace vorn::qt {

SIZE ImageSurface::Size() const
{
    const int ratio = PixelRatioOf(m_image);
    return SIZE { m_image.width() / ratio, m_image.height() / ratio };
}

void ImageSurface::Paint(const std::function<void(QPainter&)>& draw)
{
    {
        QPainter painter(&m_image);
        draw(painter);
    }
    m_dense = QImage();
}

void ImageSurface::DoCopyFrom(POINT at, SIZE size, const vorn::gdi::Surface& source, POINT from)
{
    auto* bitmap = dynamic_cast<const ImageSurface*>(&source);
    if (bitmap && CopyPixels(QPoint(at.x, at.y), *bitmap, QRect(from.x, from.y, size.cx, size.cy)))
        return;
    QtSurface::DoCopyFrom(at, size, source, from);
}

// A copy between two bitmaps of one 32-bit format, row by row: the pixels that the
// painter's source mode gives, without a painter or a copy of the source; the banner
// makes one every tick. False when the source rectangle leaves its bitmap: the painter
// then decides.
bool ImageSurface::CopyPixels(QPoint at, const ImageSurface& source, QRect from)
{
    const int ratio = PixelRatioOf(m_image);
    if (PixelRatioOf(source.m_image) != ratio)
        return false;
    at *= ratio;
    from = QRect(from.topLeft() * ratio, from.size() * ratio);
    if (m_image.format() != source.m_image.format() || m_image.depth() != 32 || !source.m_image.rect().contains(from))
        return false;
    QRect to = QRect(at, from.size()).intersected(m_image.rect());
    if (to.isEmpty())
        return true;
    from = QRect(from.topLeft() + (to.topLeft() - at), to.size());
    uchar* destBits = m_image.bits();
    const uchar* sourceBits = source.m_image.constBits();
    qsizetype destStride = m_image.bytesPerLine(), sourceStride = source.m_image.bytesPerLine();
    size_t rowBytes = size_t(to.width()) * 4;
    // Within one bitmap, a copy downward goes from the bottom row up.
    bool bottomUp = this == &source && to.top() > from.top();
    for (int i = 0; i < to.height(); ++i) {
        int row = bottomUp ? to.height() - 1 - i : i;
        std::memmove(destBits + (to.top() + row) * destStride + to.left() * 4,
            sourceBits + (from.top() + row) * sourceStride + from.left() * 4, rowBytes);
    }
    m_dense = QImage();
    return true;
}

}
