// The C-ISAM back-end over generated C-ISAM folders: chosen by a ".dsn" file through the session,
// catalog calls with exact patterns, on-demand copies of user tables, the statement rewrite and
// the private temporary database.
#include "CODBCDatabaseSession.h"
#include "CisamFixture.h"
#include "DatabaseApiInformixCISAM.h"
#include "DatabaseApiOpt.h"

#include "MVDBModule.h"
#include "MVDBSlotIndex.h"
#include "../../builder/tests/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace CisamFixture;

namespace
{

// The trailing slash belongs to the value: SetParserFolder gets a folder text that file names are
// appended to, as with "/noparser/" further down.
const std::string kParserFolder = std::string(MV_BIN_DIR) + "/";

// ODBC prototypes take a non-const SQLCHAR*, so the const is cast away. The result points into the
// given string and is valid only as long as that string lives. A temporary passed inside a call
// lasts until the call ends, but the pointer must not be kept.
SQLCHAR* Sql(const std::string& text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

// The tests depend on the order and number of these tables. They take orders as element 0, the
// table ids run 100 to 103 in this order, and the expected counts of 6 tables and 30 columns
// include these 4 tables and their 13 columns. Adding a table or a column means changing those
// numbers.
std::vector<Table> FixtureTables()
{
    // The length of DECIMAL and MONEY packs two numbers as precision * 256 + scale: 8 * 256 + 2 is
    // 2050 and must come back from the catalog as precision 8 and scale 2.
    Table orders{"alice",
                 "orders",
                 "orders100",
                 {{"id", SERIAL, 4},
                  {"cust", CHARACTER, 10},
                  {"amount", DECIMAL, 8 * 256 + 2},
                  {"price", MONEY, 6 * 256 + 2},
                  {"ordered", DATE, 4},
                  {"qty", SMALLINT, 2},
                  {"weight", SMALLFLOAT, 4},
                  {"ratio", FLOAT, 8},
                  {"code", INTEGER, 4}},
                 {}};
    // Decimals are base-100 digits after an exponent byte: 0xC2 means two digits before the point,
    // so 1, 23, 45 reads 123.45. The last record holds the complemented form: 0x3D is 0xC2
    // inverted, and 99-98, 99-76, 100-55 give 1, 23, 45 again, with a minus sign. The second
    // record ends in 0x00 and so counts as deleted; the third has a null in each field but the id
    // and the blank text.
    orders.records = {
        {{Int4(1), Char("acme", 10), Decimal({0xC2, 0x01, 0x17, 0x2D}, 5), Decimal({0xC0, 0x32}, 4),
          Date(36524), Int2(3), Float(1.5f), Double(2.25), Int4(7)}},
        {{Int4(2), Char("deleted", 10), Decimal({0xC1, 0x01}, 5), Decimal({0xC1, 0x01}, 4), Date(1), Int2(1),
          Float(1), Double(1), Int4(1)},
         0x00},
        {{Int4(3), Char("", 10), Decimal({0, 0}, 5), Decimal({0, 0}, 4), Null4(), Null2(), NullFloat(4),
          NullFloat(8), Null4()}},
        {{Int4(4), Char("zeta", 10), Decimal({0x3D, 0x62, 0x4C, 0x37}, 5), Decimal({0xC1, 0x07}, 4), Date(0),
          Int2(-1), Float(0.25f), Double(-1), Int4(-5)}},
    };
    // A type code no reader rule knows.
    Table events{"alice", "events", "events101", {{"id", SERIAL, 4}, {"at", 19, 56}}, {}};
    // The table still needs a record, so that a refused load is due to the column type and not to
    // an empty file.
    events.records = {{{Int4(1), Bytes(56, 0)}}};
    // Taken as a LIKE pattern, "it's 100%" also matches "it's 1000". The two tables hold different
    // values, 42 and 43, so a lookup that forgets to escape the percent sign shows up as a wrong
    // table or an extra row. The quote checks the quoting of names at the same time.
    Table odd{"bob", "it's 100%", "odd102", {{"v", INTEGER, 4}}, {{{Int4(42)}}}};
    Table near{"bob", "it's 1000", "odd103", {{"v", INTEGER, 4}}, {{{Int4(43)}}}};
    return {orders, events, odd, near};
}

// Gives each test its own source folder, ".dsn" file and log. Tests may damage the files or change
// the parser folder, because SetUp builds all of it again for the next one.
class CisamBackEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new log for each test, installed before anything connects, so that the trace a test
        // searches holds only its own messages.
        log = new CKeptLog();
        SetGlobalLog(log.Get());
        CDatabaseApiInformixCISAM::SetParserFolder(kParserFolder);
        // A folder whose name needs braces in a connection text.
        char folder[] = "/tmp/cisam_src_XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the template is a writable
        // array and not a string literal.
        ASSERT_NE(mkdtemp(folder), nullptr);
        root = folder;
        // The semicolon and the closing brace are what a connection text must quote. The awkward
        // name sits one level below root, so that cleaning up only has to quote root.
        dir = root + "/data;x}y";
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        Write(dir, FixtureTables());
        dsn = WriteDsn("source.dsn", dir);
    }
    // Runs even when SetUp stopped at a failed assertion. The log and the parser folder are
    // process-wide settings, so both are put back here; otherwise a later test could meet a stale
    // log or the folder set by the test without a parser.
    void TearDown() override
    {
        SetGlobalLog(nullptr);
        CDatabaseApiInformixCISAM::SetParserFolder(std::string());
        // If mkdtemp failed, root is still empty and the command removes nothing.
        std::system(("rm -rf '" + root + "'").c_str());
    }

