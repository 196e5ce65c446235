// Sequence, synonym, user account, user-defined type, event and exception readers of products that
// cannot run here, through a back-end that answers from scripted rows; the record of a dependency
// list value for value; damaged records.
#include "ObjectTestSupport.h"

#include "CODBCObjectDependenciesListT.h"
#include "CODBCOtherObjectLists.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace ObjectTest;

// A cell without a value is SQL NULL, while "" is a value of length 0. A row may hold fewer cells
// than a reader asks for; the cells past its end count as NULL too.
typedef std::vector<std::optional<std::string>> Row;

// Answers every query with the scripted rows; NULL cells have no value; unbound columns are read
// whole with SQLGetData.
class CRowsApi : public CDatabaseApiFake
{
public:
    std::vector<Row> rows;

    // Stands for a driver: the session reads objects through it.
    int GetApiType() override { return MVDB_API_ODBC; }
    // The handle is only the address of a member and carries no state. Each allocation puts the
    // cursor before the first row and forgets the bindings, so the next statement reads the rows
    // from the start; two statements open at once would share one cursor.
    SQLRETURN SQLAllocStmt(SQLHDBC, SQLHSTMT* stmt) override
    {
        *stmt = reinterpret_cast<SQLHSTMT>(&m_statement);
        m_row = -1;
        m_bound.clear();
        return SQL_SUCCESS;
    }
    SQLRETURN SQLNumResultCols(SQLHSTMT, SQLSMALLINT* count) override
    {
        *count = 0;
        return SQL_SUCCESS;
    }
    SQLRETURN SQLBindCol(SQLHSTMT, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value, SQLLEN size,
                         SQLLEN* indicator) override
    {
        // The reader's own pointers are kept and written through at each later fetch, so its
        // buffers must outlive the fetches. Binding a column again replaces its entry.
        m_bound[column] = {type, value, size, indicator};
        return SQL_SUCCESS;
    }
    SQLRETURN SQLFetch(SQLHSTMT) override
    {
        // The cursor starts at -1, so the first fetch lands on row 0. With one row the second
        // fetch makes it 1, which is not below the size, and returns SQL_NO_DATA with the bound
        // buffers untouched.
        if (++m_row >= static_cast<int>(rows.size()))
            return SQL_NO_DATA;
        for (const auto& bound : m_bound)
        {
            const std::optional<std::string> v =
                bound.first <= rows[m_row].size() ? rows[m_row][bound.first - 1] : std::nullopt;
            if (!v)
            {
                *bound.second.indicator = SQL_NULL_DATA;
                // For a NULL cell only the indicator is written; the buffer still holds the text
                // of the row before. A reader that ignores the indicator would carry that text
                // into the next object.
                continue;
            }
            if (bound.second.type == SQL_C_LONG)
                *static_cast<SQLINTEGER*>(bound.second.value) = std::atoi(v->c_str());
            else
            {
                // One byte is kept for the terminator, and the indicator gets the full length: ten
                // characters bound to a buffer of five give four characters, a terminator and the
                // indicator 10.
                const size_t n = std::min(v->size(), static_cast<size_t>(bound.second.size - 1));
                std::memcpy(bound.second.value, v->data(), n);
                static_cast<char*>(bound.second.value)[n] = '\0';
            }
            *bound.second.indicator = static_cast<SQLLEN>(v->size());
        }
        // The set of columns already read belongs to one row. Left uncleared, SQLGetData would
        // answer SQL_NO_DATA for the same columns in the later rows.
        m_read.clear();
        return SQL_SUCCESS;
    }
    SQLRETURN SQLGetData(SQLHSTMT, SQLUSMALLINT column, SQLSMALLINT, SQLPOINTER value, SQLLEN size,
                         SQLLEN* indicator) override
    {
        if (m_read.count(column) != 0)
            return SQL_NO_DATA;
        // Marked before the NULL test, so a NULL cell too is given once per row. The SQL_NO_DATA
        // of a second request ends a loop that reads a value piece by piece.
        m_read.insert(column);
        const std::optional<std::string> v =
            column <= rows[m_row].size() ? rows[m_row][column - 1] : std::nullopt;
        if (!v)
        {
            *indicator = SQL_NULL_DATA;
            return SQL_SUCCESS;
        }
        const size_t n = std::min(v->size(), static_cast<size_t>(size - 1));
        std::memcpy(value, v->data(), n);
        static_cast<char*>(value)[n] = '\0';
        *indicator = static_cast<SQLLEN>(v->size());
        return SQL_SUCCESS;
    }

private:
    struct Binding
    {
        SQLSMALLINT type;
        SQLPOINTER value;
        SQLLEN size;
        SQLLEN* indicator;
    };
    int m_statement = 0;
    int m_row = -1;
    std::map<SQLUSMALLINT, Binding> m_bound;
    std::set<SQLUSMALLINT> m_read;
};

