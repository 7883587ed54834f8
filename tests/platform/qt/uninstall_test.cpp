// What the uninstall target takes away: the files the last install put in place and the
// folders it made, once empty, and nothing that was there before; and on a live prefix
// (no DESTDIR) the desktop's MIME and icon caches, refreshed at the install and again at
// the uninstall.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "install_steps.h"
#include "tests/support/files/temp_folder.h"
#include "tests/support/process/child_process.h"

namespace {

using namespace vorn::test::install;
namespace fs = std::filesystem;
using Paths = std::set<std::string>;

// Every file and folder under root, relative to it.
Paths Tree(const std::string& root)
{
    Paths paths;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        paths.insert(entry.path().string().substr(root.size() + 1));
    return paths;
}

bool Lists(const std::string& manifest, const std::string& line)
{
    return ("\n" + ReadBytes(manifest) + "\n").find("\n" + line + "\n") != std::string::npos;
}

TEST(Uninstall, RemovesTheFilesAndTheFoldersTheInstallMadeNotThoseThatWereThere)
{
    vorn::test::TempFolder root("vorn-uninstall");
    std::string manifest = root.File("manifest");
    fs::create_directories(root.File("usr/bin"));
    std::ofstream(root.File("usr/bin/other")) << "another program\n";
    fs::create_directories(root.File("usr/share/applications"));
    fs::create_directories(root.File("usr/share/man"));
    ASSERT_TRUE(InstallInto(root.Path(), manifest));
    EXPECT_TRUE(fs::exists(root.File("usr/bin/Vorn")));
    for (const char* made : { "/usr/share/icons/", "/usr/share/icons/hicolor/48x48/apps/", "/usr/share/vorn/", "/usr/share/doc/vorn/",
             "/usr/share/man/man1/", "/usr/share/metainfo/" })
        EXPECT_TRUE(Lists(manifest, made)) << made;
    for (const char* there : { "/usr/", "/usr/bin/", "/usr/share/", "/usr/share/applications/", "/usr/share/man/" })
        EXPECT_FALSE(Lists(manifest, there)) << there;
    // A package's install (DESTDIR) leaves the caches to the package system.
    EXPECT_FALSE(fs::exists(root.File("usr/share/applications/mimeinfo.cache")));

    ASSERT_EQ(Uninstall(manifest, root.Path()), 0);
    const Paths before = { "manifest", "usr", "usr/bin", "usr/bin/other", "usr/share", "usr/share/applications",
        "usr/share/man" };
    EXPECT_EQ(Tree(root.Path()), before);
    // A second run finds nothing to remove and still succeeds.
    EXPECT_EQ(Uninstall(manifest, root.Path()), 0);
    EXPECT_EQ(Tree(root.Path()), before);
}

TEST(Uninstall, AfterAnInstallOverTheLastTheFoldersTheFirstMadeGoToo)
{
    vorn::test::TempFolder root("vorn-reinstall");
    std::string manifest = root.File("manifest");
    {
        // One lock for both: the second install must find the first's manifest as the
        // build's last, which another test's install would otherwise replace in between.
        BuildLock lock;
        ASSERT_TRUE(InstallIntoLocked(root.Path()));
        ASSERT_TRUE(InstallIntoLocked(root.Path(), manifest));
    }
    ASSERT_EQ(Uninstall(manifest, root.Path()), 0);
    EXPECT_EQ(Tree(root.Path()), Paths { "manifest" });
}

TEST(Uninstall, AManifestOfFilesAloneStillTakesOurDocFolderNotTheSharedOnes)
{
    // As a build from before folders were listed wrote it: the files alone.
    vorn::test::TempFolder root("vorn-uninstall");
    std::string manifest = root.File("manifest");
    ASSERT_TRUE(InstallInto(root.Path()));
    {
        std::ofstream out(manifest);
        for (const auto& entry : fs::recursive_directory_iterator(root.File("usr")))
            if (!entry.is_directory())
                out << entry.path().string().substr(root.Path().size()) << "\n";
    }
    ASSERT_EQ(Uninstall(manifest, root.Path()), 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(root.File("usr")))
        if (!entry.is_directory())
            left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string> {});
    EXPECT_FALSE(fs::exists(root.File("usr/share/doc/vorn")));
    EXPECT_FALSE(fs::exists(root.File("usr/share/vorn")));
    EXPECT_TRUE(fs::is_directory(root.File("usr/share/icons/hicolor/48x48/apps")));
    EXPECT_TRUE(fs::is_directory(root.File("usr/bin")));
}

