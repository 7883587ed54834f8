/*
 * Answers lookups of dialogs, strings, bitmaps and icons from the constant tables behind
 * raw::CompiledTables(). The first lookup that needs the store copies the dialogs, strings and
 * ordinary bitmaps into it together, and the finders return pointers into it, which stay valid
 * because it is never changed. Names ending in @2X take another path: FindDense copies such a
 * bitmap on its first request and keeps it. Icons are not kept, so callers get images of their
 * own. Searches by id run in table order, so the first of two equal ids wins.
 */
#include "resources.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "ascii_upper.h"
#include "raw_tables.h"

namespace vorn::rc {

namespace {

struct Store {
    std::vector<DialogTemplate> dialogs;
    std::vector<std::pair<int, std::string>> strings;
    std::vector<BitmapResource> bitmaps;
};

DialogTemplate ToDialog(const raw::Dialog& d)
{
    DialogTemplate dialog { d.id, d.caption, d.x, d.y, d.cx, d.cy, d.style, d.exStyle, d.pointSize, d.faceName, {} };
    for (int i = 0; i < d.itemCount; ++i) {
        const raw::Item& it = d.items[i];
        dialog.items.push_back(DialogItem { it.id, it.className, it.text, it.x, it.y, it.cx, it.cy, it.style, it.exStyle });
    }
    return dialog;
}

BitmapResource ToPicture(const raw::Picture& p)
{
    // Widened before multiplying, so the product is formed in size_t rather than int. Both arrays
    // must hold this many entries.
    const size_t count = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
    Image image { p.width, p.height, p.bitsPerPixel, std::vector<uint32_t>(p.pixels, p.pixels + count), {} };
    if (p.alpha)
        image.alpha.assign(p.alpha, p.alpha + count);
    return BitmapResource { p.id, p.name, std::move(image) };
}

// The drawings of named bitmaps for screens of twice the density ("PLAYU@2X") are only
// copied out of the tables when asked for: a screen of one density never needs them.
bool IsDenseName(const std::string& upperName)
{
    // A bare "@2X" is not a dense name: something must stand before the suffix.
    return upperName.size() > 3 && upperName.compare(upperName.size() - 3, 3, "@2X") == 0;
}

const BitmapResource* FindDense(const std::string& upperName)
{
    // A map's nodes do not move when others are added, so pointers returned earlier stay valid.
    static std::map<std::string, BitmapResource> copied;
    auto found = copied.find(upperName);
    if (found != copied.end())
        return &found->second;
    const raw::Tables& tables = raw::CompiledTables();
    for (int i = 0; i < tables.bitmapCount; ++i) {
        // An exact comparison: the table's names must already be in upper case to be found. A miss
        // is not remembered and scans the table again next time.
        if (tables.bitmaps[i].name == upperName)
            return &copied.emplace(upperName, ToPicture(tables.bitmaps[i])).first->second;
    }
    return nullptr;
}

// The images of a numbered icon, in the order of its file.
std::vector<const raw::Picture*> IconPictures(int id)
{
    const raw::Tables& tables = raw::CompiledTables();
    std::vector<const raw::Picture*> pictures;
    for (int i = 0; i < tables.iconCount; ++i) {
        if (tables.icons[i].name[0] == '\0' && tables.icons[i].id == id)
            pictures.push_back(&tables.icons[i]);
    }
    return pictures;
}

// Built once, on first use, from the compiled tables; never changed afterwards.
const Store& TheStore()
{
    static const Store store = [] {
        const raw::Tables& tables = raw::CompiledTables();
        Store s;
        for (int i = 0; i < tables.dialogCount; ++i)
            s.dialogs.push_back(ToDialog(tables.dialogs[i]));
        for (int i = 0; i < tables.stringCount; ++i)
            s.strings.emplace_back(tables.strings[i].id, tables.strings[i].text);
        for (int i = 0; i < tables.bitmapCount; ++i) {
            if (!IsDenseName(tables.bitmaps[i].name))
                s.bitmaps.push_back(ToPicture(tables.bitmaps[i]));
        }
        return s;
    }();
    return store;
}

const BitmapResource* FindNumbered(const std::vector<BitmapResource>& list, int id)
{
    // The name must be empty as well, because named bitmaps all carry id -1 and a search for -1
    // would otherwise return one of them.
    for (const BitmapResource& picture : list) {
        if (picture.name.empty() && picture.id == id)
            return &picture;
    }
    return nullptr;
}

// "#130" names resource 130, as a resource name string may.
bool ParseNumberName(const std::string& name, int& id)
{
    // A lone "#" or something like "#12a" is not a number and is then looked up as an ordinary
    // name.
    if (name.size() < 2 || name[0] != '#')
        return false;
    for (size_t i = 1; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    id = std::atoi(name.c_str() + 1);
    return true;
}

}

const DialogTemplate* FindDialog(int id)
{
    for (const DialogTemplate& dialog : TheStore().dialogs) {
        if (dialog.id == id)
            return &dialog;
    }
    return nullptr;
}

const std::string* FindString(int id)
{
    for (const auto& [stringId, text] : TheStore().strings) {
        if (stringId == id)
            return &text;
    }
    return nullptr;
}

const BitmapResource* FindBitmap(int id)
{
    return FindNumbered(TheStore().bitmaps, id);
}

const BitmapResource* FindBitmap(const std::string& name)
{
    int id = 0;
    if (ParseNumberName(name, id))
        return FindBitmap(id);
    const std::string upper = AsciiUpper(name);
    if (IsDenseName(upper))
        return FindDense(upper);
    // The test for an empty name keeps a search for "" from matching the numbered bitmaps.
    for (const BitmapResource& bitmap : TheStore().bitmaps) {
        if (!bitmap.name.empty() && bitmap.name == upper)
            return &bitmap;
    }
    return nullptr;
}

std::vector<Image> FindIconImages(int id)
{
    std::vector<Image> images;
    for (const raw::Picture* picture : IconPictures(id))
        images.push_back(ToPicture(*picture).image);
    return images;
}

std::optional<Image> FindIcon(int id, int size)
{
    const raw::Picture* best = nullptr;
    for (const raw::Picture* picture : IconPictures(id)) {
        // For size 32 and widths 16 and 48 both distances are 16, so the wider 48 wins. Between
        // images of equal width the earlier one stays. The 0 used while best is null never decides
        // anything, since !best is tested first.
        const int distance = std::abs(picture->width - size), bestDistance = best ? std::abs(best->width - size) : 0;
        if (!best || distance < bestDistance || (distance == bestDistance && picture->width > best->width))
            best = picture;
    }
    // The pixels are copied only for the image that won.
    return best ? std::optional<Image>(ToPicture(*best).image) : std::nullopt;
}

}
