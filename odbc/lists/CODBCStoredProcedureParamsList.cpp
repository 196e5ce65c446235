// The parameters of one stored procedure.
#include "CODBCStoredProcedureParamsList.h"

#include <map>

#include "CodeObjectTexts.h"

using namespace CodeText;

namespace
{

// Names for the field type codes that RowResult reads from column 3. The map is built once, on the
// first call. The spelling matters: CODBCStoredProcedureList::SetFirstBodyLine compares these
// names to add a length or precision and to turn DOUBLE into DOUBLE PRECISION.
const std::map<int, const char*>& InterbaseFieldTypes()
{
    static const std::map<int, const char*> types = {{2, "NUMERIC"},
                                                     {3, "DECIMAL"},
                                                     {7, "SMALLINT"},
                                                     {8, "INTEGER"},
                                                     {9, "QUAD"},
                                                     {10, "FLOAT"},
                                                     {11, "D_FLOAT"},
                                                     {12, "DATE"},
                                                     {13, "TIME"},
                                                     {14, "CHAR"},
                                                     {16, "INT64"},
                                                     {17, "BOOLEAN"},
                                                     {27, "DOUBLE"},
                                                     {35, "TIMESTAMP"},
                                                     {37, "VARCHAR"},
                                                     {40, "CSTRING"},
                                                     {45, "BLOB_ID"},
                                                     {261, "BLOB"},
                                                     {262, "BLOB SUB_TYPE TEXT"}};
    return types;
}

} // namespace

// Prepares the name and type that CreateItem copies, so it has to run first for a row. It gives
// 100 when the row holds no parameter: an empty column 3 on DB2 for i, a blank name elsewhere.
int CODBCStoredProcedureParamsList::RowResult()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureParamsList::PostFetch");
    if (IsDb2ForIProduct(Product()))
    {
        m_strName = Column(2);
        return Column(3).empty() ? 100 : 0;
    }
    m_strName = MVDBTrimRight(Column(2));
    if (m_strName.empty())
        return 100;
    // Code 37 gives "VARCHAR". A code outside the map gives an empty type name and the row is
    // still accepted.
    const auto found = InterbaseFieldTypes().find(ColumnInt(3));
    m_strFieldTypeName = found != InterbaseFieldTypes().end() ? found->second : "";
    return 0;
}

// On DB2 for i no item is made and the caller's pointer is left untouched, because the values are
// read from the list.
int CODBCStoredProcedureParamsList::CreateItem(IMVDBUnknown** item)
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureParamsList::CreateItem");
    if (IsDb2ForIProduct(Product()))
        return 0;
    IMVDBPtr<CStoredProcedureParamInfo> info(new CStoredProcedureParamInfo());
    // Column 1 tells the direction, where 0 is an input to the code that builds the DDL.
    info->ParamType = ColumnInt(1);
    info->Name = m_strName;
    info->TypeName = m_strFieldTypeName;
    info->Length = ColumnInt(4);
    info->Precision = ColumnInt(5);
    info->Scale = ColumnInt(6);
    return info->QueryInterface(IMVDBStoredProcedureParamInfo::GetIDI(), reinterpret_cast<void**>(item));
}
