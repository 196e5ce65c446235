// Heads of views, routines and triggers for the products that cannot run here, through a back-end
// that answers each query text with its scripted rows.
#include "ListTestSupport.h"

#include "CODBCTriggerParamsList.h"
#include "CODBCViewColumnsList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace
{

// A cell with this content is delivered as SQL NULL. The leading control byte keeps it apart from
// the plain word NULL, which some scripts below use as ordinary text.
const char* const kNull = "\x01NULL";
typedef std::vector<std::vector<std::string>> Rows;

// Each statement answers the rows scripted for its query text; texts are read in pieces.
class CScriptedQueriesApi : public CDatabaseApiFake
{
public:
    // Keyed by the complete query text after parameter substitution, for example procs 'S' '%' '';
    // a key that differs by one blank inside the quotes finds nothing.
    std::map<std::string, Rows> answers;
    std::vector<std::string> prepared;
    // Query texts whose statement fails.
    std::set<std::string> failing;

    // A handle points to its own Statement with its own row, bindings and offsets, so a query for
    // parameters or columns can run while the object list is still fetching. The vector holds
    // unique_ptr, so handles stay valid when it grows.
    SQLRETURN SQLAllocStmt(SQLHDBC, SQLHSTMT* stmt) override
    {
        m_statements.emplace_back(new Statement());
        *stmt = reinterpret_cast<SQLHSTMT>(m_statements.back().get());
        return SQL_SUCCESS;
    }
    // Takes the text as null-terminated and ignores the length argument. Blanks at both ends are
    // cut so that they do not spoil the lookup; blanks inside the quotes count.
    SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER) override
    {
        Statement& s = Of(stmt);
        s.query = reinterpret_cast<const char*>(text);
        const size_t first = s.query.find_first_not_of(' ');
        s.query = first == std::string::npos
                      ? ""
                      : s.query.substr(first, s.query.find_last_not_of(' ') - first + 1);
        prepared.push_back(s.query);
        // Preparing again on the same handle starts before the first row, with no bindings left
        // from the previous query.
        s.row = -1;
        s.bound.clear();
        return failing.count(s.query) != 0 ? SQL_ERROR : SQL_SUCCESS;
    }
    // The width comes from the first scripted row. A query without rows reports 6 columns and then
    // ends at its first fetch.
    SQLRETURN SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) override
    {
        const Rows& rows = RowsOf(Of(stmt));
        *count = rows.empty() ? 6 : static_cast<SQLSMALLINT>(rows[0].size());
        return SQL_SUCCESS;
    }
    SQLRETURN SQLDescribeCol(SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*,
                             SQLULEN*, SQLSMALLINT*, SQLSMALLINT*) override
    {
        return SQL_SUCCESS;
    }
    SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value, SQLLEN size,
                         SQLLEN* indicator) override
    {
        Of(stmt).bound[column] = {type, value, size, indicator};
        return SQL_SUCCESS;
    }
    SQLRETURN SQLFetch(SQLHSTMT stmt) override
    {
        Statement& s = Of(stmt);
        const Rows& rows = RowsOf(s);
        if (++s.row >= static_cast<int>(rows.size()))
            return SQL_NO_DATA;
        s.offset.clear();
        for (const auto& bound : s.bound)
        {
            // at throws when a list binds a column that the script does not supply, so a short row
            // cannot lead to a stray read.
            const std::string& v = rows[s.row].at(bound.first - 1);
            // Only the indicator tells of a NULL. The buffer keeps what it held before, so a
            // reader has to test the indicator first.
            if (v == kNull)
            {
                *bound.second.indicator = SQL_NULL_DATA;
                continue;
            }
            if (bound.second.type == SQL_C_LONG)
                *static_cast<SQLINTEGER*>(bound.second.value) = std::atoi(v.c_str());
            else
            {
                const size_t n = std::min(v.size(), static_cast<size_t>(bound.second.size - 1));
                std::memcpy(bound.second.value, v.data(), n);
                static_cast<char*>(bound.second.value)[n] = '\0';
            }
            *bound.second.indicator = static_cast<SQLLEN>(v.size());
        }
        return SQL_SUCCESS;
    }
    SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT, SQLPOINTER value, SQLLEN size,
                         SQLLEN* indicator) override
    {
        Statement& s = Of(stmt);
        const std::string& v = RowsOf(s)[s.row].at(column - 1);
        if (v == kNull)
        {
            *indicator = SQL_NULL_DATA;
            return SQL_SUCCESS;
        }
        // The first access in a row creates the offset as 0, because SQLFetch has cleared the map.
        size_t& offset = s.offset[column];
        if (offset > v.size() || (offset == v.size() && offset != 0))
            return SQL_NO_DATA;
        const size_t n = std::min(v.size() - offset, static_cast<size_t>(size - 1));
        std::memcpy(value, v.data() + offset, n);
        static_cast<char*>(value)[n] = '\0';
        *indicator = static_cast<SQLLEN>(v.size() - offset);
        offset += n;
        if (v.empty())
            offset = 1;
        return offset < v.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }

