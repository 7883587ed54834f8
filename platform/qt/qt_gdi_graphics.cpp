// The Qt graphics: the factory of the graphics service's surfaces and fonts.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <memory>

#include "qt_fonts.h"
#include "qt_gdi.h"
#include "qt_gdi_surfaces.h"

namespace vorn::qt {

namespace {

// Keeps no state, so one instance can serve the whole program; what its methods create belongs to
// the caller. Sizes passed in and reported are logical pixels, while the images behind them may
// hold more device pixels.
class QtGraphics : public vorn::gdi::Graphics {
public:
    std::unique_ptr<vorn::gdi::Surface> CreateBitmap(int nWidth, int nHeight) override
    {
        if (nWidth <= 0 || nHeight <= 0)
            return nullptr;
        const int ratio = ScreenPixelRatio();
        // At ratio 2 a bitmap of 100 by 20 gets 200 by 40 device pixels; ImageSurface::Size
        // divides by the ratio again and still reports 100 by 20.
        QImage image(nWidth * ratio, nHeight * ratio, QImage::Format_RGB32);
        if (image.isNull())
            return nullptr;
        // With the ratio set, a painter on the image works in logical coordinates. A new QImage
        // has undefined contents, so the fill is needed too.
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        return std::make_unique<ImageSurface>(std::move(image));
    }

    std::unique_ptr<vorn::gdi::Surface> BitmapFromImage(const vorn::rc::Image& image, const vorn::rc::Image* dense) override
    {
        QImage qimage = ImageFromResource(image);
        if (qimage.isNull())
            return nullptr;
        // The dense picture must be exactly twice the size, 64 by 32 for one of 32 by 16, because
        // copies find their place in it by doubling coordinates. Otherwise the plain picture is
        // brought to the screen's density.
        if (dense && ScreenPixelRatio() >= 2 && dense->width == 2 * qimage.width() && dense->height == 2 * qimage.height())
            return std::make_unique<ImageSurface>(std::move(qimage), ImageFromResource(*dense));
        return std::make_unique<ImageSurface>(AtScreenDensity(std::move(qimage)));
    }

    std::unique_ptr<vorn::gdi::FontFace> CreateFont(int nTenthsOfPoint, int nDpi, std::string_view face) override
    {
        if (nTenthsOfPoint <= 0 || nDpi <= 0)
            return nullptr;
        QFont font = vorn::qt::FontForFace(std::string(face), vorn::qt::PixelHeight(nTenthsOfPoint, nDpi));
        // Full hinting snaps IPAGothic's underscore at 12 px to a line of no height
        // ("a_440.wav" drawn as "a 440.wav"); hinting the vertical alone keeps it one row thick.
        font.setHintingPreference(QFont::PreferVerticalHinting);
        return std::make_unique<QtFontFace>(std::move(font));
    }

    std::unique_ptr<vorn::gdi::FontFace> SystemFont() override
    {
        // The height is in pixels, as the one CreateFont computes, so this font does not follow
        // Dpi().
        return std::make_unique<QtFontFace>(vorn::qt::FontForFace("ＭＳ ゴシック", 16));
    }

    std::unique_ptr<vorn::gdi::Surface> CreateIcon(const vorn::rc::Image& image, const std::vector<vorn::rc::Image>& sizes) override
    {
        QImage qimage = ImageFromResource(image);
        if (qimage.isNull())
            return nullptr;
        std::vector<QImage> qsizes;
        // Premultiplied, as a pixmap keeps them: the window icon's pixmaps then share these
        // pixels instead of holding a converted copy of every size.
        for (const vorn::rc::Image& size : sizes) {
            // A size with unusable pixels becomes a null image, stays null through the conversion
            // and is left out.
            QImage converted = ImageFromResource(size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (!converted.isNull())
                qsizes.push_back(std::move(converted));
        }
        // Sizes() thus holds at least one image. This must precede the move of qimage below.
        if (qsizes.empty())
            qsizes.push_back(qimage);
        return std::make_unique<IconSurface>(std::move(qimage), std::move(qsizes));
    }

    int Dpi() const override { return vorn::qt::ScreenDpi(); }

    SIZE ScreenSize() const override
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? SIZE { screen->geometry().width(), screen->geometry().height() } : SIZE { 0, 0 };
    }
};

}

void UseQtGraphics()
{
    // Made on the first call and alive to the end of the run, so the reference handed over
    // outlasts this function.
    static QtGraphics graphics;
    vorn::gdi::UseGraphics(graphics);
}

int QtFontFace::Height() const { return QFontMetrics(m_font).height(); }
int QtFontFace::Ascent() const { return QFontMetrics(m_font).ascent(); }
int QtFontFace::AverageCharWidth() const { return QFontMetrics(m_font).averageCharWidth(); }

SIZE QtFontFace::TextExtent(std::string_view text) const
{
    QFontMetrics metrics(m_font);
    // The width is the sum of the advances, not the inked extent; the height is the font's, even
    // for empty text. DoDrawText fills a cell of the same size.
    return SIZE { metrics.horizontalAdvance(FromAnsi(text)), metrics.height() };
}

QString FromAnsi(std::string_view text)
{
    // The code page of the program's text is the locale's, UTF-8 here.
    return text.empty() ? QString() : QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

QImage ImageFromResource(const vorn::rc::Image& image)
{
    // The factors are widened before multiplying, since 50000 by 50000 would overflow an int.
    // Surplus pixels are ignored; too few would make the loop read past the end.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < size_t(image.width) * size_t(image.height))
        return QImage();
    const size_t count = size_t(image.width) * size_t(image.height);
    // An alpha plane that is too short is ignored as a whole, and the picture becomes opaque.
    const bool hasAlpha = image.alpha.size() >= count;
    QImage qimage(image.width, image.height, hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(qimage.scanLine(y));
        for (int x = 0; x < image.width; ++x) {
            const size_t at = size_t(y) * size_t(image.width) + size_t(x);
            // Alpha 0x80 over pixel 0x102030 gives 0x80102030; the pixel's own top byte has to be
            // zero for the alpha to come out unchanged.
            line[x] = uint32_t(hasAlpha ? image.alpha[at] : 0xFF) << 24 | image.pixels[at];
        }
    }
    return qimage;
}

}
