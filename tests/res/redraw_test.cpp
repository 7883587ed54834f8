// The drawing program redraws the committed pictures byte for byte: every file it writes
// (the button bitmaps, the banner, the icon file and the icon theme's pictures) is the one
// in res/, so a change to a drawing shows up as a change to the pictures it makes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DrawingProgram, RedrawsTheCommittedPicturesByteForByte)
{
    char pattern[] = "/tmp/vorn-redraw-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path out = pattern;
    fs::create_directories(out / "bmp");
    const int status = std::system(("'" VORN_DRAW_RESOURCES "' '" + out.string() + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the drawing program failed";
    int drawn = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path name = fs::relative(entry.path(), out);
        SCOPED_TRACE(name.string());
        ++drawn;
        const fs::path committed = fs::path(VORN_RES_DIR) / name;
        ASSERT_TRUE(fs::exists(committed)) << "drawn but not committed";
        EXPECT_TRUE(ReadBytes(entry.path()) == ReadBytes(committed)) << "differs from the committed file";
    }
    EXPECT_EQ(drawn, 40 + 1 + 2 + 8 + 1) << "the buttons at two densities, the banner, Vorn.ico and vorn.png, the theme's sizes and its SVG";
    fs::remove_all(out);
}

}