private:
    struct Binding
    {
        SQLSMALLINT type;
        SQLPOINTER value;
        SQLLEN size;
        SQLLEN* indicator;
    };
    struct Statement
    {
        std::string query;
        int row = -1;
        std::map<SQLUSMALLINT, Binding> bound;
        std::map<SQLUSMALLINT, size_t> offset;
    };
    static Statement& Of(SQLHSTMT stmt) { return *reinterpret_cast<Statement*>(stmt); }
    // An unscripted query is not an error but has zero rows. The static empty set lets a reference
    // be returned for it.
    const Rows& RowsOf(const Statement& s) const
    {
        static const Rows none;
        const auto found = answers.find(s.query);
        return found != answers.end() ? found->second : none;
    }
    std::vector<std::unique_ptr<Statement>> m_statements;
};

DB_VERSION_INFO Product(int32_t dbms, int32_t subType = -1, int32_t major = -1)
{
    DB_VERSION_INFO v;
    v.primary.DbmsType = dbms;
    v.primary.SubType = subType;
    v.primary.MajorVersion = major;
    return v;
}

// Queries "<tag> '<schema>' '<object>' '<third>'" for the named types.
std::string QuerySet(const std::vector<std::pair<const char*, const char*>>& queries)
{
    const std::string parameters =
        "<Parameters><param num=\"1\" name=\"SchemaPattern\"/><param num=\"2\" name=\"ObjectPattern\"/>"
        "<param num=\"3\" name=\"ColumnPattern\"/></Parameters>";
    std::string text = "<QuerySet>";
    // The pair VIEWLIST and views becomes the query MVDB_QUERY_VIEWLIST with the body views '%1'
    // '%2' '%3'. Loaded for schema S and pattern %, it is looked up as views 'S' '%' '', the form
    // of the keys in answers.
    for (const auto& query : queries)
        text += std::string("<Queries name=\"MVDB_QUERY_") + query.first + "\"><Query><body>" + query.second +
                " '%1' '%2' '%3'</body>" + parameters + "</Query></Queries>";
    return text + "</QuerySet>";
}

// A test that passes a shorter set makes the session act like a product with no query for the
// types left out.
const std::vector<std::pair<const char*, const char*>> kAll = {
    {"VIEWLIST", "views"},
    {"VIEWCOLUMNSLIST", "vcols"},
    {"STOREDPROCEDURELIST", "procs"},
    {"STOREDPROCEDUREPARAMSLIST", "pparams"},
    {"FUNCTIONLIST", "funcs"},
    {"FUNCTIONPARAMSLIST", "fparams"},
    {"FUNCTIONHEADER", "fhead"},
    {"STOREDPROCEDUREHEADER", "phead"},
    {"TRIGGERLIST", "trigs"},
    {"TRIGGERUPDATECOLUMNSLIST", "tupd"},
    {"TRIGGERPARAMSLIST", "tparams"},
    {"PACKAGELIST", "pkgs"},
    {"COMMENTLIST", "cm"},
};

// Session, back-end and log of one scenario. The log is global, so with several of these alive the
// one built last receives the messages; a test has to read a log before it builds the next
// scenario.
struct Scripted
{
    std::shared_ptr<CScriptedQueriesApi> api = std::make_shared<CScriptedQueriesApi>();
    IMVDBPtr<CODBCDatabaseSession> session;
    IMVDBPtr<CMemoryLog> log = new CMemoryLog();

    explicit Scripted(const DB_VERSION_INFO& version,
                      const std::vector<std::pair<const char*, const char*>>& queries = kAll)
    {
        SetGlobalLog(log.Get());
        session = new CODBCDatabaseSession();
        // The lambda gets a shared pointer of its own and so does not need to capture this.
        auto a = api;
        session->SetApiFactoryForTests([a](const std::string&) { return a; });
        session->set_DbmsVersion(&version);
        const std::string set = QuerySet(queries);
        session->SetQuerySetLoaderForTests(
            [set](int, std::string& text)
            {
                text = set;
                return 0;
            });
    }
    // Runs before the members are released, so the global log is withdrawn while it still exists.
    ~Scripted() { SetGlobalLog(nullptr); }

