// Connection-string values of the test connection: a value with attribute syntax is braced with
// "}" doubled, so a password cannot add attributes; plain values stay as they are.
#include "TestConnection.h"

#include <gtest/gtest.h>

TEST(BracedValue, BracesOnlyValuesThatCouldStartAnotherAttribute)
{
    const struct
    {
        const char* value;
        const char* written;
    } cases[] = {
        {"secret", "secret"},
        {"", ""},
        {"p w", "p w"},
        {" lead", "{ lead}"},
        {"a;DSN=other", "{a;DSN=other}"},
        {"a=b", "{a=b}"},
        {"{x}", "{{x}}}"},
        {"}};PWD=x", "{}}}};PWD=x}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.written, MvTest::BracedValue(c.value)) << c.value;
}
