// The base of the characteristics queries of DB2 for i routines: the query of its kind by schema
// and name, read as the additional queries are.
#pragma once

#include <string>

#include "CODBCQueryRunners.h"

class CODBCRoutineHeaderQuery : public CODBCAdditionalDatabaseQuery
{
public:
    CODBCRoutineHeaderQuery(CODBCDatabaseSession* session, int queryKind, const char* typeName)
        : CODBCAdditionalDatabaseQuery(session), m_nQueryKind(queryKind), m_strTypeName(typeName)
    {
    }
    std::string& GetQuery(std::string& query) override;
    std::string& GetTypeName(std::string& name) override
    {
        name = m_strTypeName;
        return name;
    }

protected:
    ~CODBCRoutineHeaderQuery() override = default;

private:
    int m_nQueryKind;
    std::string m_strTypeName;
};
