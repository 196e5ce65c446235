// The parameters of one function.
#pragma once

#include "CODBCTextCursorList.h"

// Function parameters (kind 16) by schema, name and specific name: name and type for the
// PostgreSQL family, mode, name, type, length, precision and scale for DB2 for i.
class CODBCFunctionParamsList : public CODBCTextCursorList
{
public:
    explicit CODBCFunctionParamsList(CODBCDatabaseSession* session)
        : CODBCTextCursorList(session, 16, "FunctionParamsList", true)
    {
    }
    using CODBCTextCursorList::Load;
    int Load(const char* schema, const char* object, const char* specificName);
    std::string GetParamName() const;
    std::string GetParamType() const;
    std::string GetParamMode() const;
    std::string GetParamLength() const { return Column(4); }
    std::string GetParamPrecision() const { return Column(5); }
    std::string GetParamScale() const { return Column(6); }

protected:
    ~CODBCFunctionParamsList() override = default;
    std::vector<int> ColumnsRead() const override;
    int RowResult() override;

private:
    bool IsDb2ForI() const;
};
