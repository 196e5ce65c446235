// The update columns of one DB2 for i trigger.
#include "CODBCTriggerUpdateColumnsList.h"

#include "CodeObjectTexts.h"

using namespace CodeText;

CODBCTriggerUpdateColumnsList::CODBCTriggerUpdateColumnsList(CODBCDatabaseSession* session)
    : CODBCTextCursorList(session, 22, "TriggerUpdateColumnsList")
{
}

// Only Db2 for i has a column to read; for other products the list is empty, which is why
// RowResult looks at no column there.
std::vector<int> CODBCTriggerUpdateColumnsList::ColumnsRead() const
{
    return IsDb2ForIProduct(Product()) ? std::vector<int>{3} : std::vector<int>{};
}

int CODBCTriggerUpdateColumnsList::RowResult()
{
    MV_PROFILE_SCOPE("CODBCTriggerUpdateColumnsList::PostFetch");
    const DbmsDescriptor d = Product();
    // Leaves before column 3 is tested, since ColumnsRead did not ask for it on these products.
    if (!IsDb2ForIProduct(d))
        return 0;
    if (IsOldAs400(d))
        LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n", "CODBCTriggerUpdateColumnsList::PostFetch",
                  __LINE__);
    return Column(3).empty() ? 100 : 0;
}
