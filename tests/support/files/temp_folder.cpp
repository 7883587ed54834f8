/*
 * Makes a uniquely named folder and, on destruction, opens up its permissions before deleting it,
 * ignoring errors.
 */
#include "tests/support/files/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace vorn::test {

TempFolder::TempFolder(const std::string& prefix, const std::string& under)
{
    const std::filesystem::path base = under.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(under);
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's, so pattern then holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder " + pattern + ": " + std::strerror(errno));
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    // Each folder gets its permissions before the iterator enters it. Links are skipped because
    // the change would reach their targets.
    for (auto& entry : fs::recursive_directory_iterator(m_path, ec))
        if (!entry.is_symlink(ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

}
