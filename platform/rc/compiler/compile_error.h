// The one error dialect of the resource compiler: a message that names the place.
#pragma once

#include <stdexcept>
#include <string>

namespace vorn::rc::compiler {

struct SourcePlace {
    std::string file;
    int line { 0 };
};

class CompileError : public std::runtime_error {
public:
    explicit CompileError(const std::string& message) : std::runtime_error(message) {}
    CompileError(const SourcePlace& where, const std::string& message)
        : std::runtime_error(where.file + ":" + std::to_string(where.line) + ": " + message) {}
};

}
