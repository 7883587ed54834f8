#include "qt_fonts.h"
#include "qt_gdi.h"
#include "qt_gdi_handles.h"

namespace qtgdi {

QString FromAnsi(LPCTSTR lpsz, int nCount)
{
    // The code page of the program's text is the locale's, UTF-8 here.
    return lpsz && nCount > 0 ? QString::fromLocal8Bit(lpsz, nCount) : QString();
}

const QImage* ImageOf(HBITMAP hBitmap)
{
    HBITMAP__* bitmap = BitmapOf(hBitmap);
    return bitmap ? &bitmap->image : nullptr;
}

uint64_t NewPixelStamp()
{
    static uint64_t s_last = 0;
    return ++s_last;
}

uint64_t PixelStampOf(HBITMAP hBitmap)
{
    HBITMAP__* bitmap = BitmapOf(hBitmap);
    return bitmap ? bitmap->stamp : 0;
}

bool BrushColorOf(HBRUSH hBrush, COLORREF* pColor)
{
    return gdi::BrushColor(hBrush, pColor);
}

// Null for an image whose pixels do not fill its size.
QImage ImageFromResource(const rc::Image& image)
{
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < size_t(image.width) * size_t(image.height))
        return QImage();
    const size_t count = size_t(image.width) * size_t(image.height);
    const bool hasAlpha = image.alpha.size() >= count;
    QImage qimage(image.width, image.height, hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(qimage.scanLine(y));
        for (int x = 0; x < image.width; ++x) {
            const size_t at = size_t(y) * size_t(image.width) + size_t(x);
            line[x] = uint32_t(hasAlpha ? image.alpha[at] : 0xFF) << 24 | image.pixels[at];
        }
    }
    return qimage;
}

// Icons are resources: each lives to the end of the run.
HICON CreateIconFromImage(const rc::Image& image, const std::vector<rc::Image>& sizes)
{
    QImage qimage = ImageFromResource(image);
    if (qimage.isNull())
        return nullptr;
    std::vector<QImage> qsizes;
    // Premultiplied, as a pixmap keeps them: the window icon's pixmaps then share these
    // pixels instead of holding a converted copy of every size.
    for (const rc::Image& size : sizes) {
        QImage converted = ImageFromResource(size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (!converted.isNull())
            qsizes.push_back(std::move(converted));
    }
    if (qsizes.empty())
        qsizes.push_back(qimage);
    return RegisterIcon(std::move(qimage), std::move(qsizes));
}

std::vector<QImage> SizesOfIcon(HICON hIcon)
{
    HICON__* icon = IconOf(hIcon);
    return icon ? icon->sizes : std::vector<QImage>();
}

const QImage* ImageOfIcon(HICON hIcon)
{
    HICON__* icon = IconOf(hIcon);
    return icon ? &icon->image : nullptr;
}

}

namespace gdi {

using namespace qtgdi;

HBRUSH CreateSolidBrush(COLORREF crColor)
{
    return static_cast<HBRUSH>(RegisterObject(std::make_unique<HBRUSH__>(crColor & 0xFFFFFF)));
}

bool BrushColor(HBRUSH hBrush, COLORREF* pColor)
{
    HBRUSH__* brush = BrushOf(hBrush);
    if (brush == nullptr || pColor == nullptr)
        return false;
    *pColor = brush->color;
    return true;
}

HFONT CreatePointFont(int nTenthsOfPoint, int nDpi, LPCTSTR lpszFaceName)
{
    if (lpszFaceName == nullptr || nTenthsOfPoint <= 0 || nDpi <= 0)
        return nullptr;
    QFont font = qtfonts::FontForFace(lpszFaceName, qtfonts::PixelHeight(nTenthsOfPoint, nDpi));
    // Full hinting snaps IPAGothic's underscore at 12 px to a line of no height ("a_440.wav"
    // drawn as "a 440.wav"); hinting the vertical alone keeps it one row thick.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return static_cast<HFONT>(RegisterObject(std::make_unique<HFONT__>(std::move(font))));
}

HBITMAP CreateBitmap(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return nullptr;
    const int ratio = ScreenPixelRatio();
    QImage image(nWidth * ratio, nHeight * ratio, QImage::Format_RGB32);
    if (image.isNull())
        return nullptr;
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return static_cast<HBITMAP>(RegisterObject(std::make_unique<HBITMAP__>(std::move(image))));
}

// Bitmaps are device bitmaps of the display: 32 bits a pixel, whatever they were loaded from.
bool GetBitmapInfo(HBITMAP hBitmap, BITMAP* pBitmap)
{
    HBITMAP__* bitmap = BitmapOf(hBitmap);
    if (bitmap == nullptr || pBitmap == nullptr)
        return false;
    *pBitmap = BITMAP {};
    const int ratio = PixelRatioOf(bitmap->image);
    pBitmap->bmWidth = bitmap->image.width() / ratio;
    pBitmap->bmHeight = bitmap->image.height() / ratio;
    pBitmap->bmWidthBytes = LONG(bitmap->image.bytesPerLine());
    pBitmap->bmPlanes = 1;
    pBitmap->bmBitsPixel = 32;
    return true;
}

}
