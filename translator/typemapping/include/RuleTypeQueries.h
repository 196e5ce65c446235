// The type-mapping questions a conversion rule asks about a source type, answered over the source
// and target database infos: user-defined types resolved to their base type through the source's
// query, catalogue defaults and product-pair adjustments before the rule is tried.
#pragma once

#include <cstdint>
#include <string>

class IMVDBDatabaseInfo2;
struct DataTypeRuleQuery;

// The arguments of a rule's question, as the rule passes them.
struct RuleTypeArguments
{
    std::string sourceTypeName;
    std::string internalTypeName;
    double length1 = 0;
    double length2 = 0;
    double precision = 0;
    double scale = 0;
    bool sourceFlag = false;
    std::string ruleTypeName;
    double ruleLength1 = 0;
    double ruleLength2 = 0;
    double ruleMinScale = 0;
    double ruleMaxScale = 0;
    bool ruleFlag = false;
    std::string ruleTarget;
    bool complete = false;
};

// The default rule of a source type: the type itself with open lengths.
RuleTypeArguments DefaultRuleTypeArguments(RuleTypeArguments arguments);
// The mapping as text (asXml false: name, type, source and target joined by "__MV_DELIM_DOT__"; empty
// without both infos) or as a DataType element ("<Error></Error>" when there is none).
std::string MapRuleDataType(IMVDBDatabaseInfo2* source, IMVDBDatabaseInfo2* target,
                            const RuleTypeArguments& arguments, bool asXml);
// The question as it goes to the mapping: the user-defined type resolved, catalogue defaults and
// the product pair's adjustments made (asXml: the node-set form's steps). False without both infos.
bool PrepareRuleDataType(IMVDBDatabaseInfo2* source, IMVDBDatabaseInfo2* target,
                         const RuleTypeArguments& arguments, bool asXml, DataTypeRuleQuery& query);
// False when the source's user-type query is sure to find nothing for the name: on PostgreSQL, a
// plain name that no domain of the database has (one query a session lists them).
bool UserTypeQueryNeeded(IMVDBDatabaseInfo2* source, const std::string& typeName);
// The number between the first "(" and the first ")" of a type text; -1 without both.
int32_t ExtractSizeSolumn(const std::string& text);
