/*
 * Keeps 32-bit pixels row by row, forces the top byte of each to 0xFF on construction, and copies
 * clipped rectangles out into new images.
 */
#include <algorithm>

#include "driver.h"

namespace vorn::testing {

Image::Image(int width, int height, std::vector<uint32_t> pixels)
    : m_width(width)
    , m_height(height)
    , m_pixels(std::move(pixels))
{
    for (uint32_t& p : m_pixels)
        p |= 0xFF000000u;
}

Image::Image(int width, int height, uint32_t fill)
    : Image(width, height, std::vector<uint32_t>(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), fill))
{
}

Image Image::copy(int x, int y, int width, int height) const
{
    // Each edge is clamped to the image, and the far one never precedes the near one: x 8 with
    // width 5 in a 10 wide image gives columns 8 and 9.
    int left = std::clamp(x, 0, m_width), top = std::clamp(y, 0, m_height);
    int right = std::clamp(x + width, left, m_width), bottom = std::clamp(y + height, top, m_height);
    std::vector<uint32_t> part;
    part.reserve(size_t(right - left) * size_t(bottom - top));
    for (int row = top; row < bottom; ++row)
        for (int col = left; col < right; ++col)
            part.push_back(pixel(col, row));
    return { right - left, bottom - top, std::move(part) };
}

}
