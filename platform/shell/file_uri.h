// Local file paths to and from file: URLs as file managers send them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn::shell {

// The path of a file: URL on this machine (no host, "localhost" or this machine's own
// name), percent escapes decoded to the raw bytes that the file system uses, whatever its
// length. Nothing for other URLs, malformed escapes, a zero byte or a line break.
std::optional<std::string> LocalPathFromUri(std::string_view encoded);
// The file: URL of a full local path, as a file manager hands it on ("file:///tmp/a%20b.wav"):
// every byte but ASCII letters, digits and "/-._~" escaped, whatever the locale.
std::string UriFromLocalPath(std::string_view path);

}
