// Identity and Oracle spatial catalogue queries over a scripted back-end: the SQL each product
// gets (names with apostrophes stay inside their literals), the select-list correction, and the
// spatial metadata INSERT.
#include "CODBCDatabaseSession.h"
#include "CODBCManager.h"
#include "ScriptedCatalogApi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

namespace
{

using ReaderTest::CScriptedCatalogApi;

// Checks the catalogue SQL the reader builds, and what it makes of the answers, without a
// database. A test calls Reader for a product and version, queues result rows in api->script,
// calls the manager, then compares api->executed and the outputs with expected texts. Each Reader
// call replaces the back-end, session and manager, so queued rows and recorded statements do not
// carry over, and rows must be queued after it.
class CatalogQueries : public ::testing::Test
{
protected:
    // The version is set before connecting and again afterwards, so the manager sees the case's
    // product and version whatever Connect stored.
    CODBCManager& Reader(int dbms, int subType, int major)
    {
        api = std::make_shared<CScriptedCatalogApi>();
        session = new CODBCDatabaseSession();
        auto scripted = api;
        // The factory hands out the same object the fixture holds, which lets a test queue rows
        // and read statements after the session has connected.
        session->SetApiFactoryForTests([scripted](const std::string&) { return scripted; });
        const DB_VERSION_INFO source(dbms, subType, major, 0, -1, -1, 36, -1, -1, -1, -1, -1);
        session->set_DbmsVersion(&source);
        session->SetDataSourceName("scripted");
        EXPECT_EQ(session->Connect(), 0);
        session->set_DbmsVersion(&source);
        // Drops whatever connecting has run, so executed[0] is the first statement of the call
        // under test.
        api->executed.clear();
        manager.reset(new CODBCManager(session.Get(), DB_VERSION_INFO(), SQL_C_CHAR, true));
        return *manager;
    }
    void TearDown() override
    {
        // The manager goes first because it keeps a pointer to the session.
        manager.reset();
        session.Clear();
    }
    std::shared_ptr<CScriptedCatalogApi> api;
    IMVDBPtr<CODBCDatabaseSession> session;
    std::unique_ptr<CODBCManager> manager;
};

TEST_F(CatalogQueries, IdentityQueryPerProductAndVersion)
{
    // The same product number takes different queries by major version and subtype: product 0 has
    // one form at 9, another at 7 and none at 6. The fragments hold only the parts where the table
    // and owner names appear.
    struct Case
    {
        int dbms, subType, major;
        const char* contains; // null: no query, 100
    } cases[] = {
        {0, 0, 9, "sdep.dname = 'O''T' and sdep.dschema = 'S''C'"},
        {10, -1, 9, "sdep.dname = 'O''T' and sdep.dschema = 'S''C'"},
        {0, 1, 8, "sdep.dcreator='S''C' and sdep.dname='O''T'"},
        {0, 0, 7,
         "sdep.bname='O''T' and sdep.bschema='S''C' and seq.seqname=sdep.dname and "
         "seq.seqschema=sdep.dschema and col.tabschema='S''C' and col.tabname='O''T'"},
        {2, -1, 11, "AND USER_NAME(obj.uid)='S''C'             AND obj.name='O''T' "},
        {0, 0, 6, nullptr},
        {1, -1, 11, nullptr},
    };
    for (const Case& c : cases)
    {
        CODBCManager& reader = Reader(c.dbms, c.subType, c.major);
        // The values follow the record's order: name, start, increment, generated. The start
        // 3000000000 is above the signed 32-bit maximum of 2147483647, so a narrowed value would
        // fail the comparison below.
        api->script.push_back({{"ID", "3000000000", "1", "A"}});
        RSIdentityRecord record;
        // The quoted name is split into owner S'C and table O'T. Each apostrophe must come out
        // doubled, as 'S''C' and 'O''T', or it would end the SQL literal early.
        const SQLRETURN rc = reader.ColumnIdentityBuild("\"S'C\".\"O'T\"", &record);
        if (c.contains == nullptr)
        {
            // Without an identity query the call must answer 100 before it runs anything, so the
            // queued row stays unused.
            EXPECT_EQ(rc, SQL_NO_DATA) << c.dbms << " " << c.major;
            EXPECT_TRUE(api->executed.empty());
            continue;
        }
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(api->executed.size(), 1u);
        EXPECT_NE(api->executed[0].find(c.contains), std::string::npos) << api->executed[0];
        EXPECT_EQ(reader.ColumnIdentityGet(), 0);
        EXPECT_STREQ(record.ColumnName, "ID");
        EXPECT_STREQ(record.Start, "3000000000");
        EXPECT_STREQ(record.Generated, "A");
        // One row was queued, so the second read meets the end, and that read must also release
        // the statement.
        EXPECT_EQ(reader.ColumnIdentityGet(), SQL_NO_DATA);
        EXPECT_EQ(reader.AuxStatement, nullptr);
    }
    // The SQL Server text whole.
    Reader(2, -1, 11);
    RSIdentityRecord record;
    ASSERT_EQ(manager->ColumnIdentityBuild("dbo.T", &record), 0);
    // Comparing the whole text fixes its spacing too, so any change to the query's layout has to
    // be repeated here.
    EXPECT_EQ(
        api->executed[0],
        "select                col.name as COLUMN_NAME,              "
        "IDENT_SEED(USER_NAME(obj.uid)+'.'+obj.name) "
        "as seed,              IDENT_INCR(USER_NAME(obj.uid)+'.'+obj.name) as incr,              'A' as gen  "
        "from                   sysobjects obj,              syscolumns col where              obj.id=col.id "
        "             AND (col.status&0x80)=0x80             AND USER_NAME(obj.uid)='dbo'             AND "
        "obj.name='T' ");
}

TEST_F(CatalogQueries, OracleSelectListCorrectionAndSpatialItems)
{
    Reader(1, -1, 10);
    // Five columns numbered from 1 stand in for a described result; their numbers match the
    // column_id values queued below.
    for (int n = 1; n <= 5; ++n)
        manager->Columns.emplace_back(n);
    IMVDBPtr<IMVDBObjectInfo> table;
    ASSERT_EQ(session->create_new_object(table.GetAddressOf(), 0), 0);
    table->set_Name("O'T");
    table->set_Schema("SC");
    // Each row gives name, type and column_id, in the order the catalogue query selects them.
    api->script.push_back({{"ID", "NUMBER", "1"},
                           {"T", "TIMESTAMP(6)", "2"},
                           {"G", "SDO_GEOMETRY", "3"},
                           {"I", "INTERVAL DAY(2) TO SECOND(6)", "4"},
                           {"X", "XMLTYPE", "5"}});
    std::string list;
    ASSERT_EQ(manager->FixColumnDescribingKnownBugs(table.Get(), list), 0);
    ASSERT_EQ(api->executed.size(), 1u);
    EXPECT_EQ(api->executed[0], "select column_name, data_type, column_id from all_tab_columns where "
                                "table_name='O''T' and owner='SC' order by column_id asc");
    EXPECT_EQ(list,
              "ID, TO_CHAR(T, 'YYYY-MM-DD HH24:MI:SS.FF') as T, c.G.sdo_gtype,c.G.sdo_srid,c.G.sdo_point.x,"
              "c.G.sdo_point.y,c.G.sdo_point.z,(select count(*) from TABLE(c.G.sdo_elem_info)),(select "
              "count(*) from TABLE(c.G.sdo_ordinates)), TO_CHAR(I) as I, TO_CLOB(X)");
    // G has column_id 3 and is recorded as 2, so the entries are zero-based.
    EXPECT_EQ(manager->GeometryColumns, std::vector<int32_t>{2});
    // SourceKind starts at -1, so these values show that the correction marked the column
    // descriptions as well as building the list.
    EXPECT_EQ(manager->Columns[1].SourceKind, 1);
    EXPECT_STREQ(manager->Columns[1].SourceTypeText, "TIMESTAMP(6)");
    EXPECT_EQ(manager->Columns[3].SourceKind, 6);
    EXPECT_EQ(manager->ResultStatement, nullptr);

    // Oracle 8 gets no correction.
    Reader(1, -1, 8);
    // The planted entry and text tell two outcomes apart: the geometry list is emptied even when
    // no correction applies, while the caller's select list is left alone.
    manager->GeometryColumns.push_back(4);
    list = "unchanged";
    EXPECT_EQ(manager->FixColumnDescribingKnownBugs(table.Get(), list), 0);
    EXPECT_TRUE(api->executed.empty());
    EXPECT_TRUE(manager->GeometryColumns.empty());
    EXPECT_EQ(list, "unchanged");
}

TEST_F(CatalogQueries, ExecutionWithInformationOpensTheResultAndKeepsTheWarning)
{
    Reader(7, -1, 15);
    api->execResult = SQL_SUCCESS_WITH_INFO;
    api->diagnostic = "value truncated";
    // The driver's success with information is returned as plain 0, so a caller learns of the
    // warning only from the stored message.
    EXPECT_EQ(manager->SQLExecDirect("select 1"), 0);
    EXPECT_TRUE(manager->StatementOpen);
    EXPECT_NE(manager->ResultStatement, nullptr);
    EXPECT_EQ(manager->GetErrorMessage(), "value truncated");
    EXPECT_EQ(manager->CloseStatement(), 0);

    api->execResult = SQL_ERROR;
    api->diagnostic = "syntax error";
    // Clears the first result, so the state checked below belongs to the failing query.
    manager->FreeStatementResources(false);
    EXPECT_EQ(manager->SQLExecDirect("select"), SQL_ERROR);
    EXPECT_FALSE(manager->StatementOpen);
    EXPECT_EQ(manager->ResultStatement, nullptr);
    EXPECT_EQ(manager->GetErrorMessage(), "syntax error");
}

TEST_F(CatalogQueries, SpatialMetadataInsert)
{
    Reader(1, -1, 11);
    // Two results are queued because the build runs two statements: the first row answers the
    // metadata query with table, column and SRID, the second set gives name, lower bound, upper
    // bound and tolerance per dimension.
    api->script.push_back({{"ROADS", "GEOM", "8307"}});
    api->script.push_back({{"X", "-180", "180", "0.005"}, {"Y", "-90", "90", "0.005"}});
    ASSERT_EQ(manager->GeometryMetadataStructureBuild("GIS.ROADS"), 0);
    ASSERT_EQ(api->executed.size(), 2u);
    // The owner GIS is split off and does not appear in this query.
    EXPECT_EQ(
        api->executed[0],
        "select c.TABLE_NAME,c.COLUMN_NAME,c.SRID from USER_SDO_GEOM_METADATA c where c.table_name ='ROADS'");
    std::string out;
    ASSERT_EQ(manager->GeometryMetadataStructureGet("ROADS", "GEOM", out), 0);
    // The numbers are written plainly, 8307 and 0.005, without padding zeros, although the reader
    // holds them as doubles.
    EXPECT_EQ(
        out,
        "INSERT INTO USER_SDO_GEOM_METADATA\nVALUES('ROADS','GEOM',\nMDSYS.SDO_DIM_ARRAY("
        "\nMDSYS.SDO_DIM_ELEMENT('X', -180, 180, 0.005),\nMDSYS.SDO_DIM_ELEMENT('Y', -90, 90, 0.005)),8307)");

    // Without a metadata row: an empty dimension array and a NULL SRID.
    Reader(1, -1, 11);
    // Nothing is queued on the new back-end, so both queries come back empty and the build must
    // still succeed.
    ASSERT_EQ(manager->GeometryMetadataStructureBuild("ROADS"), 0);
    out.clear();
    ASSERT_EQ(manager->GeometryMetadataStructureGet("ROADS", "GEOM", out), 0);
    EXPECT_EQ(out, "INSERT INTO USER_SDO_GEOM_METADATA\nVALUES('ROADS','GEOM',\nMDSYS.SDO_DIM_ARRAY(),NULL)");
}

} // namespace
