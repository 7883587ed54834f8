// Device-independent bitmaps as stored in .bmp and .ico files, decoded to
// 0x00RRGGBB pixels, top row first.
#pragma once

#include <string>
#include <vector>

#include "rc/resources.h"

namespace vorn::rc::compiler {

// Uncompressed bitmaps of 1, 4, 8, 24 or 32 bits per pixel, bottom-up or top-down.
// Throws CompileError naming `what` when the bytes are not such a bitmap.
vorn::rc::Image DecodeBmpFile(const std::string& bytes, const std::string& what);

// Every image of an icon file, in the file's order, each with its transparency as alpha:
// a 32-bit image's own alpha bytes, or else its AND mask.
std::vector<vorn::rc::Image> DecodeIcoFile(const std::string& bytes, const std::string& what);

}