    // An empty folder leaves out the SOURCE_FOLDER key but keeps its section. That tells a
    // back-end that was chosen but lacks its folder apart from one that was not chosen. The stream
    // closes on return, so the file is complete before a caller connects with it.
    std::string WriteDsn(const std::string& name, const std::string& folder)
    {
        const std::string path = dir + "/" + name;
        std::ofstream out(path);
        out << "[ODBC]\nDRIVER=none\n[MIGRAVA]\n";
        if (!folder.empty())
            out << "SOURCE_FOLDER=" << folder << "\n";
        return path;
    }

    // Uses EXPECT because a fatal assertion needs a function that returns void. After a failed
    // connect the caller still gets the session object, and the failure shows the trace.
    IMVDBPtr<CODBCDatabaseSession> Connect(const std::string& name)
    {
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetDataSourceName(name.c_str());
        EXPECT_EQ(session->Connect(), 0) << log->trace;
        return session;
    }

    // Answers null when the session has chosen another back-end, which is how a test finds out
    // which one the ".dsn" file selected.
    static CDatabaseApiInformixCISAM* Api(CODBCDatabaseSession* session)
    {
        return dynamic_cast<CDatabaseApiInformixCISAM*>(session->GetApi());
    }

    // Runs a statement on the back-end and answers its rows as "a|b" (NULL for a null).
    static std::vector<std::string> Rows(CDatabaseApi* api, const std::function<SQLRETURN(SQLHSTMT)>& open,
                                         const std::vector<int>& columns, SQLRETURN* opened = nullptr)
    {
        SQLHSTMT stmt = nullptr;
        // The connection handle is only a non-null number. Other tests pass nullptr to the same
        // method, so nothing here depends on its value.
        api->SQLAllocStmt(reinterpret_cast<SQLHDBC>(1), &stmt);
        std::vector<std::string> rows;
        // A refused statement and a result without rows both give an empty list. A caller that
        // must tell them apart passes opened and checks the return code.
        const SQLRETURN rc = open(stmt);
        if (opened != nullptr)
            *opened = rc;
        if (rc == SQL_SUCCESS)
        {
            // Both vectors get their final size before the first bind, because SQLBindCol keeps
            // the addresses. Growing them later would leave the statement writing to freed memory.
            std::vector<std::array<char, 256>> buffers(columns.size());
            std::vector<SQLLEN> indicators(columns.size());
            // The entries are result column numbers counted from 1 and may skip some, so {2, 3}
            // binds only the second and third column.
            for (size_t i = 0; i < columns.size(); ++i)
                api->SQLBindCol(stmt, static_cast<SQLUSMALLINT>(columns[i]), SQL_C_CHAR, buffers[i].data(),
                                256, &indicators[i]);
            // Any code other than SQL_SUCCESS ends the loop, an error included, so a fetch that
            // fails half-way shows as missing rows in the comparison.
            while (api->SQLFetch(stmt) == SQL_SUCCESS)
            {
                std::string row;
                // The indicator decides before the buffer is read, since after a null the buffer
                // may still hold the text of the row before. An empty text stays empty, so id 3
                // gives "3||NULL" for a blank name and a null amount.
                for (size_t i = 0; i < columns.size(); ++i)
                    row += (i > 0 ? "|" : "") + (indicators[i] == SQL_NULL_DATA
                                                     ? std::string("NULL")
                                                     : std::string(buffers[i].data()));
                rows.push_back(row);
            }
        }
        // Dropped on both paths, also when open failed. The bound buffers are already gone at this
        // point, so nothing may fetch on the handle any more.
        api->SQLFreeStmt(stmt, SQL_DROP);
        return rows;
    }

    // Binds the result columns 1 to columns; the number must match the select list for the joined
    // row to be complete.
    static std::vector<std::string> Select(CDatabaseApi* api, const std::string& sql, int columns,
                                           SQLRETURN* opened = nullptr)
    {
        std::vector<int> all;
        for (int i = 1; i <= columns; ++i)
            all.push_back(i);
        return Rows(
            api, [&](SQLHSTMT stmt) { return api->SQLExecDirect(stmt, Sql(sql), SQL_NTS); }, all, opened);
    }

    IMVDBPtr<CKeptLog> log;
    std::string root;
    // Holds the C-ISAM files and the ".dsn" files side by side, so a test can damage one by name
    // before or after connecting.
    std::string dir;
    std::string dsn;
};

