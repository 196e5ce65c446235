// The run's SQL converter: made once per process, in process from the converter library or out of
// process behind the converter bridge, then given the sessions, log, profiler and settings XML.
#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "IMVDBSQLConverter.h"
#include "LibraryLoading.h"
#include "MVDBResources.h"
#include "MVDBModule.h"
#include "Migrava.h"
#include "ObjectKinds.h"
#include "ObjectNames.h"
#include "ObjectTexts.h"
#include "OptionRecordList.h"
#include "SQLConverterWrapper.h"
#include "XMLDatabaseInfoBuilder.h"
#include "DbmsCatalog.h"

namespace
{

// Makes the object that converts source SQL and connects it to the run. PreloadConverter may make
// an in-process object early and start its source parser; CreateConverter takes that object, or
// makes one through the library or the wrapper, then passes it the log, source, profiler, target
// and settings XML in that order. A failed step clears m_converter, so a set pointer means a
// finished setup and later calls skip it. CreateConverter then fills the empty hooks of the object
// walk, and it is through these hooks that objects reach the converter.
const char kConverterLibrary[] = "MVDBSQLConverter.dll";

// The folder of the running program, without its trailing "/"; "." when it cannot be read.
std::string ExecuteFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    // readlink does not end the path with a null byte, so the string takes its length from the
    // result of the call.
    const std::string text(path, static_cast<size_t>(length));
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return text;
    // A program at "/migrava" has its last slash at 0, and cutting there would leave an empty
    // folder, so "/" is returned. "/opt/bin/migrava" gives "/opt/bin".
    return slash == 0 ? std::string("/") : text.substr(0, slash);
}

} // namespace

// A value in the session wins, and the stored COMMON value is read when the session has none.
// PreloadConverter and CreateConverter both ask here, so they choose alike between in process and
// out of process as long as the options do not change between the two calls.
std::string Migrava::MultiprocessingOption()
{
    std::string multiprocessing;
    GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "MULTIPROCESSING", &multiprocessing);
    // The INI's COMMON settings of the host process are not session options until now.
    if (multiprocessing.empty())
        multiprocessing = OptionRecordList::GetValue("COMMON", "MULTIPROCESSING");
    return multiprocessing;
}

// Returns without a preloaded object when a converter exists, when there is no session, or when
// the run will use a converter host, because CreateConverter takes a preloaded object only for an
// in-process run. The session must already know its DBMS version, which the source parser is
// preloaded for.
void Migrava::PreloadConverter()
{
    if (m_converter || !m_session ||
        (strcasecmp(MultiprocessingOption().c_str(), "Yes") == 0 && m_dataSource == "FIXED"))
        return;
    DB_VERSION_INFO version;
    if (m_session->get_DbmsVersion(&version) < 0)
        return;
    // The object CreateConverter then takes; any failure here is left for CreateConverter to report.
    IMVDBPtr<IMVDBSQLConverter2> converter;
    // No error object is asked for, since CreateConverter makes its own attempt and builds its
    // message from that one.
    const int made = m_converterLibrary.empty()
                         ? LoadConverterLibrary(converter.GetVoidAddressOf(), nullptr)
                         : CreateLibraryInstance(m_converterLibrary.c_str(), IMVDBSQLConverter::GetIDI(),
                                                 converter.GetVoidAddressOf(), nullptr);
    if (made < 0 || !converter)
        return;
    converter->PreloadSourceParser(&version);
    // Kept apart from m_converter: a set m_converter would make CreateConverter skip the setup,
    // and this object has no log, databases or settings yet.
    m_preloadedConverter = converter;
}

