// Tokens of a resource script or of a #define body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compile_error.h"

namespace vorn::rc::compiler {

enum class TokenKind { Identifier, Number, String, Punct, End };

struct Token {
    TokenKind kind { TokenKind::End };
    std::string text;        // identifier, decoded string, or the punctuation character
    int64_t number { 0 };
    SourcePlace where;
};

// Comments become spaces; newlines and string and character literals are kept, so
// that line numbers and quoted text survive.
std::string StripComments(const std::string& text);

// Splits comment-free text into tokens; the list always ends with an End token.
// Strings take the script's escapes: "" for a quote, \n \r \t \\ \".
std::vector<Token> Tokenize(const std::string& text, const std::string& file, int firstLine = 1);

bool IsKeyword(const Token& token, const char* word);  // identifiers, any letter case

}