    // name -> body of the objects of a kind in schema S (pattern "%").
    std::vector<std::pair<std::string, std::string>> Read(int kind, const char* schema = "S")
    {
        IMVDBPtr<CODBCObjectList> list;
        list.Attach(CreateObjectWithBodyList(session.Get(), kind));
        std::vector<std::pair<std::string, std::string>> objects;
        EXPECT_EQ(list->Load("", schema, "%", true), 0);
        IMVDBPtr<IMVDBObjectInfo> info;
        while (list->get_Next(info.GetAddressOf()) == 0)
        {
            char name[256] = {0};
            unsigned length = 0;
            info->get_Name(name, sizeof(name), &length);
            std::string xml;
            ::GetParam(info.Get(), "BodyXML", &xml);
            bool encrypted = false;
            ::GetParam(info.Get(), "BodyEncrypted", &encrypted);
            // Skips any attributes in the opening Body tag. The last closing tag marks the end, so
            // the text between is taken whole.
            const size_t start = xml.find('>', xml.find("<Body"));
            const size_t end = xml.rfind("</Body>");
            std::string body = xml.substr(start + 1, end - start - 1);
            // The ampersand is restored last. If it came first, an &lt; that stood in the SQL
            // itself, escaped as &amp;lt;, would be unescaped twice and end up as <.
            for (const auto& e : std::vector<std::pair<std::string, std::string>>{
                     {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&quot;", "\""}, {"&amp;", "&"}})
                for (size_t at = body.find(e.first); at != std::string::npos; at = body.find(e.first, at + 1))
                    body.replace(at, e.first.size(), e.second);
            // The flag is put into the name, so one comparison of the pairs covers it too.
            objects.emplace_back(std::string(name) + (encrypted ? " (wrapped)" : ""), body);
        }
        return objects;
    }
};

typedef std::vector<std::pair<std::string, std::string>> Objects;

TEST(ScriptedCodeObjectsTest, OracleHeads)
{
    Scripted s(Product(1, -1, 19));
    // Procedure rows carry the status in column 3, before text and line; the function and package
    // rows below have the text there.
    s.api->answers["procs 'S' '%' ''"] = {{"S", "P1", "VALID", "PROCEDURE p1 AS BEGIN NULL; END;", "1"},
                                          {"S", "P2", "VALID", "procedure \"p2\" Wrapped\na000000", "1"},
                                          {"S", "P3", "VALID", "PROCEDURE other wrapped", "1"}};
    // CREATE is put in front and the rest keeps its letter case. P2 counts as wrapped although its
    // name is quoted and in lower case and the keyword is in mixed case. In P3 the keyword follows
    // a different name, other, and the flag is not set.
    EXPECT_EQ(s.Read(6), (Objects{{"P1", "CREATE PROCEDURE p1 AS BEGIN NULL; END;"},
                                  {"P2 (wrapped)", "CREATE procedure \"p2\" Wrapped\na000000"},
                                  {"P3", "CREATE PROCEDURE other wrapped"}}));
    s.api->answers["funcs 'S' '%' ''"] = {{"S", "F1", "FUNCTION 'F1' WRAPPED\nabc", "1", ""}};
    EXPECT_EQ(s.Read(7), (Objects{{"F1 (wrapped)", "CREATE FUNCTION 'F1' WRAPPED\nabc"}}));
    s.api->answers["pkgs 'S' '%' ''"] = {{"S", "BODYPKG", "PACKAGE BODY bodypkg wrapped", "1", ""},
                                         {"S", "K2", "PACKAGE k2 wrapped", "1", ""}};
    // The package body is expected without the flag, although the word wrapped follows its name;
    // K2, without BODY, gets it.
    EXPECT_EQ(s.Read(9), (Objects{{"BODYPKG", "CREATE PACKAGE BODY bodypkg wrapped"},
                                  {"K2 (wrapped)", "CREATE PACKAGE k2 wrapped"}}));
    s.api->answers["trigs 'S' '%' ''"] = {
        {"S", "T1", "T1 BEFORE INSERT ON S.T FOR EACH ROW", "NEW.A > 0", "BEGIN NULL; END;", "1"},
        {"S", "T2", "T2 AFTER DELETE ON S.T", "", "proc_x(1)", "1"},
        {"S", "T3", "T3 AFTER INSERT ON S.T", "", "append_row", "1"}};
    // A non-empty condition is put in parentheses after WHEN. The action proc_x(1) gets CALL in
    // front, while append_row and the BEGIN block are taken as they are.
    EXPECT_EQ(
        s.Read(8),
        (Objects{
            {"T1", "CREATE TRIGGER T1 BEFORE INSERT ON S.T FOR EACH ROW\nWHEN (NEW.A > 0)\nBEGIN NULL; END;"},
            {"T2", "CREATE TRIGGER T2 AFTER DELETE ON S.TCALL proc_x(1)"},
            {"T3", "CREATE TRIGGER T3 AFTER INSERT ON S.Tappend_row"}}));
    // The last two cells give REFRESH FORCE ON DEMAND and make MV1 a materialized view; NULL in
    // both makes V1 a plain one.
    s.api->answers["views 'S' '%' ''"] = {{"S", "MV1", "SELECT A, B FROM T", "1", "FORCE", "DEMAND"},
                                          {"S", "V1", "SELECT A FROM T", "1", kNull, kNull}};
    // No rows are scripted for V1, so it is written without a column list. B loses its trailing
    // blank, and the 60-character name must come through uncut.
    s.api->answers["vcols 'S' 'MV1' ''"] = {{"1", "A"}, {"2", "B "}, {"3", std::string(60, 'C')}};
    EXPECT_EQ(s.Read(2), (Objects{{"MV1", "CREATE MATERIALIZED VIEW S.MV1(A,B," + std::string(60, 'C') +
                                              ")\nREFRESH FORCE ON DEMAND AS\nSELECT A, B FROM T\n;"},
                                  {"V1", "CREATE VIEW S.V1 AS\nSELECT A FROM T\n;"}}));
}

