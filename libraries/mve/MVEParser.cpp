// Script tokenizer: one pass over the text, each token decided by its first character.
#include "MVEParser.h"

#include "MVDBModule.h"

#include <algorithm>

#include "MVEException.h"

namespace
{
const char* const kSource = "MVEParser";

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool Contains(const std::vector<char>& list, char c)
{
    return std::find(list.begin(), list.end(), c) != list.end();
}
} // namespace

// ReadToken needs a switch case for each character listed here. One without a case would end in
// the default branch there and throw.
MVEParser::MVEParser() : signChars{'{', '}', '(', ')', '.', ','}
{
    MV_PROFILE_SCOPE("MVEParser::MVEParser");
}

bool MVEParser::IsSkip(char c) const
{
    return Contains(skipChars, c);
}

bool MVEParser::IsSign(char c) const
{
    return Contains(signChars, c);
}

bool MVEParser::IsOperatorChar(char c) const
{
    return Contains(operatorChars, c);
}

// ReadToken either moves pos forward by at least one character or throws, so the loop must end. An
// error is thrown again with its message and up to 100 characters of the script from pos on, to
// show the place.
std::vector<MVEToken> MVEParser::Parse(const std::string& text)
{
    MV_PROFILE_SCOPE("MVEParser::Parse");
    // Rebuilt on each call so that it matches the current operators. For "<" and "<=" it holds '<'
    // and '=', each once.
    operatorChars.clear();
    for (const std::string& op : operators)
        for (char c : op)
            if (!IsOperatorChar(c))
                operatorChars.push_back(c);

    std::vector<MVEToken> tokens;
    size_t pos = 0;
    try
    {
        while (pos < text.size())
        {
            if (IsSkip(text[pos]))
            {
                ++pos;
                continue;
            }
            tokens.push_back(ReadToken(text, pos));
        }
    }
    catch (Mve::MVException* raw)
    {
        const Mve::MVExceptionPtr inner(raw);
        // After an unclosed string pos equals text.size(), which gives an empty excerpt. The min
        // keeps substr from throwing on a larger start.
        const std::string excerpt = text.substr(std::min(pos, text.size()), 100);
        Mve::ThrowMVException(-993, kSource, 52, "%s: '%s'", inner->GetMessage(), excerpt.c_str());
    }
    return tokens;
}

// Called after strings, words and numbers, which must be followed by the end of the text, a skip
// character, a sign or an operator character. So "12+3" can pass if '+' belongs to an operator,
// while "12ab" fails at 'a'. Since pos has already moved, the excerpt then starts at the offending
// character.
void MVEParser::CheckEnd(const std::string& text, size_t pos) const
{
    if (pos >= text.size())
        return;
    const char c = text[pos];
    if (!IsSkip(c) && !IsSign(c) && !IsOperatorChar(c))
        Mve::ThrowMVException(-993, kSource, 233, "Unexpected character '%c'", c);
}

// Reads the token at pos; on an error pos stays where the token began.
MVEToken MVEParser::ReadToken(const std::string& text, size_t& pos) const
{
    const char c = text[pos];
    MVEToken token;
    size_t p = pos;

    if (c == '\'')
    {
        ++p;
        for (;;)
        {
            if (p >= text.size())
            {
                pos = p;
                Mve::ThrowMVException(-993, kSource, 107, "Unexpected end of the script");
            }
            if (text[p] == '\'')
            {
                // Two quotes in a row stand for one quote inside the string: 'it''s' becomes it's.
                // A single quote closes the string, and the delimiters are not kept in the text.
                if (p + 1 < text.size() && text[p + 1] == '\'')
                {
                    token.text += '\'';
                    p += 2;
                    continue;
                }
                ++p;
                break;
            }
            token.text += text[p++];
        }
        token.kind = MVE_TOKEN_STRING;
        pos = p;
        CheckEnd(text, pos);
        return token;
    }

    if (IsLetter(c) || c == '_')
    {
        while (p < text.size() && (IsLetter(text[p]) || IsDigit(text[p]) || text[p] == '_'))
            ++p;
        token.text = text.substr(pos, p - pos);
        // Keywords are looked up first, so a "null" in that list would become a keyword token. The
        // comparison is case-sensitive.
        if (std::find(keywords.begin(), keywords.end(), token.text) != keywords.end())
            token.kind = MVE_TOKEN_KEYWORD;
        else if (token.text == "null")
            token.kind = MVE_TOKEN_NULL;
        else
            token.kind = MVE_TOKEN_IDENTIFIER;
        pos = p;
        CheckEnd(text, pos);
        return token;
    }

    if (IsOperatorChar(c))
    {
        // The whole run of operator characters is taken as one token and must be in the list. With
        // "=" and "-" listed but not "=-", "a=-1" is refused and "a= -1" needs the skip character.
        // This branch also comes before the numbers, so '-' starts a number only when no operator
        // contains it.
        while (p < text.size() && IsOperatorChar(text[p]))
            ++p;
        token.text = text.substr(pos, p - pos);
        if (std::find(operators.begin(), operators.end(), token.text) == operators.end())
            Mve::ThrowMVException(-993, kSource, 192, "Unexpected operator '%s'", token.text.c_str());
        token.kind = MVE_TOKEN_OPERATOR;
        pos = p;
        return token;
    }

    if (c == '0' && p + 1 < text.size() && (text[p + 1] == 'x' || text[p + 1] == 'X'))
    {
        p += 2;
        // Hex digits above 9 must be upper case: "0x1F" is one token, prefix included, while
        // "0xff" stops at the first 'f' and fails in CheckEnd.
        while (p < text.size() && (IsDigit(text[p]) || (text[p] >= 'A' && text[p] <= 'F')))
            ++p;
        token.kind = MVE_TOKEN_HEX;
        token.text = text.substr(pos, p - pos);
        pos = p;
        CheckEnd(text, pos);
        return token;
    }

    if (IsDigit(c) || c == '-')
    {
        ++p;
        // A number has no fraction here. As long as '.' is a sign only, "1.5" gives the number 1,
        // a point and the number 5.
        while (p < text.size() && IsDigit(text[p]))
            ++p;
        token.kind = MVE_TOKEN_NUMBER;
        token.text = text.substr(pos, p - pos);
        pos = p;
        CheckEnd(text, pos);
        return token;
    }

    if (IsSign(c))
    {
        switch (c)
        {
        case '{':
            token.kind = MVE_TOKEN_OPEN_BRACE;
            break;
        case '}':
            token.kind = MVE_TOKEN_CLOSE_BRACE;
            break;
        case '(':
            token.kind = MVE_TOKEN_OPEN_PAREN;
            break;
        case ')':
            token.kind = MVE_TOKEN_CLOSE_PAREN;
            break;
        case '.':
            token.kind = MVE_TOKEN_POINT;
            break;
        case ',':
            token.kind = MVE_TOKEN_COMMA;
            break;
        default:
            Mve::ThrowMVException(-993, kSource, 220, "Unexpected sign '%c'", c);
        }
        token.text = std::string(1, c);
        // No CheckEnd here, so anything may follow a sign directly, as in "(a".
        pos = p + 1;
        return token;
    }

    Mve::ThrowMVException(-993, kSource, 78, "Unexpected character '%c'", c);
}
