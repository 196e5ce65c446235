// The loader control rewrite of date and time column pairs from a mapping file.
#include "DateTimeConcat.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace
{

class DateTimeConcatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char name[] = "/tmp/mv_dtmap_XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
    }
    void TearDown() override { std::remove(path.c_str()); }
    std::string Apply(const std::string& mapping, const std::string& control,
                      const std::string& table = "S.ORDERS")
    {
        std::ofstream(path) << mapping;
        return ApplyDateTimeConcatMapping(control, path, table);
    }

    std::string path;
};

const char* const kControl = "(\n D_START DATE \"YYYY-MM-DD\",\n TM_START DATE \"HH24:MI:SS\",\n ID)";
const char* const kJoined = "(\n D_START DATE \"YYYY-MM-DD\",\n TM_START DATE \"YYYY-MM-DD HH24:MI:SS\" "
                            "\":D_START||' '||:TM_START\",\n ID)";

TEST_F(DateTimeConcatTest, MappedTimeColumnsBecomeOneField)
{
    EXPECT_EQ(Apply("*\tD_START\tTM_START\n", kControl), kJoined);
    // Blanks and tabs around DATE; the same declaration twice is replaced at both places.
    EXPECT_EQ(Apply("*\tD_START\tTM_START\n",
                    "D_START, TM_START \t DATE\t\t\"HH24:MI:SS\" TM_START \t DATE\t\t\"HH24:MI:SS\""),
              "D_START, TM_START DATE \"YYYY-MM-DD HH24:MI:SS\" \":D_START||' '||:TM_START\" TM_START DATE "
              "\"YYYY-MM-DD HH24:MI:SS\" \":D_START||' '||:TM_START\"");
    // The table's own record wins over "*" in either order.
    const std::string own = "(\n D_OTHER DATE,\n D_START DATE,\n TM_START DATE \"HH24:MI:SS\")";
    const std::string expected = "(\n D_OTHER DATE,\n D_START DATE,\n TM_START DATE \"YYYY-MM-DD "
                                 "HH24:MI:SS\" \":D_OTHER||' '||:TM_START\")";
    EXPECT_EQ(Apply("*\tD_START\tTM_START\nORDERS\tD_OTHER\tTM_START\n", own), expected);
    EXPECT_EQ(Apply("ORDERS\tD_OTHER\tTM_START\n*\tD_START\tTM_START\n", own), expected);
    // Another table's record does not apply.
    EXPECT_EQ(Apply("ITEMS\tD_START\tTM_START\n", kControl), kControl);
}

TEST_F(DateTimeConcatTest, UnchangedWithoutUsableMapping)
{
    // No file, an empty path, a date column the text lacks, an unmapped time column.
    EXPECT_EQ(ApplyDateTimeConcatMapping(kControl, "/nonexistent/map.txt", "S.ORDERS"), kControl);
    EXPECT_EQ(ApplyDateTimeConcatMapping(kControl, "", "S.ORDERS"), kControl);
    EXPECT_EQ(Apply("*\tD_END\tTM_START\n", kControl), kControl);
    EXPECT_EQ(Apply("*\tD_START\tTM_END\n", kControl), kControl);
    // Names are literal: "D.START" is not found in "D_START", and "." matches no other character.
    EXPECT_EQ(Apply("*\tD.START\tTM_START\n", kControl), kControl);
    EXPECT_EQ(Apply("*\tD_ST*\tTM_START\n", kControl), kControl);
    // A short last record is ignored; the complete one before it still applies.
    EXPECT_EQ(Apply("*\tD_START\tTM_START\n*\tD_X\n", kControl), kJoined);
    // An over-long word is cut to 1023 characters and matches nothing.
    EXPECT_EQ(Apply("*\t" + std::string(5000, 'D') + "\tTM_START\n", kControl), kControl);
}

} // namespace
