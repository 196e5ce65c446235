// XSLT transformers over libxml2/libxslt/libexslt: load a stylesheet and an input from text, set
// parameters, run with extension objects (tables of named functions under a namespace URI).
#pragma once

#include <libxml/tree.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MVDispatch.h"

class ILog;
class IProfiler;

namespace xml
{

// Kind of an extension-function argument or result; arguments are converted to the declared kind.
enum class XsltKind
{
    String,
    Number,
    Boolean,
    NodeSet, // argument: each node serialised as XML text (a deep copy); result: XML text parsed
};

// One value crossing between a stylesheet and an extension function.
struct XsltValue
{
    XsltKind Kind = XsltKind::String;
    std::string Text;               // String; NodeSet result: the XML text of the nodes
    double Number = 0;              // Number
    bool Boolean = false;           // Boolean
    std::vector<std::string> Nodes; // NodeSet argument

    static XsltValue FromString(std::string text);
    static XsltValue FromNumber(double number);
    static XsltValue FromBoolean(bool value);
    static XsltValue FromXml(std::string xmlText);
};

// An extension function: name (matched without regard to case), declared argument kinds, result.
struct XsltFunction
{
    std::string Name;
    std::vector<XsltKind> Arguments;
    std::function<XsltValue(const std::vector<XsltValue>& arguments)> Call;
};

// The functions of one extension object bound under a namespace URI for one transform.
struct XsltExtensionObject
{
    std::string NamespaceUri;
    std::vector<XsltFunction> Functions;
    // Optional: names are resolved here first (GetIDsOfNames, then Invoke); a name it does not
    // know falls back to Functions. A failing code stops the transform naming the function.
    std::shared_ptr<disp::IDispatchObject> Dispatch;
};

// Files a stylesheet named (key: the file name as given) with a text a caller may fill in. During a
// transform the namespace "urn:FileMap" offers AddFile(name), which adds the name with an empty
// text unless it is there, and GetFileText(name), which gives the name's text ("" when absent).
using FileMap = std::map<std::string, std::string>;
constexpr const char* kFileMapNamespace = "urn:FileMap";

class XMLTransformer
{
public:
    virtual ~XMLTransformer() = default;

    // Compiles the stylesheet text; false when it is not well-formed or not a stylesheet.
    virtual bool LoadStylesheet(const std::string& text) = 0;
    // Parses the input document from text; baseUrl names it (may be empty).
    virtual bool LoadInput(const std::string& text, const std::string& baseUrl) = 0;
    // Sets a stylesheet parameter to an XPath expression (for example a node set "/x/y").
    virtual bool SetParameter(const std::string& name, const std::string& expression) = 0;
    // Sets a stylesheet parameter to a literal string (never read as XPath).
    virtual bool SetTextParameter(const std::string& name, const std::string& value) = 0;
    // Hands a parameter a document parsed from XML text (the parameter is its root node set).
    virtual bool SetDocumentParameter(const std::string& name, const std::string& xmlText) = 0;
    // Forgets the parameters and the last result; the stylesheet and the input stay.
    virtual void Reset() = 0;
    // Runs the stylesheet over the input with the given extension objects bound.
    virtual bool Transform(const std::vector<XsltExtensionObject>& extensions = {}) = 0;
    // The serialised result of the last successful Transform.
    virtual const std::string& GetResult() const = 0;
    // The file map (a copy); Reset keeps it.
    virtual FileMap GetFileMap() const = 0;
    // Replaces the file map.
    virtual void SetFileMap(const FileMap& files) = 0;
    // How many times a stylesheet was compiled (for callers that cache transformers).
    virtual int GetStylesheetLoadCount() const = 0;
    // How many times an input document was parsed.
    virtual int GetInputLoadCount() const = 0;
    // How many global variables the last Transform took as kept from an earlier one: a global
    // whose select reads no node of the input (only literals, core functions of their arguments
    // and variables) keeps its value while the parameters it reads keep theirs.
    virtual int GetReusedGlobalCount() const = 0;

    // Takes a parsed document as the input; it is shared with the caller, not copied. A null
    // document clears the input (false).
    virtual bool SetInputDocument(std::shared_ptr<xmlDoc> document) = 0;
    // The input document (shared); null when none is set.
    virtual std::shared_ptr<xmlDoc> GetInputDocument() const = 0;
    // Hands a parameter an existing document (shared; the parameter is its root node set).
    virtual bool SetDocumentParameter(const std::string& name, std::shared_ptr<xmlDoc> document) = 0;
    // On: Transform keeps its result as a document (GetResultDocument) and writes no text.
    virtual void SetKeepResultDocument(bool keep) = 0;
    // The result document of the last successful Transform in keep mode; null otherwise.
    virtual std::shared_ptr<xmlDoc> GetResultDocument() const = 0;
    // Code of the last LoadStylesheet or Transform: 0, kXsltFailed or kXsltOutOfMemory.
    virtual int GetLastResult() const = 0;
    // The error texts libxml2/libxslt reported during the last failed call; "unknown" when none.
    virtual std::string GetLastErrorText() const = 0;
};

// Codes of GetLastResult, as the callers' HRESULT-style ints.
constexpr int kXsltFailed = static_cast<int>(0x80004005u);
constexpr int kXsltOutOfMemory = static_cast<int>(0x8007000Eu);

// Test hook: the next count transforms (in this process) fail as out of memory.
void InjectTransformMemoryFailures(int count);

// A new transformer; the argument is kept for callers of the original form and must be 0.
std::shared_ptr<XMLTransformer> CreateXMLTransformer(int flags = 0);

// Parses XML text into a document handle; null when it is not well-formed. No DTD, no network.
std::shared_ptr<xmlDoc> CreateXMLDocument(const std::string& text);

// Routes libxml2/libxslt error texts to the log's trace (null: back to silence).
void InitLog(ILog* log);
// Keeps the profiler for the transform scopes (null: none).
void InitProfiler(IProfiler* profiler);

} // namespace xml
