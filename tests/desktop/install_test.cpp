// What cmake --install puts on the machine for the desktop: the icon at every size of
// the icon theme with real transparency, the desktop entry, the software centre's
// metainfo, the manual page and the licence, each passing its own checker.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

// A file that can't be opened reads as an empty string, so a file the installation left out shows
// up as a failed search or a missing signature in the test that wanted it.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads four bytes, most significant first, as PNG stores its lengths and sizes: 00 00 01 00 gives
// 256. The step through uint8_t keeps a byte of 0x80 or more from being sign-extended where char
// is signed. at + 3 must lie inside bytes.
uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    auto b = [&](size_t i) { return uint32_t(uint8_t(bytes[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

struct Rgba {
    int width { 0 };
    int height { 0 };
    // Stays -1 until an IHDR chunk is read, so the check for 6 also fails on a file without one.
    int colourType { -1 };
    std::vector<uint8_t> alpha;  // one per pixel, top row first
    std::string error;
};

// An 8-bit RGBA PNG, unfiltered rows only: what the drawing program writes.
Rgba DecodePng(const std::string& bytes)
{
    Rgba png;
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        png.error = "no PNG signature";
        return png;
    }
    std::string idat;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, which is not
    // compared here. IHDR starts at 8 with 13 bytes of data: width at 16, height at 20, colour
    // type at 25, and the next chunk at 8 + 12 + 13 = 33.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t length = BigEndian32(bytes, at);
        std::string type = bytes.substr(at + 4, 4);
        if (type == "IHDR") {
            png.width = int(BigEndian32(bytes, at + 8));
            png.height = int(BigEndian32(bytes, at + 12));
            png.colourType = uint8_t(bytes[at + 17]);
        } else if (type == "IDAT") {
            // One compressed stream may be split over several IDAT chunks at any byte, so the
            // pieces are joined before inflating.
            idat += bytes.substr(at + 8, length);
        }
        at += 12 + length;
    }
    // Another colour type comes back with no error and an empty alpha; the caller has to look at
    // colourType itself.
    if (png.colourType != 6)
        return png;
    // Each row is a filter byte followed by four bytes per pixel, so a 16 by 16 icon needs 16 * 65
    // = 1040 bytes.
    std::vector<uint8_t> raw(size_t(png.height) * (1 + size_t(png.width) * 4));
    uLongf size = uLongf(raw.size());
    // uncompress sets size to what it wrote: too little data is caught by the comparison, too much
    // by the return code.
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())) != Z_OK || size != raw.size()) {
        png.error = "the image data does not inflate to its rows";
        return png;
    }
    for (int y = 0; y < png.height; ++y) {
        const uint8_t* row = &raw[size_t(y) * (1 + size_t(png.width) * 4)];
        // Filter 0 stores the bytes as they are. The other filters store differences from
        // neighbouring bytes, which would be read as wrong alpha values here.
        if (row[0] != 0) {
            png.error = "a filtered row";
            return png;
        }
        for (int x = 0; x < png.width; ++x)
            png.alpha.push_back(row[1 + 4 * x + 3]);
    }
    return png;
}

// The command goes through the shell, so callers quote their paths. A program that isn't found
// gives 127 and a shell ended by a signal gives -1; neither passes for the 0 the tests expect.
int ExitStatusOf(const std::string& command)
{
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One installation serves the whole suite, so the tests may only read from it.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/vorn-install-XXXXXX";
        s_root = mkdtemp(pattern);
        const char* build = std::getenv("VORN_BUILD_DIR");
        // DESTDIR goes in front of the prefix: the files land under s_root/usr though they are
        // installed for /usr. The result is kept for SetUp, which then stops each test before its
        // body runs.
        s_installed = ExitStatusOf("DESTDIR='" + s_root + "' '" CMAKE_EXECUTABLE "' --install '" + std::string(build ? build : ".") + "' --prefix /usr") == 0;
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }
    void SetUp() override { ASSERT_TRUE(s_installed) << "cmake --install failed"; }

    static std::string Usr(const std::string& path) { return s_root + "/usr/" + path; }

    static inline std::string s_root;
    static inline bool s_installed { false };
};

