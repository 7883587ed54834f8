// Local paths from the encoded URLs that file managers drop, and the URLs of local paths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <optional>
#include <string>

#include "platform/shell/file_uri.h"

namespace {

// Table-driven checks of two functions that turn a file URL into a local path and a path into its
// URL. One table pairs URLs with the path expected, or with nullopt for a refusal; the other pairs
// paths with their one expected encoding. The last test sends that second table, and a string of
// nearly all byte values, through the encoder and then the decoder. A row added to the path table
// is therefore checked for both its exact URL and its round trip.
struct UriCase {
    const char* uri;
    std::optional<std::string> path;
};

const UriCase kUriCases[] = {
    { "file:///tmp/a.wav", "/tmp/a.wav" },
    { "file:///tmp/a%20b.wav", "/tmp/a b.wav" },
    { "file://localhost/tmp/a.wav", "/tmp/a.wav" },
    { "FILE://LocalHost/tmp/a.wav", "/tmp/a.wav" },
    { "file:/tmp/a.wav", "/tmp/a.wav" },
    { "file:///tmp/%E3%81%82.wav", "/tmp/あ.wav" },
    // Names that are not UTF-8 keep the file system's own bytes.
    { "file:///tmp/%E9t%e9.wav", "/tmp/\xE9t\xE9.wav" },
    { "file:///tmp/a%3Fb%23c.wav", "/tmp/a?b#c.wav" },
    { "file:///tmp/a%5Cb.wav", "/tmp/a\\b.wav" },
    { "file:///tmp/a%25.wav", "/tmp/a%.wav" },
    { "file:///tmp/a.wav?x=1", "/tmp/a.wav" },
    { "file:///tmp/a.wav#part", "/tmp/a.wav" },
    { "file:///", "/" },
    { "file://server/share/a.wav", std::nullopt },
    { "http://localhost/a.wav", std::nullopt },
    { "/tmp/a.wav", std::nullopt },
    { "file:", std::nullopt },
    { "file://", std::nullopt },
    { "file:tmp/a.wav", std::nullopt },
    { "file:///tmp/a%2", std::nullopt },
    { "file:///tmp/a%zz.wav", std::nullopt },
    { "file:///tmp/a%00b.wav", std::nullopt },
    { "", std::nullopt },
};

TEST(FileUri, DecodesLocalFileUrlsOnly)
{
    for (const UriCase& c : kUriCases)
        EXPECT_EQ(vorn::shell::LocalPathFromUri(c.uri), c.path) << c.uri;
}

TEST(FileUri, DecodesAPathOfAnyLengthWhole)
{
    // The drop itself refuses what does not fit MAX_PATH, and says so.
    std::string encoded = "file:///";
    // Three hundred escapes take 900 characters after the prefix and must come back as 300 bytes
    // behind a single slash.
    for (int i = 0; i < 300; i++)
        encoded += "%61";
    EXPECT_EQ(vorn::shell::LocalPathFromUri(encoded), "/" + std::string(300, 'a'));
}

TEST(FileUri, TakesThisMachinesOwnNameAsTheHost)
{
    // Zeroed, and passed one byte short, so the name stays terminated even if gethostname has to
    // cut it.
    char name[256] = {};
    ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
    ASSERT_NE(name[0], '\0');
    std::string host = name;
    EXPECT_EQ(vorn::shell::LocalPathFromUri("file://" + host + "/tmp/a.wav"), "/tmp/a.wav");
    // Host names match without regard to case. The cast is needed because toupper accepts no
    // negative value except EOF.
    for (char& c : host)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(vorn::shell::LocalPathFromUri("file://" + host + "/tmp/a.wav"), "/tmp/a.wav");
    // One letter more makes it another host, so matching just the start of the name is not enough.
    EXPECT_EQ(vorn::shell::LocalPathFromUri("file://" + host + "x/tmp/a.wav"), std::nullopt);
}

struct PathCase {
    const char* path;
    const char* uri;
};

const PathCase kPathCases[] = {
    { "/tmp/a.wav", "file:///tmp/a.wav" },
    { "/tmp/a b.wav", "file:///tmp/a%20b.wav" },
    { "/tmp/Az09-._~/x", "file:///tmp/Az09-._~/x" },
    { "/tmp/あ.wav", "file:///tmp/%E3%81%82.wav" },
    { "/tmp/\xE9t\xE9.wav", "file:///tmp/%E9t%E9.wav" },
    { "/tmp/a?b#c%d.wav", "file:///tmp/a%3Fb%23c%25d.wav" },
    { "/tmp/a+b,c;d=e@f&g.wav", "file:///tmp/a%2Bb%2Cc%3Bd%3De%40f%26g.wav" },
    { "/tmp/a\\b'c\"d.wav", "file:///tmp/a%5Cb%27c%22d.wav" },
    { "/", "file:///" },
};

TEST(FileUri, EncodesEveryByteButLettersDigitsAndSafeMarks)
{
    for (const PathCase& c : kPathCases)
        EXPECT_EQ(vorn::shell::UriFromLocalPath(c.path), c.uri) << c.path;
}

TEST(FileUri, AnEncodedPathDecodesToTheSameBytes)
{
    std::string every = "/";
    // Starts at 1 because the decoder refuses an escaped zero byte. Without the two line breaks,
    // 253 values follow the slash.
    for (int c = 1; c < 256; c++) {
        if (c != '\n' && c != '\r')
            every += char(c);
    }
    for (const PathCase& c : kPathCases)
        EXPECT_EQ(vorn::shell::LocalPathFromUri(vorn::shell::UriFromLocalPath(c.path)), c.path) << c.path;
    EXPECT_EQ(vorn::shell::LocalPathFromUri(vorn::shell::UriFromLocalPath(every)), every);
}

}
