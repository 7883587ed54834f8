/*
 * Defines one jukebox drawing twice: as a function of a point and as SVG text. JukeboxAt sorts a
 * point into cabinet, foot or nothing and leaves the colour of cabinet points to InsideCabinet.
 * JukeboxPicture calls it many times per pixel and averages the answers, while JukeboxSvg writes
 * the shapes with their coordinates spelled out again. The two paths share only the colour
 * constants, so a change to a shape has to be made in both.
 */
#include "jukebox_shape.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace art {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr Rgb kWood { 150, 80, 40 };
constexpr Rgb kOutline { 70, 35, 20 };
constexpr Rgb kGlass { 170, 220, 240 };
constexpr Rgb kGrille { 60, 30, 15 };
constexpr Rgb kGold { 210, 170, 70 };
constexpr Rgb kWhite { 255, 255, 255 };
constexpr Rgb kRecord { 30, 30, 30 };
constexpr Rgb kLabel { 220, 50, 50 };
const Rgb kLights[] = { { 230, 40, 40 }, { 250, 150, 30 }, { 250, 230, 60 }, { 60, 190, 80 }, { 60, 120, 230 } };

// The cabinet: a box from 5 to 27 across and down to 30, its top an arch of radius 11
// about (16, 14).
bool InCabinet(double u, double v)
{
    const double du = u - 16.0, dv = v - 14.0;
    // Below v = 14 the straight sides decide alone; above it the circle cuts the corners. The
    // point (6, 5) lies within the box, but 10 * 10 + 9 * 9 = 181 exceeds 121, so it is outside.
    // At v = 14 the arch spans 16 - 11 to 16 + 11, meeting the sides without a step.
    return u >= 5 && u < 27 && v < 30 && (v >= 14 || du * du + dv * dv <= 121.0);
}

bool InFoot(double u, double v)
{
    return v >= 30 && v < 32 && ((u >= 6 && u < 9) || (u >= 23 && u < 26));
}

// Expects a point that InCabinet accepts. The first match wins, so the order of the tests is the
// stacking order, topmost first.
Rgb InsideCabinet(double u, double v)
{
    const double du = u - 16.0, dv = v - 14.0;
    const double r = std::sqrt(du * du + dv * dv);
    // A point with a neighbour one unit away outside the cabinet belongs to the border, which
    // makes the outline one unit thick along sides, arch and base.
    if (!InCabinet(u - 1, v) || !InCabinet(u + 1, v) || !InCabinet(u, v - 1) || !InCabinet(u, v + 1))
        return kOutline;
    if (v < 14 && r >= 7.5 && r < 9.5) {
        const double angle = std::atan2(-dv, du);  // 0 at the right, pi at the left
        // Half a turn is split into five equal sectors: straight up is pi / 2, giving 2.5 and so
        // light 2, the yellow one. The clamp matters at the far left, where the angle can slightly
        // exceed the shortened kPi and would give index 5.
        return kLights[std::clamp(static_cast<int>(angle / kPi * 5), 0, 4)];
    }
    if (v < 16 && r < 6.5) {
        const double ru = std::hypot(u - 16.0, v - 11.5);
        return ru < 1.2 ? kLabel : ru < 3.3 ? kRecord : kGlass;
    }
    const int column = static_cast<int>(std::floor(u));
    // Picks columns 8, 11, 14, 17, 20 and 23; column / 3 runs from 2 to 7, so they alternate from
    // gold to white.
    if (v >= 17 && v < 18 && u >= 8 && u < 24 && column % 3 == 2)
        return (column / 3) % 2 ? kWhite : kGold;
    if (v >= 20 && v < 27 && u >= 9 && u < 23)
        return static_cast<int>(std::floor(v)) % 2 ? kGold : kGrille;
    return kWood;
}

}

std::optional<Rgb> JukeboxAt(double u, double v)
{
    if (InCabinet(u, v))
        return InsideCabinet(u, v);
    if (InFoot(u, v))
        return kOutline;
    return std::nullopt;
}

