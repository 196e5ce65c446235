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

bool SpaceOnly(const xmlNode* node)
{
    return Named(node, "T__SPACE");
}

} // namespace

std::string RuleName(const std::string& text)
{
    std::string name;
    bool blank = false;
    for (const char c : text)
    {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            blank = !name.empty();
            continue;
        }
        if (blank)
            name += ' ';
        blank = false;
        name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return name;
}

std::map<std::string, std::string> RoutineTexts(const xmlDoc* tree)
{
    std::map<std::string, std::string> texts;
    const xmlNode* root = tree != nullptr ? xmlDocGetRootElement(const_cast<xmlDoc*>(tree)) : nullptr;
    if (!Named(root, "SQL"))
        return texts;
    for (const xmlNode* child = root->children; child != nullptr; child = child->next)
    {
        if (!Named(child, "statements"))
            continue;
        for (const xmlNode* item = child->children; item != nullptr; item = item->next)
        {
            const xmlNode* routine =
                item->type == XML_ELEMENT_NODE ? FindFirst(item, "create_routine_statement") : nullptr;
            if (routine == nullptr || HasChild(routine, "T__TRIGGER"))
                continue;
            const xmlNode* name = nullptr;
            for (const xmlNode* part = routine->children; part != nullptr && name == nullptr;
                 part = part->next)
                if (Named(part, "qualified_sql_identifier"))
                    for (const xmlNode* word = part->children; word != nullptr; word = word->next)
                        if (Named(word, "sql_identifier"))
                            name = word;
            const std::string text = Content(routine);
            const size_t start = text.find_first_not_of(" \t\r\n");
            if (name == nullptr || start == std::string::npos)
                continue;
            // A later routine of the name stands for it, as the last one created does.
            texts[RuleName(Content(name))] = text.substr(start);
        }
    }
    return texts;
}

namespace
{

// True when no node of the subtree has a namespace: such nodes may move to another document.
bool WithoutNamespaces(const xmlNode* node)
{
    if (node->type == XML_ELEMENT_NODE && (node->ns != nullptr || node->nsDef != nullptr))
        return false;
    if (node->type == XML_ELEMENT_NODE)
        for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next)
            if (attribute->ns != nullptr)
                return false;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
        if (!WithoutNamespaces(child))
            return false;
    return true;
}

} // namespace

std::vector<Document> Split(const Document& tree, bool consume)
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

    // Groups of statement items: a new group per item, but a setval goes with the statement before
    // it. A trigger is a group of its own: the body of the routine it executes comes from the
    // script's routines (RoutineTexts), not from a part that holds the statements between.
    std::vector<std::vector<xmlNode*>> groups;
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
        if (groups.empty() || Content(item).find("setval(") == std::string::npos)
            groups.emplace_back();
        groups.back().push_back(item);
    }
    if (groups.size() < 2 || (materialized && indexed))
        return parts;

    // A consumed tree gives its statements to the parts instead of copies: the parts share its
    // dictionary, so that names and texts interned there stay valid after it is freed. Every
    // part's frame is made before a statement moves: a failure leaves the tree whole.
    xmlDict* dict = tree->dict;
    const bool move = consume && WithoutNamespaces(root);
    std::vector<xmlNode*> lists;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const bool first = g == 0;
        const bool last = g + 1 == groups.size();
        Document part(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
        if (!part)
            return std::vector<Document>();
        if (move && dict != nullptr)
        {
            part->dict = dict;
            xmlDictReference(dict);
        }
        xmlNode* partRoot = xmlDocCopyNode(root, part.get(), 2);
        if (partRoot == nullptr)
            return std::vector<Document>();
        xmlDocSetRootElement(part.get(), partRoot);
        // The script's lead and trail spaces go with the first and the last part; the others get
        // empty ones, so that every part has the script's frame.
        for (xmlNode* node : lead)
            xmlAddChild(partRoot, xmlDocCopyNode(node, part.get(), first ? 1 : 2));
        xmlNode* list = xmlAddChild(partRoot, xmlDocCopyNode(statements, part.get(), 2));
        if (list == nullptr)
            return std::vector<Document>();
        for (xmlNode* node : trail)
            if (last)
                xmlAddChild(partRoot, xmlDocCopyNode(node, part.get(), 1));
            else if (SpaceOnly(node))
                xmlAddChild(partRoot, xmlDocCopyNode(node, part.get(), 2));
        lists.push_back(list);
        parts.push_back(std::move(part));
    }
    for (size_t g = 0; g < groups.size(); ++g)
        for (xmlNode* item : groups[g])
            if (move)
            {
                xmlUnlinkNode(item);
                xmlAddChild(lists[g], item);
            }
            else
                xmlAddChild(lists[g], xmlDocCopyNode(item, parts[g].get(), 1));
    return parts;
}

namespace
{

bool SameText(const xmlChar* one, const xmlChar* other)
{
    if (one == other)
        return true;
    return one != nullptr && other != nullptr &&
           std::strcmp(reinterpret_cast<const char*>(one), reinterpret_cast<const char*>(other)) == 0;
}

// A node other than an element: its kind, name and text.
bool SameLeaf(const xmlNode* one, const xmlNode* other)
{
    switch (one->type)
    {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return SameText(one->content, other->content);
    default:
        return false;
    }
}

// Sibling lists; an explicit stack keeps deep trees off the call stack.
bool SameNodes(const xmlNode* one, const xmlNode* other)
{
    std::vector<std::pair<const xmlNode*, const xmlNode*>> pending;
    for (;;)
    {
        if (one == nullptr || other == nullptr)
        {
            if (one != other)
                return false;
            if (pending.empty())
                return true;
            one = pending.back().first;
            other = pending.back().second;
            pending.pop_back();
            continue;
        }
        if (one->type != other->type || !SameText(one->name, other->name))
            return false;
        if (one->type == XML_ELEMENT_NODE)
        {
            if (one->ns != nullptr || other->ns != nullptr || one->nsDef != nullptr ||
                other->nsDef != nullptr)
                return false;
            const xmlAttr* a = one->properties;
            const xmlAttr* b = other->properties;
            for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
                if (a->ns != nullptr || b->ns != nullptr || !SameText(a->name, b->name) ||
                    !SameNodes(a->children, b->children))
                    return false;
            if (a != nullptr || b != nullptr)
                return false;
            pending.emplace_back(one->next, other->next);
            one = one->children;
            other = other->children;
            continue;
        }
        if (!SameLeaf(one, other))
            return false;
        one = one->next;
        other = other->next;
    }
}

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

bool SameTree(const xmlDoc* one, const xmlDoc* other)
{
    if (one == nullptr || other == nullptr || one->type != other->type || one->intSubset != nullptr ||
        other->intSubset != nullptr || one->extSubset != nullptr || other->extSubset != nullptr)
        return false;
    return SameNodes(one->children, other->children);
}

void TakeDocumentFields(xmlDoc* to, const xmlDoc* from)
{
    auto copy = [](const xmlChar*& field, const xmlChar* value)
    {
        if (SameText(field, value))
            return;
        xmlFree(const_cast<xmlChar*>(field));
        field = value != nullptr ? xmlStrdup(value) : nullptr;
    };
    copy(to->version, from->version);
    copy(to->encoding, from->encoding);
    copy(to->URL, from->URL);
    to->standalone = from->standalone;
    to->charset = from->charset;
    to->compression = from->compression;
    to->properties = from->properties;
}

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
