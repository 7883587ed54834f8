// Windows face names mapped to the installed Japanese faces, and fonts sized as GDI
// sizes them.
#pragma once

#include <QFont>

#include <string>

namespace vorn::qt {

// "ＭＳ ゴシック" to IPAGothic, "ＭＳ Ｐゴシック" to IPAPGothic, the Mincho names likewise;
// where an IPA face is missing, to another installed Japanese face (VL Gothic, Noto Sans
// CJK JP, Takao, ...). With no Japanese face at all, says so on stderr, once. Called when
// the application object starts, before any window is made.
void InstallSubstitutions();

// The dialog base units that the IPA face standing for a Windows face gives at a pixel
// height, whichever face is installed: the templates' layout was made with them. False
// for a face without such figures.
bool IpaBaseUnits(const std::string& utf8Face, int nPixelHeight, int* pcx, int* pcy);

// A point size in tenths of a point at a resolution, as a pixel height: 90 at 96 dpi
// gives 12 pixels.
int PixelHeight(int nTenthsOfPoint, int nDpi);

// The font for a face name as written in the resources (UTF-8), at a pixel height.
QFont FontForFace(const std::string& utf8Face, int nPixelHeight);

// The display's resolution in dots per inch (96 on the offscreen platform).
int ScreenDpi();

}
