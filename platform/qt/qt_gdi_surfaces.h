// The Qt graphics' bitmaps, icons and fonts. Private to the qt_gdi_*.cpp files.
#pragma once

#include <QFont>
#include <QImage>

#include <string_view>
#include <utility>
#include <vector>

#include "rc/resources.h"
#include "qt_gdi.h"

namespace vorn::qt {

// A bitmap: an image at the screen's density, and, for a picture from the resources, the
// same picture at twice the density for screens of a device pixel ratio of 2, dropped
// once the program draws on the bitmap.
class ImageSurface : public QtSurface {
public:
    explicit ImageSurface(QImage image, QImage dense = QImage()) : m_image(std::move(image)), m_dense(std::move(dense)) { }
    SIZE Size() const override;
    LONG RowBytes() const override { return LONG(m_image.bytesPerLine()); }
    const QImage* Image() const override { return &m_image; }
    const QImage& DenseImage() const { return m_dense; }

protected:
    void Paint(const std::function<void(QPainter&)>& draw) override;
    void DoCopyFrom(POINT at, SIZE size, const vorn::gdi::Surface& source, POINT from) override;

private:
    bool CopyPixels(QPoint at, const ImageSurface& source, QRect from);

    QImage m_image;
    QImage m_dense;
};

// An icon: the image drawn, and every size the resource holds.
class IconSurface : public ImageSurface {
public:
    IconSurface(QImage image, std::vector<QImage> sizes) : ImageSurface(std::move(image)), m_sizes(std::move(sizes)) { }
    const std::vector<QImage>& Sizes() const { return m_sizes; }

private:
    std::vector<QImage> m_sizes;
};

class QtFontFace : public vorn::gdi::FontFace {
public:
    explicit QtFontFace(QFont font) : m_font(std::move(font)) { }
    const QFont& Font() const { return m_font; }
    int Height() const override;
    int Ascent() const override;
    int AverageCharWidth() const override;
    SIZE TextExtent(std::string_view text) const override;

private:
    QFont m_font;
};

// Device pixels a logical pixel on the screen: the program's own bitmaps are made at the
// screen's density, so that a screen of twice the density shows them at its own pixels.
int ScreenPixelRatio();
int PixelRatioOf(const QImage& image);
// A picture drawn at one pixel a logical pixel, at the screen's density.
QImage AtScreenDensity(QImage image);

// The program's text, in the locale's code page.
QString FromAnsi(std::string_view text);
// Null for an image whose pixels do not fill its size.
QImage ImageFromResource(const vorn::rc::Image& image);

}
