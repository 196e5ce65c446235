// The comment keeper: compares a source and a later target snapshot of the parse tree with its two
// stylesheets and hands the white space and comments the target lost back to the rules, once each.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CMigravaDatabaseInfo.h"
#include "MVDBModule.h"

namespace
{

// Ids the stylesheets pass: truncated toward zero, the low 32 bits kept.
uint32_t IdOf(double value)
{
    // Casting a NaN, an infinity or a value beyond the int64_t range is undefined behaviour. The
    // limit lies just below 2 to the power of 63, about 9.22e18; such values all share id 0.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return 0;
    // The step through int64_t gives negative and large values a defined result: -1.5 becomes
    // 4294967295 and 4294967298.0 becomes 2.
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}

// The four keeper functions under their own dispatch ids.
class KeeperDispatch : public disp::IDispatchObject
{
public:
    explicit KeeperDispatch(std::shared_ptr<disp::DispatchTable> table) : m_table(std::move(table)) {}

    // The table answers with positions, which are rewritten in place to the keeper's ids. A value
    // outside 1 to 4, as for an unresolved name, is left as it is.
    int GetIDsOfNames(const std::vector<std::string>& names, std::vector<int>& ids) override
    {
        const int code = m_table->GetIDsOfNames(names, ids);
        for (int& id : ids)
            id = ToKeeperId(id);
        return code;
    }
    // Translates the id back to a table position first, so an id other than the four is refused
    // before the table is asked.
    int Invoke(int id, disp::DispParams* params, disp::Variant* result, disp::ExcepInfo* exception,
               unsigned* argumentError) override
    {
        const int position = ToPosition(id);
        if (position == 0)
            return disp::DISP_E_MEMBERNOTFOUND;
        return m_table->Invoke(position, params, result, exception, argumentError);
    }
    std::string NameOf(int id) const override { return m_table->NameOf(ToPosition(id)); }

private:
    // The array follows the order in which MakeExtension adds the functions and must agree with
    // ToPosition: SetParentNeighbor is added third, is handed out as 21, and 21 leads back to 3.
    static int ToKeeperId(int position)
    {
        static const int kIds[] = {11, 12, 21, 22};
        return position >= 1 && position <= 4 ? kIds[position - 1] : position;
    }
    // Inverse of ToKeeperId; 0 stands for "no such function", as positions start at 1.
    static int ToPosition(int id)
    {
        switch (id)
        {
        case 11:
            return 1;
        case 12:
            return 2;
        case 21:
            return 3;
        case 22:
            return 4;
        default:
            return 0;
        }
    }

    std::shared_ptr<disp::DispatchTable> m_table;
};

// A list of "a b" items or of single ids, separated by ","; empty items are skipped.
std::vector<std::string> SplitItems(const std::string& list)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = list.find(',', start);
        const std::string item =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty())
            items.push_back(item);
        // The part after the last comma has been stored above before the loop ends. "5 1,,7 3"
        // gives "5 1" and "7 3"; an empty list gives no items.
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

} // namespace

// Builds the function table on the first call and returns the same dispatch object afterwards. The
// lambdas capture this, so the keeper has to outlive every transformation that holds the object.
xml::XsltExtensionObject CCommentsKeeper::MakeExtension()
{
    if (!m_dispatch)
    {
        auto table = std::make_shared<disp::DispatchTable>();
        auto text = [](std::string value) { return disp::Variant::FromText(std::move(value)); };
        // The second field gives the argument kinds the handler relies on: D is read as
        // a[0].Double, and the S in "DS" as a[1].Text. The order of the Add calls fixes the
        // positions KeeperDispatch maps.
        table->Add({"SetSpaceId", "D", 'S',
                    [this, text](std::vector<disp::Variant>& a, disp::Variant& out)
                    {
                        out = text(SetSpaceId(a[0].Double));
                        return disp::kOk;
                    }});
        table->Add({"IsSpaceIdSet", "D", 'S',
                    [this, text](std::vector<disp::Variant>& a, disp::Variant& out)
                    {
                        out = text(IsSpaceIdSet(a[0].Double));
                        return disp::kOk;
                    }});
        table->Add({"SetParentNeighbor", "DS", 'S',
                    [this, text](std::vector<disp::Variant>& a, disp::Variant& out)
                    {
                        out = text(SetParentNeighbor(a[0].Double, a[1].Text));
                        return disp::kOk;
                    }});
        table->Add({"GetParentNeighbor", "D", 'S',
                    [this, text](std::vector<disp::Variant>& a, disp::Variant& out)
                    {
                        out = text(GetParentNeighbor(a[0].Double));
                        return disp::kOk;
                    }});
        m_dispatch = std::make_shared<KeeperDispatch>(table);
    }
    xml::XsltExtensionObject object;
    object.NamespaceUri = kCommentKeeperNamespace;
    object.Dispatch = m_dispatch;
    return object;
}

