// The type-mapping range of the rules through the DatabaseInfo builder of the source session.
#include "RuleTypeRange.h"

#include "IMVDBDatabaseInfo.h"
#include "IMVDBDatabaseSession.h"
#include "MVDBMain.h"
#include "XMLDatabaseInfoBuilder.h"

// Ties an XML builder to the source's session and returns the text it writes for the target's
// version; without a target or its version the result is empty and no builder is made.
std::string GetDataTypeMappingRange(IMVDBDatabaseInfo2* source, IMVDBDatabaseInfo2* target,
                                    const std::string& sourceName, const std::string& canonicalName,
                                    int32_t length, int32_t precision, int32_t scale)
{
    std::string out;
    if (target == nullptr || target->GetDbmsVersionPtr() == nullptr)
        return out;
    CXMLDatabaseInfoBuilder builder;
    IMVDBPtr<IMVDBDatabaseSession> session;
    // A null source leaves the session pointer empty, and the builder is still asked.
    if (source != nullptr)
        source->QueryInterface(IMVDBDatabaseSession::GetIDI(), session.GetVoidAddressOf());
    builder.SetDatabaseSession(session.Get());
    builder.GetDBMSToDBMSDataTypeMapping(*target->GetDbmsVersionPtr(), sourceName, canonicalName, length,
                                         precision, scale, out);
    return out;
}
