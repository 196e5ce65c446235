// XSLT transformers over libxml2/libxslt/libexslt. Extension objects are found per transform by
// namespace URI and function name (without regard to case) through the XPath function lookup.
#include "MVXslt.h"

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/functions.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <map>
#include <mutex>
#include <strings.h>

#include "../libraries/MVDBCommonHelpers/include/ILog.h"
#include "../libraries/MVDBCommonHelpers/include/IProfiler.h"

namespace xml
{
namespace
{

constexpr const char* kMsxslNamespace = "urn:schemas-microsoft-com:xslt";
// The function through which a document parameter reaches the stylesheet (no core function has
// this name, and a stylesheet cannot call it without a prefix by accident of another meaning).
constexpr const char* kDocumentParameterFunction = "mv-document-parameter";
// Input and stylesheets: no network, no external entities, no DTD loading.
// Parse trees nest one level per list item, so deep documents are allowed.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_HUGE;
// Transform sets this as the template depth and five times as much, 20000 * 5 = 100000, as the
// limit on template variables.
constexpr int kMaxTemplateDepth = 20000;

// Guards g_log and g_profiler. ErrorSink calls Trace and CProfilePoint enters its point with the
// mutex held, and a std::mutex is not recursive, so a log or profiler must not call InitLog or
// InitProfiler from inside those calls.
std::mutex g_hookMutex;
ILog* g_log = nullptr;
IProfiler* g_profiler = nullptr;
// Shared by all transformers of the process and counted down by Transform without a lock, hence
// atomic.
std::atomic<int> g_injectedMemoryFailures{0};
// The error texts of the call running on this thread go to its transformer as well.
thread_local std::string* t_errorCapture = nullptr;

// Has the signature libxml2 and libxslt expect of a generic error handler. They may deliver one
// message in several pieces, so each piece is appended to the capture as it comes, and the log
// sees the same pieces.
void ErrorSink(void*, const char* format, ...)
{
    // A piece longer than 2047 characters is cut here; vsnprintf still ends it with a zero.
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The limit is tested before the append, so the last piece may pass it: a buffer of 8191
    // characters can still take 2047 more and end at 10238.
    if (t_errorCapture != nullptr && t_errorCapture->size() < 8192)
        t_errorCapture->append(text);
    std::lock_guard<std::mutex> lock(g_hookMutex);
    if (g_log != nullptr)
        g_log->Trace(text);
}

// Every public function that parses calls this first. The work runs once per process, and threads
// that arrive meanwhile wait in call_once until it is done.
void InitLibraries()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       xmlInitParser();
                       exsltRegisterAll();
                       // Binds Microsoft's node-set name to libxslt's own implementation.
                       // LookupFunction reaches it through xsltXPathFunctionLookup, before it
                       // looks at any bound object.
                       xsltRegisterExtModuleFunction(BAD_CAST "node-set", BAD_CAST kMsxslNamespace,
                                                     xsltFunctionNodeSet);
                       // Error texts go to the trace when a log is installed, never to stderr.
                       xmlSetGenericErrorFunc(nullptr, ErrorSink);
                       xsltSetGenericErrorFunc(nullptr, ErrorSink);
                   });
}

// The one deleter for both kinds of owner, so a tree is released by xmlFreeDoc whether a
// unique_ptr or a shared_ptr holds it.
struct XmlDocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using OwnedDoc = std::unique_ptr<xmlDoc, XmlDocFree>;
using SharedDoc = std::shared_ptr<xmlDoc>;

// Sends the error texts of one call to a transformer's buffer while the object lives.
class CErrorCapture
{
public:
    // The buffer is emptied at the start, so it ends up with the texts of this call alone. The
    // pointer found here is put back by the destructor, which lets captures nest on one thread;
    // the buffer must outlive the object.
    explicit CErrorCapture(std::string& buffer) : m_previous(t_errorCapture)
    {
        buffer.clear();
        t_errorCapture = &buffer;
    }
    ~CErrorCapture() { t_errorCapture = m_previous; }
    CErrorCapture(const CErrorCapture&) = delete;
    CErrorCapture& operator=(const CErrorCapture&) = delete;

private:
    std::string* m_previous;
};

// Entity declarations are refused: XML_PARSE_HUGE also lifts libxml2's guard against nested
// entity expansion, so a small text could otherwise expand without end.
void RefuseEntityDecl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    // Without the recover option, a document that is not well formed makes xmlCtxtReadMemory drop
    // its tree and return null, so the refusal reaches ParseText's caller as an ordinary parse
    // failure.
    ctxt->wellFormed = 0;
    xmlStopParser(ctxt);
}

// Returns a tree the caller must free, or null for empty text, malformed text or an entity
// declaration. Text above INT_MAX bytes is refused before parsing because libxml2 takes the length
// as an int, and the cast below would otherwise change it.
xmlDoc* ParseText(const std::string& text, const char* url)
{
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX))
        return nullptr;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (ctxt == nullptr)
        return nullptr;
    // Set on this context's own handler table before reading starts, so it holds for this parse
    // and no other.
    ctxt->sax->entityDecl = RefuseEntityDecl;
    xmlDoc* doc =
        xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), url, nullptr, kParseOptions);
    // Freeing the context leaves the finished tree alone; doc now belongs to the caller.
    xmlFreeParserCtxt(ctxt);
    return doc;
}

// What one Transform call binds: extension objects, document parameters, documents it made.
struct TransformState
{
    // The three pointers are borrowed from Transform's arguments, locals and members, which
    // outlive the transform. The two vectors own or share trees that node sets on the XPath side
    // point into, so they must not shrink while the context exists.
    const std::vector<XsltExtensionObject>* Extensions = nullptr;
    const XsltExtensionObject* FileMap = nullptr;
    const std::vector<std::pair<std::string, SharedDoc>>* DocumentParameters = nullptr;
    std::vector<OwnedDoc> ResultDocuments;
    std::vector<SharedDoc> HeldDocuments; // node sets handed out by dispatch objects
};

// The dispatch object of the function's namespace that knows the name, with its identifier.
disp::IDispatchObject* FindDispatch(const TransformState& state, const xmlChar* name, const xmlChar* uri,
                                    int* id)
{
    // Several objects may share a namespace: they are asked in the order the caller listed them,
    // and the first that knows the name answers. The URI must match exactly. Case in the name is
    // left to the object's own GetIDsOfNames.
    if (name == nullptr || uri == nullptr || state.Extensions == nullptr)
        return nullptr;
    // Looked up on every call of a rule function: the name's buffers stay with the thread.
    thread_local std::vector<std::string> names(1);
    thread_local std::vector<int> ids(1);
    for (const XsltExtensionObject& object : *state.Extensions)
    {
        if (!object.Dispatch || object.NamespaceUri != reinterpret_cast<const char*>(uri))
            continue;
        // Both buffers are put back to one name and the identifier -1 for each candidate, so
        // nothing left by an earlier object or call is read.
        names.resize(1);
        names[0].assign(reinterpret_cast<const char*>(name));
        ids.assign(1, -1);
        if (object.Dispatch->GetIDsOfNames(names, ids) == disp::kOk)
        {
            *id = ids[0];
            return object.Dispatch.get();
        }
    }
    return nullptr;
}

std::string NodeText(xmlNode* node);

