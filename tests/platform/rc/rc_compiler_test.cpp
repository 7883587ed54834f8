// The resource compiler itself, on small scripts, headers and pictures made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <windows.h>

#include "compile_error.h"
#include "compile_script.h"
#include "tests/support/files/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Low byte first, as BMP and ICO files store numbers: 0x1234 becomes the bytes 34 12. The braces
// build the string from two characters, so zero bytes count and the length is 2 whatever the
// value; bits above the sixteenth are dropped.
std::string Le16(uint32_t v) { return { static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF) }; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// The 40-byte BITMAPINFOHEADER that starts a DIB. A negative height goes through the cast as two's
// complement, so -2 is stored as FE FF FF FF, which marks rows stored top first. The colours
// argument is the count of palette entries, and compression 0 means plain rows.
std::string InfoHeader(int32_t width, int32_t height, int bits, uint32_t colours, uint32_t compression = 0)
{
    return Le32(40) + Le32(static_cast<uint32_t>(width)) + Le32(static_cast<uint32_t>(height)) + Le16(1)
        + Le16(static_cast<uint32_t>(bits)) + Le32(compression) + Le32(0) + Le32(0) + Le32(0) + Le32(colours) + Le32(0);
}

// A BMP file around a header, a colour table (B, G, R, 0 each) and stored rows.
std::string Bmp(const std::string& info, const std::string& palette, const std::string& rows)
{
    // Pixels start after the 14-byte file header, the info header and the palette: with three
    // colours that is 14 + 40 + 12 = 66.
    const uint32_t pixelsAt = static_cast<uint32_t>(14 + info.size() + palette.size());
    return "BM" + Le32(static_cast<uint32_t>(pixelsAt + rows.size())) + Le32(0) + Le32(pixelsAt) + info + palette + rows;
}

// Takes 0xRRGGBB and gives blue, green, red: 0x010203 becomes the bytes 03 02 01.
std::string Bgr(uint32_t rgb) { return { static_cast<char>(rgb & 0xFF), static_cast<char>(rgb >> 8 & 0xFF), static_cast<char>(rgb >> 16 & 0xFF) }; }
// A palette entry, or a 32-bit pixel whose alpha byte is 0. The zero is added as a character;
// added as a string literal it would end at once and append nothing.
std::string Quad(uint32_t rgb) { return Bgr(rgb) + '\0'; }

// Each test gets a fresh fixture and so a folder of its own: it writes its inputs there with
// Write, compiles a script beside them, and checks the result or the error text.
class RcCompilerTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& bytes)
    {
        // Names may hold a folder, such as "sub/b.bmp", which must exist before the stream can
        // create the file.
        fs::create_directories((m_dir / name).parent_path());
        // Binary mode keeps picture bytes that look like line ends unchanged. The stream is a
        // temporary, closed at the end of the statement, so the bytes are on disk before the
        // compiler reads them.
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }

    // The script gets the layer's windows.h, as Vorn.rc does.
    vorn::rc::compiler::CompileResult Compile(const std::string& script)
    {
        // The name is the same for each call, so a later compile in one test replaces the earlier
        // script, and expected messages can start with "test.rc:".
        Write("test.rc", script);
        return vorn::rc::compiler::CompileScript((m_dir / "test.rc").string(), { VORN_PLATFORM_INCLUDE_DIR });
    }

    // Turns a compile into its error text. Only CompileError is caught; an exception of another
    // type escapes and fails the test.
    std::string ErrorOf(const std::string& script)
    {
        try {
            Compile(script);
        } catch (const vorn::rc::compiler::CompileError& error) {
            return error.what();
        }
        // Holds none of the expected fragments, so a script that wrongly compiles fails the search
        // in FaultsStopTheBuildWithThePlaceNamed.
        return "(no error)";
    }

    // Wraps the statement in a one-dialog script and returns the single control it yields. The
    // text may start with a #define line of its own, since it is pasted in as it stands after
    // BEGIN.
    vorn::rc::DialogItem OnlyControl(const std::string& statement)
    {
        const vorn::rc::compiler::CompileResult result = Compile("#include <windows.h>\n1 DIALOGEX 0, 0, 50, 50\nBEGIN\n" + statement + "\nEND\n");
        // ASSERT macros need a void function, so these only record a failure; at() below then
        // throws on an empty list where an index would read past the end.
        EXPECT_EQ(result.resources.dialogs.size(), 1u);
        EXPECT_EQ(result.resources.dialogs.at(0).items.size(), 1u);
        return result.resources.dialogs.at(0).items.at(0);
    }

    // Must stay declared before m_dir: members are initialised in declaration order, and m_dir is
    // built from this folder's path.
    vorn::test::TempFolder m_folder { "vorn-rc-test" };
    const fs::path m_dir { m_folder.Path() };
};

