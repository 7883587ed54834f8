/*
 * Builds BMP, ICO and PNG files in memory as byte strings, and puts finished strings on disk in a
 * separate step, WriteBytes. The bitmap and icon writers share the little-endian helpers, the row
 * padding in Stride and the 40-byte header from PutInfoHeader; the PNG writer uses big-endian
 * numbers and wraps its data in checksummed chunks. Sizes and offsets stand ahead of the data they
 * describe, so pixel data is built or measured before the headers are written. Pictures come in
 * top row first, and the bitmap and icon code turns them over.
 */
#include "picture_writers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace art {

namespace {

// Low byte first; bits above the sixteenth are dropped.
void Put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void Put32BigEndian(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// Bytes in a bitmap row, rounded up to a multiple of four. Five pixels at 24 bits take 15 bytes:
// (120 + 31) / 32 is 4, times 4 gives 16.
size_t Stride(int width, int bits) { return static_cast<size_t>((width * bits + 31) / 32 * 4); }

// Appends exactly 40 bytes, the size stated in its first field; callers count on that in their
// offsets. A positive height announces rows stored bottom-up.
void PutInfoHeader(std::string& out, int width, int height, int bits, uint32_t imageSize, uint32_t colours)
{
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, 0);             // uncompressed
    Put32(out, imageSize);
    Put32(out, 2835);          // 72 dpi
    Put32(out, 2835);
    Put32(out, colours);
    Put32(out, 0);
}

void PutFileHeader(std::string& out, uint32_t fileSize, uint32_t pixelsAt)
{
    out += "BM";
    Put32(out, fileSize);
    Put32(out, 0);
    Put32(out, pixelsAt);
}

// Rows bottom-up, as device-independent bitmaps keep them.
std::string Rows24(const Canvas& canvas)
{
    std::string rows;
    const size_t stride = Stride(canvas.width, 24);
    for (int y = canvas.height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < canvas.width; ++x) {
            const Rgb c = canvas.pixels[static_cast<size_t>(y * canvas.width + x)];
            row += static_cast<char>(c.b);
            row += static_cast<char>(c.g);
            row += static_cast<char>(c.r);
        }
        // The stride is never less than the three bytes per pixel already added, so this only pads
        // with zeros.
        row.resize(stride, '\0');
        rows += row;
    }
    return rows;
}

