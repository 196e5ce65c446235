// The event rows of one trigger.
#pragma once

#include "CODBCTextCursorList.h"

// Trigger event rows (kind 23): one item per event (PostgreSQL family; name, table and type code
// for Interbase and Firebird), the twelve trigger columns for DB2 for i (no items).
class CODBCTriggerParamsList : public CODBCTextCursorList
{
public:
    explicit CODBCTriggerParamsList(CODBCDatabaseSession* session);
    using CODBCTextCursorList::Load;
    // The rows of the trigger of that name on that table (any table when table is empty).
    int Load(const char* schema, const char* object, const char* table);
    int PreFetch() override;
    int CreateItem(IMVDBUnknown** item) override;
    // DB2 for i: the texts of result columns 3 to 12.
    std::string GetSystemTrigger(int index) const { return Column(3 + index); }
    std::string GetTriggerTypeText() const { return m_strTriggerType; }

protected:
    ~CODBCTriggerParamsList() override = default;
    std::vector<int> ColumnsRead() const override;
    int RowResult() override;

private:
    std::string m_strTriggerType;
};
