// Rule profiling and graph-builder functions: profiler sections named by rules, exclusive timings
// in milliseconds, the call-graph text of rules, first entries of patterns and the node handed
// from one template to the next.
#include <chrono>

#include "CMigravaDatabaseInfo.h"
#include "RuleProfiling.h"
#include "RuleServiceBodies.h"

using disp::Variant;
using RuleArguments = std::vector<Variant>;

// One state for the whole process, made on the first call. Rules on different threads share it, so
// its users here take its lock first.
RuleProfileState& RuleProfiles()
{
    static RuleProfileState state;
    return state;
}

namespace
{

std::string NodeXml(xmlNode* node)
{
    // A document is replaced by its root element, so the XML declaration is not part of the text;
    // a document without a root gives an empty string.
    if (node->type == XML_DOCUMENT_NODE)
        node = xmlDocGetRootElement(reinterpret_cast<xmlDoc*>(node));
    if (node == nullptr)
        return std::string();
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    // The text is copied out here because freeing the buffer ends the life of its content.
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// The search goes on behind each inserted text, so a replacement that contains the searched text
// is not replaced again. The searched text must not be empty, as it would match at every position.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos)
    {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// A deep copy of a node in a document of its own, so it outlives the tree it came from.
std::shared_ptr<xmlDoc> CopyOf(xmlNode* node)
{
    if (node == nullptr)
        return nullptr;
    if (node->type == XML_DOCUMENT_NODE)
        node = xmlDocGetRootElement(reinterpret_cast<xmlDoc*>(node));
    // Only elements are copied; for an attribute or text node the answer is null.
    if (node == nullptr || node->type != XML_ELEMENT_NODE)
        return nullptr;
    xmlDoc* doc = xmlNewDoc(BAD_CAST "1.0");
    if (doc == nullptr)
        throw std::bad_alloc();
    // The new document gets its owner before the copy is tried, so the throw below frees it.
    std::shared_ptr<xmlDoc> held(doc, xmlFreeDoc);
    xmlNode* copy = xmlDocCopyNode(node, doc, 1);
    if (copy == nullptr)
        throw std::bad_alloc();
    xmlDocSetRootElement(doc, copy);
    return held;
}

} // namespace

// The bodies hold references to info and state, so both must outlive the map.
void AddProfilingBodies(CMigravaDatabaseInfo& info, RuleServiceState& state, RuleBodyMap& bodies)
{
    const auto text = &TextBody;
    bodies["prof_start"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::prof_start");
            RuleProfileState& profiles = RuleProfiles();
            std::lock_guard<std::mutex> lock(profiles.lock);
            auto found = profiles.points.find(a[0].Text);
            // The point's id is asked for once per name and then taken from the map.
            if (found == profiles.points.end())
                found = profiles.points.emplace(a[0].Text, GetProfilePointId(a[0].Text.c_str())).first;
            profiles.stack.push_back(found->second);
            ProfilePointEnter(found->second);
            return std::string();
        });
    bodies["prof_end"] = text(
        [](RuleArguments&)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::prof_end");
            RuleProfileState& profiles = RuleProfiles();
            std::lock_guard<std::mutex> lock(profiles.lock);
            // Closes the innermost open section, whatever the arguments say; an end with no open
            // section is ignored.
            if (!profiles.stack.empty())
            {
                ProfilePointLeave(profiles.stack.back());
                profiles.stack.pop_back();
            }
            return std::string();
        });
    // Mode "S" opens a section and "E" closes the innermost one, in either case of the letter.
    // Time is kept exclusive: what a section takes is not counted in the sections around it.
    bodies["Profiler_Profiler"] = text(
        [&info, &state](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::Profiler_Profiler");
            const auto now = std::chrono::steady_clock::now();
            const std::string& name = a[0].Text;
            const std::string& mode = a[1].Text;
            if (mode == "S" || mode == "s")
            {
                state.profilerStack.emplace_back(name, now);
                return std::string("Ok");
            }
            if (mode != "E" && mode != "e")
                return std::string("Error");
            if (state.profilerStack.empty())
                return std::string("Error");
            const auto entry = state.profilerStack.back();
            // Taken off before the names are compared, so an end with the wrong name still closes
            // the innermost section, and its time is added to no total.
            state.profilerStack.pop_back();
            if (entry.first != name)
                return std::string("Error");
            const auto elapsed = now - entry.second;
            // Moving the starts forward takes this section out of the others. With the outer
            // section started at 0 ms and an inner one running from 10 to 30, the outer start
            // becomes 20, and an end at 50 gives it 30 ms.
            for (auto& open : state.profilerStack)
                open.second += elapsed; // the enclosing sections do not count this one
            const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
            // Totals are searched in order and new names go to the end, so the list keeps the
            // order in which sections first finished.
            for (auto& total : info.m_xsltProfile)
                if (total.first == name)
                {
                    total.second += ms;
                    return std::string("Ok");
                }
            info.m_xsltProfile.emplace_back(name, ms);
            return std::string("Ok");
        });
    // Adds one record to the collected text: the name, a tab, and the nodes' XML between two "#"
    // signs. The name P with an empty element a gives P, tab, "#", the element, "#" and a line
    // end.
    bodies["GraphBuilder_CollectString"] = text(
        [&info](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GraphBuilder_CollectString");
            std::string line = a[0].Text + "\t#";
            std::vector<xmlNode*> nodes = a[1].Nodes.Nodes;
            // A value that carries only a document is taken as a single node, which NodeXml turns
            // into its root element.
            if (nodes.empty() && a[1].Nodes.Document)
                nodes.push_back(reinterpret_cast<xmlNode*>(a[1].Nodes.Document.get()));
            // Only the escaped angle brackets are turned back, so the record is text for reading
            // and not always well-formed XML.
            for (xmlNode* node : nodes)
                line += ReplaceAll(ReplaceAll(NodeXml(node), "&lt;", "<"), "&gt;", ">");
            info.m_collectedPatternText += line + "#\n";
            return std::string("OK");
        });
    bodies["GraphBuilder_Count"] = [&info](RuleArguments&, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GraphBuilder_Count");
        // Counted up before it is returned, so each call gives a number one higher than the call
        // before.
        out = Variant::FromDouble(++info.m_graphCounter);
        return disp::kOk;
    };
    // Answers "TRUE" once per name and marks the name as called in the same step. With tracking
    // off it answers "FALSE" and marks nothing.
    bodies["GraphBuilder_PatternIsNotCalled"] = text(
        [&info, &state](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GraphBuilder_PatternIsNotCalled");
            if (!state.patternTracking || info.m_calledPatterns.count(a[0].Text) != 0)
                return std::string("FALSE");
            info.m_calledPatterns[a[0].Text] = 1;
            return std::string("TRUE");
        });
    // Hands back the node of the call before and keeps a copy of the given one. Calls with A, B
    // and C give A, A and B, since the first call has nothing saved and gets its own copy.
    bodies["Save_Node"] = [&info](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::Save_Node");
        xmlNode* given = !a[0].Nodes.Nodes.empty() ? a[0].Nodes.Nodes.front()
                         : a[0].Nodes.Document     ? reinterpret_cast<xmlNode*>(a[0].Nodes.Document.get())
                                                   : nullptr;
        std::shared_ptr<xmlDoc> copy = CopyOf(given);
        std::shared_ptr<xmlDoc> previous = info.m_savedNode ? info.m_savedNode : copy;
        // A call without an element saves null, so the call after it again gets its own copy back.
        info.m_savedNode = copy;
        out = previous ? Variant::FromDocument(previous) : Variant::FromNodes({});
        return disp::kOk;
    };
}
