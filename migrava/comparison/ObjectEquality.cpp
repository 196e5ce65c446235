// Object equality of the database comparison.
#include "ObjectEquality.h"

#include <algorithm>
#include <map>
#include <vector>

#include "DiffObj.h"
#include "IMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "IMigrava.h"
#include "MVDBOptionAccess.h"

namespace
{

// Two objects are matched in two steps. SameObjectButSource compares their kind and target name;
// SameObject runs that check first and then compares the normalised scripts and a text built from
// each table's indexes. That text comes from IndexLines, which finds the index scripts among the
// table's children through the object's database session and has DescribeIndex turn each one into
// a line. Script and Indexes keep their results in maps keyed by object pointer, so repeated
// comparisons of one object do not read it again.
std::string XmlName(IMVDBObjectInfo* object)
{
    std::string name;
    ::GetParam<IMVDBObjectInfo, std::string>(object, "XMLName", &name);
    return name;
}

// Kind of the rows of a table's indexes: reading them gives the table its "Index" scripts.
const int kIndexRows = 32;

IMVDBPtr<IMVDBObjectInfo> ObjectById(IMVDBDatabaseInfo2* session, int32_t id)
{
    // An id that cannot be resolved gives an empty pointer, and the callers test for it before
    // use.
    IMVDBObjectInfo* raw = nullptr;
    IMVDBPtr<IMVDBObjectInfo> object;
    if (session->get_ObjectId(id, &raw) == 0 && raw != nullptr)
        object.Attach(raw);
    return object;
}

std::string XmlNameOf(IMVDBObjectInfo* object)
{
    std::string name;
    ::GetParam<IMVDBObjectInfo, std::string>(object, "XMLName", &name);
    return name;
}

// An index script as its attributes and its columns' attributes, without the names that may differ
// between the two databases (its own, its schema's and table's).
std::string DescribeIndex(IMVDBDatabaseInfo2* session, IMVDBObjectInfo* object, bool column)
{
    std::string text;
    // "schema" and "object" are skipped at every level, but "name" only at the top, where column
    // is false. For an index ix_ab on (a, b) the name ix_ab is left out while the names of its
    // children stay.
    for (const auto& attribute : *object->get_Attributes())
        if (attribute.first != "id" && attribute.first != "NeedDepend" && attribute.first != "schema" &&
            attribute.first != "object" && (column || attribute.first != "name"))
            text += " " + attribute.first + "=" + attribute.second;
    // Children are appended in their stored order and not sorted, so an index on (a, b) gives
    // another text than one on (b, a).
    for (const int32_t id : *object->get_ChildObjects())
        if (IMVDBPtr<IMVDBObjectInfo> child = ObjectById(session, id))
            text += " (" + DescribeIndex(session, child.Get(), true) + ")";
    return text;
}

// One line per index of a table, sorted: an index renamed on the other side is still the same index.
// Empty for an object that is no table.
std::string IndexLines(IMVDBObjectInfo* object)
{
    IMVDBPtr<IMVDBTableInfo> table;
    if (object->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()) != 0 || !table)
        return std::string();
    IMVDBDatabaseInfo2* session = object->get_DatabaseInfo();
    if (session == nullptr)
        return std::string();
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> rows;
    // The returned rows are not used. The call has to come before the walk over the children,
    // because it is what gives the table the "Index" scripts collected there.
    table->get_Objects(kIndexRows, rows.GetAddressOf());
    std::vector<std::string> lines;
    for (const int32_t id : *object->get_ChildObjects())
    {
        IMVDBPtr<IMVDBObjectInfo> scripts = ObjectById(session, id);
        if (!scripts || XmlNameOf(scripts.Get()) != "SqlScripts")
            continue;
        for (const int32_t scriptId : *scripts->get_ChildObjects())
        {
            IMVDBPtr<IMVDBObjectInfo> script = ObjectById(session, scriptId);
            if (script && XmlNameOf(script.Get()) == "Index")
                lines.push_back(DescribeIndex(session, script.Get(), false) + "\n");
        }
    }
    // Sorting makes the text independent of the order in which the indexes were read. Equal lines
    // are kept, so two identical indexes still differ from one.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

} // namespace

bool SameObjectButSource::operator()(IMVDBObjectInfo* first, IMVDBObjectInfo* second) const
{
    if (XmlName(first) != XmlName(second))
        return false;
    const int nameOnly = m_withSchema ? 0 : 1;
    const std::string firstName = m_callback->GetOutTableName(first, nameOnly, true);
    const std::string secondName = m_callback->GetOutTableName(second, nameOnly, true);
    return firstName == secondName;
}

const std::string& SameObject::Script(IMVDBObjectInfo* object)
{
    // The map never moves its elements, so the returned reference stays valid while other objects
    // are added. An empty script is cached like any other.
    auto found = m_scripts.find(object);
    if (found != m_scripts.end())
        return found->second;
    std::string script;
    ::GetParam<IMVDBObjectInfo, std::string>(object, "SourceScript", &script);
    return m_scripts.emplace(object, script).first->second;
}

const std::string& SameObject::Indexes(IMVDBObjectInfo* object)
{
    auto found = m_indexes.find(object);
    if (found != m_indexes.end())
        return found->second;
    return m_indexes.emplace(object, IndexLines(object)).first->second;
}

bool SameObject::operator()(IMVDBObjectInfo* first, IMVDBObjectInfo* second)
{
    if (!SameObjectButSource(m_callback, m_withSchema)(first, second))
        return false;
    const std::string firstScript = Script(first);
    const std::string secondScript = Script(second);
    const std::string firstSchema = m_callback->GetSchemaName(first);
    const std::string secondSchema = m_callback->GetSchemaName(second);
    // Only the second script has its schema replaced, by the first one's: for H2.T compared with
    // HR.T, H2 gives way to HR. The indexes come last, so they are read only for pairs whose
    // scripts already agree.
    return PatchDiffString(firstScript, "", "") == PatchDiffString(secondScript, secondSchema, firstSchema) &&
           Indexes(first) == Indexes(second);
}
