// The #define names that a script and its headers make known. A body is evaluated
// only when a script uses the name, so headers may define whatever they like.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "compile_error.h"

namespace vorn::rc::compiler {

class SymbolTable {
public:
    void Define(const std::string& name, const std::string& body, const SourcePlace& where);
    void Undefine(const std::string& name) { m_symbols.erase(name); }
    bool IsDefined(const std::string& name) const { return m_symbols.count(name) != 0; }

    // The integer value of name; throws when it is unknown or its body is not a
    // constant expression. usedAt is the place of the use, for the message.
    int64_t Value(const std::string& name, const SourcePlace& usedAt) const;

private:
    struct Symbol {
        std::string body;
        SourcePlace where;
    };
    std::map<std::string, Symbol> m_symbols;
    mutable std::set<std::string> m_evaluating;
};

}
