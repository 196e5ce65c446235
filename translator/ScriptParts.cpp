// Splitting a script's parse tree into parts of a few statements and joining their results.
#include "ScriptParts.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string>

namespace ScriptParts
{
namespace
{

bool Named(const xmlNode* node, const char* name)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool HasChild(const xmlNode* node, const char* name)
{
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
        if (Named(child, name))
            return true;
    return false;
}

// The first element of the name in the subtree (the node itself included), or null.
const xmlNode* FindFirst(const xmlNode* node, const char* name)
{
    if (Named(node, name))
        return node;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            if (const xmlNode* found = FindFirst(child, name))
                return found;
    return nullptr;
}

// True when an element of the name with a child of the second name is in the subtree.
bool HasWith(const xmlNode* node, const char* name, const char* childName)
{
    if (Named(node, name) && HasChild(node, childName))
        return true;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && HasWith(child, name, childName))
            return true;
    return false;
}

std::string Content(const xmlNode* node)
{
    xmlChar* text = xmlNodeGetContent(node);
    std::string content = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return content;
}

// A name as the rules compare it: blanks, quotes and backquotes dropped, lower case.
std::string Word(const std::string& text)
{
    std::string word;
    for (const char c : text)
        if (c != '"' && c != '`' && !std::isspace(static_cast<unsigned char>(c)))
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// The name a routine statement creates (the last part of its name), or "".
std::string RoutineName(const xmlNode* item)
{
    const xmlNode* routine = FindFirst(item, "create_routine_statement");
    if (routine == nullptr)
        return std::string();
    for (const xmlNode* child = routine->children; child != nullptr; child = child->next)
        if (Named(child, "qualified_sql_identifier"))
        {
            const xmlNode* last = nullptr;
            for (const xmlNode* part = child->children; part != nullptr; part = part->next)
                if (Named(part, "sql_identifier"))
                    last = part;
            return last != nullptr ? Word(Content(last)) : std::string();
        }
    return std::string();
}

bool IsTrigger(const xmlNode* item)
{
    return HasWith(item, "create_other_statement", "T__TRIGGER") ||
           HasWith(item, "create_routine_statement", "T__TRIGGER");
}

// The words of the subtree's tokens (its leaf elements).
void Words(const xmlNode* node, std::vector<std::string>& words)
{
    bool leaf = true;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
        {
            leaf = false;
            Words(child, words);
        }
    if (leaf)
        words.push_back(Word(Content(node)));
}

bool SpaceOnly(const xmlNode* node)
{
    return Named(node, "T__SPACE");
}

} // namespace

std::vector<Document> Split(const Document& tree)
{
    std::vector<Document> parts;
    xmlNode* root = tree ? xmlDocGetRootElement(tree.get()) : nullptr;
    if (!Named(root, "SQL"))
        return parts;
    std::vector<xmlNode*> lead, trail;
    xmlNode* statements = nullptr;
    for (xmlNode* child = root->children; child != nullptr; child = child->next)
    {
        if (statements == nullptr && Named(child, "statements"))
            statements = child;
        else if (statements == nullptr && SpaceOnly(child))
            lead.push_back(child);
        else if (statements != nullptr && (SpaceOnly(child) || Named(child, "sql_statement")))
            trail.push_back(child);
        else
            return parts;
    }
    if (statements == nullptr)
        return parts;

    // Groups of statement items: a new group per item unless the item joins an earlier one.
    std::vector<std::vector<xmlNode*>> groups;
    std::map<std::string, size_t> routines; // routine name -> its group
    bool materialized = false, indexed = false;
    for (xmlNode* item = statements->children; item != nullptr; item = item->next)
    {
        if (item->type != XML_ELEMENT_NODE)
        {
            if (groups.empty())
                return parts;
            groups.back().push_back(item);
            continue;
        }
        materialized = materialized || HasWith(item, "create_view_statement", "T__MATERIALIZED");
        indexed = indexed || FindFirst(item, "create_index_statement") != nullptr;
        size_t group = groups.size();
        if (!groups.empty() && Content(item).find("setval(") != std::string::npos)
            group = groups.size() - 1;
        else if (IsTrigger(item))
        {
            std::vector<std::string> words;
            Words(item, words);
            for (const std::string& word : words)
            {
                const auto found = routines.find(word);
                if (found != routines.end() && (group == groups.size() || found->second < group))
                    group = found->second;
            }
        }
        if (group == groups.size())
            groups.emplace_back();
        if (group != groups.size() - 1)
        {
            // A trigger joining an earlier routine takes the statements between with it.
            for (size_t later = group + 1; later < groups.size(); ++later)
                groups[group].insert(groups[group].end(), groups[later].begin(), groups[later].end());
            groups.resize(group + 1);
            for (auto& entry : routines)
                if (entry.second > group)
                    entry.second = group;
        }
        groups[group].push_back(item);
        const std::string routine = RoutineName(item);
        if (!routine.empty() && !IsTrigger(item))
            routines[routine] = group;
    }
    if (groups.size() < 2 || (materialized && indexed))
        return parts;

    for (size_t g = 0; g < groups.size(); ++g)
    {
        const bool first = g == 0;
        const bool last = g + 1 == groups.size();
        Document part(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
        if (!part)
            return std::vector<Document>();
        xmlNode* partRoot = xmlDocCopyNode(root, part.get(), 2);
        xmlDocSetRootElement(part.get(), partRoot);
        // The script's lead and trail spaces go with the first and the last part; the others get
        // empty ones, so that every part has the script's frame.
        for (xmlNode* node : lead)
            xmlAddChild(partRoot, xmlDocCopyNode(node, part.get(), first ? 1 : 2));
        xmlNode* list = xmlAddChild(partRoot, xmlDocCopyNode(statements, part.get(), 2));
        for (xmlNode* item : groups[g])
            xmlAddChild(list, xmlDocCopyNode(item, part.get(), 1));
        for (xmlNode* node : trail)
            if (last)
                xmlAddChild(partRoot, xmlDocCopyNode(node, part.get(), 1));
            else if (SpaceOnly(node))
                xmlAddChild(partRoot, xmlDocCopyNode(node, part.get(), 2));
        parts.push_back(std::move(part));
    }
    return parts;
}

namespace
{

// Join's work; with release each part is freed once its nodes are copied.
Document JoinParts(std::vector<Document>& parts, bool release)
{
    if (parts.empty())
        return nullptr;
    if (parts.size() == 1)
        return release ? std::move(parts[0]) : parts[0];
    Document base(xmlCopyDoc(parts[0].get(), 1), xmlFreeDoc);
    xmlNode* baseRoot = base ? xmlDocGetRootElement(base.get()) : nullptr;
    if (baseRoot == nullptr)
        return nullptr;
    auto listOf = [](xmlNode* root)
    {
        xmlNode* found = nullptr;
        for (xmlNode* child = root != nullptr ? root->children : nullptr; child != nullptr;
             child = child->next)
            if (Named(child, "statements"))
            {
                if (found != nullptr)
                    return static_cast<xmlNode*>(nullptr);
                found = child;
            }
        return found;
    };
    xmlNode* list = listOf(baseRoot);
    bool framed = list != nullptr;
    for (size_t k = 1; k < parts.size() && framed; ++k)
        framed = listOf(xmlDocGetRootElement(parts[k].get())) != nullptr;
    if (release)
        parts[0].reset();
    if (!framed)
    {
        // A stage changed the frame: every part's nodes after the first part's, in order.
        for (size_t k = 1; k < parts.size(); ++k)
        {
            if (xmlNode* root = xmlDocGetRootElement(parts[k].get()))
                for (xmlNode* child = root->children; child != nullptr; child = child->next)
                    xmlAddChild(baseRoot, xmlDocCopyNode(child, base.get(), 1));
            if (release)
                parts[k].reset();
        }
        if (release)
            parts.clear();
        return base;
    }
    // The first part's trail goes into the list when it holds text, else it is dropped.
    for (xmlNode* node = list->next; node != nullptr;)
    {
        xmlNode* next = node->next;
        xmlUnlinkNode(node);
        if (!Content(node).empty())
            xmlAddChild(list, node);
        else
            xmlFreeNode(node);
        node = next;
    }
    for (size_t k = 1; k < parts.size(); ++k)
    {
        const bool last = k + 1 == parts.size();
        xmlNode* root = xmlDocGetRootElement(parts[k].get());
        xmlNode* own = listOf(root);
        for (xmlNode* child = root->children; child != own; child = child->next)
            if (!Content(child).empty())
                xmlAddChild(list, xmlDocCopyNode(child, base.get(), 1));
        for (xmlNode* child = own->children; child != nullptr; child = child->next)
            xmlAddChild(list, xmlDocCopyNode(child, base.get(), 1));
        for (xmlNode* child = own->next; child != nullptr; child = child->next)
            if (last)
                xmlAddChild(baseRoot, xmlDocCopyNode(child, base.get(), 1));
            else if (!Content(child).empty())
                xmlAddChild(list, xmlDocCopyNode(child, base.get(), 1));
        if (release)
            parts[k].reset();
    }
    if (release)
        parts.clear();
    return base;
}

} // namespace

Document Join(const std::vector<Document>& parts)
{
    std::vector<Document> shared = parts;
    return JoinParts(shared, false);
}

Document JoinAndFree(std::vector<Document>& parts)
{
    return JoinParts(parts, true);
}

} // namespace ScriptParts
