// Draws Vorn's pictures: the twenty picture-button bitmaps, the banner background
// and the program icon (as ICO for the resources, and PNG at every size the desktop's
// icon theme asks for, and SVG, for the desktop).
//   draw_resources <res folder>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "jukebox_shape.h"
#include "picture_writers.h"

namespace art {

namespace {

constexpr int kButtonSide = 35;
constexpr Rgb kBlack { 0, 0, 0 };
constexpr Rgb kWhite { 255, 255, 255 };
constexpr Rgb kPressedSymbol { 0, 0, 255 };
constexpr Rgb kDisabledSymbol { 128, 128, 128 };

Rgb Mix(Rgb a, Rgb b, double t)
{
    auto channel = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return { channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b) };
}

// Drawing in the button's own units (35 a side) on a canvas of scale pixels a unit: the
// 1x bitmaps, and the 2x ones for screens of twice the density, whose slopes and dots are
// drawn at their finer pixels rather than doubled.
struct Pen {
    Canvas& c;
    int scale;
    // Units x0..x1, y0..y1, inclusive, moved by dx, dy units.
    void Fill(int x0, int y0, int x1, int y1, Rgb colour, int dx = 0, int dy = 0)
    {
        c.FillRect((x0 + dx) * scale, (y0 + dy) * scale, (x1 + dx + 1) * scale - 1, (y1 + dy + 1) * scale - 1, colour);
    }
};

// Symbols, drawn at an offset so that a pressed button can shift its symbol.
using Symbol = void (*)(Pen&, int dx, int dy, Rgb colour);

// Rows y0..y1 around the middle row; half-width grows from the tip to the base. Each
// pixel row takes the reach at its own centre.
void Wedge(Pen& pen, int base, int tip, int y0, int y1, int dx, int dy, Rgb colour)
{
    const int s = pen.scale;
    const int middle = (y0 + y1) / 2;
    const int halfHeight = middle - y0;
    for (int row = y0 * s; row < (y1 + 1) * s; ++row) {
        const double y = (row + 0.5) / s - 0.5;
        const int reach = static_cast<int>((halfHeight - std::abs(y - middle)) * (tip - base) / halfHeight * s);
        const int from = std::min(base * s, base * s + reach);
        const int to = std::max(base * s, base * s + reach) + s - 1;
        pen.c.FillRect(from + dx * s, row + dy * s, to + dx * s, row + dy * s, colour);
    }
}

void PlaySymbol(Pen& p, int dx, int dy, Rgb colour) { Wedge(p, 12, 24, 9, 25, dx, dy, colour); }
void StopSymbol(Pen& p, int dx, int dy, Rgb colour) { p.Fill(11, 11, 23, 23, colour, dx, dy); }

void PreSymbol(Pen& p, int dx, int dy, Rgb colour)
{
    p.Fill(9, 10, 11, 24, colour, dx, dy);
    Wedge(p, 24, 13, 10, 24, dx, dy, colour);
}

void NextSymbol(Pen& p, int dx, int dy, Rgb colour)
{
    Wedge(p, 10, 21, 10, 24, dx, dy, colour);
    p.Fill(23, 10, 25, 24, colour, dx, dy);
}

void IconSymbol(Pen& p, int dx, int dy, Rgb colour) { p.Fill(9, 22, 19, 24, colour, dx, dy); }

// Two rings: raised is light above and left, dark below and right; sunken the reverse.
void Bevel(Pen& p, Rgb face, bool raised)
{
    const Rgb light = Mix(face, kWhite, 0.5);
    const Rgb shadow = Mix(face, kBlack, 0.45);
    const Rgb outerLit = raised ? kWhite : shadow;
    const Rgb outerDark = raised ? kBlack : kWhite;
    const Rgb innerLit = raised ? light : kBlack;
    const Rgb innerDark = raised ? shadow : light;
    const int last = kButtonSide - 1;
    p.Fill(0, 0, last, 0, outerLit);
    p.Fill(0, 0, 0, last, outerLit);
    p.Fill(1, 1, last - 1, 1, innerLit);
    p.Fill(1, 1, 1, last - 1, innerLit);
    p.Fill(0, last, last, last, outerDark);
    p.Fill(last, 0, last, last, outerDark);
    p.Fill(1, last - 1, last - 1, last - 1, innerDark);
    p.Fill(last - 1, 1, last - 1, last - 1, innerDark);
}

// Every other pixel of a rectangle just inside the bevel, as a focused button shows it:
// a line one pixel thin at any scale.
void FocusDots(Pen& p)
{
    const int inset = 4 * p.scale;
    const int far = (kButtonSide - 4) * p.scale - 1;
    for (int i = inset; i <= far; ++i) {
        for (const auto& [x, y] : { std::pair { i, inset }, std::pair { i, far }, std::pair { inset, i }, std::pair { far, i } }) {
            if ((x + y) % 2 == 0)
                p.c.Set(x, y, kBlack);
        }
    }
}

Canvas ButtonLook(Rgb face, Symbol symbol, char look, int scale)
{
    Canvas c(kButtonSide * scale, kButtonSide * scale, face);
    Pen p { c, scale };
    Bevel(p, face, look != 'D');
    switch (look) {
    case 'U':
    case 'F':
        symbol(p, 0, 0, kBlack);
        if (look == 'F')
            FocusDots(p);
        break;
    case 'D':
        symbol(p, 1, 1, kPressedSymbol);
        break;
    case 'X':
        symbol(p, 1, 1, kWhite);
        symbol(p, 0, 0, kDisabledSymbol);
        break;
    }
    return c;
}

struct Button {
    const char* name;
    Rgb face;
    Symbol symbol;
};

void DrawButtons(const std::string& dir)
{
    const Rgb lightBlue { 0x9F, 0xC0, 0xD0 };
    const Rgb pink { 0xEF, 0xA0, 0xAF };
    const Rgb tan { 0xDF, 0xBF, 0x9F };
    const Button buttons[] = {
        { "PLAY", lightBlue, PlaySymbol },
        { "STOP", lightBlue, StopSymbol },
        { "PRE", pink, PreSymbol },
        { "NEXT", pink, NextSymbol },
        { "ICON", tan, IconSymbol },
    };
    for (const Button& button : buttons) {
        for (char look : { 'U', 'D', 'F', 'X' }) {
            const std::string name = dir + "/bmp/" + button.name + look;
            WriteBytes(name + ".bmp", Bmp24(ButtonLook(button.face, button.symbol, look, 1)));
            WriteBytes(name + "@2x.bmp", Bmp24(ButtonLook(button.face, button.symbol, look, 2)));
        }
    }
}

// The icon: a jukebox with an arched top of coloured lights, a record behind glass,
// a row of selector buttons and a speaker grille.
bool InJukebox(int x, int y)
{
    const double dx = x + 0.5 - 16.0;
    const double dy = y + 0.5 - 14.0;
    return x >= 5 && x <= 26 && y <= 29 && (y >= 14 || dx * dx + dy * dy <= 11.0 * 11.0);
}

Rgb ArchLight(int x, int y)
{
    const Rgb lights[] = { { 230, 40, 40 }, { 250, 150, 30 }, { 250, 230, 60 }, { 60, 190, 80 }, { 60, 120, 230 } };
    const double angle = std::atan2(14.0 - (y + 0.5), x + 0.5 - 16.0);  // 0 at the right, pi at the left
    const int index = std::min(4, static_cast<int>(angle / 3.14159265 * 5));
    return lights[std::max(0, index)];
}

Rgb RecordBehindGlass(int x, int y, Rgb glass)
{
    const double dx = x + 0.5 - 16.0;
    const double dy = y + 0.5 - 11.5;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r < 1.2)
        return { 220, 50, 50 };
    return r < 3.3 ? Rgb { 30, 30, 30 } : glass;
}

