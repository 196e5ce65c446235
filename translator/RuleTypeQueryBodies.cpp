// The rules' type-mapping functions: the arguments as the rule passes them, answered by the
// mapping library over both database infos.
#include "CMigravaDatabaseInfo.h"
#include "RuleTypeQueries.h"

namespace
{

using disp::Variant;
using Arguments = std::vector<Variant>;

// Parameters 1-4 are not used: the descriptors come from the database infos.
RuleTypeArguments SourcePart(const Arguments& a)
{
    // Indexes count from zero, so the fifth parameter is a[4]. Both argument layouts share this
    // part, up to a[10].
    RuleTypeArguments r;
    r.sourceTypeName = a[4].Text;
    r.internalTypeName = a[5].Text;
    r.length1 = a[6].Double;
    r.length2 = a[7].Double;
    r.precision = a[8].Double;
    r.scale = a[9].Double;
    r.sourceFlag = a[10].Int32 != 0;
    return r;
}

// Reads up to a[18], so the rule has to pass 19 arguments.
RuleTypeArguments FullArguments(const Arguments& a)
{
    RuleTypeArguments r = SourcePart(a);
    r.ruleTypeName = a[11].Text;
    r.ruleLength1 = a[12].Double;
    r.ruleLength2 = a[13].Double;
    r.ruleMinScale = a[14].Double;
    r.ruleMaxScale = a[15].Double;
    r.ruleFlag = a[16].Int32 != 0;
    r.ruleTarget = a[17].Text;
    r.complete = a[18].Int32 != 0;
    return r;
}

// The short layout has 12 arguments: a[11] is the completeness flag here, but the rule's type name
// in the full one. The flag is set after the defaults, so the passed value stands.
RuleTypeArguments DefaultArguments(const Arguments& a)
{
    RuleTypeArguments r = DefaultRuleTypeArguments(SourcePart(a));
    r.complete = a[11].Int32 != 0;
    return r;
}

} // namespace

void CMigravaDatabaseInfo::AddTypeQueryBodies(std::map<std::string, Body>& bodies)
{
    // Makes one body per combination of layout and result form. The two flags are captured by
    // value because they end with this call; the captured object must outlive the bodies, which
    // ask it for the database infos at each call.
    auto map = [this](bool full, bool asXml)
    {
        return [this, full, asXml](Arguments& a, Variant& out)
        {
            const std::string text =
                MapRuleDataType(m_dbHelper.GetDbInfoSource(), m_dbHelper.GetDbInfoTarget(),
                                full ? FullArguments(a) : DefaultArguments(a), asXml);
            out = asXml ? NodeSetOfText(text) : Variant::FromText(text);
            return disp::kOk;
        };
    };
    bodies["GetDBMSToDBMS"] = map(true, true);
    bodies["GetDBMSToDBMSStr"] = map(true, false);
    bodies["GetDefDBMSToDBMS"] = map(false, true);
    bodies["GetDefDBMSToDBMSStr"] = map(false, false);
}
