// The whole of the resource compiler short of writing files: script in, resources out.
#pragma once

#include <string>
#include <vector>

#include "compiled_resources.h"

namespace vorn::rc::compiler {

struct CompileResult {
    CompiledResources resources;
    std::vector<std::string> inputs;   // the script, its headers and its pictures
};

// Picture files are found beside the script. Throws CompileError.
CompileResult CompileScript(const std::string& scriptPath, const std::vector<std::string>& includeDirs);

}
