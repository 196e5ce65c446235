// XML text to document over libxml2 with external loading switched off.
#include "MVETransformHelper.h"

#include "MVDBModule.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>

namespace Mve
{
namespace
{
// Refuses every external entity and external subset of the one parse it is installed for.
xmlParserInputPtr NoExternalEntity(void* /*ctx*/, const xmlChar* /*publicId*/, const xmlChar* /*systemId*/)
{
    return nullptr;
}

void NoExternalSubset(void* /*ctx*/, const xmlChar* /*name*/, const xmlChar* /*externalId*/,
                      const xmlChar* /*systemId*/)
{
}

// Entity declarations are refused: the depth limit is lifted (XML_PARSE_HUGE), which also lifts
// libxml2's guard against nested entity expansion, so a small text could expand without end.
void RefuseEntityDecl(void* ctx, const xmlChar* /*name*/, int /*type*/, const xmlChar* /*publicId*/,
                      const xmlChar* /*systemId*/, xmlChar* /*content*/)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    ctxt->wellFormed = 0;
    xmlStopParser(ctxt);
}

// Parse errors are answered as -1, never printed.
void Quiet(void* /*ctx*/, const char* /*message*/, ...) {}

struct ParserCtxtDeleter
{
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
} // namespace

int CTransformHelper::set_Input(const std::string& xml)
{
    MV_PROFILE_SCOPE("CTransformHelper::set_Input");
    if (xml.empty() || xml.size() > static_cast<size_t>(INT_MAX))
        return -1;
    xmlInitParser();
    std::unique_ptr<xmlParserCtxt, ParserCtxtDeleter> ctxt(
        xmlCreateMemoryParserCtxt(xml.data(), static_cast<int>(xml.size())));
    if (!ctxt || !ctxt->sax)
        return -1;
    ctxt->sax->resolveEntity = NoExternalEntity;
    ctxt->sax->externalSubset = NoExternalSubset;
    ctxt->sax->entityDecl = RefuseEntityDecl;
    ctxt->sax->error = Quiet;
    ctxt->sax->warning = Quiet;
    ctxt->vctxt.error = Quiet;
    ctxt->vctxt.warning = Quiet;
    // White space is kept; no DTD load, no entity substitution, no validation, no network;
    // XML_PARSE_HUGE lifts the nesting depth limit.
    xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(ctxt.get());
    XmlDocPtr doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    if (!ctxt->wellFormed || !doc)
        return -1;
    m_input = std::move(doc);
    return 0;
}

int CTransformHelper::set_Input(XmlDocPtr document)
{
    MV_PROFILE_SCOPE("CTransformHelper::set_Input");
    if (!document)
        return -1;
    m_input = std::move(document);
    return 0;
}

int ParseXmlText(XmlDocPtr& document, const std::string& xml)
{
    MV_PROFILE_SCOPE("Mve::ParseXmlText");
    document.reset();
    CTransformHelper helper;
    if (helper.set_Input(xml) != 0)
        return -1;
    document = helper.ReleaseInput();
    return 0;
}

} // namespace Mve
