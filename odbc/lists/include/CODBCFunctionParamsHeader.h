// The characteristics of a DB2 for i function (kind 18).
#pragma once

#include "CODBCRoutineHeaderQuery.h"

class CODBCFunctionParamsHeader : public CODBCRoutineHeaderQuery
{
public:
    explicit CODBCFunctionParamsHeader(CODBCDatabaseSession* session)
        : CODBCRoutineHeaderQuery(session, 18, "FunctionParamsHeader")
    {
    }

protected:
    ~CODBCFunctionParamsHeader() override = default;
};
