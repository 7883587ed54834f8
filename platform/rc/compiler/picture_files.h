// Device-independent bitmaps as stored in .bmp and .ico files, decoded to
// 0x00RRGGBB pixels, top row first.
#pragma once

#include <string>

#include "../resources.h"

namespace rcc {

// Uncompressed bitmaps of 1, 4, 8, 24 or 32 bits per pixel, bottom-up or top-down.
// Throws CompileError naming `what` when the bytes are not such a bitmap.
rc::Image DecodeBmpFile(const std::string& bytes, const std::string& what);

// The largest image of an icon file (ties: the deepest). Its AND mask is not kept:
// the program's images have no transparency.
rc::Image DecodeIcoFile(const std::string& bytes, const std::string& what);

}
