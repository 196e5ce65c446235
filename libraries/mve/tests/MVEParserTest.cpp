// Tests of the script tokenizer: token kinds, operator runs, literals and the exact error texts.
#include "MVEParser.h"

#include <gtest/gtest.h>

#include "MVEException.h"

namespace
{
// A parser for a small script language. Without "-" in the operators a minus belongs to the number
// after it: "-5" is then one token, where the full list gives an operator and a number.
MVEParser ScriptParser(bool withMinus = true)
{
    MVEParser p;
    p.skipChars = {' ', '\n', '\t'};
    p.operators = {"=", "<", ">", "<>", "<=", ">=", "+", "&"};
    if (withMinus)
        p.operators.push_back("-");
    p.keywords = {"where"};
    return p;
}

// Puts the tokens on one line, so a single comparison covers their number, order, kinds and texts.
std::string Describe(const std::vector<MVEToken>& tokens)
{
    std::string out;
    for (const MVEToken& t : tokens)
        out += std::to_string(t.kind) + ":" + t.text + "|";
    return out;
}

struct TokenCase
{
    const char* text;
    bool withMinus;
    const char* expected; // kind:text| per token
};

// Keywords and null are matched with case: "NULL" is a plain name of kind 13. A doubled quote
// inside a literal stands for one quote, and "1.5" falls into three tokens. The longest operator
// wins, so "a>=b" gives ">=" and not two signs.
const TokenCase kTokenCases[] = {
    {"where a<>'it''s'", true, "1:where|13:a|7:<>|2:it's|"},
    {"x = -1", true, "13:x|7:=|7:-|3:1|"},
    {"0x1F", true, "4:0x1F|"},
    {"0X", true, "4:0X|"},
    {"1.5", true, "3:1|5:.|3:5|"},
    {"null NULL Null", true, "8:null|13:NULL|13:Null|"},
    {"''", true, "2:|"},
    {"f(a, b) {x}", true, "13:f|11:(|13:a|6:,|13:b|12:)|9:{|13:x|10:}|"},
    {"_a1_ where1", true, "13:_a1_|13:where1|"},
    {"-5", false, "3:-5|"},
    {"- x", false, "3:-|13:x|"},
    {"a>=b", true, "13:a|7:>=|13:b|"},
    {"\t\n", true, ""},
};
} // namespace

TEST(MVEParser, TokenKinds)
{
    for (const TokenCase& c : kTokenCases)
    {
        MVEParser p = ScriptParser(c.withMinus);
        // Errors are thrown as pointers, so the handlers catch a pointer. Catching here lets the
        // remaining cases run.
        try
        {
            EXPECT_EQ(Describe(p.Parse(c.text)), c.expected) << c.text;
        }
        catch (Mve::MVException* raw)
        {
            Mve::MVExceptionPtr e(raw);
            ADD_FAILURE() << c.text << ": " << e->GetMessage();
        }
    }
}

TEST(MVEParser, ErrorTextsAreWrappedWithTheExcerpt)
{
    // The excerpt starts where the parser stopped. Neighbouring operator characters are read as
    // one run, so "x=-1" fails on "=-", while "x = -1" is accepted because the space separates
    // them. An unclosed literal fails at the end of the text and so has an empty excerpt.
    struct ErrorCase
    {
        const char* text;
        bool withMinus;
        const char* message;
    } const cases[] = {
        {"x=-1", true, "Unexpected operator '=-': '=-1'"},
        {"0x1f", true, "Unexpected character 'f': 'f'"},
        {"12abc", true, "Unexpected character 'a': 'abc'"},
        {"'abc", true, "Unexpected end of the script: ''"},
        {"a#b", true, "Unexpected character '#': '#b'"},
        {"x = 'a'b", true, "Unexpected character 'b': 'b'"},
        {"a&&b", true, "Unexpected operator '&&': '&&b'"},
    };
    for (const ErrorCase& c : cases)
    {
        MVEParser p = ScriptParser(c.withMinus);
        try
        {
            p.Parse(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        }
        catch (Mve::MVException* raw)
        {
            Mve::MVExceptionPtr e(raw);
            EXPECT_EQ(std::string(e->GetMessage()), c.message) << c.text;
            // Code, file and line are the same for all cases, whichever error was found; only the
            // message differs.
            EXPECT_EQ(e->GetCode(), -993);
            EXPECT_STREQ(e->GetFile(), "MVEParser");
            EXPECT_EQ(e->GetLine(), 52);
        }
    }
}

TEST(MVEParser, ExcerptIsAtMostHundredCharactersAndOperatorCharsAreRebuilt)
{
    MVEParser p = ScriptParser();
    // The text has 151 characters and the excerpt keeps 100 of them, the "#" and 99 letters.
    const std::string text = "#" + std::string(150, 'a');
    try
    {
        p.Parse(text);
        FAIL();
    }
    catch (Mve::MVException* raw)
    {
        Mve::MVExceptionPtr e(raw);
        EXPECT_EQ(std::string(e->GetMessage()), "Unexpected character '#': '" + text.substr(0, 100) + "'");
    }
    // Each character of the operator list appears once, in the order of its first use. The set is
    // filled even though this parse failed.
    EXPECT_EQ(std::string(p.operatorChars.begin(), p.operatorChars.end()), "=<>+&-");

    // Parse builds the set anew, so a changed operator list takes effect without a new parser and
    // leaves none of the old characters.
    p.operators = {"=="};
    p.Parse("a==b");
    EXPECT_EQ(std::string(p.operatorChars.begin(), p.operatorChars.end()), "=");
}

TEST(MVEParser, ChangedSignListReportsUnknownSign)
{
    MVEParser p = ScriptParser();
    // The added sign passes the test for known characters but has no token kind, so the message
    // speaks of a sign and not of a character.
    p.signChars.push_back(';');
    try
    {
        p.Parse("a;");
        FAIL();
    }
    catch (Mve::MVException* raw)
    {
        Mve::MVExceptionPtr e(raw);
        EXPECT_EQ(std::string(e->GetMessage()), "Unexpected sign ';': ';'");
    }
}
