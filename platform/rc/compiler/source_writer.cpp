/*
 * Prints compiled resources as C++ source text made of constant arrays. WriteSource sends each
 * kind of resource to its own writer and ends with kTables, which refers to their arrays by name.
 * The writers put detail arrays before the table that points at them, since the generated source
 * must define a name before using it. An empty list gets no array, as C++ has none of size zero; a
 * null pointer and a count of 0 take its place.
 */
#include "source_writer.h"

#include <cstdio>
#include <sstream>

namespace vorn::rc::compiler {

namespace {

// Octal escapes have at most three digits, so no following character can join them.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    // Unsigned, so bytes from 0x80 up stay between 128 and 255 and fit three octal digits. The two
    // UTF-8 bytes C3 A9 are written as \303\251, which keeps the generated source pure ASCII.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

std::string Hex(uint32_t value)
{
    char text[16];
    // 255 gives 0x000000FFu: eight digits keep the columns even, and the suffix makes the literal
    // unsigned.
    std::snprintf(text, sizeof text, "0x%08Xu", value);
    return text;
}

// Goes through the dialogs twice: first for the item arrays, then for kDialogs, whose rows name
// them. The id makes each array name unique, which holds because the parser refuses a second
// dialog with the same id. Values are written by position, so their order must match the fields of
// Item and Dialog in the generated source's include.
void WriteDialogs(std::ostream& out, const std::vector<vorn::rc::DialogTemplate>& dialogs)
{
    for (const vorn::rc::DialogTemplate& dialog : dialogs) {
        if (dialog.items.empty())
            continue;
        out << "const Item kDialog" << dialog.id << "Items[] = {\n";
        for (const vorn::rc::DialogItem& item : dialog.items) {
            out << "    { " << item.id << ", " << Quoted(item.className) << ", " << Quoted(item.text) << ", "
                << item.x << ", " << item.y << ", " << item.cx << ", " << item.cy << ", "
                << Hex(item.style) << ", " << Hex(item.exStyle) << " },\n";
        }
        out << "};\n\n";
    }
    if (dialogs.empty())
        return;
    out << "const Dialog kDialogs[] = {\n";
    for (const vorn::rc::DialogTemplate& dialog : dialogs) {
        // Must build the same name as the first loop, and give nullptr exactly where that loop
        // skipped a dialog.
        const std::string items = dialog.items.empty() ? "nullptr" : "kDialog" + std::to_string(dialog.id) + "Items";
        out << "    { " << dialog.id << ", " << Quoted(dialog.caption) << ", "
            << dialog.x << ", " << dialog.y << ", " << dialog.cx << ", " << dialog.cy << ", "
            << Hex(dialog.style) << ", " << Hex(dialog.exStyle) << ", "
            << dialog.pointSize << ", " << Quoted(dialog.faceName) << ", "
            << items << ", " << dialog.items.size() << " },\n";
    }
    out << "};\n\n";
}

void WriteStrings(std::ostream& out, const std::map<int, std::string>& strings)
{
    if (strings.empty())
        return;
    out << "const String kStrings[] = {\n";
    // The map runs in ascending id, so the table is sorted by id whatever the order in the script.
    for (const auto& [id, text] : strings)
        out << "    { " << id << ", " << Quoted(text) << " },\n";
    out << "};\n\n";
}

// The prefix "Icon" yields kIcon0Pixels, kIcon0Alpha and the table kIcons. Arrays are numbered by
// position and not by id, because the images of one icon file share a key and a named picture has
// no number.
void WritePictures(std::ostream& out, const std::vector<vorn::rc::BitmapResource>& pictures, const std::string& prefix)
{
    for (size_t n = 0; n < pictures.size(); ++n) {
        const std::vector<uint32_t>& pixels = pictures[n].image.pixels;
        out << "const uint32_t k" << prefix << n << "Pixels[] = {";
        for (size_t i = 0; i < pixels.size(); ++i)
            out << (i % 8 == 0 ? "\n    " : " ") << Hex(pixels[i]) << ",";
        out << "\n};\n\n";
        const std::vector<uint8_t>& alpha = pictures[n].image.alpha;
        if (alpha.empty())
            continue;
        out << "const uint8_t k" << prefix << n << "Alpha[] = {";
        // Without the conversion to unsigned, a uint8_t would be printed as a character and not as
        // a number.
        for (size_t i = 0; i < alpha.size(); ++i)
            out << (i % 16 == 0 ? "\n    " : " ") << unsigned(alpha[i]) << ",";
        out << "\n};\n\n";
    }
    if (pictures.empty())
        return;
    out << "const Picture k" << prefix << "s[] = {\n";
    for (size_t n = 0; n < pictures.size(); ++n) {
        const vorn::rc::BitmapResource& picture = pictures[n];
        out << "    { " << picture.id << ", " << Quoted(picture.name) << ", "
            << picture.image.width << ", " << picture.image.height << ", " << picture.image.bitsPerPixel << ", "
            << "k" << prefix << n << "Pixels, "
            << (picture.image.alpha.empty() ? std::string("nullptr") : "k" + prefix + std::to_string(n) + "Alpha") << " },\n";
    }
    out << "};\n\n";
}

std::string TableRef(bool any, const std::string& array, size_t count)
{
    // Three dialogs give "kDialogs, 3" and none gives "nullptr, 0", so the text never names an
    // array that was not written.
    return (any ? array : std::string("nullptr")) + ", " + std::to_string(count);
}

}

std::string WriteSource(const CompiledResources& resources, const std::string& scriptName)
{
    std::ostringstream out;
    out << "// Compiled by vorn_rc from " << scriptName << ". Edit the script, not this file.\n"
        << "#include \"raw_tables.h\"\n\n"
        << "namespace vorn::rc::raw {\n\nnamespace {\n\n";
    WriteDialogs(out, resources.dialogs);
    WriteStrings(out, resources.strings);
    WritePictures(out, resources.bitmaps, "Bitmap");
    WritePictures(out, resources.icons, "Icon");
    // The rows are matched by position: dialogs, strings, bitmaps, icons. The brace after the
    // table closes the unnamed namespace, so CompiledTables can be linked from other sources while
    // the arrays stay private.
    out << "const Tables kTables = {\n"
        << "    " << TableRef(!resources.dialogs.empty(), "kDialogs", resources.dialogs.size()) << ",\n"
        << "    " << TableRef(!resources.strings.empty(), "kStrings", resources.strings.size()) << ",\n"
        << "    " << TableRef(!resources.bitmaps.empty(), "kBitmaps", resources.bitmaps.size()) << ",\n"
        << "    " << TableRef(!resources.icons.empty(), "kIcons", resources.icons.size()) << ",\n"
        << "};\n\n}\n\n"
        << "const Tables& CompiledTables() { return kTables; }\n\n}\n";
    return out.str();
}

}
