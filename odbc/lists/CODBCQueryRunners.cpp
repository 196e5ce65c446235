// Query runners: results as XML and as rows of (name, value) pairs, row counts, procedure columns
// and procedure calls.
#include "CODBCQueryRunners.h"

#include <cerrno>
#include <cstdlib>

namespace
{
// Replays (or records) how many columns the query has, then empties their values for the next row.
template <class Session, class Columns>
void PrepareColumnsForRow(Session* session, const std::string& key, Columns& columns)
{
    // The column count is stored ahead of the column values, so this must run before the Serialize
    // call that handles the same row; swapping them would misread the cache.
    ICacheInputStream* in = GetCacheInputStream(session);
    ICacheOutputStream* out = GetCacheOutputStream(session);
    if (in != nullptr && in->FindSection(key.c_str()))
    {
        const int32_t count = ReadColumnCount(*in);
        // Testing count > 0 first keeps a negative count from turning into a huge size_t. Columns
        // are added up to the count and not removed, so a replay works even when no column was
        // bound.
        while (count > 0 && columns.size() < static_cast<size_t>(count))
            columns.emplace_back();
    }
    if (out != nullptr)
        WriteInt32(*out, static_cast<int32_t>(columns.size()));
    // Emptying the values keeps text of the previous row from showing up in the next one.
    for (auto& column : columns)
        column.EmptyValue();
}
} // namespace

// Compares names with exact case and returns the first match. A missing name and an empty value
// both give an empty string, so callers can't tell them apart.
std::string FindNamedValue(const MVDBResultRow& row, const std::string& name)
{
    for (const auto& pair : row)
        if (pair.first == name)
            return pair.second;
    return std::string();
}

// Turns a name such as "@id" into "id". Prepare looks up parameter values by this stripped name,
// so the keys in the call must be written without these characters.
std::string RemoveParameterSpecialChars(const std::string& name)
{
    std::string out;
    for (const char c : name)
        if (std::string("&<>'\"@\f").find(c) == std::string::npos)
            out += c;
    return out;
}

std::string& CODBCExecuteDatabaseQuery::GetQuery(std::string& query)
{
    query = m_strQuery;
    return query;
}

int CODBCExecuteDatabaseQuery::SetColumnNames(const std::list<std::string>& names)
{
    m_columnNames = names;
    return 0;
}

// Describes the current result set and fills m_columns with one buffer per column. compute calls
// it again for each further result set, as the number and names of the columns can change. A count
// of 0 is a success and leaves m_columns empty.
int CODBCExecuteDatabaseQuery::BindColumns()
{
    MV_PROFILE_SCOPE("CODBCExecuteDatabaseQuery::BindColumns");
    SQLSMALLINT count = 0;
    const SQLRETURN code = Api()->SQLNumResultCols(m_hStatement, &count);
    if (code != SQL_SUCCESS)
        return code;
    m_columns.clear();
    for (SQLSMALLINT i = 0; i < count; ++i)
        m_columns.emplace_back();
    auto preset = m_columnNames.begin();
    for (size_t i = 0; i < m_columns.size(); ++i)
    {
        CODBCColumnBufferT<2048>& column = m_columns[i];
        SQLSMALLINT length = 0;
        if (Api()->SQLColAttribute(m_hStatement, static_cast<SQLUSMALLINT>(i + 1), SQL_DESC_NAME, column.name,
                                   sizeof(column.name), &length, nullptr) != SQL_SUCCESS)
        {
            OnSQLError("get  column name failed.");
            return -1;
        }
        column.name[sizeof(column.name) - 1] = '\0';
        // Preset names are used up by position; columns beyond them get the driver's name in lower
        // case. Lookups such as FindNamedValue(row, "column_name") rely on that lower case.
        if (preset != m_columnNames.end())
            column.SetName(*preset++);
        else
            column.SetName(LowerCaseText(column.name));
        column.column = static_cast<uint16_t>(i + 1);
    }
    return 0;
}

int CODBCExecuteDatabaseQuery::PreFetch()
{
    PrepareColumnsForRow(GetSession(), GetListKey(), m_columns);
    return 0;
}

