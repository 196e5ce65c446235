// The event rows of one trigger.
#include "CODBCTriggerParamsList.h"

#include <map>

#include "CodeObjectTexts.h"
#include "DbmsCatalog.h"

using namespace CodeText;

namespace
{

// Odd codes are BEFORE and even ones AFTER, and the text keeps the order of the events, so 13 and
// 25 are separate entries. The code plus one, in binary, holds the timing in its lowest bit, then
// two bits per event with the first event lowest: 01 INSERT, 10 UPDATE, 11 DELETE. For example, 17
// gives 18, binary 10010: BEFORE, INSERT, then UPDATE.
const std::map<int, const char*>& InterbaseTriggerTypes()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // and the iterator RowResult takes from it stay valid.
    static const std::map<int, const char*> types = {{1, "BEFORE INSERT"},
                                                     {2, "AFTER INSERT"},
                                                     {3, "BEFORE UPDATE"},
                                                     {4, "AFTER UPDATE"},
                                                     {5, "BEFORE DELETE"},
                                                     {6, "AFTER DELETE"},
                                                     {11, "BEFORE UPDATE OR INSERT"},
                                                     {12, "AFTER UPDATE OR INSERT"},
                                                     {13, "BEFORE DELETE OR INSERT"},
                                                     {14, "AFTER DELETE OR INSERT"},
                                                     {17, "BEFORE INSERT OR UPDATE"},
                                                     {18, "AFTER INSERT OR UPDATE"},
                                                     {21, "BEFORE DELETE OR UPDATE"},
                                                     {22, "AFTER DELETE OR UPDATE"},
                                                     {25, "BEFORE INSERT OR DELETE"},
                                                     {26, "AFTER INSERT OR DELETE"},
                                                     {27, "BEFORE UPDATE OR DELETE"},
                                                     {28, "AFTER UPDATE OR DELETE"},
                                                     {77, "BEFORE DELETE OR INSERT OR UPDATE"},
                                                     {78, "AFTER DELETE OR INSERT OR UPDATE"},
                                                     {89, "BEFORE INSERT OR DELETE OR UPDATE"},
                                                     {90, "AFTER INSERT OR DELETE OR UPDATE"},
                                                     {107, "BEFORE UPDATE OR INSERT OR DELETE"},
                                                     {108, "AFTER UPDATE OR INSERT OR DELETE"},
                                                     {113, "BEFORE INSERT OR UPDATE OR DELETE"},
                                                     {114, "AFTER INSERT OR UPDATE OR DELETE"}};
    return types;
}

} // namespace

CODBCTriggerParamsList::CODBCTriggerParamsList(CODBCDatabaseSession* session)
    : CODBCTextCursorList(session, 23, "TriggerParamsList", true)
{
    // The trace line is the only effect here: construction still completes.
    if (IsOldAs400(Product()))
        LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n",
                  "CODBCTriggerParamsList::CODBCTriggerParamsList", __LINE__);
}

int CODBCTriggerParamsList::Load(const char* schema, const char* object, const char* table)
{
    return LoadKeyed(schema, object, table);
}

int CODBCTriggerParamsList::PreFetch()
{
    MV_PROFILE_SCOPE("CODBCTriggerParamsList::PreFetch");
    // The trace does not stop the fetch; the base class's result is returned either way.
    if (IsOldAs400(Product()))
        LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n", "CODBCTriggerParamsList::PreFetch",
                  __LINE__);
    return CODBCTextCursorList::PreFetch();
}

// The numbers must cover what RowResult and CreateItem use for the same product: on the PostgreSQL
// family RowResult tests 2 and CreateItem copies 1 to 5, on Db2 for i RowResult tests 6. Products
// that match neither test share the InterBase layout, with the type code in column 3.
std::vector<int> CODBCTriggerParamsList::ColumnsRead() const
{
    if (IsDb2ForIProduct(Product()))
        return {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    if (IsPostgresFamilyDbms(Product().DbmsType))
        return {1, 2, 3, 4, 5};
    return {1, 2, 3};
}

// Returns 0 for a usable row and 100, the value of SQL_NO_DATA, when the product's key column is
// empty. It has to run before CreateItem, which takes m_strTriggerType from it.
int CODBCTriggerParamsList::RowResult()
{
    MV_PROFILE_SCOPE("CODBCTriggerParamsList::PostFetch");
    const DbmsDescriptor d = Product();
    if (IsPostgresFamilyDbms(d.DbmsType))
        return Column(2).empty() ? 100 : 0;
    if (IsDb2ForIProduct(d))
    {
        if (IsOldAs400(d))
            LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n", "CODBCTriggerParamsList::PostFetch",
                      __LINE__);
        return Column(6).empty() ? 100 : 0;
    }
    // Indexes 1 and 2 are used directly below, so a shorter row is grown first; the maximum keeps
    // a longer row from being cut.
    m_values.resize(std::max<size_t>(m_values.size(), 4));
    m_values[1] = MVDBTrimRight(m_values[1]);
    m_values[2] = MVDBTrimRight(m_values[2]);
    // Tested after trimming, so a name made up only of blanks counts as empty too.
    if (m_values[1].empty())
        return 100;
    const auto found = InterbaseTriggerTypes().find(ColumnInt(3));
    if (found != InterbaseTriggerTypes().end())
        m_strTriggerType = found->second;
    return 0;
}

int CODBCTriggerParamsList::CreateItem(IMVDBUnknown** item)
{
    MV_PROFILE_SCOPE("CODBCTriggerParamsList::CreateItem");
    const DbmsDescriptor d = Product();
    // Succeeds without writing to item, so a caller has to test the pointer as well as the result.
    if (IsDb2ForIProduct(d))
        return 0;
    IMVDBPtr<CTriggerParamInfo> info(new CTriggerParamInfo());
    if (IsPostgresFamilyDbms(d.DbmsType))
    {
        // Columns 1 to 4 go to Texts 3 to 6; Texts 0 and 1 stay unset on this path.
        for (int i = 0; i < 4; ++i)
            info->Texts[3 + i] = Column(1 + i);
        // The REFERENCING clause of transition tables takes the trigger type's place.
        info->Texts[2] = Column(5);
    }
    else
    {
        info->Texts[0] = Column(1);
        info->Texts[1] = Column(2);
        info->Texts[2] = m_strTriggerType;
    }
    return info->QueryInterface(IMVDBTriggerParamInfo::GetIDI(), reinterpret_cast<void**>(item));
}
