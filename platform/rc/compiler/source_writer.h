// Writes compiled resources as a C++ source that defines rc::raw::CompiledTables().
#pragma once

#include <string>

#include "compiled_resources.h"

namespace rcc {

std::string WriteSource(const CompiledResources& resources, const std::string& scriptName);

}
