#include "tokens.h"

#include <cctype>
#include <cstring>

namespace vorn::rc::compiler {

namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Copies a quoted literal starting at text[i] to out; returns the index behind it.
size_t CopyLiteral(const std::string& text, size_t i, std::string& out)
{
    const char quote = text[i];
    out += text[i++];
    // Stops in front of the line break, so a stray apostrophe in a header affects no more than its
    // own line, unless a backslash ends that line.
    while (i < text.size() && text[i] != '\n') {
        const char c = text[i];
        out += c;
        ++i;
        // The character after a backslash is copied along with it, so \" does not end the literal.
        if (c == '\\' && i < text.size()) {
            out += text[i++];
        } else if (c == quote) {
            if (quote == '"' && i < text.size() && text[i] == '"') {
                out += text[i++];
                continue;
            }
            break;
        }
    }
    return i;
}

size_t SkipBlockComment(const std::string& text, size_t i, std::string& out)
{
    i += 2;
    out += ' ';
    while (i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')) {
        if (text[i] == '\n')
            out += '\n';
        ++i;
    }
    // For a comment that is not closed this lies beyond the end of the text, so callers must
    // compare with < and not with equality.
    return i + 2;
}

int64_t ParseNumber(const std::string& digits, const SourcePlace& where)
{
    // A bare 0x is too short to count as hexadecimal and fails below on its x.
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    int64_t value = 0;
    for (size_t i = hex ? 2 : 0; i < digits.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[i])));
        // Suffixes are skipped, so 0x10L gives 1 * 16 + 0 = 16.
        if (c == 'l' || c == 'u')
            continue;
        int digit = -1;
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0 || (!hex && digit > 9))
            throw CompileError(where, "malformed number '" + digits + "'");
        value = value * (hex ? 16 : 10) + digit;
        // Checked after each digit, so value is at most 32 bits wide before the next
        // multiplication and the int64_t cannot overflow.
        if (value > 0xFFFFFFFFLL)
            throw CompileError(where, "number too large '" + digits + "'");
    }
    return value;
}

char EscapedChar(char c)
{
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return c;
    }
}

// Decodes the string literal starting at text[i]; returns the index behind it.
size_t ReadString(const std::string& text, size_t i, Token& token)
{
    ++i;
    for (;;) {
        if (i >= text.size() || text[i] == '\n')
            throw CompileError(token.where, "string not closed");
        const char c = text[i++];
        if (c == '"') {
            if (i < text.size() && text[i] == '"') {
                token.text += '"';
                ++i;
                continue;
            }
            return i;
        }
        // A backslash right before a line break is kept as text, and the next round then reports
        // the string as not closed.
        if (c == '\\' && i < text.size() && text[i] != '\n')
            token.text += EscapedChar(text[i++]);
        else
            token.text += c;
    }
}

// Reads the token starting at text[i], not a blank; returns the index behind it.
size_t ReadToken(const std::string& text, size_t i, Token& token)
{
    const char c = text[i];
    if (IsIdentStart(c)) {
        token.kind = TokenKind::Identifier;
        while (i < text.size() && IsIdentChar(text[i]))
            token.text += text[i++];
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
        token.kind = TokenKind::Number;
        while (i < text.size() && IsIdentChar(text[i]))
            token.text += text[i++];
        token.number = ParseNumber(token.text, token.where);
    } else if (c == '"') {
        token.kind = TokenKind::String;
        i = ReadString(text, i, token);
    } else if (std::strchr(",|&()+-~*/{}", c)) {
        token.kind = TokenKind::Punct;
        token.text = std::string(1, c);
        ++i;
    } else {
        throw CompileError(token.where, std::string("unexpected character '") + c + "'");
    }
    return i;
}

}

std::string StripComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = CopyLiteral(text, i, out);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // The line break itself is left for the next round, which copies it and keeps the line
            // count.
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = SkipBlockComment(text, i, out);
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::vector<Token> Tokenize(const std::string& text, const std::string& file, int firstLine)
{
    std::vector<Token> tokens;
    int line = firstLine;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token token;
        token.where = { file, line };
        i = ReadToken(text, i, token);
        tokens.push_back(std::move(token));
    }
    Token end;
    end.where = { file, line };
    tokens.push_back(end);
    return tokens;
}

// Only the token is upper-cased, so word must be given in capitals: begin matches "BEGIN". A
// quoted "BEGIN" is a string and does not match.
bool IsKeyword(const Token& token, const char* word)
{
    if (token.kind != TokenKind::Identifier || token.text.size() != std::strlen(word))
        return false;
    for (size_t i = 0; i < token.text.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(token.text[i])) != word[i])
            return false;
    }
    return true;
}

}
