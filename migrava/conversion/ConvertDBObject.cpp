// Conversion of one object's SQL text through the run's converter, and the translation of marked
// names in generated script texts.
#include "ObjectConversionText.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "DbmsCatalog.h"
#include "IMVDBSQLConverter.h"
#include "LibraryLoading.h"
#include "MVDBModule.h"
#include "MVETransformHelper.h"
#include "MVEUtf8.h"
#include "Migrava.h"
#include "ObjectKinds.h"

namespace
{

const char kSupportAddress[] = "support@migrava.org";

// Compares without regard to case and asks for the word's end: VIEW matches "view v" but not
// "VIEWS" or "VIEW_1". The byte before `at` isn't looked at, so callers have to stand at the start
// of a word.
bool WordAt(const std::string& text, size_t at, const char* word)
{
    const size_t n = std::strlen(word);
    return at + n <= text.size() && strncasecmp(text.c_str() + at, word, n) == 0 &&
           (at + n == text.size() ||
            !(std::isalnum(static_cast<unsigned char>(text[at + n])) || text[at + n] == '_'));
}

// Whether a MySQL CREATE statement names a definer or an SQL SECURITY before its object's kind
// (CREATE [OR REPLACE] [ALGORITHM = x] [DEFINER = u] [SQL SECURITY x] VIEW ...); comments and
// blanks before it are skipped. A linear scan of the statement's head.
bool HasDefinerClause(const std::string& text)
{
    size_t at = 0;
    const auto skip = [&]()
    {
        while (at < text.size())
        {
            if (std::isspace(static_cast<unsigned char>(text[at])))
                ++at;
            else if (text.compare(at, 2, "/*") == 0 && text.compare(at, 3, "/*!") != 0)
            {
                const size_t end = text.find("*/", at + 2);
                at = end == std::string::npos ? text.size() : end + 2;
            }
            else if (text.compare(at, 2, "--") == 0 || text[at] == '#')
            {
                const size_t end = text.find('\n', at);
                at = end == std::string::npos ? text.size() : end + 1;
            }
            else
                return;
        }
    };
    skip();
    if (!WordAt(text, at, "CREATE"))
        return false;
    at += 6;
    // The limit of twelve words keeps the search in the statement's head when neither a clause nor
    // a known kind turns up.
    for (int words = 0; words < 12 && at < text.size(); ++words)
    {
        skip();
        if (WordAt(text, at, "DEFINER") || WordAt(text, at, "SECURITY"))
            return true;
        // Once the kind is reached the head is over, so a later "definer" in the object's body
        // doesn't count.
        if (WordAt(text, at, "VIEW") || WordAt(text, at, "PROCEDURE") || WordAt(text, at, "FUNCTION") ||
            WordAt(text, at, "TRIGGER") || WordAt(text, at, "EVENT"))
            return false;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) && text[at] != '=')
            ++at;
        if (at < text.size() && text[at] == '=')
            ++at;
    }
    return false;
}

} // namespace

int Migrava::ConvertDBObject(IMVDBObjectInfo* object, const std::string& source, std::string& out)
{
    MV_PROFILE_SCOPE("Migrava::ConvertDBObject");
    std::string xmlName;
    GetParam<IMVDBObjectInfo, std::string>(object, "XMLName", &xmlName);
    const int kind = MVDBIdentifierStringToType(xmlName.c_str());
    // `traced` serves the log line alone. The decisions further down go by `kind`, the type found
    // from the object's XMLName.
    int traced = kind;
    if ((kind >= 17 && kind <= 32) || strcasecmp(xmlName.c_str(), "DropTable") == 0)
        traced = 0;
    if (traced == 0)
    {
        // Asked just for what would be logged as kind 0; an object marked this way is logged as
        // kind 2 instead.
        bool fromView = false;
        GetParam<IMVDBObjectInfo, bool>(object, "TableConvertedFromView", &fromView);
        if (fromView)
            traced = 2;
    }
    LogTraceF("\nConvertDBObject> DB object type: %s", MVDBIdentifierTypeToString(traced).c_str());
    if (kind != 0)
    {
        const int lines = LogicalLinesOf(source);
        SetParam<IMVDBObjectInfo, int>(object, "LogicalLines", &lines);
    }
    SetTranslator(object);
    // The converter gets the object before the overload below runs Convert.
    if (m_converter)
        m_converter->set_ConvertingObject(object);
    // Counts statements whose definer or security clause is met on the way from MySQL to another
    // system. Between two MySQL systems nothing is counted.
    if (kind != 0 && m_sourceVersion.primary.DbmsType == MVDB_DB_MySQL &&
        get_TargetDbms().primary.DbmsType != MVDB_DB_MySQL && HasDefinerClause(source))
        ++m_definersLeftOut;
    return ConvertDBObject(source, out);
}