// One control statement and what it must compile to. The style is the whole value, defaults
// included, so a stray extra bit fails as surely as a missing one.
struct ControlCase {
    const char* statement;
    const char* className;
    const char* text;
    uint32_t style;
    uint32_t exStyle;
};

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

TEST_F(RcCompilerTest, ControlStatementsGetTheirDefaultStyles)
{
    // Defaults are merged with the written styles, and NOT takes away just the flag after it: "NOT
    // WS_VISIBLE | WS_VSCROLL" drops one bit and adds the other. CONTROL gets no defaults beyond
    // kChild. Known class names come out in capitals ("button" as "BUTTON") while "VornGauge"
    // keeps its case, and a number given as the text becomes "#128".
    const ControlCase cases[] = {
        { "LTEXT \"a\",1,0,0,10,10", "STATIC", "a", kChild | SS_LEFT | WS_GROUP, 0 },
        { "LTEXT \"a\",1,0,0,10,10,NOT WS_GROUP", "STATIC", "a", kChild | SS_LEFT, 0 },
        { "PUSHBUTTON \"b\",1,0,0,10,10", "BUTTON", "b", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0 },
        { "DEFPUSHBUTTON \"b\",1,0,0,10,10,WS_GROUP", "BUTTON", "b", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0 },
        { "GROUPBOX \"g\",1,0,0,10,10", "BUTTON", "g", kChild | BS_GROUPBOX, 0 },
        { "ICON 128,1,0,0", "STATIC", "#128", kChild | SS_ICON, 0 },
        { "LISTBOX 1,0,0,10,10", "LISTBOX", "", kChild | LBS_NOTIFY | WS_BORDER, 0 },
        { "LISTBOX 1,0,0,10,10,NOT WS_VISIBLE | WS_VSCROLL", "LISTBOX", "", WS_CHILD | LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 0 },
        { "LISTBOX 1,0,0,10,10,WS_VSCROLL | NOT LBS_NOTIFY,WS_EX_DLGMODALFRAME", "LISTBOX", "", kChild | WS_BORDER | WS_VSCROLL, WS_EX_DLGMODALFRAME },
        { "CONTROL \"c\",1,\"button\",BS_AUTOCHECKBOX | WS_TABSTOP,0,0,10,10", "BUTTON", "c", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0 },
        { "CONTROL 130,1,\"Static\",SS_BITMAP | NOT WS_VISIBLE,0,0,10,10,WS_EX_STATICEDGE", "STATIC", "#130", WS_CHILD | SS_BITMAP, WS_EX_STATICEDGE },
        { "CONTROL \"c\",1,\"VornGauge\",0,0,0,10,10", "VornGauge", "c", kChild, 0 },
    };
    for (const ControlCase& c : cases) {
        // Adds the statement to any failure below, including those raised inside OnlyControl.
        SCOPED_TRACE(c.statement);
        const vorn::rc::DialogItem item = OnlyControl(c.statement);
        EXPECT_EQ(item.className, c.className);
        EXPECT_EQ(item.text, c.text);
        EXPECT_EQ(item.style, c.style) << std::hex << item.style;
        EXPECT_EQ(item.exStyle, c.exStyle);
    }
}

