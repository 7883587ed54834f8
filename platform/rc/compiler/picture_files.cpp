#include "picture_files.h"

#include <cstdint>
#include <vector>

#include "compile_error.h"

namespace rcc {

namespace {

// Larger than any picture of the program; keeps a corrupt header from asking for gigabytes.
constexpr int64_t kMaxSide = 4096;
constexpr uint32_t kInfoHeaderSize = 40;

class ByteReader {
public:
    ByteReader(const std::string& bytes, const std::string& what) : m_bytes(bytes), m_what(what) {}

    uint32_t U8(size_t at) const { Need(at, 1); return static_cast<unsigned char>(m_bytes[at]); }
    uint32_t U16(size_t at) const { return U8(at) | U8(at + 1) << 8; }
    uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
    int32_t S32(size_t at) const { return static_cast<int32_t>(U32(at)); }
    size_t Size() const { return m_bytes.size(); }
    void Need(size_t at, size_t count) const
    {
        if (at > m_bytes.size() || count > m_bytes.size() - at)
            Fail("is cut short");
    }
    [[noreturn]] void Fail(const std::string& problem) const { throw CompileError(m_what + " " + problem); }

private:
    const std::string& m_bytes;
    const std::string& m_what;
};

struct DibLayout {
    size_t infoAt { 0 };
    size_t pixelsAt { 0 };   // 0: right behind the colour table
    bool heightHoldsMask { false };
};

std::vector<uint32_t> ReadColourTable(const ByteReader& in, size_t at, uint32_t count)
{
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = at + 4 * i;
        palette.push_back(in.U8(entry + 2) << 16 | in.U8(entry + 1) << 8 | in.U8(entry));
    }
    return palette;
}

uint32_t PixelAt(const ByteReader& in, size_t row, int x, int bits, const std::vector<uint32_t>& palette)
{
    if (bits >= 24) {
        const size_t at = row + static_cast<size_t>(x) * (bits / 8);
        return in.U8(at + 2) << 16 | in.U8(at + 1) << 8 | in.U8(at);
    }
    const size_t bitOffset = static_cast<size_t>(x) * bits;
    const uint32_t byte = in.U8(row + bitOffset / 8);
    const uint32_t index = (byte >> (8 - bits - bitOffset % 8)) & ((1u << bits) - 1);
    if (index >= palette.size())
        in.Fail("uses colour " + std::to_string(index) + " beyond its colour table");
    return palette[index];
}

rc::Image DecodeDib(const ByteReader& in, const DibLayout& layout)
{
    const size_t info = layout.infoAt;
    const uint32_t headerSize = in.U32(info);
    const int64_t width = in.S32(info + 4);
    int64_t height = in.S32(info + 8);
    const int bits = static_cast<int>(in.U16(info + 14));
    if (headerSize < kInfoHeaderSize)
        in.Fail("has an unknown bitmap header");
    if (in.U32(info + 16) != 0)
        in.Fail("is compressed; only uncompressed bitmaps are read");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        in.Fail("has " + std::to_string(bits) + " bits per pixel");
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (layout.heightHoldsMask)
        height /= 2;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        in.Fail("has a size of " + std::to_string(width) + " x " + std::to_string(height));

    const uint32_t used = in.U32(info + 32);
    const uint32_t colours = bits <= 8 ? (used != 0 ? used : 1u << bits) : 0;
    if (colours > 256)
        in.Fail("has a colour table of " + std::to_string(colours) + " entries");
    const std::vector<uint32_t> palette = ReadColourTable(in, info + headerSize, colours);

    const size_t stride = static_cast<size_t>((width * bits + 31) / 32 * 4);
    const size_t pixels = layout.pixelsAt != 0 ? layout.pixelsAt : info + headerSize + 4 * colours;
    in.Need(pixels, stride * static_cast<size_t>(height));

    rc::Image image { static_cast<int>(width), static_cast<int>(height), bits, {} };
    image.pixels.reserve(static_cast<size_t>(width * height));
    for (int64_t y = 0; y < height; ++y) {
        const int64_t stored = topDown ? y : height - 1 - y;
        const size_t row = pixels + static_cast<size_t>(stored) * stride;
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(PixelAt(in, row, x, bits, palette));
    }
    return image;
}

}

rc::Image DecodeBmpFile(const std::string& bytes, const std::string& what)
{
    const ByteReader in(bytes, what);
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        in.Fail("is not a BMP file");
    return DecodeDib(in, DibLayout { 14, in.U32(10), false });
}

rc::Image DecodeIcoFile(const std::string& bytes, const std::string& what)
{
    const ByteReader in(bytes, what);
    if (in.U16(0) != 0 || in.U16(2) != 1)
        in.Fail("is not an ICO file");
    const uint32_t count = in.U16(4);
    if (count == 0)
        in.Fail("holds no image");
    size_t best = 0;
    uint32_t bestArea = 0;
    uint32_t bestBits = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * i;
        const uint32_t side = (in.U8(entry) ? in.U8(entry) : 256) * (in.U8(entry + 1) ? in.U8(entry + 1) : 256);
        const uint32_t bits = in.U16(entry + 6);
        if (side > bestArea || (side == bestArea && bits > bestBits)) {
            best = entry;
            bestArea = side;
            bestBits = bits;
        }
    }
    const size_t imageAt = in.U32(best + 12);
    in.Need(imageAt, 8);
    if (bytes.compare(imageAt, 4, "\x89PNG") == 0)
        in.Fail("holds a PNG image; only bitmap images are read");
    return DecodeDib(in, DibLayout { imageAt, 0, true });
}

}