// The MIME cache's line for a type: "audio/wav=a.desktop;b.desktop;".
std::string CachedFor(const std::string& cache, const std::string& type)
{
    std::string text = "\n" + ReadBytes(cache);
    size_t at = text.find("\n" + type + "=");
    return at == std::string::npos ? "" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

TEST(LiveInstall, RefreshesTheMimeCacheSoThatFileManagersOfferVornAndTheUninstallAgain)
{
    if (vorn::test::FindOnPath("update-desktop-database").empty())
        GTEST_SKIP() << "update-desktop-database is not installed (desktop-file-utils)";
    vorn::test::TempFolder prefix("vorn-live");
    std::string manifest = prefix.File("manifest");
    fs::create_directories(prefix.File("share/applications"));
    std::ofstream(prefix.File("share/applications/other.desktop"))
        << "[Desktop Entry]\nType=Application\nName=Other\nExec=other %F\nMimeType=audio/wav;\n";
    ASSERT_TRUE(InstallLive(prefix.Path(), manifest));
    std::string cache = prefix.File("share/applications/mimeinfo.cache");
    std::string wav = CachedFor(cache, "audio/wav");
    EXPECT_NE(wav.find("vorn.desktop;"), std::string::npos) << wav;
    EXPECT_NE(wav.find("other.desktop;"), std::string::npos) << wav;
    EXPECT_NE(CachedFor(cache, "audio/x-wav").find("vorn.desktop;"), std::string::npos);
    // No theme index, no cache: the desktop reads the icon folders themselves.
    EXPECT_FALSE(fs::exists(prefix.File("share/icons/hicolor/icon-theme.cache")));

    ASSERT_EQ(Uninstall(manifest, ""), 0);
    EXPECT_EQ(CachedFor(cache, "audio/wav"), "audio/wav=other.desktop;");
    EXPECT_EQ(ReadBytes(cache).find("vorn"), std::string::npos);
    EXPECT_FALSE(fs::exists(prefix.File("share/icons")));
}

TEST(LiveInstall, RefreshesTheIconThemesCacheWhereTheThemeHasAnIndex)
{
    if (vorn::test::FindOnPath("gtk-update-icon-cache").empty())
        GTEST_SKIP() << "gtk-update-icon-cache is not installed (gtk-update-icon-cache)";
    vorn::test::TempFolder prefix("vorn-live");
    std::string manifest = prefix.File("manifest");
    fs::create_directories(prefix.File("share/icons/hicolor"));
    std::ofstream(prefix.File("share/icons/hicolor/index.theme"))
        << "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n";
    ASSERT_TRUE(InstallLive(prefix.Path(), manifest));
    std::string cache = prefix.File("share/icons/hicolor/icon-theme.cache");
    EXPECT_NE(ReadBytes(cache).find("vorn"), std::string::npos) << "the cache does not name the icon";

    ASSERT_EQ(Uninstall(manifest, ""), 0);
    EXPECT_EQ(ReadBytes(cache).find("vorn"), std::string::npos) << "the cache still names the icon";
    EXPECT_TRUE(fs::exists(prefix.File("share/icons/hicolor/index.theme")));
    EXPECT_FALSE(fs::exists(prefix.File("share/icons/hicolor/48x48")));
}

}