SQLRETURN CODBCExecuteDatabaseQuery::Fetch()
{
    // A statement without result columns has nothing to fetch; reporting the end of data lets
    // compute go on to the next result.
    if (m_columns.empty())
        return SQL_NO_DATA;
    ICacheInputStream* in = GetCacheInputStream(GetSession());
    const bool replayed = in != nullptr && in->FindSection(GetListKey().c_str());
    const SQLRETURN code = Base::Fetch();
    if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO)
        return code;
    // A replayed row gets its values later, from Serialize in PostFetch, so the driver is asked
    // for column data just for live rows.
    if (!replayed)
        for (auto& column : m_columns)
        {
            const SQLRETURN read = ReadLongColumn(column.column, column.text, &column.indicator);
            if (read < 0)
                return read;
            // The full text stays in column.text, while the fixed buffer takes what fits beside
            // its terminator. An empty text is then marked as NULL, so the two look the same from
            // here on.
            column.SetValue(column.text.substr(0, sizeof(column.value) - 1));
            if (column.text.empty())
                column.indicator = SQL_NULL_DATA;
        }
    if (m_rows.empty())
        m_rows.emplace_back();
    // Adds an empty row to the current result set, which PostFetch fills with pairs. SQL_SUCCESS
    // is returned even after SQL_SUCCESS_WITH_INFO, because compute takes any other code but
    // SQL_NO_DATA for an error.
    m_rows.back().emplace_back();
    return SQL_SUCCESS;
}

int CODBCExecuteDatabaseQuery::PostFetch()
{
    // Reading comes before writing: a replayed row must be in m_columns before it is copied to the
    // output cache and turned into text.
    Serialize(GetCacheInputStream(GetSession()));
    Serialize(GetCacheOutputStream(GetSession()));
    const int32_t dbms = m_pDatabaseSession->GetDbmsVersion().primary.DbmsType;
    const bool trim = dbms == MVDB_DB_INTERBASE || dbms == MVDB_DB_FIREBIRD || dbms == MVDB_DB_SAP_HANA;
    std::string element = "<Row ";
    for (const auto& column : m_columns)
    {
        // The pairs in m_rows hold the XML-escaped text, not the raw one. On the three trimmed
        // DBMS types the right trim applies to the XML attribute alone, so the pair keeps its
        // trailing blanks.
        const std::string value = EscapeBodyXmlText(column.text);
        if (!m_rows.empty() && !m_rows.back().empty())
            m_rows.back().back().emplace_back(column.name, value);
        element += MakeXmlName(column.name) + "=\"";
        element += trim ? EscapeBodyXmlText(MVDBTrimRight(column.text)) : value;
        element += "\" ";
    }
    element += "/>";
    LogTraceF("\n\t%s", element.c_str());
    m_strResult += element;
    return 0;
}

int CODBCExecuteDatabaseQuery::Serialize(ICacheOutputStream* out)
{
    if (out != nullptr)
        for (const auto& column : m_columns)
            *out << column;
    return 0;
}

int CODBCExecuteDatabaseQuery::Serialize(ICacheInputStream* in)
{
    if (in != nullptr && in->FindSection(GetListKey().c_str()))
        for (auto& column : m_columns)
            *in >> column;
    return 0;
}

// Fetches all rows of the loaded statement into m_strResult and m_rows. m_rows has one entry per
// result set, and the first is added up front, so it exists even when no row arrives.
int CODBCExecuteDatabaseQuery::compute()
{
    MV_PROFILE_SCOPE("CODBCExecuteDatabaseQuery::compute");
    if (m_nLoadResult < 0 || m_nLoadResult == 300)
        return -1;
    try
    {
        m_rows.clear();
        m_rows.emplace_back();
        m_strResult = "<Result>";
        for (;;)
        {
            PreFetch();
            const SQLRETURN code = Fetch();
            if (code == SQL_SUCCESS)
            {
                PostFetch();
                continue;
            }
            if (code != SQL_NO_DATA)
            {
                OnSQLError("Fetching failed.");
                return -1;
            }
            // The end of one result set leads to the next. Without a statement handle there is
            // nothing more to ask for, and the loop ends after the first set.
            if (m_hStatement == SQL_NULL_HSTMT || Api()->SQLMoreResults(m_hStatement) != SQL_SUCCESS)
                break;
            m_columns.clear();
            if (BindColumns() != 0)
                return -1;
            // Opens the entry for the new result set; Fetch appends to the last entry, so its rows
            // would otherwise join those of the set before.
            m_rows.emplace_back();
        }
        m_strResult += "</Result>";
        return 0;
    }
    catch (const CCacheStreamError& error)
    {
        OnError(error.what());
        // An empty m_strResult means "not computed yet", so a later GetResult tries again instead
        // of handing out half-built XML.
        m_strResult.clear();
        return -1;
    }
    catch (...)
    {
        return -1;
    }
}