// A view whose column query fails is not written without its column list: it is named and not
// converted; the view beside it keeps its list.
TEST(ScriptedCodeObjectsTest, ViewWhoseColumnsFailIsNamedAndNotConverted)
{
    Scripted s(Product(1, -1, 19));
    s.api->answers["views 'S' '%' ''"] = {{"S", "BROKEN", "SELECT A FROM T", "1", kNull, kNull},
                                          {"S", "FINE", "SELECT B FROM T", "1", kNull, kNull}};
    // This query fails at SQLPrepare. An unscripted one would succeed with zero rows, and the view
    // would be written without its list, as V1 is in the test above.
    s.api->failing.insert("vcols 'S' 'BROKEN' ''");
    s.api->answers["vcols 'S' 'FINE' ''"] = {{"1", "B"}};
    IMVDBPtr<CODBCObjectList> list;
    list.Attach(CreateObjectWithBodyList(s.session.Get(), 2));
    ASSERT_EQ(list->Load("", "S", "%", true), 0);
    std::map<std::string, std::string> reasons;
    IMVDBPtr<IMVDBObjectInfo> info;
    while (list->get_Next(info.GetAddressOf()) == 0)
    {
        char name[256] = {0};
        unsigned length = 0;
        info->get_Name(name, sizeof(name), &length);
        std::string reason;
        ::GetParam(info.Get(), "NotConvertible", &reason);
        reasons[name] = reason;
    }
    // Checked before the lookups below, since operator[] would add an absent name with an empty
    // reason.
    EXPECT_EQ(reasons.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
    // rest of the reason open.
    EXPECT_EQ(reasons["BROKEN"].rfind("its columns could not be read", 0), 0u) << reasons["BROKEN"];
    EXPECT_EQ(reasons["FINE"], "");
    EXPECT_NE(s.log->printed.find("WARNING: The columns of view S.BROKEN could not be read"),
              std::string::npos)
        << s.log->printed;
}

TEST(ScriptedCodeObjectsTest, ViewColumnReader)
{
    Scripted s(Product(1, -1, 19));
    s.api->answers["vcols 'S' 'V' ''"] = {{"1", "A"}, {"2", "B "}, {"3", std::string(60, 'L')}};
    IMVDBPtr<CODBCViewColumnsList> columns(new CODBCViewColumnsList(s.session.Get()));
    ASSERT_EQ(columns->Load("S", "V"), 0);
    std::vector<std::string> names;
    IMVDBPtr<IMVDBUnknown> item;
    while (columns->get_Next(item.GetAddressOf()) == 0)
    {
        IMVDBPtr<IMVDBViewColumnInfo> column;
        ASSERT_EQ(item->QueryInterface(IMVDBViewColumnInfo::GetIDI(), column.GetVoidAddressOf()), 0);
        names.push_back(ReadInfoText(column.Get(), &IMVDBViewColumnInfo::get_ColumnName));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", std::string(60, 'L')}));

    Scripted none(Product(1, -1, 19), {{"VIEWLIST", "views"}});
    IMVDBPtr<CODBCViewColumnsList> missing(new CODBCViewColumnsList(none.session.Get()));
    // A set without a column query makes Load return 300, unlike a query that merely finds no
    // rows.
    EXPECT_EQ(missing->Load("S", "V"), 300);
}

TEST(ScriptedCodeObjectsTest, Db2CommentsAndDb2ForIHeads)
{
    Scripted db2(Product(0, 0, 11));
    db2.api->answers["views 'S' '%' ''"] = {{"S", "V1", "CREATE VIEW S.V1 AS SELECT 1 FROM T", "1"},
                                            {"S", "V2", "CREATE VIEW S.V2 AS SELECT 2 FROM T", "1"}};
    // A NULL column name marks the comment of the view itself; the other row names a column.
    db2.api->answers["cm 'S' 'V1' ''"] = {{kNull, "view's comment"}, {"C1", "column"}};
    db2.api->answers["cm 'S' 'V2' ''"] = {{kNull, "second"}};
    // The view text gets a semicolon and its comments follow as statements of their own, with the
    // apostrophe in view's doubled. V2 must show its own comment alone.
    EXPECT_EQ(db2.Read(2), (Objects{{"V1", "CREATE VIEW S.V1 AS SELECT 1 FROM T;\nCOMMENT ON TABLE S.V1 IS "
                                           "'view''s comment';\nCOMMENT ON COLUMN S.V1.C1 IS 'column';\n"},
                                    {"V2", "CREATE VIEW S.V2 AS SELECT 2 FROM T;\nCOMMENT ON TABLE S.V2 IS "
                                           "'second';\n"}}));

    Scripted i(Product(0, 2, 7));
    // The name arrives with trailing blanks. The detail queries are asked with 'F1  ' unchanged,
    // so the keys below contain the blanks, while the generated head uses F1.
    i.api->answers["funcs 'S' '%' ''"] = {{"S", "F1  ", "BEGIN RETURN 1; END", "1", "F1_SPEC"}};
    // Cells are mode, name, type, length, precision and scale. DECIMAL uses 10 and 2 for (10,2),
    // CHARACTER uses its length for (10), and INTEGER uses none. The OUT row becomes the RETURNS
    // type and stays out of the parameter list.
    i.api->answers["fparams 'S' 'F1  ' ''"] = {{"IN", "P1", "DECIMAL", "0", "10", "2"},
                                               {"IN", "P2", "CHARACTER", "10", "0", "0"},
                                               {"OUT", "R", "INTEGER", "0", "0", "0"}};
    i.api->answers["fhead 'S' 'F1  ' ''"] = {{"YES", "READS"}};
    EXPECT_EQ(i.Read(7), (Objects{{"F1", "CREATE FUNCTION S.F1\n(\nP1 DECIMAL(10,2),\nP2 CHARACTER(10)\n)\n"
                                         "RETURNS INTEGER\nDETERMINISTIC \nREADS SQL DATA\nLANGUAGE SQL\n"
                                         "BEGIN RETURN 1; END"}}));
    i.api->answers["procs 'S' '%' ''"] = {{"S", "P1", "BEGIN END", "1"}, {"S", "P2", "BEGIN END", "1"}};
    i.api->answers["pparams 'S' 'P1' ''"] = {{"IN", "A", "DECIMAL", "0", "10", "2"}};
    // NO writes no DETERMINISTIC clause, MODIFIES becomes MODIFIES SQL DATA, and 2 is the number
    // of result sets. For P2 the text NULL leaves the result set clause out.
    i.api->answers["phead 'S' 'P1' ''"] = {{"NO", "MODIFIES", "2"}};
    i.api->answers["phead 'S' 'P2' ''"] = {{"NO", "CONTAINS", "NULL"}};
    // Unlike in the function above, the mode IN is written. P2 has no scripted parameters and
    // still gets its parentheses.
    EXPECT_EQ(i.Read(6),
              (Objects{{"P1", "CREATE PROCEDURE S.P1\n(\nIN A DECIMAL(10,2)\n)\nMODIFIES SQL DATA\n"
                              "DYNAMIC RESULT SETS 2\nLANGUAGE SQL\nBEGIN END"},
                       {"P2", "CREATE PROCEDURE S.P2\n(\n)\nCONTAINS SQL\nLANGUAGE SQL\nBEGIN END"}}));
    i.api->answers["trigs 'S' '%' ''"] = {{"S", "T1", "BEGIN END", "1"}};
    i.api->answers["tupd 'S' 'T1' ''"] = {{"S", "T1", "A"}, {"S", "T1", "B"}};
    // Of the four cells between the mode and the condition, the second holds N and becomes NEW AS
    // N; those with the text NULL write nothing.
    i.api->answers["tparams 'S' 'T1' ''"] = {
        {"S", "T1", "UPDATE", "TAB", "ROW", "AFTER", "DB2SQL", "NULL", "N", "NULL", "NULL", "X > 0"}};
    EXPECT_EQ(i.Read(8),
              (Objects{{"T1", "CREATE TRIGGER S.T1\nAFTER UPDATE OF A, B ON S.TAB \nREFERENCING NEW AS "
                              "N \nFOR EACH ROW \nMODE DB2SQL \nWHEN (X > 0)\nBEGIN END"}}));
    // Version 7 must not take the path traced for versions below 5. This is read while the log of
    // i is still the global one.
    EXPECT_EQ(i.log->trace.find("[AS400.<5]"), std::string::npos);

    // Version 4: traced, and the head is still built.
    Scripted old(Product(0, 2, 4));
    old.api->answers = i.api->answers;
    EXPECT_EQ(old.Read(8).size(), 1u);
    EXPECT_NE(old.log->trace.find("[AS400.<5] (CODBCTriggerParamsList::CODBCTriggerParamsList:"),
              std::string::npos);
    EXPECT_NE(old.log->trace.find("[AS400.<5] try finished"), std::string::npos);

    // A parameter read that fails is reported with the routine's name.
    Scripted missing(Product(0, 2, 7), {{"FUNCTIONLIST", "funcs"}, {"FUNCTIONHEADER", "fhead"}});
    missing.api->answers["funcs 'S' '%' ''"] = i.api->answers["funcs 'S' '%' ''"];
    missing.api->answers["fhead 'S' 'F1  ' ''"] = {{"NO", "NONE"}};
    // Without a parameter query the function is still delivered: the parentheses are empty and,
    // with no OUT row known, the type falls back to INT. NO and NONE write no clauses.
    EXPECT_EQ(missing.Read(7), (Objects{{"F1", "CREATE FUNCTION S.F1\n(\n)\nRETURNS INT\nLANGUAGE SQL\n"
                                               "BEGIN RETURN 1; END"}}));
    EXPECT_NE(missing.log->printed.find("WARNING: The parameters of function S.F1 could not be read"),
              std::string::npos);
}

TEST(ScriptedCodeObjectsTest, InterbaseAndFirebirdHeads)
{
    for (const int dbms : {28, 29})
    {
        SCOPED_TRACE(dbms);
        Scripted s(Product(dbms, -1, 2));
        // There is no schema here, so the first parameter is empty. The name is trimmed before the
        // detail query: P1 with its blanks is looked up as 'P1', unlike the padded 'F1  ' in the
        // test above.
        s.api->answers["procs '' '%' ''"] = {{"", "P1   ", "BEGIN END", "1"},
                                             {"", "P2", "BEGIN EXIT; END", "1"}};
        // The first cell is 0 for input and 1 for output, the third a type code: 8 gives INTEGER,
        // 37 VARCHAR with the length from the next cell, 27 DOUBLE PRECISION and, for P2, 16 gives
        // INT64.
        s.api->answers["pparams '' 'P1' ''"] = {{"0", "A  ", "8", "0", "0", "0"},
                                                {"0", "B", "37", "20", "0", "0"},
                                                {"1", "R", "27", "0", "0", "0"}};
        s.api->answers["pparams '' 'P2' ''"] = {{"1", "X", "16", "0", "0", "0"}};
        EXPECT_EQ(
            s.Read(6, ""),
            (Objects{{"P1", "CREATE PROCEDURE P1\n(A INTEGER, B VARCHAR (20)) \nRETURNS R DOUBLE PRECISION \n"
                            "AS\nBEGIN END"},
                     {"P2", "CREATE PROCEDURE P2\n \nRETURNS X INT64 \nAS\nBEGIN EXIT; END"}}));
        s.api->answers["trigs '' '%' ''"] = {{"", "T1  ", "AS BEGIN END", "1"},
                                             {"", "T2", "AS BEGIN END", "1"}};
        s.api->answers["tparams '' 'T1' ''"] = {{"T1", "TAB  ", "17"}};
        // Code 17 above is written as BEFORE INSERT OR UPDATE. For 8193 no event text is written,
        // and the trigger is still delivered.
        s.api->answers["tparams '' 'T2' ''"] = {{"T2", "TAB", "8193"}};
        EXPECT_EQ(s.Read(8, ""),
                  (Objects{{"T1", "CREATE TRIGGER T1 FOR TAB\nBEFORE INSERT OR UPDATE AS BEGIN END"},
                           {"T2", "CREATE TRIGGER T2 FOR TAB\n AS BEGIN END"}}));
    }
}

TEST(ScriptedCodeObjectsTest, SqlServerSybaseAndTeradataBodies)
{
    Scripted ms(Product(2, -1, 10));
    // Three rows of one procedure. The second begins with CREATE after white space, so GO is put
    // before it; in the third the words stand after x, so it is joined directly.
    ms.api->answers["procs 'dbo' '%' ''"] = {{"dbo", "P1", "create proc a as select 1", "1"},
                                             {"dbo", "P1", "\r\n\tCREATE PROCEDURE b as select 2", "2"},
                                             {"dbo", "P1", "x create procedure", "3"}};
    EXPECT_EQ(ms.Read(6, "dbo"), (Objects{{"P1", "create proc a as select 1\nGO\n\r\n\tCREATE PROCEDURE b as "
                                                 "select 2x create procedure"}}));
    ms.api->answers["views 'dbo' '%' ''"] = {{"dbo", "V1", "create view V1 as select 1 as C1", "1"}};
    ms.api->answers["cm 'dbo' 'V1' ''"] = {{kNull, "it's"}, {"C1", "col"}};
    // The comment rows turn into calls of sp_addextendedproperty after the view text, with the
    // apostrophe doubled; a row with a column name adds the 'column' level.
    EXPECT_EQ(
        ms.Read(2, "dbo"),
        (Objects{{"V1", "create view V1 as select 1 as C1\nEXECUTE sp_addextendedproperty  'MS_Description', "
                        "'it''s', 'user', dbo, 'view', V1\nEXECUTE sp_addextendedproperty  'MS_Description', "
                        "'col', 'user', dbo, 'view', V1, 'column', C1"}}));

    // 6.5: a piece shortened by its trailing blanks gets them back before the next piece.
    Scripted old(Product(2, -1, 6));
    // The fifth cell states the length of the piece: 247 characters arrive, 250 are stated, so 3
    // blanks go before end.
    old.api->answers["trigs 'dbo' '%' ''"] = {{"dbo", "T1", std::string(247, 'a'), "1", "250"},
                                              {"dbo", "T1", "end", "2", "3"}};
    EXPECT_EQ(old.Read(8, "dbo"), (Objects{{"T1", std::string(247, 'a') + "   end"}}));

    Scripted ase(Product(3, 1, 15));
    ase.api->answers["trigs 'dbo' '%' ''"] = {
        {"dbo", "T1", "create trigger a on t for insert as print 1", "1"},
        {"dbo", "T1", "create trigger b on t for delete as print 2", "2"}};
    // A second CREATE is separated here too, but with go in lower case.
    EXPECT_EQ(ase.Read(8, "dbo"), (Objects{{"T1", "create trigger a on t for insert as print 1\ngo\ncreate "
                                                  "trigger b on t for delete as print 2"}}));

    Scripted td(Product(27, -1, 16));
    // The rows hold the text alone, without schema, name or line. Read asks for the pattern %, so
    // the list is loaded by hand with the exact name P1.
    td.api->answers["procs 'S' 'P1' ''"] = {{"REPLACE PROCEDURE S.P1 () "}, {"BEGIN END;"}, {""}};
    IMVDBPtr<CODBCObjectList> list;
    list.Attach(CreateObjectWithBodyList(td.session.Get(), 6));
    ASSERT_EQ(list->Load("", "S", "P1", true), 0);
    IMVDBPtr<IMVDBObjectInfo> info;
    ASSERT_EQ(list->get_Next(info.GetAddressOf()), 0);
    std::string xml;
    ::GetParam(info.Get(), "BodyXML", &xml);
    EXPECT_NE(xml.find("<Body >REPLACE PROCEDURE S.P1 () BEGIN END;</Body>"), std::string::npos) << xml;
}

TEST(ScriptedCodeObjectsTest, PostgresHeadsAndTriggerFunctionFlag)
{
    Scripted s(Product(7, -1, 15));
    s.api->answers["funcs 's' '%' ''"] = {
        {"s", "f1", "begin return new; end", "1", "f1_1", "plpgsql", "\"TRIGGER\""},
        {"s", "f2", "select 1", "1", "f2_2", "", "integer"},
        {"s", "f3", "select 2$", "1", "f3_3", "sql STABLE", "trigger"}};
    // Here the third query value is filled: it carries f2_2 from the function's own row, which the
    // head also shows in a comment.
    s.api->answers["fparams 's' 'f2' 'f2_2'"] = {{"a", "integer"},
                                                 {"OUT Bad Name", "text DEFAULT 'x'::text"}};
    IMVDBPtr<CODBCObjectList> list;
    list.Attach(CreateObjectWithBodyList(s.session.Get(), 7));
    ASSERT_EQ(list->Load("", "s", "%", true), 0);
    std::vector<bool> flags;
    IMVDBPtr<IMVDBObjectInfo> info;
    while (list->get_Next(info.GetAddressOf()) == 0)
    {
        bool flag = false;
        ::GetParam(info.Get(), "TRIGGER_FUNCTION", &flag);
        flags.push_back(flag);
    }
    // f1 returns the quoted "TRIGGER" in plpgsql and is flagged. f3 returns trigger as well but
    // has sql as its language, and is expected without the flag.
    EXPECT_EQ(flags, (std::vector<bool>{true, false, false}));
    const Objects bodies = s.Read(7, "s");
    ASSERT_EQ(bodies.size(), 3u);
    // An empty language becomes plpgsql. In the OUT parameter only the name is quoted; the mode
    // before it and the type with its default stay as they are.
    EXPECT_EQ(bodies[1].second,
              "CREATE OR REPLACE  FUNCTION s.f2 /*f2_2*/ (a integer, OUT \"Bad Name\" text DEFAULT "
              "'x'::text)\nRETURNS integer\n\nAS $$select 1$$ LANGUAGE plpgsql\n\n\n");
    // The text ends in a dollar sign. Between plain $$ marks the closing mark would be found one
    // character early, so the delimiter becomes $mv$.
    EXPECT_EQ(bodies[2].second,
              "CREATE OR REPLACE  FUNCTION s.f3 /*f3_3*/ ()\nRETURNS trigger\n\nAS $mv$select 2$$mv$ "
              "LANGUAGE sql STABLE\n\n\n");

    s.api->answers["trigs 's' '%' ''"] = {{"s", "t1", "EXECUTE FUNCTION s.f()", "1", kNull},
                                          {"s", "t2", "EXECUTE FUNCTION s.f()", "1", kNull},
                                          {"s", "t3", "EXECUTE FUNCTION s.f()", "1", kNull}};
    // The two rows of t1 describe one trigger: their events are joined with OR, and the WHEN part
    // comes from the second row. Tab is quoted because PostgreSQL folds unquoted names to lower
    // case.
    s.api->answers["tparams 's' 't1' ''"] = {
        {"BEFORE", "INSERT", "Tab", "ROW", kNull},
        {"BEFORE", "UPDATE OF a", "Tab", "ROW WHEN ((new.a > 0))", kNull}};
    // A constraint trigger keeps its FROM table and checking time.
    s.api->answers["tparams 's' 't3' ''"] = {
        {"AFTER", "INSERT", "t", "ROW", "CONSTRAINT FROM s.r DEFERRABLE INITIALLY DEFERRED"}};
    // t2 has no parameter rows, and its head keeps empty places for time, event, table and level.
    EXPECT_EQ(
        s.Read(8, "s"),
        (Objects{{"t1", "CREATE TRIGGER t1 BEFORE INSERT OR UPDATE OF a ON s.\"Tab\" FOR EACH "
                        "ROW WHEN ((new.a > 0)) EXECUTE FUNCTION s.f()"},
                 {"t2", "CREATE TRIGGER t2   ON  FOR EACH  EXECUTE FUNCTION s.f()"},
                 {"t3", "CREATE CONSTRAINT TRIGGER t3 AFTER INSERT ON s.t FROM s.r DEFERRABLE INITIALLY "
                        "DEFERRED FOR EACH ROW EXECUTE FUNCTION s.f()"}}));
    // With no parameter query in the set, t1 gets the same empty places as t2 does with zero rows.
    Scripted none(Product(7, -1, 15), {{"TRIGGERLIST", "trigs"}});
    none.api->answers = s.api->answers;
    const Objects unsupported = none.Read(8, "s");
    ASSERT_EQ(unsupported.size(), 3u);
    EXPECT_EQ(unsupported[0].second, "CREATE TRIGGER t1   ON  FOR EACH  EXECUTE FUNCTION s.f()");
}

} // namespace
