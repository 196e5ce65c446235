// Data-type mapping panels.
#include "TypeMappingPanels.h"

#include <strings.h>

#include <cmath>

#include "DataExchangeManager.h"
#include "IOptionExchange.h"
#include "RuleTypeMapping.h"
#include "TypeMapping.h"

namespace
{

constexpr int kRemoveSpecialColumns = 128;
constexpr int kTableTypesLoad = 1208;
constexpr int kTableTypesSave = 1209;
constexpr int kTypesLoad = 1212;
constexpr int kTypesSave = 1213;
constexpr int kUuidType = 91;
constexpr int kCharacterType = 1;
constexpr int kLargestLength = 2147483647;

bool RemovesSpecialColumns()
{
    // Read again on each call, so a changed option takes effect at the next press or query.
    disp::Variant value;
    GetOptionExchange()->GetOptionValue(kRemoveSpecialColumns, &value);
    return VariantToText(value) == "1";
}

bool IsPostgresFamily(int dbms)
{
    return dbms == 7 || dbms == 8 || dbms == 9 || dbms == 32;
}

} // namespace

CTableTypesMapping::CTableTypesMapping(QWidget* parent, int columnMask)
    : CObjectsNameMapping(parent, 1362, columnMask)
{
    List()->setSelectionMode(QAbstractItemView::NoSelection);
    // CTablesTypesMapping passes 2 and so gets none of these headings here.
    if (columnMask == 5)
        InsertColumns({"Column", "Source Type", "Target Type"});
    connect(List(), &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* item, int column)
            { OnPressed(List()->indexOfTopLevelItem(item), column); });
}

bool CTableTypesMapping::InsertItem(const QString& text, long row, long column)
{
    return InsertListItem(this, text, row, column);
}

void CTableTypesMapping::DoDataExchange(bool save)
{
    ExchangeProjectXml(this, save, kTableTypesLoad, kTableTypesSave);
    // Set after the exchange: GetColumnType reads m_saved, and a call made during an exchange sees
    // the direction of the one before it.
    m_saved = save;
}

void CTableTypesMapping::OnPressed(int row, int column)
{
    // Runs before the list handles the press, so a locked box keeps its state.
    if (RemovesSpecialColumns())
    {
        // Just the pressed cell is locked, and only where column 1 reads TIMESTAMP in any case.
        // With the option off, the press removes a lock set earlier, and the box can be toggled
        // again.
        if (List()->ItemText(row, 1).compare("TIMESTAMP", Qt::CaseInsensitive) == 0)
            List()->SetLocked(row, column, 1);
    }
    else
        List()->SetLocked(row, column, 0);
}

bool CTableTypesMapping::SetCheckBox(long row, long column, bool notExported)
{
    // Rows count from 1 here and from 0 in the list, while columns count from 0 in both: row 3 is
    // list row 2. The box means the opposite of the argument, so a column that is not exported
    // gets a clear box. False when there is no such cell.
    return List()->SetCheckState(static_cast<int>(row - 1), static_cast<int>(column), notExported ? 0 : 1) ==
           1;
}

bool CTableTypesMapping::IsNotExported(long row)
{
    // A missing cell or one without a check box answers -1, which counts as exported.
    return List()->GetCheckState(static_cast<int>(row - 1), 0) == 0;
}

bool CTableTypesMapping::IsSpecialType(const std::string& typeName)
{
    // The name is compared first, so the option is read just for TIMESTAMP columns.
    return strcasecmp(typeName.c_str(), "TIMESTAMP") == 0 && RemovesSpecialColumns();
}

std::string CTableTypesMapping::GetDefColumnType(int dbms, int subType, int major, int minor,
                                                 const std::string& typeName,
                                                 const std::string& internalTypeName, int length,
                                                 int precision, int minScale, int maxScale, bool identity,
                                                 bool format)
{
    // The default is the full mapping with the source type standing in as the resolved one: same
    // name, scales and flag, -1 for the resolved length and precision, and no target text.
    return GetColumnType(dbms, subType, major, minor, typeName, internalTypeName, length, precision, minScale,
                         maxScale, identity, typeName, -1, -1, minScale, maxScale, identity, std::string(),
                         format);
}

