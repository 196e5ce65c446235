// Query runners: a query with any result columns run to its end, its rows given back as XML and
// as (name, value) pairs; the statement runner, the row count, the procedure-column query and the
// procedure call.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "CODBCObjectInfos.h"
#include "CODBCObjectList.h"

typedef std::vector<std::pair<std::string, std::string>> MVDBResultRow;
typedef std::vector<MVDBResultRow> MVDBResultSet;
typedef std::vector<MVDBResultSet> MVDBResultVector;

// The value of the first pair named name (exact comparison); empty when there is none.
std::string FindNamedValue(const MVDBResultRow& row, const std::string& name);

// Joins texts with a separator between them (none at the end).
struct TextJoiner
{
    std::string separator;
    std::string text;
    void operator()(const std::string& item) { text += item + separator; }
    std::string GetText() const
    {
        return text.empty() ? std::string() : text.substr(0, text.size() - separator.size());
    }
};

class CODBCExecuteDatabaseQuery : public CODBCListT<IMVDBListT<IMVDBObjectInfo>, IMVDBObjectInfo>
{
public:
    typedef CODBCListT<IMVDBListT<IMVDBObjectInfo>, IMVDBObjectInfo> Base;
    using Base::Load;

    explicit CODBCExecuteDatabaseQuery(CODBCDatabaseSession* session) : Base(session) {}

    std::string& GetQuery(std::string& query) override;
    // One buffer per result column, named by the preset names, then by the driver's names in lower case.
    int BindColumns() override;
    int PreFetch() override;
    // Every column's whole value is read after the fetch (values longer than a buffer are kept).
    SQLRETURN Fetch() override;
    int PostFetch() override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;
    std::string& GetTypeName(std::string& name) override
    {
        name = "ExecuteDatabaseQuery";
        return name;
    }

    // Runs every row of every result set into the result; 0 or -1.
    virtual int compute();
    // The result XML ("<Error/>" when the run fails).
    virtual std::string GetResult();
    virtual MVDBResultVector GetResultVect();
    // Loads the query that GetQuery builds for the schema and object.
    virtual int Load(const char* schema, const char* object) override;
    virtual int Load(const std::string& query);
    virtual int SetColumnNames(const std::list<std::string>& names);

    int Load(const char*, const char*, const char*, bool) override { return -3; }
    size_t GetColumnCount() const { return m_columns.size(); }
    // The query the runner was given.
    std::string GetListKeyText() const override { return m_strQuery; }

protected:
    ~CODBCExecuteDatabaseQuery() override = default;

    std::string m_strQuery;
    std::string m_strResult;
    MVDBResultVector m_rows;
    std::list<std::string> m_columnNames;
    std::deque<CODBCColumnBufferT<2048>> m_columns;
    // The result of the last Load: a runner whose cursor never opened has no rows to compute.
    int m_nLoadResult = -1;
};

// Runs one statement that returns no items.
class CODBCSqlStatement : public CODBCObjectList
{
public:
    explicit CODBCSqlStatement(CODBCDatabaseSession* session) : CODBCObjectList(session) {}
    void SetQuery(const std::string& sql) { m_strSql = sql; }
    std::string& GetQuery(std::string& query, const std::string&, const std::string&,
                          const std::string&) override
    {
        query = m_strSql;
        return query;
    }
    // A statement may return no columns: nothing is bound then.
    int BindColumns() override { return 0; }
    // Run as given, in one round trip: no prepared statement is made for a statement run once.
    int Prepare(const std::string& query) override
    {
        m_directQuery = query;
        return 0;
    }
    int Execute() override
    {
        return Api()->SQLExecDirect(
            m_hStatement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(m_directQuery.c_str())), SQL_NTS);
    }
    // A direct statement runs in the session's current database, and a "use" it runs stays in force.
    int ChangeDatabase(const std::string&) override { return 0; }
    int CreateItem(IMVDBObjectInfo**) override { return -3; }
    std::string GetListKeyText() const override { return m_strSql; }
    std::string& GetTypeName(std::string& name) override
    {
        name = "SqlStatement";
        return name;
    }