// Computes on first use and then returns the stored text. A run without rows still leaves
// "<Result></Result>", so it isn't repeated. GetResultVect uses the same test, and calling both
// costs one fetch.
std::string CODBCExecuteDatabaseQuery::GetResult()
{
    if (m_strResult.empty() && compute() != 0)
        return "<Error/>";
    return m_strResult;
}

MVDBResultVector CODBCExecuteDatabaseQuery::GetResultVect()
{
    if (m_strResult.empty() && compute() != 0)
        return MVDBResultVector();
    return m_rows;
}

// Names are stored before GetQuery is called, because a derived query such as the row count builds
// its text from them.
int CODBCExecuteDatabaseQuery::Load(const char* schema, const char* object)
{
    m_strSchema = schema != nullptr ? schema : "";
    m_strObject = object != nullptr ? object : "";
    std::string query;
    GetQuery(query);
    return Load(query);
}

int CODBCExecuteDatabaseQuery::Load(const std::string& query)
{
    m_strQuery = query;
    // Dropping the old result makes the next GetResult or GetResultVect fetch again. The load
    // result is kept because compute refuses to run after a failed load.
    m_strResult.clear();
    m_nLoadResult = Base::Load();
    return m_nLoadResult;
}

std::string& CODBCTableRowCountQuery::GetQuery(std::string& query)
{
    query.clear();
    m_pDatabaseSession->GetQuery(query, MVDB_QUERY_TABLEROWCOUNT, m_strSchema.c_str(), m_strObject.c_str(),
                                 true);
    return query;
}

// Takes the first column of the first row in the first result set as a decimal number. m_nRowCount
// changes only on success; no row, no digits or an overflow gives -1.
int CODBCTableRowCountQuery::compute()
{
    const int result = CODBCExecuteDatabaseQuery::compute();
    if (result != 0)
        return result;
    if (m_rows.empty() || m_rows.front().empty() || m_rows.front().front().empty())
        return -1;
    const std::string text = m_columns.empty() ? std::string() : m_rows.front().front().front().second;
    // strtoll reports overflow through errno and doesn't reset it on success, so an older error
    // must be cleared first.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno != 0)
        return -1;
    m_nRowCount = value;
    return 0;
}

int CODBCProcedureColumnQuery::OpenCursor()
{
    MV_PROFILE_SCOPE("CODBCProcedureColumnQuery::OpenCursor");
    std::string catalog;
    m_pDatabaseSession->GetCatalogName(catalog);
    // An empty name is passed as a null pointer, which in ODBC means no restriction; an empty
    // string would ask for procedures without a catalog or schema. The lambda returns a pointer
    // into its argument, so the string must outlive the call.
    auto text = [](const std::string& s)
    { return s.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); };
    auto length = [](const std::string& s) { return static_cast<SQLSMALLINT>(s.empty() ? 0 : SQL_NTS); };
    const SQLRETURN code = ::SQLProcedureColumns(
        m_hStatement, text(catalog), length(catalog), text(m_strSchema), length(m_strSchema),
        text(m_strObject), length(m_strObject), reinterpret_cast<SQLCHAR*>(const_cast<char*>("%")), 1);
    if (code < 0)
    {
        OnSQLError("Reading the procedure columns failed.");
        return -1;
    }
    return 0;
}

// Works in two stages: it reads the procedure's column descriptions, then loads the call itself.
// m_paramRows must be filled before GetQuery and Prepare, which take the markers and bindings from
// it.
int CODBCExecuteDatabaseProcedure::Load(const MVDBProcedureCall& call)
{
    MV_PROFILE_SCOPE("CODBCExecuteDatabaseProcedure::Load");
    m_call = call;
    m_strSchema = call.Schema;
    m_strObject = call.Procedure;
    IMVDBPtr<CODBCProcedureColumnQuery> columns(new CODBCProcedureColumnQuery(GetSession()));
    if (columns->Load(call.Schema.c_str(), call.Procedure.c_str()) != 0)
        return -1;
    // GetResult triggers the fetch here, and GetResultVect then returns the rows of that same run.
    LogTraceF("\n%s", columns->GetResult().c_str());
    m_paramRows = columns->GetResultVect();
    columns.Clear();
    std::string query;
    GetQuery(query);
    return CODBCExecuteDatabaseQuery::Load(query);
}

// Each part is preceded by its length, so different parameters can't run together into one key:
// "a" and "bc" give "1:a.2:bc.", while "ab" and "c" give "2:ab.1:c.".
std::string CODBCExecuteDatabaseProcedure::GetListKeyText() const
{
    std::string text;
    for (const auto& parameter : m_call.Parameters)
        for (const std::string* part : {&parameter.first, &parameter.second})
            text += std::to_string(part->size()) + ":" + *part + ".";
    return text;
}