TEST_F(RcCompilerTest, ControlFieldsTakeExpressions)
{
    // BASE is 16, so the fields are (16 + 2) * 3 = 54, 16 - 1 = 15, -2, all bits set & 7 = 7, and
    // 100 / 4 = 25. The #define stands inside the dialog block, so directives must work there too.
    const vorn::rc::DialogItem item = OnlyControl("#define BASE 0x10\nPUSHBUTTON \"x\",(BASE + 2) * 3,BASE - 1,-2,~0 & 7,100 / 4");
    EXPECT_EQ(item.id, 54);
    EXPECT_EQ(item.x, 15);
    EXPECT_EQ(item.y, -2);
    EXPECT_EQ(item.cx, 7);
    EXPECT_EQ(item.cy, 25);
    // IDC_STATIC comes from the included windows.h; the id must stay signed to compare equal to
    // -1.
    EXPECT_EQ(OnlyControl("LTEXT \"s\",IDC_STATIC,0,0,1,1").id, -1);
}

TEST_F(RcCompilerTest, DialogHeaderStylesAsTheResourceCompilerMakesThem)
{
    // The first dialog has no STYLE and shows the defaults. The second puts CAPTION before STYLE:
    // STYLE replaces the defaults, yet the WS_CAPTION bit that the caption brings must survive it,
    // and FONT adds DS_SETFONT.
    const vorn::rc::compiler::CompileResult result = Compile(
        "#include <windows.h>\n"
        "1 DIALOG 1, 2, 30, 40\nCAPTION \"plain\"\nBEGIN\nEND\n"
        "2 DIALOGEX 0, 0, 30, 40\nCAPTION \"first\"\nSTYLE WS_POPUP\nFONT 9, \"Face\", 400, 0, 0x80\nEXSTYLE WS_EX_APPWINDOW\nBEGIN\nEND\n");
    const auto& dialogs = result.resources.dialogs;
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].style, static_cast<uint32_t>(WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION));
    EXPECT_EQ(dialogs[0].x, 1);
    EXPECT_EQ(dialogs[0].cy, 40);
    EXPECT_EQ(dialogs[0].caption, "plain");
    EXPECT_EQ(dialogs[1].style, static_cast<uint32_t>(WS_POPUP | WS_CAPTION | DS_SETFONT));
    EXPECT_EQ(dialogs[1].exStyle, static_cast<uint32_t>(WS_EX_APPWINDOW));
    EXPECT_EQ(dialogs[1].pointSize, 9);
    EXPECT_EQ(dialogs[1].faceName, "Face");
}

TEST_F(RcCompilerTest, HeadersGiveTheirDefinesAndNothingElse)
{
    // Holds things a header may contain that the compiler must pass over: a system include, a
    // class, a macro with parameters and a define that is no constant. The define of ID_A inside
    // the comment would give 99 if comments were not removed first, and ID_C runs over a continued
    // line to make 1 + 2 = 3.
    Write("inc/ids.h",
        "#pragma once\n#include <cstddef>\n#include \"more.h\"\n"
        "#define ID_A 0x10L\n#define ID_B (ID_A | 2)\n#define ID_C 1 + \\\n 2\n"
        "/* a comment\n#define ID_A 99\n*/\n#ifndef ID_D\n#define ID_D 7 // seven\n#endif\n"
        "#define MACRO(x) (x)\n#define HANDLE_VALUE ((HWND)0)\nclass Ignored { int x; };\n");
    // Included from ids.h as plain "more.h", so it has to be looked for beside the header that
    // names it, not just beside the script.
    Write("inc/more.h", "#define ID_E 400\n");
    // The comma after an id is optional: ID_B has one and the others do not.
    const vorn::rc::compiler::CompileResult result = Compile(
        "#include \"inc/ids.h\"\nSTRINGTABLE\nBEGIN\n ID_A \"a\"\n ID_B, \"b\"\n ID_C \"c\"\n ID_D \"d\"\n ID_E \"e\"\nEND\n");
    const std::map<int, std::string> expected = { { 16, "a" }, { 18, "b" }, { 3, "c" }, { 7, "d" }, { 400, "e" } };
    EXPECT_EQ(result.resources.strings, expected);
    const std::vector<std::string>& inputs = result.inputs;
    // The script, ids.h and more.h; the system header is not counted as an input.
    EXPECT_EQ(inputs.size(), 3u);
    EXPECT_NE(std::find(inputs.begin(), inputs.end(), (m_dir / "inc/more.h").string()), inputs.end());
}

