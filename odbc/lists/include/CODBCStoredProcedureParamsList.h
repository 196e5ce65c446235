// The parameters of one stored procedure.
#pragma once

#include "CODBCTextCursorList.h"

// Procedure parameters (kind 14): six texts per row for DB2 for i (no items), typed items for
// the other products (Interbase and Firebird).
class CODBCStoredProcedureParamsList : public CODBCTextCursorList
{
public:
    explicit CODBCStoredProcedureParamsList(CODBCDatabaseSession* session)
        : CODBCTextCursorList(session, 14, "StoredProcedureParamsList")
    {
    }
    int CreateItem(IMVDBUnknown** item) override;
    std::string GetParamMode() const { return Column(1); }
    std::string GetParamName() const { return m_strName; }
    std::string GetParamType() const { return Column(3); }
    std::string GetParamLength() const { return Column(4); }
    std::string GetParamPrecision() const { return Column(5); }
    std::string GetParamScale() const { return Column(6); }
    std::string GetFieldTypeName() const { return m_strFieldTypeName; }

protected:
    ~CODBCStoredProcedureParamsList() override = default;
    std::vector<int> ColumnsRead() const override { return {1, 2, 3, 4, 5, 6}; }
    int RowResult() override;

private:
    std::string m_strName;
    std::string m_strFieldTypeName;
};
