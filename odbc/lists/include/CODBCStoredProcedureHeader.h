// The characteristics of a DB2 for i stored procedure (kind 19).
#pragma once

#include "CODBCRoutineHeaderQuery.h"

class CODBCStoredProcedureHeader : public CODBCRoutineHeaderQuery
{
public:
    explicit CODBCStoredProcedureHeader(CODBCDatabaseSession* session)
        : CODBCRoutineHeaderQuery(session, 19, "StoredProcedureHeader")
    {
    }

protected:
    ~CODBCStoredProcedureHeader() override = default;
};