TEST_F(RcCompilerTest, StringsTakeTheScriptsEscapes)
{
    // With the C++ escapes undone, the script's first string reads "say ""hi""\n\tend\\": a
    // doubled quote gives one quote, and the backslash pairs become a newline, a tab and one
    // backslash. The second shows that UTF-8 text passes through unchanged.
    const vorn::rc::compiler::CompileResult result = Compile("STRINGTABLE\nBEGIN\n 1 \"say \"\"hi\"\"\\n\\tend\\\\\"\n 2 \"日本語 (&J)\"\nEND\n");
    EXPECT_EQ(result.resources.strings.at(1), "say \"hi\"\n\tend\\");
    EXPECT_EQ(result.resources.strings.at(2), "日本語 (&J)");
}

TEST_F(RcCompilerTest, BitmapsDecodeToTopRowFirst)
{
    // 3 x 2 at 24 bits: rows padded to 12 bytes, stored bottom row first.
    const std::string bottomUp = Bmp(InfoHeader(3, 2, 24, 0), "",
        Bgr(0x000004) + Bgr(0x000005) + Bgr(0x000006) + std::string(3, '\0')
        + Bgr(0x010203) + Bgr(0xA0B0C0) + Bgr(0xFFFFFF) + std::string(3, '\0'));
    // The same picture with a negative height and its rows in the other order, so it must decode
    // to the same pixels as the first.
    const std::string topDown = Bmp(InfoHeader(3, -2, 24, 0), "",
        Bgr(0x010203) + Bgr(0xA0B0C0) + Bgr(0xFFFFFF) + std::string(3, '\0')
        + Bgr(0x000004) + Bgr(0x000005) + Bgr(0x000006) + std::string(3, '\0'));
    // 3 x 1 at 4 bits: entries 2, 0, 1 of a three-colour table.
    const std::string fourBit = Bmp(InfoHeader(3, 1, 4, 3), Quad(0xFF0000) + Quad(0x00FF00) + Quad(0x0000FF),
        std::string("\x20\x10\x00\x00", 4));
    // 10 x 1 at 1 bit: 1000000001.
    const std::string oneBit = Bmp(InfoHeader(10, 1, 1, 0), Quad(0x000000) + Quad(0xFFFFFF), std::string("\x80\x40\x00\x00", 4));
    Write("a.bmp", bottomUp);
    Write("sub/b.bmp", topDown);
    Write("c.bmp", fourBit);
    Write("d.bmp", oneBit);
    // A word with no define is a name, put in capitals and given id -1; a number, or a word
    // defined as one, is an id with an empty name.
    const vorn::rc::compiler::CompileResult result = Compile(
        "#define IDB_B 7\nlogo BITMAP \"a.bmp\"\nIDB_B BITMAP \"sub/b.bmp\"\n42 BITMAP \"c.bmp\"\nMono BITMAP \"d.bmp\"\n");
    const auto& bitmaps = result.resources.bitmaps;
    ASSERT_EQ(bitmaps.size(), 4u);
    const std::vector<uint32_t> sixPixels = { 0x010203, 0xA0B0C0, 0xFFFFFF, 0x000004, 0x000005, 0x000006 };
    EXPECT_EQ(bitmaps[0].name, "LOGO");
    EXPECT_EQ(bitmaps[0].id, -1);
    EXPECT_EQ(bitmaps[0].image.pixels, sixPixels);
    EXPECT_EQ(bitmaps[0].image.bitsPerPixel, 24);
    EXPECT_EQ(bitmaps[1].id, 7);
    EXPECT_EQ(bitmaps[1].name, "");
    EXPECT_EQ(bitmaps[1].image.pixels, sixPixels);
    EXPECT_EQ(bitmaps[2].id, 42);
    EXPECT_EQ(bitmaps[2].image.bitsPerPixel, 4);
    // Each byte holds two pixels, high half first: 0x20 gives entries 2 and 0, 0x10 gives 1 and an
    // unused half. Entry 2 is blue, 0 red, 1 green.
    EXPECT_EQ(bitmaps[2].image.pixels, (std::vector<uint32_t> { 0x0000FF, 0xFF0000, 0x00FF00 }));
    EXPECT_EQ(bitmaps[3].name, "MONO");
    EXPECT_EQ(bitmaps[3].image.width, 10);
    // The highest bit is the leftmost pixel: 0x80 sets pixel 0, and 0x40 in the second byte sets
    // pixel 8 + 1 = 9.
    EXPECT_EQ(bitmaps[3].image.pixels, (std::vector<uint32_t> { 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF }));
    EXPECT_EQ(result.inputs.size(), 5u) << "the script and its four pictures";
}