TEST_F(CisamBackEndTest, ADsnFileWithASourceFolderConnectsToTheCopiedSystemTables)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect(dsn);
    CDatabaseApiInformixCISAM* api = Api(session.Get());
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->GetApiType(), MVDB_API_INFORMIX_CISAM);
    std::string product;
    session->GetDbmsNameText(product);
    EXPECT_EQ(product, "INFORMIX SE");

    // the copy is a private SQLite file that sqlite3 reads, names without their blanks
    struct stat info;
    // Only the owner may read or write the copy, because it holds data from the source; the mask
    // keeps the permission bits and leaves out the file type.
    ASSERT_EQ(stat(api->GetTempDbPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Reading through the separate sqlite3 program shows that the data is committed to the file
    // and visible to another process. The quoted name is a single table name with a dot in it, not
    // a schema and a table. The test needs that program on the path.
    FILE* pipe = popen(("sqlite3 -readonly '" + api->GetTempDbPath() +
                        "' 'select tabname, owner, tabid from \"informix.systables\" order by tabid'")
                           .c_str(),
                       "r");
    std::string shown;
    char line[256];
    // If the pipe could not be opened, shown stays empty and the comparison below fails, so the
    // null check hides nothing.
    while (pipe != nullptr && fgets(line, sizeof line, pipe) != nullptr)
        shown += line;
    if (pipe != nullptr)
        pclose(pipe);
    EXPECT_EQ(shown, "systables|informix|1\nsyscolumns|informix|2\norders|alice|100\nevents|alice|101\n"
                     "it's 100%|bob|102\nit's 1000|bob|103\n");

    // statements name the copies by owner.table; qualified columns keep working
    EXPECT_EQ(Select(api, "  select st.tabname from informix.systables st where st.tabid = 100  ", 1),
              std::vector<std::string>{"orders"});
    // SQLite's own hex(255) would give 323535, the bytes of the text 255, so FF shows that the
    // back-end answers with a numeric conversion instead. The trailing semicolon must be accepted
    // too.
    EXPECT_EQ(
        Select(api, "select hex(255), trim(' a '), trim(null) from informix.systables where tabid = 1;", 3),
        std::vector<std::string>{"FF|a|NULL"});
}

TEST_F(CisamBackEndTest, CatalogCallsMatchExactNamesAndPatterns)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect(dsn);
    CDatabaseApi* api = session->GetApi();
    // In an ODBC table list, columns 2 and 3 are the schema and the table name.
    const auto tables = [&](const char* schema, const char* table)
    {
        return Rows(
            api,
            [&](SQLHSTMT s)
            { return api->SQLTables(s, nullptr, 0, Sql(schema), SQL_NTS, Sql(table), SQL_NTS, nullptr, 0); },
            {2, 3});
    };
    EXPECT_EQ(tables("%", "%"),
              (std::vector<std::string>{"informix|systables", "informix|syscolumns", "alice|orders",
                                        "alice|events", "bob|it's 100%", "bob|it's 1000"}));
    // Without a wildcard the name must match in full, so a mere prefix finds nothing; the next
    // call finds the table with the same letters and a percent sign.
    EXPECT_EQ(tables("alice", "ord"), std::vector<std::string>{});
    EXPECT_EQ(tables("alice", "ord%"), std::vector<std::string>{"alice|orders"});
    // The C++ text "\\%" is a backslash and a percent sign, which makes the percent an ordinary
    // character. Without it the pattern would also bring back "it's 1000".
    EXPECT_EQ(tables("bob", "it's 100\\%"), std::vector<std::string>{"bob|it's 100%"});
    // Names keep their case here, whereas SQLite's LIKE ignores the case of ASCII letters by
    // default. A plain LIKE would return the tables of alice.
    EXPECT_EQ(tables("ALICE", "%"), std::vector<std::string>{});

    // Columns 4, 6, 7 and 9 of an ODBC column list are the name, the type name, the size and the
    // decimal digits. Types without decimal digits must answer null, not 0.
    const auto columns = [&](const char* table)
    {
        return Rows(api,
                    [&](SQLHSTMT s) {
                        return api->SQLColumns(s, nullptr, 0, Sql("alice"), SQL_NTS, Sql(table), SQL_NTS,
                                               nullptr, 0);
                    },
                    {4, 6, 7, 9});
    };
    EXPECT_EQ(columns("orders"),
              (std::vector<std::string>{"id|SERIAL|10|NULL", "cust|NCHAR|10|NULL", "amount|DECIMAL|8|2",
                                        "price|MONEY|6|2", "ordered|DATE|10|NULL", "qty|SMALLINT|5|0",
                                        "weight|SMALLFLOAT|9|0", "ratio|FLOAT|17|0", "code|INTEGER|10|0"}));
    EXPECT_EQ(columns("ord"), std::vector<std::string>{});
}