// The constructor of Scripted turns each name into a query of the set. A new case whose reader
// asks for another query needs its name here, or the set holds nothing for it.
const char* const kQueryNames[] = {"SEQUENCELIST",         "SYNONYMLIST",   "USERACCOUNTLIST",
                                   "USERDEFINEDTYPESLIST", "EXCEPTIONLIST", "EVENTLIST",
                                   "VIEWDEPENDENCIESLIST"};

struct Scripted
{
    std::shared_ptr<CRowsApi> api = std::make_shared<CRowsApi>();
    IMVDBPtr<CODBCDatabaseSession> session;
    IMVDBPtr<CMemoryLog> log = new CMemoryLog();

    explicit Scripted(const DB_VERSION_INFO& version)
    {
        SetGlobalLog(log.Get());
        session = new CODBCDatabaseSession();
        // The factory holds its own reference to the back-end instead of the Scripted object, and
        // hands out the same instance for every connection, so rows set later through api are the
        // ones the session reads.
        auto rows = api;
        session->SetApiFactoryForTests([rows](const std::string&) { return rows; });
        session->set_DbmsVersion(&version);
        std::string set = "<QuerySet>";
        for (const char* name : kQueryNames)
            set += std::string("<Queries name=\"MVDB_QUERY_") + name +
                   "\"><Query><body>scripted</body></Query></Queries>";
        set += "</QuerySet>";
        session->SetQuerySetLoaderForTests(
            [set](int, std::string& text)
            {
                text = set;
                return 0;
            });
    }
    // A destructor's body runs before the members are destroyed, so the global pointer is reset
    // while the log still exists. That pointer is shared, so two of these objects alive at once
    // would take the log from each other.
    ~Scripted() { SetGlobalLog(nullptr); }

    // name -> body, and the items.
    std::vector<IMVDBPtr<IMVDBObjectInfo>> Read(int kind, const std::vector<Row>& rows)
    {
        // The rows must be in place before get_Objects asks for them. The schema and name patterns
        // do not filter here: the back-end ignores the query, so rows of schema "dbo" come back as
        // well.
        api->rows = rows;
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
        EXPECT_EQ(session->get_Objects(kind, "", "S", "%", list.GetAddressOf(), 1 | 16), 0);
        if (!list)
            return {};
        return Drain(list.Get());
    }
};

std::optional<std::string> Null()
{
    return std::nullopt;
}

struct Case
{
    const char* what;
    DB_VERSION_INFO version;
    // As the cases use them: 3 synonyms and aliases, 4 users, 5 sequences, 12 types and domains,
    // 15 exceptions, 16 events.
    int kind;
    // A sequence row holds schema, name, minimum, maximum, increment, cycle, order, cache, start
    // and restart value. The DB2 row "1", "9", "2", "Y", "N", "1", "3" gives MINVALUE 1, MAXVALUE
    // 9, INCREMENT BY 2, CYCLE, NO ORDER, NO CACHE and START WITH 3.
    std::vector<Row> rows;
    std::vector<std::string> bodies; // "schema|name|body"
};

