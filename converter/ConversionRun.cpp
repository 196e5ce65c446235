// One conversion: Init, the source query, Parse, Convert with its step times, the finishing of
// the target text, the XML dump of COBOL and ASP.NET objects, and the result getters.
#include <libxml/tree.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "CMVDBSQLConverter.h"
#include "ConverterText.h"
#include "DbmsCatalog.h"
#include "MVECodePage.h"
#include "MVXslt.h"

namespace
{

using Clock = std::chrono::steady_clock;

// The steady clock doesn't follow changes of the system time, so a step can't come out negative
// when the time is set back.
double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Passed to Translate when the caller has set no complete callback of its own. It ignores its
// arguments, so progress then goes nowhere.
void TranslatorCallback(void*, int, int, const char*, int, int, int)
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::TranslatorCallback");
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text doesn't loop forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string DocumentText(const MVDBXmlDocument& document)
{
    // The content of the document node is the text of its whole tree without the markup, with
    // entities resolved: "a &lt; b" in the XML becomes "a < b". libxml2 allocates the string, so
    // it is copied and then released with xmlFree.
    xmlChar* text = xmlNodeGetContent(reinterpret_cast<xmlNode*>(document.get()));
    std::string result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return result;
}

std::string DocumentXml(const MVDBXmlDocument& document, const char* encoding)
{
    xmlChar* text = nullptr;
    int length = 0;
    // Writes the whole document with an XML declaration that names the encoding. On failure the
    // pointer stays null and the result is empty.
    xmlDocDumpMemoryEnc(document.get(), &text, &length, encoding);
    std::string result = text != nullptr ? std::string(reinterpret_cast<const char*>(text), length) : "";
    xmlFree(text);
    return result;
}

bool IsUtf8Page()
{
    const std::string page = GetAnsiCodePage();
    return strcasecmp(page.c_str(), "UTF-8") == 0 || strcasecmp(page.c_str(), "UTF8") == 0;
}

// Text of the document in the ANSI code page.
std::string ToAnsi(const std::string& utf8)
{
    // The trees hold UTF-8 already, so with that code page the text passes through without a
    // conversion.
    if (IsUtf8Page())
        return utf8;
    std::string out;
    return Utf8ToAnsi(utf8.c_str(), out);
}

} // namespace

// Finishes both the target text and the XML dump, after their conversion to the code page.
// Placeholders are replaced for every target, long lines are split for Oracle alone.
int CMVDBSQLConverter::FinishText(std::string& text)
{
    ConverterText::ReplacePlaceholders(text);
    DB_VERSION_INFO version;
    // Without a target info, or when its version can't be read, a default version is looked up
    // instead of failing, so the placeholders are still replaced.
    if (!m_targetInfo || m_targetInfo->get_DbmsVersion(&version) < 0)
        version = DB_VERSION_INFO();
    if (FindDbmsByVersion(version).productName != "Oracle")
        return 0;
    return ConverterText::SplitLongLines(text);
}

// Needs a translator, so one of the database info setters has to come first; otherwise it returns
// -1. A null text is passed on as an empty one.
int CMVDBSQLConverter::Init(const char* text)
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::Init");
    try
    {
        m_initText = text != nullptr ? text : "";
        SetLastError(0, "OK!");
        if (!m_translator)
            return -1;
        const int result = m_translator->Init(m_initText.c_str());
        if (result < 0)
        {
            // The next set_SourceDatabaseInfo or set_TargetDatabaseInfo loads a new one.
            m_translator.Clear();
            return result;
        }
        return 0;
    }
    catch (...)
    {
        SetLastError(0, "Init");
        return -1;
    }
}

int CMVDBSQLConverter::set_SourceQuery(MVDBXmlDocument tree)
{
    // Read before the move, which leaves tree empty. The result is 1 for a tree and 0 for none.
    const bool given = tree != nullptr;
    m_sourceTree = std::move(tree);
    // Marks the tree as the caller's own: ConvertSteps then keeps it, and a second Convert
    // translates it again without parsing.
    m_sourceParsed = false;
    return given ? 1 : 0;
}

int CMVDBSQLConverter::set_SourceQuery(const char* text)
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::set_SourceQuery");
    // A tree left in place would win over the new text, since ConvertSteps parses just when there
    // is no tree. It is dropped even if the call then fails for lack of a parser.
    m_sourceTree.reset();
    if (!m_parser)
        return -1;
    return m_parser->set_Query(text);
}