TEST_F(RcCompilerTest, IconsDecodeTheirColourImageAndTheirMaskAsAlpha)
{
    // One 2 x 2 image at 24 bits; the DIB's height counts the AND mask too.
    const std::string colour = Bgr(0x112233) + Bgr(0x445566) + std::string(2, '\0') + Bgr(0x778899) + Bgr(0xAABBCC) + std::string(2, '\0');
    // One bit per pixel, rows padded to 4 bytes. 0x40 is binary 01000000, so the second pixel is
    // marked. The explicit length keeps the zero bytes, at which a plain literal would end.
    const std::string mask = std::string("\x40\0\0\0", 4) + std::string(4, '\0');
    const std::string image = InfoHeader(2, 4, 24, 0) + colour + mask;
    // A 6-byte file header and one 16-byte directory entry come first, which is why the entry
    // gives 22 as the image's offset.
    const std::string ico = Le16(0) + Le16(1) + Le16(1) + std::string("\x02\x02\x00\x00", 4) + Le16(1) + Le16(24)
        + Le32(static_cast<uint32_t>(image.size())) + Le32(22) + image;
    Write("app.ico", ico);
    const vorn::rc::compiler::CompileResult result = Compile("128 ICON \"app.ico\"\n");
    ASSERT_EQ(result.resources.icons.size(), 1u);
    const vorn::rc::Image& icon = result.resources.icons[0].image;
    EXPECT_EQ(result.resources.icons[0].id, 128);
    EXPECT_EQ(icon.width, 2);
    EXPECT_EQ(icon.height, 2);
    EXPECT_EQ(icon.bitsPerPixel, 24);
    EXPECT_EQ(icon.pixels, (std::vector<uint32_t> { 0x778899, 0xAABBCC, 0x112233, 0x445566 }));
    // The mask's first stored row is the bottom one; its second bit clears that pixel.
    EXPECT_EQ(icon.alpha, (std::vector<uint8_t> { 255, 255, 255, 0 }));
}

// One image of an icon file: its directory entry, and the DIB behind all entries.
struct IcoImage {
    int width, height, bits;
    std::string palette;  // B, G, R, 0 each
    std::string rows;     // colour rows then AND mask rows, bottom row first
};