TEST_F(CisamBackEndTest, TheSessionListsTheTablesOfAnOwner)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect(dsn);
    std::vector<std::string> names;
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    ASSERT_EQ(session->get_Objects(0, "", "alice", "%", list.GetAddressOf(), 0), 0) << log->trace;
    IMVDBPtr<IMVDBObjectInfo> item;
    // Ends on a failing code or on an empty item, whichever way the list reports its end.
    while (list && list->get_Next(item.GetAddressOf()) == 0 && item)
    {
        char schema[128] = {0};
        char name[128] = {0};
        unsigned length = 0;
        item->get_Schema(schema, sizeof schema, &length);
        item->get_Name(name, sizeof name, &length);
        names.push_back(std::string(schema) + "." + name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"alice.orders", "alice.events"})) << log->trace;

    // the columns of a table through its info, in the order of the table
    list = nullptr;
    // The list pointer was emptied first, so the second call fills a fresh one; asking for the
    // exact name must give one table whose info can be queried.
    ASSERT_EQ(session->get_Objects(0, "", "alice", "orders", list.GetAddressOf(), 0), 0);
    ASSERT_EQ(list->get_Next(item.GetAddressOf()), 0);
    IMVDBPtr<IMVDBTableInfo> table;
    ASSERT_EQ(item->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()), 0);
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> columns;
    // Kind 17 answers here with entries that can be queried as IMVDBColumnInfo.
    ASSERT_EQ(table->get_Objects(17, columns.GetAddressOf()), 0) << log->trace;
    std::vector<std::string> read;
    IMVDBPtr<IMVDBUnknown> entry;
    while (columns->get_Next(entry.GetAddressOf()) == 0 && entry)
    {
        IMVDBPtr<IMVDBColumnInfo> column;
        ASSERT_EQ(entry->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf()), 0);
        char text[128] = {0};
        unsigned length = 0;
        column->get_ColumnName(text, sizeof text, &length);
        std::string described = text;
        IMVDBPtr<IMVDBDataTypeInfo> type;
        ASSERT_EQ(column->get_DataTypeInfo(type.GetAddressOf()), 0);
        type->get_TypeName(text, sizeof text, &length);
        // Both start at -1, so a getter that leaves them alone shows as -1 in the text: the SERIAL
        // column has a precision of 10 but no scale, and the text column has neither.
        int32_t precision = -1;
        int32_t scale = -1;
        type->get_Precision(&precision);
        type->get_MaxScale(&scale);
        read.push_back(described + " " + text + "(" + std::to_string(precision) + "," +
                       std::to_string(scale) + ")");
    }
    // DECIMAL(8,2) keeps its precision: a narrower target column would lose values
    EXPECT_EQ(read, (std::vector<std::string>{"id INTEGER(10,-1)", "cust NCHAR(-1,-1)", "amount DECIMAL(8,2)",
                                              "price MONEY(6,2)", "ordered DATE(-1,-1)", "qty SMALLINT(5,0)",
                                              "weight REAL(9,0)", "ratio DOUBLE PRECISION(17,0)",
                                              "code INTEGER(10,0)"}));
}

TEST_F(CisamBackEndTest, UserTablesAreCopiedOnceOnDemand)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect(dsn);
    CDatabaseApi* api = session->GetApi();
    const std::string query = "select id, cust, amount, price, ordered, qty, weight, ratio, code "
                              "from alice.orders order by id";
    // Before the load the copy does not exist, so the statement itself must fail; the return code
    // is checked because an empty list alone could also mean an empty table.
    SQLRETURN opened = 0;
    EXPECT_TRUE(Select(api, query, 9, &opened).empty());
    EXPECT_EQ(opened, SQL_ERROR);

    ASSERT_EQ(api->LoadDataToLocalBackEnd("alice", "orders"), SQL_SUCCESS) << log->trace;
    // Id 2 is missing because its record is marked deleted. Day 36524 counted from 1899-12-31 is
    // 1999-12-31, and day 0 is the base date itself, not a null. The bytes 0xC0 0x32 are 50
    // hundredths, hence 0.5.
    const std::vector<std::string> expected = {"1|acme|123.45|0.5|1999-12-31|3|1.5|2.25|7",
                                               "3||NULL|NULL|NULL|NULL|NULL|NULL|NULL",
                                               "4|zeta|-123.45|7|1899-12-31|-1|0.25|-1|-5"};
    EXPECT_EQ(Select(api, query, 9), expected);
    // The refused select above may have left messages, so the trace is emptied before the second
    // load. That load must succeed, add no duplicate rows and log no failure.
    log->trace.clear();
    ASSERT_EQ(api->LoadDataToLocalBackEnd("alice", "orders"), SQL_SUCCESS);
    EXPECT_EQ(Select(api, query, 9), expected);
    EXPECT_EQ(log->trace.find("failed"), std::string::npos) << log->trace;
}

