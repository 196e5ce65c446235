// Fuzz target: catalog rows of views, procedures, functions, packages and triggers, as any product
// may return them, through the readers that build their DDL heads. Nothing may crash, and every
// object's body XML is well-formed.
#include <libxml/parser.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The list templates declare Load overloads that clang reports as hiding each other.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#include "CODBCFunctionList.h"
#include "CODBCPackageList.h"
#include "CODBCStoredProcedureList.h"
#include "CODBCTriggerList.h"
#include "CODBCViewList.h"
#include "CODBCDatabaseSession.h"
#include "DatabaseApi.h"
#include "SessionStatements.h"
#pragma clang diagnostic pop

namespace
{

// Every statement answers the same rows; a row's fields are read bound or in pieces.
class CFuzzApi : public CDatabaseApiFake
{
public:
    std::vector<std::vector<std::string>> rows;

    // The handle is the address of a heap Statement owned by m_statements. Each one has its own
    // allocation, so handles stay valid when the vector grows.
    SQLRETURN SQLAllocStmt(SQLHDBC, SQLHSTMT* stmt) override
    {
        m_statements.emplace_back(new Statement());
        *stmt = reinterpret_cast<SQLHSTMT>(m_statements.back().get());
        return SQL_SUCCESS;
    }
    SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR*, SQLINTEGER) override
    {
        // A prepare starts over: row returns to -1 and the old bindings and offsets go, so a
        // handle used again answers the rows from the first one. The SQL text is ignored.
        Of(stmt) = Statement();
        return SQL_SUCCESS;
    }
    // The count is fixed whatever the rows hold. A row with fewer fields still works because Field
    // gives an empty string for a column it lacks.
    SQLRETURN SQLNumResultCols(SQLHSTMT, SQLSMALLINT* count) override
    {
        *count = 12;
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
        // Nothing is written yet. SQLFetch fills this buffer for each row, so the caller's buffer
        // and indicator must outlive the fetches.
        Of(stmt).bound[column] = {type, value, size, indicator};
        return SQL_SUCCESS;
    }
    SQLRETURN SQLFetch(SQLHSTMT stmt) override
    {
        Statement& s = Of(stmt);
        // The row starts at -1, so the first fetch lands on row 0. With two rows, the third fetch
        // makes it 2 and ends the result.
        if (++s.row >= static_cast<int>(rows.size()))
            return SQL_NO_DATA;
        // Offsets count within one row. If kept, a column read to its end in the last row would
        // give SQL_NO_DATA in this one.
        s.offset.clear();
        for (const auto& bound : s.bound)
        {
            const std::string v = Field(s, bound.first);
            // Text that doesn't start with a number becomes 0, so numeric columns also take
            // arbitrary bytes.
            if (bound.second.type == SQL_C_LONG)
                *static_cast<SQLINTEGER*>(bound.second.value) = static_cast<SQLINTEGER>(std::atoi(v.c_str()));
            else if (bound.second.size > 0)
            {
                // One byte is kept for the terminator: "abcdef" into a buffer of 4 leaves "abc",
                // while the indicator below still says 6, which lets the caller see the cut.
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
        // Guards Field, which indexes rows unchecked: there is no current row before the first
        // fetch or after the last. A size of 0 would also make size - 1 wrong below.
        if (s.row < 0 || s.row >= static_cast<int>(rows.size()) || size <= 0)
            return SQL_ERROR;
        const std::string v = Field(s, column);
        size_t& offset = s.offset[column];
        // A value that has been read to its end gives SQL_NO_DATA. The test for offset 0 lets an
        // empty value through once, as its length equals its starting offset.
        if (offset > v.size() || (offset == v.size() && offset != 0))
            return SQL_NO_DATA;
        const size_t n = std::min(v.size() - offset, static_cast<size_t>(size - 1));
        std::memcpy(value, v.data() + offset, n);
        static_cast<char*>(value)[n] = '\0';
        *indicator = static_cast<SQLLEN>(v.size() - offset);
        offset += n;
        // Moves the offset past the end of an empty value, so the next call finds 1 > 0 and gives
        // SQL_NO_DATA; at 0 a caller that reads until no data would loop forever.
        if (v.empty())
            offset = 1;
        // "abcdef" read with size 4 gives "abc" with indicator 6 and SQL_SUCCESS_WITH_INFO, then
        // "def" with indicator 3 and SQL_SUCCESS, then SQL_NO_DATA.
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
        int row = -1;
        std::map<SQLUSMALLINT, Binding> bound;
        std::map<SQLUSMALLINT, size_t> offset;
    };
    // Valid just for handles made by SQLAllocStmt above, since the cast is unchecked.
    static Statement& Of(SQLHSTMT stmt) { return *reinterpret_cast<Statement*>(stmt); }
    // Columns count from 1, as in ODBC. The caller must have checked that s.row lies within rows.
    std::string Field(const Statement& s, SQLUSMALLINT column) const
    {
        const std::vector<std::string>& row = rows[s.row];
        return column >= 1 && column <= row.size() ? row[column - 1] : std::string();
    }
    std::vector<std::unique_ptr<Statement>> m_statements;
};

// The bodies can all be the same letter because the fake's SQLPrepare never looks at the text.
const char* const kQueries =
    "<QuerySet>"
    "<Queries name=\"MVDB_QUERY_VIEWLIST\"><Query><body>q</body></Query></Queries>"
    "<Queries name=\"MVDB_QUERY_VIEWCOLUMNSLIST\"><Query><body>q</body></Query></Queries>"
    "<Queries name=\"MVDB_QUERY_STOREDPROCEDURELIST\"><Query><body>q</body></Query></Queries>"
    "<Queries name=\"MVDB_QUERY_STOREDPROCEDUREPARAMSLIST\"><Query><body>q</body></Query></Queries>"
    "<Queries name=\"MVDB_QUERY_FUNCTIONLIST\"><Query><body>q</body></Query></Queries>"
    "<Queries name=\"MVDB_QUERY_FUNCTIONPARAMSLIST\"><Query><body>q</body></Query></Queries>"
    "<Queries name=\"MVDB_QUERY_FUNCTIONHEADER\"><Query><body>q</body></Query></Queries>"
    "<Queries name=\"MVDB_QUERY_STOREDPROCEDUREHEADER\"><Query><body>q</body></Query></Queries>"
    "<Queries name=\"MVDB_QUERY_TRIGGERLIST\"><Query><body>q</body></Query></Queries>"
    "<Queries name=\"MVDB_QUERY_TRIGGERUPDATECOLUMNSLIST\"><Query><body>q</body></Query></Queries>"
    "<Queries name=\"MVDB_QUERY_TRIGGERPARAMSLIST\"><Query><body>q</body></Query></Queries>"
    "<Queries name=\"MVDB_QUERY_PACKAGELIST\"><Query><body>q</body></Query></Queries>"
    "<Queries name=\"MVDB_QUERY_COMMENTLIST\"><Query><body>q</body></Query></Queries>"
    "</QuerySet>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Products whose heads differ: Oracle, PostgreSQL, DB2 for i (old and new), DB2, Interbase,
    // Firebird, SQL Server 6.5 and later, Sybase ASE, MySQL, Teradata.
    static const int32_t products[][3] = {{1, -1, 19}, {7, -1, 15}, {0, 2, 7},   {0, 2, 4},
                                          {0, 0, 11},  {28, -1, 2}, {29, -1, 3}, {2, -1, 6},
                                          {2, -1, 10}, {3, 1, 15},  {4, -1, 10}, {27, -1, 16}};
    static const int kinds[] = {2, 6, 7, 8, 9};
    if (size < 2)
        return 0;
    // The divisor must match the rows of the table, as 5 must match kinds below. A first byte of
    // 14 gives index 2, {0, 2, 7}; a second byte of 7 gives kind 7.
    const auto& p = products[data[0] % 12];
    const int kind = kinds[data[1] % 5];
    auto api = std::make_shared<CFuzzApi>();
    api->rows.emplace_back();
    // Tabs part fields and newlines part rows: "a\tb\nc" becomes {"a", "b"} and {"c"}. The loop
    // ends once a 17th row is opened, which stays empty, so long inputs stay quick.
    for (size_t i = 2; i < size && api->rows.size() <= 16; ++i)
    {
        std::vector<std::string>& row = api->rows.back();
        // A row gets its first field with its first byte, so back() below is valid and a leading
        // tab leaves an empty first field.
        if (row.empty())
            row.emplace_back();
        if (data[i] == '\n')
            api->rows.emplace_back();
        else if (data[i] == '\t')
            row.emplace_back();
        else
            row.back() += static_cast<char>(data[i]);
    }
    DB_VERSION_INFO version;
    version.primary.DbmsType = p[0];
    version.primary.SubType = p[1];
    version.primary.MajorVersion = p[2];
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    // Whatever string is passed, the same fake is handed out, so all statements of the session see
    // one set of rows. The lambda shares ownership of it.
    session->SetApiFactoryForTests([api](const std::string&) { return api; });
    session->set_DbmsVersion(&version);
    session->SetQuerySetLoaderForTests(
        [](int, std::string& text)
        {
            text = kQueries;
            return 0;
        });
    IMVDBPtr<CODBCObjectList> list;
    list.Attach(CreateObjectWithBodyList(session.Get(), kind));
    // A load that fails is an accepted outcome for such rows; just crashes and malformed bodies
    // count.
    if (!list || list->Load("", "S", "O", true) != 0)
        return 0;
    IMVDBPtr<IMVDBObjectInfo> info;
    // The guard ends the run even if the list keeps returning objects.
    for (int guard = 0; guard < 64 && list->get_Next(info.GetAddressOf()) == 0; ++guard)
    {
        std::string xml;
        if (!info || !::GetParam(info.Get(), "BodyXML", &xml))
            continue;
        // The length is passed, so a zero byte inside the text is parsed rather than ending it.
        // Without the recover option, malformed XML gives null, and the trap below then makes the
        // fuzzer keep the input.
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (doc == nullptr)
            __builtin_trap();
        xmlFreeDoc(doc);
    }
    return 0;
}