// Keeps exceptions from reaching the caller; the work is in ParseSteps. It may be called directly,
// or is run on demand by ConvertSteps and get_SourceXMLQuery.
int CMVDBSQLConverter::Parse()
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::Parse");
    try
    {
        return ParseSteps();
    }
    catch (...)
    {
        SetLastError(0, "Parse");
        return -1;
    }
}

int CMVDBSQLConverter::ParseSteps()
{
    std::fill(std::begin(m_times), std::end(m_times), 0.0);
    SetLastError(0, "OK!");
    if (!m_parser)
    {
        SetLastError(0, "Parse");
        return -1;
    }
    // Handed over before each parse, so the parser works with the object set last, or with none if
    // it was cleared.
    m_parser->set_ConvertingObject(m_convertingObject.Get());
    Clock::time_point start = Clock::now();
    int result = m_parser->Parse(true);
    m_times[0] = Seconds(start);
    if (result < 0)
    {
        IMVDBPtr<IMVDBErrorInfo> error;
        m_parser->get_LastError(error.GetAddressOf());
        // nested points into the parser's error object, so error must stay alive until
        // SetLastError has copied the list. Parser failures get code 1, translator failures code
        // 2.
        MVDBErrorDetailList* nested = nullptr;
        if (error)
            error->get_List(&nested);
        SetLastError(1, ErrorDescription(error.Get()).c_str(), nested);
        return result;
    }
    start = Clock::now();
    std::string xmlText;
    // The parser returns its result as XML text, which is read into a document here. Both steps
    // count towards m_times[1], while m_times[0] is the parsing alone.
    result = m_parser->get_ParseResult(xmlText);
    if (result >= 0)
    {
        MVDBXmlDocument document = xml::CreateXMLDocument(xmlText);
        if (document)
        {
            m_sourceTree = std::move(document);
            // Set together with the tree: it tells ConvertSteps that the tree may be given away,
            // because it can be made again from the parser's query.
            m_sourceParsed = true;
        }
    }
    m_times[1] = Seconds(start);
    if (result < 0)
    {
        SetLastError(0, "get_SQLTree");
        return result;
    }
    return 0;
}

int CMVDBSQLConverter::PreConvert()
{
    return 0;
}

int CMVDBSQLConverter::Convert()
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::Convert");
    try
    {
        return ConvertSteps();
    }
    catch (...)
    {
        SetLastError(0, "Convert");
        return -1;
    }
}

int CMVDBSQLConverter::ConvertSteps()
{
    // Times from an earlier, separate Parse are cleared here. If its tree is still there, no
    // parsing follows and m_times[0] and m_times[1] stay 0; if Parse runs below, it fills them
    // anew.
    std::fill(std::begin(m_times), std::end(m_times), 0.0);
    SetLastError(0, "OK!");
    if (!m_translator || !m_parser)
    {
        SetLastError(0, "Convert");
        return -1;
    }
    if (!m_sourceTree)
    {
        const int parsed = Parse();
        if (parsed < 0)
            return parsed;
    }
    Clock::time_point start = Clock::now();
    // The translator takes over a tree parsed here (it frees a script's statements part by part);
    // asked again, the converter parses its query anew. A caller's tree stays as given.
    MVDBXmlDocument handed = m_sourceTree;
    if (m_sourceParsed)
        m_sourceTree.reset();
    int result = m_translator->set_SourceSQLTree(std::move(handed));
    m_times[2] = Seconds(start);
    if (result < 0)
    {
        SetLastError(0, "set_SourceSQLTree");
        return result;
    }
    // Both must be set, because the two are passed on as a pair. A callback that needs no
    // parameter still has to be given a non-null one to be used.
    const bool specific = m_specificCallback != nullptr && m_specificCallbackParam != nullptr;
    start = Clock::now();
    result = specific ? m_translator->Translate(m_specificCallback, m_specificCallbackParam)
                      : m_translator->Translate(TranslatorCallback, this);
    m_times[3] = Seconds(start);
    if (result < 0)
    {
        IMVDBPtr<IMVDBErrorInfo> error;
        m_translator->get_LastError(error.GetAddressOf());
        SetLastError(2, ErrorDescription(error.Get()).c_str());
        return result;
    }
    // The old tree goes before the new one is asked for, so after a failure the tree getter
    // returns -1, while the text getter still answers with the previous text.
    m_targetTree.reset();
    MVDBXmlDocument tree;
    start = Clock::now();
    result = m_translator->get_TargetSQLTree(&tree);
    m_times[4] = Seconds(start);
    // A result of 1 or an empty tree is treated as a failure and becomes -1; negative results are
    // passed on as they are.
    if (result < 0 || result == 1 || !tree)
    {
        // Without a document no target text can be taken: the previous one stays.
        SetLastError(0, "get_TargetSQLTree");
        return result < 0 ? result : -1;
    }
    m_targetTree = std::move(tree);
    WriteXmlDump();
    // The text is built in a local and moved into the member at the very end, so an exception
    // during conversion or finishing leaves the previous target text whole.
    std::string text = ToAnsi(DocumentText(m_targetTree));
    FinishText(text);
    m_targetText = std::move(text);
    return 0;
}

