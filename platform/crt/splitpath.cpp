#include <cstring>

#include "afxcrt.h"
#include "mbchar.h"

namespace {

// Copies the first n bytes of src into a part buffer of cap bytes, cutting a longer part
// before the first character that does not fit.
void CopyPart(char* dst, size_t cap, const char* src, size_t n)
{
    if (dst == nullptr)
        return;
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    size_t used = 0;
    while (used < n) {
        size_t len = size_t(vorn::crt::MbCharLength(s + used));
        if (used + len > n || used + len > cap - 1)
            break;
        used += len;
    }
    std::memcpy(dst, src, used);
    dst[used] = '\0';
}

}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    const auto* p = reinterpret_cast<const unsigned char*>(path);
    size_t length = std::strlen(path);
    size_t nameStart = 0;
    size_t dot = length;
    for (size_t i = 0; i < length; i += size_t(vorn::crt::MbCharLength(p + i))) {
        if (p[i] == '/') {
            nameStart = i + 1;
            dot = length;
        } else if (p[i] == '.') {
            dot = i;
        }
    }
    CopyPart(drive, _MAX_DRIVE, path, 0);
    CopyPart(dir, _MAX_DIR, path, nameStart);
    CopyPart(fname, _MAX_FNAME, path + nameStart, dot - nameStart);
    CopyPart(ext, _MAX_EXT, path + dot, length - dot);
}
