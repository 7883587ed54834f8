/*
 * Records a folder tree as a map from relative path to entry state, so that two snapshots can be
 * compared with ==. Snapshot starts Walk at the root with an empty relative path; Walk calls
 * itself for each subfolder and hands regular files to DataExtents, which reads only the parts the
 * file system reports as data. ExtentsOf builds the same notation from bytes in memory, for
 * expected values.
 */
#include "folder_snapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace vorn::test::faults {
namespace {

// pread may return less than asked, so this loops. End of file or an error stops it, and the
// result is then shorter than the range.
std::string ReadRange(int fd, off_t from, off_t to)
{
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    while (from < to) {
        ssize_t n = pread(fd, buffer.data(), size_t(std::min<off_t>(to - from, off_t(buffer.size()))), from);
        if (n <= 0)
            break;
        bytes.append(buffer.data(), size_t(n));
        from += n;
    }
    return bytes;
}

std::string DataExtents(const std::string& path, off_t size)
{
    // A file that cannot be opened gets a marker, which keeps it distinct from an empty file's
    // empty contents.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return "(unreadable)";
    std::string contents;
    // SEEK_DATA fails once no data is left, which ends the loop. Three bytes "abc" alone at the
    // start give "@0:abc".
    for (off_t data = lseek(fd, 0, SEEK_DATA); data >= 0 && data < size; data = lseek(fd, data, SEEK_DATA)) {
        off_t hole = lseek(fd, data, SEEK_HOLE);
        if (hole < 0)
            hole = size;
        std::string bytes = ReadRange(fd, data, hole);
        // Zeros written as data and a hole read the same; only the non-zero tail counts.
        size_t end = bytes.find_last_not_of('\0');
        if (end != std::string::npos)
            contents += "@" + std::to_string(data) + ":" + bytes.substr(0, end + 1);
        data = hole;
    }
    close(fd);
    return contents;
}

// Names in skip match at any depth, and a skipped folder takes its whole subtree with it. A folder
// that cannot be opened adds nothing below its own entry.
void Walk(const std::string& root, const std::string& relative, const std::set<std::string>& skip, FolderSnapshot& snapshot)
{
    std::string folder = relative.empty() ? root : root + "/" + relative;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || skip.count(name))
            continue;
        std::string rel = relative.empty() ? name : relative + "/" + name;
        std::string path = root + "/" + rel;
        struct stat st;
        // lstat describes a link itself, so links to folders are not followed and cannot lead the
        // walk in circles.
        if (lstat(path.c_str(), &st) != 0)
            continue;
        EntryState state;
        // Keeps the permission, setuid, setgid and sticky bits and drops the file type: 0100644
        // becomes 0644.
        state.mode = st.st_mode & 07777;
        state.uid = st.st_uid;
        if (S_ISREG(st.st_mode)) {
            state.kind = 'f';
            state.size = st.st_size;
            state.contents = DataExtents(path, st.st_size);
        } else if (S_ISDIR(st.st_mode)) {
            state.kind = 'd';
            Walk(root, rel, skip, snapshot);
        } else if (S_ISLNK(st.st_mode)) {
            state.kind = 'l';
            char target[4096];
            ssize_t n = readlink(path.c_str(), target, sizeof target);
            state.link = n > 0 ? std::string(target, size_t(n)) : std::string();
            state.mode = 0;  // a link's own bits mean nothing
        } else {
            state.kind = S_ISFIFO(st.st_mode) ? 'p' : 'o';
        }
        snapshot[rel] = state;
    }
    closedir(dir);
}

}

FolderSnapshot Snapshot(const std::string& folder, const std::set<std::string>& skip)
{
    FolderSnapshot snapshot;
    Walk(folder, "", skip, snapshot);
    return snapshot;
}

// Matches a snapshot only where the file's data is one extent from offset 0. "ab" followed by
// zeros gives "@0:ab"; empty or all-zero bytes give an empty string.
std::string ExtentsOf(const std::string& bytes)
{
    size_t end = bytes.find_last_not_of('\0');
    return end == std::string::npos ? std::string() : "@0:" + bytes.substr(0, end + 1);
}

void PrintTo(const EntryState& entry, std::ostream* out)
{
    *out << entry.kind << " mode " << std::oct << entry.mode << std::dec << " uid " << entry.uid << " size " << entry.size;
    if (!entry.link.empty())
        *out << " -> " << entry.link;
    if (entry.kind == 'f')
        *out << " contents \"" << entry.contents << "\"";
}

}