TEST_F(Installed, TheIconAtEverySizeOfTheThemeWithRealTransparency)
{
    for (int side : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        SCOPED_TRACE(std::to_string(side) + " px");
        std::string name = std::to_string(side) + "x" + std::to_string(side);
        Rgba png = DecodePng(ReadBytes(Usr("share/icons/hicolor/" + name + "/apps/vorn.png")));
        ASSERT_TRUE(png.error.empty()) << png.error;
        EXPECT_EQ(png.width, side);
        EXPECT_EQ(png.height, side);
        ASSERT_EQ(png.colourType, 6) << "not RGBA";
        // The samples below index alpha directly, so a wrong count must end the test here.
        ASSERT_EQ(png.alpha.size(), size_t(side * side));
        // Clear around the jukebox, solid in its middle.
        EXPECT_EQ(png.alpha.front(), 0);
        EXPECT_EQ(png.alpha[size_t(side - 1)], 0);
        // For 16 px this is index 8 * 16 + 8 = 136, column 8 of row 8.
        EXPECT_EQ(png.alpha[size_t(side / 2 * side + side / 2)], 255);
        // Drawn at its size, not scaled from 32: edges that are partly covered.
        bool partial = false;
        for (uint8_t a : png.alpha)
            partial = partial || (a > 0 && a < 255);
        // At 32 px one unit of the SVG's viewBox is one pixel, so edges may fall exactly between
        // pixels and no partial cover is demanded.
        if (side != 32) {
            EXPECT_TRUE(partial) << "no pixel partly covered";
        }
    }
    std::string svg = ReadBytes(Usr("share/icons/hicolor/scalable/apps/vorn.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
}

TEST_F(Installed, TheDesktopEntryOpensWavFilesAndPassesItsChecker)
{
    std::string entry = ReadBytes(Usr("share/applications/vorn.desktop"));
    // The newlines on both sides make this match a whole line, so a longer value does not pass.
    EXPECT_NE(entry.find("\nExec=Vorn --config-folder %F\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=audio/wav;audio/x-wav;audio/vnd.wave;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nStartupWMClass=Vorn\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=vorn\n"), std::string::npos);
    if (vorn::test::FindOnPath("desktop-file-validate").empty())
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    EXPECT_EQ(ExitStatusOf("desktop-file-validate '" + Usr("share/applications/vorn.desktop") + "'"), 0);
}

TEST_F(Installed, TheMetainfoPassesAppstreamsChecksWithTheDesktopEntryAndIcons)
{
    std::string metainfo = ReadBytes(Usr("share/metainfo/io.github.vorn.vorn.metainfo.xml"));
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">vorn.desktop</launchable>"), std::string::npos);
    if (vorn::test::FindOnPath("appstreamcli").empty())
        GTEST_SKIP() << "appstreamcli is not installed (appstream)";
    EXPECT_EQ(ExitStatusOf("appstreamcli validate --no-net '" + Usr("share/metainfo/io.github.vorn.vorn.metainfo.xml") + "'"), 0);
    EXPECT_EQ(ExitStatusOf("appstreamcli validate-tree --no-net '" + Usr("") + "'"), 0);
}

TEST_F(Installed, TheManualPageAndTheLicence)
{
    std::string page = ReadBytes(Usr("share/man/man1/vorn.1"));
    // With position 0, rfind looks only at the very start of the page.
    EXPECT_EQ(page.rfind(".TH VORN 1", 0), 0u);
    if (!vorn::test::FindOnPath("groff").empty()) {
        // With -z groff prints no page, so whatever text remains is a warning; test -z fails on it
        // even when groff itself exits with 0.
        std::string check = "test -z \"$(groff -man -Tutf8 -ww -z '" + Usr("share/man/man1/vorn.1") + "' 2>&1)\"";
        EXPECT_EQ(ExitStatusOf(check), 0) << "groff warns about the page";
    }
    std::string licence = ReadBytes(Usr("share/doc/Vorn/LICENSE"));
    EXPECT_NE(licence.find("MIT License"), std::string::npos);
    EXPECT_NE(licence.find("Copyright (c) 2026 The Vorn developers"), std::string::npos);
}

}
