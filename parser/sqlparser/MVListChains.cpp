// Parse trees nest one level per list item (a script's statements, the rows of a multi-row
// insert). Before the tree-to-serial stylesheet runs, each deep chain of same-name elements is
// folded into a shallow balanced one, so the stylesheet's recursion no longer grows with the
// script.
#include "MVListChains.h"

#include <libxml/tree.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "MVXslt.h"

namespace
{

// Below this depth the stylesheet copes with the tree as it is.
constexpr int kFoldDepth = 64;

bool SameName(const xmlNode* a, const xmlNode* b)
{
    return a != nullptr && b != nullptr && a->type == XML_ELEMENT_NODE && b->type == XML_ELEMENT_NODE &&
           xmlStrEqual(a->name, b->name);
}

// The three expression lists that the stylesheet never flattens.
bool KeepsNesting(const xmlNode* node)
{
    static const char* const kNames[] = {"expression", "CONCAT_item_list", "accumulate_expression"};
    for (const char* name : kNames)
        if (xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name)))
            return true;
    return false;
}

bool HasSameNameChild(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
        if (SameName(child, node))
            return true;
    return false;
}

// The items of the chain headed by head, in document order: the children of the head and of
// its same-name descendants that are not themselves same-name. False when a chain element
// holds anything but elements (its text would be placed differently after folding).
bool ChainItems(xmlNode* head, std::vector<xmlNode*>& items, int& depth)
{
    depth = 1;
    std::vector<std::pair<xmlNode*, int>> pending{{head->children, 1}};
    while (!pending.empty())
    {
        xmlNode*& node = pending.back().first;
        if (node == nullptr)
        {
            pending.pop_back();
            continue;
        }
        xmlNode* current = node;
        const int level = pending.back().second;
        node = node->next;
        if (current->type != XML_ELEMENT_NODE)
            return false;
        if (SameName(current, head))
        {
            depth = std::max(depth, level + 1);
            pending.emplace_back(current->children, level + 1);
        }
        else
            items.push_back(current);
    }
    return true;
}

// The items are regrouped below the head into a balanced tree of same-name holders of at most
// kFanOut children each. The stylesheet expands same-name children in document order wherever
// they stand, so its output is the same; its recursion follows the tree's few levels, and no
// element gets so many children that matching a pattern with a predicate (which counts the
// preceding siblings) grows with the script.
constexpr size_t kFanOut = 64;

void FoldChain(xmlNode* head, std::vector<xmlNode*> level)
{
    do
    {
        std::vector<xmlNode*> holders;
        for (size_t from = 0; from < level.size(); from += kFanOut)
        {
            xmlNode* holder = xmlNewDocNode(head->doc, head->ns, head->name, nullptr);
            for (size_t i = from; i < level.size() && i < from + kFanOut; ++i)
            {
                xmlUnlinkNode(level[i]);
                xmlAddChild(holder, level[i]);
            }
            holders.push_back(holder);
        }
        level.swap(holders);
    } while (level.size() > kFanOut);
    // What is left below the head are the emptied same-name elements.
    while (head->children != nullptr)
    {
        xmlNode* old = head->children;
        xmlUnlinkNode(old);
        xmlFreeNode(old);
    }
    for (xmlNode* holder : level)
        xmlAddChild(head, holder);
}

int MaxDepth(const std::string& text)
{
    int depth = 0, deepest = 0;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
    {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (next == '/')
            --depth;
        else if (next != '?' && next != '!')
        {
            const size_t close = text.find('>', at);
            if (close != std::string::npos && close > at && text[close - 1] == '/')
                continue;
            deepest = std::max(deepest, ++depth);
        }
    }
    return deepest;
}

} // namespace

bool FoldListChains(const std::string& tree, std::string& folded)
{
    if (MaxDepth(tree) < kFoldDepth)
        return false;
    std::shared_ptr<xmlDoc> doc = xml::CreateXMLDocument(tree);
    if (!doc)
        return false;
    bool changed = false;
    std::vector<xmlNode*> pending{xmlDocGetRootElement(doc.get())};
    while (!pending.empty())
    {
        xmlNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr || node->type != XML_ELEMENT_NODE)
            continue;
        if (!SameName(node->parent, node) && !KeepsNesting(node) && HasSameNameChild(node))
        {
            std::vector<xmlNode*> items;
            int depth = 0;
            if (ChainItems(node, items, depth) && static_cast<size_t>(depth) > kFanOut)
            {
                FoldChain(node, std::move(items));
                changed = true;
            }
        }
        for (xmlNode* child = node->last; child != nullptr; child = child->prev)
            if (child->type == XML_ELEMENT_NODE)
                pending.push_back(child);
    }
    if (!changed)
        return false;
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc.get(), &text, &size, "UTF-8");
    if (text == nullptr)
        return false;
    folded.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    xmlFree(text);
    return true;
}