// Builds the directory and the image data side by side and joins them at the end, so each entry
// can give the offset of an image not yet in place.
std::string Ico(const std::vector<IcoImage>& images)
{
    std::string directory = Le16(0) + Le16(1) + Le16(static_cast<uint32_t>(images.size()));
    std::string data;
    // The first image follows the header and the whole directory: with four images, at 6 + 16 * 4
    // = 70.
    const size_t dataAt = 6 + 16 * images.size();
    for (const IcoImage& image : images) {
        const std::string dib = InfoHeader(image.width, 2 * image.height, image.bits, static_cast<uint32_t>(image.palette.size() / 4))
            + image.palette + image.rows;
        // Width and height get one byte each, so 256 wraps to 0, which is how the ICO format
        // writes 256.
        directory += std::string { static_cast<char>(image.width), static_cast<char>(image.height), 0, 0 } + Le16(1)
            + Le16(static_cast<uint32_t>(image.bits)) + Le32(static_cast<uint32_t>(dib.size()))
            + Le32(static_cast<uint32_t>(dataAt + data.size()));
        // Must come after the entry is written, since the entry's offset uses the size of data
        // before this image is added.
        data += dib;
    }
    return directory + data;
}

// Reads exactly four bytes, zeros included, so the literal passed in must hold at least that many.
std::string Row(const char* bytes) { return std::string(bytes, 4); }

TEST_F(RcCompilerTest, AnIconKeepsEverySizeItHoldsEachWithItsTransparency)
{
    const std::string ico = Ico({
        // 2 x 1 at 24 bits, the right pixel clear by the mask.
        { 2, 1, 24, "", Bgr(0x102030) + Bgr(0x405060) + std::string(2, '\0') + Row("\x40\0\0\0") },
        // 2 x 1 at 32 bits with alpha bytes, which win over a mask that clears both.
        { 2, 1, 32, "", Bgr(0xFF0000) + "\x80" + Bgr(0x00FF00) + "\xFF" + Row("\xC0\0\0\0") },
        // 1 x 1 at 32 bits with every alpha byte 0, written before alpha: the mask holds it.
        { 1, 1, 32, "", Quad(0x0000FF) + Row("\0\0\0\0") },
        // 3 x 2 at 1 bit, bottom row white; the top row's first pixel clear.
        { 3, 2, 1, Quad(0x000000) + Quad(0xFFFFFF),
            Row("\xE0\0\0\0") + Row("\0\0\0\0") + Row("\0\0\0\0") + Row("\x80\0\0\0") },
    });
    Write("sizes.ico", ico);
    const vorn::rc::compiler::CompileResult result = Compile("128 ICON \"sizes.ico\"\n");
    const auto& icons = result.resources.icons;
    // Images keep the order of the file and share the script's id, so the checks below can go by
    // index.
    ASSERT_EQ(icons.size(), 4u) << "one entry per image";
    for (const vorn::rc::BitmapResource& icon : icons)
        EXPECT_EQ(icon.id, 128);
    EXPECT_EQ(icons[0].image.pixels, (std::vector<uint32_t> { 0x102030, 0x405060 }));
    EXPECT_EQ(icons[0].image.alpha, (std::vector<uint8_t> { 255, 0 }));
    EXPECT_EQ(icons[1].image.pixels, (std::vector<uint32_t> { 0xFF0000, 0x00FF00 }));
    EXPECT_EQ(icons[1].image.alpha, (std::vector<uint8_t> { 0x80, 0xFF }));
    // An alpha byte of 0 would make the pixel clear; 255 shows that the mask was used instead,
    // because no pixel of the image had any alpha.
    EXPECT_EQ(icons[2].image.alpha, (std::vector<uint8_t> { 255 }));
    EXPECT_EQ(icons[3].image.width, 3);
    EXPECT_EQ(icons[3].image.height, 2);
    // White is stored first but is the bottom row, so it comes last here.
    EXPECT_EQ(icons[3].image.pixels, (std::vector<uint32_t> { 0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF }));
    EXPECT_EQ(icons[3].image.alpha, (std::vector<uint8_t> { 0, 255, 255, 255, 255, 255 }));
}

