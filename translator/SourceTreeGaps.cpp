// Source text the parser skipped, found in the white-space nodes of its tree.
#include "SourceTreeGaps.h"

#include <cctype>
#include <cstring>

namespace
{

const char kSpaceNode[] = "T__SPACE";

// Whether the text holds anything but blanks and comments.
bool HoldsCode(const std::string& text)
{
    size_t at = 0;
    while (at < text.size())
    {
        const char c = text[at];
        if (std::isspace(static_cast<unsigned char>(c)))
            ++at;
        else if (c == '#' || text.compare(at, 2, "--") == 0)
        {
            const size_t end = text.find('\n', at);
            at = end == std::string::npos ? text.size() : end + 1;
        }
        else if (text.compare(at, 2, "/*") == 0)
        {
            const size_t end = text.find("*/", at + 2);
            at = end == std::string::npos ? text.size() : end + 2;
        }
        else
            return true;
    }
    return false;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string FirstIn(xmlNode* node)
{
    for (xmlNode* child = node; child != nullptr; child = child->next)
    {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (std::strcmp(reinterpret_cast<const char*>(child->name), kSpaceNode) == 0)
        {
            xmlChar* content = xmlNodeGetContent(child);
            const std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
            xmlFree(content);
            if (HoldsCode(text))
                return Trimmed(text);
            continue;
        }
        const std::string found = FirstIn(child->children);
        if (!found.empty())
            return found;
    }
    return std::string();
}

} // namespace

std::string FirstUnreadSourceText(xmlDoc* tree)
{
    if (tree == nullptr)
        return std::string();
    return FirstIn(xmlDocGetRootElement(tree));
}