// Gives 0 with the converted text, or with an empty one for a dropped statement, and -1 on
// failure. `out` is also an input: on a failed conversion its old content stays behind the failure
// block.
int Migrava::ConvertDBObject(const std::string& source, std::string& out)
{
    MV_PROFILE_SCOPE("Migrava::ConvertDBObject");
    CreateConverter("");
    if (!m_converter || m_converter->set_SourceQuery(source.c_str()) < 0)
    {
        LogTrace("\nERROR: MVDBNSQLConverter set_SourceQuery failed");
        return -1;
    }
    if (m_converter->Convert() >= 0)
    {
        // The rules drop a statement the target does without (a MySQL key that stays inside its
        // CREATE TABLE): an empty text, not a failure.
        unsigned length = 0;
        // A null buffer asks for the length alone. The question has to come before GetTargetText,
        // which treats an empty result as an error.
        if (m_converter->get_TargetQuery(nullptr, 0, &length) >= 0 && length == 0)
        {
            LogTrace("\nThe target query is empty: the statement is dropped.");
            out.clear();
            return 0;
        }
        return GetTargetText(out);
    }
    IMVDBPtr<IMVDBErrorInfo> last;
    m_converter->get_LastError(last.GetAddressOf());
    std::string errorText;
    GetConverterLastErrorText(errorText, last.Get(), kSupportAddress);
    // The block is put in front of what the caller passed in `out`. In developer mode `out` is
    // left as it was.
    if (!m_developerMode)
        out = MakeConversionFailureBlock(errorText) + "\n\n" + out;
    MVDBErrorDetailList details;
    GetConverterErrorMap(last.Get(), details);
    for (const auto& detail : details)
    {
        // Lower case makes messages that differ only in their case give the same key.
        std::string key = detail;
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        m_parserErrors.insert(key);
    }
    return -1;
}

// Unlike the overload for text, this one leaves `out` alone when it fails, collects no parser
// errors and counts an empty result as a failure.
int Migrava::ConvertDBObject(const std::shared_ptr<_xmlDoc>& document, std::string& out)
{
    MV_PROFILE_SCOPE("Migrava::ConvertDBObject");
    CreateConverter("");
    if (!m_converter || m_converter->set_SourceQuery(document) < 0)
    {
        LogTrace("\nERROR: MVDBNSQLConverter set_SourceQuery failed");
        return -1;
    }
    if (m_converter->Convert() < 0)
    {
        LogTrace("\nERROR: can't convert");
        return -1;
    }
    return GetTargetText(out);
}

int Migrava::GetTargetText(std::string& out)
{
    MV_PROFILE_SCOPE("Migrava::GetTargetText");
    unsigned length = 0;
    if (!m_converter || m_converter->get_TargetQuery(nullptr, 0, &length) < 0)
    {
        LogTrace("\nERROR: MVDBNSQLConverter get_TargetQuery failed");
        return -1;
    }
    if (length == 0)
    {
        LogTrace("\nERROR: Target query is empty.");
        return -1;
    }
    // One byte more than the length leaves room for the terminating zero.
    std::string text(length + 1, '\0');
    if (m_converter->get_TargetQuery(&text[0], length + 1, &length) < 0)
    {
        LogTrace("\nERROR: MVDBNSQLConverter get_TargetQuery failed.");
        return -1;
    }
    // Cuts the string at the first zero byte. Otherwise the terminator would stay in it as a
    // character.
    text.resize(std::strlen(text.c_str()));
    // Control characters of names travelled through the XML as stand-ins.
    out = RestoreXmlStandIns(text);
    return 0;
}