// Builds the ODBC call escape with one marker per described parameter. With double quotes, schema
// dbo, procedure P, a return value and two parameters, the text is {? = call "dbo"."P"(?,?)}.
// Without parameters the parentheses stay, but empty.
std::string& CODBCExecuteDatabaseProcedure::GetQuery(std::string& query)
{
    const DB_VERSION_INFO version = m_pDatabaseSession->GetDbmsVersion();
    std::string open = GetIdentifierOpenQuote(version);
    std::string close = GetIdentifierCloseQuote(version);
    if (open.empty())
        open = close = "\"";
    std::string text = "call ";
    if (!m_call.Schema.empty())
        text += DelimitIdentifier(m_call.Schema, open, close) + ".";
    text += DelimitIdentifier(m_call.Procedure, open, close) + "(";
    bool returnValue = false;
    std::string markers;
    if (!m_paramRows.empty())
        for (const auto& row : m_paramRows.front())
        {
            // The return value is written ahead of the call and must not add a marker inside the
            // parentheses. Column type 5 is SQL_RETURN_VALUE.
            if (UpperCaseText(FindNamedValue(row, "column_name")).find("RETURN_VALUE") != std::string::npos ||
                FindNamedValue(row, "column_type") == "5")
                returnValue = true;
            else
                markers += markers.empty() ? "?" : ",?";
        }
    query = "{" + std::string(returnValue ? "? = " : "") + text + markers + ")}";
    return query;
}

int CODBCExecuteDatabaseProcedure::Prepare(const std::string& query)
{
    MV_PROFILE_SCOPE("CODBCExecuteDatabaseProcedure::Prepare");
    const int result = CODBCExecuteDatabaseQuery::Prepare(query);
    if (result < 0 || m_paramRows.empty())
        return result;
    m_paramColumns.clear();
    // The return value takes the first marker; the others follow in their order.
    std::vector<const MVDBResultRow*> ordered;
    // Binding goes by marker number, so this order has to agree with the text from GetQuery. The
    // pointers refer to rows in m_paramRows, which must stay unchanged during the loop.
    for (const auto& row : m_paramRows.front())
        if (FindNamedValue(row, "column_type") == "5")
            ordered.insert(ordered.begin(), &row);
        else
            ordered.push_back(&row);
    SQLUSMALLINT number = 0;
    for (const MVDBResultRow* row : ordered)
    {
        SQLSMALLINT direction =
            static_cast<SQLSMALLINT>(std::atoi(FindNamedValue(*row, "column_type").c_str()));
        // The column types for input, input/output and output have the same numbers as the binding
        // directions. A return value has no direction of its own and is bound as output.
        if (direction == SQL_RETURN_VALUE)
            direction = SQL_PARAM_OUTPUT;
        m_paramColumns.emplace_back();
        CODBCColumnBufferT<2048>& buffer = m_paramColumns.back();
        buffer.SetName(RemoveParameterSpecialChars(FindNamedValue(*row, "column_name")));
        buffer.column = ++number;
        const auto value = m_call.Parameters.find(buffer.name);
        // A parameter that is missing from the call or has an empty value leaves its buffer as it
        // was created.
        if (value != m_call.Parameters.end() && !value->second.empty())
        {
            // A value of 2047 bytes still fits beside the terminator; a longer one is refused
            // rather than cut, so the procedure doesn't run with a shortened argument.
            if (value->second.size() > sizeof(buffer.value) - 1)
            {
                OnError("A procedure parameter value is longer than 2047 bytes.");
                throw -1;
            }
            buffer.SetValue(value->second);
        }
        const SQLSMALLINT type =
            static_cast<SQLSMALLINT>(std::atoi(FindNamedValue(*row, "data_type").c_str()));
        // The driver keeps the addresses of the value and its indicator and uses them when the
        // statement runs, so both must stay in place until the output has been read.
        if (::SQLBindParameter(m_hStatement, number, direction, SQL_C_CHAR, type, 2047, 0, buffer.value,
                               sizeof(buffer.value) - 1, &buffer.indicator) < 0)
        {
            OnSQLError("Prepare query failed.");
            throw -1;
        }
    }
    return result;
}

