// The XML element dispatcher: libxml2 document, handlers by upper-cased element name, and a
// depth-first walk that a handler can stop.
#include "XMLElementReader.h"

#include <cctype>

#include <libxml/parser.h>

namespace
{

std::string UpperCased(const char* name)
{
    std::string result = name != nullptr ? name : "";
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

} // namespace

namespace Mve
{

XMLElementReader::~XMLElementReader()
{
    ClearHandlers();
    FreeDocument();
}

void XMLElementReader::LoadFromMemory(const char* text, int length)
{
    // The old document goes first, so empty input or a text that does not parse leaves none, and
    // Process then does nothing.
    FreeDocument();
    if (text == nullptr || length <= 0)
        return;
    m_document = xmlReadMemory(text, length, "noname.xml", nullptr, 0);
}

void XMLElementReader::FreeDocument()
{
    if (m_document == nullptr)
        return;
    xmlFreeDoc(m_document);
    m_document = nullptr;
}

XMLElementReader::HandlerEntry& XMLElementReader::SetElementHandler(const std::string& name,
                                                                    ElementHandler handler, void* userData)
{
    // ProcessNode looks names up upper-cased too, so registering "Option" and then "OPTION" leaves
    // one entry, the later.
    HandlerEntry& entry = m_handlers[UpperCased(name.c_str())];
    entry = HandlerEntry{handler, userData};
    return entry;
}

void XMLElementReader::ClearHandlers()
{
    m_handlers.clear();
}

void XMLElementReader::Process()
{
    if (m_document == nullptr)
        return;
    xmlNodePtr root = xmlDocGetRootElement(m_document);
    if (root != nullptr)
        ProcessNode(root);
}

void XMLElementReader::ProcessNode(xmlNodePtr node)
{
    // Cleared on entry to each node. The loop below tests it right after the recursive call,
    // before another node can clear it, so a stop set deep down unwinds every level.
    m_stop = false;
    if (node == nullptr)
        return;
    const auto found = m_handlers.find(UpperCased(reinterpret_cast<const char*>(node->name)));
    if (found != m_handlers.end())
    {
        // Copied: the handler may replace the table while it runs.
        const HandlerEntry entry = found->second;
        if (entry.handler != nullptr)
            entry.handler(node, entry.userData);
        // A matched element ends the descent here, even with a null handler; its children are left
        // to the handler.
        return;
    }
    for (xmlNodePtr child = node->children; child != nullptr;)
    {
        // Taken before the call, so a handler may unlink or free its own node without breaking the
        // walk.
        xmlNodePtr next = child->next;
        if (child->type == XML_ELEMENT_NODE)
            ProcessNode(child);
        if (m_stop)
            return;
        child = next;
    }
}

} // namespace Mve

void GetNodeAttributes(xmlNodePtr node, std::unique_ptr<std::map<std::string, std::string>>& attributes)
{
    attributes = std::make_unique<std::map<std::string, std::string>>();
    if (node == nullptr)
        return;
    for (xmlAttrPtr attribute = node->properties; attribute != nullptr; attribute = attribute->next)
    {
        std::string value;
        if (xmlChar* content = xmlNodeListGetString(node->doc, attribute->children, 1))
        {
            value = reinterpret_cast<const char*>(content);
            xmlFree(content);
        }
        (*attributes)[reinterpret_cast<const char*>(attribute->name)] = value;
    }
}

// The result is a copy that the caller releases with xmlFree; null for a null argument or an
// absent attribute.
xmlChar* GetNodeAttribute(xmlNodePtr node, const char* name)
{
    if (node == nullptr || name == nullptr)
        return nullptr;
    return xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
}

const char* GetNodeText(xmlNodePtr node)
{
    if (node == nullptr || node->children == nullptr)
        return "";
    // Only the first child's content is returned. It belongs to the document, so it must not be
    // freed or used after FreeDocument.
    return reinterpret_cast<const char*>(node->children->content);
}