TEST_F(RcCompilerTest, AnImageOf256PixelsWhoseDirectoryEntrySaysZeroKeepsItsAlpha)
{
    // 256 x 256 at 32 bits, each stored row's alpha rising along it, the mask clearing all:
    // the alpha bytes hold the transparency; the entry's width and height bytes are 0.
    std::string rows;
    // Green holds the stored row, and both blue and alpha hold the column, so any pixel tells
    // where in the file it came from.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            rows += Bgr(static_cast<uint32_t>(y << 8 | x)) + static_cast<char>(x);
    // 256 mask bits make 32 bytes, already a multiple of 4, so these rows need no padding.
    for (int y = 0; y < 256; ++y)
        rows += std::string(32, '\xFF');
    const std::string ico = Ico({ { 256, 256, 32, "", rows } });
    // Checks the test's own premise: bytes 6 and 7, right after the file header, are the first
    // entry's width and height.
    ASSERT_EQ(ico[6], '\0');
    ASSERT_EQ(ico[7], '\0');
    Write("big.ico", ico);
    const vorn::rc::compiler::CompileResult result = Compile("128 ICON \"big.ico\"\n");
    ASSERT_EQ(result.resources.icons.size(), 1u);
    const vorn::rc::Image& icon = result.resources.icons[0].image;
    EXPECT_EQ(icon.width, 256);
    EXPECT_EQ(icon.height, 256);
    EXPECT_EQ(icon.bitsPerPixel, 32);
    ASSERT_EQ(icon.alpha.size(), 256u * 256u);
    // The top row is the last one stored.
    EXPECT_EQ(icon.pixels[0], 0x00FF00u);
    // Last stored row and last column, 255 and 255, hence 0x00FFFF; the next check is the first
    // stored row, column 1, now at the bottom.
    EXPECT_EQ(icon.pixels[255], 0x00FFFFu);
    EXPECT_EQ(icon.pixels[255 * 256 + 1], 0x000001u);
    EXPECT_EQ(icon.alpha[0], 0);
    EXPECT_EQ(icon.alpha[128], 128);
    EXPECT_EQ(icon.alpha[256 * 256 - 1], 255);
}

// The message is a fragment to be found anywhere in the error text, so a case can pin the line
// number or leave it out.
struct ErrorCase {
    const char* name;
    std::string script;
    const char* message;
};