// Turns the result of a dispatch call into one value on the XPath stack, which then owns the
// pushed object. An extension function has to leave a value, so even the types without an XPath
// counterpart push something.
void PushVariant(xmlXPathParserContextPtr parser, TransformState& state, disp::Variant& value)
{
    switch (value.Type)
    {
    case disp::VarType::Text:
        valuePush(parser, xmlXPathNewString(BAD_CAST value.Text.c_str()));
        break;
    case disp::VarType::Double:
    case disp::VarType::Int32:
    {
        // The choice by example: 999999999 stays a number, 2000000000 goes over as text,
        // 2000000000.5 stays a number because it is not whole, and so does anything from 1e15 up.
        // The stylesheet then holds a string, which XPath arithmetic and number comparisons turn
        // back into a number.
        const double number = value.Type == disp::VarType::Double ? value.Double : value.Int32;
        // libxml2 writes whole numbers from 1e9 up in exponent form: hand those over as their digits.
        if (std::fabs(number) >= 1e9 && std::fabs(number) < 1e15 && number == std::floor(number))
        {
            disp::Variant text = value;
            disp::ChangeType(text, disp::VarType::Text);
            valuePush(parser, xmlXPathNewString(BAD_CAST text.Text.c_str()));
        }
        else
            valuePush(parser, xmlXPathNewFloat(number));
        break;
    }
    case disp::VarType::Int16:
        valuePush(parser, xmlXPathNewFloat(value.Int16));
        break;
    case disp::VarType::NodeSet:
    {
        // Three cases: a document without listed nodes gives the document node itself, listed
        // nodes give just those, and neither gives an empty set.
        xmlXPathObjectPtr set = xmlXPathNewNodeSet(nullptr);
        if (value.Nodes.Document)
        {
            state.HeldDocuments.push_back(value.Nodes.Document); // lives until the transform ends
            if (value.Nodes.Nodes.empty())
                xmlXPathNodeSetAdd(set->nodesetval, reinterpret_cast<xmlNode*>(value.Nodes.Document.get()));
        }
        // The set gets the nodes themselves, not copies, so their tree must live as long as the
        // set. xmlXPathNodeSetAdd leaves out a node that is already in it.
        for (xmlNode* node : value.Nodes.Nodes)
            xmlXPathNodeSetAdd(set->nodesetval, node);
        valuePush(parser, set);
        break;
    }
    // Neither type has an XPath form, so the stylesheet sees an empty string.
    case disp::VarType::Empty:
    case disp::VarType::Dispatch:
        valuePush(parser, xmlXPathNewCString(""));
        break;
    }
}

