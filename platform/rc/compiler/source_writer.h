// Writes compiled resources as a C++ source that defines vorn::rc::raw::CompiledTables().
#pragma once

#include <string>

#include "compiled_resources.h"

namespace vorn::rc::compiler {

std::string WriteSource(const CompiledResources& resources, const std::string& scriptName);

}
