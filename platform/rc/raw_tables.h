// The plain tables that the resource compiler writes into its generated source;
// resources.cpp turns them into the records of resources.h.
#pragma once

#include <cstdint>

namespace vorn::rc::raw {

struct Item {
    int id;
    const char* className;
    const char* text;
    int x, y, cx, cy;
    uint32_t style;
    uint32_t exStyle;
};

struct Dialog {
    int id;
    const char* caption;
    int x, y, cx, cy;
    uint32_t style;
    uint32_t exStyle;
    int pointSize;
    const char* faceName;
    const Item* items;
    int itemCount;
};

struct String {
    int id;
    const char* text;
};

struct Picture {
    int id;                  // -1 when named
    const char* name;        // "" when numeric
    int width, height, bitsPerPixel;
    const uint32_t* pixels;  // width * height, top row first, 0x00RRGGBB
    const uint8_t* alpha;    // width * height opacities, or nullptr when opaque
};

struct Tables {
    const Dialog* dialogs;
    int dialogCount;
    const String* strings;
    int stringCount;
    const Picture* bitmaps;
    int bitmapCount;
    const Picture* icons;    // one row per image; an icon's images share its id
    int iconCount;
};

// Defined in the generated source.
const Tables& CompiledTables();

}