std::string CTableTypesMapping::GetColumnType(
    int dbms, int subType, int major, int minor, const std::string& typeName,
    const std::string& internalTypeName, int length, int precision, int minScale, int maxScale, bool identity,
    const std::string& resolvedName, int resolvedLength, int resolvedPrecision, int resolvedMinScale,
    int resolvedMaxScale, bool resolvedFlag, const std::string& targetText, bool format)
{
    DB_VERSION_INFO target;
    GetTargetDatabaseVersion(target);
    const int targetDbms = target.primary.DbmsType;
    // For these two targets both lengths become 16, whatever was passed in, so the source and the
    // rule side agree.
    if ((targetDbms == 0 || targetDbms == 30) && GetInternalTypeIdByName(internalTypeName) == kUuidType)
    {
        length = 16;
        resolvedLength = 16;
    }
    std::string text = targetText;
    // Applies when no target was given, the last recorded exchange was not a save, and source and
    // target differ. The name must be exactly TEXT in capitals. The target's character type at the
    // largest length is then used as if it had been chosen, so the rule lookup below is not left
    // to decide.
    if (!m_saved && IsPostgresFamily(dbms) && dbms != targetDbms && typeName == "TEXT" && text.empty())
    {
        const std::string type = GetTargetColumnDataType(target, kCharacterType, 1, 0, 0, false);
        text = GetCompleteTypeName(target, type, kLargestLength, 0, 0, kCharacterType);
    }
    DataTypeRuleQuery query;
    query.source = DB_VERSION_INFO(dbms, subType, major, minor, -1, -1, -1, -1, -1, -1, -1, -1);
    query.target = target;
    query.sourceTypeName = typeName;
    query.internalTypeName = internalTypeName;
    query.sourceLength = length;
    // The names shift on the source side: precision goes into sourceLength2, minScale into
    // sourcePrecision and maxScale into sourceScale. The rule side keeps the scale names.
    query.sourceLength2 = precision;
    query.sourcePrecision = minScale;
    query.sourceScale = maxScale;
    query.sourceFlag = identity;
    query.ruleTypeName = resolvedName;
    query.ruleLength = resolvedLength;
    query.ruleLength2 = resolvedPrecision;
    query.ruleMinScale = resolvedMinScale;
    query.ruleMaxScale = resolvedMaxScale;
    query.ruleFlag = resolvedFlag;
    // Has to be filled before the lookup below, which is run on this same query.
    query.ruleTarget = text;
    query.complete = format;
    // A type the source product does not know has no target type of its own: it keeps its name
    // rather than turning into a zero-length character type.
    if (text.empty() && MapDataTypeByRule(query).type == "UNKNOWN")
        query.ruleTarget = typeName;
    return BuildDataTypeMappingXml(query);
}

xml::XsltExtensionObject CTableTypesMapping::Functions()
{
    using xml::XsltKind;
    using xml::XsltValue;
    // Starts from the base panel's functions and adds to them. The lambdas hold this, so the
    // object must not be used after the panel is gone.
    xml::XsltExtensionObject object = CObjectsNameMapping::Functions();
    // An attribute the project lacks arrives as NaN: it is the "none" value -1.
    const auto n = [](const XsltValue& v) { return std::isnan(v.Number) ? -1 : static_cast<int>(v.Number); };
    const XsltKind N = XsltKind::Number, S = XsltKind::String, B = XsltKind::Boolean;
    // The list of kinds and the indexes below must agree: 12 kinds for a[0] to a[11]. The result
    // is handed back as XML and not as plain text.
    object.Functions.push_back({"GetDefDBMSToDBMS",
                                {N, N, N, N, S, S, N, N, N, N, B, B},
                                [this, n](const std::vector<XsltValue>& a)
                                {
                                    return XsltValue::FromXml(GetDefColumnType(
                                        n(a[0]), n(a[1]), n(a[2]), n(a[3]), a[4].Text, a[5].Text, n(a[6]),
                                        n(a[7]), n(a[8]), n(a[9]), a[10].Boolean, a[11].Boolean));
                                }});
    // 19 kinds for a[0] to a[18]; a[17] is the target text, and an empty one lets GetColumnType
    // choose.
    object.Functions.push_back({"GetDBMSToDBMS",
                                {N, N, N, N, S, S, N, N, N, N, B, S, N, N, N, N, B, S, B},
                                [this, n](const std::vector<XsltValue>& a)
                                {
                                    return XsltValue::FromXml(
                                        GetColumnType(n(a[0]), n(a[1]), n(a[2]), n(a[3]), a[4].Text,
                                                      a[5].Text, n(a[6]), n(a[7]), n(a[8]), n(a[9]),
                                                      a[10].Boolean, a[11].Text, n(a[12]), n(a[13]), n(a[14]),
                                                      n(a[15]), a[16].Boolean, a[17].Text, a[18].Boolean));
                                }});
    // A missing row number becomes -1, then list row -2, which has no cell, so the answer is false
    // and nothing changes.
    object.Functions.push_back({"SetCheckBox", {N, N, B}, [this, n](const std::vector<XsltValue>& a) {
                                    return XsltValue::FromBoolean(
                                        SetCheckBox(n(a[0]), n(a[1]), a[2].Boolean));
                                }});
    object.Functions.push_back({"IsNotExported", {N}, [this, n](const std::vector<XsltValue>& a) {
                                    return XsltValue::FromBoolean(IsNotExported(n(a[0])));
                                }});
    object.Functions.push_back({"IsSpecialType", {S}, [this](const std::vector<XsltValue>& a) {
                                    return XsltValue::FromBoolean(IsSpecialType(a[0].Text));
                                }});
    return object;
}

CTablesTypesMapping::CTablesTypesMapping(QWidget* parent) : CTableTypesMapping(parent, 2) {}

void CTablesTypesMapping::DoDataExchange(bool save)
{
    // The same exchange as in the base class with its own pair of load and save numbers; here too
    // the direction is recorded after it.
    ExchangeProjectXml(this, save, kTypesLoad, kTypesSave);
    SetLastExchangeSave(save);
}
