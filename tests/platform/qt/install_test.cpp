// What cmake --install puts on the machine for the desktop: the icon at every size of
// the icon theme with real transparency, the desktop entry, the software centre's
// metainfo, the manual page and the licence, each passing its own checker.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "install_steps.h"
#include "tests/support/process/child_process.h"

namespace {

using namespace vorn::test::install;

uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    // Through uint8_t first, since a plain char may be signed and a byte from 0x80 up would spread
    // ones over the higher bits. The bytes 0, 0, 1, 0 give 256.
    auto b = [&](size_t i) { return uint32_t(uint8_t(bytes[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// The alpha values are complete only if error is empty and colourType is 6. Another colour type is
// not set as an error, so callers check it separately.
struct Rgba {
    int width { 0 };
    int height { 0 };
    int colourType { -1 };
    std::vector<uint8_t> alpha;  // one per pixel, top row first
    std::string error;
};

// An 8-bit RGBA PNG, unfiltered rows only: what the drawing program writes.
Rgba DecodePng(const std::string& bytes)
{
    Rgba png;
    // A file that could not be read arrives as an empty string and ends here too.
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        png.error = "no PNG signature";
        return png;
    }
    std::string idat;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, which is not
    // verified. The data therefore starts at 8 and the next chunk at 12 + length: after the
    // signature, IHDR with its 13 bytes runs from 8 to 33.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t length = BigEndian32(bytes, at);
        std::string type = bytes.substr(at + 4, 4);
        if (type == "IHDR") {
            png.width = int(BigEndian32(bytes, at + 8));
            png.height = int(BigEndian32(bytes, at + 12));
            // Width and height fill the first 8 data bytes and the bit depth the ninth, so the
            // colour type is at 8 + 9.
            png.colourType = uint8_t(bytes[at + 17]);
        } else if (type == "IDAT") {
            // The image data may be split over several chunks that form one zlib stream, so they
            // are joined before inflating.
            idat += bytes.substr(at + 8, length);
        }
        at += 12 + length;
    }
    if (png.colourType != 6)
        return png;
    // Each row is a filter byte and 4 bytes a pixel: 16 by 16 pixels take 16 * (1 + 64) = 1040
    // bytes. Longer data makes uncompress fail for lack of room, and shorter data is caught by
    // comparing the size.
    std::vector<uint8_t> raw(size_t(png.height) * (1 + size_t(png.width) * 4));
    uLongf size = uLongf(raw.size());
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())) != Z_OK || size != raw.size()) {
        png.error = "the image data does not inflate to its rows";
        return png;
    }
    for (int y = 0; y < png.height; ++y) {
        const uint8_t* row = &raw[size_t(y) * (1 + size_t(png.width) * 4)];
        // Filter 0 stores the bytes as they are; the others store differences from neighbouring
        // bytes, which this reader does not undo.
        if (row[0] != 0) {
            png.error = "a filtered row";
            return png;
        }
        // Skips the filter byte, then takes the fourth byte of each pixel: pixel 2's alpha is
        // row[12].
        for (int x = 0; x < png.width; ++x)
            png.alpha.push_back(row[1 + 4 * x + 3]);
    }
    return png;
}

// The options and environment variables that "Vorn --help" lists: its lines "  --name"
// and, below "Environment:", "  NAME".
std::vector<std::string> NamesInHelp(const std::string& help)
{
    std::vector<std::string> names;
    std::istringstream lines(help);
    bool environment = false;
    for (std::string line; std::getline(lines, line);) {
        // Once the heading is met the flag stays set, so names in capitals count from there to the
        // end of the text.
        environment = environment || line == "Environment:";
        // Exactly two spaces must come first; lines indented deeper, such as continued
        // descriptions, are passed over. The length test also ensures that name[0] below exists.
        if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ')
            continue;
        // With no further space, find gives npos and substr stops at the line's end, so "
        // --version" still gives --version.
        std::string name = line.substr(2, line.find(' ', 2) - 2);
        if (name[0] == '-' || (environment && std::isupper(uint8_t(name[0]))))
            names.push_back(name);
    }
    return names;
}

