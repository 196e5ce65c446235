/*
 * Loads the result of one system query into an in-memory table and puts that table into the
 * session's cache under the query's name. CacheSystemTable drives it in a fixed order: SetTable,
 * then Load, then compute. While compute runs the base class's read, Fetch collects a row as text
 * in m_row and PostFetch appends it to m_table.
 */
#include "CODBCSystemTableQuery.h"

#include <chrono>

#include "DatabaseApiOpt.h"
#include "MVDBModule.h"

SQLRETURN CODBCSystemTableQuery::Fetch()
{
    MV_PROFILE_SCOPE("CODBCSystemTableQuery::Fetch");
    if (m_columns.empty())
        return SQL_NO_DATA;
    SQLRETURN code = Base::Fetch();
    // A warning still comes with a row, so it is folded into success before the test below would
    // drop it.
    if (code == SQL_SUCCESS_WITH_INFO)
        code = SQL_SUCCESS;
    if (code != SQL_SUCCESS)
        return code;
    m_row.clear();
    for (const auto& column : m_columns)
    {
        std::string text;
        SQLLEN indicator = SQL_NULL_DATA;
        const SQLRETURN read = ReadLongColumn(column.column, text, &indicator);
        if (read < 0)
            return read;
        // A null is stored as the word NULL, while an empty string stays empty.
        m_row.push_back(indicator == SQL_NULL_DATA ? std::string("NULL") : text);
    }
    return SQL_SUCCESS;
}

int CODBCSystemTableQuery::PostFetch()
{
    m_table.rows.push_back(m_row);
    ++m_nRowCount;
    return 0;
}

int CODBCSystemTableQuery::compute()
{
    MV_PROFILE_SCOPE("CODBCSystemTableQuery::compute");
    m_table.Clear();
    m_table.name = m_strTableName;
    m_nRowCount = 0;
    // The names are read while the result is open: a driver may forget them once it ends.
    for (size_t i = 0; i < m_columns.size(); ++i)
    {
        char name[1024] = {0};
        SQLSMALLINT length = 0;
        // ODBC counts columns from 1, so index 0 asks for column 1. The first failure ends the
        // loop and keeps the names read so far.
        if (!SQL_SUCCEEDED(Api()->SQLColAttribute(m_hStatement, static_cast<SQLUSMALLINT>(i + 1),
                                                  SQL_DESC_NAME, name, 1023, &length, nullptr)))
            break;
        m_table.columnNames.push_back(name);
    }
    const int result = CODBCExecuteDatabaseQuery::compute();
    // Indexes need the rows in place, so they are built after the read and before the table enters
    // the cache.
    m_table.BuildIndexes(m_keys);
    CDatabaseApiOpt* cached = GetSession()->GetCachedApi();
    if (cached == nullptr)
        return -1;
    cached->GetCachedTables()[m_strTableName] = m_table;
    LogTraceF("Ok (%ld row(s)", m_nRowCount);
    return result;
}

int CacheSystemTable(CODBCDatabaseSession* session, const QueryDefinition& query)
{
    const auto start = std::chrono::steady_clock::now();
    IMVDBPtr<CODBCSystemTableQuery> table(new CODBCSystemTableQuery(session));
    table->SetTable(query.name, query.keys);
    // The cursor's own trace comes before the table's line, so the line stays whole.
    const int loaded = table->Load(query.body);
    LogTraceF("\nCaching system table (%s)...", query.name.c_str());
    if (loaded != 0)
    {
        LogTrace("Failed (loading)");
        return -1;
    }
    if (table->compute() != 0)
    {
        LogTrace("Failed (caching)");
        return -1;
    }
    // Whole seconds, cut off: 900 milliseconds are logged as 0.
    const long seconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
    LogTraceF(", %ld sec)", seconds);
    return 0;
}