TEST_F(CisamBackEndTest, TablesThatCannotBeCopiedLeaveNothingBehind)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect(dsn);
    CDatabaseApi* api = session->GetApi();
    EXPECT_EQ(api->LoadDataToLocalBackEnd("alice", "events"), SQL_ERROR);
    EXPECT_NE(log->trace.find("Unsupported column type code 19 of alice.events.at"), std::string::npos)
        << log->trace;
    EXPECT_EQ(api->LoadDataToLocalBackEnd("alice", "nosuch"), SQL_ERROR);
    // A prefix of an existing name must not load that table: the lookup is by the full name, as in
    // the catalog calls.
    EXPECT_EQ(api->LoadDataToLocalBackEnd("alice", "ord"), SQL_ERROR);

    // a data file that breaks mid-way: no half-filled copy stays
    Table orders = FixtureTables()[0];
    // Element 2 is record 3 in the message, which counts from 1 and includes deleted records. 0x07
    // is neither the live mark 0x0A nor the deleted mark 0x00. The first record is live and comes
    // before the damage, so there is something to undo.
    orders.records[2].terminator = 0x07;
    // The file is replaced after the connect and the damage is still noticed, because the data
    // file is read when the table is asked for.
    WriteFile(dir + "/orders100.dat", Records(orders.records));
    log->trace.clear();
    EXPECT_EQ(api->LoadDataToLocalBackEnd("alice", "orders"), SQL_ERROR);
    EXPECT_NE(log->trace.find("orders100.dat: record 3"), std::string::npos) << log->trace;
    // The pattern covers all tables of alice, so this also checks that the refused events table
    // left nothing.
    EXPECT_EQ(Select(api, "select count(*) from sqlite_master where name like 'alice.%'", 1),
              std::vector<std::string>{"0"});

    // a name with a quote and a percent sign is copied alone, not with its look-alike
    ASSERT_EQ(api->LoadDataToLocalBackEnd("bob", "it's 100%"), SQL_SUCCESS) << log->trace;
    // The value 42 tells the wanted table from its look-alike, which holds 43.
    EXPECT_EQ(Select(api, "select v from \"bob.it's 100%\"", 1), std::vector<std::string>{"42"});
    EXPECT_EQ(Select(api, "select name from sqlite_master where name like 'bob.%'", 1),
              std::vector<std::string>{"bob.it's 100%"});
}

TEST_F(CisamBackEndTest, EachSessionKeepsAndDeletesItsOwnFile)
{
    IMVDBPtr<CODBCDatabaseSession> first = Connect(dsn);
    IMVDBPtr<CODBCDatabaseSession> second = Connect(dsn);
    // The paths are copied as strings, since the objects that know them are about to go away.
    const std::string firstPath = Api(first.Get())->GetTempDbPath();
    const std::string secondPath = Api(second.Get())->GetTempDbPath();
    ASSERT_NE(firstPath, secondPath);
    // Letting go of the session without Disconnect must delete its file as well, and leave the
    // file of the other session readable.
    first = nullptr;
    EXPECT_NE(access(firstPath.c_str(), F_OK), 0);
    ASSERT_EQ(access(secondPath.c_str(), F_OK), 0);
    EXPECT_EQ(Select(second->GetApi(), "select count(*) from informix.systables", 1),
              std::vector<std::string>{"6"});
    // Here the session object still exists; Disconnect alone has to remove the file.
    second->Disconnect();
    EXPECT_NE(access(secondPath.c_str(), F_OK), 0);
}

TEST_F(CisamBackEndTest, ConnectFailuresAreReported)
{
    CDatabaseApiInformixCISAM api;
    const std::string noKey = WriteDsn("nokey.dsn", "");
    EXPECT_EQ(api.SQLConnect(nullptr, Sql(noKey), SQL_NTS, nullptr, 0, nullptr, 0), SQL_ERROR);
    EXPECT_NE(log->trace.find("CDatabaseApiInformixCISAM::GetSourceDir failed"), std::string::npos);
    EXPECT_NE(log->trace.find("CDatabaseApiInformixCISAM::SQLConnect failed"), std::string::npos);

    // With this file gone the connect gets past the connection text and the folder lookup and
    // fails only at the copy, so the message below proves that the folder was read correctly.
    unlink((dir + "/syscolumns.dat").c_str());
    std::string braced = dsn; // "}" doubled inside braces
    // The path has a single closing brace, so one replacement is enough: "data;x}y" is sent as
    // "data;x}}y" between the outer braces, and must arrive as the original name.
    braced.replace(braced.find('}'), 1, "}}");
    EXPECT_EQ(api.SQLDriverConnect(nullptr, nullptr, Sql("FILEDSN={" + braced + "};UID=u"), SQL_NTS, nullptr,
                                   0, nullptr, SQL_DRIVER_NOPROMPT),
              SQL_ERROR);
    EXPECT_NE(log->trace.find("Unable to find file: " + dir + "/syscolumns.dat"), std::string::npos)
        << log->trace;
    SQLCHAR message[256] = {0};
    SQLSMALLINT length = 0;
    // Without a statement handle the call must still give the text of the failed connect, naming
    // the missing file.
    api.SQLError(nullptr, nullptr, nullptr, nullptr, nullptr, message, sizeof message, &length);
    EXPECT_NE(std::string(reinterpret_cast<char*>(message)).find("syscolumns.dat"), std::string::npos);
    EXPECT_EQ(api.SQLFreeConnect(nullptr), SQL_SUCCESS);
    // An empty path means that the failed connect kept no temporary database.
    EXPECT_TRUE(api.GetTempDbPath().empty());
}

