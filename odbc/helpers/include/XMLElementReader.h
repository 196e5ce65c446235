// A small XML walker over libxml2: parses a text held in memory and hands every element that
// has a handler (looked up by upper-cased name) to it, depth-first, until a handler asks to stop.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <libxml/tree.h>

namespace Mve
{

class XMLElementReader
{
public:
    typedef void (*ElementHandler)(xmlNodePtr node, void* userData);
    struct HandlerEntry
    {
        ElementHandler handler;
        void* userData; // not owned
    };

    XMLElementReader() = default;
    virtual ~XMLElementReader();
    XMLElementReader(const XMLElementReader&) = delete;
    XMLElementReader& operator=(const XMLElementReader&) = delete;

    // Parses the text into the reader's document (none when it does not parse); an earlier
    // document is freed first.
    void LoadFromMemory(const char* text, int length);
    // Frees the document; the reader then has none.
    void FreeDocument();
    // Stores the handler under the upper-cased name, replacing an earlier one; answers the entry.
    HandlerEntry& SetElementHandler(const std::string& name, ElementHandler handler, void* userData);
    // Removes every handler.
    void ClearHandlers();
    // Walks the document from its root element; nothing without a document.
    void Process();
    // Hands node to its handler, or walks its element children, until the stop flag is set.
    void ProcessNode(xmlNodePtr node);

    // Ends the current walk after the running handler returns.
    void Stop() { m_stop = true; }
    bool IsStopped() const { return m_stop; }
    xmlDocPtr GetDocument() const { return m_document; }

private:
    xmlDocPtr m_document = nullptr;
    std::map<std::string, HandlerEntry> m_handlers;
    bool m_stop = false;
};

} // namespace Mve

// Every attribute of node as name -> value, in document order of insertion into a new map.
void GetNodeAttributes(xmlNodePtr node, std::unique_ptr<std::map<std::string, std::string>>& attributes);
// A new copy of the attribute's value (free it with xmlFree), or null.
xmlChar* GetNodeAttribute(xmlNodePtr node, const char* name);
// The content of the node's first child: null when that child has none (an element), the empty
// text when the node has no child. The text belongs to the document.
const char* GetNodeText(xmlNodePtr node);
