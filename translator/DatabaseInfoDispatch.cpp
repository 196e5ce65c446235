// The rule functions of "urn:DatabaseInfo": the catalogue bound to its bodies, rule variables,
// case conversion and the node-set helpers.
#include <libxml/xpath.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <map>

#include "CMigravaDatabaseInfo.h"
#include "DatabaseInfoVariables.h"
#include "DatabaseInfoXslt.h"
#include "DbmsNames.h"
#include "IdentifierRules.h"
#include "MVEException.h"
#include "MVEProcess.h"
#include "MVXslt.h"
#include "ObjectKinds.h"
#include "NormalizeName.h"

namespace
{

using disp::Variant;
using Arguments = std::vector<Variant>;
using Body = std::function<int(Arguments&, Variant&)>;

// Binds the functions that stylesheets may call to C++ bodies and publishes them as one extension
// object. BuildDispatch fills a map of bodies by name, then walks the catalogue and adds one table
// member per entry; an entry without a body is forwarded at call time to the source database
// info's function of that name. MakeExtension joins this table with those functions and caches the
// result for as long as the source pointer stays the same. Variable bodies work on the shared maps
// under their lock, while identifier lookups go through the current source.
constexpr const char* kDelimiter = "_MGRVA_VAR_DEL_";

struct CatalogueEntry
{
    const char* Name;
    const char* Parameters;
    char Result;
};

// The include expands to one entry per function, in the order of the catalogue, so a function is
// published by adding it there.
const CatalogueEntry kCatalogue[] = {
#define MV_DBINFO_FUNCTION(name, parameters, result) {#name, parameters, result},
#include "DatabaseInfoCatalogue.inc"
#undef MV_DBINFO_FUNCTION
};

std::string NodeXml(xmlNode* node)
{
    if (node == nullptr)
        return std::string();
    // A document is written as its root element, without an XML declaration, so that the text can
    // be placed inside another element.
    if (node->type == XML_DOCUMENT_NODE)
        node = xmlDocGetRootElement(reinterpret_cast<xmlDoc*>(node));
    if (node == nullptr)
        return std::string();
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// The nodes of a node-set argument (a document stands for its root element).
std::vector<xmlNode*> NodesOf(const disp::NodeSet& set)
{
    std::vector<xmlNode*> nodes = set.Nodes;
    // The document counts only when no nodes are listed; otherwise it is merely the owner of the
    // listed nodes.
    if (nodes.empty() && set.Document)
        nodes.push_back(reinterpret_cast<xmlNode*>(set.Document.get()));
    return nodes;
}

// A deep copy of the nodes under a "SQL" root; null for an empty node set.
HeldNodes CopyNodes(const disp::NodeSet& set)
{
    const std::vector<xmlNode*> nodes = NodesOf(set);
    if (nodes.empty())
        return nullptr;
    xmlDoc* doc = xmlNewDoc(BAD_CAST "1.0");
    if (doc == nullptr)
        throw std::bad_alloc();
    // Ownership is taken at once, so the document is freed on every later way out.
    HeldNodes held(doc, xmlFreeDoc);
    xmlNode* root = xmlNewDocNode(doc, nullptr, BAD_CAST "SQL", nullptr);
    xmlDocSetRootElement(doc, root);
    for (xmlNode* node : nodes)
    {
        if (node->type == XML_DOCUMENT_NODE)
            node = xmlDocGetRootElement(reinterpret_cast<xmlDoc*>(node));
        // Namespace nodes in an XPath node set are a different structure from xmlNode and cannot
        // be copied as one. A document without a root leaves a null node here.
        if (node == nullptr || node->type == XML_NAMESPACE_DECL)
            continue;
        xmlNode* copy = xmlDocCopyNode(node, doc, 1);
        // An attribute becomes a property of the root rather than a child, and a later attribute
        // of the same name replaces the earlier one. HeldValue therefore reads the properties as
        // well as the children.
        if (copy != nullptr)
            xmlAddChild(root, copy);
    }
    return held;
}

// The stored nodes handed out; the transform holds the document while it runs.
Variant HeldValue(const HeldNodes& held)
{
    // A variable stored from an empty node set reads back as an empty set, unlike a missing
    // variable, which GetXmlVariable answers with the error document.
    if (!held)
        return Variant::FromNodes({});
    std::vector<xmlNode*> nodes;
    xmlNode* root = xmlDocGetRootElement(held.get());
    for (xmlAttr* attribute = root->properties; attribute != nullptr; attribute = attribute->next)
        nodes.push_back(reinterpret_cast<xmlNode*>(attribute));
    for (xmlNode* child = root->children; child != nullptr; child = child->next)
        nodes.push_back(child);
    Variant value = Variant::FromNodes(std::move(nodes));
    // The value shares ownership of the document, so the bare node pointers stay valid even if the
    // variable is replaced or cleared meanwhile.
    value.Nodes.Document = held;
    return value;
}

// Gives the file form of an XML variable the same "SQL" root that CopyNodes builds in memory.
std::string JoinNodesXml(const disp::NodeSet& set)
{
    std::string text = "<SQL>";
    for (xmlNode* node : NodesOf(set))
        text += NodeXml(node);
    return text + "</SQL>";
}

bool HasPrefix(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Group part and name part of a key, split at its first delimiter.
void SplitKey(const std::string& key, std::string& group, std::string& name)
{
    const size_t at = key.find(kDelimiter);
    if (at == std::string::npos)
    {
        group.clear();
        name = key.size() > 14 ? key.substr(14) : std::string();
        return;
    }
    group = key.substr(0, at);
    // 15 is the length of the delimiter. In "Fn_MGRVA_VAR_DEL_X" it is found at 2, so the name
    // starts at 17 and is "X".
    name = key.substr(at + 15);
}

bool IsCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

std::string LowerChar(char c)
{
    return LowerCaseText(std::string(1, c));
}

// Setting, reading and clearing file variables must all pass their keys through here, or they will
// miss the stored entry.
std::string FileKey(std::string key)
{
    for (char& c : key)
        if (c == '"' || c == '|')
            c = '_';
    return key;
}

// Adapts a function that returns a string to the common body signature. Such a body reports kOk
// whatever happens, so failure has to show in the text, as with the "Error" of CopyVariables.
Body Text(std::function<std::string(Arguments&)> call)
{
    return [call](Arguments& a, Variant& out)
    {
        out = Variant::FromText(call(a));
        return disp::kOk;
    };
}

} // namespace

// Lowers the leading run of capitals but keeps the last one when the run is longer than one
// letter, since it usually starts the next word. "Name" becomes "name" and "HTTPServer" becomes
// "httpServer". Text that does not start with A to Z is returned unchanged.
std::string MakeLowerUppers(const std::string& text)
{
    if (text.empty() || !IsCapital(text[0]))
        return text;
    std::string result = LowerChar(text[0]);
    size_t i = 1;
    // Text of one letter also leaves here; substr at the very end of a string is valid and gives
    // an empty string.
    if (i >= text.size() || !IsCapital(text[i]))
        return result + text.substr(i);
    for (;;)
    {
        const char c = text[i++];
        // The zero stands for the end of the text and is no capital, so the loop ends there and
        // keeps the last letter: "ABC" gives "abC".
        const char next = i < text.size() ? text[i] : '\0';
        if (!IsCapital(c) || !IsCapital(next))
            return result + c + text.substr(i);
        result += LowerChar(c);
    }
}

namespace
{

// Left/Mid with clamping: a negative start counts as 0, a negative length as 0.
std::string Mid(const std::string& text, long start, long length = -2)
{
    if (start < 0)
        start = 0;
    // A start at or past the end gives empty text; substr would throw for one past the end.
    if (static_cast<size_t>(start) >= text.size())
        return std::string();
    // -2 is the default argument and means the rest of the text. Other negative lengths give an
    // empty string.
    if (length == -2)
        return text.substr(static_cast<size_t>(start));
    return text.substr(static_cast<size_t>(start), length < 0 ? 0 : static_cast<size_t>(length));
}

// A signed result lets callers test for -1 and subtract positions without wrapping round.
long At(const std::string& text, const char* marker)
{
    const size_t at = text.find(marker);
    return at == std::string::npos ? -1 : static_cast<long>(at);
}

} // namespace

// Turns the counters of one group into a tab-separated report. Each key encodes what was counted
// through markers in its name part, and the value is its count. Lines follow the order of the
// unordered map, so only the order of the sections is fixed. The caller must hold the lock of the
// maps if it passes one of them.
std::string ExtractStatistics(const std::unordered_map<std::string, std::string>& variables,
                              const std::string& group)
{
    std::string classes, variableLines, enums, functions;
    const std::string tail = "\toccurence(s);\n";
    for (const auto& entry : variables)
    {
        if (entry.first.find(group + kDelimiter) == std::string::npos)
            continue;
        // Drops the group and the 15-character delimiter; the group "Stat" skips 19 characters.
        const std::string s = Mid(entry.first, static_cast<long>(group.size() + 15));
        const std::string& c = entry.second;
        long p = 0;
        long q = 0;
        long w = 0;
        long u = 0;
        // The first marker found decides the kind of line. The closing underscore keeps
        // "_VarName_" from matching "_VarNameUnit_", and "_ClassName_" is tested last because
        // other kinds contain it as well. The number added to each position is the length of its
        // marker: "ObjectExtent_Foo" gives "Foo" from 0 + 13.
        if ((p = At(s, "ObjectExtent_")) >= 0)
            classes += "Class \t" + Mid(s, p + 13) + "\t\t" + c + tail;
        else if ((p = At(s, "ObjectEvent_")) >= 0)
        {
            // The owner follows "_Extent_" but is printed first. In
            // "ObjectEvent_Click_Extent_Button" p is 0 and q is 17, so the parts are "Button" from
            // 25 and the 5 characters "Click" from 12, printed as "Button.Click".
            q = At(s, "_Extent_");
            functions +=
                "Class event \t" + Mid(s, q + 8) + "." + Mid(s, p + 12, q - p - 12) + "\t\t" + c + tail;
        }
        else if ((p = At(s, "ObjectProperty_")) >= 0)
        {
            q = At(s, "_Extent_");
            variableLines +=
                "Class property \t" + Mid(s, q + 8) + "." + Mid(s, p + 15, q - p - 15) + "\t\t" + c + tail;
        }
        else if ((p = At(s, "_VarName_")) >= 0)
        {
            // The key runs variable, function, class, unit. For
            // "x_VarName_y_ClassName_C_UnitName_U" p is 1, w is 11 and u is 23, which gives
            // "C.y.x" and then "U" in a column of its own.
            w = At(s, "_ClassName_");
            u = At(s, "_UnitName_");
            variableLines += "Class Variable\t" + Mid(s, w + 11, u - w - 11) + "." +
                             Mid(s, p + 9, w - p - 9) + "." + Mid(s, 0, p) + "\t" + Mid(s, u + 10) + "\t" +
                             c + tail;
        }
        else if ((p = At(s, "_FnName_")) >= 0)
        {
            w = At(s, "_ClassName_");
            u = At(s, "_UnitName_");
            functions += "Class Function\t" + Mid(s, w + 11, u - w - 11) + "." + Mid(s, p + 8, w - p - 8) +
                         "." + Mid(s, 0, p) + "\t" + Mid(s, u + 10) + "\t" + c + tail;
        }
        else if ((p = At(s, "_VarNameType_")) >= 0)
        {
            // This form names a type in place of a class, and the unit leads the printed name:
            // "x_VarNameType_T_UnitName_U" gives "U.T.x".
            u = At(s, "_UnitName_");
            variableLines += "Class Variable\t" + Mid(s, u + 10) + "." + Mid(s, p + 13, u - p - 13) + "." +
                             Mid(s, 0, p) + "\t\t" + c + tail;
        }
        else if ((p = At(s, "_LocalFnName_")) >= 0)
        {
            // The outer name comes before the local one, so "f_LocalFnName_g_UnitName_U" gives
            // "g.f" with "U" in the next column.
            u = At(s, "_UnitName_");
            functions += "Local Function\t" + Mid(s, p + 13, u - p - 13) + "." + Mid(s, 0, p) + "\t" +
                         Mid(s, u + 10) + "\t" + c + tail;
        }
        else if ((p = At(s, "_FnNameUnit_")) >= 0)
        {
            u = At(s, "_UnitName_");
            functions += "Unit Function\t" + Mid(s, p + 12, u - p - 12) + "." + Mid(s, 0, p) + "\t" +
                         Mid(s, u + 10) + "\t" + c + tail;
        }
        else if ((p = At(s, "_FnNameSystem")) >= 0)
            functions += "System Function\tSystem." + Mid(s, 0, p) + "\t\t" + c + tail;
        else if ((p = At(s, "_VarNameUnit_")) >= 0)
        {
            // Here the unit stands before the class, the reverse of the "_VarName_" form.
            // "x_VarNameUnit_U_ClassName_C" gives "U.C.x" as a class variable; without the class
            // part it is a unit variable "U.x".
            w = At(s, "_ClassName_");
            if (w >= 0)
                variableLines += "Class Variable\t" + Mid(s, p + 13, w - p - 13) + "." + Mid(s, w + 11) +
                                 "." + Mid(s, 0, p) + "\t\t" + c + tail;
            else
                variableLines += "Unit Variable\t" + Mid(s, p + 13) + "." + Mid(s, 0, p) + "\t\t" + c + tail;
        }
        else if ((p = At(s, "_EnumNameProc_")) >= 0)
        {
            u = At(s, "_UnitName_");
            enums += "Enum UnitProc Variable\t" + Mid(s, u + 10) + "." + Mid(s, p + 14, u - p - 14) + "." +
                     Mid(s, 0, p) + "\t\t" + c + tail;
        }
        else if ((p = At(s, "_EnumNameUnit_")) >= 0)
        {
            // An optional class part is handled as for "_VarNameUnit_", but both forms carry the
            // same label.
            w = At(s, "_ClassName_");
            if (w >= 0)
                enums += "Enum Unit Variable\t" + Mid(s, p + 14, w - p - 14) + "." + Mid(s, w + 11) + "." +
                         Mid(s, 0, p) + "\t\t" + c + tail;
            else
                enums += "Enum Unit Variable\t" + Mid(s, p + 14) + "." + Mid(s, 0, p) + "\t\t" + c + tail;
        }
        else if ((w = At(s, "_ClassName_")) >= 0)
            classes += "Class\t" + Mid(s, w + 11) + "." + Mid(s, 0, w) + "\t\t" + c + tail;
    }
    // Keys that matched no marker have added nothing. The sections come out as classes, variables,
    // enums and functions.
    return classes + variableLines + enums + functions;
}

std::string CMigravaDatabaseInfo::ParsedObjectsFolder() const
{
    return GetParsedObjectsFolder("ParsedObjects");
}

// Stores a node set either as a deep copy in memory or as a file whose path is kept. The two modes
// use separate maps, so a variable must be read in the mode it was written in. The return value is
// empty on success and on failure alike, because it is the text the rule function answers; a
// failed write shows only in the trace.
std::string CMigravaDatabaseInfo::SetXmlVariable(bool global, bool fileMode, const std::string& name,
                                                 const disp::NodeSet& nodes, const std::string& group)
{
    const std::string key = MakeVariableKey(name, group);
    VariableMaps& maps = Variables();
    if (!fileMode)
    {
        // The copy is made before the lock is taken, so other threads do not wait for it. It also
        // frees the variable from the lifetime of the caller's document.
        HeldNodes held = CopyNodes(nodes);
        size_t size = 0;
        // Measuring means serialising each node, so it is done just for the trace. In other modes
        // the size counts as 0 and the total does not grow.
        if (global && m_traceMode == 1)
            for (xmlNode* node : NodesOf(nodes))
                size += NodeXml(node).size();
        std::lock_guard<std::mutex> lock(maps.lock);
        auto& map = global ? maps.globalXml : maps.localXml;
        map[key] = std::move(held);
        if (global)
        {
            maps.globalXmlTotal += size;
            LogTraceF(
                "\nTranslator> Set Global XML Variable [%s].[%s] (refCnt: %lu, valueSize: %lu, mapCount: %d, "
                "mapSize: %lu)",
                group.c_str(), name.c_str(), 1ul, static_cast<unsigned long>(size),
                static_cast<int>(map.size()), maps.globalXmlTotal);
        }
        else
            LogTraceF("\nTranslator> Set Local XML Variable [%s].[%s] (refCnt: %lu, mapSize: %d)",
                      group.c_str(), name.c_str(), 1ul, static_cast<int>(map.size()));
        return std::string();
    }
    const std::string text = JoinNodesXml(nodes);
    const std::string folder = ParsedObjectsFolder();
    std::error_code error;
    // The error is not tested here: if the folder is missing, creating the file below fails and is
    // traced.
    std::filesystem::create_directories(folder, error);
    std::string path = folder + "/TMPXXXXXX.xml";
    // mkstemps replaces the six X characters in place and creates the file under a name not yet in
    // use. The 4 is the length of the ".xml" suffix it must leave alone.
    const int fd = mkstemps(path.data(), 4);
    bool written = fd >= 0;
    if (fd >= 0)
    {
        size_t done = 0;
        while (written && done < text.size())
        {
            // write may take fewer bytes than asked, so the loop goes on from what was done. A
            // result of 0 or less ends it as a failure.
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            written = n > 0;
            done += n > 0 ? static_cast<size_t>(n) : 0;
        }
        // close stands first in the condition so that the descriptor is released even after a
        // failed write, and its own failure counts too.
        written = close(fd) == 0 && written;
    }
    if (!written)
    {
        LogTraceF("\nTranslator> XML Variable [%s].[%s] file in [%s] NOT WRITTEN", group.c_str(),
                  name.c_str(), folder.c_str());
        // A half-written file is removed, and the map keeps whatever entry it had before.
        if (fd >= 0)
            unlink(path.c_str());
        return std::string();
    }
    // The lock covers the map update alone, and the path becomes visible to readers after the file
    // is complete.
    std::lock_guard<std::mutex> lock(maps.lock);
    (global ? maps.globalXmlFiles : maps.localXmlFiles)[FileKey(key)] = path;
    return std::string();
}

// In memory mode the answer is the stored nodes themselves. In file mode it is a fixed notice, and
// the path travels through a reserved global variable that the rule reads separately. A missing
// variable gives the "<Error/>" document in either mode.
Variant CMigravaDatabaseInfo::GetXmlVariable(bool global, bool fileMode, const std::string& name,
                                             const std::string& group)
{
    const std::string key = MakeVariableKey(name, group);
    VariableMaps& maps = Variables();
    std::unique_lock<std::mutex> lock(maps.lock);
    if (!fileMode)
    {
        auto& map = global ? maps.globalXml : maps.localXml;
        const auto found = map.find(key);
        // Taken under the lock: the value gets its share of the document before another thread can
        // drop the entry.
        if (found != map.end())
            return HeldValue(found->second);
        LogTraceF(global ? "\nTranslator> Global XML Variable [%s].[%s] IS NOT FOUND"
                         : "\nTranslator> Local XML Variable [%s].[%s] IS NOT FOUND",
                  group.c_str(), name.c_str());
        return Variant::FromDocument(m_errorReply);
    }
    auto& files = global ? maps.globalXmlFiles : maps.localXmlFiles;
    const auto found = files.find(FileKey(key));
    if (found == files.end() || found->second.empty())
    {
        if (global)
            LogTraceF("\nTranslator> Global XML Variable [%s].[%s] IS NOT FOUND", group.c_str(),
                      name.c_str());
        return Variant::FromDocument(m_errorReply);
    }
    const char* reserved = global ? "GlobalXmlVariablePath" : "XmlVariablePath";
    // The same word serves as name and group, so a rule asks for "XmlVariablePath" in the group
    // "XmlVariablePath". There is one slot for local and one for global files, and the next
    // file-mode read overwrites it, so the path has to be fetched first.
    std::string& slot = maps.global[MakeVariableKey(reserved, reserved)];
    // Must come before the assignment, because it takes off the size of the old path. A slot just
    // created is empty and takes off 0.
    maps.globalValueTotal = maps.globalValueTotal - slot.size() + found->second.size();
    slot = found->second;
    return Variant::FromDocument(m_useExternalXmlReply);
}

void CMigravaDatabaseInfo::BuildDispatch()
{
    // The two fixed replies are parsed once and shared by the answers that use them, so nothing
    // may change these documents.
    m_errorReply = xml::CreateXMLDocument("<Error/>");
    m_useExternalXmlReply = xml::CreateXMLDocument("<Info>Use external xml</Info>");

    // Names here must match the catalogue exactly, letter case included; a body under any other
    // name is not published.
    std::map<std::string, Body> bodies;
    // Text variables.
    bodies["SetVariable"] = Text(
        [this](Arguments& a)
        {
            SetVariable(a[0].Text, a[1].Text, a[2].Text);
            // This group marks objects in use and gets a second trace line of its own.
            if (a[2].Text == "FunctionName")
                LogTraceF("\nObject is used [%s]: [%s]", a[0].Text.c_str(), a[1].Text.c_str());
            return std::string();
        });
    bodies["GetVariable"] = Text([this](Arguments& a) { return GetVariable(a[0].Text, a[1].Text); });
    bodies["SetGlobalVariable"] = Text(
        [](Arguments& a)
        {
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            maps.global[MakeVariableKey(a[0].Text, a[2].Text)] = a[1].Text;
            maps.globalValueTotal += a[1].Text.size();
            LogTraceF(
                "\nTranslator> Set Global Variable [%s].[%s] (valueSize: %lu, mapCount: %d, mapSize: %lu)",
                a[2].Text.c_str(), a[0].Text.c_str(), static_cast<unsigned long>(a[1].Text.size()),
                static_cast<int>(maps.global.size()), maps.globalValueTotal);
            if (a[2].Text == "FunctionName")
                LogTraceF("\nObject is used [%s]: [%s]", a[0].Text.c_str(), a[1].Text.c_str());
            return std::string();
        });
    bodies["GetGlobalVariable"] = Text(
        [](Arguments& a)
        {
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            const auto found = maps.global.find(MakeVariableKey(a[0].Text, a[1].Text));
            if (found == maps.global.end())
            {
                LogTraceF("\nTranslator> Global Variable [%s].[%s] IS NOT FOUND\n", a[1].Text.c_str(),
                          a[0].Text.c_str());
                return std::string();
            }
            LogTraceF("\nTranslator> Global Variable [%s].[%s]  - [%s]\n", a[1].Text.c_str(),
                      a[0].Text.c_str(), found->second.c_str());
            return found->second;
        });
    bodies["ClearVariable"] = Text(
        [](Arguments& a)
        {
            const std::string& name = a[0].Text;
            const std::string& group = a[1].Text;
            // Matched anywhere in the key, so the name acts as a prefix: clearing "Ab" also
            // removes "AbC" of the same group.
            const std::string pattern = group + kDelimiter + name;
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            LogTraceF("\nTranslator> Clear Local Variable [%s].[%s] (mapSize: %d)", group.c_str(),
                      name.c_str(), static_cast<int>(maps.local.size()));
            // Entries with an empty value stay. erase returns the next entry, so the loop steps
            // forward only when nothing was removed.
            for (auto entry = maps.local.begin(); entry != maps.local.end();)
                if (entry->first.find(pattern) != std::string::npos && !entry->second.empty())
                {
                    entry = maps.local.erase(entry);
                    LogTraceF("\nTranslator> Local Variable Cleaned [%s].[%s] (mapSize: %d)", group.c_str(),
                              name.c_str(), static_cast<int>(maps.local.size()));
                }
                else
                    ++entry;
            return std::string();
        });
    // Copies local variables to new names, dropping a prefix and adding a suffix. With the
    // arguments "Old", "New" and "Grp", the variable "Old_a" of group "X_Grp" is also stored as
    // "a_New" in "X_Grp". The answer is "Ok" if at least one variable was copied and "Error" if
    // none was.
    bodies["CopyVariables"] = Text(
        [](Arguments& a)
        {
            const std::string prefix = a[0].Text + "_";
            const std::string suffix = a[1].Text;
            const std::string groupSuffix = "_" + a[2].Text;
            std::string result = "Error";
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            for (const auto& entry : maps.local)
            {
                std::string group;
                std::string name;
                SplitKey(entry.first, group, name);
                // The last test skips names that already carry the suffix.
                if (!EndsWith(group, groupSuffix) || !HasPrefix(name, prefix) || EndsWith(name, "_" + suffix))
                    continue;
                const std::string shortName = name.substr(prefix.size());
                if (EndsWith(name, "_TypeDef"))
                {
                    // A type definition has an XML partner that must follow it. With prefix "T_"
                    // and suffix "N", "T_R_TypeDef" takes "T_R_TypeDefXml" along as
                    // "R_TypeDefXml_N". Both names then share one held document, which is sound
                    // because stored nodes are replaced as a whole.
                    const auto xmlFound =
                        maps.localXml.find(MakeVariableKey(name + "Xml", "TypeDefXml_Pascal"));
                    if (xmlFound != maps.localXml.end() && xmlFound->second)
                        maps.localXml[MakeVariableKey(shortName + "Xml_" + suffix, "TypeDefXml_Pascal")] =
                            xmlFound->second;
                }
                // Collected in a separate map, since inserting into maps.local while walking it
                // could invalidate the iterator.
                maps.copy[group + kDelimiter + shortName + "_" + suffix] = entry.second;
                result = "Ok";
            }
            for (auto& entry : maps.copy)
                maps.local[entry.first] = std::move(entry.second);
            maps.copy.clear();
            return result;
        });
    bodies["GetGlobalVariableByRegExp"] = Text(
        [](Arguments& a)
        {
            const std::string& language = a[0].Text;
            // Only conversions from these two languages to "CS" are looked up; any other pair
            // answers empty without a trace line.
            if ((language != "PASCAL" && language != "CRYSTAL") || a[1].Text != "CS")
                return std::string();
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            for (const auto& entry : maps.global)
            {
                std::string group;
                std::string name;
                SplitKey(entry.first, group, name);
                // No regular expression is involved: the stored name must be a prefix of the
                // requested one, so "StartFnGet" answers for "StartFnGetName". The group has to be
                // equal, and the first match in map order wins.
                if (HasPrefix(group, "Fn") && EndsWith(group, "ConvMapp") && HasPrefix(name, "StartFn") &&
                    group == a[3].Text && HasPrefix(a[2].Text, name))
                    return entry.second;
            }
            LogTraceF("\nTranslator> Local Variable [%s].[%s] by RegExp IS NOT FOUND", a[3].Text.c_str(),
                      a[2].Text.c_str());
            return std::string();
        });
    // XML variables.
    auto setXml = [this](bool global, bool ext)
    {
        return Text(
            [this, global, ext](Arguments& a) {
                // The option is read at each call rather than when the table is built, so
                // ReadOptimizationOption takes effect without a rebuild. The Ext functions use
                // files unless the option is set; the plain ones stay in memory.
                return SetXmlVariable(global, ext && !m_optimizeByPerformance, a[0].Text, a[1].Nodes,
                                      a[2].Text);
            });
    };
    auto getXml = [this](bool global, bool ext)
    {
        return [this, global, ext](Arguments& a, Variant& out)
        {
            out = GetXmlVariable(global, ext && !m_optimizeByPerformance, a[0].Text, a[1].Text);
            return disp::kOk;
        };
    };
    bodies["SetVariableXML"] = setXml(false, false);
    bodies["GetVariableXML"] = getXml(false, false);
    bodies["SetGlobalXMLVariable"] = setXml(true, false);
    bodies["GetGlobalXMLVariable"] = getXml(true, false);
    bodies["SetVariableXMLExt"] = setXml(false, true);
    bodies["GetVariableXMLExt"] = getXml(false, true);
    bodies["SetGlobalXMLVariableExt"] = setXml(true, true);
    bodies["GetGlobalXMLVariableExt"] = getXml(true, true);
    bodies["ClearVariableXML"] = Text(
        [this](Arguments& a)
        {
            const std::string& name = a[0].Text;
            const std::string& group = a[1].Text;
            const std::string pattern = group + kDelimiter + name;
            LogTraceF("\nTranslator> Clear Local XML Variable [%s].[%s]", group.c_str(), name.c_str());
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            // Follows the same option as the Ext functions: with it set the in-memory variables
            // are cleared, otherwise the file variables.
            if (m_optimizeByPerformance)
            {
                for (auto entry = maps.localXml.begin(); entry != maps.localXml.end();)
                    if (entry->first.find(pattern) != std::string::npos && entry->second)
                    {
                        LogTraceF(
                            "\nTranslator> Local XML Variable Cleaned [%s].[%s] (refCnt: %lu, mapSize: %d)",
                            group.c_str(), name.c_str(), 0ul, static_cast<int>(maps.localXml.size()));
                        // This releases the map's share only. A running transform that received
                        // the nodes keeps the document alive through its own.
                        entry = maps.localXml.erase(entry);
                    }
                    else
                        ++entry;
                return std::string();
            }
            for (auto entry = maps.localXmlFiles.begin(); entry != maps.localXmlFiles.end();)
                if (entry->first.find(FileKey(pattern)) != std::string::npos)
                {
                    LogTraceF("\nTranslator> Local XML Variable Cleaned [%s].[%s] (mapSize: %d)",
                              group.c_str(), name.c_str(), static_cast<int>(maps.localXmlFiles.size()));
                    // The path is needed before erase destroys the entry. Unlike
                    // ClearXMLVariables, this also deletes the file from disk.
                    unlink(entry->second.c_str());
                    entry = maps.localXmlFiles.erase(entry);
                }
                else
                    ++entry;
            return std::string();
        });
    bodies["ExtractStatistics"] = Text(
        [](Arguments& a)
        {
            VariableMaps& maps = Variables();
            // Held for the whole report, because the function walks the live map by reference.
            std::lock_guard<std::mutex> lock(maps.lock);
            return ExtractStatistics(maps.local, a[0].Text);
        });
    // Counters, report, settings.
    bodies["IncCounter"] = Text([this](Arguments& a) { return std::to_string(IncCounter(a[0].Text)); });
    bodies["CollectUserReport"] = Text(
        [this](Arguments& a)
        {
            CollectUserReport(a[0].Text, a[1].Text, a[2].Text, a[3].Text);
            return std::string("OK");
        });
    bodies["GetOutputFolder"] = Text([this](Arguments&) { return m_outputFolder; });
    // Case conversion and options.
    bodies["MakeUpper"] = Text([](Arguments& a) { return UpperCaseText(a[0].Text); });
    bodies["MakeLower"] = Text([](Arguments& a) { return LowerCaseText(a[0].Text); });
    bodies["MakeLowerUppers"] = Text([](Arguments& a) { return MakeLowerUppers(a[0].Text); });
    bodies["GetOptions"] = [](Arguments&, Variant& out)
    {
        out = Variant::FromNodes({});
        return disp::kOk;
    };
    // Writes the first node to the trace and leaves the result as it came in.
    bodies["CheckOptions"] = [](Arguments& a, Variant&)
    {
        const std::vector<xmlNode*> nodes = NodesOf(a[0].Nodes);
        if (!nodes.empty())
            LogTraceF("\n%s", NodeXml(nodes.front()).c_str());
        return disp::kOk;
    };
    bodies["ResetVariableMap"] = [](Arguments&, Variant& out)
    {
        out = Variant::FromDouble(1);
        return disp::kOk;
    };
    // Descriptors of the two databases and of the conversion.
    auto version = [this](bool source) -> const DB_VERSION_INFO*
    {
        // Looked up at each call, so a change of database info is seen at once. The result can be
        // null, which the bodies below turn into empty text or 0.
        IMVDBDatabaseInfo2* info = source ? m_dbHelper.GetDbInfoSource() : m_dbHelper.GetDbInfoTarget();
        return info != nullptr ? info->GetDbmsVersionPtr() : nullptr;
    };
    // The numeric counterpart of Text: the wrapped call takes no arguments and its body reports
    // kOk.
    auto number = [](std::function<double()> call)
    {
        return [call](Arguments&, Variant& out)
        {
            out = Variant::FromDouble(call());
            return disp::kOk;
        };
    };
    bodies["GetSourceDatabase"] = Text(
        [version](Arguments&)
        {
            const DB_VERSION_INFO* v = version(true);
            return v != nullptr ? GetDbmsCodeNameOf(*v) : std::string();
        });
    bodies["GetSourceDatabaseFull"] = Text(
        [version](Arguments&)
        {
            const DB_VERSION_INFO* v = version(true);
            return v != nullptr ? GetDbmsProductNameOf(*v) : std::string();
        });
    bodies["GetDestDatabase"] = Text(
        [version](Arguments&)
        {
            const DB_VERSION_INFO* v = version(false);
            return v != nullptr ? GetDbmsCodeNameOf(*v) : std::string();
        });
    bodies["GetDestDatabaseFull"] = Text(
        [version](Arguments&)
        {
            const DB_VERSION_INFO* v = version(false);
            return v != nullptr ? GetDbmsProductNameOf(*v) : std::string();
        });
    // The subtype and the minor version read unsigned (undefined -1 is 4294967295), the major signed.
    bodies["GetSourceDatabaseSubType"] = number(
        [version]
        {
            const DB_VERSION_INFO* v = version(true);
            return v != nullptr ? static_cast<double>(static_cast<uint32_t>(v->primary.SubType)) : 0.0;
        });
    bodies["GetTargetDatabaseMajorVersion"] = number(
        [version]
        {
            const DB_VERSION_INFO* v = version(false);
            return v != nullptr ? static_cast<double>(v->primary.MajorVersion) : 0.0;
        });
    bodies["GetTargetDatabaseMinorVersion"] = number(
        [version]
        {
            const DB_VERSION_INFO* v = version(false);
            return v != nullptr ? static_cast<double>(static_cast<uint32_t>(v->primary.MinorVersion)) : 0.0;
        });
    bodies["GetSourceSchema"] = Text(
        [this](Arguments&)
        {
            IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource();
            CNormalizeName* normalizer = source != nullptr ? source->get_NormalizeName() : nullptr;
            return normalizer != nullptr ? normalizer->GetSourceSchema() : std::string();
        });
    bodies["GetDatabaseXml"] = [this, version](Arguments&, Variant& out)
    {
        const DB_VERSION_INFO* source = version(true);
        const DB_VERSION_INFO* target = version(false);
        // The description needs both sides, so one missing version is enough for the error reply.
        if (source == nullptr || target == nullptr)
        {
            out = Variant::FromDocument(m_errorReply);
            return disp::kOk;
        }
        const std::string text = BuildDatabaseVersionXml(*source, *target);
        LogTraceF("\nTranslator> GetDatabaseXml, %d symbols nodeset", static_cast<int>(text.size()));
        std::shared_ptr<xmlDoc> document = xml::CreateXMLDocument(text);
        out = Variant::FromDocument(document ? document : m_errorReply);
        return disp::kOk;
    };
    bodies["GetConversionStage"] = number([this] { return static_cast<double>(m_conversionStage); });
    bodies["GetConvertingObjectId"] = number([this] { return static_cast<double>(m_objectId); });
    // Identifier targets and types recorded in the source database info.
    auto target = [this](Arguments& a, std::string& name)
    {
        IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource();
        if (source == nullptr)
            return false;
        // The kind arrives as a word and is turned into its number; the other four arguments are
        // passed on as given.
        const int kind = MVDBIdentifierStringToType(a[0].Text.c_str());
        // Found only on success: "not found" and "not supported" both answer no target.
        return source->GetIdentifierTarget(kind, a[1].Text.c_str(), a[2].Text.c_str(), a[3].Text.c_str(),
                                           a[4].Text.c_str(), name) >= 0;
    };
    bodies["GetIdentifierTargetName"] = Text(
        [target](Arguments& a)
        {
            std::string name;
            if (!target(a, name))
                name.clear();
            LogTraceF("\nTranslator> GetIdentifierTarget: %s, %s, %s, %s, %s. Result: %s", a[0].Text.c_str(),
                      a[1].Text.c_str(), a[2].Text.c_str(), a[3].Text.c_str(), a[4].Text.c_str(),
                      name.c_str());
            return name;
        });
    bodies["FindIdentifierTarget"] = [target](Arguments& a, Variant& out)
    {
        std::string name;
        const int found = target(a, name) ? 1 : 0;
        LogTraceF("\nTranslator> FindIdentifierTarget: %s, %s, %s, %s, %s. Result: %d\n", a[0].Text.c_str(),
                  a[1].Text.c_str(), a[2].Text.c_str(), a[3].Text.c_str(), a[4].Text.c_str(), found);
        out = Variant::FromInt32(found);
        return disp::kOk;
    };
    bodies["GetIdentifierType"] = Text(
        [this](Arguments& a)
        {
            std::string type;
            IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource();
            if (source == nullptr || source->GetIdentifierType(a[0].Text.c_str(), type) < 0)
                type.clear();
            LogTraceF("\nTranslator> GetIdentifierType: %s. Result: %s", a[0].Text.c_str(), type.c_str());
            return type;
        });
    // Identifiers normalised for the source, remembered for the object's life.
    bodies["NormalizeIdentifier"] = Text(
        [this](Arguments& a)
        {
            const std::string& identifier = a[0].Text;
            const auto found = m_normalizedIdentifiers.find(identifier);
            // Known identifiers are answered without asking the source, even when the remembered
            // text is empty.
            if (found != m_normalizedIdentifiers.end())
                return found->second;
            IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource();
            // This empty answer is not remembered, so the identifier is normalised properly once a
            // source is there.
            if (source == nullptr)
                return std::string();
            std::string text;
            m_dbHelper.GetNormalizeIdentifier(text, identifier);
            const DB_VERSION_INFO* v = source->GetDbmsVersionPtr();
            if (v != nullptr && v->primary.DbmsType == 2)
            {
                const size_t end = text.find_last_not_of(" \t\r\n\v\f");
                // Trims the end first, then the start: "  ab " becomes "  ab" and then "ab". Text
                // of blanks alone becomes empty here, and the second erase has nothing left to do.
                text.erase(end == std::string::npos ? 0 : end + 1);
                text.erase(0, text.find_first_not_of(" \t\r\n\v\f"));
            }
            m_normalizedIdentifiers.emplace(identifier, text);
            return text;
        });
    // Node sets.
    bodies["nodeset"] = [this](Arguments& a, Variant& out)
    {
        // Text that is not well-formed XML gives the error document, so the rule always has a node
        // set to test.
        std::shared_ptr<xmlDoc> document = xml::CreateXMLDocument(a[0].Text);
        out = Variant::FromDocument(document ? document : m_errorReply);
        return disp::kOk;
    };

    // These must add their bodies before the loop below; a name still without one there is bound
    // to the forwarding function.
    AddTableLookupBodies(bodies);
    AddTypeQueryBodies(bodies);
    AddQueryBodies(bodies);
    AddNameTranslationBodies(bodies);
    AddPatternBodies(bodies);
    AddRuleServiceBodies(bodies);

    m_dispatch = std::make_shared<disp::DispatchTable>();
    // A cached extension still points at the old table, so MakeExtension must build a new one.
    m_extensionMade = false;
    for (const CatalogueEntry& entry : kCatalogue)
    {
        disp::DispatchMember member{entry.Name, entry.Parameters, entry.Result, nullptr};
        const auto body = bodies.find(entry.Name);
        if (body != bodies.end())
            member.Call = body->second;
        else
        {
            // Copied into the function below, which outlives this loop and is called long after
            // it.
            const std::string name = entry.Name;
            const std::string parameters = entry.Parameters;
            member.Call = [this, name, parameters](Arguments& a, Variant& out)
            {
                // The database-info object's own function of that name, while this one has no body.
                for (const xml::XsltFunction& function : m_objectFunctions)
                    if (strcasecmp(function.Name.c_str(), name.c_str()) == 0 &&
                        function.Arguments.size() == a.size())
                    {
                        std::vector<xml::XsltValue> values(a.size());
                        for (size_t i = 0; i < a.size(); ++i)
                        {
                            values[i].Kind = function.Arguments[i];
                            // Converting works on a copy, so the caller's arguments keep their
                            // types.
                            Variant converted = a[i];
                            if (function.Arguments[i] == xml::XsltKind::NodeSet)
                                for (xmlNode* node : NodesOf(converted.Nodes))
                                    values[i].Nodes.push_back(NodeXml(node));
                            else if (function.Arguments[i] == xml::XsltKind::Number ||
                                     function.Arguments[i] == xml::XsltKind::Boolean)
                            {
                                // Both numeric kinds go through a double: a Boolean argument is
                                // true for any value but 0, and Number is filled in as well.
                                if (disp::ChangeType(converted, disp::VarType::Double) != disp::kOk)
                                    return disp::DISP_E_TYPEMISMATCH;
                                values[i].Number = converted.Double;
                                values[i].Boolean = converted.Double != 0;
                            }
                            else
                            {
                                disp::ChangeType(converted, disp::VarType::Text);
                                values[i].Text = converted.Text;
                            }
                        }
                        const xml::XsltValue result = function.Call(values);
                        Variant value;
                        switch (result.Kind)
                        {
                        case xml::XsltKind::NodeSet:
                            value = Variant::FromDocument(xml::CreateXMLDocument(result.Text));
                            break;
                        case xml::XsltKind::Number:
                            value = Variant::FromDouble(result.Number);
                            break;
                        case xml::XsltKind::Boolean:
                            value = Variant::FromDouble(result.Boolean ? 1 : 0);
                            break;
                        default:
                            value = Variant::FromText(result.Text);
                            break;
                        }
                        // The result variable arrives with the declared type already set. Empty
                        // means that no value is expected, so the answer is dropped; otherwise it
                        // is converted to that type before it is handed out.
                        const disp::VarType wanted = out.Type;
                        if (wanted != disp::VarType::Empty && disp::ChangeType(value, wanted) != disp::kOk)
                            return disp::DISP_E_TYPEMISMATCH;
                        if (wanted != disp::VarType::Empty)
                            out = std::move(value);
                        return disp::kOk;
                    }
                // Reached when the source has no function of this name with this many arguments,
                // or when there is no source.
                disp::SetErrorInfo("CMigravaDatabaseInfo", name + " is not built yet");
                return disp::kNotImplemented;
            };
        }
        m_dispatch->Add(std::move(member));
    }
}

// Returns the extension that stylesheets are bound to, rebuilding it when the source pointer
// changes or BuildDispatch has run. Its functions capture this object and must not be called after
// it is gone. The reference stays valid, but a rebuild changes what it refers to.
const xml::XsltExtensionObject& CMigravaDatabaseInfo::MakeExtension()
{
    // The table's functions call the source through its pointer: the same pointer, the same table.
    IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource();
    if (m_extensionMade && source == m_extensionSource)
        return m_extension;
    xml::XsltExtensionObject object;
    object.NamespaceUri = MVDB_DATABASE_INFO_NAMESPACE;
    object.Dispatch = m_dispatch;
    // Emptied first, so that without a source the forwarding functions find nothing instead of
    // calling the previous one.
    m_objectFunctions.clear();
    if (source != nullptr)
        m_objectFunctions = MakeDatabaseInfoExtension(source).Functions;
    object.Functions = m_objectFunctions;
    // Added to the extension's own list and not to m_objectFunctions, so forwarding does not see
    // it. It reads m_queryName when called, which keeps a cached extension up to date.
    object.Functions.push_back(
        xml::XsltFunction{"GetQueryName", {}, [this](const std::vector<xml::XsltValue>&) {
                              return xml::XsltValue::FromString(m_queryName);
                          }});
    m_extension = std::move(object);
    m_extensionSource = source;
    m_extensionMade = true;
    return m_extension;
}

// Starts a program without input or output and waits for it to end or for the time limit. False
// means that it could not be started; a program that was killed at the limit still returns true,
// so the caller must check timedOut and the status.
bool CMigravaDatabaseInfo::RunProcessAndWait(
    const std::vector<std::string>& args, const std::string& folder,
    const std::vector<std::pair<std::string, std::string>>& environment, int timeoutMs,
    Mve::MVProcessStatus* status, bool* timedOut)
{
    if (timedOut != nullptr)
        *timedOut = false;
    Mve::MVEProcess process;
    process.SetWorkingFolder(folder);
    // With null streams the child cannot block on a pipe that nobody reads.
    process.SetStreams(Mve::MVStream::Null, Mve::MVStream::Null, Mve::MVStream::Null);
    // Needed for the kill below: a negative process id addresses a group, which exists under the
    // child's id only if the child leads it.
    process.SetNewProcessGroup(true);
    for (const auto& variable : environment)
        process.SetEnvironment(variable.first, variable.second);
    try
    {
        process.Start(args);
    }
    catch (Mve::MVException* error)
    {
        // The exception is thrown as a pointer, so whoever catches it has to delete it.
        delete error;
        if (status != nullptr)
            *status = Mve::MVProcessStatus();
        return false;
    }
    // A limit of 0 or less skips the polling and waits in Wait for as long as the program takes.
    if (timeoutMs > 0)
    {
        // The steady clock is not moved by changes of the system time, which would stretch or cut
        // the limit.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (process.IsRunning())
        {
            if (std::chrono::steady_clock::now() >= deadline)
            {
                // The child leads its own group: the whole group goes.
                ::kill(-process.GetPid(), SIGKILL);
                if (timedOut != nullptr)
                    *timedOut = true;
                break;
            }
            // The end of the program, or the limit, is noticed with a delay of about 5 ms at most
            // under normal scheduling.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Also needed after a kill: the signal only ends the child, and waiting collects it and
    // completes the status read below.
    process.Wait();
    if (status != nullptr)
        *status = process.GetStatus();
    return true;
}
