// The statements of a resource script: LANGUAGE, STRINGTABLE, DIALOG / DIALOGEX,
// BITMAP and ICON.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compiled_resources.h"
#include "symbols.h"
#include "tokens.h"

namespace vorn::rc::compiler {

enum class PictureKind { Bitmap, Icon };

// Reads and decodes a picture file named in the script (as written there).
// A bitmap file gives one image, an icon file every image it holds.
using PictureLoader = std::function<std::vector<vorn::rc::Image>(const std::string& fileName, PictureKind kind, const SourcePlace& where)>;

CompiledResources ParseScript(const std::vector<Token>& tokens, const SymbolTable& symbols, const PictureLoader& loadPicture);

}
