// How many device pixels the program's bitmaps hold for each of their logical pixels.
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "qt_gdi_surfaces.h"

namespace vorn::qt {

// Whole numbers only, halves rounded up and never below 1: 1.25 gives 1, 1.5 gives 2.
int ScreenPixelRatio()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? std::max(1, int(std::lround(screen->devicePixelRatio()))) : 1;
}

int PixelRatioOf(const QImage& image)
{
    return std::max(1, int(std::lround(image.devicePixelRatio())));
}

QImage AtScreenDensity(QImage image)
{
    const int ratio = ScreenPixelRatio();
    if (ratio == 1 || image.isNull())
        return image;
    // Repeats pixels without blending: at ratio 2 a 32x32 image becomes 64x64, and the ratio set
    // next keeps its logical size at 32x32.
    QImage dense = image.scaled(image.size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    dense.setDevicePixelRatio(ratio);
    return dense;
}

}
