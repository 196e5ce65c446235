// The wizard's converter session over the converter library.
#include "PreviewConverter.h"

#include <cstdlib>

#include "CMVDBDatabaseInfo.h"
#include "DataExchangeManager.h"
#include "IMVDBIdentifierInfo.h"
#include "LibraryLoading.h"
#include "MVDBOptionAccess.h"
#include "MVDBResources.h"
#include "MVETransformHelper.h"
#include "OptionRecordList.h"
#include "WzdOptionStore.h"

namespace
{

constexpr int kProjectFile = 507;
// Inclusive bound of the copy loop; an option with a higher id would not reach the converter.
constexpr int kLastOptionId = 512;

// Every option of the wizard's set that has a name, as text, by name into the target set.
void CopyOptionSet(IMVDBDatabaseInfo2* target)
{
    const CWzdOptionStore& store = CWzdOptionStore::Instance();
    for (int id = 0; id <= kLastOptionId; ++id)
    {
        const std::string& name = store.Record(id).KeyName;
        if (name.empty())
            continue;
        const std::string value = store.GetText(id);
        // An empty value is still passed, as a pointer to an empty string rather than null.
        SetParam(target, name, &value);
    }
}

// The value of an attribute of the project's first DatabaseInfo tag, or empty.
std::string ProjectAttribute(const std::string& project, const std::string& name)
{
    const size_t tag = project.find("<DatabaseInfo");
    if (tag == std::string::npos)
        return std::string();
    const size_t end = project.find('>', tag);
    // The leading space keeps the name from matching the tail of a longer attribute name. The
    // attribute must therefore follow a space and use double quotes.
    const std::string pattern = " " + name + "=\"";
    const size_t at = project.find(pattern, tag);
    // A match beyond the closing bracket belongs to a later tag.
    if (at == std::string::npos || at > end)
        return std::string();
    const size_t value = at + pattern.size();
    const size_t close = project.find('"', value);
    // For <DatabaseInfo DbmsType="3"> the value starts at 24 and the quote is at 25, which gives
    // "3".
    return close == std::string::npos || close > end ? std::string() : project.substr(value, close - value);
}

// Without a connected source, the source product and version the project was loaded from; null
// when the project does not name one.
IMVDBPtr<CMVDBDatabaseInfo> ProjectSource(const std::string& project)
{
    const std::string dbms = ProjectAttribute(project, "DbmsType");
    // Only plain digits pass, so "-1" counts as no source, just like a missing attribute.
    if (dbms.empty() || dbms.find_first_not_of("0123456789") != std::string::npos)
        return IMVDBPtr<CMVDBDatabaseInfo>();
    const auto number = [&project](const char* name)
    {
        const std::string text = ProjectAttribute(project, name);
        // A missing version is passed as -1, not 0.
        return text.empty() ? -1 : std::atoi(text.c_str());
    };
    return IMVDBPtr<CMVDBDatabaseInfo>(new CMVDBDatabaseInfo(
        std::atoi(dbms.c_str()), -1, number("MajorDbmsVersion"), number("MinorDbmsVersion")));
}

} // namespace

CPreviewConverterSession::~CPreviewConverterSession()
{
    // Unregisters only itself; another session may have been set as the preview converter since.
    if (GetPreviewConverter() == this)
        SetPreviewConverter(nullptr);
}

int CPreviewConverterSession::InitConverter()
{
    // Repeated calls cost nothing until ObsoleteConverter drops the converter.
    if (m_converter)
        return 0;
    IMVDBPtr<IMVDBErrorInfo> error;
    const int created =
        m_folder.empty()
            ? LoadConverterLibrary(m_converter.GetVoidAddressOf(), error.GetAddressOf())
            : CreateLibraryInstance((m_folder + "/MVDBSQLConverter.dll").c_str(), IMVDBSQLConverter::GetIDI(),
                                    m_converter.GetVoidAddressOf(), error.GetAddressOf());
    if (created < 0 || !m_converter)
    {
        m_converter.Clear();
        // A call that reports success but delivers no object still has to fail, hence the -1.
        return created < 0 ? created : -1;
    }
    // A converter left half set up would be taken as ready by the next call.
    const int result = SetUp();
    if (result < 0)
        m_converter.Clear();
    return result;
}

