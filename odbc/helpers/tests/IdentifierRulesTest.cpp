// Identifier rules: delimiters, name lengths, character rules, reserved words, qualified names.
#include <gtest/gtest.h>

#include "IdentifierRules.h"

namespace
{

// Builds a version key from the parts these rules are tested on; a part left out is passed as -1,
// so Key(7) names a product without sub-type or version.
DB_VERSION_INFO Key(int type, int sub = -1, int major = -1, int minor = -1)
{
    return DB_VERSION_INFO(type, sub, major, minor, -1, -1, 36, -1, -1, -1, -1, -1);
}

} // namespace

TEST(IdentifierRules, DelimitersFollowProductAndVersion)
{
    struct Case
    {
        int type, sub, major, minor;
        const char* open;
        const char* close;
    } cases[] = {
        {2, -1, 6, 50, "\"", "\""}, {2, -1, 7, 0, "[", "]"},    {2, -1, -1, -1, "[", "]"},
        {3, 1, 12, 0, "\"", "\""},  {3, 1, 12, 50, "[", "]"},   {3, 1, 15, 0, "[", "]"},
        {3, 1, 11, 0, "[", "]"},    {3, 2, 15, 0, "\"", "\""},  {4, -1, 5, 0, "`", "`"},
        {12, -1, -1, -1, "[", "]"}, {35, -1, -1, -1, "`", "`"}, {17, -1, -1, -1, "", ""},
        {43, -1, -1, -1, "", ""},   {7, -1, 15, 0, "\"", "\""}, {1, -1, -1, -1, "\"", "\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.sub << " " << c.major << "." << c.minor);
        // The opening quote is asked for by separate numbers and the closing one by a version key,
        // so both ways of passing the same version must agree on the pair.
        EXPECT_EQ(c.open, GetIdentifierOpenQuote(c.type, c.sub, c.major, c.minor));
        EXPECT_EQ(c.close, GetIdentifierCloseQuote(Key(c.type, c.sub, c.major, c.minor)));
    }
}

// Rows here start with the kind, then the type, unlike the delimiter table. Limits don't simply
// grow with the version: a column (17) of type 0 without a sub-type gets 30 at 8.0, 128 at 9.5 and
// 30 again at 10.1, so a single "from version" comparison would not do.
TEST(IdentifierRules, MaxLengthsByKindAndVersion)
{
    struct Case
    {
        int kind, type, sub, major, minor, expected;
    } cases[] = {
        {17, 0, -1, 8, 0, 30},    {17, 0, -1, 9, 5, 128},  {17, 0, -1, 10, 1, 30}, {8, 0, -1, 8, 0, 18},
        {35, 0, -1, 9, 7, 0},     {8, 0, 1, 8, 0, 8},      {0, 0, 1, 8, 0, 18},    {17, 0, 1, 9, 0, 30},
        {12, 0, 2, 9, 0, 18},     {37, 0, 3, 9, 0, 30},    {0, 0, 2, 9, 0, 128},   {0, 1, -1, 11, 0, 30},
        {35, 1, -1, 11, 0, 0},    {0, 3, 1, 15, 0, 30},    {0, 3, 2, 15, 0, 128},  {0, 2, -1, 10, 0, 128},
        {36, 4, -1, 5, 0, 18},    {0, 4, -1, 5, 0, 64},    {17, 5, -1, 9, 0, 20},  {7, 5, -1, 9, 0, 30},
        {0, 6, -1, 10, 0, 18},    {0, 6, -1, 11, 50, 128}, {0, 7, -1, 15, 0, 63},  {0, 27, -1, 15, 0, 30},
        {0, 36, -1, -1, -1, 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " type " << c.type << "/" << c.sub << " "
                                        << c.major << "." << c.minor);
        EXPECT_EQ(c.expected, GetMaxIdentifierLength(c.kind, c.type, c.sub, c.major, c.minor));
    }
}

// The kind decides as much as the product: type 4 drops the dot and semicolon from a table name
// but keeps them in a column name, and type 2 trims trailing blanks from a column but not from a
// table.
TEST(IdentifierRules, AdjustAndDoubleQuotes)
{
    EXPECT_EQ("abc", AdjustIdentifierCharacters("a.b;c", 0, 4));
    EXPECT_EQ("a.b;c", AdjustIdentifierCharacters("a.b;c", 17, 4));
    EXPECT_EQ("x", AdjustIdentifierCharacters(".\\/:*?\"<>|[]'`;x", 0, 35));
    EXPECT_EQ("col", AdjustIdentifierCharacters("col  ", 17, 2));
    EXPECT_EQ("col  ", AdjustIdentifierCharacters("col  ", 0, 2));
    // MySQL takes no name ending in a blank, of any kind.
    EXPECT_EQ("trail", AdjustIdentifierCharacters("trail  ", 0, 4));
    // Only the blanks at the end go; the one inside the name stays. A name made of blanks alone
    // therefore ends up empty, as the next check shows.
    EXPECT_EQ("c ol", AdjustIdentifierCharacters("c ol ", 17, 4));
    EXPECT_EQ("", AdjustIdentifierCharacters("  ", 2, 4));
    EXPECT_EQ("trail ", AdjustIdentifierCharacters("trail ", 0, 7));
    // Sub-type 3 of type 3 gets the quote doubled; the other two keys get the text back unchanged.
    EXPECT_EQ("a\"\"b", DoubleIdentifierQuotes(Key(3, 3), "a\"b"));
    EXPECT_EQ("a\"b", DoubleIdentifierQuotes(Key(3, 1), "a\"b"));
    EXPECT_EQ("a\"b", DoubleIdentifierQuotes(Key(7), "a\"b"));
}

TEST(IdentifierRules, SpecialCharactersPerProduct)
{
    EXPECT_FALSE(IsSpecialChar(Key(1), 0, '#', ""));
    EXPECT_FALSE(IsSpecialChar(Key(1), 0, '$', ""));
    EXPECT_TRUE(IsSpecialChar(Key(1), 0, '@', ""));
    EXPECT_FALSE(IsSpecialChar(Key(3), 0, '@', ""));
    EXPECT_TRUE(IsSpecialChar(Key(7), 0, '#', ""));
    // The same character can be allowed for one kind and special for another: type 27 accepts a
    // colon in kind 39 but not in a table name.
    EXPECT_FALSE(IsSpecialChar(Key(27), 39, ':', ""));
    EXPECT_TRUE(IsSpecialChar(Key(27), 0, ':', ""));
    EXPECT_TRUE(IsSpecialChar(Key(7), 0, -23, ""));         // a byte of 128 or more without a locale
    EXPECT_FALSE(IsSpecialChar(Key(7), 0, -23, "C.UTF-8")); // 0xE9 is a letter with one
    EXPECT_TRUE(IsSpecialChar(Key(38), 0, '_', ""));
    EXPECT_FALSE(IsSpecialChar(Key(38), 0, ' ', ""));

    // Without a locale the byte version lets a leading digit pass; with one it reports it as
    // special.
    EXPECT_FALSE(IsSpecialFirstChar(Key(7), 0, '1', ""));
    EXPECT_TRUE(IsSpecialFirstChar(Key(7), 0, '1', "C.UTF-8"));
    EXPECT_TRUE(IsSpecialFirstChar(Key(7), 0, '_', ""));
    EXPECT_FALSE(IsSpecialFirstChar(Key(43), 0, '_', ""));
    EXPECT_FALSE(IsSpecialFirstChar(Key(27), 39, ':', "C.UTF-8"));

    // These variants take whole code points and do not always agree with the byte versions: for
    // type 7 and no locale, a leading '1' is special here but not above, and a leading underscore
    // is the reverse. One can't replace the other without changing which names get delimited.
    EXPECT_TRUE(IsSpecialCharUtf8(Key(7), 0, U'\u00e9', ""));
    EXPECT_FALSE(IsSpecialCharUtf8(Key(7), 0, U'\u0416', ""));
    EXPECT_FALSE(IsSpecialFirstCharUtf8(Key(7), 0, '_', ""));
    EXPECT_TRUE(IsSpecialFirstCharUtf8(Key(0), 0, '_', ""));
    EXPECT_TRUE(IsSpecialFirstCharUtf8(Key(7), 0, '1', ""));
    EXPECT_FALSE(IsSpecialFirstCharUtf8(Key(27), 0, '1', ""));
    EXPECT_FALSE(IsSpecialFirstCharUtf8(Key(2), 39, '@', ""));
    EXPECT_TRUE(IsSpecialFirstCharUtf8(Key(2), 0, '@', ""));
}

// The lower-case and mixed-case rows show that the lookup ignores letter case. The sub-type
// matters too: SELECT is no reserved word for type 3 with sub-type 1 but is one with sub-type 2.
// Lists may be short, so type 48 knows "case" and not SELECT.
TEST(IdentifierRules, ReservedWordLists)
{
    struct Case
    {
        int type, sub;
        const char* word;
        bool reserved;
    } cases[] = {
        {0, -1, "END-EXEC1", true}, {10, -1, "end-exec1", true},    {17, -1, "IN", true},
        {17, -1, "in", true},       {48, -1, "case", true},         {48, -1, "SELECT", false},
        {12, -1, "Counter", true},  {12, -1, "SELECT", false},      {3, 1, "SELECT", false},
        {3, 2, "select", true},     {7, -1, "user", true},          {8, 0, "USER", true},
        {8, 5, "USER", true},       {32, -1, "user", true},         {4, -1, "DUAL", true},
        {35, -1, "DUAL", false},    {37, -1, "ROWID", true},        {72, -1, "PRAGMA", true},
        {36, -1, "SELECT", false},  {27, -1, "UNTIL_CLOSED", true}, {30, -1, "SYSUUID", true},
        {7, -1, "ident_x", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.sub << " " << c.word);
        EXPECT_EQ(c.reserved, IsReservedWordOf(c.type, c.sub, c.word));
    }
}

TEST(IdentifierRules, Utf8CheckAndCase)
{
    EXPECT_TRUE(IsValidUtf8("abc\xc3\xa9"));
    // 0xE9 announces a three-byte sequence, but the text ends right after it.
    EXPECT_FALSE(IsValidUtf8("abc\xe9"));
    EXPECT_FALSE(IsValidUtf8("\xc3"));         // cut sequence
    // These two bytes would spell '/' (0x2F), which must be written as a single byte.
    EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));     // overlong
    EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80")); // surrogate
    // The literal is split because a hex escape takes in every hex digit that follows: joined up,
    // the 'e' would become part of \x9f.
    std::string text = "stra\xc3\x9f"
                       "e \xc3\xa9t\xc3\xa9 \xd0\xb6";
    UpperCaseUtf8(text);
    // The sharp s stays as it is, while U+00E9 and U+0436 change only their second byte (A9 to 89,
    // B6 to 96), so the text keeps its length.
    EXPECT_EQ("STRA\xc3\x9f"
              "E \xc3\x89T\xc3\x89 \xd0\x96",
              text);
    EXPECT_TRUE(StartsWith("\"x\"", "\""));
    // An empty prefix counts as no match, unlike the usual convention; a product without
    // delimiters yields such an empty quote.
    EXPECT_FALSE(StartsWith("x", ""));
    // Plain ASCII and UTF-8 texts keep what is no lower-case letter.
    const std::pair<std::string, std::string> upper[] = {
        {"mv_bench|t0001|22|", "MV_BENCH|T0001|22|"},
        {std::string("a\0z{`@[~\x7f", 9), std::string("A\0Z{`@[~\x7f", 9)},
        {"z\xc3\xbcrich", "Z\xc3\x9cRICH"},
    };
    // The second pair holds the neighbours of the letter ranges ('`' and '{', '@' and '[') and a
    // zero byte, which is why its length of 9 is given; the comparison covers the text beyond the
    // zero.
    for (const auto& c : upper)
        EXPECT_EQ(c.second, UpperCaseText(c.first)) << c.first;
}