// Calls a dispatch object: XPath values become variants (node sets walked in place), the result
// goes back; a failing code stops the transform with the function, the code and the position.
void InvokeDispatch(xmlXPathParserContextPtr parser, int nargs, xsltTransformContextPtr ctxt,
                    TransformState& state, disp::IDispatchObject& object, int id)
{
    // Keeps the popped XPath objects alive over the call: node arguments are passed as bare
    // pointers to nodes these objects may hold. Both ways out below free them, and only after the
    // result or the error has been dealt with.
    std::vector<xmlXPathObjectPtr> popped;
    disp::DispParams params;
    for (int i = 0; i < nargs; ++i)
    {
        // The stack gives the last argument first. For f('a', 2) Arguments[0] is 2 and
        // Arguments[1] is 'a', which is why the mismatch message further down counts from the
        // last.
        xmlXPathObjectPtr value = valuePop(parser);
        // An early end leaves fewer values than nargs; the size check below then reports a wrong
        // parameter count without calling the object.
        if (value == nullptr)
            break;
        popped.push_back(value);
        disp::Variant argument;
        switch (value->type)
        {
        case XPATH_STRING:
            argument = disp::Variant::FromText(
                value->stringval != nullptr ? reinterpret_cast<const char*>(value->stringval) : "");
            break;
        case XPATH_NUMBER:
            argument = disp::Variant::FromDouble(value->floatval);
            break;
        case XPATH_BOOLEAN:
            // XPath booleans travel as 1 or 0 in an Int32.
            argument = disp::Variant::FromInt32(value->boolval ? 1 : 0);
            break;
        case XPATH_NODESET:
        case XPATH_XSLT_TREE:
        {
            // Copies the pointer array only; the nodes stay where they are, so the object walks
            // the live tree.
            std::vector<xmlNode*> nodes;
            if (value->nodesetval != nullptr)
                nodes.assign(value->nodesetval->nodeTab,
                             value->nodesetval->nodeTab + value->nodesetval->nodeNr);
            argument = disp::Variant::FromNodes(std::move(nodes));
            break;
        }
        default:
        {
            // Other XPath types go over as their string value. The cast allocates the text, so it
            // is freed here once the variant has been made from it.
            xmlChar* text = xmlXPathCastToString(value);
            argument = disp::Variant::FromText(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
            break;
        }
        }
        params.Arguments.push_back(std::move(argument)); // the last argument comes first
    }
    disp::Variant result;
    disp::ExcepInfo exception;
    unsigned argumentError = 0;
    const int code = static_cast<int>(popped.size()) == nargs
                         ? object.Invoke(id, &params, &result, &exception, &argumentError)
                         : disp::DISP_E_BADPARAMCOUNT;
    // Codes follow the HRESULT habit: negative is failure, zero and above is success.
    if (code < 0)
    {
        std::string message = "extension function " + object.NameOf(id) + " failed: " + disp::CodeName(code);
        if (code == disp::DISP_E_TYPEMISMATCH)
            message += ", argument " + std::to_string(argumentError) + " from the last";
        if (!exception.Description.empty())
            message += ": " + exception.Description;
        // The message is passed as an argument and not as the format, so a percent sign in a
        // description is printed as it stands.
        xsltTransformError(ctxt, nullptr, nullptr, "%s\n", message.c_str());
        // Transform tests for this state after the run, so the call fails even if libxslt still
        // returns a partial result tree.
        ctxt->state = XSLT_STATE_STOPPED;
        for (xmlXPathObjectPtr value : popped)
            xmlXPathFreeObject(value);
        // Ends the evaluation of the current expression as well; no value has been pushed for it
        // to go on with.
        xmlXPathErr(parser, XPATH_EXPR_ERROR);
        return;
    }
    PushVariant(parser, state, result);
    for (xmlXPathObjectPtr value : popped)
        xmlXPathFreeObject(value);
}

// Finds a function in the plain tables: the caller's objects in their order, then the file map. A
// caller's object with the file map's namespace can therefore hide one of its functions. The
// namespace must match exactly, the name without regard to case. The result points into the bound
// object and lasts as long as the transform.
const XsltFunction* FindFunction(const TransformState& state, const xmlChar* name, const xmlChar* uri)
{
    if (name == nullptr || uri == nullptr)
        return nullptr;
    const auto find = [name, uri](const XsltExtensionObject& object) -> const XsltFunction*
    {
        if (object.NamespaceUri != reinterpret_cast<const char*>(uri))
            return nullptr;
        for (const XsltFunction& function : object.Functions)
            if (strcasecmp(function.Name.c_str(), reinterpret_cast<const char*>(name)) == 0)
                return &function;
        return nullptr;
    };
    if (state.Extensions != nullptr)
        for (const XsltExtensionObject& object : *state.Extensions)
            if (const XsltFunction* function = find(object))
                return function;
    return state.FileMap != nullptr ? find(*state.FileMap) : nullptr;
}

// Returns the node as serialised markup, not its string value. A document node stands for its root
// element, so comments beside the root are left out, and a document without a root gives an empty
// string.
std::string NodeText(xmlNode* node)
{
    if (node == nullptr)
        return std::string();
    if (node->type == XML_DOCUMENT_NODE)
        node = xmlDocGetRootElement(reinterpret_cast<xmlDoc*>(node));
    if (node == nullptr)
        return std::string();
    xmlBuffer* buffer = xmlBufferCreate();
    // Level 0 and format 0 write the node without added indentation, so the text keeps the
    // whitespace of the tree.
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// One body serves all bound functions: LookupFunction returns it for each of them, and the name
// and namespace that libxml2 leaves in the XPath context tell which was called. LookupFunction
// asks only whether a match exists; the choice is made here, and a dispatch object wins over a
// function table that has the same name.
void DispatchFunction(xmlXPathParserContextPtr parser, int nargs)
{
    xsltTransformContextPtr ctxt = xsltXPathGetTransformContext(parser);
    auto* state = ctxt != nullptr ? static_cast<TransformState*>(ctxt->_private) : nullptr;
    int dispatchId = -1;
    disp::IDispatchObject* dispatch =
        state != nullptr
            ? FindDispatch(*state, parser->context->function, parser->context->functionURI, &dispatchId)
            : nullptr;
    if (dispatch != nullptr)
    {
        InvokeDispatch(parser, nargs, ctxt, *state, *dispatch, dispatchId);
        return;
    }
    const XsltFunction* function =
        state != nullptr ? FindFunction(*state, parser->context->function, parser->context->functionURI)
                         : nullptr;
    if (function == nullptr)
    {
        xmlXPathErr(parser, XPATH_UNKNOWN_FUNC_ERROR);
        return;
    }
    // Functions from a table take exactly their declared number of arguments. Dispatch objects,
    // handled above, get whatever number the stylesheet passes and judge it themselves.
    if (nargs != static_cast<int>(function->Arguments.size()))
    {
        xmlXPathErr(parser, XPATH_INVALID_ARITY);
        return;
    }
    std::vector<XsltValue> arguments(nargs);
    // The stack gives the last argument first, so the index runs down to restore the written
    // order: for f('a', 'b') the first pop is 'b' and lands in arguments[1].
    for (int i = nargs - 1; i >= 0; --i)
    {
        XsltValue& value = arguments[i];
        // The declared kind decides the conversion, not the type of the value passed: the number 5
        // given to a String argument arrives as "5".
        value.Kind = function->Arguments[i];
        switch (value.Kind)
        {
        case XsltKind::String:
        {
            xmlChar* text = xmlXPathPopString(parser);
            value.Text = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            xmlFree(text);
            break;
        }
        case XsltKind::Number:
            value.Number = xmlXPathPopNumber(parser);
            break;
        case XsltKind::Boolean:
            value.Boolean = xmlXPathPopBoolean(parser) != 0;
            break;
        case XsltKind::NodeSet:
        {
            // Each node is serialised to its own text, so these functions work on copies of the
            // markup, unlike dispatch objects, which get the nodes. The popped set is owned here
            // and freed afterwards.
            xmlNodeSet* nodes = xmlXPathPopNodeSet(parser);
            if (nodes != nullptr)
                for (int n = 0; n < nodes->nodeNr; ++n)
                    value.Nodes.push_back(NodeText(nodes->nodeTab[n]));
            xmlXPathFreeNodeSet(nodes);
            break;
        }
        }
        // A pop sets this when the value cannot be converted, as a string can't become a node set.
        // Leaving at once keeps the function from being called with half-filled arguments.
        if (parser->error != XPATH_EXPRESSION_OK)
            return;
    }
    XsltValue result;
    // The callers are C frames of libxml2, through which an exception must not pass. Whatever is
    // thrown becomes an XPath error, with the function's name sent to the captured error text and
    // the log.
    try
    {
        result = function->Call(arguments);
    }
    catch (...)
    {
        ErrorSink(nullptr, "\nERROR: extension function %s failed", function->Name.c_str());
        xmlXPathErr(parser, XPATH_EXPR_ERROR);
        return;
    }
    switch (result.Kind)
    {
    case XsltKind::String:
        valuePush(parser, xmlXPathNewString(BAD_CAST result.Text.c_str()));
        break;
    case XsltKind::Number:
        valuePush(parser, xmlXPathNewFloat(result.Number));
        break;
    case XsltKind::Boolean:
        valuePush(parser, xmlXPathNewBoolean(result.Boolean ? 1 : 0));
        break;
    case XsltKind::NodeSet:
    {
        // A node set result comes as XML text. Text that is empty or does not parse gives an empty
        // node set and not an error. Otherwise the set holds the document node, so the stylesheet
        // reaches the root element with one more step.
        xmlDoc* doc = ParseText(result.Text, "nodeset.xml");
        if (doc == nullptr)
        {
            valuePush(parser, xmlXPathNewNodeSet(nullptr));
            break;
        }
        // The state takes ownership before the node is pushed, since the stylesheet may keep the
        // node in a variable until the transform ends.
        state->ResultDocuments.emplace_back(doc);
        valuePush(parser, xmlXPathNewNodeSet(reinterpret_cast<xmlNode*>(doc)));
        break;
    }
    }
}

// A document parameter: the document handed in by SetDocumentParameter.
void DocumentParameterFunction(xmlXPathParserContextPtr parser, int nargs)
{
    // Answers the call that SetDocumentParameter writes into the parameter's expression. The name
    // is compared with regard to case, and an unknown name gives an empty node set.
    if (nargs != 1)
    {
        xmlXPathErr(parser, XPATH_INVALID_ARITY);
        return;
    }
    xmlChar* name = xmlXPathPopString(parser);
    const std::string wanted = name != nullptr ? reinterpret_cast<const char*>(name) : "";
    xmlFree(name);
    xsltTransformContextPtr ctxt = xsltXPathGetTransformContext(parser);
    auto* state = ctxt != nullptr ? static_cast<TransformState*>(ctxt->_private) : nullptr;
    if (state != nullptr && state->DocumentParameters != nullptr)
        for (const auto& parameter : *state->DocumentParameters)
            if (parameter.first == wanted)
            {
                // The set borrows the tree; the transformer's m_documents keeps it alive during
                // the transform.
                valuePush(parser, xmlXPathNewNodeSet(reinterpret_cast<xmlNode*>(parameter.second.get())));
                return;
            }
    valuePush(parser, xmlXPathNewNodeSet(nullptr));
}

// Keeps libxslt's own lookup (registered and module functions) and adds the bound objects.
xmlXPathFunction LookupFunction(void* data, const xmlChar* name, const xmlChar* uri)
{
    auto ctxt = static_cast<xsltTransformContextPtr>(data);
    if (ctxt == nullptr || name == nullptr)
        return nullptr;
    // A name without a namespace is either the document parameter function or left to libxml2:
    // null sends the search on to its table of core functions.
    if (uri == nullptr)
        return std::strcmp(reinterpret_cast<const char*>(name), kDocumentParameterFunction) == 0
                   ? DocumentParameterFunction
                   : nullptr;
    // Registered functions come first, so a bound object cannot replace one that has the same
    // namespace and name.
    if (xmlXPathFunction known = xsltXPathFunctionLookup(ctxt->xpathCtxt, name, uri))
        return known;
    auto* state = static_cast<TransformState*>(ctxt->_private);
    int id = -1;
    // The identifier found here is dropped; DispatchFunction looks it up again at each call,
    // because one function pointer stands for all bound functions.
    if (state != nullptr &&
        (FindFunction(*state, name, uri) != nullptr || FindDispatch(*state, name, uri, &id) != nullptr))
        return DispatchFunction;
    return nullptr;
}

// ---- Globals that read nothing of the input ----
// A global variable whose select reads only literals and other variables (its paths start at a
// variable; no extension function, no function of the context node) has the same value in every
// transform with the same values of the parameters it reads: the transformer keeps it from the
// first transform and hands it to the next ones instead of evaluating it again.

struct XPathToken
{
    enum Kind
    {
        Literal,
        Number,
        Name,
        Variable,
        Operator,
        LeftParen,
        RightParen,
        LeftBracket,
        RightBracket,
        Comma,
        Slash,
        At,
        Dot,
        DotDot,
        Star,
        Axis,
    };
    // Some kinds cover several spellings: Slash is / or //, and Operator takes the comparison
    // signs, + - and |. The words and, or, div and mod stay Name, since only their position tells
    // them from element names. The text of a literal lacks its quotes and that of a variable its
    // dollar sign.
    Kind kind;
    std::string text;
};

// Bytes from 0x80 up count as letters, so names in UTF-8 pass without being decoded.
bool NameStart(unsigned char c)
{
    return std::isalpha(c) != 0 || c == '_' || c >= 0x80;
}

// The hyphen and the dot belong to names, as in XPath: a-b is one Name, while a - b is three
// tokens.
bool NameChar(unsigned char c)
{
    return NameStart(c) || std::isdigit(c) != 0 || c == '.' || c == '-';
}

// XPath 1.0 tokens; false on a character the grammar has no token for.
bool TokenizeXPath(const std::string& text, std::vector<XPathToken>& tokens)
{
    size_t i = 0;
    const size_t n = text.size();
    // Gives the index just after the run of name characters that starts at the given place.
    auto name = [&text, n](size_t at)
    {
        size_t end = at;
        while (end < n && NameChar(static_cast<unsigned char>(text[end])))
            ++end;
        return end;
    };
    while (i < n)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c) != 0)
        {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"')
        {
            // XPath 1.0 has no escapes in literals, so the next quote of the same kind ends the
            // text. A missing one fails the whole expression.
            const size_t end = text.find(static_cast<char>(c), i + 1);
            if (end == std::string::npos)
                return false;
            tokens.push_back({XPathToken::Literal, text.substr(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        // Stands before the single characters so that .5 becomes a Number and not a Dot followed
        // by 5.
        if (std::isdigit(c) != 0 ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0))
        {
            size_t end = i;
            while (end < n && (std::isdigit(static_cast<unsigned char>(text[end])) != 0 || text[end] == '.'))
                ++end;
            tokens.push_back({XPathToken::Number, text.substr(i, end - i)});
            i = end;
            continue;
        }
        if (c == '$' || NameStart(c))
        {
            const size_t start = c == '$' ? i + 1 : i;
            if (start >= n || !NameStart(static_cast<unsigned char>(text[start])))
                return false;
            // One colon joins a prefix to its name, two mark an axis. So ns:item becomes one Name,
            // while child::item stops after child and gives Name, Axis, Name.
            size_t end = name(start);
            // A prefixed name (not an axis): prefix:local or prefix:*.
            if (end + 1 < n && text[end] == ':' && text[end + 1] != ':')
            {
                if (text[end + 1] == '*')
                    end += 2;
                else if (NameStart(static_cast<unsigned char>(text[end + 1])))
                    end = name(end + 1);
                else
                    return false;
            }
            tokens.push_back(
                {c == '$' ? XPathToken::Variable : XPathToken::Name, text.substr(start, end - start)});
            i = end;
            continue;
        }
        // Pairs are tried before single characters, or <= would come out as < and =. At the last
        // character substr returns just that one, which matches no pair.
        const std::string two = text.substr(i, 2);
        if (two == "!=" || two == "<=" || two == ">=")
        {
            tokens.push_back({XPathToken::Operator, two});
            i += 2;
            continue;
        }
        if (two == "//" || two == "::" || two == "..")
        {
            tokens.push_back({two == "//"   ? XPathToken::Slash
                              : two == "::" ? XPathToken::Axis
                                            : XPathToken::DotDot,
                              two});
            i += 2;
            continue;
        }
        XPathToken::Kind kind;
        switch (c)
        {
        case '(':
            kind = XPathToken::LeftParen;
            break;
        case ')':
            kind = XPathToken::RightParen;
            break;
        case '[':
            kind = XPathToken::LeftBracket;
            break;
        case ']':
            kind = XPathToken::RightBracket;
            break;
        case ',':
            kind = XPathToken::Comma;
            break;
        case '/':
            kind = XPathToken::Slash;
            break;
        case '@':
            kind = XPathToken::At;
            break;
        case '.':
            kind = XPathToken::Dot;
            break;
        case '*':
            kind = XPathToken::Star;
            break;
        case '=':
        case '<':
        case '>':
        case '+':
        case '-':
        case '|':
            kind = XPathToken::Operator;
            break;
        // A lone ! or : ends up here too. The caller takes the failure to mean that the global may
        // not be kept.
        default:
            return false;
        }
        tokens.push_back({kind, std::string(1, static_cast<char>(c))});
        ++i;
    }
    return true;
}

// Before a parenthesis these names are node tests and not functions, so node() must not be looked
// up in the function list.
bool NodeTypeName(const std::string& name)
{
    return name == "node" || name == "text" || name == "comment" || name == "processing-instruction";
}

// True when the expression reads no node but through variables (their names go to variables).
bool ReadsOnlyVariables(const std::string& expression, std::vector<std::string>& variables)
{
    // Core functions of their arguments; those marked read the context node without arguments.
    static const std::map<std::string, bool> functions = {{"boolean", false},
                                                          {"ceiling", false},
                                                          {"concat", false},
                                                          {"contains", false},
                                                          {"count", false},
                                                          {"false", false},
                                                          {"floor", false},
                                                          {"local-name", true},
                                                          {"name", true},
                                                          {"namespace-uri", true},
                                                          {"normalize-space", true},
                                                          {"not", false},
                                                          {"number", true},
                                                          {"round", false},
                                                          {"starts-with", false},
                                                          {"string", true},
                                                          {"string-length", true},
                                                          {"substring", false},
                                                          {"substring-after", false},
                                                          {"substring-before", false},
                                                          {"sum", false},
                                                          {"translate", false},
                                                          {"true", false},
                                                          {"last", true},
                                                          {"position", true}};
    std::vector<XPathToken> tokens;
    // False is the cautious answer throughout: the global is then evaluated in every transform,
    // which costs time but changes no result. The variables list may already be partly filled when
    // false comes back.
    if (!TokenizeXPath(expression, tokens) || tokens.empty())
        return false;
    const size_t n = tokens.size();
    // Answers false past the end, so the code below can look ahead without checking the range
    // itself.
    auto is = [&tokens, n](size_t at, XPathToken::Kind kind) { return at < n && tokens[at].kind == kind; };
    // One location step from at: an axis or @, then a node test; the index after it, or n + 1.
    auto step = [&](size_t at) -> size_t
    {
        // Success can return n when the step ends the expression, so n + 1 is the mark for
        // failure. In $a/b[1] the step after the slash starts at token 2 and returns 3, the
        // bracket, which the main loop handles.
        if (is(at, XPathToken::Dot) || is(at, XPathToken::DotDot))
            return at + 1;
        if (is(at, XPathToken::At))
            ++at;
        else if (is(at, XPathToken::Name) && is(at + 1, XPathToken::Axis))
            at += 2;
        if (is(at, XPathToken::Star))
            return at + 1;
        if (!is(at, XPathToken::Name))
            return n + 1;
        if (NodeTypeName(tokens[at].text) && is(at + 1, XPathToken::LeftParen))
        {
            // The literal is the optional target in processing-instruction('x'); without one the
            // closing parenthesis must follow directly.
            size_t close = at + 2;
            if (is(close, XPathToken::Literal))
                ++close;
            return is(close, XPathToken::RightParen) ? close + 1 : n + 1;
        }
        return at + 1;
    };
    // Tells the two meanings of a token apart: where a value is due, * is a wildcard and div an
    // element name; after a value both are operators.
    bool operand = true; // where an expression starts
    int depth = 0;       // predicates open
    // Traced for $list/item[@id = 'x']/name: the variable is noted, the slash steps over item, the
    // bracket raises depth to 1 so that @id may be read from the current item, the closing bracket
    // lowers it to 0, and the last slash steps over name. The answer is true, with list in
    // variables.
    for (size_t i = 0; i < n;)
    {
        const XPathToken& token = tokens[i];
        switch (token.kind)
        {
        case XPathToken::Literal:
        case XPathToken::Number:
            operand = false;
            ++i;
            continue;
        case XPathToken::Variable:
            // ListGlobals leaves out globals with a namespace, so a prefixed variable could not be
            // followed to its own key.
            if (token.text.find(':') != std::string::npos)
                return false;
            variables.push_back(token.text);
            operand = false;
            ++i;
            continue;
        case XPathToken::LeftParen:
        case XPathToken::Comma:
        case XPathToken::Operator:
            operand = true;
            ++i;
            continue;
        // Inside a predicate the context node comes from the value being filtered, which itself
        // stems from a variable. That is why relative paths are accepted at depth 1 and above.
        case XPathToken::LeftBracket:
            ++depth;
            operand = true;
            ++i;
            continue;
        case XPathToken::RightBracket:
            if (--depth < 0)
                return false;
            operand = false;
            ++i;
            continue;
        case XPathToken::RightParen:
            operand = false;
            ++i;
            continue;
        case XPathToken::Slash:
            // A path from the root reads the input; after a value it goes on from that value.
            if (operand)
                return false;
            i = step(i + 1);
            if (i > n)
                return false;
            continue;
        default:
            break;
        }
        if (!operand)
        {
            // After a value only an operator comes: the names and the star that are operators.
            if (token.kind == XPathToken::Star ||
                (token.kind == XPathToken::Name &&
                 (token.text == "and" || token.text == "or" || token.text == "div" || token.text == "mod")))
            {
                operand = true;
                ++i;
                continue;
            }
            return false;
        }
        if (token.kind == XPathToken::Name && is(i + 1, XPathToken::LeftParen) && !NodeTypeName(token.text))
        {
            // A name not in the list ends the check, and with it go document(), key(), current()
            // and all prefixed extension functions, whose results may depend on more than their
            // arguments.
            const auto found = functions.find(token.text);
            if (found == functions.end())
                return false;
            // So string() outside a predicate is refused but string($a) passes, and position() is
            // refused in the open but passes in $a[position() = 2].
            const bool noArguments = is(i + 2, XPathToken::RightParen);
            // Outside a predicate the context node is the input's root.
            if (depth == 0 && found->second &&
                (noArguments || token.text == "last" || token.text == "position"))
                return false;
            // Moves past the name alone; the parentheses and arguments are checked by the loop
            // like any other tokens.
            ++i;
            continue;
        }
        // A relative path: from the input's root outside a predicate, from a variable's node inside.
        if (depth == 0)
            return false;
        i = step(i);
        if (i > n)
            return false;
        operand = false;
    }
    return depth == 0;
}

// Enters a profiling point for the length of a scope. It holds its own reference to the profiler,
// so it leaves the same one it entered even if InitProfiler installs another in between.
class CProfilePoint
{
public:
    explicit CProfilePoint(const char* name)
    {
        // The reference is taken under the mutex, or another thread could swap the profiler and
        // release its last reference between the read and AddRef.
        std::lock_guard<std::mutex> lock(g_hookMutex);
        m_profiler = g_profiler;
        if (m_profiler != nullptr)
        {
            m_profiler->AddRef();
            m_id = m_profiler->RegisterPoint(name);
            m_profiler->EnterPoint(m_id);
        }
    }
    ~CProfilePoint()
    {
        if (m_profiler == nullptr)
            return;
        // LeavePoint must come before Release, which may drop the last reference.
        m_profiler->LeavePoint(m_id);
        m_profiler->Release();
    }
    CProfilePoint(const CProfilePoint&) = delete;
    CProfilePoint& operator=(const CProfilePoint&) = delete;

private:
    IProfiler* m_profiler = nullptr;
    int m_id = 0;
};

// Holds a stylesheet, an input and parameters between calls, and Transform runs them together as
// often as wanted. A failed load leaves the earlier stylesheet or input in place. There is no lock
// of its own, so one object must not be used by two threads at once. It also carries the values of
// input-independent globals from one transform to the next.
class CXMLTransformer : public XMLTransformer
{
public:
    ~CXMLTransformer() override
    {
        ClearKeptGlobals();
        if (m_style != nullptr)
            xsltFreeStylesheet(m_style);
    }

    bool LoadStylesheet(const std::string& text) override
    {
        InitLibraries();
        CErrorCapture capture(m_lastError);
        // Failure is assumed until the end, so no early return has to set the code.
        m_lastResult = kXsltFailed;
        // Clears what an earlier call left, since NoteMemoryFailure judges by libxml2's last
        // error.
        xmlResetLastError();
        xmlDoc* doc = ParseText(text, "noname.xsl");
        if (doc == nullptr)
        {
            NoteMemoryFailure();
            return false;
        }
        xsltStylesheetPtr style = xsltParseStylesheetDoc(doc);
        if (style == nullptr || style->errors != 0)
        {
            // A stylesheet object owns its document and frees it with itself. When none was made,
            // the document still belongs to this method.
            if (style != nullptr)
                xsltFreeStylesheet(style);
            else
                xmlFreeDoc(doc);
            NoteMemoryFailure();
            return false;
        }
        m_lastResult = 0;
        // Kept values belong to the old stylesheet: their keys name parameters and variables but
        // not the stylesheet, so a global of the same name in the new one could otherwise get a
        // stale value.
        ClearKeptGlobals();
        if (m_style != nullptr)
            xsltFreeStylesheet(m_style);
        m_style = style;
        ++m_styleLoads;
        // Must follow the assignment of m_style, which it reads; it also replaces the list whose
        // names pointed into the stylesheet just freed.
        ListGlobals();
        return true;
    }

    bool LoadInput(const std::string& text, const std::string& baseUrl) override
    {
        InitLibraries();
        // The base URL becomes the document's address, against which relative references are
        // resolved. A failure shows in the return value alone: the last result and the last error
        // text are not touched here.
        xmlDoc* doc = ParseText(text, baseUrl.empty() ? "noname.xml" : baseUrl.c_str());
        if (doc == nullptr)
            return false;
        m_input.reset(doc, XmlDocFree());
        ++m_inputLoads;
        return true;
    }

    bool SetInputDocument(std::shared_ptr<xmlDoc> document) override
    {
        // Shares the caller's tree without parsing or counting a load. A null document removes the
        // current input, and Transform then fails until another one is set.
        m_input = std::move(document);
        return m_input != nullptr;
    }

    std::shared_ptr<xmlDoc> GetInputDocument() const override { return m_input; }

    bool SetDocumentParameter(const std::string& name, std::shared_ptr<xmlDoc> document) override
    {
        // A parameter name is a plain word; it is quoted into the call below.
        if (name.empty() || !document || name.find('\'') != std::string::npos)
            return false;
        bool replaced = false;
        for (auto& entry : m_documents)
            if (entry.first == name)
            {
                entry.second = document;
                replaced = true;
            }
        if (!replaced)
            m_documents.emplace_back(name, std::move(document));
        // For the name tree this gives mv-document-parameter('tree'), evaluated as an XPath
        // expression during Transform. GlobalKey compares against the same spelling to recognise a
        // document parameter, so the two must change together.
        const std::string call = std::string(kDocumentParameterFunction) + "('" + name + "')";
        SetParameterEntry({name, call, true});
        return true;
    }

    void SetKeepResultDocument(bool keep) override { m_keepDocument = keep; }
    std::shared_ptr<xmlDoc> GetResultDocument() const override { return m_resultDocument; }
    int GetLastResult() const override { return m_lastResult; }
    // Some failures leave no text, such as a Transform without a stylesheet or an input; the
    // caller then gets "unknown".
    std::string GetLastErrorText() const override { return m_lastError.empty() ? "unknown" : m_lastError; }

    // The value is an XPath expression, evaluated against the input at each transform: a bare abc
    // selects elements of that name, and a text needs its own quotes. SetTextParameter takes the
    // value literally.
    bool SetParameter(const std::string& name, const std::string& expression) override
    {
        if (name.empty())
            return false;
        SetParameterEntry({name, expression, true});
        return true;
    }

    bool SetTextParameter(const std::string& name, const std::string& value) override
    {
        if (name.empty())
            return false;
        SetParameterEntry({name, value, false});
        return true;
    }

    bool SetDocumentParameter(const std::string& name, const std::string& xmlText) override
    {
        InitLibraries();
        if (name.empty())
            return false;
        xmlDoc* doc = ParseText(xmlText, "parameter.xml");
        if (doc == nullptr)
            return false;
        return SetDocumentParameter(name, SharedDoc(doc, XmlDocFree()));
    }

    // Drops the parameters and results. The stylesheet, the input, the file map and the kept
    // globals stay, so the next transform can still reuse them.
    void Reset() override
    {
        m_parameters.clear();
        m_documents.clear();
        m_result.clear();
        m_resultDocument.reset();
    }

    // The steps depend on their order: bind the state and the function lookup, evaluate the
    // parameters, hand in kept globals, apply the stylesheet, keep new globals, then turn the tree
    // into text or a kept document. The earlier result is dropped first, so a failed call leaves
    // none behind.
    bool Transform(const std::vector<XsltExtensionObject>& extensions) override
    {
        CProfilePoint point("XMLTransformer::Transform");
        CErrorCapture capture(m_lastError);
        m_result.clear();
        m_resultDocument.reset();
        m_lastResult = kXsltFailed;
        if (m_style == nullptr || !m_input)
            return false;
        // Takes one injected failure if there is one; a failed exchange reloads left and tries
        // again. With a count of 2, two transforms fail and the third runs, even when several
        // threads compete.
        for (int left = g_injectedMemoryFailures.load(); left > 0;)
            if (g_injectedMemoryFailures.compare_exchange_weak(left, left - 1))
            {
                m_lastError = "out of memory (injected)";
                m_lastResult = kXsltOutOfMemory;
                return false;
            }
        xmlResetLastError();
        xsltTransformContextPtr ctxt = xsltNewTransformContext(m_style, m_input.get());
        if (ctxt == nullptr)
        {
            NoteMemoryFailure();
            return false;
        }
        // Parse trees nest one level per statement: allow deep recursion of the identity patterns.
        ctxt->maxTemplateDepth = kMaxTemplateDepth;
        ctxt->maxTemplateVars = kMaxTemplateDepth * 5;
        // The file map's functions are bound beside the caller's objects.
        const XsltExtensionObject fileMap = FileMapFunctions();
        // Lives on this stack frame and is reached from the C callbacks through _private. That has
        // to be set before the parameters are evaluated, because a document parameter calls back
        // into DocumentParameterFunction.
        TransformState state;
        state.Extensions = &extensions;
        state.FileMap = &fileMap;
        state.DocumentParameters = &m_documents;
        ctxt->_private = &state;
        xmlXPathRegisterFuncLookup(ctxt->xpathCtxt, LookupFunction, ctxt);

        // Forbids writing files, creating directories and using the network in either direction.
        // The context only points at these preferences, so they are freed after it.
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetCtxtSecurityPrefs(prefs, ctxt);

        bool ok = true;
        for (const Parameter& parameter : m_parameters)
        {
            // An expression is evaluated, while a plain text goes in as it is, so quotes in it
            // need no care. After a failure the remaining parameters are still processed, which
            // collects their error texts too.
            const int r = parameter.IsExpression
                              ? xsltEvalOneUserParam(ctxt, BAD_CAST parameter.Name.c_str(),
                                                     BAD_CAST parameter.Value.c_str())
                              : xsltQuoteOneUserParam(ctxt, BAD_CAST parameter.Name.c_str(),
                                                      BAD_CAST parameter.Value.c_str());
            ok = ok && r == 0;
        }
        std::map<std::string, std::string> keys;
        // Comes after the parameters, whose values are then already in the context and must not be
        // replaced, and before the stylesheet runs, which would evaluate the globals itself.
        if (ok)
            ok = HandKeptGlobals(ctxt, keys);
        xmlDoc* result =
            ok ? xsltApplyStylesheetUser(m_style, m_input.get(), nullptr, nullptr, nullptr, ctxt) : nullptr;
        // A result tree alone does not mean success: a failing dispatch object or a terminating
        // xsl:message stops the transform and may still leave a partial tree, which is freed
        // below.
        ok = result != nullptr && ctxt->state != XSLT_STATE_ERROR && ctxt->state != XSLT_STATE_STOPPED;
        if (ok)
            KeepGlobals(ctxt, keys);
        // A transform stopped at the template depth it allows says so.
        if (!ok && m_lastError.empty() && ctxt->depth >= ctxt->maxTemplateDepth - 1)
            m_lastError = "the code is nested deeper than the converter holds (" +
                          std::to_string(ctxt->maxTemplateDepth) + " levels of templates)";
        // The last resort for a message, used when neither the captured texts nor the depth check
        // gave one.
        if (!ok && m_lastError.empty())
            if (const xmlError* error = xmlGetLastError(); error != nullptr && error->message != nullptr)
                m_lastError = error->message;
        // The tree itself is handed over, so GetResult stays empty and the output settings of the
        // stylesheet are not applied. Clearing result keeps it from being freed below.
        if (ok && m_keepDocument)
        {
            m_resultDocument.reset(result, XmlDocFree());
            result = nullptr;
        }
        else if (ok)
        {
            xmlChar* text = nullptr;
            int length = 0;
            // Writes the tree as the stylesheet's xsl:output asks. An empty result may succeed
            // with a null text, which leaves m_result empty and still counts as success.
            if (xsltSaveResultToString(&text, &length, result, m_style) == 0)
            {
                if (text != nullptr)
                    m_result.assign(reinterpret_cast<const char*>(text), length);
            }
            else
                ok = false;
            xmlFree(text);
        }
        if (result != nullptr)
            xmlFreeDoc(result);
        // The context goes first: its variables may point into documents held by state, which is
        // destroyed only when the method returns.
        ctxt->_private = nullptr;
        xsltFreeTransformContext(ctxt);
        xsltFreeSecurityPrefs(prefs);
        if (ok)
            m_lastResult = 0;
        else
            NoteMemoryFailure();
        return ok;
    }

    const std::string& GetResult() const override { return m_result; }
    FileMap GetFileMap() const override { return m_files; }
    void SetFileMap(const FileMap& files) override { m_files = files; }
    int GetStylesheetLoadCount() const override { return m_styleLoads; }
    int GetReusedGlobalCount() const override { return m_reusedGlobals; }
    int GetInputLoadCount() const override { return m_inputLoads; }

private:
    struct Parameter
    {
        std::string Name;
        std::string Value;
        bool IsExpression;
    };

    // A parameter set again replaces its earlier value.
    void SetParameterEntry(Parameter parameter)
    {
        // The entry is replaced in place, so the parameter keeps its position in the order of
        // evaluation and a name occurs once in the list.
        for (Parameter& existing : m_parameters)
            if (existing.Name == parameter.Name)
            {
                existing = std::move(parameter);
                return;
            }
        m_parameters.push_back(std::move(parameter));
    }

    // Built anew for each Transform. The functions capture this, so the object must not outlive
    // the transformer. They can read arguments[0] unchecked because DispatchFunction has already
    // compared the argument count with the declared one.
    XsltExtensionObject FileMapFunctions()
    {
        XsltExtensionObject object;
        object.NamespaceUri = kFileMapNamespace;
        object.Functions.push_back({"AddFile",
                                    {XsltKind::String},
                                    [this](const std::vector<XsltValue>& arguments)
                                    {
                                        // Registers a name with an empty text. A name already in
                                        // the map keeps its text, as emplace does not overwrite,
                                        // and an empty name is ignored.
                                        if (!arguments[0].Text.empty())
                                            m_files.emplace(arguments[0].Text, std::string());
                                        return XsltValue::FromString(std::string());
                                    }});
        object.Functions.push_back({"GetFileText",
                                    {XsltKind::String},
                                    [this](const std::vector<XsltValue>& arguments)
                                    {
                                        // An unknown name and a file with an empty text both give
                                        // an empty string, so the stylesheet cannot tell them
                                        // apart.
                                        const auto found = m_files.find(arguments[0].Text);
                                        return XsltValue::FromString(found != m_files.end() ? found->second
                                                                                            : std::string());
                                    }});
        return object;
    }

    // A global variable or parameter of the stylesheet, as the first definition in import order.
    struct GlobalVariable
    {
        const xmlChar* Name = nullptr; // the stylesheet's own string
        bool Param = false;
        bool HasSelect = false;
        bool HasContent = false;
        bool ReadsOnlyVariables = false; // its select reads nothing of the input
        std::vector<std::string> Reads;  // the variables its select names
    };
    // A global's value from an earlier transform, for the parameter values its key names.
    struct KeptGlobal
    {
        std::string Key;
        xmlXPathObjectPtr Value = nullptr;
        // These references do two jobs: they keep the nodes of a kept value alive after Reset, and
        // they keep the documents' addresses from being used again, which matters because a key
        // names a document by its address.
        std::vector<SharedDoc> Documents; // the documents its nodes lie in
    };

    void ListGlobals()
    {
        m_globals.clear();
        // The walk starts at the main stylesheet and goes on to its imports, so the first
        // definition met is the one with the highest precedence. Later ones of the same name are
        // skipped.
        for (xsltStylesheetPtr style = m_style; style != nullptr; style = xsltNextImport(style))
            for (xsltStackElemPtr elem = style->variables; elem != nullptr; elem = elem->next)
            {
                // Globals left out here are simply evaluated in every transform.
                if (elem->name == nullptr || elem->nameURI != nullptr || elem->comp == nullptr)
                    continue;
                const std::string name = reinterpret_cast<const char*>(elem->name);
                if (m_globals.count(name) != 0)
                    continue;
                GlobalVariable global;
                global.Name = elem->name;
                global.Param = elem->comp->type == XSLT_FUNC_PARAM;
                global.HasSelect = elem->select != nullptr;
                global.HasContent = elem->tree != nullptr;
                global.ReadsOnlyVariables =
                    global.HasSelect &&
                    ReadsOnlyVariables(reinterpret_cast<const char*>(elem->select), global.Reads);
                m_globals.emplace(name, std::move(global));
            }
    }

    void ClearKeptGlobals()
    {
        // The XPath objects are plain pointers without a destructor, so they are freed by hand
        // before the map, with its references to their documents, is emptied.
        for (auto& entry : m_kept)
            xmlXPathFreeObject(entry.second.Value);
        m_kept.clear();
    }

    // The key of a global's value in this transform: what it reads of the parameters. False when
    // its value may depend on the input, on an extension function or on an expression parameter.
    bool GlobalKey(const std::string& name, std::map<std::string, std::pair<bool, std::string>>& memo,
                   std::string& key)
    {
        // One memo serves a whole pass over the globals, so a variable read by many others is
        // worked out once.
        const auto known = memo.find(name);
        if (known != memo.end())
        {
            key = known->second.second;
            return known->second.first;
        }
        // If a reads b and b reads a, the inner question about a finds this entry and fails, so b
        // fails and then a; without it the recursion would not end.
        memo[name] = {false, std::string()}; // a cycle keeps nothing
        const auto global = m_globals.find(name);
        const Parameter* given = nullptr;
        for (const Parameter& parameter : m_parameters)
            if (parameter.Name == name)
                given = &parameter;
        bool ok = false;
        if (given != nullptr)
        {
            // A variable of that name may or may not take the parameter: neither is kept.
            if (global != m_globals.end() && !global->second.Param)
                ok = false;
            else if (!given->IsExpression)
            {
                // The text hello gives t5:hello. The length in front keeps a text that contains
                // key punctuation from being mistaken for the parts around it.
                key = "t" + std::to_string(given->Value.size()) + ":" + given->Value;
                ok = true;
            }
            else
                for (const auto& document : m_documents)
                    if (document.first == name &&
                        given->Value == std::string(kDocumentParameterFunction) + "('" + name + "')")
                    {
                        char pointer[32];
                        // The document is named by address, not by content: setting another tree,
                        // even an equal one, makes a different key. Any other expression leaves ok
                        // false, since it may read the input.
                        std::snprintf(pointer, sizeof pointer, "d%p",
                                      static_cast<void*>(document.second.get()));
                        key = pointer;
                        ok = true;
                    }
        }
        else if (global != m_globals.end())
        {
            const GlobalVariable& variable = global->second;
            // With neither select nor content the value is the empty string in every transform, so
            // a constant key is enough.
            if (!variable.HasSelect && !variable.HasContent)
            {
                key = "e";
                ok = true;
            }
            else if (variable.ReadsOnlyVariables && !variable.HasContent)
            {
                // Joins the keys of the variables it reads. With the select $a and the text
                // parameter a set to xy the key is v(1:a=t2:xy;). One part without a key spoils
                // the whole, and so does a name that is neither a global nor a parameter.
                key = "v(";
                ok = true;
                for (const std::string& read : variable.Reads)
                {
                    std::string part;
                    if (!GlobalKey(read, memo, part))
                    {
                        ok = false;
                        break;
                    }
                    key += std::to_string(read.size()) + ":" + read + "=" + part + ";";
                }
                key += ")";
            }
        }
        if (!ok)
            key.clear();
        memo[name] = {ok, key};
        return ok;
    }

    // The globals kept from an earlier transform with the same key go into the context as
    // evaluated; keys gets the key of every global that may be kept.
    bool HandKeptGlobals(xsltTransformContextPtr ctxt, std::map<std::string, std::string>& keys)
    {
        m_reusedGlobals = 0;
        std::map<std::string, std::pair<bool, std::string>> memo;
        for (const auto& entry : m_globals)
        {
            const GlobalVariable& global = entry.second;
            std::string key;
            if (!global.HasSelect || !global.ReadsOnlyVariables || !GlobalKey(entry.first, memo, key))
                continue;
            bool given = false;
            for (const Parameter& parameter : m_parameters)
                given = given || parameter.Name == entry.first;
            // A value passed by the caller takes the place of the global's own select, so nothing
            // is reused or kept for it.
            if (given)
                continue;
            // Noted even when there is nothing to reuse yet: KeepGlobals goes by this list after
            // the transform.
            keys[entry.first] = key;
            const auto kept = m_kept.find(entry.first);
            if (kept == m_kept.end() || kept->second.Key != key || kept->second.Value == nullptr)
                continue;
            if (ctxt->globalVars == nullptr)
                ctxt->globalVars = xmlHashCreate(20);
            if (ctxt->globalVars == nullptr)
                return false;
            if (xmlHashLookup2(ctxt->globalVars, global.Name, nullptr) != nullptr)
                continue;
            // Allocated with libxml2's allocator because the context frees its variables with the
            // matching call. Clearing it leaves the fields not set below at null.
            auto* elem = static_cast<xsltStackElemPtr>(xmlMalloc(sizeof(xsltStackElem)));
            if (elem == nullptr)
                return false;
            std::memset(elem, 0, sizeof(xsltStackElem));
            elem->name = global.Name;
            // Tells libxslt that the value is ready, so it does not evaluate the select again.
            elem->computed = 1;
            // The context frees its values at the end, so it gets a copy and m_kept keeps its own.
            // For a node set the copy is a new set of the same nodes.
            elem->value = xmlXPathObjectCopy(kept->second.Value);
            if (elem->value == nullptr || xmlHashAddEntry2(ctxt->globalVars, global.Name, nullptr, elem) != 0)
            {
                // An entry that did not get into the table has no owner and is freed here.
                if (elem->value != nullptr)
                    xmlXPathFreeObject(elem->value);
                xmlFree(elem);
                return false;
            }
            ++m_reusedGlobals;
        }
        return true;
    }

    // Keeps the values of the globals that may be kept and were evaluated: texts, numbers,
    // booleans and node sets of the document parameters.
    void KeepGlobals(xsltTransformContextPtr ctxt, const std::map<std::string, std::string>& keys)
    {
        if (ctxt->globalVars == nullptr)
            return;
        for (const auto& entry : keys)
        {
            // May create an empty entry that stays if nothing is stored below; HandKeptGlobals
            // passes over entries without a value.
            KeptGlobal& kept = m_kept[entry.first];
            if (kept.Key == entry.second && kept.Value != nullptr)
                continue;
            const auto global = m_globals.find(entry.first);
            auto* elem =
                static_cast<xsltStackElemPtr>(xmlHashLookup2(ctxt->globalVars, global->second.Name, nullptr));
            // A global that was not evaluated in this run has nothing to keep.
            if (elem == nullptr || elem->computed == 0 || elem->value == nullptr)
                continue;
            const xmlXPathObjectPtr value = elem->value;
            bool keep =
                value->type == XPATH_STRING || value->type == XPATH_NUMBER || value->type == XPATH_BOOLEAN;
            if (value->type == XPATH_NODESET)
            {
                // An empty node set may be kept. Otherwise all its nodes must lie in document
                // parameters, since nodes of the input or of documents made during the transform
                // can vanish with them. Result tree fragments have another type and are not kept.
                keep = true;
                for (int i = 0; keep && value->nodesetval != nullptr && i < value->nodesetval->nodeNr; ++i)
                {
                    xmlNode* node = value->nodesetval->nodeTab[i];
                    keep = node->type != XML_NAMESPACE_DECL;
                    bool inParameter = false;
                    for (const auto& document : m_documents)
                        inParameter = inParameter || node->doc == document.second.get();
                    keep = keep && inParameter;
                }
            }
            if (!keep)
                continue;
            // Copied before the old value is freed, so if the copy fails the earlier key and value
            // stay together as a valid pair.
            xmlXPathObjectPtr copy = xmlXPathObjectCopy(value);
            if (copy == nullptr)
                continue;
            xmlXPathFreeObject(kept.Value);
            kept.Value = copy;
            kept.Key = entry.second;
            kept.Documents.clear();
            // Holds all document parameters of this transform, which covers both those the value's
            // nodes lie in and those the key names.
            for (const auto& document : m_documents)
                kept.Documents.push_back(document.second);
        }
    }

    // A failed call whose libxml2 error was a memory failure reports out of memory.
    void NoteMemoryFailure()
    {
        // Relies on the caller having reset libxml2's last error at its start. Only the result
        // code changes; the error text stays as it was.
        const xmlError* error = xmlGetLastError();
        if (error != nullptr && error->code == XML_ERR_NO_MEMORY)
            m_lastResult = kXsltOutOfMemory;
    }

    xsltStylesheetPtr m_style = nullptr;
    SharedDoc m_input;
    std::vector<Parameter> m_parameters;
    // The trees behind the document parameters. Each name here also had an entry in m_parameters
    // with the call that fetches it, and Reset clears both lists.
    std::vector<std::pair<std::string, SharedDoc>> m_documents;
    std::string m_result;
    SharedDoc m_resultDocument;
    bool m_keepDocument = false;
    int m_lastResult = 0;
    std::string m_lastError;
    FileMap m_files;
    int m_styleLoads = 0;
    int m_inputLoads = 0;
    std::map<std::string, GlobalVariable> m_globals;
    std::map<std::string, KeptGlobal> m_kept;
    // Set to zero when a transform reaches the hand-over of globals, so one that fails earlier
    // leaves the previous count.
    int m_reusedGlobals = 0;
};

} // namespace

XsltValue XsltValue::FromString(std::string text)
{
    XsltValue value;
    value.Kind = XsltKind::String;
    value.Text = std::move(text);
    return value;
}

XsltValue XsltValue::FromNumber(double number)
{
    XsltValue value;
    value.Kind = XsltKind::Number;
    value.Number = number;
    return value;
}

XsltValue XsltValue::FromBoolean(bool flag)
{
    XsltValue value;
    value.Kind = XsltKind::Boolean;
    value.Boolean = flag;
    return value;
}

// Only stores the text. It is parsed when DispatchFunction receives the value as a function's
// result, so malformed XML shows up there as an empty node set.
XsltValue XsltValue::FromXml(std::string xmlText)
{
    XsltValue value;
    value.Kind = XsltKind::NodeSet;
    value.Text = std::move(xmlText);
    return value;
}

// Sets the count rather than adding to it, for all transformers of the process. Zero or a negative
// number ends the injection.
void InjectTransformMemoryFailures(int count)
{
    g_injectedMemoryFailures.store(count < 0 ? 0 : count);
}

std::shared_ptr<XMLTransformer> CreateXMLTransformer(int)
{
    InitLibraries();
    return std::make_shared<CXMLTransformer>();
}

// Gives null when the text does not parse. The shared tree can serve as input or document
// parameter of several transformers without being parsed again.
std::shared_ptr<xmlDoc> CreateXMLDocument(const std::string& text)
{
    InitLibraries();
    xmlDoc* doc = ParseText(text, "noname.xml");
    if (doc == nullptr)
        return nullptr;
    return std::shared_ptr<xmlDoc>(doc, XmlDocFree());
}

void InitLog(ILog* log)
{
    InitLibraries();
    // The new log is referenced before the swap, so installing the current log again is harmless:
    // AddRef comes before the matching Release.
    if (log != nullptr)
        log->AddRef();
    ILog* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        old = g_log;
        g_log = log;
    }
    // Released outside the lock, because a log that goes away may call back into code that takes
    // the same mutex. Null uninstalls the log.
    if (old != nullptr)
        old->Release();
}

// Swaps in the same order as InitLog. Profiling points still open hold references of their own, so
// the old profiler lives until the last of them has left.
void InitProfiler(IProfiler* profiler)
{
    if (profiler != nullptr)
        profiler->AddRef();
    IProfiler* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        old = g_profiler;
        g_profiler = profiler;
    }
    if (old != nullptr)
        old->Release();
}

} // namespace xml
