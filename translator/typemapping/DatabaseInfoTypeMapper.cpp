// The extension object's type-mapping functions over the rules' mapping and range queries.
#include "DatabaseInfoTypeMapper.h"

#include <cmath>

#include "CMVDBDatabaseInfo.h"
#include "DatabaseInfoXslt.h"
#include "MVDBOptionAccess.h"
#include "RuleTypeQueries.h"
#include "RuleTypeRange.h"

namespace
{

using xml::XsltValue;

int32_t ToInt32(double value)
{
    return (std::isfinite(value) && value >= -2147483648.0 && value <= 2147483647.0)
               ? static_cast<int32_t>(value)
               : 0;
}

// Arguments 0-3 name the source product; the mapping takes it from the info instead.
RuleTypeArguments SourcePart(const std::vector<XsltValue>& a)
{
    RuleTypeArguments r;
    // The indexes are not checked, so the list must reach at least a[10] here. MapType reads on to
    // a[18] for function 0 and to a[11] for the default rule.
    r.sourceTypeName = a[4].Text;
    r.internalTypeName = a[5].Text;
    r.length1 = a[6].Number;
    r.length2 = a[7].Number;
    r.precision = a[8].Number;
    r.scale = a[9].Number;
    r.sourceFlag = ToInt32(a[10].Number) != 0;
    return r;
}

XsltValue MapType(IMVDBDatabaseInfo2* info, int function, const std::vector<XsltValue>& a)
{
    DB_VERSION_INFO version;
    // Without target information the result keeps the kind the function normally returns: a string
    // for function 2, an XML element for the others.
    if (info == nullptr || !GetParam<IMVDBDatabaseInfo2, DB_VERSION_INFO>(info, "TargetDB", &version))
        return function == 2 ? XsltValue::FromString("") : XsltValue::FromXml("<Error></Error>");
    IMVDBPtr<CMVDBDatabaseInfo> target(new CMVDBDatabaseInfo(version));
    if (function == 2)
        return XsltValue::FromString(GetDataTypeMappingRange(info, target.Get(), a[4].Text, a[5].Text,
                                                             ToInt32(a[6].Number), ToInt32(a[7].Number),
                                                             ToInt32(a[8].Number)));
    RuleTypeArguments r = SourcePart(a);
    if (function == 0)
    {
        // Function 0 carries the rule's own limits and target, so its completeness flag only comes
        // at a[18].
        r.ruleTypeName = a[11].Text;
        r.ruleLength1 = a[12].Number;
        r.ruleLength2 = a[13].Number;
        r.ruleMinScale = a[14].Number;
        r.ruleMaxScale = a[15].Number;
        r.ruleFlag = ToInt32(a[16].Number) != 0;
        r.ruleTarget = a[17].Text;
        r.complete = ToInt32(a[18].Number) != 0;
    }
    else
    {
        // The call replaces the whole structure, so the flag must be set afterwards. In this
        // shorter list a[11] is the flag, not a rule type name.
        r = DefaultRuleTypeArguments(r);
        r.complete = ToInt32(a[11].Number) != 0;
    }
    return XsltValue::FromXml(MapRuleDataType(info, target.Get(), r, true));
}

} // namespace

// Until this has run, the extension object does not reach MapType through this hook.
void InstallDatabaseInfoTypeMapper()
{
    SetDatabaseInfoTypeMapper(&MapType);
}
