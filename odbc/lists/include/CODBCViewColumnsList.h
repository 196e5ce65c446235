// The column names of one view, in order.
#pragma once

#include "CODBCTextCursorList.h"

// The column names of one view, in order (kind 10).
class CODBCViewColumnsList : public CODBCTextCursorList
{
public:
    explicit CODBCViewColumnsList(CODBCDatabaseSession* session)
        : CODBCTextCursorList(session, 10, "ViewColumnsList")
    {
    }
    int CreateItem(IMVDBUnknown** item) override;
    std::string GetColumnName() const { return m_strColumnName; }

protected:
    ~CODBCViewColumnsList() override = default;
    std::vector<int> ColumnsRead() const override { return {1, 2}; }
    int RowResult() override;

private:
    std::string m_strColumnName;
};
