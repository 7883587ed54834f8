/*
 * Decodes uncompressed BMP and ICO files, held whole in memory, into images of 0x00RRGGBB pixels
 * with the top row first. Both kinds go through DecodeDib, which checks the header, reads the
 * colour table, finds the rows and unpacks them. Icons then get an alpha channel, from their own
 * 32-bit pixels or from the mask stored behind the colour rows. Bytes are fetched through a
 * bounds-checked reader, and faults are thrown as CompileError beginning with the caller's name
 * for the picture.
 */
#include "picture_files.h"

#include <cstdint>
#include <vector>

#include "compile_error.h"

namespace vorn::rc::compiler {

namespace {

// Larger than any picture of the program; keeps a corrupt header from asking for gigabytes.
constexpr int64_t kMaxSide = 4096;
// A smaller header is refused. A larger one is accepted, since the colour table is found by the
// size the header gives.
constexpr uint32_t kInfoHeaderSize = 40;

// Reads little-endian numbers at absolute offsets in the file. It holds references, so the bytes
// and the name must outlive it.
class ByteReader {
public:
    ByteReader(const std::string& bytes, const std::string& what) : m_bytes(bytes), m_what(what) {}

    uint32_t U8(size_t at) const { Need(at, 1); return static_cast<unsigned char>(m_bytes[at]); }
    // The low byte comes first: 0x34 0x12 reads as 0x1234.
    uint32_t U16(size_t at) const { return U8(at) | U8(at + 1) << 8; }
    uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
    int32_t S32(size_t at) const { return static_cast<int32_t>(U32(at)); }
    size_t Size() const { return m_bytes.size(); }
    void Need(size_t at, size_t count) const
    {
        // Compared by subtraction, because at + count could wrap around and pass the test.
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
    // An icon's header counts colour rows and mask rows together, so a 32-row icon says 64.
    bool heightHoldsMask { false };
};

// Where a decoded DIB's rows lie, for what follows them (an icon's AND mask).
struct DibRows {
    size_t at { 0 };
    size_t stride { 0 };
    bool topDown { false };
};

std::vector<uint32_t> ReadColourTable(const ByteReader& in, size_t at, uint32_t count)
{
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < count; ++i) {
        // An entry is four bytes, blue, green, red and one that is not used.
        const size_t entry = at + 4 * i;
        palette.push_back(in.U8(entry + 2) << 16 | in.U8(entry + 1) << 8 | in.U8(entry));
    }
    return palette;
}

uint32_t PixelAt(const ByteReader& in, size_t row, int x, int bits, const std::vector<uint32_t>& palette)
{
    if (bits >= 24) {
        // Stored as blue, green, red; the fourth byte of a 32-bit pixel is left for AlphaChannel.
        const size_t at = row + static_cast<size_t>(x) * (bits / 8);
        return in.U8(at + 2) << 16 | in.U8(at + 1) << 8 | in.U8(at);
    }
    const size_t bitOffset = static_cast<size_t>(x) * bits;
    const uint32_t byte = in.U8(row + bitOffset / 8);
    // The leftmost pixel sits in the high bits. At 4 bits, x = 2 starts at bit 8, so it is byte 1
    // shifted right by 4; x = 3 is the same byte unshifted.
    const uint32_t index = (byte >> (8 - bits - bitOffset % 8)) & ((1u << bits) - 1);
    // A file may give fewer colours than its bit depth can address.
    if (index >= palette.size())
        in.Fail("uses colour " + std::to_string(index) + " beyond its colour table");
    return palette[index];
}

struct DibHeader {
    int64_t width { 0 };
    int64_t height { 0 };
    int bits { 0 };
    bool topDown { false };
    size_t colourTableAt { 0 };
    uint32_t colours { 0 };
};

// The header's figures, refused where they are not a picture this reader draws.
DibHeader ReadDibHeader(const ByteReader& in, const DibLayout& layout)
{
    const size_t info = layout.infoAt;
    const uint32_t headerSize = in.U32(info);
    // Width and height are widened to 64 bits, so negating the lowest 32-bit height cannot
    // overflow.
    DibHeader header { in.S32(info + 4), in.S32(info + 8), static_cast<int>(in.U16(info + 14)) };
    const int bits = header.bits;
    if (headerSize < kInfoHeaderSize)
        in.Fail("has an unknown bitmap header");
    if (in.U32(info + 16) != 0)
        in.Fail("is compressed; only uncompressed bitmaps are read");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        in.Fail("has " + std::to_string(bits) + " bits per pixel");
    // A negative height marks rows stored from the top down. The sign goes first, then the mask's
    // half, and the limits are checked on what is left.
    header.topDown = header.height < 0;
    if (header.topDown)
        header.height = -header.height;
    if (layout.heightHoldsMask)
        header.height /= 2;
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxSide || header.height > kMaxSide)
        in.Fail("has a size of " + std::to_string(header.width) + " x " + std::to_string(header.height));