void CMVDBSQLConverter::WriteXmlDump()
{
    std::string parentSource;
    std::string parentTarget;
    GetParam(m_sourceInfo, "PARENT_SOURCE", &parentSource);
    GetParam(m_sourceInfo, "PARENT_TARGET", &parentTarget);
    // A dump is written for COBOL going to CS or VBNET and for ASPNET going to ASPNET, compared
    // without regard to case. With other pairs, or when the parameters are not set, no file is
    // touched.
    const bool cobol = EqualsNoCase(parentSource, "COBOL") &&
                       (EqualsNoCase(parentTarget, "CS") || EqualsNoCase(parentTarget, "VBNET"));
    const bool aspnet = EqualsNoCase(parentSource, "ASPNET") && EqualsNoCase(parentTarget, "ASPNET");
    if (!cobol && !aspnet)
        return;
    std::string file;
    GetParam(m_sourceInfo, "CURRENT_CONVERTING_FILE", &file);
    // The declaration names the encoding of the bytes written: UTF-8, or the code page's.
    std::string text = DocumentXml(m_targetTree, "UTF-8");
    if (!IsUtf8Page())
    {
        // The bytes are converted first, then the declaration is changed to name the page they are
        // now in. With a UTF-8 page both steps are skipped, as the declaration is right already.
        text = ToAnsi(text);
        ReplaceAll(text, "encoding=\"UTF-8\"", "encoding=\"" + GetAnsiCodePage() + "\"");
    }
    FinishText(text);
    // The suffix is added to the full name, extension included: "orders.cbl" gives
    // "orders.cbl.xml". An existing file is overwritten.
    const std::string path = file + ".xml";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out << text;
    // A stream that failed to open or to write is just logged; the conversion goes on and can
    // still succeed.
    if (!out)
        LogTraceF("\nConverter: can't write the XML dump %s\n", path.c_str());
}

int CMVDBSQLConverter::get_SourceXMLQuery(std::string& xml)
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::get_SourceXMLQuery");
    try
    {
        // Convert gives away a tree it parsed, so asking for the XML afterwards parses the query
        // again. That also resets the step times, so get_ConvertTimes should be read before this
        // call.
        if (!m_sourceTree)
        {
            const int result = Parse();
            if (result < 0)
            {
                SetLastError(0, "get_SourceXMLQuery");
                return result;
            }
        }
        // Parse can return 0 without leaving a tree, when the parser's text doesn't make a
        // document, so the tree is tested once more.
        if (!m_sourceTree)
        {
            SetLastError(0, "get_SourceXMLQuery");
            return -1;
        }
        xml = ToAnsi(DocumentXml(m_sourceTree, "UTF-8"));
        return 0;
    }
    catch (...)
    {
        SetLastError(0, "get_SourceXMLQuery");
        return -1;
    }
}

int CMVDBSQLConverter::get_TargetQuery(MVDBXmlDocument* tree)
{
    if (tree == nullptr || !m_targetTree)
        return -1;
    *tree = m_targetTree;
    return 0;
}

