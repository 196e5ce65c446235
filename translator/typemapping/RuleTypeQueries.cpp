// A rule's type-mapping question answered over both database infos.
#include "RuleTypeQueries.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdlib>
#include <sstream>

#include "CRegex.h"
#include "DbmsCatalog.h"
#include "IMVDBDatabaseInfo.h"
#include "IMVDBDatabaseSession.h"
#include "IdentifierRules.h"
#include "MVDBMain.h"
#include "RuleTypeMapping.h"
#include "TypeCatalogRecords.h"
#include "TypeMapping.h"

namespace
{

// Turns a rule's loosely typed arguments (quoted names, sizes as doubles) into one
// DataTypeRuleQuery and has the type mapping answer it as XML or delimited text. MapRuleDataType
// is the way in: PrepareRuleDataType resolves a user-defined type, looks up the catalogue record
// of the resulting name and adjusts sizes for the product pair, in that order, because each step
// reads what the one before it left. UserTypeQueryNeeded spares the per-name query where the
// cached list of domains already rules a match out. The functions keep no changing state of their
// own.
constexpr int kUserTypeQuery = 6;

bool Same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// A number truncated toward zero; out of the 32-bit range (or NaN) it is `otherwise`.
int32_t Truncate(double value, int32_t otherwise)
{
    // The open bounds admit fractions that truncation brings back into range: 2147483647.9 gives
    // 2147483647 and -2147483648.5 gives -2147483648. The test is negated so that NaN, which fails
    // every comparison, takes the fallback too.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return otherwise;
    return static_cast<int32_t>(value);
}

// Lengths keep their sign and saturate at the 32-bit ends (rules pass -1 for "any").
int32_t TruncateLength(double value)
{
    // NaN has to leave first: it would pass both range tests below and reach the cast, which is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0)
        return INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

// Tells a type text with a real size from one without: VARCHAR(20) gives true, DATE and VARCHAR(0)
// give false. A digit in the name counts as well, so INT8 gives true.
bool HasSignificantDigit(const std::string& text)
{
    return text.find_first_of("123456789") != std::string::npos;
}

// Every domain's name on a PostgreSQL source, read once a session (the answer is cached).
constexpr const char* kPostgreSqlDomainNamesQuery =
    "SELECT typname AS domain_name FROM pg_catalog.pg_type WHERE typtype = 'd'";

// ASCII letters, digits, "_" and spaces, within a PostgreSQL name's 63 bytes (the server cuts a
// longer literal to that length before it compares).
bool IsPlainTypeName(const std::string& name)
{
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == ' '))
            return false;
    return !name.empty() && name.size() <= 63;
}

} // namespace

// Answers true whenever there is doubt: that costs one more query, while a wrong false would leave
// a domain unresolved.
bool UserTypeQueryNeeded(IMVDBDatabaseInfo2* sourceInfo, const std::string& typeName)
{
    // The user-type query matches a domain of that name, or of the name in lower case, in any
    // schema: a plain name that no domain has (compared without regard to ASCII case) finds none.
    const DB_VERSION_INFO* version = sourceInfo != nullptr ? sourceInfo->GetDbmsVersionPtr() : nullptr;
    if (version == nullptr || version->primary.DbmsType != MVDB_DB_POSTGRESQL || !IsPlainTypeName(typeName))
        return true;
    // A session that records or replays its queries keeps asking the ones it always did.
    std::istream* replay = nullptr;
    std::ostream* record = nullptr;
    if ((sourceInfo->GetInputStream(&replay) == 0 && replay != nullptr) ||
        (sourceInfo->GetOutputStream(&record) == 0 && record != nullptr))
        return true;
    std::string answer;
    // A failed listing proves nothing about the name, so the per-name query is still asked.
    if (sourceInfo->ExecuteDatabaseQueryCached(kPostgreSqlDomainNamesQuery, answer, true) < 0)
        return true;
    // The leading space ties the match to a whole attribute name, not the tail of a longer one.
    static const std::string kAttribute = " domain_name=\"";
    for (size_t at = answer.find(kAttribute); at != std::string::npos; at = answer.find(kAttribute, at))
    {
        at += kAttribute.size();
        const size_t end = answer.find('"', at);
        // A value without its closing quote means the list cannot be read to its end, so the name
        // may still be in it.
        if (end == std::string::npos)
            return true;
        const std::string name = answer.substr(at, end - at);
        // The server folds the name with its own locale: a domain name beyond ASCII may match.
        for (const unsigned char c : name)
            if (c >= 0x80)
                return true;
        if (Same(name, typeName.c_str()))
            return true;
        at = end;
    }
    return false;
}

