// _splitpath, _mbsicmp and _itoa over UTF-8 byte strings.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "afxcrt.h"

namespace {

// Checks three C runtime string functions against tables of inputs and expected results, with
// separate tests for the buffer limits of path splitting. The table loops name the failing row,
// through SCOPED_TRACE or a streamed message, so a new case needs just a new row. Strings are
// UTF-8 bytes, and some rows hold broken sequences on purpose.
struct SplitCase {
    const char* path;
    const char* dir;
    const char* fname;
    const char* ext;
};

// The directory ends with the last slash, and the extension starts at the last dot after it:
// "/x/a.tar.gz" gives "a.tar" and ".gz", while the dot in "/a.b/file" belongs to the directory.
// Backslashes and drive letters are ordinary characters here.
const SplitCase kSplitCases[] = {
    { "/wave/a.wav", "/wave/", "a", ".wav" },
    { "a.wav", "", "a", ".wav" },
    { "/wave/A.WAV", "/wave/", "A", ".WAV" },
    { "/a.b/file", "/a.b/", "file", "" },
    { "/x/a.tar.gz", "/x/", "a.tar", ".gz" },
    { "/x/.hidden", "/x/", "", ".hidden" },
    { "/x/name.", "/x/", "name", "." },
    { "/x/dir/", "/x/dir/", "", "" },
    { "/", "/", "", "" },
    { "", "", "", "" },
    { "C:\\WAVE\\a.wav", "", "C:\\WAVE\\a", ".wav" },
    { "/x\\y/z", "/x\\y/", "z", "" },
    { "/音楽/曲.wav", "/音楽/", "曲", ".wav" },
    { "/x.wav/", "/x.wav/", "", "" },
    // A lead byte with no continuation is a unit of its own, so the slash still separates.
    { "/a\xE3/b.wav", "/a\xE3/", "b", ".wav" },
};

TEST(SplitPath, SplitsIntoDirectoryNameAndExtension)
{
    for (const SplitCase& c : kSplitCases) {
        // Starts as "?" so that the empty result proves the function wrote to it.
        char drive[_MAX_DRIVE] = "?";
        char dir[_MAX_DIR];
        char fname[_MAX_FNAME];
        char ext[_MAX_EXT];
        _splitpath(c.path, drive, dir, fname, ext);
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(drive, "");
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(fname, c.fname);
        EXPECT_STREQ(ext, c.ext);
    }
}

TEST(SplitPath, AnyPartMayBeLeftOut)
{
    char fname[_MAX_FNAME];
    _splitpath("/wave/b.wav", nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ(fname, "b");
}

TEST(SplitPath, CutsLongPartsToTheirBuffers)
{
    std::string longDir = "/" + std::string(300, 'd') + "/";
    std::string longName(300, 'n');
    std::string longExt = "." + std::string(300, 'e');
    char dir[_MAX_DIR];
    char fname[_MAX_FNAME];
    char ext[_MAX_EXT];
    _splitpath((longDir + longName + longExt).c_str(), nullptr, dir, fname, ext);
    // The buffers hold 256 bytes with the terminator, so 255 remain: for the directory, the slash
    // and 254 of the 300 letters.
    EXPECT_EQ(std::string(dir), longDir.substr(0, 255));
    EXPECT_EQ(std::string(fname), longName.substr(0, 255));
    EXPECT_EQ(std::string(ext), longExt.substr(0, 255));
}

TEST(SplitPath, NeverCutsInsideACharacter)
{
    // 1 + 84 * 3 = 253 bytes fit; the 85th "あ" would need bytes 254 to 256.
    std::string name = "a";
    for (int i = 0; i < 100; i++)
        name += "あ";
    char fname[_MAX_FNAME];
    _splitpath(("/x/" + name + ".wav").c_str(), nullptr, nullptr, fname, nullptr);
    EXPECT_EQ(std::string(fname), name.substr(0, 253));
}

struct CompareCase {
    const char* a;
    const char* b;
    int sign;
};

// The underscore rows fix the direction of folding: "_" (0x5F) lies between "Z" (0x5A) and "a"
// (0x61), so it sorts before letters only when they are folded to small ones.
const CompareCase kCompareCases[] = {
    { "abc", "ABC", 0 },
    { "a.WAV", "A.wav", 0 },
    { "", "", 0 },
    { "", "a", -1 },
    { "", "_", -1 },
    { "_a", "a", -1 },
    { "_", "A", -1 },
    { "_z", "Aa", -1 },
    { "abc", "abd", -1 },
    { "ab", "abc", -1 },
    { "B", "a", 1 },
    { "Zeta", "alpha", 1 },
    { "あ", "い", -1 },
    { "あ", "z", 1 },
    { "曲", "曲", 0 },
    // Only ASCII letters fold.
    { "É", "é", -1 },
    // A lone byte never equals a character, even one with the same value.
    { "\xE9", "é", 1 },
    { "\xE9", "\xE9", 0 },
    { "\xFF", "\xFE", 1 },
};

// Reduces a result to -1, 0 or 1, since just the sign of a comparison is promised, not its size.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(MbsIcmp, OrdersWithLettersFoldedToSmall)
{
    for (const CompareCase& c : kCompareCases) {
        const auto* a = reinterpret_cast<const unsigned char*>(c.a);
        const auto* b = reinterpret_cast<const unsigned char*>(c.b);
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(Sign(_mbsicmp(a, b)), c.sign);
        // The swapped call must give the opposite sign, otherwise sorting with this function would
        // be inconsistent.
        EXPECT_EQ(Sign(_mbsicmp(b, a)), -c.sign);
    }
}

struct ItoaCase {
    int value;
    int radix;
    const char* text;
};

// A minus sign appears in radix 10 alone; in radix 16, -1 is written as its unsigned 32-bit
// pattern.
const ItoaCase kItoaCases[] = {
    { 0, 10, "0" },
    { 1, 10, "1" },
    { 2, 10, "2" },
    { -1, 10, "-1" },
    { 1234567, 10, "1234567" },
    { INT_MAX, 10, "2147483647" },
    { INT_MIN, 10, "-2147483648" },
    { 255, 16, "ff" },
    { -1, 16, "ffffffff" },
    { 5, 2, "101" },
    { 35, 36, "z" },
};

TEST(Itoa, WritesTheValueInItsRadix)
{
    for (const ItoaCase& c : kItoaCases) {
        // Room for 32 binary digits, a sign and the terminator. The old text exposes a missing
        // terminator: 0 would read "0arbage".
        char buffer[34] = "garbage";
        EXPECT_EQ(_itoa(c.value, buffer, c.radix), buffer);
        EXPECT_STREQ(buffer, c.text) << c.value << " radix " << c.radix;
    }
}

}
