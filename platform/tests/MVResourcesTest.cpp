// Compiled-in resources: found by type (any case) and id, bytes identical to the source file.
#include "MVResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(Resources, LoadGivesTheSourceFileBytes)
{
    // Binary mode leaves line ends untouched, so the comparison is byte for byte.
    std::ifstream in(std::string(MV_TEST_DIR) + "/tests/resource_fixture.txt", std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();

    std::string bytes;
    ASSERT_TRUE(MVLoadResource("XML", 9001, bytes));
    EXPECT_EQ(file.str(), bytes);
    const MVResourceEntry* e = MVFindResource("xml", 9001);
    ASSERT_NE(nullptr, e);
    // The byte just past Size must be zero: the length does not count it, yet text resources can
    // then be read as C strings.
    EXPECT_EQ('\0', e->Data[e->Size]);
}

TEST(Resources, UnknownTypeOrIdIsNotFound)
{
    std::string bytes;
    EXPECT_FALSE(MVLoadResource("XSLT", 9001, bytes));
    EXPECT_FALSE(MVLoadResource("XML", 9002, bytes));
    EXPECT_EQ(nullptr, MVFindResource(nullptr, 9001));
}
