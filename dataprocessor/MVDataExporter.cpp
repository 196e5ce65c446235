// The exporter component: the driver's wiring, the column order of the current table and the
// values the last table left for the load scripts.
#include "MVDataExporter.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "CODBCManager.h"
#include "IMVDBDatabaseSession.h"
#include "IMigrava.h"
#include "MVDBErrorInfo.h"
#include "MVDBModule.h"
#include "MVEFile.h"
#include "MVEUtils.h"
#include "MVProfile.h"

MVDataExporter::MVDataExporter() = default;

MVDataExporter::~MVDataExporter()
{
    SetColumnDescDefaultOrder();
    if (m_errorInfo)
        m_errorInfo->Release();
    if (m_session)
        m_session->Release();
}

int MVDataExporter::QueryInterface(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    if (MVDBIdEquals(id, IMVDataExporter::GetIDI()))
    {
        *out = static_cast<IMVDataExporter*>(this);
        AddRef();
        return 0;
    }
    return MVDBOptionSetT<IMVDataExporter>::QueryInterface(id, out);
}

int MVDataExporter::set_Migrava(IMigrava* migrava)
{
    m_migrava = migrava;
    return 0;
}

int MVDataExporter::set_DatabaseSession(IMVDBDatabaseSession* session)
{
    if (session)
        session->AddRef();
    if (m_session)
        m_session->Release();
    m_session = session;
    return 0;
}

int MVDataExporter::set_ODBCManager(CODBCManager* manager)
{
    m_manager = manager;
    return 0;
}

void MVDataExporter::set_Trace(bool trace)
{
    m_trace = trace;
}

int MVDataExporter::set_Log(ILog* log)
{
    m_log = log;
    if (log)
        SetGlobalLog(log);
    return 0;
}

int MVDataExporter::ExportData(IMVDBObjectInfo*, bool, std::string*)
{
    MV_PROFILE_SCOPE("MVDataExporter::ExportData");
    // The query preparation and the writers are not part of this library yet: refuse the table
    // rather than report it exported.
    if (ILog* log = GetGlobalLog())
        log->Print("\nERROR: Data export is not available in this build\n");
    return -1;
}

int MVDataExporter::Execute(IMVDBObjectInfo*, std::string*)
{
    MV_PROFILE_SCOPE("MVDataExporter::Execute");
    SetColumnDescDefaultOrder();
    return -1;
}

short MVDataExporter::ExecuteQuery(IMVDBObjectInfo*, std::string*)
{
    MV_PROFILE_SCOPE("MVDataExporter::ExecuteQuery");
    return -1;
}

void MVDataExporter::ReWriteQueryForEndLOBs(std::string& out, IMVDBObjectInfo*, const char* query)
{
    MV_PROFILE_SCOPE("MVDataExporter::ReWriteQueryForEndLOBs");
    out = query ? query : "";
}

void MVDataExporter::GetDataFileName(std::string& name)
{
    MV_PROFILE_SCOPE("MVDataExporter::GetDataFileName");
    name.clear();
    if (!m_migrava)
        return;
    const char* folder = m_migrava->get_ExportDir();
    const char* textFile = m_migrava->get_OutTextFileName();
    const std::string file =
        textFile && *textFile
            ? std::string(textFile)
            : std::string(m_migrava->get_OutFilesName() ? m_migrava->get_OutFilesName() : "") + ".txt";
    name = CombinePath(folder ? folder : "", file, true);
}

void MVDataExporter::EncloseColumnData(std::string& out, const char* value)
{
    MV_PROFILE_SCOPE("MVDataExporter::EncloseColumnData");
    out.clear();
    if (!value)
        return;
    out = value;
    const CExportDelimiters* delimiters = m_migrava ? m_migrava->get_ExportDelimiters() : nullptr;
    if (!delimiters)
        return;
    const bool column = delimiters->columnDelimiterLength > 0 && !delimiters->columnDelimiter.empty() &&
                        std::strstr(value, delimiters->columnDelimiter.c_str()) != nullptr;
    const bool line =
        !delimiters->lineDelimiter.empty() && std::strstr(value, delimiters->lineDelimiter.c_str());
    if (column || line)
        out = "\"" + out + "\"";
}

RSColumnDesc* MVDataExporter::GetColumnDesc(int position)
{
    MV_PROFILE_SCOPE("MVDataExporter::GetColumnDesc");
    const int index = GetColumnDescOrder(position);
    if (!m_manager || index < 0 || static_cast<size_t>(index) >= m_manager->Columns.size())
        return nullptr;
    return &m_manager->Columns[static_cast<size_t>(index)];
}

int MVDataExporter::GetColumnDescOrder(int position)
{
    const auto found = m_columnOrder.find(position);
    return found == m_columnOrder.end() ? position : found->second;
}

void MVDataExporter::SetColumnDescOrder(int position, int index)
{
    m_columnOrder[position] = index;
}

void MVDataExporter::SetColumnDescDefaultOrder()
{
    m_columnOrder.clear();
}

int MVDataExporter::set_ErrorInfo(IMVDBErrorInfo* errorInfo)
{
    if (errorInfo)
        errorInfo->AddRef();
    if (m_errorInfo)
        m_errorInfo->Release();
    m_errorInfo = errorInfo;
    return 0;
}

int MVDataExporter::get_ErrorInfo(IMVDBErrorInfo** errorInfo)
{
    if (!errorInfo)
        return -4;
    *errorInfo = m_errorInfo;
    if (m_errorInfo)
        m_errorInfo->AddRef();
    return 0;
}

void MVDataExporter::GetCharEncoding(std::string& out)
{
    MV_PROFILE_SCOPE("MVDataExporter::GetCharEncoding");
    out.clear();
    if (!m_migrava || m_migrava->get_TargetDbms().primary.DbmsType != 1)
        return;
    char value[1024] = "";
    const char* ini = m_migrava->get_IniFilePath();
    GetPrivateProfileString("ora", "sqlldr_character_set", "", value, sizeof value, ini ? ini : "");
    out = value;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
}
