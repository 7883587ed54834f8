/*
 * Converts between file: URLs and local paths as raw bytes, with no locale involved. Decoding
 * keeps a fixed order: the scheme is matched, the query and fragment are cut, the host is checked,
 * and only then are percent escapes decoded, so an escaped '/', '?' or '#' takes no part in the
 * splitting. A step that fails gives nullopt, which ends the whole conversion. Encoding is one
 * pass over the bytes and writes an empty host.
 */
#include "file_uri.h"

#include <unistd.h>

#include <climits>

namespace vorn::shell {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> PercentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: in "a%4" the '%' is at 1 and 1 + 2 >= 3, so it is
        // refused, while "a%41" passes and gives "aA".
        if (i + 2 >= text.size())
            return std::nullopt;
        int hi = HexValue(text[i + 1]);
        int lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// File managers name this machine in their URLs (file://myhost/home/...).
std::string ThisMachinesName()
{
    // One byte more than gethostname may fill, so the name ends in a zero even when it was cut
    // short.
    char name[HOST_NAME_MAX + 1] = {};
    return gethostname(name, sizeof name - 1) == 0 ? name : "";
}

// The path part of what follows "file:": "//host/path" or "/path".
std::optional<std::string_view> LocalPathPart(std::string_view rest)
{
    if (rest.substr(0, 2) != "//")
        return rest.substr(0, 1) == "/" ? std::optional(rest) : std::nullopt;
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !EqualsIgnoringCase(host, "localhost") && !EqualsIgnoringCase(host, ThisMachinesName()))
        return std::nullopt;
    return rest.substr(slash);
}

}

std::optional<std::string> LocalPathFromUri(std::string_view encoded)
{
    constexpr std::string_view scheme = "file:";
    if (encoded.size() < scheme.size() || !EqualsIgnoringCase(encoded.substr(0, scheme.size()), scheme))
        return std::nullopt;
    std::string_view rest = encoded.substr(scheme.size());
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::optional<std::string_view> part = LocalPathPart(rest);
    if (!part)
        return std::nullopt;
    std::optional<std::string> path = PercentDecoded(*part);
    if (!path || path->find('\0') != std::string::npos)
        return std::nullopt;
    // The program's settings file holds one path a line, and the names of the platform it
    // was written for never hold a line break: such a path could only come back as others.
    if (path->find_first_of("\r\n") != std::string::npos)
        return std::nullopt;
    return path;
}

std::string UriFromLocalPath(std::string_view path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Unsigned, so that a byte such as 0xE3 shifts to the index 14 and gives "%E3"; a negative
    // char would index before kHex.
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    return uri;
}

}