void DrawJukeboxPixel(Canvas& c, int x, int y)
{
    const Rgb wood { 150, 80, 40 };
    const Rgb outline { 70, 35, 20 };
    const Rgb glass { 170, 220, 240 };
    const Rgb grille { 60, 30, 15 };
    const Rgb gold { 210, 170, 70 };
    const double dx = x + 0.5 - 16.0;
    const double dy = y + 0.5 - 14.0;
    const double r = std::sqrt(dx * dx + dy * dy);
    const bool edge = !InJukebox(x - 1, y) || !InJukebox(x + 1, y) || !InJukebox(x, y - 1) || !InJukebox(x, y + 1);
    Rgb colour = wood;
    if (edge)
        colour = outline;
    else if (y < 14 && r >= 7.5 && r < 9.5)
        colour = ArchLight(x, y);
    else if (y < 16 && r < 6.5)
        colour = RecordBehindGlass(x, y, glass);
    else if (y == 17 && x >= 8 && x <= 23 && x % 3 == 2)
        colour = (x / 3) % 2 ? kWhite : gold;
    else if (y >= 20 && y <= 26 && x >= 9 && x <= 22)
        colour = y % 2 ? gold : grille;
    c.At(x, y) = colour;
}

Canvas Jukebox()
{
    const Rgb background { 224, 200, 200 };
    Canvas c(32, 32, background);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool foot = (y == 30 || y == 31) && ((x >= 6 && x <= 8) || (x >= 23 && x <= 25));
            if (InJukebox(x, y))
                DrawJukeboxPixel(c, x, y);
            else if (foot)
                c.At(x, y) = { 70, 35, 20 };
            else
                c.clear[static_cast<size_t>(y * 32 + x)] = true;
        }
    }
    return c;
}

}

}

int main(int argc, char** argv)
{
    const std::string dir = argc > 1 ? argv[1] : ".";
    art::DrawButtons(dir);
    // The banner is painted over at start-up; only its size matters, and its blue
    // makes a banner that was never painted plain to see.
    art::WriteBytes(dir + "/banner.bmp", art::Bmp4Filled(335, 18, 12));
    // 32 pixels is the hand-drawn icon itself; the other sizes are drawn from its shapes.
    const art::RgbaPicture handDrawn = art::WithAlpha(art::Jukebox());
    auto iconAt = [&](int side) { return side == 32 ? handDrawn : art::JukeboxPicture(side); };
    std::vector<art::RgbaPicture> iconSizes;
    for (int side : { 16, 24, 32, 48, 64, 128, 256 })
        iconSizes.push_back(iconAt(side));
    art::WriteBytes(dir + "/Vorn.ico", art::Ico32(iconSizes));
    art::WriteBytes(dir + "/vorn.png", art::PngRgba(handDrawn));
    const std::string theme = dir + "/icons/hicolor/";
    for (int side : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        const std::string folder = theme + std::to_string(side) + "x" + std::to_string(side) + "/apps";
        std::filesystem::create_directories(folder);
        art::WriteBytes(folder + "/vorn.png", art::PngRgba(iconAt(side)));
    }
    std::filesystem::create_directories(theme + "scalable/apps");
    art::WriteBytes(theme + "scalable/apps/vorn.svg", art::JukeboxSvg());
    return 0;
}