int32_t ExtractSizeSolumn(const std::string& text)
{
    MV_PROFILE_SCOPE("ExtractSizeSolumn");
    const size_t open = text.find('(');
    const size_t close = text.find(')');
    if (text.empty() || open == std::string::npos || close == std::string::npos)
        return -1;
    // For a text such as ")(" the length computed below would wrap round.
    if (close < open)
        return -1;
    std::istringstream stream(text.substr(open + 1, close - open - 1));
    unsigned long value = 0;
    // Reading stops at the first character that is not a digit, so "NUMBER(10,2)" gives 10, and
    // "CHAR(MAX)" fails and gives -1. A value above INT32_MAX is refused before the cast.
    if (!(stream >> value) || value > static_cast<unsigned long>(INT32_MAX))
        return -1;
    return static_cast<int32_t>(value);
}

// Works on its own copy. The emptied target also keeps the exact flag off in PrepareRuleDataType
// and lets a UNIQUEIDENTIFIER fall back to size 16 there.
RuleTypeArguments DefaultRuleTypeArguments(RuleTypeArguments arguments)
{
    arguments.ruleTypeName = arguments.sourceTypeName;
    arguments.ruleLength1 = -1;
    arguments.ruleLength2 = -1;
    arguments.ruleMinScale = arguments.precision;
    arguments.ruleMaxScale = arguments.scale;
    arguments.ruleFlag = arguments.sourceFlag;
    arguments.ruleTarget.clear();
    return arguments;
}

