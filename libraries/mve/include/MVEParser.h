// Configurable script tokenizer of the system library: keywords, operators and skip characters
// are supplied by the user; strings, numbers, identifiers, null and six signs are built in.
#pragma once

#include <string>
#include <vector>

// Token kinds answered by MVEParser::Parse.
enum MVETokenKind
{
    MVE_TOKEN_KEYWORD = 1,
    MVE_TOKEN_STRING = 2,
    MVE_TOKEN_NUMBER = 3,
    MVE_TOKEN_HEX = 4,
    MVE_TOKEN_POINT = 5,
    MVE_TOKEN_COMMA = 6,
    MVE_TOKEN_OPERATOR = 7,
    MVE_TOKEN_NULL = 8,
    MVE_TOKEN_OPEN_BRACE = 9,
    MVE_TOKEN_CLOSE_BRACE = 10,
    MVE_TOKEN_OPEN_PAREN = 11,
    MVE_TOKEN_CLOSE_PAREN = 12,
    MVE_TOKEN_IDENTIFIER = 13,
};

struct MVEToken
{
    int kind = 0;
    std::string text;
};

class MVEParser
{
public:
    MVEParser();

    // Splits the text into tokens; throws Mve::MVException* (-993, "%s: '%s'") on a lexical error.
    std::vector<MVEToken> Parse(const std::string& text);

    // Replaces the skip (white-space) characters.
    void SetWhitespace(const std::vector<char>& characters) { skipChars = characters; }

    std::vector<std::string> keywords;  // compared exactly, with case
    std::vector<std::string> operators; // whole operator texts
    std::vector<char> operatorChars;    // rebuilt by Parse from operators
    std::vector<char> skipChars;        // empty on construction
    std::vector<char> signChars;        // "{", "}", "(", ")", ".", ","

private:
    MVEToken ReadToken(const std::string& text, size_t& pos) const;
    void CheckEnd(const std::string& text, size_t pos) const;
    bool IsSkip(char c) const;
    bool IsSign(char c) const;
    bool IsOperatorChar(char c) const;
};
