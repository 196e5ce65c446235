// Differences of two object scripts through GNU diff, and the ALTER TABLE statements of a table
// pair.
#include <gtest/gtest.h>

#include "DiffObj.h"
#include "ReportTestObjects.h"

using MvReportTest::CTestObject;
using MvReportTest::CTestTable;
using MvReportTest::SetOpt;

namespace
{

// Each case goes straight into ParseDiffOutput, so no program runs here. Numbers left of the
// letter belong to the first script and those right of it to the second, except that "a" gives
// nothing on the left and "d" nothing on the right: "7,9d6" yields 7, 8, 9 and no 6.
TEST(DiffObjTest, NormalOutputCommandsGiveTheChangedLines)
{
    const struct
    {
        const char* output;
        // A content line such as "< 1,2c3" looks like a command after its marker and must still
        // give no numbers. A number too large for an int is dropped, while the other side of the
        // same command counts.
        std::set<int> first, second;
    } cases[] = {
        {"3,4c5\n< a\n< b\n---\n> c\n", {3, 4}, {5}},
        {"0a1,2\n> x\n> y\n", {}, {1, 2}},
        {"7,9d6\n< a\n< b\n< c\n", {7, 8, 9}, {}},
        {"2c2,3\n< b\n---\n> c\n> d\n12a14\n> e\n", {2}, {2, 3, 14}},
        {"< 1,2c3\n---\n", {}, {}},
        // A range longer than the output lists is not spread out; its end still counts.
        {"1,2000000000d0\n", {2000000000}, {}},
        {"99999999999999999999c1\n", {}, {1}},
    };
    for (const auto& c : cases)
    {
        // A new entry for each case keeps the line sets of one case out of the next. Parsing needs
        // neither objects nor a third argument.
        DiffObj entry(nullptr, nullptr, nullptr);
        entry.ParseDiffOutput(c.output);
        EXPECT_EQ(c.first, entry.GetFirstLines()) << c.output;
        EXPECT_EQ(c.second, entry.GetSecondLines()) << c.output;
    }
}

TEST(DiffObjTest, RealDiffComparesAndAMissingOrFailingOneComparesNothing)
{
    DiffObj entry(nullptr, nullptr, nullptr);
    EXPECT_TRUE(entry.FindDiffInternal("a\nb\nc\n", "a\nB\nc\nd\n"));
    EXPECT_EQ((std::set<int>{2}), entry.GetFirstLines());
    EXPECT_EQ((std::set<int>{2, 4}), entry.GetSecondLines());
    // Differences in the amount of blanks and in empty lines don't count. The result is true with
    // both sets empty, which means compared and equal.
    EXPECT_TRUE(entry.FindDiffInternal("a  b\n\nc\n", "a b\nc\n"));
    EXPECT_TRUE(entry.GetFirstLines().empty() && entry.GetSecondLines().empty()) << entry.GetDiffText();
    // One path can't be started and the other starts a program that is no diff. Both have to give
    // false, so that a failed run isn't taken for two equal scripts.
    for (const char* program : {"/nonexistent/diff", "/bin/sh"})
    {
        entry.SetDiffProgram(program);
        EXPECT_FALSE(entry.FindDiffInternal("a\n", "b\n")) << program;
        EXPECT_TRUE(entry.GetFirstLines().empty()) << program;
    }
}

TEST(DiffObjTest, NormalisationAndSchemaReplacement)
{
    // Both character types become CHAR, the default of one blank becomes an empty one, and the
    // comma at the line's end goes. Empty schema names leave the schemas as they are.
    EXPECT_EQ("  C CHAR(10) DEFAULT ''\n  D CHAR(2)\n",
              PatchDiffString("  C VARCHAR2(10) DEFAULT ' ',\n  D VARCHAR(2)\n", "", ""));
    EXPECT_EQ("FOREIGN KEY REFERENCES t(id)\n",
              PatchDiffString("FOREIGN KEY REFERENCES t(id)  ON UPDATE NO ACTION\n", "", ""));
    // Only the schema as a whole identifier changes: "s2x" and "xs2" stay.
    EXPECT_EQ("create table s1.t (s2x int, xs2 int) -- s1\n",
              PatchDiffString("create table s2.t (s2x int, xs2 int) -- s2\n", "s2", "s1"));
}

TEST(DiffObjTest, TablePairGetsAddAndDropStatements)
{
    IMVDBPtr<CTestTable> first(new CTestTable("s1", "orders"));
    IMVDBPtr<CTestTable> second(new CTestTable("s2", "orders"));
    // The column lists decide what is added and dropped, and names are compared with their case:
    // "Note" is added and "note" is dropped.
    for (const char* name : {"EMP_ID", "ID", "QTY", "Note"})
        first->AddColumn(name, "INTEGER");
    for (const char* name : {"EMP_ID", "OLDCOL", "note"})
        second->AddColumn(name, "INTEGER");
    // The type in an ADD statement comes from this script, not from the column: "Note" was added
    // above as INTEGER and yet is expected as VARCHAR(20).
    SetOpt<std::string>(
        first.Get(), "SourceScript",
        "CREATE TABLE s1.orders (\n  EMP_ID INTEGER,\n  ID INTEGER NOT NULL,\n  QTY INTEGER NOT NULL,\n"
        "  \"Note\" VARCHAR(20)\n);\n");
    SetOpt<std::string>(second.Get(), "SourceScript",
                        "CREATE TABLE s2.orders (\n  EMP_ID INTEGER,\n  OLDCOL INTEGER,\n"
                        "  note VARCHAR(20)\n);\n");
    DiffObj entry(first.Get(), second.Get(), nullptr);
    EXPECT_EQ(0, entry.GetKind());
    entry.FindDiff();
    EXPECT_TRUE(entry.IsCompared());
    EXPECT_EQ((std::set<int>{3, 4, 5}), entry.GetFirstLines());
    // ID takes its own line, never EMP_ID's.
    EXPECT_EQ("ALTER TABLE \"s2\".\"orders\" ADD \"ID\" INTEGER NOT NULL;\n\n"
              "ALTER TABLE \"s2\".\"orders\" ADD \"QTY\" INTEGER NOT NULL;\n\n"
              "ALTER TABLE \"s2\".\"orders\" ADD \"Note\" VARCHAR(20);\n\n"
              "ALTER TABLE \"s2\".\"orders\" DROP COLUMN \"OLDCOL\";\n\n"
              "ALTER TABLE \"s2\".\"orders\" DROP COLUMN \"note\";\n\n",
              entry.GetPatch());

    // An object without a partner has nothing to be compared with, so its line set and its patch
    // stay empty.
    IMVDBPtr<CTestObject> view(new CTestObject("View", "s1", "v"));
    DiffObj alone(view.Get(), nullptr, nullptr);
    alone.FindDiff();
    EXPECT_EQ(2, alone.GetKind());
    EXPECT_TRUE(alone.GetFirstLines().empty());
    EXPECT_EQ("", alone.GetPatch());
}

} // namespace