int CPreviewConverterSession::SetUp()
{
    IMVDBDatabaseInfo2* sourceInfo = m_source ? m_source() : nullptr;
    const std::string project = CWzdOptionStore::Instance().GetText(kProjectFile);
    // Declared outside the block because sourceInfo is a bare pointer to the object it holds.
    IMVDBPtr<CMVDBDatabaseInfo> fromProject;
    if (sourceInfo == nullptr)
    {
        fromProject = ProjectSource(project);
        sourceInfo = fromProject.Get();
    }
    IMVDBPtr<IMVDBDatabaseInfo2> source;
    // Neither a connected source nor one named in the project: no converter can be set up.
    if (sourceInfo == nullptr ||
        sourceInfo->QueryInterface(IMVDBDatabaseInfo2::GetIDI(), source.GetVoidAddressOf()) < 0 || !source)
        return -1;
    int result = m_converter->set_SourceDatabaseInfo(source.Get());
    if (result < 0)
        return result;
    DB_VERSION_INFO target;
    GetTargetDatabaseVersion(target);
    IMVDBPtr<CMVDBDatabaseInfo> targetInfo(
        new CMVDBDatabaseInfo(target.primary.DbmsType, target.primary.SubType, target.primary.MajorVersion,
                              target.primary.MinorVersion));
    result = m_converter->set_TargetDatabaseInfo(targetInfo.Get());
    if (result < 0)
        return result;
    // The options are written by name into the source's info before Init is called.
    CopyOptionSet(source.Get());
    // Build and get_Xml are static and work as a pair: get_Xml returns what the preceding Build
    // produced.
    CXMLOptionsBuilder::Build(project.c_str());
    result = m_converter->Init(CXMLOptionsBuilder::get_Xml().c_str());
    if (result < 0)
        return result;
    m_converter->set_Log(m_log);
    m_converter->set_Profiler(m_profiler);
    return 0;
}

// Shared by both conversions, which differ only in the setSource callback. When Convert fails, out
// receives the error text, so callers must check the result before using out.
int CPreviewConverterSession::Run(const std::function<int(IMVDBSQLConverter2*)>& setSource, std::string& out)
{
    int result = setSource(m_converter.Get());
    if (result < 0)
        return result;
    result = m_converter->Convert();
    if (result < 0)
    {
        GetConverterLastErrorText(out, m_converter.Get());
        return result;
    }
    unsigned length = 0;
    // The first call, without a buffer, only asks for the length; an empty result counts as a
    // failure.
    m_converter->get_TargetQuery(nullptr, 0, &length);
    if (length == 0)
        return -1;
    std::string buffer(length + 1, '\0');
    unsigned read = 0;
    m_converter->get_TargetQuery(&buffer[0], length + 1, &read);
    // Cuts at the first terminator, or at length when there is none earlier, so it does not matter
    // whether the length includes the terminator.
    buffer.resize(std::min<size_t>(buffer.find('\0'), length));
    out = buffer;
    return 0;
}

int CPreviewConverterSession::Convert(const std::string& /*kind*/, const std::string& text, std::string& out,
                                      bool cache)
{
    // The key is the text alone, so a hit needs no converter and ignores the kind. The cache flag
    // governs storing, not this lookup.
    const auto cached = m_texts.find(text);
    if (cached != m_texts.end())
    {
        out = cached->second;
        return 0;
    }
    const int init = InitConverter();
    if (init < 0)
        return init;
    const int result =
        Run([&](IMVDBSQLConverter2* converter) { return converter->set_SourceQuery(text.c_str()); }, out);
    // Failures are not stored, so the same text is tried again next time.
    if (result == 0 && cache)
        SetConverting(text, out);
    return result;
}

int CPreviewConverterSession::ConvertXML(const std::string& xml, std::string& out, int /*unused*/, bool cache)
{
    const auto cached = m_xml.find(xml);
    if (cached != m_xml.end())
    {
        out = cached->second;
        return 0;
    }
    const int init = InitConverter();
    if (init < 0)
        return init;
    Mve::CTransformHelper helper;
    // The added root element lets a fragment with several top-level elements parse. Input that
    // still does not parse comes back unchanged as a success and is cached whatever the flag says.
    if (helper.set_Input("<XML>" + xml + "</XML>") != 0 || helper.get_Input() == nullptr)
    {
        out = xml;
        SetConvertingXML(xml, xml);
        return 0;
    }
    // Takes the tree over from the helper, with xmlFreeDoc as its deleter.
    const MVDBXmlDocument document(helper.ReleaseInput().release(), xmlFreeDoc);
    const int result =
        Run([&](IMVDBSQLConverter2* converter) { return converter->set_SourceQuery(document); }, out);
    if (result == 0 && cache)
        SetConvertingXML(xml, out);
    return result;
}

void CPreviewConverterSession::SetConverting(const std::string& text, const std::string& converted)
{
    m_texts[text] = converted;
}

void CPreviewConverterSession::SetConvertingXML(const std::string& xml, const std::string& converted)
{
    m_xml[xml] = converted;
}

// Works through a local string so that converted stays untouched on failure, when out may hold an
// error text.
bool CPreviewConverterSession::ConvertXML(const std::string& xml, std::string& converted)
{
    std::string out;
    if (ConvertXML(xml, out, 0, true) != 0)
        return false;
    converted = out;
    return true;
}

// Cached results depend on the source, target and options the converter was set up with, so they
// go with it. The next uncached conversion sets up a new one.
void CPreviewConverterSession::ObsoleteConverter()
{
    m_converter.Clear();
    m_texts.clear();
    m_xml.clear();
}

IMVDBIdentifierInfo* CPreviewConverterSession::SourceIdentifiers()
{
    // Asks the connected source only; the project fallback of SetUp does not apply, and no
    // converter is created.
    return IdentifierInfoOf(m_source ? m_source() : nullptr);
}