// Marks an id for IsSpaceIdSet; the mark stays until the next SetTargetXML. The answer is a fixed
// text because a stylesheet function has to return something.
std::string CCommentsKeeper::SetSpaceId(double id)
{
    MV_PROFILE_SCOPE("CCommentsKeeper::SetSpaceId");
    m_spaceIds.insert(IdOf(id));
    return "Ok";
}

// Answers in words. In XPath any non-empty string counts as true, so a stylesheet must compare the
// text with "True" and not use it as a condition.
std::string CCommentsKeeper::IsSpaceIdSet(double id)
{
    MV_PROFILE_SCOPE("CCommentsKeeper::IsSpaceIdSet");
    return m_spaceIds.count(IdOf(id)) != 0 ? "True" : "False";
}

// A second call for the same id replaces the earlier text.
std::string CCommentsKeeper::SetParentNeighbor(double id, const std::string& text)
{
    MV_PROFILE_SCOPE("CCommentsKeeper::SetParentNeighbor");
    m_parentNeighbors[IdOf(id)] = text;
    return "Ok";
}

// An unknown id gives an empty string, the same answer as for an id stored with empty text.
std::string CCommentsKeeper::GetParentNeighbor(double id)
{
    MV_PROFILE_SCOPE("CCommentsKeeper::GetParentNeighbor");
    const auto found = m_parentNeighbors.find(IdOf(id));
    return found != m_parentNeighbors.end() ? found->second : std::string();
}

// Takes the current tree as the earlier side of the comparison. A missing tree is not reported
// here but makes Process fail.
int CCommentsKeeper::SetSourceXML()
{
    MV_PROFILE_SCOPE("CCommentsKeeper::SetSourceXML");
    m_source = m_intermediate;
    return 0;
}

int CCommentsKeeper::SetTargetXML()
{
    MV_PROFILE_SCOPE("CCommentsKeeper::SetTargetXML");
    m_target = m_intermediate;
    // Emptied before the transformation, because the keeper functions fill both while a stylesheet
    // runs; entries from the previous cycle would otherwise answer for ids used again.
    m_spaceIds.clear();
    m_parentNeighbors.clear();
    int result = m_prepareTransform.set_Input(m_target);
    if (result < 0)
        return result;
    result = m_prepareTransform.Transform();
    if (result < 0)
    {
        LogTraceF("\nCommentKeeper> prepare: %s", m_prepareTransform.GetErrorInfoDescription().c_str());
        return result;
    }
    return 0;
}

// Runs the comparison with the source as input and the target as the parameter TargetXml, so both
// snapshots must be set.
int CCommentsKeeper::GetLostSpace(XmlDocument* out)
{
    MV_PROFILE_SCOPE("CCommentsKeeper::GetLostSpace");
    if (m_lostSpaceTransform.set_Input(m_source) != 0)
        return -1;
    if (m_lostSpaceTransform.addParameter("TargetXml", m_target) < 0)
        return -1;
    if (m_lostSpaceTransform.Transform() != 0)
    {
        LogTraceF("\nCommentKeeper> lost space: %s", m_lostSpaceTransform.GetErrorInfoDescription().c_str());
        return -1;
    }
    // Cleared first so that an earlier document cannot pass for a result; whether one arrived is
    // judged by the pointer alone.
    out->reset();
    m_lostSpaceTransform.get_Output(out);
    return *out ? 0 : -1;
}

// Ends a cycle: compares the snapshots and turns the result into the two maps GetSpace reads. Both
// maps are emptied first, so after a failed comparison GetSpace gives nothing back.
int CCommentsKeeper::Process()
{
    MV_PROFILE_SCOPE("CCommentsKeeper::Process");
    m_presentNodes.clear();
    m_lostSpaces.clear();
    XmlDocument output;
    if (!m_source || !m_target || GetLostSpace(&output) != 0)
        return kE_FAIL;
    xmlChar* buffer = nullptr;
    int size = 0;
    // libxml2 allocates the buffer, so the text is copied out and the buffer released with
    // xmlFree. No buffer leads to an empty text, which ParseXml refuses.
    xmlDocDumpMemory(output.get(), &buffer, &size);
    const std::string text =
        buffer != nullptr ? std::string(reinterpret_cast<const char*>(buffer), size) : "";
    xmlFree(buffer);
    if (ParseXml(text) < 0)
        return kE_FAIL;
    // The snapshots are dropped on success, so another Process needs new SetSourceXML and
    // SetTargetXML calls.
    m_source.reset();
    m_target.reset();
    m_lostSpaceTransform.Reset();
    m_prepareTransform.Reset();
    // Reset drops the bound functions; a later cycle needs them again.
    if (m_bound)
    {
        const xml::XsltExtensionObject object = MakeExtension();
        SetKeeperObject(&object);
    }
    return 0;
}

