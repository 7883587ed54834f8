// Draws Vorn's pictures: the twenty picture-button bitmaps, the banner background
// and the program icon (as ICO for the resources, and PNG at every size the desktop's
// icon theme asks for, and SVG, for the desktop).
//   draw_resources <res folder>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// Symbols, drawn at an offset so that a pressed button can shift its symbol.
using Symbol = void (*)(Canvas&, int dx, int dy, Rgb colour);

// Rows y0..y1 around the middle row; half-width grows from the tip to the base.
void Wedge(Canvas& c, int base, int tip, int y0, int y1, int dx, int dy, Rgb colour)
{
    const int middle = (y0 + y1) / 2;
    const int halfHeight = middle - y0;
    for (int y = y0; y <= y1; ++y) {
        const int reach = (halfHeight - std::abs(y - middle)) * (tip - base) / halfHeight;
        const int from = std::min(base, base + reach);
        const int to = std::max(base, base + reach);
        c.FillRect(from + dx, y + dy, to + dx, y + dy, colour);
    }
}

void PlaySymbol(Canvas& c, int dx, int dy, Rgb colour) { Wedge(c, 12, 24, 9, 25, dx, dy, colour); }
void StopSymbol(Canvas& c, int dx, int dy, Rgb colour) { c.FillRect(11 + dx, 11 + dy, 23 + dx, 23 + dy, colour); }

void PreSymbol(Canvas& c, int dx, int dy, Rgb colour)
{
    c.FillRect(9 + dx, 10 + dy, 11 + dx, 24 + dy, colour);
    Wedge(c, 24, 13, 10, 24, dx, dy, colour);
}

void NextSymbol(Canvas& c, int dx, int dy, Rgb colour)
{
    Wedge(c, 10, 21, 10, 24, dx, dy, colour);
    c.FillRect(23 + dx, 10 + dy, 25 + dx, 24 + dy, colour);
}

void IconSymbol(Canvas& c, int dx, int dy, Rgb colour) { c.FillRect(9 + dx, 22 + dy, 19 + dx, 24 + dy, colour); }

// Two rings: raised is light above and left, dark below and right; sunken the reverse.
void Bevel(Canvas& c, Rgb face, bool raised)
{
    const Rgb light = Mix(face, kWhite, 0.5);
    const Rgb shadow = Mix(face, kBlack, 0.45);
    const Rgb outerLit = raised ? kWhite : shadow;
    const Rgb outerDark = raised ? kBlack : kWhite;
    const Rgb innerLit = raised ? light : kBlack;
    const Rgb innerDark = raised ? shadow : light;
    const int last = c.width - 1;
    c.FillRect(0, 0, last, 0, outerLit);
    c.FillRect(0, 0, 0, last, outerLit);
    c.FillRect(1, 1, last - 1, 1, innerLit);
    c.FillRect(1, 1, 1, last - 1, innerLit);
    c.FillRect(0, last, last, last, outerDark);
    c.FillRect(last, 0, last, last, outerDark);
    c.FillRect(1, last - 1, last - 1, last - 1, innerDark);
    c.FillRect(last - 1, 1, last - 1, last - 1, innerDark);
}

// Every other pixel of a rectangle just inside the bevel, as a focused button shows it.
void FocusDots(Canvas& c)
{
    const int inset = 4;
    const int far = c.width - 1 - inset;
    for (int i = inset; i <= far; ++i) {
        for (const auto& [x, y] : { std::pair { i, inset }, std::pair { i, far }, std::pair { inset, i }, std::pair { far, i } }) {
            if ((x + y) % 2 == 0)
                c.Set(x, y, kBlack);
        }
    }
}

Canvas ButtonLook(Rgb face, Symbol symbol, char look)
{
    Canvas c(kButtonSide, kButtonSide, face);
    Bevel(c, face, look != 'D');
    switch (look) {
    case 'U':
    case 'F':
        symbol(c, 0, 0, kBlack);
        if (look == 'F')
            FocusDots(c);
        break;
    case 'D':
        symbol(c, 1, 1, kPressedSymbol);
        break;
    case 'X':
        symbol(c, 1, 1, kWhite);
        symbol(c, 0, 0, kDisabledSymbol);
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
        for (char look : { 'U', 'D', 'F', 'X' })
            WriteBytes(dir + "/bmp/" + button.name + look + ".bmp", Bmp24(ButtonLook(button.face, button.symbol, look)));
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
    const art::Canvas icon = art::Jukebox();
    art::WriteBytes(dir + "/Vorn.ico", art::Ico24(icon));
    art::WriteBytes(dir + "/vorn.png", art::PngRgba(icon));
    // 32 pixels is the hand-drawn icon itself; the other sizes are drawn from its shapes.
    const std::string theme = dir + "/icons/hicolor/";
    for (int side : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        const std::string folder = theme + std::to_string(side) + "x" + std::to_string(side) + "/apps";
        std::filesystem::create_directories(folder);
        art::WriteBytes(folder + "/vorn.png", side == 32 ? art::PngRgba(icon) : art::PngRgba(art::JukeboxPicture(side)));
    }
    std::filesystem::create_directories(theme + "scalable/apps");
    art::WriteBytes(theme + "scalable/apps/vorn.svg", art::JukeboxSvg());
    return 0;
}