// How roff writes a name: every "-" as "\-".
std::string InRoff(const std::string& name)
{
    // For example, --config-folder becomes \-\-config\-folder.
    std::string out;
    for (char c : name)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

struct Section {
    std::string heading;
    std::string text;
    std::vector<std::string> entries;  // the first word of each entry's tag
};

// A blank line counts as 0, so it never passes for a tag or for an entry's text.
size_t Indent(const std::string& line)
{
    size_t at = line.find_first_not_of(' ');
    return at == std::string::npos ? 0 : at;
}

// An entry's tag (.TP) stands 7 columns in, its text 14: below the tag, or beside a tag
// short enough, then on the lines below; a paragraph's lines all stand 7 in.
bool IsTag(const std::string& line, const std::string& next)
{
    if (Indent(line) != 7)
        return false;
    size_t word = line.find(' ', 7);
    // For a tag "0" in column 7, the space is at 8 and 6 spaces lead to the text: 6 + 8 = 14. A
    // paragraph's single space after its first word does not reach column 14.
    bool textBeside = word != std::string::npos && word < 14 && Indent(line.substr(word)) + word == 14;
    // Text beside the tag is not enough: the next line must be blank or continue at 14, so a
    // paragraph line that happens to have a gap there is not taken for a tag.
    return Indent(next) == 14 || (textBeside && (next.empty() || Indent(next) == 14));
}

// The manual page as man shows it, in plain text: each heading at the left edge, what it
// holds indented below it; the running header and footer left out.
std::vector<Section> RenderedSections(const std::string& page)
{
    std::vector<Section> sections;
    std::vector<std::string> lines;
    // The -P options tell groff's terminal driver to leave out colour, bold and underlining, so
    // the lines can be compared as bare text.
    std::istringstream text(OutputOf("groff -man -Tutf8 -P-cbou '" + page + "' 2>/dev/null"));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The running header also starts at the left edge and is told apart by the page's name,
        // VORN(1). Indented lines before the first heading belong to no section and are dropped.
        if (!line.empty() && line[0] != ' ' && line.find("VORN(1)") == std::string::npos) {
            sections.push_back({ line, "", {} });
        } else if (!line.empty() && line[0] == ' ' && !sections.empty()) {
            sections.back().text += line + "\n";
            // The last line has no successor and is judged as if a blank one followed.
            if (IsTag(line, i + 1 < lines.size() ? lines[i + 1] : ""))
                sections.back().entries.push_back(line.substr(7, line.find(' ', 7) - 7));
        }
    }
    return sections;
}

// One real install serves the whole suite, so tests must only read it: a change made by one would
// be seen by the next.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/vorn-install-XXXXXX";
        s_root = mkdtemp(pattern);
        // InstallInto holds the build's lock while it runs. The result is kept so that SetUp can
        // fail each test if the install failed.
        s_installed = InstallInto(s_root);
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }
    void SetUp() override { ASSERT_TRUE(s_installed) << "cmake --install failed"; }

    // The install runs with s_root as DESTDIR and /usr as prefix, which puts its files below
    // s_root/usr.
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
        // Must stop the test on failure, since the pixel lookups below index into alpha.
        ASSERT_EQ(png.alpha.size(), size_t(side * side));
        // Clear around the jukebox, solid in its middle.
        EXPECT_EQ(png.alpha.front(), 0);
        EXPECT_EQ(png.alpha[size_t(side - 1)], 0);
        // Row side / 2, column side / 2: for 16 pixels that is 8 * 16 + 8 = 136.
        EXPECT_EQ(png.alpha[size_t(side / 2 * side + side / 2)], 255);
        // Drawn at its size, not scaled from 32: edges that are partly covered.
        bool partial = false;
        for (uint8_t a : png.alpha)
            partial = partial || (a > 0 && a < 255);
        // The drawing is 32 units wide, so at 32 pixels a unit is one pixel and edges can fall
        // exactly between pixels; no partial cover is demanded there.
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
    // The newlines at both ends make the whole line match, so a longer value or a key that merely
    // ends in Exec does not pass.
    EXPECT_NE(entry.find("\nExec=Vorn --config-folder %F\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=audio/wav;audio/x-wav;audio/vnd.wave;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nStartupWMClass=Vorn\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=vorn\n"), std::string::npos);
    // Skips only the outside checker: the checks above have run by now, and a failure among them
    // still fails the test.
    if (vorn::test::FindOnPath("desktop-file-validate").empty())
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    EXPECT_EQ(ExitStatusOf("desktop-file-validate '" + Usr("share/applications/vorn.desktop") + "'"), 0);
}

TEST_F(Installed, TheMetainfoPassesAppstreamsChecksWithTheDesktopEntryAndIcons)
{
    std::string metainfo = ReadBytes(Usr("share/metainfo/io.github.vorn.vorn.metainfo.xml"));
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">vorn.desktop</launchable>"), std::string::npos);
    // Where the settings file lives as the desktop entry starts Vorn.
    ASSERT_NE(ReadBytes(Usr("share/applications/vorn.desktop")).find("\nExec=Vorn --config-folder "), std::string::npos);
    // Runs of white space become one space and leading ones vanish, so the sentence below is found
    // however the XML wraps and indents it.
    std::string words;
    for (char c : metainfo)
        if (!std::isspace(uint8_t(c)) || (!words.empty() && words.back() != ' '))
            words += std::isspace(uint8_t(c)) ? ' ' : c;
    EXPECT_NE(words.find("vrn.x: started from the desktop's menu, Vorn keeps it in its config folder, $XDG_CONFIG_HOME/vorn/"),
        std::string::npos);
    if (vorn::test::FindOnPath("appstreamcli").empty())
        GTEST_SKIP() << "appstreamcli is not installed (appstream)";
    EXPECT_EQ(ExitStatusOf("appstreamcli validate --no-net '" + Usr("share/metainfo/io.github.vorn.vorn.metainfo.xml") + "'"), 0);
    // Given the whole tree, the checker can also look at the desktop entry and icons that the
    // metainfo refers to; --no-net keeps it off the network.
    EXPECT_EQ(ExitStatusOf("appstreamcli validate-tree --no-net '" + Usr("") + "'"), 0);
}

