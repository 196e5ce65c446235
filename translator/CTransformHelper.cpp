// The stage transform helper over the XSLT layer.
#include "CTransformHelper.h"

#include <algorithm>
#include <vector>

#include "RuleFiles.h"

// Runs one XSLT stage around a transformer it owns. The caller sets a stylesheet and an input,
// binds extension objects and parameters, calls Transform, and then reads the result as a
// document, as text or as XML. Failures come back as status codes, and the stylesheet and
// transform steps also keep an error text for GetErrorInfoDescription. ResetInput keeps the bound
// objects for another run, while Reset drops them too.
CTransformHelper::CTransformHelper() : m_transformer(xml::CreateXMLTransformer(0))
{
    m_transformer->SetKeepResultDocument(true);
}

int CTransformHelper::set_Stylesheet(const std::string& text)
{
    if (!m_transformer->LoadStylesheet(text))
    {
        m_error = m_transformer->GetLastErrorText();
        return m_transformer->GetLastResult() == xml::kXsltOutOfMemory ? kE_OUTOFMEMORY : kE_FAIL;
    }
    m_hasStylesheet = true;
    m_error.clear();
    return 0;
}

int CTransformHelper::set_Input(XmlDocument document)
{
    return m_transformer->SetInputDocument(std::move(document)) ? 0 : -1;
}

int CTransformHelper::set_Input(const std::string& xml)
{
    return m_transformer->LoadInput(xml, "noname.xml") ? 0 : -1;
}

XmlDocument CTransformHelper::get_Input() const
{
    return m_transformer->GetInputDocument();
}

int CTransformHelper::addObject(const xml::XsltExtensionObject* object, const std::string& namespaceUri)
{
    // m_objects stays sorted by namespace URI with one entry for each, so binding a second object
    // to a namespace replaces the first.
    auto at = std::lower_bound(m_objects.begin(), m_objects.end(), namespaceUri,
                               [](const xml::XsltExtensionObject& bound, const std::string& uri)
                               { return bound.NamespaceUri < uri; });
    const bool found = at != m_objects.end() && at->NamespaceUri == namespaceUri;
    if (object == nullptr)
    {
        if (found)
            m_objects.erase(at);
        return 0;
    }
    if (!found)
        at = m_objects.insert(at, xml::XsltExtensionObject());
    *at = *object;
    // The copy may carry another URI. The search above depends on the one it was bound under, so
    // that one is written over it.
    at->NamespaceUri = namespaceUri;
    return 0;
}

int CTransformHelper::addParameter(const std::string& name, const std::string& value)
{
    return m_transformer->SetTextParameter(name, value) ? 0 : kE_INVALIDARG;
}

int CTransformHelper::addParameter(const std::string& name, XmlDocument document)
{
    return m_transformer->SetDocumentParameter(name, std::move(document)) ? 0 : kE_INVALIDARG;
}

int CTransformHelper::Transform()
{
    // The old result goes first, so a failed run cannot be mistaken for the previous success.
    m_output.reset();
    if (!m_hasStylesheet || !m_transformer->GetInputDocument())
    {
        m_error = "unknown";
        return kE_POINTER;
    }
    if (!m_transformer->Transform(m_objects))
    {
        m_error = m_transformer->GetLastErrorText();
        return m_transformer->GetLastResult() == xml::kXsltOutOfMemory ? kE_OUTOFMEMORY : kE_FAIL;
    }
    m_output = m_transformer->GetResultDocument();
    m_error.clear();
    return 0;
}

// Answers 0 even when there is no result, so the caller must test the document. The text overload
// returns kE_POINTER in that case.
int CTransformHelper::get_Output(XmlDocument* out) const
{
    if (out != nullptr)
        *out = m_output;
    return 0;
}

int CTransformHelper::get_Output(std::string* out, bool asXml) const
{
    if (out == nullptr || !m_output)
        return kE_POINTER;
    out->clear();
    if (!asXml)
    {
        xmlChar* content = xmlNodeGetContent(reinterpret_cast<xmlNode*>(m_output.get()));
        if (content != nullptr)
            out->assign(reinterpret_cast<const char*>(content));
        xmlFree(content);
        return 0;
    }
    xmlBuffer* buffer = xmlBufferCreate();
    if (buffer == nullptr)
        return kE_OUTOFMEMORY;
    // Dumping the children one by one leaves out the XML declaration and keeps comments or several
    // top-level nodes.
    for (xmlNode* node = m_output->children; node != nullptr; node = node->next)
        xmlNodeDump(buffer, m_output.get(), node, 0, 0);
    out->assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return 0;
}

int CTransformHelper::Reset()
{
    ResetInput();
    m_objects.clear();
    return 0;
}

void CTransformHelper::ResetInput()
{
    m_transformer->Reset();
    m_transformer->SetInputDocument(nullptr);
    m_output.reset();
}

std::string CTransformHelper::GetErrorInfoDescription() const
{
    return m_error.empty() ? std::string("unknown") : m_error;
}

// With isLocation the text is a path, and a file that cannot be read or parsed gives an "<Error/>"
// document with status 0, so the caller must look at the root element. Inline text that does not
// parse gives kE_FAIL and leaves out untouched.
int CTransformHelper::LoadXmlDocument(const std::string& text, XmlDocument* out, bool isLocation)
{
    std::string xmlText = text;
    if (isLocation && ReadWholeFile(xmlText, text) != 0)
        xmlText = "<Error/>";
    XmlDocument document = xml::CreateXMLDocument(xmlText);
    if (!document && isLocation)
        document = xml::CreateXMLDocument("<Error/>");
    if (!document)
        return kE_FAIL;
    if (out != nullptr)
        *out = std::move(document);
    return 0;
}