    const uint32_t used = in.U32(info + 32);
    // A count of 0 means a full table, 16 entries at 4 bits. Above 8 bits the pixels hold their
    // colours and no table is read.
    header.colours = bits <= 8 ? (used != 0 ? used : 1u << bits) : 0;
    if (header.colours > 256)
        in.Fail("has a colour table of " + std::to_string(header.colours) + " entries");
    header.colourTableAt = info + headerSize;
    return header;
}

vorn::rc::Image ReadDibPixels(const ByteReader& in, const DibHeader& header, const DibRows& rows, const std::vector<uint32_t>& palette)
{
    vorn::rc::Image image { static_cast<int>(header.width), static_cast<int>(header.height), header.bits, {} };
    image.pixels.reserve(static_cast<size_t>(header.width * header.height));
    for (int64_t y = 0; y < header.height; ++y) {
        // Rows are usually stored bottom first: in a picture 32 high, y = 0 is stored row 31.
        const int64_t stored = rows.topDown ? y : header.height - 1 - y;
        const size_t row = rows.at + static_cast<size_t>(stored) * rows.stride;
        for (int x = 0; x < header.width; ++x)
            image.pixels.push_back(PixelAt(in, row, x, header.bits, palette));
    }
    return image;
}

vorn::rc::Image DecodeDib(const ByteReader& in, const DibLayout& layout, DibRows* rows = nullptr)
{
    const DibHeader header = ReadDibHeader(in, layout);
    const std::vector<uint32_t> palette = ReadColourTable(in, header.colourTableAt, header.colours);
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, which makes 32 bytes.
    const size_t stride = static_cast<size_t>((header.width * header.bits + 31) / 32 * 4);
    const size_t pixels = layout.pixelsAt != 0 ? layout.pixelsAt : header.colourTableAt + 4 * header.colours;
    // Checks the whole pixel block before the image's memory is reserved.
    in.Need(pixels, stride * static_cast<size_t>(header.height));
    const DibRows found { pixels, stride, header.topDown };
    if (rows)
        *rows = found;
    return ReadDibPixels(in, header, found, palette);
}

// A 32-bit image's own alpha bytes; empty when they are all 0, as in images written
// before alpha existed, whose AND mask then holds the transparency.
std::vector<uint8_t> AlphaChannel(const ByteReader& in, const DibRows& rows, const vorn::rc::Image& image)
{
    std::vector<uint8_t> alpha;
    bool any = false;
    for (int y = 0; y < image.height; ++y) {
        const size_t row = rows.at + static_cast<size_t>(rows.topDown ? y : image.height - 1 - y) * rows.stride;
        for (int x = 0; x < image.width; ++x) {
            alpha.push_back(static_cast<uint8_t>(in.U8(row + 4 * static_cast<size_t>(x) + 3)));
            any = any || alpha.back() != 0;
        }
    }
    // A channel with a single non-zero byte is kept whole; an empty result sends DecodeIconImage
    // to the mask.
    return any ? alpha : std::vector<uint8_t>();
}

// The AND mask follows the colour rows, one bit per pixel, set where the icon is clear.
std::vector<uint8_t> MaskAlpha(const ByteReader& in, const DibRows& rows, const vorn::rc::Image& image)
{
    // Mask rows are padded like colour rows, but at one bit per pixel: 48 pixels take 8 bytes.
    const size_t stride = static_cast<size_t>((image.width + 31) / 32 * 4);
    const size_t maskAt = rows.at + rows.stride * static_cast<size_t>(image.height);
    in.Need(maskAt, stride * static_cast<size_t>(image.height));
    std::vector<uint8_t> alpha;
    for (int y = 0; y < image.height; ++y) {
        const size_t row = maskAt + static_cast<size_t>(rows.topDown ? y : image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x) {
            // The top bit is the leftmost pixel, so x = 10 is byte 1 shifted right by 5.
            const bool clear = (in.U8(row + static_cast<size_t>(x) / 8) >> (7 - x % 8)) & 1;
            alpha.push_back(clear ? 0 : 255);
        }
    }
    return alpha;
}

vorn::rc::Image DecodeIconImage(const ByteReader& in, size_t imageAt)
{
    in.Need(imageAt, 8);
    // Tested before DecodeDib, which would take the PNG's bytes for header fields and give a
    // misleading fault.
    if (in.U32(imageAt) == 0x474E5089u)  // "\x89PNG"
        in.Fail("holds a PNG image; only bitmap images are read");
    DibRows rows;
    vorn::rc::Image image = DecodeDib(in, DibLayout { imageAt, 0, true }, &rows);
    if (image.bitsPerPixel == 32)
        image.alpha = AlphaChannel(in, rows, image);
    // Reached with empty alpha by images below 32 bits and by 32-bit ones whose alpha bytes are
    // all 0.
    if (image.alpha.empty())
        image.alpha = MaskAlpha(in, rows, image);
    return image;
}

}

vorn::rc::Image DecodeBmpFile(const std::string& bytes, const std::string& what)
{
    const ByteReader in(bytes, what);
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        in.Fail("is not a BMP file");
    // The bitmap header follows the 14-byte file header, whose field at offset 10 says where the
    // pixels begin.
    return DecodeDib(in, DibLayout { 14, in.U32(10), false });
}

std::vector<vorn::rc::Image> DecodeIcoFile(const std::string& bytes, const std::string& what)
{
    const ByteReader in(bytes, what);
    // The first word is 0 and the second is the type, 1 for icons; cursor files, type 2, are
    // refused.
    if (in.U16(0) != 0 || in.U16(2) != 1)
        in.Fail("is not an ICO file");
    const uint32_t count = in.U16(4);
    if (count == 0)
        in.Fail("holds no image");
    std::vector<vorn::rc::Image> images;
    // Directory entries are 16 bytes each behind a 6-byte header, with the image's offset at byte
    // 12 of the entry: for i = 1 it is read at 34. The entry's own size and depth are not used, as
    // the image's header gives them.
    for (uint32_t i = 0; i < count; ++i)
        images.push_back(DecodeIconImage(in, in.U32(6 + 16 * i + 12)));
    return images;
}

}