// The split falls at the first dot outside delimiters, and everything after it is the name, so
// a.b.c gives a and b.c. Both parts keep their delimiters. In [a]].b].[t]]] the doubled bracket
// does not close the first part, so the dot after it belongs to the schema.
TEST(IdentifierRules, SplitQualifiedNames)
{
    struct Case
    {
        const char* qualified;
        int type;
        const char* schema;
        const char* name;
    } cases[] = {
        {"a.b.c", 7, "a", "b.c"},
        {"[my.schema].[t]", 2, "[my.schema]", "[t]"},
        {"\"my.s\".\"t.x\"", 7, "\"my.s\"", "\"t.x\""},
        {"\"a\"\".b\".\"t\"", 7, "\"a\"\".b\"", "\"t\""},
        {"[a]].b].[t]]]", 2, "[a]].b]", "[t]]]"},
        {"`db.x`.tbl", 4, "`db.x`", "tbl"},
        {"plain", 7, "", "plain"},
        {"\"s\".plain", 7, "\"s\"", "plain"},
        {"a.b", 17, "a", "b"},
        {"\"a.b\".c", 17, "\"a", "b\".c"}, // no delimiters for C#
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.qualified);
        // Both outputs start with a leftover value, so the "plain" row proves that the schema is
        // emptied when there is no dot.
        std::string schema = "old";
        std::string name = "old";
        SplitQualifiedName(c.qualified, schema, name, Key(c.type));
        EXPECT_EQ(c.schema, schema);
        EXPECT_EQ(c.name, name);
    }
}

