// A back-end that answers each executed statement with the next scripted result set and records
// what it ran, for the catalogue queries of products that cannot run here.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "DatabaseApi.h"

namespace ReaderTest
{

// Records every executed statement and answers each with the next scripted result set.
class CScriptedCatalogApi : public CDatabaseApiFake
{
public:
    using Rows = std::vector<std::vector<const char*>>; // a null cell is NULL

    // The handle is the statement's 1-based position in results: the first allocation makes the
    // size 1 and hands out 1, which At turns back into index 0. Counting from 1 keeps a null
    // handle from ever standing for a statement.
    SQLRETURN SQLAllocStmt(SQLHDBC, SQLHSTMT* stmt) override
    {
        results.emplace_back();
        *stmt = reinterpret_cast<SQLHSTMT>(results.size());
        return SQL_SUCCESS;
    }
    SQLRETURN SQLError(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR* state, SQLINTEGER* native, SQLCHAR* text,
                       SQLSMALLINT size, SQLSMALLINT* length) override
    {
        // A SQLSTATE is five characters, so the buffer must hold 6 bytes with the terminator.
        std::snprintf(reinterpret_cast<char*>(state), 6, "01000");
        *native = 0;
        // The text is cut to the caller's buffer, while the length reported below is that of the
        // whole diagnostic.
        std::snprintf(reinterpret_cast<char*>(text), static_cast<size_t>(size), "%s", diagnostic.c_str());
        *length = static_cast<SQLSMALLINT>(diagnostic.size());
        return SQL_SUCCESS;
    }
    SQLRETURN SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER) override
    {
        executed.push_back(reinterpret_cast<const char*>(text));
        // A scripted failure still records the statement text but consumes no result set, so
        // script keeps its place for the next successful execution.
        if (execResult != SQL_SUCCESS)
            return execResult;
        Result& result = At(stmt);
        // With the script used up a statement succeeds and its rows stay as they were; a new
        // statement has none, so its first fetch answers SQL_NO_DATA.
        if (!script.empty())
        {
            result.rows = script.front();
            script.pop_front();
        }
        return SQL_SUCCESS;
    }
    SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value, SQLLEN size,
                         SQLLEN* indicator) override
    {
        At(stmt).bound.push_back({column, type, value, size, indicator});
        return SQL_SUCCESS;
    }
    SQLRETURN SQLFetch(SQLHSTMT stmt) override
    {
        Result& result = At(stmt);
        if (result.next >= result.rows.size())
            return SQL_NO_DATA;
        const auto& row = result.rows[result.next++];
        for (const Binding& b : result.bound)
        {
            // ODBC columns count from 1, hence the minus one. A binding beyond the end of a
            // scripted row reads as NULL, so a test may leave out trailing cells.
            const char* cell = b.column <= row.size() ? row[b.column - 1] : nullptr;
            if (b.indicator != nullptr)
                *b.indicator = cell == nullptr ? SQL_NULL_DATA : static_cast<SQLLEN>(std::strlen(cell));
            // A NULL cell leaves the bound buffer untouched; only the indicator tells the caller
            // about it.
            if (cell == nullptr)
                continue;
            if (b.type == SQL_C_CHAR)
                std::snprintf(static_cast<char*>(b.value), static_cast<size_t>(b.size), "%s", cell);
            else if (b.type == SQL_C_SLONG)
                *static_cast<SQLINTEGER*>(b.value) = std::atoi(cell);
            else if (b.type == SQL_C_SBIGINT)
                *static_cast<int64_t*>(b.value) = std::atoll(cell);
            else if (b.type == SQL_C_DOUBLE)
                *static_cast<double*>(b.value) = std::atof(cell);
        }
        return SQL_SUCCESS;
    }

    std::deque<Rows> script;
    std::vector<std::string> executed;
    SQLRETURN execResult = SQL_SUCCESS;
    std::string diagnostic = "a warning";

private:
    struct Binding
    {
        SQLUSMALLINT column;
        SQLSMALLINT type;
        // Points into the caller's memory, which must stay valid for as long as rows are fetched
        // on the statement.
        SQLPOINTER value;
        SQLLEN size;
        SQLLEN* indicator;
    };
    struct Result
    {
        Rows rows;
        size_t next = 0;
        std::vector<Binding> bound;
    };
    // Accepts only handles given out by SQLAllocStmt; there is no range check.
    Result& At(SQLHSTMT stmt) { return results[reinterpret_cast<size_t>(stmt) - 1]; }
    // Entries are never removed, so a handle keeps its index for the life of the fake.
    std::deque<Result> results;
};

} // namespace ReaderTest
