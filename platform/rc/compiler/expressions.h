// Reading a token list: constant expressions and style expressions.
#pragma once

#include <cstdint>
#include <vector>

#include "symbols.h"
#include "tokens.h"

namespace vorn::rc::compiler {

class TokenCursor {
public:
    TokenCursor(const std::vector<Token>& tokens, const SymbolTable& symbols)
        : m_tokens(tokens), m_symbols(symbols) {}

    const Token& Peek() const { return m_tokens[m_pos]; }
    const Token& Next();
    bool AtEnd() const { return Peek().kind == TokenKind::End; }
    bool TakePunct(char c);
    bool TakeKeyword(const char* word);
    void ExpectPunct(char c);
    std::string ExpectString(const char* what);
    const SymbolTable& Symbols() const { return m_symbols; }

    // A constant expression of numbers and #define names with | & + - * / ~ and ().
    int64_t Expression();
    // Terms joined by |, applied left to right to base: a term sets its bits, a
    // "NOT term" clears them, as the resource compiler treats styles.
    uint32_t Style(uint32_t base);

private:
    int64_t OrExpr();
    int64_t AndExpr();
    int64_t AddExpr();
    int64_t MulExpr();
    int64_t Unary();
    int64_t Primary();

    const std::vector<Token>& m_tokens;
    const SymbolTable& m_symbols;
    size_t m_pos { 0 };
};

}