// Writes q only at the end, so after a false result it still holds what the caller put in.
bool PrepareRuleDataType(IMVDBDatabaseInfo2* sourceInfo, IMVDBDatabaseInfo2* targetInfo,
                         const RuleTypeArguments& a, bool asXml, DataTypeRuleQuery& q)
{
    std::string typeName = UnquoteIdentifier(a.sourceTypeName);
    std::string ruleName = UnquoteIdentifier(a.ruleTypeName);
    // The larger length counts: -1 and 50 give 50, and only two open lengths stay -1.
    int32_t length = TruncateLength(std::max(a.length1, a.length2));
    const int32_t precision = Truncate(a.precision, 0);
    int32_t scale = Truncate(a.scale, 0);
    const int32_t ruleLength = TruncateLength(std::max(a.ruleLength1, a.ruleLength2));
    std::string ruleTarget = a.ruleTarget;
    bool complete = a.complete;

    const DB_VERSION_INFO* sourceVersion = sourceInfo != nullptr ? sourceInfo->GetDbmsVersionPtr() : nullptr;
    const DB_VERSION_INFO* targetVersion = targetInfo != nullptr ? targetInfo->GetDbmsVersionPtr() : nullptr;
    // Also guards the calls through sourceInfo below, which do not test it again.
    if (sourceVersion == nullptr || targetVersion == nullptr)
        return false;
    const DbmsDescriptor& s = sourceVersion->primary;
    const DbmsDescriptor& t = targetVersion->primary;

    // A user-defined type maps as its base type.
    IMVDBPtr<IMVDBDatabaseSession> session;
    sourceInfo->QueryInterface(IMVDBDatabaseSession::GetIDI(), session.GetVoidAddressOf());
    std::string query;
    if (session && !typeName.empty() && UserTypeQueryNeeded(sourceInfo, typeName))
        session->GetQuery(query, kUserTypeQuery, typeName.c_str());
    std::string answer;
    if (!query.empty() && sourceInfo->ExecuteDatabaseQueryCached(query.c_str(), answer, true) >= 0 &&
        !answer.empty())
    {
        // The attributes must stand in this order, one space apart. Their values may be empty,
        // which atoi turns into 0.
        CRegex expression("(?m)col_type=\"([\\w]*)\" col_width=\"([\\w]*)\" col_scale=\"([\\w]*)\"");
        if (expression.Match(answer))
        {
            const std::string given = a.sourceTypeName;
            typeName = expression.GetGroup(1);
            // Sizes given with the column win over those of the user type. With 0 and 0, an answer
            // of width 10 and scale 2 is taken over; a given length of 5 stays.
            if (length == 0 && scale == 0)
            {
                length = std::atoi(expression.GetGroup(2).c_str());
                scale = std::atoi(expression.GetGroup(3).c_str());
            }
            // The rule has to name the base type as well, or it would be compared with a type name
            // that has just been replaced.
            ruleName = typeName;
            if (asXml && s.DbmsType == MVDB_DB_SYBASE && s.SubType == 1 && t.DbmsType == MVDB_DB_MSSQL)
                ruleTarget = given;
        }
    }

    const int32_t typeId = a.internalTypeName.empty() ? -1 : GetInternalTypeIdByName(a.internalTypeName);
    const SourceTypeRecord* record = FindSourceTypeRecordById(*sourceVersion, typeName, typeId);
    if (record != nullptr)
    {
        // The record's maximum size, changed for this mapping only.
        int32_t maxSize = record->MaxSize;
        bool timestamp = false;
        if (!asXml)
        {
            if (s.DbmsType == MVDB_DB_MSSQL &&
                (t.DbmsType == MVDB_DB_DB2 || t.DbmsType == MVDB_DB_SAP_HANA ||
                 t.DbmsType == MVDB_DB_HIRDB) &&
                ruleName == "UNIQUEIDENTIFIER")
            {
                // A rule target of CHAR(36) gives 36, and one without a size gives 16. The value
                // takes effect only where the length is taken from maxSize below.
                const int32_t size = ExtractSizeSolumn(ruleTarget);
                maxSize = size == -1 ? 16 : size;
            }
            if (Same(typeName, "MONEY") && length == 0 && scale == 0 && s.DbmsType == MVDB_DB_INFORMIX &&
                t.DbmsType == MVDB_DB_MSSQL)
            {
                // An Informix MONEY without sizes is treated as MONEY(16,2). This must precede the
                // size test below, which would otherwise see a bare type.
                length = 16;
                scale = 2;
            }
            if (s.DbmsType == MVDB_DB_POSTGRESQL && t.DbmsType == MVDB_DB_ORA && Same(typeName, "TIMESTAMP"))
            {
                // The length carries the fraction digits here: 3 gives scale 3, while 0 and 9 both
                // give 6. The flag then keeps the catalogue defaults from overwriting it.
                scale = length != 0 && length <= 6 ? length : 6;
                timestamp = true;
            }
        }
        if (!timestamp)
        {
            // An open length without a scale, or a type that takes no parameters, gets the
            // record's maximum sizes.
            if ((length < 0 && scale == 0) || record->CreateParams == nullptr ||
                record->CreateParams[0] == '\0')
            {
                length = maxSize;
                scale = record->MaxScale;
            }
            else if (!HasSignificantDigit(GetCompleteTypeName(*sourceVersion, typeName, length, scale, length,
                                                              record->TypeId)))
            {
                const auto in = [](int32_t dbms, std::initializer_list<int32_t> list)
                {
                    for (const int32_t d : list)
                        if (d == dbms)
                            return true;
                    return false;
                };
                const bool wideTargets =
                    in(t.DbmsType, {MVDB_DB_NEOVIEW, MVDB_DB_HPNonStop, MVDB_DB_VERTICA_ANALYTIC_DATABASE});
                // A text without a digit from 1 to 9, such as TIMESTAMP(0), clears the request for
                // the complete text. For the pairs listed here the caller's choice stands.
                bool keep = (in(s.DbmsType, {MVDB_DB_TERADATA, MVDB_DB_NEOVIEW, MVDB_DB_HPNonStop,
                                             MVDB_DB_VERTICA_ANALYTIC_DATABASE}) &&
                             Same(typeName, "TIMESTAMP")) ||
                            (s.DbmsType == MVDB_DB_ORA && wideTargets && Same(typeName, "NUMBER"));
                if (!asXml)
                    keep = keep ||
                           (s.DbmsType == MVDB_DB_NEOVIEW &&
                            in(t.DbmsType,
                               {MVDB_DB_MSSQL, MVDB_DB_VERTICA_ANALYTIC_DATABASE, MVDB_DB_TERADATA}) &&
                            Same(typeName, "TIME")) ||
                           (s.DbmsType == MVDB_DB_ORA && t.DbmsType == MVDB_DB_HIRDB &&
                            Same(typeName, "TIMESTAMP"));
                if (!keep)
                    complete = false;
            }
        }
        // Runs after the defaults, so 3 replaces a scale taken from the record.
        if (!asXml && s.DbmsType == MVDB_DB_SYBASE && s.SubType == 2 && t.DbmsType == MVDB_DB_MSSQL &&
            Same(typeName, "TIME"))
            scale = 3;
    }

    q = DataTypeRuleQuery();
    q.source = *sourceVersion;
    q.target = *targetVersion;
    q.sourceTypeName = typeName;
    q.internalTypeName = a.internalTypeName;
    q.sourceLength = length;
    q.sourceLength2 = length;
    q.sourcePrecision = precision;
    q.sourceScale = scale;
    q.sourceFlag = a.sourceFlag;
    q.ruleTypeName = ruleName;
    q.ruleLength = ruleLength;
    q.ruleLength2 = ruleLength;
    // Saturation matters here: any value at or below -2147483648 becomes INT32_MIN, which the
    // mapping takes as an open bound.
    q.ruleMinScale = TruncateLength(a.ruleMinScale);
    q.ruleMaxScale = TruncateLength(a.ruleMaxScale);
    q.ruleFlag = a.ruleFlag;
    q.ruleTarget = ruleTarget;
    q.complete = complete;
    // With this flag the rule matches equal lengths only: a source length of 100 no longer meets a
    // rule length of 255.
    q.exact =
        !asXml && !ruleTarget.empty() && s.DbmsType == MVDB_DB_MSSQL && t.DbmsType == MVDB_DB_POSTGRESQL;
    return true;
}

std::string MapRuleDataType(IMVDBDatabaseInfo2* sourceInfo, IMVDBDatabaseInfo2* targetInfo,
                            const RuleTypeArguments& a, bool asXml)
{
    MV_PROFILE_SCOPE(asXml ? "CMigravaDatabaseInfo::GetDBMSToDBMS"
                           : "CMigravaDatabaseInfo::GetDBMSToDBMSStr");
    DataTypeRuleQuery q;
    if (!PrepareRuleDataType(sourceInfo, targetInfo, a, asXml, q))
        return asXml ? "<Error></Error>" : std::string();
    if (!asXml)
        return MapDataTypeToString(q);
    std::string xml = BuildDataTypeMappingXml(q);
    if (xml.empty())
        xml = "<Error></Error>";
    // The size is taken after the replacement above, so a mapping without a result is traced as 15
    // symbols.
    LogTraceF("\nTranslator> GetDBMSToDBMS, %d symbols nodeset", static_cast<int>(xml.size()));
    return xml;
}