std::string Migrava::TranslateScript(const std::string& text)
{
    MV_PROFILE_SCOPE("Migrava::TranslateScript");
    Mve::CTransformHelper helper;
    // Without an input document there are no source names to fall back on, so the result is empty.
    if (helper.set_Input(BuildMarkedNamesXml(text)) != 0 || helper.get_Input() == nullptr)
        return std::string();
    // Without a translation the names stay as in the source, without their marks.
    std::string sourceNames;
    // The content of the root element is the text without its marks. It has to be read before
    // ReleaseInput gives the document away, and the string from libxml2 has to be freed with
    // xmlFree.
    if (xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(helper.get_Input())))
    {
        sourceNames = RestoreXmlStandIns(reinterpret_cast<const char*>(content));
        xmlFree(content);
    }
    if (!m_converter)
    {
        LogTrace("\nWARNING: no SQL converter: the names of a script text stay as in the source");
        return sourceNames;
    }
    IMVDBPtr<IMVDBSQLTranslator> translator;
    m_converter->QueryInterface(IMVDBSQLTranslator::GetIDI(), translator.GetVoidAddressOf());
    if (translator)
    {
        // Both numbers are set for this one conversion. The reset after it comes before the result
        // is tested, so a failure doesn't leave them set for the next object.
        translator->set_UsingXSLT(192);
        translator->set_UsingXSLT(193);
    }
    // The document leaves the helper here, and the shared pointer frees it through xmlFreeDoc.
    const MVDBXmlDocument document(helper.ReleaseInput().release(), xmlFreeDoc);
    std::string result;
    const int converted = ConvertDBObject(document, result);
    if (translator)
        translator->reset_UsingXSLT();
    if (converted != 0)
    {
        LogTrace("\nWARNING: the names of a script text could not be translated; they stay as in the source");
        return sourceNames;
    }
    return result;
}

void Migrava::OnConvertError(IMVDBObjectInfo* object)
{
    MV_PROFILE_SCOPE("Migrava::OnConvertError");
    // Overwrites the progress line with 79 blanks and prints it again, so that the failure text
    // follows the name of the file it belongs to.
    if (m_progressLine)
    {
        LogConsolePrintF("\r%79s", "");
        LogConsolePrintF("\r%s (%s)...",
                         m_statisticsMode != 0 ? "Collecting statistics for file" : "Converting file",
                         m_currentFileName.c_str());
    }
    // Stays null when there is no converter, and the error text is asked for all the same.
    IMVDBPtr<IMVDBErrorInfo> last;
    if (m_converter)
        m_converter->get_LastError(last.GetAddressOf());
    std::string errorText;
    GetConverterLastErrorText(errorText, last.Get(), kSupportAddress);
    LogPrint("  Failed");
    LogPrint("\n\n");
    LogPrint(errorText.c_str());
    LogPrint("\n");
    // Without an object the error is only logged. With one, its text and the status -1 are stored
    // on the object too.
    if (object != nullptr)
    {
        SetParam<IMVDBObjectInfo, std::string>(object, "ErrorDescription", &errorText);
        const int status = -1;
        SetParam<IMVDBObjectInfo, int>(object, "ConvertStatus", &status);
    }
}

std::string Migrava::SelectClause(IMVDBTableInfo* table)
{
    std::string text;
    if (table == nullptr)
        return text;
    // A stored SelectClause goes first. The query is generated when the option is missing or can't
    // be read.
    if (!table->HasOption("SelectClause") ||
        !GetParam<IMVDBTableInfo, std::string>(table, "SelectClause", &text))
        GetSelectQuery(table, false, text);
    // In statistics mode the count query replaces the select, unless it comes back empty.
    if (m_statisticsMode != 0)
    {
        std::string count;
        GetCountQuery(table, false, count);
        if (!count.empty())
            text = count;
    }
    return text;
}
