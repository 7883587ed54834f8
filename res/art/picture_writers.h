// The file formats that Vorn's pictures are kept in, written byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgb {
    uint8_t r { 0 }, g { 0 }, b { 0 };
    bool operator==(const Rgb&) const = default;
};

// A picture to be written: top row first; `clear` marks pixels that an icon leaves
// transparent (the AND mask of an ICO, alpha 0 in a PNG).
struct Canvas {
    Canvas(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill), clear(static_cast<size_t>(w * h), false) {}

    Rgb& At(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
    void Set(int x, int y, Rgb c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            At(x, y) = c;
    }
    void FillRect(int x0, int y0, int x1, int y1, Rgb c)  // inclusive corners
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                Set(x, y, c);
    }

    int width;
    int height;
    std::vector<Rgb> pixels;
    std::vector<bool> clear;
};

// A picture with an alpha of its own for each pixel: r, g, b, a bytes, top row first.
struct RgbaPicture {
    int width;
    int height;
    std::vector<uint8_t> rgba;
};

std::string Bmp24(const Canvas& canvas);
// Every pixel one palette entry of the 16 standard colours.
std::string Bmp4Filled(int width, int height, int paletteIndex);
// The canvas with alpha 0 where it is clear and 255 elsewhere.
RgbaPicture WithAlpha(const Canvas& canvas);
// An icon file holding each picture as a 32-bit image whose alpha bytes are its
// transparency, with an AND mask for readers that know no alpha.
std::string Ico32(const std::vector<RgbaPicture>& pictures);
std::string PngRgba(const RgbaPicture& picture);

void WriteBytes(const std::string& path, const std::string& bytes);

}