// The position is the palette index that Bmp4Filled's caller passes: 7 is the light grey, 8 the
// dark one, 15 white.
const std::array<Rgb, 16> kStandardPalette = { {
    { 0, 0, 0 }, { 128, 0, 0 }, { 0, 128, 0 }, { 128, 128, 0 },
    { 0, 0, 128 }, { 128, 0, 128 }, { 0, 128, 128 }, { 192, 192, 192 },
    { 128, 128, 128 }, { 255, 0, 0 }, { 0, 255, 0 }, { 255, 255, 0 },
    { 0, 0, 255 }, { 255, 0, 255 }, { 0, 255, 255 }, { 255, 255, 255 },
} };

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out was set.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const std::string& bytes)
{
    uint32_t a = 1, b = 0;
    for (unsigned char byte : bytes) {
        // Reducing at each step keeps both sums below 65521, so b fits the upper half of the
        // result and neither sum can overflow. Empty input gives 1.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void PutChunk(std::string& png, const char* type, const std::string& data)
{
    // The length counts the data alone, while the checksum also covers the type; an empty chunk
    // such as IEND therefore still has a checksum to compute.
    Put32BigEndian(png, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type) + data;
    png += typed;
    Put32BigEndian(png, Crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks: the icon is tiny.
std::string StoredZlib(const std::string& raw)
{
    std::string out = "\x78\x01";
    size_t at = 0;
    // The body runs once even for empty input, since the stream needs a final block. A block's
    // length is a 16-bit number, so 70000 bytes become a block of 65535 marked 0 and one of 4465
    // marked 1.
    do {
        const size_t length = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        Put16(out, static_cast<uint32_t>(length));
        // Each stored block repeats its length with the bits inverted, as a check for the reader.
        Put16(out, static_cast<uint32_t>(~length & 0xFFFF));
        out += raw.substr(at, length);
        at += length;
    } while (at < raw.size());
    // Taken over the raw bytes, without the block headers.
    Put32BigEndian(out, Adler32(raw));
    return out;
}

// Rows bottom-up, B, G, R, A, then the AND mask, set where a pixel is more clear than not:
// the nearest that a reader without alpha can show.
std::string IconImage32(const RgbaPicture& picture)
{
    std::string colour;
    const size_t maskStride = Stride(picture.width, 1);
    std::string mask;
    for (int y = picture.height - 1; y >= 0; --y) {
        std::string maskRow(maskStride, '\0');
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* px = &picture.rgba[static_cast<size_t>((y * picture.width + x) * 4)];
            colour += { static_cast<char>(px[2]), static_cast<char>(px[1]), static_cast<char>(px[0]), static_cast<char>(px[3]) };
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Alpha 127 is
            // masked out, 128 is shown.
            if (px[3] < 128)
                maskRow[static_cast<size_t>(x / 8)] = static_cast<char>(maskRow[static_cast<size_t>(x / 8)] | (0x80 >> (x % 8)));
        }
        mask += maskRow;
    }
    std::string out;
    // An icon's header gives twice the height because it counts the colour rows and the mask rows
    // together.
    PutInfoHeader(out, picture.width, 2 * picture.height, 32, static_cast<uint32_t>(colour.size() + mask.size()), 0);
    return out + colour + mask;
}

}

std::string Bmp24(const Canvas& canvas)
{
    const std::string rows = Rows24(canvas);
    std::string out;
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels follow at once, as
    // 24-bit images here have no palette.
    PutFileHeader(out, static_cast<uint32_t>(54 + rows.size()), 54);
    PutInfoHeader(out, canvas.width, canvas.height, 24, static_cast<uint32_t>(rows.size()), 0);
    return out + rows;
}

// The index must be from 0 to 15, because it is packed into both halves of a byte: 7 gives 0x77.
std::string Bmp4Filled(int width, int height, int paletteIndex)
{
    const size_t stride = Stride(width, 4);
    const uint32_t pixelsAt = 54 + 16 * 4;
    const uint32_t imageSize = static_cast<uint32_t>(stride * static_cast<size_t>(height));
    std::string out;
    PutFileHeader(out, pixelsAt + imageSize, pixelsAt);
    PutInfoHeader(out, width, height, 4, imageSize, 16);
    for (const Rgb& c : kStandardPalette) {
        out += static_cast<char>(c.b);
        out += static_cast<char>(c.g);
        out += static_cast<char>(c.r);
        out += '\0';
    }
    std::string row(static_cast<size_t>((width + 1) / 2), static_cast<char>(paletteIndex << 4 | paletteIndex));
    // With an odd width the last byte holds one pixel, in its upper half. Width 5 with index 7
    // gives 77 77 70, then one byte of padding.
    if (width % 2)
        row.back() = static_cast<char>(paletteIndex << 4);
    row.resize(stride, '\0');
    for (int y = 0; y < height; ++y)
        out += row;
    return out;
}

std::string PngRgba(const RgbaPicture& picture)
{
    std::string header;
    Put32BigEndian(header, static_cast<uint32_t>(picture.width));
    Put32BigEndian(header, static_cast<uint32_t>(picture.height));
    header += "\x08\x06";      // 8 bits per sample, RGBA
    // Compression, filter method and interlace, all zero, complete the 13 bytes of the header.
    header += std::string(3, '\0');
    std::string raw;
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    // PNG rows run top-down without padding, each led by its filter byte, so a 32 x 32 picture
    // gives 32 * 129 = 4128 raw bytes.
    for (int y = 0; y < picture.height; ++y) {
        raw += '\0';           // no filter
        raw.append(reinterpret_cast<const char*>(picture.rgba.data()) + y * stride, stride);
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", "");
    return png;
}

RgbaPicture WithAlpha(const Canvas& canvas)
{
    RgbaPicture picture { canvas.width, canvas.height, {} };
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        const Rgb c = canvas.pixels[i];
        // A clear pixel keeps its colour and only its alpha becomes 0.
        picture.rgba.insert(picture.rgba.end(), { c.r, c.g, c.b, static_cast<uint8_t>(canvas.clear[i] ? 0 : 255) });
    }
    return picture;
}

std::string Ico32(const std::vector<RgbaPicture>& pictures)
{
    std::string directory;
    Put16(directory, 0);
    Put16(directory, 1);       // icon
    Put16(directory, static_cast<uint32_t>(pictures.size()));
    std::string images;
    // Images start after the 6-byte header and one 16-byte entry per picture: at 38 for two
    // pictures.
    const size_t imagesAt = 6 + 16 * pictures.size();
    for (const RgbaPicture& picture : pictures) {
        const std::string image = IconImage32(picture);
        // A side of 256 does not fit the entry's byte, which holds 0 for it.
        directory += static_cast<char>(picture.width & 0xFF);
        directory += static_cast<char>(picture.height & 0xFF);
        directory += '\0';     // no colour table
        directory += '\0';
        Put16(directory, 1);
        Put16(directory, 32);
        Put32(directory, static_cast<uint32_t>(image.size()));
        // The offset must be taken before the image is appended, while images.size() is still the
        // length of those ahead of it.
        Put32(directory, static_cast<uint32_t>(imagesAt + images.size()));
        images += image;
    }
    return directory + images;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing pushes buffered bytes out so that a late write error shows here; a failed open
    // leaves the stream failed too and ends in the same branch. The program then exits with status
    // 1, so callers get no result to check.
    if (!out.flush()) {
        std::fprintf(stderr, "draw_resources: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

}