protected:
    ~CODBCSqlStatement() override = default;

private:
    std::string m_directQuery;

private:
    std::string m_strSql;
};

// Counts the rows of one table with the product's row-count query (names delimited).
class CODBCTableRowCountQuery : public CODBCExecuteDatabaseQuery
{
public:
    explicit CODBCTableRowCountQuery(CODBCDatabaseSession* session) : CODBCExecuteDatabaseQuery(session) {}
    std::string& GetQuery(std::string& query) override;
    std::string& GetTypeName(std::string& name) override
    {
        name = "TableRowCountQuery";
        return name;
    }
    // Runs the query; 0 with the count read as a 64-bit number, -1 when no count came back.
    int compute() override;
    int64_t GetRowCount() const { return m_nRowCount; }
    // The count query follows from the table name.
    std::string GetListKeyText() const override { return std::string(); }

protected:
    ~CODBCTableRowCountQuery() override = default;

private:
    int64_t m_nRowCount = 0;
};

// The driver's procedure-columns catalog call for one procedure.
class CODBCProcedureColumnQuery : public CODBCExecuteDatabaseQuery
{
public:
    explicit CODBCProcedureColumnQuery(CODBCDatabaseSession* session) : CODBCExecuteDatabaseQuery(session) {}
    int OpenCursor() override;
    std::string& GetTypeName(std::string& name) override
    {
        name = "ProcedureColumnQuery";
        return name;
    }

protected:
    ~CODBCProcedureColumnQuery() override = default;
};

// One stored-procedure call with its parameters bound as text.
class CODBCExecuteDatabaseProcedure : public CODBCExecuteDatabaseQuery
{
public:
    using CODBCExecuteDatabaseQuery::Load;
    explicit CODBCExecuteDatabaseProcedure(CODBCDatabaseSession* session) : CODBCExecuteDatabaseQuery(session)
    {
    }
    int Load(const MVDBProcedureCall& call);
    // The call escape with delimited schema and procedure names.
    std::string& GetQuery(std::string& query) override;
    int Prepare(const std::string& query) override;
    int compute() override;
    // The parameter values (the call itself follows from the schema and name).
    std::string GetListKeyText() const override;
    std::string& GetTypeName(std::string& name) override
    {
        name = "ExecuteDatabaseProcedure";
        return name;
    }

protected:
    ~CODBCExecuteDatabaseProcedure() override = default;

private:
    MVDBProcedureCall m_call;
    std::deque<CODBCColumnBufferT<2048>> m_paramColumns;
    MVDBResultVector m_paramRows;
};

// The base of small queries whose columns are read as texts by position (procedure and function
// headers, view and column comments); the derived class gives the query and its type name.
class CODBCAdditionalDatabaseQuery : public CODBCListT<IMVDBListT<IMVDBUnknown>, IMVDBUnknown>
{
public:
    typedef CODBCListT<IMVDBListT<IMVDBUnknown>, IMVDBUnknown> Base;
    using Base::Load;

    explicit CODBCAdditionalDatabaseQuery(CODBCDatabaseSession* session) : Base(session) {}

    // One buffer per result column, without names. Values are read whole after each fetch, so a
    // long comment is never cut (the value area keeps its first 127 bytes).
    int BindColumns() override;
    int PreFetch() override;
    SQLRETURN Fetch() override;
    // 0 for a row with a value, 1 skips a row whose columns are all empty, 100 at the end of the rows.
    int PostFetch() override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;

    // Stores the request and loads.
    int Load(const char* catalog, const char* schema, const char* object, bool withBody) override;
    int Load(const char* schema, const char* object) override;

    // The whole text of the column at a zero-based position of the current row; empty past the last.
    std::string GetColumnText(size_t index) const;
    size_t GetColumnCount() const { return m_columns.size(); }

protected:
    ~CODBCAdditionalDatabaseQuery() override = default;

    std::deque<CODBCColumnBufferT<128>> m_columns;
};

// Removes & < > ' " @ and form feed from a parameter name.
std::string RemoveParameterSpecialChars(const std::string& name);