// Returns 0 with a ready converter, or -1 with m_converter cleared, so that a later call starts
// again from the beginning. The text is extra XML for the settings; it is used by the call that
// makes the converter and ignored while m_converter is already set.
int Migrava::CreateConverter(const char* text)
{
    MV_PROFILE_SCOPE("Migrava::CreateConverter");
    if (!m_converter)
    {
        const std::string multiprocessing = MultiprocessingOption();
        std::string processLimit;
        GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "CONVERTER_PROCESS_LIMIT",
                                                    &processLimit);
        const std::string storedLimit = OptionRecordList::GetValue("COMMON", "CONVERTER_PROCESS_LIMIT");
        // The stored limit is copied into the session when the session has none of its own, so a
        // limit set for the session is not overwritten.
        if (processLimit.empty() && !storedLimit.empty() && m_session)
            SetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "CONVERTER_PROCESS_LIMIT",
                                                        &storedLimit);
        // The option may be in any letter case, but the data source must be exactly FIXED.
        // PreloadConverter makes the same test; if the two differed, an object could be preloaded
        // that no branch below takes.
        const bool outOfProcess = strcasecmp(multiprocessing.c_str(), "Yes") == 0 && m_dataSource == "FIXED";
        IMVDBPtr<IMVDBErrorInfo> error;
        int result = 0;
        m_converter.Clear();
        if (!outOfProcess && m_preloadedConverter)
        {
            // The object changes owner: with the preloaded pointer cleared, a failure further down
            // that clears m_converter makes the next call create a new object instead of taking a
            // half configured one again.
            m_converter = m_preloadedConverter;
            m_preloadedConverter.Clear();
        }
        else if (!outOfProcess && !m_converterLibrary.empty())
            result = CreateLibraryInstance(m_converterLibrary.c_str(), IMVDBSQLConverter::GetIDI(),
                                           m_converter.GetVoidAddressOf(), error.GetAddressOf());
        else if (!outOfProcess)
            result = LoadConverterLibrary(m_converter.GetVoidAddressOf(), error.GetAddressOf());
        else
            result = SQLConverterWrapper::Factory("IDIMVDBSQLConverter", m_converter.GetVoidAddressOf());
        // A result of 0 without an object counts as a failure too, because the steps below use the
        // pointer at once.
        if (result < 0 || !m_converter)
        {
            m_converter.Clear();
            // The code -10 without an error object is reported as a library that could not be
            // loaded. Any other failure, including -10 with an error object, gets the text for an
            // unexpected error.
            const char* format = (result == -10 && !error)
                                     ? "SQL converter library %s couldn't be loaded."
                                     : "SQL converter library %s unexpected loading error.";
            char message[256];
            std::snprintf(message, sizeof message, format, kConverterLibrary);
            m_message = message;
            LogTrace(message);
            return -1;
        }
        // How long a converter host may stay stopped before its object fails (seconds, 0: no end).
        const std::string stoppedTimeout = OptionRecordList::GetValue("COMMON", "CONVERTER_STOPPED_TIMEOUT");
        if (outOfProcess && !stoppedTimeout.empty())
        {
            // An in-process converter has no host to wait for, so the setting is left alone there.
            // Text that does not begin with a number becomes 0 in atoi, which means no end.
            const int seconds = std::atoi(stoppedTimeout.c_str());
            SetParam<IMVDBSQLConverter2, int>(m_converter.Get(), "StoppedHostTimeout", &seconds);
        }
        // The log first, so the trace shows the source grammar's parser being made.
        m_converter->set_Log(m_log.Get());
        if (m_converter->set_SourceDatabaseInfo(m_session.Get()) < 0)
        {
            IMVDBPtr<IMVDBErrorInfo> last;
            // Starts as an empty string, so the trace line below is still well formed when no
            // error object can be had.
            char description[512] = "";
            if (m_converter->get_LastError(last.GetAddressOf()) >= 0 && last)
            {
                unsigned length = 0;
                last->get_Description(description, sizeof description, &length);
            }
            LogTraceF("\nError: %s\n", description);
            LogTrace("MVDBNSQLConverter set_SourceDatabaseInfo failed\n");
            m_converter.Clear();
            return -1;
        }
        m_converter->set_Log(m_log.Get());
        if (m_converter->set_Profiler(m_profiler.Get()) < 0)
        {
            LogTrace("Set set_Log failed\n");
            m_converter.Clear();
            return -1;
        }
        // The source was given as a live session, while the target is described by its type,
        // subtype and version numbers alone.
        const DB_VERSION_INFO target = get_TargetDbms();
        IMVDBPtr<CMVDBDatabaseInfo> targetInfo(
            new CMVDBDatabaseInfo(target.primary.DbmsType, target.primary.SubType,
                                  target.primary.MajorVersion, target.primary.MinorVersion));
        if (m_converter->set_TargetDatabaseInfo(targetInfo.Get()) < 0)
        {
            LogTrace("MVDBNSQLConverter set_TargetDatabaseInfo failed\n");
            m_converter.Clear();
            return -1;
        }
        // The two failures inside arrive differently. GetConverterSettingsXml has already traced
        // its error and throws the int -1, which becomes a plain -1 result here. A failed Init
        // throws a text, which the second handler passes on to the caller. Both clear m_converter
        // first, or the next call would take the unfinished object for a ready one.
        try
        {
            InitConverter(text);
        }
        catch (int)
        {
            m_converter.Clear();
            return -1;
        }
        catch (...)
        {
            // A converter that is not initialised is never used again.
            m_converter.Clear();
            throw;
        }
    }
    // This part also runs when the converter was made by an earlier call, so the trace mode
    // follows the present m_trace. The old pointer is cleared first, which leaves it empty if the
    // converter does not offer the interface.
    m_translatorInfo.Clear();
    if (m_converter->QueryInterface(IMVDBSQLTranslatorInfo::GetIDI(), m_translatorInfo.GetVoidAddressOf()) >=
            0 &&
        m_translatorInfo)
    {
        m_translatorInfo->set_ExecuteFolder(ExecuteFolder().c_str());
        // With /TRACE the translator traces each stage it runs.
        m_translatorInfo->set_TraceMode(m_trace ? 1 : 0);
    }
    UseConverterInObjectWalk();
    return 0;
}

