// Body assembly for products that cannot run here, through a back-end that answers from a script
// of rows: padding, trimming, pieces of long texts and the Teradata line rule.
#include "ListTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

// Answers every query with the scripted rows; texts are read in pieces as a driver gives them.
class CScriptedApi : public CDatabaseApiFake
{
public:
    // Cells are reached by the 1-based ODBC column number minus one, so a row must be as long as
    // the highest column bound or read.
    std::vector<std::vector<std::string>> rows;
    // Bytes delivered by each SQLGetData call that returned data, in call order; columns copied by
    // SQLFetch leave no entry.
    std::vector<size_t> pieces;

    // The handle is an address that is not dereferenced by the overrides here. Resetting m_row
    // lets a later list on the same back-end start again at the first scripted row.
    SQLRETURN SQLAllocStmt(SQLHDBC, SQLHSTMT* stmt) override
    {
        *stmt = reinterpret_cast<SQLHSTMT>(&m_statement);
        m_row = -1;
        return SQL_SUCCESS;
    }
    SQLRETURN SQLNumResultCols(SQLHSTMT, SQLSMALLINT* count) override
    {
        *count = 5;
        return SQL_SUCCESS;
    }
    SQLRETURN SQLDescribeCol(SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*,
                             SQLULEN*, SQLSMALLINT*, SQLSMALLINT*) override
    {
        return SQL_SUCCESS;
    }
    // Keeps the caller's raw pointers per column. SQLFetch writes through them later, so the
    // buffers have to outlive the fetches.
    SQLRETURN SQLBindCol(SQLHSTMT, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value, SQLLEN size,
                         SQLLEN* indicator) override
    {
        m_bound[column] = {type, value, size, indicator};
        return SQL_SUCCESS;
    }
    SQLRETURN SQLFetch(SQLHSTMT) override
    {
        if (++m_row >= static_cast<int>(rows.size()))
            return SQL_NO_DATA;
        // Six slots let SQLGetData index by column numbers 1 to 5, with slot 0 idle. The reset
        // makes the texts of a new row start at their beginning.
        m_offset.assign(6, 0);
        for (const auto& bound : m_bound)
        {
            const std::string& v = rows[m_row][bound.first - 1];
            if (bound.second.type == SQL_C_LONG)
                *static_cast<SQLINTEGER*>(bound.second.value) = std::atoi(v.c_str());
            else
            {
                // At most size - 1 bytes are copied to leave room for the terminator, while the
                // indicator still gets the full length, as ODBC does for a truncated value.
                const size_t n = std::min(v.size(), static_cast<size_t>(bound.second.size - 1));
                std::memcpy(bound.second.value, v.data(), n);
                static_cast<char*>(bound.second.value)[n] = '\0';
            }
            *bound.second.indicator = static_cast<SQLLEN>(v.size());
        }
        return SQL_SUCCESS;
    }
    // Returns the next piece of a cell from where the previous call stopped. A cell of 100000
    // bytes read with a 65536-byte buffer gives 65535 bytes and SQL_SUCCESS_WITH_INFO, then 34465
    // bytes and SQL_SUCCESS, then SQL_NO_DATA.
    SQLRETURN SQLGetData(SQLHSTMT, SQLUSMALLINT column, SQLSMALLINT, SQLPOINTER value, SQLLEN size,
                         SQLLEN* indicator) override
    {
        const std::string& v = rows[m_row][column - 1];
        size_t& offset = m_offset[column];
        // An empty cell has size 0 and offset 0 on its first read. Without the test for offset 0
        // it would look like a text already read to its end.
        if (offset > v.size() || (offset == v.size() && offset != 0))
            return SQL_NO_DATA;
        const size_t n = std::min(v.size() - offset, static_cast<size_t>(size - 1));
        std::memcpy(value, v.data() + offset, n);
        static_cast<char*>(value)[n] = '\0';
        *indicator = static_cast<SQLLEN>(v.size() - offset);
        pieces.push_back(n);
        offset += n;
        // Moves past the end of an empty cell, so the next call sees 1 > 0 and reports SQL_NO_DATA
        // instead of delivering the empty text again.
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
    int m_statement = 0;
    int m_row = -1;
    std::map<SQLUSMALLINT, Binding> m_bound;
    std::vector<size_t> m_offset;
};

// Leaves binding, fetching and joining to the base class, which is what the tests exercise. The
// query text is fixed because the answer of CScriptedApi does not depend on it.
class CScriptedProcedureList : public CODBCObjectWithBodyListT<6, CODBCStoredProcedureInfo>
{
public:
    using CODBCObjectWithBodyListT<6, CODBCStoredProcedureInfo>::CODBCObjectWithBodyListT;
    std::string& GetQuery(std::string& query, const std::string&, const std::string&,
                          const std::string&) override
    {
        query = "scripted";
        return query;
    }
    std::string& GetTypeName(std::string& name) override
    {
        name = "ScriptedList";
        return name;
    }
    std::string Body() const { return m_colBody.text; }
};

struct Case
{
    const char* what;
    DB_VERSION_INFO version;
    // Schema, name, text, line number and an empty fifth cell that fills the width reported by
    // SQLNumResultCols.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::pair<std::string, std::string>> objects; // name, body
};

// The cases tell products apart by these three fields; -1 leaves a sub-type or major version
// undefined.
DB_VERSION_INFO Product(int32_t dbms, int32_t subType, int32_t major)
{
    DB_VERSION_INFO v;
    v.primary.DbmsType = dbms;
    v.primary.SubType = subType;
    v.primary.MajorVersion = major;
    return v;
}

// A change of schema or name starts a new object, except in the Teradata case, where rows saying x
// and y all go into the object named by the requested pattern P.
TEST(ScriptedBodyTest, BodiesAreAssembledPerProductRules)
{
    // A padded row is filled to 255 characters before the next one is joined: 3 for abc plus 252
    // blanks, so def begins at offset 255 and the body has 258 characters.
    const std::string pad(252, ' ');
    const std::string big(100000, 'b');
    // The same two rows are padded for ASE and SQL Server 6 but joined as they are for version 7
    // or -1. Padding goes between rows, so P1 with a single row stays abc. The SUB literal is
    // split after \x1A because the letter b would otherwise be read as a further hex digit.
    const std::vector<Case> cases = {
        {"ASE pads short rows",
         Product(3, 1, 15),
         {{"S", "P1", "abc", "1", ""}, {"S", "P1", "def", "2", ""}},
         {{"P1", "abc" + pad + "def"}}},
        {"SQL Server 6 pads",
         Product(2, -1, 6),
         {{"S", "P1", "abc", "1", ""}, {"S", "P1", "def", "2", ""}},
         {{"P1", "abc" + pad + "def"}}},
        {"SQL Server 7 joins",
         Product(2, -1, 7),
         {{"S", "P1", "abc", "1", ""}, {"S", "P1", "def", "2", ""}},
         {{"P1", "abcdef"}}},
        {"undefined version joins",
         Product(2, -1, -1),
         {{"S", "P1", "abc", "1", ""}, {"S", "P1", "def", "2", ""}},
         {{"P1", "abcdef"}}},
        {"last row never padded",
         Product(3, 1, 15),
         {{"S", "P1", "abc", "1", ""}, {"S", "P2", "x", "1", ""}},
         {{"P1", "abc"}, {"P2", "x"}}},
        {"Informix keeps one trailing blank",
         Product(6, -1, 11),
         {{"S", "P1", "abc   ", "1", ""}},
         {{"P1", "abc "}}},
        {"SUB becomes line feed",
         Product(7, -1, 15),
         {{"S", "P1",
           "a\x1A"
           "b",
           "1", ""}},
         {{"P1", "a\nb"}}},
        {"schema change starts an object",
         Product(7, -1, 15),
         {{"S", "P1", "a", "1", ""}, {"T", "P1", "b", "1", ""}},
         {{"P1", "a"}, {"P1", "b"}}},
        {"long Oracle text in pieces",
         Product(1, -1, 19),
         {{"S", "V", big, "1", ""}, {"S", "W", "next", "1", ""}},
         {{"V", big}, {"W", "next"}}},
        {"Teradata rows form the requested routine",
         Product(27, -1, 16),
         {{"x", "y", "a", "1", ""}, {"x", "y", "b", "2", ""}, {"x", "y", "", "3", ""}},
         {{"P", "ab"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto api = std::make_shared<CScriptedApi>();
        api->rows = c.rows;
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetApiFactoryForTests([api](const std::string&) { return api; });
        session->set_DbmsVersion(&c.version);
        IMVDBPtr<CScriptedProcedureList> list(new CScriptedProcedureList(session.Get()));
        // After the empty first argument come the schema, the object pattern and the request for
        // bodies.
        ASSERT_EQ(list->Load("", "S", "P", true), 0);
        std::vector<std::pair<std::string, std::string>> got;
        IMVDBPtr<IMVDBObjectInfo> info;
        int result = 0;
        while ((result = list->get_Next(info.GetAddressOf())) == 0)
        {
            ASSERT_TRUE(info);
            char name[128] = {0};
            unsigned length = 0;
            info->get_Name(name, sizeof(name), &length);
            got.emplace_back(name, list->Body());
        }
        // 100 is the regular end of the list. Other nonzero codes also stop the loop above, so the
        // code is checked here.
        EXPECT_EQ(result, 100);
        ASSERT_EQ(got.size(), c.objects.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].first, c.objects[i].first);
            // Lengths are compared on their own and the texts as a truth value, so a mismatch in a
            // 100000-character body reports two numbers rather than both texts.
            EXPECT_EQ(got[i].second.size(), c.objects[i].second.size());
            EXPECT_TRUE(got[i].second == c.objects[i].second);
        }
        if (c.version.primary.DbmsType == 1)
        {
            // 65535 and 34465 add up to the 100000 bytes of the first text, and 4 is next. The
            // names do not appear because they are not read through SQLGetData.
            EXPECT_EQ(api->pieces, (std::vector<size_t>{65535, 34465, 4}));
        }
    }
}

// A row with empty text yields no object: the first get_Next passes over EMPTY and returns P2, and
// the following one reports the end.
TEST(ScriptedBodyTest, ObjectWithoutBodyIsSkippedAndTheListGoesOn)
{
    auto api = std::make_shared<CScriptedApi>();
    api->rows = {{"S", "EMPTY", "", "1", ""}, {"S", "P2", "t", "1", ""}};
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetApiFactoryForTests([api](const std::string&) { return api; });
    const DB_VERSION_INFO version = Product(7, -1, 15);
    session->set_DbmsVersion(&version);
    IMVDBPtr<CScriptedProcedureList> list(new CScriptedProcedureList(session.Get()));
    ASSERT_EQ(list->Load("", "S", "%", true), 0);
    IMVDBPtr<IMVDBObjectInfo> info;
    ASSERT_EQ(list->get_Next(info.GetAddressOf()), 0);
    char name[128] = {0};
    unsigned length = 0;
    info->get_Name(name, sizeof(name), &length);
    EXPECT_STREQ(name, "P2");
    EXPECT_EQ(list->get_Next(info.GetAddressOf()), 100);
}

// A list whose rows carry the object status in column 3, the text in 4 and the line in 5, as the
// procedure list binds them on Oracle with bodies.
class IBodyPeek
{
public:
    virtual ~IBodyPeek() = default;
    // Lets RunStatusList read the body of either list type without knowing its template arguments.
    virtual std::string Body() const = 0;
};

template <int N, class C> class CScriptedStatusList : public CODBCObjectWithBodyListT<N, C>, public IBodyPeek
{
public:
    using Base = CODBCObjectWithBodyListT<N, C>;
    using Base::Base;
    std::string& GetQuery(std::string& query, const std::string&, const std::string&,
                          const std::string&) override
    {
        query = "scripted";
        return query;
    }
    std::string& GetTypeName(std::string& name) override
    {
        name = "ScriptedStatusList";
        return name;
    }
    int BindColumns() override
    {
        // The status is bound only when bodies are requested, so a run without them has none to
        // hand on. Members are reached through this because plain lookup in a template does not
        // search a dependent base.
        if (this->m_bLoadBody)
        {
            this->m_colExtra2.column = 3;
            this->BindText(3, this->m_colExtra2.value, 127, &this->m_colExtra2.indicator);
            // Text and line stand one column further right than in CScriptedProcedureList to make
            // room for the status. They are set before the base call so that its bindings can
            // follow the shifted layout.
            this->m_colBody.column = 4;
            this->m_nLineCol = 5;
        }
        return Base::BindColumns();
    }
    std::string Body() const override { return this->m_colBody.text; }
};

// Builds the exact text expected in the log. The object is schema-qualified, such as S.P2, and the
// wording says procedure for a view as well.
std::string InvalidNote(const std::string& object)
{
    return "\nMG_NOTE: The procedure " + object +
           " is defined as Not Valid in the source database. The conversion of " + object +
           " might fail. Please revalidate the procedure in the source database in order to achieve proper "
           "conversion.\n";
}

struct StatusCase
{
    const char* what;
    DB_VERSION_INFO version;
    int kind;
    bool withBody;
    std::vector<std::vector<std::string>> rows; // schema, name, status, text, line
    // name, body, status option ("-" when the info has none)
    std::vector<std::tuple<std::string, std::string, std::string>> objects;
    std::vector<std::string> notes; // objects whose "not valid" note is printed, in order
};

struct StatusRun
{
    std::vector<std::tuple<std::string, std::string, std::string>> objects;
    std::string printed;
    int end = 0;
};

// Walks a list of kind 2 (views) or otherwise procedures to its end and gathers what the tests
// compare. Two calls with one session show what the session keeps between lists.
StatusRun RunStatusList(CODBCDatabaseSession* session, int kind, bool withBody)
{
    IMVDBPtr<CMemoryLog> log(new CMemoryLog());
    // The log is global state: it is installed before the list exists and taken out again before
    // the local pointer goes away.
    SetGlobalLog(log.Get());
    IMVDBPtr<CODBCObjectList> list;
    IBodyPeek* peek = nullptr;
    if (kind == 2)
    {
        auto* views = new CScriptedStatusList<2, CODBCViewInfo>(session);
        list = views;
        // Points into the object that list holds, so it is usable only while list lives.
        peek = views;
    }
    else
    {
        auto* procedures = new CScriptedStatusList<6, CODBCStoredProcedureInfo>(session);
        list = procedures;
        peek = procedures;
    }
    StatusRun run;
    // A fatal ASSERT would not compile here, because Google Test allows it only in functions
    // returning void.
    EXPECT_EQ(list->Load("", "S", "%", withBody), 0);
    IMVDBPtr<IMVDBObjectInfo> info;
    while ((run.end = list->get_Next(info.GetAddressOf())) == 0)
    {
        char name[128] = {0};
        unsigned length = 0;
        info->get_Name(name, sizeof(name), &length);
        // The dash survives when the info has no such option, which separates no status from an
        // empty one.
        std::string status = "-";
        ::GetParam(info.Get(), "DBObjectStatus", &status);
        run.objects.emplace_back(name, withBody ? peek->Body() : std::string(), status);
    }
    run.printed = log->printed;
    SetGlobalLog(nullptr);
    return run;
}

// The end of an object shows only in the first row of the next one. A status taken from the latest
// fetched row would then belong to the wrong object, so the cases change the status at such
// borders.
TEST(ScriptedBodyTest, ObjectStatusTravelsWithItsObject)
{
    // 70000 bytes take two reads, 65535 and 4465, before the row with z is joined to make 70001.
    const std::string big(70000, 'b');
    // Only the exact text INVALID brings a note: invalid, or INVALID with a trailing blank,
    // reaches the info unchanged but prints nothing. An object skipped for its empty text prints
    // nothing either and must not pass its status on to P2. Product 2 and a run without bodies
    // give the dash.
    const std::vector<StatusCase> cases = {
        {"Oracle procedures over several rows",
         Product(1, -1, 19),
         6,
         true,
         {{"S", "P1", "VALID", "a1", "1"},
          {"S", "P1", "VALID", "a2", "2"},
          {"S", "P2", "INVALID", "b1", "1"},
          {"S", "P2", "INVALID", "b2", "2"},
          {"S", "P2", "INVALID", "b3", "3"},
          {"S", "P3", "VALID", "c1", "1"}},
         {{"P1", "a1a2", "VALID"}, {"P2", "b1b2b3", "INVALID"}, {"P3", "c1", "VALID"}},
         {"S.P2"}},
        {"last object invalid, long text in pieces",
         Product(1, -1, 19),
         6,
         true,
         {{"S", "P1", "VALID", "a", "1"}, {"S", "P2", "INVALID", big, "1"}, {"S", "P2", "INVALID", "z", "2"}},
         {{"P1", "a", "VALID"}, {"P2", big + "z", "INVALID"}},
         {"S.P2"}},
        {"valid object after an invalid one",
         Product(1, -1, 19),
         6,
         true,
         {{"S", "P1", "INVALID", "a", "1"}, {"S", "P1", "INVALID", "b", "2"}, {"T", "P1", "VALID", "c", "1"}},
         {{"P1", "ab", "INVALID"}, {"P1", "c", "VALID"}},
         {"S.P1"}},
        {"only the exact text is not valid",
         Product(1, -1, 19),
         6,
         true,
         {{"S", "P1", "invalid", "a", "1"}, {"S", "P2", "INVALID ", "b", "1"}},
         {{"P1", "a", "invalid"}, {"P2", "b", "INVALID "}},
         {}},
        {"the note is the same for every kind",
         Product(1, -1, 19),
         2,
         true,
         {{"S", "V1", "INVALID", "select 1", "1"}, {"S", "V2", "VALID", "select 2", "1"}},
         {{"V1", "select 1", "INVALID"}, {"V2", "select 2", "VALID"}},
         {"S.V1"}},
        {"an object without text takes its status along",
         Product(1, -1, 19),
         6,
         true,
         {{"S", "P1", "INVALID", "", "1"}, {"S", "P2", "VALID", "t", "1"}},
         {{"P2", "t", "VALID"}},
         {}},
        {"no status on other products",
         Product(2, -1, 15),
         6,
         true,
         {{"S", "P1", "INVALID", "a", "1"}, {"S", "P2", "INVALID", "b", "1"}},
         {{"P1", "a", "-"}, {"P2", "b", "-"}},
         {}},
        {"no status without bodies",
         Product(1, -1, 19),
         6,
         false,
         {{"S", "P1", "INVALID", "", ""}, {"S", "P2", "INVALID", "", ""}},
         {{"P1", "", "-"}, {"P2", "", "-"}},
         {}},
    };
    for (const StatusCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto api = std::make_shared<CScriptedApi>();
        api->rows = c.rows;
        IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
        session->SetApiFactoryForTests([api](const std::string&) { return api; });
        session->set_DbmsVersion(&c.version);
        const StatusRun run = RunStatusList(session.Get(), c.kind, c.withBody);
        EXPECT_EQ(run.end, 100);
        ASSERT_EQ(run.objects.size(), c.objects.size());
        for (size_t i = 0; i < c.objects.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(std::get<0>(run.objects[i]), std::get<0>(c.objects[i]));
            EXPECT_TRUE(std::get<1>(run.objects[i]) == std::get<1>(c.objects[i]));
            EXPECT_EQ(std::get<2>(run.objects[i]), std::get<2>(c.objects[i]));
        }
        std::string notes;
        for (const std::string& object : c.notes)
            notes += InvalidNote(object);
        // Other printed text is ignored: a note is cut out from its opening line feed through its
        // closing word. 12 is the length of that word with its full stop and line feed.
        std::string printedNotes;
        for (size_t at = run.printed.find("\nMG_NOTE:"); at != std::string::npos;
             at = run.printed.find("\nMG_NOTE:", at + 1))
            printedNotes += run.printed.substr(at, run.printed.find("conversion.\n", at) + 12 - at);
        EXPECT_EQ(printedNotes, notes);
    }
}

TEST(ScriptedBodyTest, CachedInfoKeepsItsStatusAndIsNotNotedAgain)
{
    auto api = std::make_shared<CScriptedApi>();
    api->rows = {{"S", "P1", "INVALID", "a", "1"}};
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetApiFactoryForTests([api](const std::string&) { return api; });
    const DB_VERSION_INFO version = Product(1, -1, 19);
    session->set_DbmsVersion(&version);
    const StatusRun first = RunStatusList(session.Get(), 6, true);
    EXPECT_EQ(first.printed, InvalidNote("S.P1"));
    // Only the scripted status changes. The second run must still report INVALID, so the info
    // comes from the session and not from this row, and no second note may be printed.
    api->rows = {{"S", "P1", "VALID", "a", "1"}};
    const StatusRun again = RunStatusList(session.Get(), 6, true);
    ASSERT_EQ(again.objects.size(), 1u);
    EXPECT_EQ(std::get<2>(again.objects[0]), "INVALID");
    EXPECT_EQ(again.printed.find("MG_NOTE"), std::string::npos);
}

TEST(ScriptedBodyTest, EscapeBodyXmlTextGivesWellFormedText)
{
    EXPECT_EQ(EscapeBodyXmlText("a&b<c>d'e\"f"), "a&amp;b&lt;c&gt;d&apos;e&quot;f");
    // A form feed is dropped, while the byte 0x10 becomes a readable marker word.
    EXPECT_EQ(EscapeBodyXmlText("x\x0Cy\x10z"), "xyMIGRAVA_DATA_LINK_ESCAPE_REPLACERz");
    // A control character travels as its stand-in; a byte that is no UTF-8 is replaced.
    EXPECT_EQ(EscapeBodyXmlText("\x01\xFF"), "\xF4\x8F\xBC\x81\xEF\xBF\xBD");
    EXPECT_EQ(EscapeBodyXmlText("\xC3\xA9\tok"), "\xC3\xA9\tok");
    EXPECT_EQ(MakeXmlName("count(*)"), "count___");
    // An XML name cannot begin with a digit, so an underscore is put in front and the 1 is kept.
    EXPECT_EQ(MakeXmlName("1a"), "_1a");
}

} // namespace
