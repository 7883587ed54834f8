/*
 * Evaluates expressions by recursive descent while walking the token list. From loosest to
 * tightest the levels are |, &, then + and -, then * and /, then the signs and ~, and each level
 * calls the next for its operands. The Take methods move on only when the token matches, the
 * Expect methods throw CompileError when it does not.
 */
#include "expressions.h"

namespace vorn::rc::compiler {

namespace {

std::string Describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::End: return "end of file";
    case TokenKind::String: return "\"" + token.text + "\"";
    default: return "'" + token.text + "'";
    }
}

bool IsPunct(const Token& token, char c)
{
    return token.kind == TokenKind::Punct && token.text[0] == c;
}

}

const Token& TokenCursor::Next()
{
    const Token& token = m_tokens[m_pos];
    // The cursor never moves past the End token, so the list must finish with one; Peek then stays
    // in range however often Next is called.
    if (token.kind != TokenKind::End)
        ++m_pos;
    return token;
}

bool TokenCursor::TakePunct(char c)
{
    if (!IsPunct(Peek(), c))
        return false;
    Next();
    return true;
}

bool TokenCursor::TakeKeyword(const char* word)
{
    if (!IsKeyword(Peek(), word))
        return false;
    Next();
    return true;
}

void TokenCursor::ExpectPunct(char c)
{
    if (!TakePunct(c))
        throw CompileError(Peek().where, std::string("expected '") + c + "' but found " + Describe(Peek()));
}

std::string TokenCursor::ExpectString(const char* what)
{
    if (Peek().kind != TokenKind::String)
        throw CompileError(Peek().where, std::string("expected ") + what + " but found " + Describe(Peek()));
    return Next().text;
}

int64_t TokenCursor::Expression()
{
    return OrExpr();
}

// A term is an AndExpr, not an OrExpr, so that each | comes back to this loop and a NOT can follow
// it. With base 0x50000000, "NOT 0x10000000 | 1" gives 0x40000001.
uint32_t TokenCursor::Style(uint32_t base)
{
    uint32_t style = base;
    do {
        if (TakeKeyword("NOT"))
            style &= ~static_cast<uint32_t>(Unary());
        else
            style |= static_cast<uint32_t>(AndExpr());
    } while (TakePunct('|'));
    return style;
}

int64_t TokenCursor::OrExpr()
{
    int64_t value = AndExpr();
    while (TakePunct('|'))
        value |= AndExpr();
    return value;
}

int64_t TokenCursor::AndExpr()
{
    int64_t value = AddExpr();
    while (TakePunct('&'))
        value &= AddExpr();
    return value;
}

int64_t TokenCursor::AddExpr()
{
    // The loop groups from the left: 10 - 4 - 3 is 3, not 9.
    int64_t value = MulExpr();
    for (;;) {
        if (TakePunct('+'))
            value += MulExpr();
        else if (TakePunct('-'))
            value -= MulExpr();
        else
            return value;
    }
}

int64_t TokenCursor::MulExpr()
{
    int64_t value = Unary();
    for (;;) {
        if (TakePunct('*')) {
            value *= Unary();
        } else if (IsPunct(Peek(), '/')) {
            // The slash's place is saved so that a zero divisor is reported there.
            const SourcePlace where = Next().where;
            const int64_t divisor = Unary();
            if (divisor == 0)
                throw CompileError(where, "division by zero");
            value /= divisor;
        } else {
            return value;
        }
    }
}

int64_t TokenCursor::Unary()
{
    if (TakePunct('-'))
        return -Unary();
    if (TakePunct('+'))
        return Unary();
    // Inverted in 32 bits, so ~0 is 4294967295 and not -1, as fits a style word.
    if (TakePunct('~'))
        return static_cast<int64_t>(~static_cast<uint32_t>(Unary()));
    return Primary();
}

int64_t TokenCursor::Primary()
{
    const Token& token = Next();
    if (token.kind == TokenKind::Number)
        return token.number;
    if (token.kind == TokenKind::Identifier)
        return m_symbols.Value(token.text, token.where);
    if (IsPunct(token, '(')) {
        // Parentheses start again at the loosest level, so any operator may stand inside them.
        const int64_t value = OrExpr();
        ExpectPunct(')');
        return value;
    }
    throw CompileError(token.where, "expected a value but found " + Describe(token));
}

}
