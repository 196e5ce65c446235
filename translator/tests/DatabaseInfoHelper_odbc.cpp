// Table and column lookups of the extension functions over a live session on the fixture databases:
// names folded the way the source stores them unless already normalised, columns matched without
// regard to case, and nothing read for a table that is not there.
#include <gtest/gtest.h>

#include <algorithm>

#include "CDatabaseInfoHelper.h"
#include "CODBCDatabaseSession.h"
#include "SourceFixtures.h"
#include "TestConnection.h"
#include "TranslatorTestSupport.h"

namespace
{

std::string NameOf(IMVDBObjectInfo* info)
{
    char buffer[256] = {0};
    unsigned length = 0;
    info->get_Name(buffer, sizeof buffer, &length);
    return buffer;
}

std::string ColumnNameOf(IMVDBColumnInfo* column)
{
    char buffer[256] = {0};
    unsigned length = 0;
    column->get_ColumnName(buffer, sizeof buffer, &length);
    return buffer;
}

TEST(DatabaseInfoHelperOdbcTest, TablesAndColumnsOfTheFixtures)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const std::string odd = "O'Brien \"W\xC3\xA9ird\"";
    const struct
    {
        const char* dsn;
        const char* schema;         // as the source stores it
        const char* foldedSchema;   // the same as a rule writes it
        const char* table;          // stored lower case
        const char* foldedTable;    // found through normalisation (the source folds it to `table`)
        std::string mixedTable;     // mixed case, used as given when already normalised
        std::string delimitedTable; // the mixed-case name as a rule writes it
    } cases[] = {
        {"mv_pg", "mv_src_a", "MV_SRC_A", "t_types", "T_Types", odd, "\"O'Brien \"\"W\xC3\xA9ird\"\"\""},
        {"mv_mysql", "", "", "fx_types", "fx_types", "fx " + odd, "fx " + odd},
        {"mv_sqlite", "", "", "fx_types", "fx_types", "fx " + odd, "fx " + odd},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dsn);
        ASSERT_EQ("", MvTest::EnsureSourceFixture(c.dsn));
        tt::LogScope log;
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetDataSourceName(c.dsn);
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        ASSERT_EQ(0, session->Connect());

        CDatabaseInfoHelper helper;
        ASSERT_EQ(0, helper.set_SourceDatabaseInfo(session.Get()));
        EXPECT_EQ(session.Get(), helper.GetDbInfoSource());

        IMVDBPtr<IMVDBTableInfo> table;
        ASSERT_EQ(0, helper.GetTable(table, "", c.foldedSchema, c.foldedTable, false, false));
        EXPECT_EQ(c.table, NameOf(table.Get()));
        // The same through the cache alone, and by schema and name.
        ASSERT_EQ(0, helper.GetTable(table, "", c.schema, c.table, true, true));
        EXPECT_EQ(c.table, NameOf(table.Get()));
        ASSERT_TRUE(helper.GetTable(c.foldedSchema, c.foldedTable, true));

        // Already normalised: the mixed-case name is used as given.
        ASSERT_EQ(0, helper.GetTable(table, "", c.schema, c.mixedTable, false, true));
        EXPECT_EQ(c.mixedTable, NameOf(table.Get()));
        // Columns match without regard to case, through the table or by names.
        IMVDBPtr<IMVDBColumnInfo> column = helper.GetColumn(table, "NAME");
        ASSERT_TRUE(column);
        EXPECT_EQ("name", ColumnNameOf(column.Get()));
        ASSERT_EQ(0, helper.GetColumn(column, c.foldedSchema, c.foldedTable, "C_Int"));
        EXPECT_EQ("c_int", ColumnNameOf(column.Get()));
        ASSERT_EQ(0, helper.GetColumn(column, c.foldedSchema, c.delimitedTable, "Id"));
        EXPECT_EQ("id", ColumnNameOf(column.Get()));
        // A normalised lookup of the mixed-case name misses it where the source folds names.
        if (std::string(c.dsn) == "mv_pg")
        {
            EXPECT_EQ(-1, helper.GetTable(table, "", c.schema, c.mixedTable, false, false));
        }

        // The columns above were read; none is read for a table that is not there.
        const auto readsColumns = [](const std::string& line) {
            return line.find("ColumnList") != std::string::npos ||
                   line.find("Read Table") != std::string::npos;
        };
        EXPECT_TRUE(std::any_of(log->traced.begin(), log->traced.end(), readsColumns));
        const size_t before = log->traced.size();
        EXPECT_EQ(-1, helper.GetColumn(column, c.schema, "fx_no_such_table", "id"));
        EXPECT_FALSE(column);
        EXPECT_FALSE(std::any_of(log->traced.begin() + before, log->traced.end(), readsColumns));
        EXPECT_EQ(-1, helper.GetTable(table, "", c.schema, "fx_no_such_table", false, false));
    }
}

