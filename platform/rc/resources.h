// The program's resources, compiled from res/Vorn.rc at build time into data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::rc {

struct DialogItem {
    int id;                  // control id; -1 for IDC_STATIC
    std::string className;   // "BUTTON", "LISTBOX", "STATIC", "EDIT"
    std::string text;        // UTF-8 caption, or the resource name/number of an image ("#128")
    int x, y, cx, cy;        // dialog units
    uint32_t style;          // full style, WS_CHILD included, as the resource compiler makes it
    uint32_t exStyle;
};

struct DialogTemplate {
    int id;
    std::string caption;     // UTF-8
    int x, y, cx, cy;        // dialog units
    uint32_t style;
    uint32_t exStyle;
    int pointSize;           // of the dialog font (DS_SETFONT)
    std::string faceName;    // UTF-8, as written in the script
    std::vector<DialogItem> items;  // template order
};

// A decoded bitmap or icon image: top row first, each pixel 0x00RRGGBB.
struct Image {
    int width;
    int height;
    int bitsPerPixel;        // as stored in the resource file
    std::vector<uint32_t> pixels;
    // Icons: one opacity per pixel, 0 (clear) to 255, from the AND mask or a 32-bit
    // image's own alpha. Empty: every pixel opaque (bitmaps).
    std::vector<uint8_t> alpha {};
};

struct BitmapResource {
    int id;                  // numeric id, or -1 when named
    std::string name;        // upper-case name ("PLAYU"), or empty when numeric
    Image image;
};

const DialogTemplate* FindDialog(int id);
const std::string* FindString(int id);
// By number, or by name without regard to letter case, as the resource loader does.
const BitmapResource* FindBitmap(int id);
const BitmapResource* FindBitmap(const std::string& name);
// Icons are copied out of the tables on each call rather than kept: an icon is loaded
// once, and its pixels then live in the window system's images.
// The image of an icon that is nearest to size x size pixels (the larger on a tie), as
// the loader picks the system's icon size.
std::optional<Image> FindIcon(int id, int size = 32);
// Every image that an icon holds, in the order of its file.
std::vector<Image> FindIconImages(int id);

}
