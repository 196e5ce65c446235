// One stylesheet run over one document at a time: the compiled stylesheet stays, input, extension
// objects and parameters are given per run and dropped by Reset.
#pragma once

#include <libxml/tree.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MVXslt.h"

constexpr int kE_FAIL = static_cast<int>(0x80004005u);
constexpr int kE_POINTER = static_cast<int>(0x80004003u);
constexpr int kE_OUTOFMEMORY = static_cast<int>(0x8007000Eu);
constexpr int kE_INVALIDARG = static_cast<int>(0x80070057u);

using XmlDocument = std::shared_ptr<xmlDoc>;

class CTransformHelper
{
public:
    CTransformHelper();

    // Compiles the stylesheet; a rejected text keeps the previous stylesheet. 0 or kE_FAIL.
    int set_Stylesheet(const std::string& text);
    // The document to transform (shared, not copied); -1 for none.
    int set_Input(XmlDocument document);
    // Parses the text as the input; -1 when it is not well-formed.
    int set_Input(const std::string& xml);
    XmlDocument get_Input() const;
    // Binds an extension object under its namespace; null withdraws the namespace.
    int addObject(const xml::XsltExtensionObject* object, const std::string& namespaceUri);
    // A text parameter (a literal string).
    int addParameter(const std::string& name, const std::string& value);
    // A document parameter (its root node set).
    int addParameter(const std::string& name, XmlDocument document);
    // Runs the stylesheet: 0, kE_POINTER without a stylesheet or input, kE_FAIL, kE_OUTOFMEMORY.
    int Transform();
    // The result document of the last Transform (null when it failed); always 0.
    int get_Output(XmlDocument* out) const;
    // Drops input, output, objects and parameters; the stylesheet stays. 0.
    int Reset();
    // Drops input, output and parameters; the stylesheet and the bound objects stay.
    void ResetInput();
    // The error text of the last failed call; "unknown" when none.
    std::string GetErrorInfoDescription() const;
    bool HasStylesheet() const { return m_hasStylesheet; }

    // A document from XML text, or from the file a location names ("<Error/>" when it cannot
    // be read). 0, or kE_FAIL when the text is not well-formed.
    static int LoadXmlDocument(const std::string& text, XmlDocument* out, bool isLocation);

    // The result of the last Transform as text: its nodes serialised when asXml is set (no XML
    // declaration), its text content otherwise. 0, or kE_POINTER when there is no result.
    int get_Output(std::string* out, bool asXml) const;

private:
    std::shared_ptr<xml::XMLTransformer> m_transformer;
    std::vector<xml::XsltExtensionObject> m_objects; // one for each namespace, in namespace order
    XmlDocument m_output;
    std::string m_error;
    bool m_hasStylesheet = false;
};