// A quoted bracket name such as "[t]" loses both layers. Text without a matching pair, such as [t
// or a lone quote, comes back unchanged, and [] gives an empty name.
TEST(IdentifierRules, UnquoteAndDelimitAreInverse)
{
    struct Case
    {
        const char* quoted;
        const char* name;
    } cases[] = {
        {"\"[t]\"", "t"}, {"[a]]b]", "a]b"}, {"\"a\"\"b\"", "a\"b"}, {"`a``b`", "a`b"}, {"\"", "\""},
        {"x", "x"},       {"[t", "[t"},      {"\"t\"", "t"},         {"[]", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, UnquoteIdentifier(c.quoted)) << c.quoted;

    // The name "" is the delicate one: delimited as [""] it must come back with its two quotes, so
    // removing brackets must not be followed by removing quotes, although the opposite nesting
    // loses both.
    for (const char* name : {"a\"b", "x]y", "q`r", "plain", "\"\"", "]"})
        for (const auto& d : {std::pair<const char*, const char*>{"\"", "\""}, {"[", "]"}, {"`", "`"}})
            EXPECT_EQ(name, UnquoteIdentifier(DelimitIdentifier(name, d.first, d.second))) << name << d.first;
    // The round trip alone would also pass if both functions shared another way of escaping, so
    // this fixes the written form: the closing bracket is doubled.
    EXPECT_EQ("[a]]b]", DelimitIdentifier("a]b", "[", "]"));
}