TEST_F(Installed, TheManualPageAndTheLicence)
{
    std::string page = ReadBytes(Usr("share/man/man1/Vorn.1"));
    EXPECT_EQ(page.rfind(".TH VORN 1", 0), 0u);
    // The licence in one doc folder of its own; the help page where the program looks.
    std::vector<std::string> docFolders;
    // Lists everything in the folder, so a second doc folder fails the comparison. If share/doc is
    // missing, the iterator throws and the test fails.
    for (const auto& entry : std::filesystem::directory_iterator(Usr("share/doc")))
        docFolders.push_back(entry.path().filename().string());
    EXPECT_EQ(docFolders, std::vector<std::string> { "vorn" });
    EXPECT_NE(ReadBytes(Usr("share/vorn/Vorn.html")).find("<html"), std::string::npos);
    std::string licence = ReadBytes(Usr("share/doc/vorn/LICENSE"));
    EXPECT_NE(licence.find("MIT License"), std::string::npos);
    EXPECT_NE(licence.find("Copyright (c) 2026 The Vorn developers"), std::string::npos);
}

TEST_F(Installed, TheManualPageNamesWhatTheProgramsHelpListsAndItsExitStatus)
{
    std::string page = ReadBytes(Usr("share/man/man1/Vorn.1"));
    std::string program = "'" + Usr("bin/Vorn") + "'";
    std::vector<std::string> names = NamesInHelp(OutputOf(program + " --help"));
    // Without this floor, a help text in which no names were found would let the loop below pass
    // having checked nothing.
    EXPECT_GE(names.size(), 5u) << "too few names found in Vorn --help";
    for (const std::string& name : names)
        EXPECT_NE(page.find(InRoff(name)), std::string::npos) << name << " is not in the manual page";
    int unknownOption = ExitStatusOf(program + " --no-such-option");
    EXPECT_NE(unknownOption, 0);
    // The number comes from the program itself, so the page must follow it: status 2 needs the
    // line ".B 2" directly above the description.
    EXPECT_NE(page.find(".B " + std::to_string(unknownOption) + "\nAn unknown option."), std::string::npos)
        << "exit status " << unknownOption;
    EXPECT_NE(page.find("\n.I vrn.x\n"), std::string::npos);
    EXPECT_NE(page.find("$XDG_CONFIG_HOME/vorn/"), std::string::npos);
}

TEST_F(Installed, TheManualPageRendersWithoutWarningsItsSectionsInOrderEachFilled)
{
    if (vorn::test::FindOnPath("groff").empty())
        GTEST_SKIP() << "groff is not installed (groff-base)";
    std::string page = Usr("share/man/man1/Vorn.1");
    // With -z groff prints no page and with -ww it gives every warning, so whatever comes out is a
    // complaint.
    EXPECT_EQ(OutputOf("groff -man -Tutf8 -ww -z '" + page + "' 2>&1"), "");
    std::vector<Section> sections = RenderedSections(page);
    std::vector<std::string> headings;
    for (const Section& section : sections) {
        headings.push_back(section.heading);
        EXPECT_NE(section.text.find_first_not_of(" \n"), std::string::npos) << section.heading << " is empty";
    }
    // The order of man-pages(7).
    EXPECT_EQ(headings, (std::vector<std::string> { "NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS",
                            "ENVIRONMENT", "FILES", "SEE ALSO" }));
    // Each entry under the heading it belongs to.
    auto entries = [&](const std::string& heading) {
        // A missing heading gives an empty list, which the filled expectations below reject.
        for (const Section& section : sections)
            if (section.heading == heading)
                return section.entries;
        return std::vector<std::string> {};
    };
    using Names = std::vector<std::string>;
    // A tag's first word runs up to the space, so --help keeps the comma that separates it from
    // what follows.
    EXPECT_EQ(entries("OPTIONS"), (Names { "FILE", "--config-folder", "--", "--help,", "--version" }));
    EXPECT_EQ(entries("EXIT STATUS"), (Names { "0", "1", "2" }));
    EXPECT_EQ(entries("FILES"), (Names { "vrn.x", "$XDG_CONFIG_HOME/vorn/" }));
    // Shows that IsTag does not take the lines of ordinary paragraphs for entries.
    EXPECT_EQ(entries("DESCRIPTION"), Names {});
}

}