// Reads the serialized result by string search instead of walking the tree. First come the present
// nodes with their positions, then each lost space is assigned to one of those nodes.
int CCommentsKeeper::ParseXml(const std::string& text)
{
    MV_PROFILE_SCOPE("CCommentsKeeper::ParseXml");
    if (text.empty())
        return -1;
    // The tag is searched without its ">" so that attributes or namespace declarations on it do no
    // harm.
    const size_t all = text.find("<ALL");
    if (all == std::string::npos)
        return -1;
    const size_t bodyStart = text.find('>', all);
    if (bodyStart == std::string::npos)
        return -1;
    const size_t bodyEnd = text.find("</ALL>", bodyStart);
    const std::string body = text.substr(
        bodyStart + 1, bodyEnd == std::string::npos ? std::string::npos : bodyEnd - bodyStart - 1);
    const char* const kPresent = "<Present_Nodes>";
    const size_t present = body.find(kPresent);
    if (present == std::string::npos)
        return 0; // nothing is present, so nothing can be given back
    const size_t listStart = present + std::char_traits<char>::length(kPresent);
    const size_t listEnd = body.find('<', listStart);
    for (const std::string& item : SplitItems(
             body.substr(listStart, listEnd == std::string::npos ? std::string::npos : listEnd - listStart)))
    {
        int id = 0;
        int position = 0;
        if (std::sscanf(item.c_str(), "%d %d", &id, &position) != 2)
            continue; // an item without two numbers names no node
        // A node listed more than once keeps its smallest position: "7 40,7 12" leaves 12 for node
        // 7.
        const auto found = m_presentNodes.find(id);
        if (found == m_presentNodes.end())
            m_presentNodes.emplace(id, static_cast<uint32_t>(position));
        else if (static_cast<uint32_t>(position) < found->second)
            found->second = static_cast<uint32_t>(position);
    }

    // The search begins at the node list, so only T__SPACE elements written after it are found.
    size_t at = listStart;
    for (;;)
    {
        const size_t space = body.find("<T__SPACE", at);
        if (space == std::string::npos)
            break;
        const size_t tagEnd = body.find('>', space);
        if (tagEnd == std::string::npos)
            break;
        std::string vector;
        const size_t attribute = body.find("VECTOR=\"", space);
        // The search may run on into a later element; an attribute behind this tag's end is not
        // its own.
        if (attribute != std::string::npos && attribute < tagEnd)
        {
            const size_t valueStart = attribute + 8;
            const size_t valueEnd = body.find('"', valueStart);
            if (valueEnd != std::string::npos)
                vector = body.substr(valueStart, valueEnd - valueStart);
        }
        // A self-closing element has no text of its own; without the test for "/" the characters
        // following it would be taken.
        const size_t textEnd = body.find('<', tagEnd + 1);
        const std::string spaceText =
            body[tagEnd - 1] == '/'
                ? std::string()
                : body.substr(tagEnd + 1,
                              textEnd == std::string::npos ? std::string::npos : textEnd - tagEnd - 1);
        // The first id in VECTOR that is present receives the text: with "3,5,9" and only 5 and 9
        // present it goes to 5. The break keeps it from being given twice, and several spaces for
        // one node are joined in their order.
        for (const std::string& item : SplitItems(vector))
        {
            char* end = nullptr;
            const long id = std::strtol(item.c_str(), &end, 10);
            if (end == item.c_str())
                continue;
            if (m_presentNodes.count(static_cast<int32_t>(id)) != 0)
            {
                m_lostSpaces[static_cast<int32_t>(id)] += spaceText;
                break;
            }
        }
        at = tagEnd + 1;
    }
    return 0;
}

// Returns 0 in every case; an empty text means there is nothing to give back.
int CCommentsKeeper::GetSpace(int32_t id, int32_t position, std::string& text)
{
    MV_PROFILE_SCOPE("CCommentsKeeper::GetSpace");
    text.clear();
    const auto lost = m_lostSpaces.find(id);
    if (lost == m_lostSpaces.end())
        return 0;
    const auto present = m_presentNodes.find(id);
    // Only the smallest position recorded for the node qualifies. If node 7 appears at 12 and 40,
    // a request for 40 gets nothing and leaves the text for 12.
    if (present == m_presentNodes.end() || present->second != static_cast<uint32_t>(position))
        return 0;
    text = lost->second;
    // Erasing the entry makes a second request for the same node come back empty.
    m_lostSpaces.erase(lost);
    return 0;
}
