// The characteristics query of a DB2 for i routine.
#include "CODBCRoutineHeaderQuery.h"

std::string& CODBCRoutineHeaderQuery::GetQuery(std::string& query)
{
    query.clear();
    m_pDatabaseSession->GetQuery(query, m_nQueryKind, m_strSchema.c_str(), m_strObject.c_str(), true);
    return query;
}