TEST_F(CisamBackEndTest, WithoutTheParserStatementsArePreparedUnchanged)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect(dsn);
    // The folder is changed after the connect and the following statements already do without the
    // parser, so a connected session must cope with losing it.
    CDatabaseApiInformixCISAM::SetParserFolder(root + "/noparser/");
    log->trace.clear();
    CDatabaseApi* api = session->GetApi();
    // The quoted text is the real name of the copy, so it runs without a rewrite. The unquoted
    // form below needs one, because SQLite takes the part before the dot as a database name.
    EXPECT_EQ(Select(api, "select count(*) from \"informix.systables\"", 1), std::vector<std::string>{"6"});
    SQLRETURN opened = 0;
    Select(api, "select count(*) from informix.systables", 1, &opened);
    EXPECT_EQ(opened, SQL_ERROR);
    size_t warnings = 0;
    for (size_t at = log->trace.find("prepared unchanged"); at != std::string::npos;
         at = log->trace.find("prepared unchanged", at + 1))
        ++warnings;
    // Two statements went through unchanged, yet the warning must appear once, so that a long run
    // does not fill the log with it.
    EXPECT_EQ(warnings, 1u) << log->trace;
}

TEST_F(CisamBackEndTest, SmallBuffersAndTheDataSourceList)
{
    CDatabaseApiInformixCISAM api;
    ASSERT_EQ(api.SQLConnect(nullptr, Sql(dsn), SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS) << log->trace;
    SQLCHAR name[512];
    SQLCHAR description[64];
    EXPECT_EQ(api.SQLDataSources(nullptr, SQL_FETCH_FIRST, name, sizeof name, nullptr, description,
                                 sizeof description, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(description)), "INFORMIX SE");
    // The list has a single entry, so asking for the next one ends it.
    EXPECT_EQ(api.SQLDataSources(nullptr, SQL_FETCH_NEXT, name, sizeof name, nullptr, description,
                                 sizeof description, nullptr),
              SQL_NO_DATA);

    SQLHSTMT stmt = nullptr;
    api.SQLAllocStmt(nullptr, &stmt);
    ASSERT_EQ(api.SQLExecDirect(stmt, Sql("select tabname from informix.systables order by tabid"), SQL_NTS),
              SQL_SUCCESS);
    // The array is one byte longer than the length given to SQLBindCol. Of "systables" two
    // characters and the terminator fit in 3 bytes, and the fourth byte must still be x, which
    // shows that nothing was written past the end.
    char small[4] = {'x', 'x', 'x', 'x'};
    SQLLEN indicator = 0;
    api.SQLBindCol(stmt, 1, SQL_C_CHAR, small, 3, &indicator);
    ASSERT_EQ(api.SQLFetch(stmt), SQL_SUCCESS);
    // The length is given explicitly because the expected text has a zero byte in the middle.
    EXPECT_EQ(std::string(small, 4), std::string("sy\0x", 4));
    EXPECT_EQ(indicator, 9); // the whole length: the caller sees the value was cut
    char type[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    SQLSMALLINT length = 0;
    // A one-byte buffer is left untouched and the call still succeeds. The next call gives exactly
    // the 5 bytes that "CHAR" and its terminator need.
    EXPECT_EQ(api.SQLColAttribute(stmt, 1, SQL_DESC_TYPE_NAME, type, 1, &length, nullptr), SQL_SUCCESS);
    EXPECT_EQ(type[0], 'x');
    EXPECT_EQ(api.SQLColAttribute(stmt, 1, SQL_DESC_TYPE_NAME, type, 5, &length, nullptr), SQL_SUCCESS);
    EXPECT_EQ(std::string(type), "CHAR");
    SQLSMALLINT count = 0;
    EXPECT_EQ(api.SQLNumResultCols(stmt, &count), SQL_SUCCESS);
    EXPECT_EQ(count, 1);
    api.SQLFreeStmt(stmt, SQL_DROP);
    EXPECT_EQ(api.SQLDisconnect(nullptr), SQL_SUCCESS);
}

TEST_F(CisamBackEndTest, StatementsFollowTheOdbcLifeCycle)
{
    CDatabaseApiInformixCISAM api;
    ASSERT_EQ(api.SQLConnect(nullptr, Sql(dsn), SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS) << log->trace;
    SQLHSTMT stmt = nullptr;
    ASSERT_EQ(api.SQLAllocStmt(nullptr, &stmt), SQL_SUCCESS);
    // Binds again on each call because wide exists only during the call, and closing a cursor
    // keeps the old binding. A fetch without a new bind would write to a dead buffer.
    const auto firstName = [&]()
    {
        SQLWCHAR wide[16] = {0};
        SQLLEN indicator = 0;
        api.SQLBindCol(stmt, 1, SQL_C_WCHAR, wide, sizeof wide, &indicator);
        if (api.SQLFetch(stmt) != SQL_SUCCESS)
            return std::string("no row");
        std::string text;
        // The indicator counts bytes, and each character takes two: 18 for "systables" gives 9
        // characters.
        for (size_t i = 0; i < static_cast<size_t>(indicator) / 2; ++i)
            text += static_cast<char>(wide[i]);
        return text;
    };
    ASSERT_EQ(api.SQLExecDirect(stmt, Sql("select tabname from informix.systables order by tabid"), SQL_NTS),
              SQL_SUCCESS);
    EXPECT_EQ(firstName(), "systables");
    // CLOSE ends the cursor and keeps the statement prepared; it can run again.
    EXPECT_EQ(api.SQLFreeStmt(stmt, SQL_CLOSE), SQL_SUCCESS);
    // Closing again with no open cursor is allowed, and SQLExecute then works without a new
    // prepare.
    EXPECT_EQ(api.SQLFreeStmt(stmt, SQL_CLOSE), SQL_SUCCESS);
    ASSERT_EQ(api.SQLExecute(stmt), SQL_SUCCESS);
    EXPECT_EQ(firstName(), "systables");
    // A catalog call without a copy answers "not supported" the ODBC way.
    EXPECT_EQ(api.SQLPrimaryKeys(stmt, nullptr, 0, nullptr, 0, Sql("orders"), SQL_NTS), SQL_ERROR);
    SQLCHAR state[6] = {0};
    api.SQLError(nullptr, nullptr, stmt, state, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(state)), "IM001");
    // DROP frees it once; a handle already dropped is refused, not used.
    EXPECT_EQ(api.SQLFreeStmt(stmt, SQL_DROP), SQL_SUCCESS);
    EXPECT_EQ(api.SQLFreeStmt(stmt, SQL_DROP), SQL_INVALID_HANDLE);
    EXPECT_EQ(api.SQLFetch(stmt), SQL_ERROR);
    ASSERT_EQ(api.SQLAllocStmt(nullptr, &stmt), SQL_SUCCESS);
    // SQLFreeHandle has to end the statement just as DROP does, so the old handle is refused
    // afterwards.
    EXPECT_EQ(api.SQLFreeHandle(SQL_HANDLE_STMT, stmt), SQL_SUCCESS);
    EXPECT_EQ(api.SQLFreeStmt(stmt, SQL_CLOSE), SQL_INVALID_HANDLE);
}

TEST_F(CisamBackEndTest, TheSessionAnswersKeysAndIndexesAsNotSupported)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect(dsn);
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    ASSERT_EQ(session->get_Objects(0, "", "alice", "orders", list.GetAddressOf(), 0), 0);
    IMVDBPtr<IMVDBObjectInfo> item;
    ASSERT_EQ(list->get_Next(item.GetAddressOf()), 0);
    IMVDBPtr<IMVDBTableInfo> table;
    ASSERT_EQ(item->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()), 0);
    // The exact code 300 is expected and not just a failure, so "not supported" stays distinct
    // from other errors.
    for (const int kind : {21, 22, 32})
    {
        SCOPED_TRACE(kind);
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> parts;
        EXPECT_EQ(table->get_Objects(kind, parts.GetAddressOf()), 300) << log->trace;
    }
    EXPECT_NE(log->trace.find("not supported"), std::string::npos);
}