int CODBCExecuteDatabaseProcedure::compute()
{
    MV_PROFILE_SCOPE("CODBCExecuteDatabaseProcedure::compute");
    // Result sets are read first, because ODBC drivers may fill output parameters only after all
    // results have been consumed.
    CODBCExecuteDatabaseQuery::compute();
    const std::string rows = m_strResult;
    m_strResult = "<Params>";
    if (!m_paramColumns.empty())
    {
        // The indicator decides whether the buffer counts: NULL becomes an empty text, whatever
        // bytes the buffer holds.
        for (auto& buffer : m_paramColumns)
            buffer.text = buffer.indicator == SQL_NULL_DATA ? std::string() : buffer.ValueText();
        m_columns = m_paramColumns;
        m_rows.emplace_back();
        m_rows.back().emplace_back();
        std::string element = "<Row ";
        for (const auto& column : m_columns)
            element += MakeXmlName(column.name) + "=\"" + EscapeBodyXmlText(column.text) + "\" ";
        m_strResult += element + "/>";
    }
    // Parameters come ahead of the result rows, for example <Params><Row id="7"
    // /></Params><Result></Result>.
    m_strResult += "</Params>" + rows;
    return CloseCursor();
}

// Sets up buffers by position and asks for no names, as GetColumnText reads the columns by index.
int CODBCAdditionalDatabaseQuery::BindColumns()
{
    MV_PROFILE_SCOPE("CODBCAdditionalDatabaseQuery::BindColumns");
    SQLSMALLINT count = 0;
    const SQLRETURN code = Api()->SQLNumResultCols(m_hStatement, &count);
    if (code != SQL_SUCCESS)
        return code;
    m_columns.clear();
    for (SQLSMALLINT i = 0; i < count; ++i)
    {
        m_columns.emplace_back();
        m_columns.back().column = static_cast<uint16_t>(i + 1);
    }
    return 0;
}

int CODBCAdditionalDatabaseQuery::PreFetch()
{
    MV_PROFILE_SCOPE("CODBCAdditionalDatabaseQuery::PreFetch");
    PrepareColumnsForRow(GetSession(), GetListKey(), m_columns);
    return 0;
}

SQLRETURN CODBCAdditionalDatabaseQuery::Fetch()
{
    if (m_columns.empty())
        return SQL_NO_DATA;
    ICacheInputStream* in = GetCacheInputStream(GetSession());
    const bool replayed = in != nullptr && in->FindSection(GetListKey().c_str());
    const SQLRETURN code = Base::Fetch();
    if (replayed || (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO))
        return code;
    // Unlike the general query, this one keeps the driver's indicator for an empty text and passes
    // the fetch code on unchanged.
    for (auto& column : m_columns)
    {
        SQLLEN indicator = SQL_NULL_DATA;
        const SQLRETURN read = ReadLongColumn(column.column, column.text, &indicator);
        if (read < 0)
            return read;
        column.SetValue(column.text.substr(0, sizeof(column.value) - 1));
        column.indicator = indicator;
    }
    return code;
}

// Returns 0 when at least one column has text, 1 when all are empty, and 100 when there is no data
// or no column. The cache is read first, since a replayed row has no text before that.
int CODBCAdditionalDatabaseQuery::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCAdditionalDatabaseQuery::PostFetch");
    Serialize(GetCacheInputStream(GetSession()));
    Serialize(GetCacheOutputStream(GetSession()));
    if (m_bNoData || m_columns.empty())
        return 100;
    for (const auto& column : m_columns)
        if (!column.text.empty())
            return 0;
    return 1;
}

int CODBCAdditionalDatabaseQuery::Serialize(ICacheOutputStream* out)
{
    if (out != nullptr)
        for (const auto& column : m_columns)
            *out << column;
    return 0;
}

int CODBCAdditionalDatabaseQuery::Serialize(ICacheInputStream* in)
{
    if (in != nullptr && in->FindSection(GetListKey().c_str()))
        for (auto& column : m_columns)
            *in >> column;
    return 0;
}

int CODBCAdditionalDatabaseQuery::Load(const char* catalog, const char* schema, const char* object, bool)
{
    m_strCatalog = catalog != nullptr ? catalog : "";
    return Load(schema, object);
}

int CODBCAdditionalDatabaseQuery::Load(const char* schema, const char* object)
{
    m_strSchema = schema != nullptr ? schema : "";
    m_strObject = object != nullptr ? object : "";
    return Base::Load();
}

// The index counts from 0, while the column numbers given to the driver count from 1. An index
// past the end gives an empty text, just like an empty column.
std::string CODBCAdditionalDatabaseQuery::GetColumnText(size_t index) const
{
    return index < m_columns.size() ? m_columns[index].text : std::string();
}