TEST_F(RcCompilerTest, FaultsStopTheBuildWithThePlaceNamed)
{
    // Four rows of 4 * 3 = 12 bytes need 48, and only 10 are there.
    Write("short.bmp", Bmp(InfoHeader(4, 4, 24, 0), "", std::string(10, '\0')));
    Write("rle.bmp", Bmp(InfoHeader(2, 2, 8, 2, 1), Quad(0) + Quad(0xFFFFFF), std::string(8, '\0')));
    // The byte 0x05 holds entries 0 and 5, and the table has only two colours, so the second pixel
    // is at fault.
    Write("index.bmp", Bmp(InfoHeader(2, 1, 4, 2), Quad(0) + Quad(0xFFFFFF), std::string("\x05\x00\x00\x00", 4)));
    Write("notbmp.bmp", "GIF89a");
    const ErrorCase cases[] = {
        { "unknown name", "#include <windows.h>\n1 DIALOG 0,0,1,1\nBEGIN\n LTEXT \"a\",IDC_NOPE,0,0,1,1\nEND\n", "test.rc:4: unknown name 'IDC_NOPE'" },
        { "define not a constant", "#include <windows.h>\nSTRINGTABLE\nBEGIN\n HWND_TOP \"x\"\nEND\n", "'HWND_TOP' cannot be used" },
        { "self reference", "#define LOOP (LOOP + 1)\nSTRINGTABLE\nBEGIN\n LOOP \"x\"\nEND\n", "in terms of itself" },
        { "division by zero", "STRINGTABLE\nBEGIN\n 1 / 0 \"x\"\nEND\n", "division by zero" },
        { "missing picture", "1 BITMAP \"absent.bmp\"\n", "test.rc:1: cannot open" },
        { "cut short", "1 BITMAP \"short.bmp\"\n", "is cut short" },
        { "compressed", "1 BITMAP \"rle.bmp\"\n", "compressed" },
        { "colour beyond the table", "1 BITMAP \"index.bmp\"\n", "beyond its colour table" },
        { "not a bitmap", "1 BITMAP \"notbmp.bmp\"\n", "not a BMP file" },
        { "icon that is not one", "1 ICON \"notbmp.bmp\"\n", "not an ICO file" },
        { "string twice", "STRINGTABLE\nBEGIN\n 5 \"a\"\n 5 \"b\"\nEND\n", "string 5 is defined twice" },
        { "dialog twice", "#include <windows.h>\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n", "dialog 1 is defined twice" },
        { "dialog not closed", "#include <windows.h>\n1 DIALOG 0,0,1,1\nBEGIN\n", "not closed with END" },
        { "unknown control", "#include <windows.h>\n1 DIALOG 0,0,1,1\nBEGIN\n EDITTEXT 1,0,0,1,1\nEND\n", "unknown control statement 'EDITTEXT'" },
        { "unsupported type", "1 MENU\nBEGIN\nEND\n", "unsupported resource type 'MENU'" },
        { "missing include", "#include \"absent.h\"\n", "cannot find include file 'absent.h'" },
        { "other code page", "#pragma code_page(932)\n", "UTF-8" },
        { "conditional", "#ifdef X\n#endif\n", "#ifdef is not supported" },
        { "open string", "STRINGTABLE\nBEGIN\n 1 \"no end\nEND\n", "test.rc:3: string not closed" },
        { "missing comma", "#include <windows.h>\n1 DIALOG 0,0,1,1\nBEGIN\n LTEXT \"a\" 1,0,0,1,1\nEND\n", "expected ','" },
        { "stray character", "#include <windows.h>\n1 DIALOG 0,0,1,1 @\n", "unexpected character '@'" },
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second ErrorOf runs only when the check fails, to show the text that did come out;
        // it writes and compiles the same script again.
        EXPECT_NE(ErrorOf(c.script).find(c.message), std::string::npos) << ErrorOf(c.script);
    }
}

// The program the build runs: a fault must fail the build and leave no output.
TEST_F(RcCompilerTest, CompilerProgramFailsWithoutOutputOnAFault)
{
    Write("good.rc", "STRINGTABLE\nBEGIN\n 1 \"one\"\nEND\n");
    Write("bad.rc", "STRINGTABLE\nBEGIN\n NOPE \"one\"\nEND\n");
    const fs::path good = m_dir / "good.cpp";
    const fs::path bad = m_dir / "bad.cpp";
    const std::string rc = VORN_RC_PROGRAM;
    const std::string log = (m_dir / "log.txt").string();
    // Besides the generated source, -d asks for a second file, which must exist as well after a
    // successful run.
    EXPECT_EQ(std::system((rc + " -o " + good.string() + " -d " + good.string() + ".d " + (m_dir / "good.rc").string()).c_str()), 0);
    EXPECT_TRUE(fs::exists(good));
    EXPECT_TRUE(fs::exists(good.string() + ".d"));
    // The shell sends the program's error output to the log, so the message can be read once the
    // process has ended.
    EXPECT_NE(std::system((rc + " -o " + bad.string() + " " + (m_dir / "bad.rc").string() + " 2>" + log).c_str()), 0);
    EXPECT_FALSE(fs::exists(bad));
    std::ifstream in(log);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    const std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("bad.rc:3: unknown name 'NOPE'"), std::string::npos) << message;
    EXPECT_NE(std::system((rc + " 2>" + log).c_str()), 0) << "no arguments is a usage error";
}

}