// The lambdas hold this, so the hooks must not be called once the Migrava object is gone. They
// look at m_converter when called, not when set, and so work with whichever converter the run has
// at that moment. A second call changes nothing, because each hook is then filled.
void Migrava::UseConverterInObjectWalk()
{
    // Hooks a caller set stay; the others go through this run's converter.
    ObjectConverterHooks& hooks = m_converterHooks;
    if (!hooks.convertDBObject)
        hooks.convertDBObject = [this](IMVDBObjectInfo* object, const std::string& in, std::string& out)
        { return ConvertDBObject(object, in, out); };
    if (!hooks.onConvertError)
        hooks.onConvertError = [this](IMVDBObjectInfo* object) { OnConvertError(object); };
    if (!hooks.prepareTranslator)
        hooks.prepareTranslator = [this](IMVDBObjectInfo* object, int, const std::string&)
        {
            // The answer is true even when SetTranslator found no name and left the parameters as
            // they were; the kind and the file name play no part.
            SetTranslator(object);
            return true;
        };
    if (!hooks.translateScript)
        hooks.translateScript = [this](const std::string& text) { return TranslateScript(text); };
    // Before each object: a converter host that died, or served its CONVERTER_PROCESS_LIMIT of
    // objects, is replaced.
    if (!hooks.preConvert)
        hooks.preConvert = [this]()
        {
            if (m_converter)
                m_converter->PreConvert();
        };
    if (!hooks.objectCount)
        hooks.objectCount = [this](int count)
        {
            if (m_converter)
                SetParam<IMVDBSQLConverter2, int>(m_converter.Get(), "ObjectCount", &count);
        };
}

