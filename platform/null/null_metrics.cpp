// The screen and the fonts' measures, fixed: those the Qt desktop gives at 96 dpi with the
// IPA faces in place of the Japanese ones, so that a dialog comes out the same size here.
#include <array>

#include "user/desktop_events.h"
#include "null_desktop.h"

namespace vorn::null {
namespace {

constexpr int kDpi = 96;
// The screen of Qt's offscreen platform.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 800;

struct FaceUnits {
    const char* face;
    int nPointSize;
    int cx, cy;
};

// As measured on the Qt desktop.
constexpr std::array kMeasured = {
    FaceUnits { "ＭＳ Ｐゴシック", 9, 7, 13 },
    FaceUnits { "ＭＳ Ｐゴシック", 12, 10, 17 },
    FaceUnits { "ＭＳ Ｐゴシック", 20, 16, 29 },
    FaceUnits { "ＭＳ ゴシック", 9, 6, 13 },
};

int PixelHeight(int nPointSize)
{
    // As GDI rounds a point size to a character height.
    return (nPointSize * 10 * kDpi + 360) / 720;
}

}

void NullDesktop::DialogBaseUnits(const std::string& face, int nPointSize, int* pcx, int* pcy, int* pPixelHeight)
{
    *pPixelHeight = PixelHeight(nPointSize);
    const FaceUnits* nearest = &kMeasured[0];
    for (const FaceUnits& units : kMeasured) {
        if (units.face == face && units.nPointSize == nPointSize) {
            *pcx = units.cx;
            *pcy = units.cy;
            return;
        }
        if (units.face == face)
            nearest = &units;
    }
    // A face or size not measured: the nearest measured face, scaled to this height.
    int measuredHeight = PixelHeight(nearest->nPointSize);
    *pcx = (nearest->cx * *pPixelHeight + measuredHeight / 2) / measuredHeight;
    *pcy = (nearest->cy * *pPixelHeight + measuredHeight / 2) / measuredHeight;
}

int NullDesktop::ScreenMetric(int nIndex)
{
    switch (nIndex) {
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXSCREEN: return kScreenWidth;
    case SM_CYSCREEN: return kScreenHeight;
    default: return 0;
    }
}

void NullDesktop::CenterOnScreen(HWND hWnd)
{
    const RECT& r = vorn::user::peer::Rect(hWnd);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = (kScreenWidth - w) / 2, y = (kScreenHeight - h) / 2;
    vorn::user::events::Placed(hWnd, { x, y, x + w, y + h });
}

}
