// Local file paths from file: URLs as file managers send them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The path of a file: URL on this machine (no host, or "localhost"), percent escapes
// decoded to the raw bytes that the file system uses. Nothing for other URLs, malformed
// escapes, a zero byte or a line break, or a path that does not fit MAX_PATH with its
// terminator: a path is never cut short.
std::optional<std::string> LocalPathFromUri(std::string_view encoded);

}
