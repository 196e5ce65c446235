// DDL section text from the target scripts of a range of objects.
#include "ObjectScripts.h"

#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"

namespace
{

// Joins the target scripts of a list of objects into one text and compares it exactly. Add and
// AddDrop append objects in the order in which their scripts must come out, and Text builds the
// result afresh on each call, so a test can change a parameter and compare again.
class ObjectScriptsTest : public ::testing::Test
{
protected:
    IMVDBObjectInfo* Add(const std::string& kind, const std::string& script)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        EXPECT_EQ(database->create_new_object(object.GetAddressOf(), 28), 0);
        ::SetParam(object.Get(), "XMLName", &kind);
        ::SetParam(object.Get(), "TargetScript", &script);
        list.push_back(object);
        return object.Get();
    }
    IMVDBObjectInfo* AddDrop(const std::string& table, const std::string& script)
    {
        IMVDBObjectInfo* drop = Add("DropTable", script);
        // The table name is stored as an attribute, apart from the script; the rules for repeated
        // and renamed tables work with it.
        drop->SetAttribute("table", table.c_str());
        return drop;
    }
    std::string Text(const std::string& exportData = "0", int target = 7)
    {
        std::string text;
        AppendObjectScripts(text, list.begin(), list.end(), exportData, target);
        return text;
    }

    IMVDBPtr<CMVDBDatabaseInfo> database{new CMVDBDatabaseInfo()};
    MVDBObjectInfoList list;
};

} // namespace

TEST_F(ObjectScriptsTest, ScriptsAreTrimmedAndSeparatedAndBlankOrExcludedOnesAddNothing)
{
    // The script is trimmed, then gets one line end before it and two after it, so two neighbours
    // are parted by two blank lines. The index script below is blank after trimming and leaves no
    // such gap.
    Add("Table", "  CREATE TABLE a (x int);\n");
    Add("Index", " \n\t ");
    IMVDBObjectInfo* excluded = Add("Index", "CREATE INDEX i ON a (x);");
    const std::string yes = "1";
    ::SetParam(excluded, "Exclude", &yes);
    Add("Table", "CREATE TABLE b (y int);");
    EXPECT_EQ(Text(), "\nCREATE TABLE a (x int);\n\n\nCREATE TABLE b (y int);\n\n");
}

TEST_F(ObjectScriptsTest, DropTableIsWrittenOncePerTableAndCommentedSuppressesIt)
{
    IMVDBObjectInfo* first = AddDrop("t", "DROP TABLE t;");
    // The text differs from the first one, but the table is the same, so only the first script is
    // written.
    AddDrop("t", "DROP TABLE t; -- again");
    AddDrop("u", "DROP TABLE u;");
    EXPECT_EQ(Text(), "\nDROP TABLE t;\n\n\nDROP TABLE u;\n\n");
    // The first drop of t is now commented out, and the second does not take its place: t
    // disappears from the text altogether.
    const int commented = 1;
    ::SetParam(first, "COMMENTED", &commented);
    EXPECT_EQ(Text(), "\nDROP TABLE u;\n\n");
}

TEST_F(ObjectScriptsTest, RenamedReplacesTheTableNameOnlyAsAWholeIdentifier)
{
    IMVDBObjectInfo* drop = AddDrop("orders", "DROP TABLE orders; -- orders_old, my_orders, orders2 stay");
    // The underscore and digits count as parts of an identifier, so orders_old, my_orders and
    // orders2 are no match for orders.
    const std::string renamed = "orders_v1";
    ::SetParam(drop, "RENAMED", &renamed);
    EXPECT_EQ(Text(), "\nDROP TABLE orders_v1; -- orders_old, my_orders, orders2 stay\n\n");
    // A quoted name is matched together with its quotes, including the space inside.
    EXPECT_EQ(ReplaceWholeIdentifier("\"a b\".x, \"a b\"", "\"a b\"", "z"), "z.x, z");
    EXPECT_EQ(ReplaceWholeIdentifier("tt t", "t", "u"), "tt u");
}

TEST_F(ObjectScriptsTest, TeradataCheckConstraintsGetTheDelimiterLineWithDataExport)
{
    // The delimiter line comes before each constraint, the unique one too, but only when data
    // export is "1" and the target is 27. The last two checks change one of these at a time.
    Add("CheckConstraint", "ALTER TABLE a ADD CHECK (x > 0);");
    Add("UniqueConstraint", "ALTER TABLE a ADD UNIQUE (x);");
    const std::string line = "----CREATE CHECK CONSTRAINT SCRIPT DELIMITER-----\n";
    EXPECT_EQ(Text("1", 27),
              line + "\nALTER TABLE a ADD CHECK (x > 0);\n\n" + line + "\nALTER TABLE a ADD UNIQUE (x);\n\n");
    EXPECT_EQ(Text("0", 27).find(line), std::string::npos);
    EXPECT_EQ(Text("1", 7).find(line), std::string::npos);
}