// MySQL has no schema below the database: a name without one, asked of the cache, is the table
// the run read under the session's database, found without reading the structure again; a table
// the run did not read is still listed by the name alone.
TEST(DatabaseInfoHelperOdbcTest, UnqualifiedMySqlNameFindsTheTableTheRunRead)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    ASSERT_EQ("", MvTest::EnsureSourceFixture("mv_mysql"));
    tt::LogScope log;
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_mysql");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(0, session->Connect());
    std::string database;
    ASSERT_EQ(0, session->GetDatabaseNameText(database));
    ASSERT_FALSE(database.empty());

    // The structure read of a run selecting <database>.fx_types, its columns with it.
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> selected;
    ASSERT_GE(session->get_Objects(0, (database + ".fx_types").c_str(), selected.GetAddressOf(), 0), 0);
    IMVDBPtr<IMVDBObjectInfo> first;
    ASSERT_TRUE(selected && selected->get_Next(first.GetAddressOf()) == 0 && first);
    IMVDBPtr<IMVDBTableInfo> read;
    ASSERT_EQ(0, first->QueryInterface(IMVDBTableInfo::GetIDI(), read.GetVoidAddressOf()));
    CDatabaseInfoHelper helper(session.Get(), nullptr);
    IMVDBPtr<IMVDBColumnInfo> column = helper.GetColumn(read, "c_int");
    ASSERT_TRUE(column);

    const auto readsStructure = [](const std::string& line)
    {
        return line.find("Open ODBC Cursor") != std::string::npos ||
               line.find("added to cache") != std::string::npos;
    };
    const size_t before = log->traced.size();
    IMVDBPtr<IMVDBTableInfo> unqualified;
    ASSERT_EQ(0, helper.GetTable(unqualified, "", "", "`fx_types`", true, false));
    EXPECT_EQ(read.Get(), unqualified.Get());
    ASSERT_EQ(0, helper.GetColumn(column, "", "fx_types", "C_Int"));
    EXPECT_EQ("c_int", ColumnNameOf(column.Get()));
    EXPECT_FALSE(std::any_of(log->traced.begin() + before, log->traced.end(), readsStructure));

    // Another table of the database, not read by the run, and one that is not there.
    ASSERT_EQ(0, helper.GetTable(unqualified, "", "", "fx_parent", true, false));
    EXPECT_EQ("fx_parent", NameOf(unqualified.Get()));
    EXPECT_EQ(-1, helper.GetTable(unqualified, "", "", "fx_no_such_table", true, false));
}

// A column's source type as one element, found by padded names in any case; nothing for a column or
// table that is not there.
TEST(DatabaseInfoHelperOdbcTest, ColumnTypesAsDataTypeElements)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    ASSERT_EQ("", MvTest::EnsureSourceFixture("mv_pg"));
    tt::LogScope log;
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_pg");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(0, session->Connect());
    const CDatabaseInfoHelper helper(session.Get(), nullptr);
    const std::string numeric = helper.GetTableColumnType(" mv_src_a ", "\tt_types ", " C_Num ");
    EXPECT_EQ(0u, numeric.find("<data_type><dt_unknown><T__UNKNOWN>")) << numeric;
    EXPECT_NE(std::string::npos,
              numeric.find("<length>10</length><precision>10</precision><scale>2</scale><MVDBType>"))
        << numeric;
    EXPECT_EQ(helper.GetTableColumnType("mv_src_a", "t_types", "c_num"), numeric);
    EXPECT_NE(std::string::npos, helper.GetTableColumnType("mv_src_a", "t_types", "c_int").find("INTEGER"));
    EXPECT_EQ("", helper.GetTableColumnType("mv_src_a", "t_types", "no_such_column"));
    EXPECT_EQ("", helper.GetTableColumnType("mv_src_a", "no_such_table", "id"));
    EXPECT_EQ("", helper.GetTableColumnType("mv_src_a", "", "id"));

    // The table's cached columns in table order; none for no table.
    IMVDBPtr<IMVDBTableInfo> table = helper.GetTable("mv_src_a", "t_types", true);
    ASSERT_TRUE(table);
    const auto columns = CDatabaseInfoHelper::GetTableCachedColumnVector(table.Get());
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ("id", ColumnNameOf(columns[0].Get()));
    EXPECT_TRUE(CDatabaseInfoHelper::GetTableCachedColumnVector(nullptr).empty());
}

} // namespace