// Can be called twice: first with a null buffer to learn the length, then with a buffer of at
// least length + 1 bytes, as the length leaves out the terminator. Returns 0 for the whole text, 1
// if it was cut and -4 if both pointers are null.
int CMVDBSQLConverter::get_TargetQuery(char* buffer, unsigned size, unsigned* length)
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::get_TargetQuery");
    if (buffer == nullptr && length == nullptr)
        return -4;
    if (length != nullptr)
        *length = static_cast<unsigned>(m_targetText.size());
    if (buffer == nullptr || size == 0)
        return 0;
    size_t copied = m_targetText.size();
    int result = 0;
    // Equal sizes count as too small because of the terminator. Take "abcdé", 6 bytes in UTF-8,
    // and size 6: copied becomes 5, the byte there is the second half of "é", so it steps back to
    // 4 and "abcd" is returned with result 1.
    if (copied >= size)
    {
        copied = size - 1;
        // Never end inside a UTF-8 character: step back over its continuation bytes.
        if (IsUtf8Page())
            while (copied > 0 && (static_cast<unsigned char>(m_targetText[copied]) & 0xC0) == 0x80)
                --copied;
        result = 1;
    }
    std::memcpy(buffer, m_targetText.data(), copied);
    // Clears the entire rest of the buffer, not just one byte, so the buffer must really be size
    // bytes long. At least one zero fits, since copied is at most size - 1.
    std::memset(buffer + copied, 0, size - copied);
    return result;
}

int CMVDBSQLConverter::TranslatorAddParameter(const char* name, const char* value, const char*)
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::TranslatorAddParameter");
    // Without a translator the parameter is dropped and 0 is returned, so add parameters after a
    // database info setter has created it. The third argument is ignored.
    if (!m_translator)
        return 0;
    return m_translator->AddParameter(name, value);
}

int CMVDBSQLConverter::get_NormalizeNameReport(std::string& out, const MVDBObjectInfoRefs& objects,
                                               const MVDBObjectInfoRefs& errorObjects,
                                               const MVDBTableInfoRefs& tables)
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::get_NormalizeNameReport");
    // Without a translator, out is left as the caller passed it and the result is still 0.
    if (m_translator)
        m_translator->get_NormalizeNameReport(out, objects, errorObjects, tables);
    return 0;
}

int CMVDBSQLConverter::get_ConversionReportLog(const char* name, std::string& log)
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::get_ConversionReportLog");
    if (m_translator)
        m_translator->get_ConversionReportLog(name, log);
    return 0;
}

int CMVDBSQLConverter::get_ConvertTimes(double* times)
{
    if (times == nullptr)
        return -4;
    // The caller's array must have room for as many values as m_times. In order they are seconds
    // for parsing, building the source tree, handing it over, translating and fetching the target
    // tree; steps that did not run stay 0.
    std::copy(std::begin(m_times), std::end(m_times), times);
    return 0;
}

std::string CMVDBSQLConverter::XMLFileName(const char* suffix) const
{
    MV_PROFILE_SCOPE("CMVDBSQLConverter::XMLFileName");
    // The folder already ends in a slash, so "out/" and "Orders" with the suffix "Input" give
    // "out/Orders~Input.xml". Without a folder there is no name at all, which CopyFileName reports
    // as -1.
    if (m_outputFolder.empty())
        return std::string();
    return m_outputFolder + m_objectName + "~" + suffix + ".xml";
}

int CMVDBSQLConverter::CopyFileName(const char* suffix, char* buffer, int size) const
{
    const std::string name = XMLFileName(suffix);
    if (buffer != nullptr && size > 0)
    {
        // A name that is too long is cut to fit with its terminator: with size 8,
        // "out/Orders~Input.xml" becomes "out/Ord". The result is still 0, because it tells
        // whether a name exists, not whether it fitted. A null buffer or a size of 0 can be used
        // to ask just that.
        const size_t copied = std::min(name.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, name.data(), copied);
        buffer[copied] = '\0';
    }
    return name.empty() ? -1 : 0;
}

int CMVDBSQLConverter::get_InputXMLFileName(char* buffer, int size)
{
    return CopyFileName("Input", buffer, size);
}

int CMVDBSQLConverter::get_SerialXMLFileName(char* buffer, int size)
{
    return CopyFileName("InputSerial", buffer, size);
}

int CMVDBSQLConverter::get_OutputXMLFileName(char* buffer, int size)
{
    return CopyFileName("Output", buffer, size);
}