TEST_F(CisamBackEndTest, DamagedSystemFilesAreRefusedNamingTheFile)
{
    // Each case spoils one file and names the part of the message that tells the cause.
    struct Case
    {
        const char* name;
        const char* file;
        std::function<void(const std::string&)> damage;
        const char* says;
    } cases[] = {
        {"cut inside a record", "systables.dat", [](const std::string& p) { truncate(p.c_str(), 300); },
         "record 2: cut short"},
        {"empty", "systables.dat", [](const std::string& p) { truncate(p.c_str(), 0); }, "no records"},
        {"empty columns", "syscolumns.dat", [](const std::string& p) { truncate(p.c_str(), 0); },
         "no records"},
        {"garbage", "syscolumns.dat", [](const std::string& p) { WriteFile(p, Bytes(280, 0x41)); },
         "invalid record terminator"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Writes all files again, so that the damage of one case does not reach the next.
        Write(dir, FixtureTables());
        const std::string path = dir + "/" + c.file;
        c.damage(path);
        log->trace.clear();
        CDatabaseApiInformixCISAM api;
        EXPECT_EQ(api.SQLConnect(nullptr, Sql(dsn), SQL_NTS, nullptr, 0, nullptr, 0), SQL_ERROR);
        // The full path must stand before the cause, since two system files are read and either
        // may be damaged.
        EXPECT_NE(log->trace.find(path + ": "), std::string::npos) << log->trace;
        EXPECT_NE(log->trace.find(c.says), std::string::npos) << log->trace;
    }
    // A data source file with the section but no folder gets the back-end's own message.
    const std::string noKey = WriteDsn("nokey.dsn", "");
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName(noKey.c_str());
    EXPECT_NE(session->Connect(), 0);
    // The back-end is in place although the connect failed: the section in the file chooses it,
    // and the missing folder is its own error.
    EXPECT_NE(dynamic_cast<CDatabaseApiInformixCISAM*>(session->GetApi()), nullptr);
}

// Callers that reach virtual methods by position rely on their order. An empty answer means each
// listed method sits where expected, so a virtual method added or moved before them makes this
// fail.
TEST(CisamSlots, TheStatementHandleAndTheBackEndKeepTheirOrder)
{
    // after the two destructor entries
    EXPECT_EQ("", MVDBSlotMismatches(2, {MVDB_SLOT(CISAMStatementHandle, SQLBindCol),
                                         MVDB_SLOT(CISAMStatementHandle, SQLNumResultCols),
                                         MVDB_SLOT(CISAMStatementHandle, SQLDescribeCol),
                                         MVDB_SLOT(CISAMStatementHandle, SQLColAttribute)}));
    EXPECT_EQ("", MVDBSlotMismatches(2, {MVDB_SLOT(CDatabaseApiInformixCISAM, SQLPrepare),
                                         MVDB_SLOT(CDatabaseApiInformixCISAM, SQLExecute)}));
    // The number is the position expected of the first method in the list; the others follow it.
    EXPECT_EQ("", MVDBSlotMismatches(33, {MVDB_SLOT(CDatabaseApiInformixCISAM, LoadDataToLocalBackEnd),
                                          MVDB_SLOT(CDatabaseApiInformixCISAM, SQLAllocHandle),
                                          MVDB_SLOT(CDatabaseApiInformixCISAM, SQLSetEnvAttr),
                                          MVDB_SLOT(CDatabaseApiInformixCISAM, SetDbmsVersion),
                                          MVDB_SLOT(CDatabaseApiInformixCISAM, GetApiType)}));
}

// The shipped query set copies systables and syscolumns once; its cached scripts then answer the
// table and column lists from the copies as the catalog calls answer them.
TEST_F(CisamBackEndTest, CachedScriptsAnswerTablesAndColumnsFromTheCopies)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connect(dsn);
    CDatabaseApi* api = session->GetApi();
    ASSERT_EQ(session->CacheSystemTables(), 0) << log->trace;
    // Each copy once, with its row count.
    for (const auto& [table, rows] : {std::pair<const char*, int>{"systables", 6}, {"syscolumns", 30}})
    {
        // The line break at the front and the closing bracket pin the whole line, so that the
        // search for a second copy cannot hit other text.
        const std::string line = std::string("\nCaching system table (") + table + ")...";
        const size_t at = log->trace.find(line);
        ASSERT_NE(at, std::string::npos) << log->trace;
        EXPECT_EQ(log->trace.find(line, at + 1), std::string::npos);
        const std::string counted = "Ok (" + std::to_string(rows) + " row(s), ";
        EXPECT_NE(log->trace.find(counted, at), std::string::npos) << log->trace.substr(at, 200);
    }
    // The second call must succeed without writing a single character to the trace, which shows
    // that nothing is copied again.
    const size_t traced = log->trace.size();
    EXPECT_EQ(session->CacheSystemTables(), 0);
    EXPECT_EQ(log->trace.size(), traced);
    CDatabaseApi* cached = session->GetCachedApi();
    ASSERT_NE(cached, nullptr);

    const auto script = [&](int kind, const char* owner, const char* table, int columns)
    {
        // GetQuery comes before the check of the current API, because building the query for a
        // cached script is what makes the session point to the cached back-end.
        const std::string query = session->GetQuery(kind, owner, table, std::string(), false);
        EXPECT_EQ(session->GetCurrentApi(), cached) << query;
        const size_t before = log->trace.size();
        std::vector<int> all;
        for (int i = 1; i <= columns; ++i)
            all.push_back(i);
        SQLRETURN opened = 0;
        const auto rows = Rows(
            cached, [&](SQLHSTMT stmt) { return cached->SQLExecDirect(stmt, Sql(query), SQL_NTS); }, all,
            &opened);
        EXPECT_EQ(opened, SQL_SUCCESS) << query << log->trace.substr(before);
        return rows;
    };
    // The events table is included because its lists work even though its data cannot be copied.
    // The quote in the last name must survive being placed in the script text.
    for (const auto& [owner, table] :
         {std::pair<const char*, const char*>{"alice", "orders"}, {"alice", "events"}, {"bob", "it's 1000"}})
    {
        SCOPED_TRACE(table);
        const auto tables = Rows(
            api,
            [&](SQLHSTMT s)
            { return api->SQLTables(s, nullptr, 0, Sql(owner), SQL_NTS, Sql(table), SQL_NTS, nullptr, 0); },
            {2, 3, 4});
        std::vector<std::string> fromCopies;
        // The script's first column is cut off, so only the owner, name and type that were fetched
        // from SQLTables are compared.
        for (const std::string& row : script(32, owner, table, 4))
            fromCopies.push_back(row.substr(row.find('|') + 1));
        EXPECT_EQ(fromCopies, tables);
        // Two empty lists would also be equal, so one row is demanded here, and below the columns
        // must not be empty.
        EXPECT_EQ(tables.size(), 1u);
        const auto columns = Rows(api,
                                  [&](SQLHSTMT s) {
                                      return api->SQLColumns(s, nullptr, 0, Sql(owner), SQL_NTS, Sql(table),
                                                             SQL_NTS, Sql("%"), SQL_NTS);
                                  },
                                  {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        EXPECT_FALSE(columns.empty());
        EXPECT_EQ(script(35, owner, table, 12), columns);
    }
}

} // namespace
