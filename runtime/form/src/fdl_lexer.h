#pragma once
// Splits FDL text into statements: one per non-blank, non-comment line, each a list of
// words, integers and strings. Used by the FDL parser only.

#include <string>
#include <string_view>
#include <vector>

#include "merrivan/status.h"

namespace merrivan::form::fdl_detail {

enum class TokenType { kWord, kInteger, kString };

struct Token {
    TokenType type = TokenType::kWord;
    std::string text;  // words as written; strings unescaped; integers as written
    long long number = 0;
};

struct Statement {
    int line = 0;               // 1-based
    std::vector<Token> tokens;  // never empty
};

// Errors name the file and line: "FILE:LINE: message".
Result<std::vector<Statement>> splitStatements(std::string_view text, std::string_view fileName);

std::string describe(const Token& token);  // for messages: word 'x', number 12, string "x"

}  // namespace merrivan::form::fdl_detail