RgbaPicture JukeboxPicture(int side)
{
    const int n = 8;  // samples each way within a pixel
    RgbaPicture picture { side, side, std::vector<uint8_t>(static_cast<size_t>(side * side * 4), 0) };
    // Icon units per pixel: at side 64 a pixel is half a unit wide, so the shapes need no
    // knowledge of the size.
    const double unit = 32.0 / side;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            double r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    // The added half puts each sample at the middle of its cell, so at side 32 no
                    // sample falls on a whole-unit edge and straight sides stay sharp.
                    std::optional<Rgb> c = JukeboxAt((x + (sx + 0.5) / n) * unit, (y + (sy + 0.5) / n) * unit);
                    if (!c)
                        continue;
                    r += c->r, g += c->g, b += c->b;
                    ++covered;
                }
            }
            uint8_t* px = &picture.rgba[static_cast<size_t>((y * side + x) * 4)];
            // Colours are divided by the covered samples alone, so clear ones do not darken an
            // edge; alpha carries the coverage instead. With 16 of 64 samples covered, alpha is
            // 63.75, rounded to 64. A pixel with none keeps its four zero bytes, which also avoids
            // dividing by zero.
            if (covered) {
                px[0] = static_cast<uint8_t>(std::lround(r / covered));
                px[1] = static_cast<uint8_t>(std::lround(g / covered));
                px[2] = static_cast<uint8_t>(std::lround(b / covered));
                px[3] = static_cast<uint8_t>(std::lround(255.0 * covered / (n * n)));
            }
        }
    }
    return picture;
}

namespace {

std::string Hex(Rgb c)
{
    // Room for the hash sign, six digits and the terminating null; kLabel becomes #dc3232.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

}

std::string JukeboxSvg()
{
    std::ostringstream svg;
    const std::string cabinet = "M5 30V14A11 11 0 0 1 27 14V30Z";
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n";
    svg << "<path d=\"M6 30h3v2h-3zM23 30h3v2h-3z\" fill=\"" << Hex(kOutline) << "\"/>\n";
    svg << "<path d=\"" << cabinet << "\" fill=\"" << Hex(kWood) << "\"/>\n";
    // The arch of lights: five sectors of the ring between radii 7.5 and 9.5, blue at the left.
    for (int i = 0; i < 5; ++i) {
        // Angles fall from pi to 0, so i = 0 is the leftmost sector; kLights is ordered from the
        // right, hence the 4 - i below. The sine is subtracted because y grows downwards.
        const double a0 = kPi - i * kPi / 5, a1 = kPi - (i + 1) * kPi / 5;
        auto at = [](double r, double a) { return std::to_string(16 + r * std::cos(a)) + " " + std::to_string(14 - r * std::sin(a)); };
        svg << "<path d=\"M" << at(9.5, a0) << "A9.5 9.5 0 0 1 " << at(9.5, a1) << "L" << at(7.5, a1) << "A7.5 7.5 0 0 0 " << at(7.5, a0)
            << "Z\" fill=\"" << Hex(kLights[4 - i]) << "\"/>\n";
    }
    svg << "<path d=\"M9.5 14A6.5 6.5 0 0 1 22.5 14V16H9.5Z\" fill=\"" << Hex(kGlass) << "\"/>\n";
    svg << "<circle cx=\"16\" cy=\"11.5\" r=\"3.3\" fill=\"" << Hex(kRecord) << "\"/>\n";
    svg << "<circle cx=\"16\" cy=\"11.5\" r=\"1.2\" fill=\"" << Hex(kLabel) << "\"/>\n";
    for (int column = 8; column < 24; ++column)
        if (column % 3 == 2)
            svg << "<rect x=\"" << column << "\" y=\"17\" width=\"1\" height=\"1\" fill=\"" << Hex((column / 3) % 2 ? kWhite : kGold) << "\"/>\n";
    for (int row = 20; row < 27; ++row)
        svg << "<rect x=\"9\" y=\"" << row << "\" width=\"14\" height=\"1\" fill=\"" << Hex(row % 2 ? kGold : kGrille) << "\"/>\n";
    // Drawn after the fills so that it covers their edges. The stroke is centred on the path, and
    // the clip removes its outer half, leaving the one-unit border that InsideCabinet draws.
    svg << "<path d=\"" << cabinet << "\" fill=\"none\" stroke=\"" << Hex(kOutline) << "\" stroke-width=\"2\" clip-path=\"url(#inside)\"/>\n";
    svg << "<clipPath id=\"inside\"><path d=\"" << cabinet << "\"/></clipPath>\n";
    svg << "</svg>\n";
    return svg.str();
}

}
