// Tests of version-range conditions: range parsing, product matching and unknown versions.
#include "CDBVersionValue.h"

#include <gtest/gtest.h>

namespace
{
// Checks Ver::IsValid against a table of ranges, products and versions, and separately how
// CDBVersionValue reads a single bound. Each row holds the constructor arguments of a Ver, then
// the product and version asked about and the expected answer. The product has to match as well as
// the range: -1 as product and -2 as subtype match whatever is asked, while subtype 3 refuses 1.
struct VerCase
{
    int dbms;
    int subType;
    const char* range;
    int acceptUnknown;
    int askDbms;
    int askSubType;
    int major;
    int minor;
    bool expected;
};

// Bounds compare the major number first and the minor number second: "8.0>-<9.0" leaves out both
// ends but takes 8.99, and 10.49 lies below 10.50. A missing or dotless bound sets no limit, so
// "8-9" accepts both 1.0 and 50.0.
const VerCase kCases[] = {
    {1, -2, "9.2-*", 0, 1, 0, 10, 1, true},
    {1, -2, "9.2-*", 0, 1, 0, 9, 1, false},
    {1, -2, "9.2-*", 0, 1, 0, 9, 2, true},
    {1, -2, "9.2-*", 0, 2, 0, 10, 1, false},
    {1, -2, "8.0>-<9.0", 0, 1, 0, 8, 0, false},
    {1, -2, "8.0>-<9.0", 0, 1, 0, 8, 1, true},
    {1, -2, "8.0>-<9.0", 0, 1, 0, 8, 99, true},
    {1, -2, "8.0>-<9.0", 0, 1, 0, 9, 0, false},
    {1, -2, "8-9", 0, 1, 0, 1, 0, true},
    {1, -2, "8-9", 0, 1, 0, 50, 0, true},
    {1, -2, "*-*", 0, 1, 0, 3, 3, true},
    {1, -2, "", 0, 1, 0, 3, 3, true},
    {1, -2, "8.0", 0, 1, 0, 3, 3, true},
    {1, -2, "-", 0, 1, 0, 3, 3, true},
    {1, -2, "8.0-*", 0, 1, 0, 8, 0, true},
    {1, -2, "8.0-*", 0, 1, 0, 7, 9, false},
    {1, -2, "8.0>-*", 0, 1, 0, 8, 0, false},
    {1, -2, "*-<9.0", 0, 1, 0, 8, 9, true},
    {1, -2, "*-<9.0", 0, 1, 0, 9, 0, false},
    {1, -2, "*-9.0", 0, 1, 0, 9, 0, true},
    {1, -2, "10.50-*", 0, 1, 0, 10, 49, false},
    {-1, -2, "*-*", 0, 77, 5, 1, 1, true},
    {-1, 3, "*-*", 0, 77, 1, 1, 1, false},
    {-1, 3, "*-*", 0, 77, 3, 1, 1, true},
    // Unknown version (-1, -1): unsigned, so above every bound unless accepted.
    {1, -2, "*-9.0", 0, 1, 0, -1, -1, false},
    {1, -2, "*-9.0", 1, 1, 0, -1, -1, true},
    {1, -2, "8.0-*", 0, 1, 0, -1, -1, true},
    {1, -2, "8.0>-<9.0", 1, 1, 0, -1, -1, true},
    {1, -2, "8.0>-<9.0", 1, 2, 0, -1, -1, false},
};
} // namespace

TEST(Ver, RangesProductsAndUnknownVersions)
{
    for (const VerCase& c : kCases)
    {
        const Ver v(c.dbms, c.subType, c.range, c.acceptUnknown);
        EXPECT_EQ(v.IsValid(c.askDbms, c.askSubType, static_cast<unsigned>(c.major),
                            static_cast<unsigned>(c.minor)),
                  c.expected)
            << "range '" << c.range << "' accept " << c.acceptUnknown << " asked " << c.askDbms << "/"
            << c.askSubType << " " << c.major << "." << c.minor;
    }
}

TEST(CDBVersionValue, ParsesBoundsLikeAtoi)
{
    CDBVersionValue v;
    EXPECT_TRUE(v.any);
    // Reading stops at the second dot, so the trailing ".1" is ignored and the minor number is 0.
    v.Set("8.0.1", false);
    EXPECT_FALSE(v.any);
    EXPECT_FALSE(v.inclusive);
    EXPECT_EQ(v.major, 8);
    EXPECT_EQ(v.minor, 0);
    v.Set("10.50", true);
    EXPECT_EQ(v.major, 10);
    EXPECT_EQ(v.minor, 50);
    EXPECT_TRUE(v.inclusive);
    v.Set("9", true);
    EXPECT_TRUE(v.any);
    // The dot alone makes this a real bound; text without digits then counts as 0 instead of being
    // refused.
    v.Set("x.y", true);
    EXPECT_FALSE(v.any);
    EXPECT_EQ(v.major, 0);
}