// Joins the options XML, the DatabaseInfo XML and the caller's text, in that order, inside one
// Settings element. A null text adds nothing. A failed build is traced and thrown as the int -1
// before anything is joined, so no partial result is returned.
std::string Migrava::GetConverterSettingsXml(const char* text)
{
    CXMLDatabaseInfoBuilder builder;
    builder.SetDatabaseSession(m_session.Get());
    std::string clustered, identity, connected;
    GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "CONVERT_CLUSTERED_INDEX_TO", &clustered);
    GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "GENERATE_IDENTITY_IF_PK", &identity);
    GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "IsConnected", &connected);
    // The document is brief unless one of three cases asks for the full one: clustered indexes
    // become IOT, identities are generated for primary keys, or a connected source of the Postgres
    // family meets target type 1. The first two values are compared without regard to letter case,
    // while IsConnected must be exactly "1".
    bool brief = true;
    if (strcasecmp(clustered.c_str(), "IOT") == 0 || strcasecmp(identity.c_str(), "YES") == 0)
        brief = false;
    if (IsPostgresFamilyDbms(m_sourceVersion.primary.DbmsType) && get_TargetDbms().primary.DbmsType == 1 &&
        connected == "1")
        brief = false;
    // A failed build sends no part of its document.
    if (builder.Build(m_objectLists[0].Get(), m_objectLists[2].Get(), m_objectLists[6].Get(),
                      m_objectLists[7].Get(), m_objectLists[8].Get(), m_objectLists[9].Get(), nullptr,
                      m_objectLists[5].Get(), nullptr, m_objectLists[3].Get(), nullptr, nullptr, brief) != 0)
    {
        LogTrace("\nERROR: the DatabaseInfo XML of the source objects could not be built");
        throw -1;
    }
    const std::string& options = CXMLOptionsBuilder::get_Xml();
    LogTrace(("\nOptions XML: " + options).c_str());
    return "<Settings>" + options + builder.get_Xml() + (text != nullptr ? text : "") + "</Settings>";
}

void Migrava::InitConverter(const char* text)
{
    MV_PROFILE_SCOPE("Migrava::InitConverter");
    if (m_converter->Init(GetConverterSettingsXml(text).c_str()) < 0)
        throw "MVDBSQLConverter initialization failed.";
    m_converter->set_IniFilePath(m_iniPath.c_str());
}

// Tells the converter which object the next text belongs to, through the parameters tr_schema,
// tr_object and tr_id. An object without a name is described by the current table instead; if
// there is no such table either, the parameters of the previous object stay in force.
void Migrava::SetTranslator(IMVDBObjectInfo* object)
{
    MV_PROFILE_SCOPE("Migrava::SetTranslator");
    if (object == nullptr || !m_converter)
        return;
    std::string schema = GetObjectSchemaText(object);
    std::string name = GetObjectNameText(object);
    std::string xmlName;
    GetParam<IMVDBObjectInfo, std::string>(object, "XMLName", &xmlName);
    const int kind = MVDBIdentifierStringToType(xmlName.c_str());
    if (name.empty())
    {
        // Objects of kinds 10 and 11 without a name text are looked up by their XML attributes.
        // The schema is replaced along with the name, so that both come from the same place.
        if (kind == 10 || kind == 11)
        {
            schema = GetXMLAttribute(object, "schema");
            name = GetXMLAttribute(object, "object");
        }
        if (name.empty())
        {
            // The comparison with object ends the recursion: an unnamed current table would
            // otherwise call this method for itself without end.
            if (m_currentTable != nullptr && m_currentTable != object)
                SetTranslator(m_currentTable);
            return;
        }
    }
    std::string id;
    GetParam<IMVDBObjectInfo, std::string>(object, "ObjectID", &id);
    // An object of kind 13 sends an empty schema and name but still its id. The empty texts are
    // sent, not left out, so that the names of the object before it are overwritten.
    const bool script = kind == 13;
    m_converter->TranslatorAddParameter("tr_schema", script ? "" : schema.c_str(), nullptr);
    m_converter->TranslatorAddParameter("tr_object", script ? "" : name.c_str(), nullptr);
    m_converter->TranslatorAddParameter("tr_id", id.c_str(), nullptr);
}
