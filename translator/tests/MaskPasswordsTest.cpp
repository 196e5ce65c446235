// The traced options text: password values hidden, every other byte as given, as the regular
// expressions the masking once ran gave it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../fuzz/MaskPasswordsByRegex.h"
#include "MaskPasswords.h"

TEST(MaskPasswords, HidesElementAndAttributeValuesAndKeepsTheRest)
{
    struct Case
    {
        const char* text;
        const char* masked;
    } cases[] = {
        {"<O><PWD>s3cret</PWD><pwd2 a='1'>x</pwd2></O>", "<O><PWD>*****</PWD><pwd2 a='1'>*****</pwd2></O>"},
        {"<C PWD2='x1' pwd = \"x2\"/>", "<C PWD2=\"*****\" pwd = \"*****\"/>"},
        // A start tag with its attribute masked in the second pass; an end tag of the other name.
        {"<PWD pwd='a'>v</PWD2>", "<PWD pwd=\"*****\">*****</PWD2>"},
        {"<PWD>a<b/></PWD>", "<PWD>a<b/></PWD>"},
        {"<PWDX>a</PWDX><PWD2x>b</PWD2x>", "<PWDX>a</PWDX><PWD2x>b</PWD2x>"},
        {"<PWD>open", "<PWD>open"},
        {"<PWD>\n</PWD>", "<PWD>*****</PWD>"},
        {"XPWD='a' _pwd='b' -pwd='c' PWD22='d' PWD=e", "XPWD='a' _pwd='b' -pwd=\"*****\" PWD22='d' PWD=e"},
        {"pwd='unclosed", "pwd='unclosed"},
        {"PWD=\"it's\" pwd2='say \"x\"'", "PWD=\"*****\" pwd2=\"*****\""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.masked, MaskPasswords(c.text)) << c.text;
        EXPECT_EQ(MaskPasswordsByRegex(c.text), MaskPasswords(c.text)) << c.text;
    }
}

TEST(MaskPasswords, EqualsTheRegularExpressionsOnShortTextsOfTheirCharacters)
{
    static const char alphabet[] = "<>/=\"' \t\v\npPwWdD2x_\xc3\x00";
    std::mt19937 random(61);
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
    std::uniform_int_distribution<int> length(0, 24);
    const std::string seeds[] = {"<pwd>", "</pwd>", "pwd=", "<PWD2 ", "</Pwd2>", "'", "\""};
    std::uniform_int_distribution<size_t> seed(0, std::size(seeds) - 1);
    for (int round = 0; round < 20000; ++round)
    {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += n % 3 == 0 ? seeds[seed(random)] : std::string(1, alphabet[pick(random)]);
        ASSERT_EQ(MaskPasswordsByRegex(text), MaskPasswords(text)) << text;
    }
}

TEST(MaskPasswords, AValueOfAMegabyteIsMasked)
{
    // The regular expressions ran out of stack on a value of a few hundred kilobytes.
    const std::string value(1 << 20, 'a');
    EXPECT_EQ("<PWD>*****</PWD><C PWD=\"*****\"/>",
              MaskPasswords("<PWD>" + value + "</PWD><C PWD='" + value + "'/>"));
}
