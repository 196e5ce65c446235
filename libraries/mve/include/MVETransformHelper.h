// Turns XML text (options, project XML, table lists) into a libxml2 document. Documents are read
// without a DTD, without external entities and without network access, at any nesting depth.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>

namespace Mve
{

struct XmlDocDeleter
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
// An owned libxml2 document.
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocDeleter>;

class CTransformHelper
{
public:
    CTransformHelper() = default;

    // Parses the text into a new document and makes it the input; 0, or -1 when it is not well-formed.
    int set_Input(const std::string& xml);
    // Takes an existing document as the input.
    int set_Input(XmlDocPtr document);
    // The input document (owned by the helper); null when none is set.
    xmlDoc* get_Input() const { return m_input.get(); }
    // Hands the input over to the caller.
    XmlDocPtr ReleaseInput() { return std::move(m_input); }

private:
    XmlDocPtr m_input;
};

// Parses XML text: 0 with the document in `document`, or -1 with `document` empty.
int ParseXmlText(XmlDocPtr& document, const std::string& xml);

} // namespace Mve
