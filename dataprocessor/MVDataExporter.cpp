// The exporter component: the driver's wiring, the column order of the current table and the
// values the last table left for the load scripts.
#include "MVDataExporter.h"

#include <chrono>
#include <cstdlib>
#include <memory>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "CODBCManager.h"
#include "ExportData.h"
#include "MVDBOptionAccess.h"
#include "IMVDBDatabaseSession.h"
#include "IMigrava.h"
#include "MVDBErrorInfo.h"
#include "MVDBModule.h"
#include "MVEFile.h"
#include "MVEUtils.h"
#include "MVProfile.h"

MVDataExporter::MVDataExporter() = default;

// The error info and the session are counted references and are given back here. The driver, the
// reader and the log are plain pointers that the exporter does not release, so whoever sets them
// must keep them alive while the exporter uses them.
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
    // On success the caller owns a new reference and has to release it. Other identifiers go on to
    // the base class, with the output already set to null.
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
    // The new session is referenced before the old one is released, so setting the same session
    // again cannot drop its last reference. Null clears the session.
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
    // A null log clears the member but leaves the global log as it was.
    if (log)
        SetGlobalLog(log);
    return 0;
}

namespace
{
int64_t TickMs()
{
    using namespace std::chrono;
    // A steady clock is used because these values serve to measure durations; they do not tell the
    // time of day.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The decimal value of a result column's buffer (1-based), 0 when empty.
int64_t ColumnNumber(CODBCManager* manager, size_t column)
{
    const char* text = manager->GetColumnData(column - 1);
    // Parsing stops at the first character that does not belong to the number, so "12.50" gives
    // 12.
    return text ? std::strtoll(text, nullptr, 10) : 0;
}
} // namespace

// Runs the query, then either converts the rows or just records the table's row count. Callers
// must expect failure both ways: a missing reader or driver returns -1, a failed Execute throws
// -1, and a failed conversion returns under the non-stop setting but otherwise throws.
int MVDataExporter::ExportData(IMVDBObjectInfo* table, bool exportRows, std::string* query)
{
    MV_PROFILE_SCOPE("MVDataExporter::ExportData");
    if (!m_manager || !m_migrava)
    {
        LogPrint("\nERROR: The exporter has no reader or driver\n");
        return -1;
    }
    // The destructor closes the statement on every way out, including the throws below. It is set
    // up after the null check because it uses the manager without testing it.
    struct CloseOnExit
    {
        CODBCManager* manager;
        ~CloseOnExit() { manager->CloseStatement(); }
    } closer{m_manager};
    // Execute looks at the size of this list after the first query, so positions left by the
    // previous table would pass as geometry of this one.
    m_manager->GeometryColumns.clear();
    m_manager->GeometryColumns.shrink_to_fit();
    if (Execute(table, query) != 0)
    {
        LogTrace("\nLeave Execute - Failed");
        throw -1;
    }
    bool needConvert = true;
    if (!GetParam(table, "NeedConvert", &needConvert))
        needConvert = true;
    int16_t* format = m_migrava->get_OutputFormat();
    // The choice is written through the driver's pointer, so later readers of the output format
    // see it. It needs m_longCharacter, which Execute has set by way of AllocateBuffers: a VARCHAR
    // of size 3000 for target 1 gives the fixed format.
    if (*format == MVFormat::kAuto)
        *format = (TargetDbms() == 1 && m_longCharacter) ? MVFormat::kFix : MVFormat::kCsv;
    const std::string name = SourceTableName(table);
    if (!m_migrava->get_DDLOnly() && exportRows && needConvert)
    {
        const std::string snapshot = "ConvertRows (" + name + ")";
        ProfilerSaveSnapshot(snapshot.c_str());
        CExportData* writer = nullptr;
        try
        {
            if (*format == MVFormat::kBtr)
                m_migrava->CreatePriKeyScriptBuild(table, name.c_str());
            writer = CExportData::Factory(*format, m_migrava, this);
            if (!writer)
            {
                if (m_migrava->get_NonStop())
                    return -1;
                LogTrace("\nLeave ConvertRows - Failed");
                throw -1;
            }
            const int r = writer->compute(table);
            if (m_trace)
                LogTrace(ProfilerReportSinceSnapshot(snapshot.c_str()).c_str());
            delete writer;
            // The handlers below delete the writer as well, so it must be null before the throw or
            // it would be deleted twice.
            writer = nullptr;
            if (r != 0)
            {
                if (m_migrava->get_NonStop())
                    return r;
                LogTrace("\nLeave ConvertRows - Failed");
                throw -1;
            }
        }
        catch (const CExportData::Error&)
        {
            delete writer;
            LogTrace("DATAEXPORT> ERROR catch(CExportData::Error err)\n");
            std::string rewritten;
            // Passing no query makes the rewrite depend on the table and its described columns
            // alone. The table is then exported again from the start with the new text. If that
            // fails in the same way and the rewrite gives the text just used, the comparison ends
            // the recursion and -1 is thrown.
            ReWriteQueryForEndLOBs(rewritten, table, nullptr);
            if (query && rewritten != *query)
            {
                LogPrint("\nRe-exporting rows to fix data...");
                return ExportData(table, exportRows, &rewritten);
            }
            throw -1;
        }
        catch (int)
        {
            // Errors thrown as int have already been logged, so they are passed on from here and
            // do not reach the catch-all below, which would turn them into a return value under
            // the non-stop setting.
            delete writer;
            throw;
        }
        catch (...)
        {
            delete writer;
            LogTrace("\nDATAEXPORT> ERROR: ConvertRows - exception\n");
            LogTrace(GetProfilerCallStack(10).c_str());
            LogTrace(ProfilerReportSinceSnapshot(snapshot.c_str()).c_str());
            if (m_migrava->get_NonStop())
                return -1;
            LogTrace("\nLeave ConvertRows - Failed");
            throw -1;
        }
        return 0;
    }
    std::unique_ptr<CExportData> writer(CExportData::Factory(*format, m_migrava, this));
    if (!writer)
        return -1;
    // This part serves DDL-only runs, calls without row export and tables that need no conversion.
    // The count query leaves its result in the reader's column buffers, from which ColumnNumber
    // takes it.
    writer->computeRowsCount(table);
    bool ravantorIsParent = false;
    if (m_session)
        GetParam(m_session, "RavantorIsParent", &ravantorIsParent);
    DB_VERSION_INFO source;
    if (m_manager->Session)
        m_manager->Session->get_DbmsVersion(&source);
    const int sourceDbms = source.primary.DbmsType;
    if (ravantorIsParent &&
        (sourceDbms == 6 || (sourceDbms == 0 && source.primary.SubType == 0) || sourceDbms == 2))
    {
        // For these sources the row count is in the third result column and the size in the
        // fourth. Source type 2 has its size multiplied, so 8 is stored as 8192. In the other
        // branch the count is in the first column and no size is stored.
        const int64_t rows = ColumnNumber(m_manager, 3);
        int64_t size = ColumnNumber(m_manager, 4);
        if (sourceDbms == 2)
            size *= 1024;
        SetParam(table, "RowsCount", &rows);
        SetParam(table, "TableDBDataSize", &size);
    }
    else
    {
        const int64_t rows = ColumnNumber(m_manager, 1);
        SetParam(table, "RowsCount", &rows);
    }
    return 0;
}

// Takes one table from query to bound buffers: run and describe, rewrite if needed, execute,
// prepare the column traits, allocate. The steps depend on one another in this order. Exceptions
// raised on the way do not leave the method; they end in cleanup and -1.
int MVDataExporter::Execute(IMVDBObjectInfo* table, std::string* query)
{
    MV_PROFILE_SCOPE("MVDataExporter::Execute");
    const int64_t start = TickMs();
    m_table = table;
    SetColumnDescDefaultOrder();
    if (!m_manager || !m_migrava)
        return -1;
    LogConsolePrintF("\nExecuting query... %s ", SourceTableName(table).c_str());
    try
    {
        // The flag lets the first call merely prepare the query, as its text may still be
        // replaced. It is cleared before the rewritten query runs, and also in the handler, so it
        // does not reach the next table.
        m_describeFirst = true;
        short r = ExecuteQuery(table, query);
        m_describeFirst = false;
        size_t geometry = m_manager->GeometryColumns.size();
        // This pair of source and target counts as having geometry even when none was found, so a
        // failed first query leads to the rewrite instead of an error.
        if (SourceDbms() == 1 && TargetDbms() == 10)
            geometry = 1;
        if (r < 0 && geometry == 0)
            throw -1;
        // Three things lead to a rewrite: a LOB that is not last, a bit string column, or a failed
        // first attempt on a table that may hold geometry.
        if (m_manager->LobNotLast || ReadsBitStrings() || (r < 0 && geometry != 0))
        {
            LogTrace("\nRewrite query for end LOBs...");
            std::string q2;
            ReWriteQueryForEndLOBs(q2, table, query ? query->c_str() : nullptr);
            // The statement is released only after the rewrite is built, because the rewrite reads
            // the column descriptors of the first query.
            m_manager->CloseStatement();
            m_manager->FreeStatementResources(false);
            if (SourceDbms() == 3)
            {
                char value[1024] = "";
                const char* ini = m_migrava->get_IniFilePath();
                GetPrivateProfileString("sybase", "identifier_delimiter", "", value, sizeof value,
                                        ini ? ini : "");
                // The same delimiter replaces both brackets: with a double quote configured,
                // [name] becomes "name". An empty setting leaves the brackets alone.
                if (*value)
                {
                    ReplaceAllInPlace(q2, "[", value);
                    ReplaceAllInPlace(q2, "]", value);
                }
            }
            // The column order maps each table position to its place in the rewritten result.
            r = ExecuteQuery(table, &q2);
            if (r < 0)
                throw -1;
        }
        if (m_manager->SQLExecute() != 0)
            throw -1;
        std::string targetName;
        const std::string name = SourceTableName(table);
        // A failed or empty translation falls back to the source name, so the TableName parameter
        // follows the source when no other name is given.
        if (m_migrava->GetTranslatedName(targetName, name.c_str(), "", 0) != 0 || targetName.empty())
            targetName = name;
        SetParam(table, "TableName", &targetName);
        // The columns' target types only steer how rows are read and written: a run that writes
        // the DDL alone reads none. An Oracle target's control file reads them still.
        if ((!m_migrava->get_DDLOnly() || TargetDbms() == 1) && PrepareColumns() != 0)
            throw -1;
        // Comes after PrepareColumns, which can turn a column into a LOB and so change the row
        // size computed here.
        if (AllocateBuffers() != 0)
        {
            LogTrace("\nLeave AllocateBuffers - Failed");
            throw -1;
        }
        // The part numbers start again at zero for the new table.
        if (int* parts = m_migrava->get_DataFilePartCount())
            *parts = 0;
        m_dataFilePartNumber = 0;
        LogConsolePrintF("Ok (%ld msec)", static_cast<long>(TickMs() - start));
        return 0;
    }
    catch (...)
    {
        m_describeFirst = false;
        LogConsolePrintF("Failed (%ld msec)", static_cast<long>(TickMs() - start));
        LogCompilerMessage(3, nullptr, 0, 0, "%s", m_manager->GetErrorMessage().c_str());
        // No later table may be exported with these descriptors.
        m_manager->CloseStatement();
        m_manager->FreeStatementResources(false);
        SetColumnDescDefaultOrder();
        return -1;
    }
}

// Builds the text in front of the values, such as "INSERT INTO t (a, b)", a line break and "
// VALUES (". AllocateBuffers calls it for the length alone. The returned pointer refers to a
// member and is good until the next call rebuilds it. It needs m_columnCount and the Skipped marks
// to be final.
const char* MVDataExporter::GetInsertHeader(int* length)
{
    MV_PROFILE_SCOPE("MVDataExporter::GetInsertHeader");
    std::string tableName;
    const std::string source = SourceTableName(m_table);
    if (m_migrava->GetTranslatedName(tableName, source.c_str(), "", 0) != 0 || tableName.empty())
        tableName = source;
    std::string head = "INSERT INTO " + tableName + " (";
    bool first = true;
    for (int i = 0; i < m_columnCount; ++i)
    {
        RSColumnDesc* column = GetColumnDesc(i);
        if (!column || column->Skipped)
            continue;
        std::string name;
        // Column names are translated in the context of the target table name, which is why that
        // name is settled first. A failed or empty translation keeps the source name.
        if (m_migrava->GetTranslatedName(name, column->Name, tableName.c_str(), 17) != 0 || name.empty())
            name = column->Name;
        if (!first)
            head += ", ";
        head += name;
        first = false;
    }
    const int target = TargetDbms();
    const CExportDelimiters* d = m_migrava->get_ExportDelimiters();
    head += ")" + (d ? d->lineDelimiter : std::string("\r\n")) + "   VALUES (" +
            ((target == 19 || target == 24 || target == 25) ? "timestamp " : "");
    m_insertHeader = head;
    if (length)
        *length = static_cast<int>(m_insertHeader.size());
    return m_insertHeader.c_str();
}

void MVDataExporter::GetDataFileName(std::string& name)
{
    MV_PROFILE_SCOPE("MVDataExporter::GetDataFileName");
    name.clear();
    if (!m_migrava)
        return;
    // The current table's data file, as the text exporter and the import scripts name it.
    name = m_migrava->GetOutputDataFileFullName(0);
}

// Puts quotes around a value that contains the column or line delimiter: with a comma as
// delimiter, a,b becomes "a,b" and ab stays as it is. A null value gives an empty result. The
// output is cleared first, so the value must not point into it.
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

// Translates a table position through the column order and returns null when the result is out of
// range, so callers test the pointer. It points into the reader's column list and must not be kept
// once the columns are described again.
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
    // A position without an entry stands for itself, so an empty map means the columns are read in
    // table order.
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
    // The reference is taken before the old one is released, which keeps the object alive when it
    // is set a second time.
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
    // The caller receives a reference of its own and has to release it. With no error info set,
    // the output is null and the result is still 0.
    if (m_errorInfo)
        m_errorInfo->AddRef();
    return 0;
}

// Reads the loader's character set from the ini file, for target type 1 alone; otherwise, or with
// no setting, the result is empty. It is put in upper case so that "utf16" also matches the
// comparison in SetAdditioalConvertingInfo.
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
