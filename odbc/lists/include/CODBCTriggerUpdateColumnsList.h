// The update columns of one DB2 for i trigger.
#pragma once

#include "CODBCTextCursorList.h"

// The update columns of one DB2 for i trigger (kind 22).
class CODBCTriggerUpdateColumnsList : public CODBCTextCursorList
{
public:
    explicit CODBCTriggerUpdateColumnsList(CODBCDatabaseSession* session);
    std::string GetUpdateColumn() const { return Column(3); }

protected:
    ~CODBCTriggerUpdateColumnsList() override = default;
    std::vector<int> ColumnsRead() const override;
    int RowResult() override;
};
