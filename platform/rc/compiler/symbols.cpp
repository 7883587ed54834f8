/*
 * Keeps #define bodies as text and turns one into a number when it is asked for, by tokenizing the
 * body and reading it as a single expression.
 */
#include "symbols.h"

#include "expressions.h"
#include "tokens.h"

namespace vorn::rc::compiler {

void SymbolTable::Define(const std::string& name, const std::string& body, const SourcePlace& where)
{
    // A later definition replaces an earlier one without complaint.
    m_symbols[name] = Symbol { body, where };
}

int64_t SymbolTable::Value(const std::string& name, const SourcePlace& usedAt) const
{
    const auto it = m_symbols.find(name);
    if (it == m_symbols.end())
        throw CompileError(usedAt, "unknown name '" + name + "'");
    // With A defined as B and B as A, looking up A comes back to A while it is still marked. The
    // test stands outside the try, so its throw leaves the mark for the outer call to erase.
    if (m_evaluating.count(name))
        throw CompileError(it->second.where, "'" + name + "' is defined in terms of itself");
    m_evaluating.insert(name);
    try {
        const std::vector<Token> tokens = Tokenize(it->second.body, it->second.where.file, it->second.where.line);
        TokenCursor cursor(tokens, *this);
        if (cursor.AtEnd())
            throw CompileError(it->second.where, "'" + name + "' has no value");
        const int64_t value = cursor.Expression();
        if (!cursor.AtEnd())
            throw CompileError(it->second.where, "'" + name + "' is not a constant");
        m_evaluating.erase(name);
        return value;
    } catch (const CompileError& error) {
        m_evaluating.erase(name);
        throw CompileError(usedAt, "'" + name + "' cannot be used: " + error.what());
    }
}

}