TEST(ScriptedObjectReaders, StatementsPerProduct)
{
    const std::vector<Case> cases = {
        {"Informix sequence without cache",
         Product(6, -1, 11),
         5,
         {{"s", "q1", "1", "100", "1", "0", "0", "0", "5", "50"}},
         {"s|q1|CREATE SEQUENCE s.q1 INCREMENT BY 1 START WITH 5 MAXVALUE 100 MINVALUE 1 NOCACHE  NOCYCLE "
          "NOORDER"}},
        {"Oracle sequence",
         Product(1, -1, 19),
         5,
         {{"S", "Q", "MINVALUE 1", "NOMAXVALUE", "1", "N", "N", "20", "21", Null()}},
         {"S|Q|CREATE SEQUENCE S.Q INCREMENT BY 1 START WITH 21 NOMAXVALUE MINVALUE 1 NOCYCLE CACHE 20 "
          "NOORDER ;"}},
        {"DB2 sequence with cache 1",
         Product(0, 0, 11),
         5,
         {{"S", "Q", "1", "9", "2", "Y", "N", "1", "3", Null()}},
         {"S|Q|CREATE SEQUENCE S.Q INCREMENT BY 2 START WITH 3 MAXVALUE 9 MINVALUE 1 CYCLE NO CACHE  NO "
          "ORDER "}},
        {"Firebird generators",
         Product(29, -1, 3),
         5,
         {{Null(), "G1   ", "", "", "", "", "", "0", "1", Null()},
          {Null(), "G2", "", "", "", "", "", "0", "101", Null()},
          {Null(), "G3", "", "", "", "", "", "0", "x", Null()}},
         {"|G1|CREATE GENERATOR G1", "|G2|CREATE GENERATOR G2 (START WITH 101)", "|G3|CREATE GENERATOR G3"}},
        {"Informix private synonym of a local table",
         Product(6, -1, 11),
         3,
         {{"s", "syn", "ts   ", "t", "PRIVATE", Null(), Null()}},
         {"s|syn|CREATE PRIVATE SYNONYM s.syn FOR ts.t "}},
        {"Informix public synonym on a server",
         Product(6, -1, 11),
         3,
         {{"s", "syn", "ts", "t", "PUBLIC", "srv", Null()}, {"s", "syn2", "ts", "t", "public", "srv", "db"}},
         {"s|syn|CREATE  SYNONYM s.syn FOR @srv:ts.t ",
          "s|syn2|CREATE public SYNONYM s.syn2 FOR db@srv:ts.t "}},
        {"Oracle and DB2 synonyms",
         Product(1, -1, 19),
         3,
         {{"S", "SYN", "T", "TAB", Null(), Null(), Null()}},
         {"S|SYN|CREATE SYNONYM S.SYN FOR T.TAB ;"}},
        {"DB2 alias", Product(0, 0, 11), 3, {{"S", "A", "T", "TAB"}}, {"S|A|CREATE ALIAS S.A FOR T.TAB "}},
        {"Oracle user without the password option",
         Product(1, -1, 19),
         4,
         {{"SCOTT", "ABCDEF", "USERS", "TEMP"}},
         {"|SCOTT|create user SCOTT identified by values '<PASSWORD>' default tablespace USERS temporary "
          "tablespace TEMP;"}},
        {"Sybase Anywhere 7 users write nothing",
         Product(3, 2, 7),
         4,
         {{"u1", Null(), Null(), Null(), "g1"}},
         {}},
        {"SQL Server alias type over varchar(max)",
         Product(2, -1, 15),
         12,
         {{"dbo", "t", "varchar", "-1", Null(), Null()}},
         {"dbo|t|execute sp_addtype t, \"varchar(max)\""}},
        {"SQL Server alias type with a default",
         Product(2, -1, 15),
         12,
         {{"dbo", "t", "int", Null(), Null(), Null()}},
         {"dbo|t|execute sp_addtype t, \"int\""}},
        {"Sybase Anywhere domain over integer",
         Product(3, 2, 9),
         12,
         {{"dba", "d", "integer", "10", Null(), "0", "N", "check (@x > 0)"}},
         {"dba|d|CREATE DOMAIN d integer NOT NULL DEFAULT 0 check (@x > 0)"}},
        {"Sybase ASE type with a default",
         Product(3, 1, 15),
         12,
         {{"dbo", "t", "char", "10", Null(), "dflt"}},
         {"dbo|t|execute sp_addtype t, \"char(10)\" GO\nexecute sp_bindefault \"dflt\", \"t\""}},
        {"SQL Server table type",
         Product(2, -1, 15),
         12,
         {{"dbo", "tt", "int", Null(), Null(), "a"}, {"dbo", "tt", "varchar", "10", Null(), "b"}},
         {"dbo|tt|CREATE TYPE dbo.tt AS TABLE\n(\na int,\nb varchar(10)\n)"}},
        {"DB2 structured type",
         Product(0, 0, 11),
         12,
         {{"S", "T", "A", "INTEGER", Null(), Null()}, {"S", "T", "B", "DECIMAL", "10", "2"}},
         {"S|T|CREATE TYPE S.T AS \n(\nA INTEGER,\nB DECIMAL(10,2)\n) MODE DB2SQL"}},
        {"Interbase domain",
         Product(28, -1, 7),
         12,
         {{Null(), "D  ", "VARCHAR   ", "20", Null()}},
         {"|D|CREATE DOMAIN D AS VARCHAR(20)"}},
        {"Interbase exception",
         Product(28, -1, 7),
         15,
         {{Null(), "E1   ", "It's late   "}},
         {"|E1|CREATE EXCEPTION E1 'It''s late' ;"}},
        {"Firebird event", Product(29, -1, 3), 16, {{Null(), "EV", "go"}}, {"|EV|CREATE EVENT EV 'go' ;"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scripted scripted(c.version);
        std::vector<std::string> bodies;
        // A user with an empty body is left out, which is why the Sybase Anywhere 7 case expects
        // nothing. For the other kinds an empty body stays in the list and makes the comparison
        // fail.
        for (const auto& item : scripted.Read(c.kind, c.rows))
            if (!BodyOf(item.Get()).empty() || c.kind != 4)
                bodies.push_back(SchemaOf(item.Get()) + "|" + NameOf(item.Get()) + "|" + BodyOf(item.Get()));
        // Compares number and order too, so the two rows of a table type or structured type must
        // have become one item with two columns.
        EXPECT_EQ(bodies, c.bodies);
    }
}

TEST(ScriptedObjectReaders, RestartValuesAndGroupsBelongToTheirObject)
{
    {
        Scripted scripted(Product(6, -1, 11));
        const auto items = scripted.Read(5, {{"s", "q1", "1", "9", "1", "0", "0", "0", "1", "50"},
                                             {"s", "q2", "1", "9", "1", "0", "0", "0", "1", Null()}});
        ASSERT_EQ(items.size(), 2u);
        std::string restart;
        ::GetParam(items[0].Get(), "RESTART_OPTION", &restart);
        EXPECT_EQ(restart, "50");
        ::GetParam(items[1].Get(), "RESTART_OPTION", &restart);
        // The variable still holds "50" from the first item, so this also shows that the NULL cell
        // of q2 is reported as an empty value and not left over from q1.
        EXPECT_EQ(restart, "");
    }
    {
        Scripted scripted(Product(3, 2, 9));
        // The quote inside the password must come out doubled: pw'x is written as 'pw''x'. The
        // option is set before the read because the login statement is built from it.
        const std::string password = "pw'x";
        ::SetParam(scripted.session.Get(), "INITIAL_LOGIN_PASSWORD", &password);
        const auto items = scripted.Read(
            4, {{"u1", Null(), Null(), Null(), "g1,g2"}, {"u2", Null(), Null(), Null(), Null()}});
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(NameOf(items[0].Get()), "u1");
        EXPECT_EQ(SchemaOf(items[0].Get()), "");
        EXPECT_EQ(BodyOf(items[0].Get()), "exec sp_addlogin u1, 'pw''x' ");
        EXPECT_NE(BodyXmlOf(items[0].Get()).find("<Group name=\"g1\" /><Group name=\"g2\" />"),
                  std::string::npos);
        // The second user has NULL where the first has "g1,g2"; a group element here would mean
        // that the list of u1 had leaked into u2.
        EXPECT_EQ(BodyXmlOf(items[1].Get()).find("<Group"), std::string::npos);
    }
    {
        // The verifier is read only on request, never recorded; without the option a warning names the user.
        Scripted scripted(Product(1, -1, 19));
        auto items = scripted.Read(4, {{"SCOTT", "ABCDEF", "USERS", "TEMP"}});
        EXPECT_NE(scripted.log->printed.find("SCOTT"), std::string::npos);
        EXPECT_EQ(scripted.log->printed.find("ABCDEF"), std::string::npos);
        const bool read = true;
        ::SetParam(scripted.session.Get(), "READ_USER_PASSWORDS", &read);
        CSectionFile record;
        scripted.session->SetOutputStream(&record);
        items = scripted.Read(4, {{"SCOTT", "AB'C", "USERS", "TEMP"}});
        // The record is a local that dies before the session does, so it is detached as soon as
        // the read is over.
        scripted.session->SetOutputStream(nullptr);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_NE(BodyOf(items[0].Get()).find("identified by values 'AB''C'"), std::string::npos);
        EXPECT_EQ(record.Bytes().find("AB'C"), std::string::npos);
        EXPECT_EQ(scripted.log->trace.find("AB'C"), std::string::npos);
    }
}

// Four bytes, lowest first: 2 becomes 02 00 00 00 and -1 becomes FF FF FF FF. The cast to unsigned
// keeps the shift free of sign bits.
std::string Int32(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}
std::string Int16(int16_t v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
// The length in bytes comes first and no terminator follows, so "HR" takes six bytes and an empty
// text four.
std::string Text(const std::string& t)
{
    return Int32(static_cast<int32_t>(t.size())) + t;
}
// A column buffer: name, value, column, indicator, text.
std::string Buffer(const std::string& value, int16_t column, int32_t indicator)
{
    return Text("") + Text(value) + Int16(column) + Int32(indicator) + Text("");
}

TEST(ScriptedObjectReaders, DependencyListRecordsTheWorkedExample)
{
    Scripted scripted(Product(1, -1, 19));
    // The first two cells name the dependent view, the last two the object it needs; the list
    // gives the latter, HR.V0, as its item.
    scripted.api->rows = {{"HR", "V1", "HR", "V0"}};
    CSectionFile record;
    scripted.session->SetOutputStream(&record);
    IMVDBPtr<CODBCObjectList> list(
        new CODBCObjectDependenciesListT<2, CODBCViewInfo>(scripted.session.Get()));
    ASSERT_EQ(list->Load("HR", "V1"), 0);
    const auto items = Drain(list.Get());
    scripted.session->SetOutputStream(nullptr);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(SchemaOf(items[0].Get()) + "." + NameOf(items[0].Get()), "HR.V0");
    // Three groups of value, indicator and text, then the unused buffer of column 3. An indicator
    // of 2 is the length of "HR" or "V1"; -1 marks NULL.
    const std::string objectLevelRow = Text("") + Int32(-1) + Text("") + Text("HR") + Int32(2) + Text("") +
                                       Text("V1") + Int32(2) + Text("") + Buffer("", 3, -1);
    const std::string objectLevelEnd = Text("") + Int32(-1) + Text("") + Text("") + Int32(-1) + Text("") +
                                       Text("") + Int32(-1) + Text("") + Buffer("", 3, -1);
    // The load result comes once; then each fetch writes its code, the buffers of columns 3 and 4
    // and the object-level part. The final SQL_NO_DATA writes them too, with everything emptied.
    const std::string expected = Int32(0) + Int16(SQL_SUCCESS) + Buffer("HR", 3, 2) + Buffer("V0", 4, 2) +
                                 objectLevelRow + Int16(SQL_NO_DATA) + Buffer("", 3, -1) + Buffer("", 4, -1) +
                                 objectLevelEnd;
    ASSERT_EQ(record.Sections().size(), 1u);
    EXPECT_EQ(record.Sections()[0].first, MakeListCacheKey("ObjectDependenciesListT", 2, "", "HR", "V1"));
    EXPECT_EQ(record.Sections()[0].second, expected);

    // Every cut and every impossible length is refused with the reason, never half an object.
    const std::string whole = record.Sections()[0].second;
    // A stream cut after the first row still gives that row's whole object.
    const size_t firstRow =
        4 + 2 + Buffer("HR", 3, 2).size() + Buffer("V0", 4, 2).size() + objectLevelRow.size();
    std::vector<std::pair<std::string, size_t>> damaged;
    // The first row ends at byte 104 of 196, so cuts from 0 to 103 give no item and cuts from 104
    // to 195 give one. The full length is not in the loop, since that record is undamaged.
    for (size_t cut = 0; cut < whole.size(); ++cut)
        damaged.emplace_back(whole.substr(0, cut), cut >= firstRow ? 1 : 0);
    // Offset 10 holds the length of "HR". With 128 written there the stream still has enough bytes
    // behind it, so the reader must refuse the length by a limit of its own and not by running out
    // of data.
    const size_t at = 4 + 2 + 4; // load result, fetch code, an empty name: the value length
    for (const int32_t bad : {-1, 128, 0x7FFFFFFF})
        damaged.emplace_back(whole.substr(0, at) + Int32(bad) + whole.substr(at + 4), 0);
    for (const auto& [bytes, whole_items] : damaged)
    {
        IMVDBPtr<CODBCDatabaseSession> offline = Offline(Product(1, -1, 19));
        CSectionFile replay;
        replay.Sections().emplace_back(record.Sections()[0].first, bytes);
        offline->SetInputStream(&replay);
        IMVDBPtr<CODBCObjectList> again(new CODBCObjectDependenciesListT<2, CODBCViewInfo>(offline.Get()));
        // The damage may show in Load or only while the items are drained; either way the result
        // must end as -1, so Drain writes into the same variable.
        int result = again->Load("HR", "V1");
        std::vector<IMVDBPtr<IMVDBObjectInfo>> got;
        if (result == 0)
            got = Drain(again.Get(), &result);
        offline->SetInputStream(nullptr);
        EXPECT_EQ(result, -1) << bytes.size();
        EXPECT_EQ(got.size(), whole_items) << bytes.size();
        IMVDBPtr<IMVDBErrorInfo> error;
        offline->get_ErrorInfo(error.GetAddressOf());
        ASSERT_TRUE(error) << bytes.size();
        char text[512] = {0};
        unsigned length = 0;
        error->get_Description(text, sizeof(text), &length);
        EXPECT_NE(std::string(text).find("the record stream"), std::string::npos) << text;
    }
}

} // namespace
