// The export driver base: the fetch loop, the row buffer, progress, summary and statistics.
#include "ExportData.h"

#include "ConvertPCIXF.h"
#include "ConvertRowsToMicroKernelFormat.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <libxml/tree.h>

#include "ExportHelpers.h"
#include "IdentifierRules.h"
#include "MVXslt.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDataExporter.h"
#include "IMigrava.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "DbmsCatalog.h"

namespace
{
int64_t TickMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

CExportData* CExportData::Factory(int format, IMigrava* migrava, IMVDataExporter* exporter)
{
    if (format == MVFormat::kIxf)
        return new CConvertPCIXF(migrava, exporter);
    if (format == MVFormat::kBtr)
        return new CConvertRowsToMicroKernelFormat(migrava, exporter);
    return new CConvertRows(migrava, exporter);
}

// Takes a counted reference to the exporter, released in the destructor, and accepts null for
// either pointer. The exporter's reader is preferred to the run's own, while the source version
// comes from the run's session, or from the reader's when the run has none.
CExportData::CExportData(IMigrava* migrava, IMVDataExporter* exporter)
    : m_migrava(migrava), m_exporter(exporter)
{
    if (m_exporter)
        m_exporter->AddRef();
    m_message[0] = '\0';
    m_lobPath[0] = '\0';
    m_outputer = DataOutputer::Factory(DataOutputer::TypeFile);
    m_buffer = new char[static_cast<size_t>(m_capacity) + 1];
    m_cursor = m_buffer;
    m_reader = m_exporter ? m_exporter->get_ODBCManager() : nullptr;
    if (!m_reader && m_migrava)
        m_reader = m_migrava->get_ODBCManager();
    IMVDBDatabaseSession* session = m_migrava ? m_migrava->get_DatabaseSession() : nullptr;
    if (session)
    {
        session->get_DbmsVersion(&m_source);
        session->Release();
    }
    else if (m_reader && m_reader->Session)
        m_reader->Session->get_DbmsVersion(&m_source);
    if (m_migrava)
        m_target = m_migrava->get_TargetDbms();
}

// Rows still in m_buffer are not written here; they have to be flushed before the object is
// destroyed.
CExportData::~CExportData()
{
    delete[] m_buffer;
    delete m_conflictOutputer;
    delete m_outputer;
    if (m_exporter)
        m_exporter->Release();
}

// Takes ownership and destroys the previous sink. The argument must not be the sink already held,
// since that one is deleted before the new pointer is stored.
void CExportData::SetOutputer(DataOutputer* outputer)
{
    delete m_outputer;
    m_outputer = outputer;
}

void CExportData::ReportFetchFailure(const std::string& message)
{
    LogPrint(" Failed");
    LogCompilerMessage(3, nullptr, 0, 0, "%s", message.c_str());
    LogPrintF("\n%d rows exported\n", m_rowsExported);
}

void CExportData::ReportOsError(const char* context, int code, bool warning)
{
    LogPrint(" Failed");
    LogCompilerMessage(warning ? 2 : 3, nullptr, 0, 0, "%s", m_error.GetErrorMessage(context, code));
    LogTrace(GetProfilerCallStack(10).c_str());
}

void CExportData::ReportReaderError(const char* context)
{
    LogPrint(" Failed");
    const std::string text = m_reader ? m_reader->GetErrorMessage() : std::string();
    LogCompilerMessage(3, nullptr, 0, 0, "%s\n%s", context, text.c_str());
}

// Runs one table: InitExport once, then PreFetchRow, Fetch and ConvertRow for each row, and
// PostFetchRow at the end. A derived writer does its work in these hooks, and a nonzero result
// from one ends the loop. A negative result also skips PostFetchRow, while the end of the data, a
// stop or a failed fetch still runs it, so the writer can finish what was read.
int CExportData::compute(IMVDBObjectInfo* table)
{
    MV_PROFILE_SCOPE("CExportData::compute");
    const int64_t start = TickMs();
    m_bytesWritten = m_textFormBytes = 0;
    int c = InitExport();
    if (c != 0)
        return c;
    const int format = *m_migrava->get_OutputFormat();
    CExportDelimiters* delimiters = m_migrava->get_ExportDelimiters();
    LogTraceF("\nPCIXF>PreFetchRow...");
    WriteExportRowProgress();
    c = PreFetchRow(m_columns, format, m_outputer);
    uint64_t dataSize = 0;
    bool fetchFailed = false;
    const int maxRows = m_migrava->get_RowCount();
    const int startRow = m_migrava->get_StartRow();
    while (c == 0)
    {
        // A stopped run ends the table as a failed fetch does: what was read is written out.
        if (m_migrava->get_StopRequested())
        {
            fetchFailed = true;
            break;
        }
        const short code = Fetch();
        m_lastFetchCode = code;
        if (code == 0 || code == 1)
            for (const RSColumnDesc* column : m_columns)
                if (column->Indicator > 0 && !column->IsLob)
                    dataSize += static_cast<uint64_t>(column->Indicator);
        if (code == 1)
        {
            const std::string warning = m_reader ? m_reader->GetErrorMessage() : std::string();
            // A driver can repeat one warning for row after row, so a text equal to the last one
            // logged is dropped. Two alternating texts are logged each time.
            if (warning != m_lastWarning)
            {
                LogCompilerMessage(2, nullptr, m_rowsExported + 1, 0, "%s", warning.c_str());
                m_lastWarning = warning;
            }
        }
        else if (code != 0)
        {
            // The end of the data; any other code is a fetch failure the writer reports.
            fetchFailed = code != 100;
            c = 0;
            break;
        }
        // The limit is tested after the fetch: with maxRows 10, an eleventh row is read and
        // dropped. The code becomes 100 so that the run looks like a normal end of data. -1 means
        // no limit.
        if (maxRows != -1 && maxRows == m_rowsExported)
        {
            m_lastFetchCode = 100;
            c = 0;
            break;
        }
        // With startRow 3, the first two rows raise m_rowsSkipped to 2 and the third is converted,
        // as 2 + 1 is not below 3. A startRow of 0 or 1 skips nothing.
        if (m_rowsSkipped + 1 < startRow)
            ++m_rowsSkipped;
        else
        {
            c = ConvertRow(m_columns, format, delimiters, m_outputer);
            if (c != 0)
                break;
            ++m_rowsExported;
        }
        WriteExportRowProgress();
        c = PreFetchRow(m_columns, format, m_outputer);
    }
    SetParam(table, "TableDBDataSize", &dataSize);
    int result = c;
    if (c >= 0)
    {
        const int p = PostFetchRow(m_columns, format, m_outputer);
        result = p != 0 ? p : c;
    }
    // A fetch failure or a stop never ends as a success, whatever the writer's end did.
    if (result == 0 && fetchFailed)
        result = -1;
    // Adding half the divisor rounds to the nearest unit: 1535 bytes print as 1Kb and 1536 as 2Kb,
    // and 1500 ms print as 2 sec.
    std::snprintf(m_message, sizeof m_message,
                  "\nExporting rows... %s (%d rows exported, %" PRIu64 "Kb, %ld sec )",
                  result == 0 ? "Ok" : "Failed", m_rowsExported, (BytesWritten() + 512) / 1024,
                  static_cast<long>((TickMs() - start + 500) / 1000));
    if (ILog* log = GetGlobalLog())
    {
        log->PrintConsole(m_message);
        log->WriteLog(m_message);
    }
    if (!m_migrava->get_ResolveDelimiterConflicts())
    {
        if (m_rowDelimiterRows != 0)
            LogPrintF("\n\nWARNING: %d row(s) contain(s) row delimiters in the data. This may cause import "
                      "errors. Please choose another row delimiter.\n",
                      m_rowDelimiterRows);
        if (m_columnDelimiterRows != 0)
            LogPrintF(
                "\n\nWARNING: %d row(s) contain(s) column delimiters in the data. This may cause import "
                "errors. Please choose another column delimiter.\n",
                m_columnDelimiterRows);
    }
    if (m_numericOverflowRows != 0)
        LogPrintF(
            "\n\nWARNING: %d row(s) contain(s) numeric value out of range. This may cause import errors. "
            "Please choose \"Allocate space for sign in data file\" option .\n",
            m_numericOverflowRows);
    UpdateReportStatistic(table);
    return result;
}

// The qualified calls bypass derived overrides, so the base setup runs without the writer's own.
// One row is fetched and its code left in m_lastFetchCode; a failed fetch still returns 0, so
// callers have to look at that code.
int CExportData::computeRowsCount(IMVDBObjectInfo*)
{
    MV_PROFILE_SCOPE("CExportData::computeRowsCount");
    const int r = CExportData::InitExport();
    if (r != 0)
        return r;
    CExportData::PreFetchRow(m_columns, *m_migrava->get_OutputFormat(), m_outputer);
    m_lastFetchCode = Fetch();
    return 0;
}

// Copies the run's settings into m_opt at the start of a table, so row conversion can read plain
// fields instead of asking the run for each value. Null strings become empty ones.
void CExportData::ReadRowOptions()
{
    RowOptions& o = m_opt;
    const DB_VERSION_INFO* runSource = m_migrava->get_SourceDBVersionInfo();
    o.runSource = runSource && runSource->primary.DbmsType != 36 ? runSource->primary.DbmsType : SourceDbms();
    const int16_t* format = m_migrava->get_OutputFormat();
    o.format = format ? *format : 0;
    auto text = [](const char* t) { return t ? t : ""; };
    o.dateTimeFormat = text(m_migrava->get_DateTimeFormat());
    o.statementDelimiter = text(m_migrava->get_StatementDelimiter());
    o.replaceNewline = text(m_migrava->get_ReplaceNewline());
    o.decimalPoint = m_migrava->get_DecimalPoint();
    o.resolveConflicts = m_migrava->get_ResolveDelimiterConflicts();
    o.lobInside = m_migrava->get_LobInside();
    o.removeTrailSpacesVarchar = m_migrava->get_RemoveTrailSpacesVarchar();
    o.convertEmptyToNull = m_migrava->get_ConvertEmptyStringsToNull();
    o.removeNewline = m_migrava->get_RemoveNewline();
    o.importSystem = m_migrava->get_ImportSystem();
    o.dataFilePartSize = m_migrava->get_DataFilePartSize();
    o.delimiters = m_migrava->get_ExportDelimiters();
    // -2 marks the setting as not yet read; FixSpaceForSign looks it up on first use, and the next
    // InitExport causes a fresh lookup.
    o.fixSpaceForSign = -2;
}

int CExportData::FixSpaceForSign()
{
    if (m_opt.fixSpaceForSign == -2)
        m_opt.fixSpaceForSign = m_migrava->GetIniValueLogic("data", "fix_space_for_sign");
    return m_opt.fixSpaceForSign;
}

// Resets the conflict and overflow counts and rebuilds m_columns in reader order, leaving out
// columns for which the exporter has no descriptor. The pointers are borrowed: this class does not
// free the descriptors.
int CExportData::InitExport()
{
    ReadRowOptions();
    m_numericOverflowRows = m_rowDelimiterRows = m_columnDelimiterRows = 0;
    if (int* count = m_exporter->get_LobFileCount())
        *count = 0;
    m_columns.clear();
    const size_t count = m_reader ? m_reader->Columns.size() : 0;
    for (size_t i = 0; i < count; ++i)
        if (RSColumnDesc* column = m_exporter->GetColumnDesc(static_cast<int>(i)))
            m_columns.push_back(column);
    for (size_t i = 0; i < m_columns.size(); ++i)
    {
        // The four columns after one of kind 5 are marked Skipped, so i = 2 marks 3 to 6; the
        // second bound on k stops at the last column.
        if (m_columns[i]->SourceKind == 5)
            for (size_t k = i + 1; k <= i + 4 && k < m_columns.size(); ++k)
                m_columns[k]->Skipped = true;
        // A column whose values stand for its parent's gets the parent's values.
        RSColumnDesc* column = m_columns[i];
        column->ValueMap = nullptr;
        std::string rows;
        if (column->ColumnInfo != nullptr && column->ColumnInfo->HasOption("DataCorelation"))
            GetParam(column->ColumnInfo, "DataCorelation", &rows);
        std::map<std::string, std::string> map;
        // Text that fails to parse or yields no pairs counts as no correlation: the column keeps
        // its own values, and a map stored for it earlier is removed.
        if (!rows.empty() && ParseValueCorrelation(rows, map) && !map.empty())
        {
            m_valueMaps[column] = std::move(map);
            column->ValueMap = &m_valueMaps[column];
        }
        else
            m_valueMaps.erase(column);
    }
    return 0;
}

int CExportData::PreFetchRow(std::vector<RSColumnDesc*>&, int, DataOutputer*)
{
    return 0;
}

// Returns -1 without a reader. After a successful read, a cut value turns the code into SQL_ERROR,
// so compute ends the table before ConvertRow can write the row. The per-row state of the columns
// is reset whatever the code is.
short CExportData::Fetch()
{
    if (!m_reader)
        return -1;
    short code = static_cast<short>(m_reader->SQLFetch());
    ++m_fetchCount;
    // A value the driver cut at its column's buffer would be written short: the fetch fails.
    for (const RSColumnDesc* column : m_columns)
        if ((code == 0 || code == 1) && column->CutLength != 0 && !column->Skipped)
        {
            const std::string length =
                column->CutLength > 0 ? " of " + std::to_string(column->CutLength) + " bytes" : std::string();
            // The row number counts skipped rows too: 2 skipped and 5 exported name row 8. A
            // negative CutLength leaves the value's length out of the message.
            m_reader->SetErrorMessageF("Column %s, row %d: the value%s does not fit its buffer of %zu bytes",
                                       column->Name, m_rowsSkipped + m_rowsExported + 1, length.c_str(),
                                       column->BufferSize);
            code = SQL_ERROR;
            break;
        }
    m_lobReferences.clear();
    for (RSColumnDesc* column : m_columns)
    {
        column->RowDone = false;
        if (column->IsLob)
            column->RenewDataKeeper();
    }
    return code;
}

int CExportData::ConvertRow(std::vector<RSColumnDesc*>&, int, CExportDelimiters*, DataOutputer*)
{
    return 0;
}

int CExportData::PostFetchRow(std::vector<RSColumnDesc*>&, int, DataOutputer*)
{
    return 0;
}

void CExportData::UpdateReportStatistic(IMVDBObjectInfo* table)
{
    const int rows = m_rowsExported;
    const int64_t size = static_cast<int64_t>(BytesWritten());
    SetParam(table, "RowsCount", &rows);
    SetParam(table, "TableDataSize", &size);
}

// Write takes a 32-bit length, so the data goes out in pieces of at most 0x40000000 bytes: 2.5 GiB
// become 1, 1 and 0.5 GiB. Pieces already accepted stay counted in m_bytesWritten if a later one
// fails.
int CExportData::WriteBuffer(DataOutputer* outputer, const char* data, size_t length)
{
    if (length == 0)
        return 0;
    size_t done = 0;
    while (done < length)
    {
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(length - done, 0x40000000));
        uint32_t written = 0;
        if (!outputer || !outputer->Write(data + done, piece, &written, nullptr))
        {
            ReportOsError("Writing to the text file", outputer ? outputer->GetLastErrorCode() : EBADF);
            return -1;
        }
        done += written;
        m_bytesWritten += written;
    }
    return 0;
}

// On failure the sink is closed and m_cursor stays where it is; on success the buffer is empty and
// can be refilled.
int CExportData::FlushBuffer(DataOutputer* outputer)
{
    if (WriteBuffer(outputer, m_buffer, Buffered()) != 0)
    {
        if (outputer)
            outputer->Destroy();
        return -1;
    }
    m_cursor = m_buffer;
    return 0;
}

// Appends in output order. With m_capacity 1000 and 900 bytes held, 50 bytes are copied, 200 force
// a flush and are then copied, and 1500 go straight to the sink after the flush. A result of 0 can
// therefore mean that the data is still in the buffer.
int CExportData::Put(DataOutputer* outputer, const char* data, size_t length)
{
    if (length > static_cast<size_t>(m_capacity) - Buffered())
    {
        if (FlushBuffer(outputer) != 0)
            return -1;
        if (length > static_cast<size_t>(m_capacity))
            return WriteBuffer(outputer, data, length);
    }
    std::memcpy(m_cursor, data, length);
    m_cursor += length;
    return 0;
}

// Works on the caller's cursor instead of m_cursor and moves it by reference, so the caller must
// go on with the updated value. With m_capacity 1000 and a header of 100, an offset of 899 writes
// the buffer out first, while 898 appends directly. The header itself must fit the buffer.
int CExportData::WriteXMLHeader(DataOutputer* outputer, char*& cursor)
{
    if (m_xmlHeaderLength + (cursor - m_buffer) + 1 >= m_capacity)
    {
        if (WriteBuffer(outputer, m_buffer, static_cast<size_t>(cursor - m_buffer)) != 0)
            return -1;
        cursor = m_buffer;
    }
    std::memcpy(cursor, m_xmlHeader, static_cast<size_t>(m_xmlHeaderLength));
    cursor += m_xmlHeaderLength;
    return 0;
}

// prefix and next are static, so exports in one process share them. A count of 0 starts a new
// console line, and later updates return to its start with a carriage return and overwrite it.
void CExportData::WriteExportRowProgress()
{
    static std::string prefix;
    static int64_t next = TickMs();
    // The clock is read every m_progressStride rows: the stride doubles while rows come faster
    // than one a few milliseconds and halves when they come slower, so a slow table still
    // shows its progress each second.
    if (m_rowsExported != 0 && ++m_rowsSinceClock < m_progressStride)
        return;
    m_rowsSinceClock = 0;
    const int64_t now = TickMs();
    // From a stride of 8, a clock gap under 4 ms gives 16, one over 50 ms gives 4, and anything
    // between leaves it at 8.
    if (now - m_lastProgressClock < 4 && m_progressStride < 128)
        m_progressStride *= 2;
    else if (now - m_lastProgressClock > 50 && m_progressStride > 1)
        m_progressStride /= 2;
    m_lastProgressClock = now;
    if (m_rowsExported == 0)
        prefix = "\n";
    if (now > next || m_rowsExported == 0)
    {
        LogConsolePrintF("%sExporting rows... %d", prefix.c_str(), m_rowsExported);
        std::fflush(stdout);
        next = now + 1000;
        prefix = "\r";
    }
}

bool CExportData::NotSkippedCol(const RSColumnDesc* column)
{
    return column != nullptr && !column->Skipped;
}

// Returns columns.size() when every column is skipped, so the result must be checked before it is
// used as an index. For kept, skipped, kept, skipped it is 2.
size_t CExportData::LastNotSkippedCol(const std::vector<RSColumnDesc*>& columns)
{
    for (size_t i = columns.size(); i-- > 0;)
        if (NotSkippedCol(columns[i]))
            return i;
    return columns.size();
}

// Opens the sink on first use and returns the same one afterwards; this object keeps ownership. A
// failure is reported and then thrown as the int -1, so callers need a handler for it and not a
// null check.
DataOutputer* CExportData::GetConflictOutputer()
{
    if (m_conflictOutputer)
        return m_conflictOutputer;
    DataOutputer* sink = DataOutputer::Factory(m_conflictOutputerType);
    if (m_conflictFileName.empty() ||
        !sink->CreateOutputer(m_conflictFileName.c_str(), MVOutput::kGenericRead | MVOutput::kGenericWrite,
                              MVOutput::kShareNone, nullptr, MVOutput::kCreateAlways, 0, nullptr))
    {
        // The code is read before the sink that holds it is deleted. An empty name skips
        // CreateOutputer and is reported as ENOENT.
        const int code = m_conflictFileName.empty() ? ENOENT : sink->GetLastErrorCode();
        delete sink;
        ReportOsError("Creating text file", code);
        throw -1;
    }
    m_conflictOutputer = sink;
    m_migrava->set_HasLastDataFilePart(true);
    return sink;
}

// Builds the whole row in text and hands it to Put at the end, so a row that fails midway leaves
// nothing in the buffer. columns must point at consecutive descriptors: five for geometry type 1,
// seven when elements and ordinates follow.
int CExportData::ConvertRowOraGeometry(DataOutputer* outputer, RSColumnDesc** columns, bool firstRow)
{
    MV_PROFILE_SCOPE("CExportData::ConvertRowOraGeometry");
    if (!m_reader || !columns || !columns[0])
        return -1;
    const int geometryType = m_exporter->get_GeometryType();
    const CExportDelimiters* d = m_migrava->get_ExportDelimiters();
    const std::string separator = TargetDbms() == 1 && d ? d->columnDelimiter : std::string("|");
    auto textOf = [](const RSColumnDesc* c)
    {
        return c->Indicator == SQL_NULL_DATA || !c->Buffer
                   ? std::string()
                   : std::string(reinterpret_cast<const char*>(c->Buffer),
                                 static_cast<size_t>(std::max<SQLLEN>(c->Indicator, 0)));
    };
    std::string text;
    std::string field;
    const int scalars = geometryType < 2 ? 5 : 2;
    for (int k = 0; k < scalars; ++k)
    {
        if (k > 0)
            text += separator;
        // A NULL adds no text but its separator stays, so later fields keep their place.
        if (columns[k]->Indicator != SQL_NULL_DATA)
        {
            m_exporter->EncloseColumnData(field, textOf(columns[k]).c_str());
            text += field;
        }
    }
    if (geometryType != 1)
    {
        text += separator;
        const std::string elements = textOf(columns[5]);
        LogTraceF("\nGeometryElemCount>%s\n", elements.c_str());
        if (columns[6]->Indicator == SQL_NULL_DATA)
            return -1;
        const std::string ordinates = textOf(columns[6]);
        LogTraceF("\nGeometryOrdinatesCount>%s\n", ordinates.c_str());
        // The two streams are set up once for the whole table and then read on from row to row, so
        // firstRow must be true for the first row and false afterwards.
        if (firstRow)
        {
            IMVDBObjectInfo** current = m_migrava->get_CurrentTableInfo();
            const std::string table =
                current && *current ? m_migrava->GetOutTableName(*current, 0, true) : std::string();
            DB_VERSION_INFO source = m_source;
            const std::string column = GetIdentifierOpenQuote(source) +
                                       DoubleIdentifierQuotes(source, columns[0]->Name) +
                                       GetIdentifierCloseQuote(source);
            if (m_reader->GeometryElemInfoBuild(table.c_str(), column.c_str()) != 0 ||
                m_reader->GeometryOrdinatesBuild(table.c_str(), column.c_str()) != 0)
            {
                ReportReaderError("Reading spatial values");
                return -1;
            }
        }
        // Both streams carry every row's values in the main query's order; a short stream would
        // shift every later row, so it fails the row.
        const long elementCount = std::atol(elements.c_str());
        // Three values a, b and c with the separator | give a|b|c/ before any enclosing; an empty
        // count text reads as 0 and gives just the slash.
        for (long k = 0; k < elementCount; ++k)
        {
            double value = 0;
            SQLLEN indicator = SQL_NULL_DATA;
            const SQLRETURN rc = m_reader->GeometryElemInfoGet(&value, &indicator);
            if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            {
                LogTrace("GeometryElemInfoGet - failed\n");
                LogCompilerMessage(3, nullptr, 0, 0, "Column %s: the spatial elements of row %d end early",
                                   columns[0]->Name, m_rowsExported + 1);
                return -1;
            }
            if (k > 0)
                text += separator;
            if (indicator != SQL_NULL_DATA)
            {
                m_exporter->EncloseColumnData(field, PrintDouble(value).c_str());
                text += field;
            }
        }
        text += "/";
        const long ordinateCount = std::atol(ordinates.c_str());
        for (long k = 0; k < ordinateCount; ++k)
        {
            double value = 0;
            const SQLRETURN rc = m_reader->GeometryOrdinatesGet(&value);
            if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            {
                LogCompilerMessage(3, nullptr, 0, 0, "Column %s: the spatial ordinates of row %d end early",
                                   columns[0]->Name, m_rowsExported + 1);
                return -1;
            }
            if (k > 0)
                text += separator;
            m_exporter->EncloseColumnData(field, PrintDouble(value).c_str());
            text += field;
        }
        text += "/";
    }
    return Put(outputer, text);
}

// Maps each Row element's cur attribute to its ref. Empty input succeeds with an empty map and
// unparsable text returns false, so a caller that needs pairs has to test both the result and the
// map.
bool ParseValueCorrelation(const std::string& rows, std::map<std::string, std::string>& map)
{
    map.clear();
    if (rows.empty())
        return true;
    // The input can be a run of sibling elements, while an XML document needs a single root, hence
    // the added Rows wrapper.
    const std::shared_ptr<xmlDoc> document = xml::CreateXMLDocument("<Rows>" + rows + "</Rows>");
    const xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    if (root == nullptr)
        return false;
    for (const xmlNode* node = root->children; node != nullptr; node = node->next)
    {
        if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, BAD_CAST "Row") != 0)
            continue;
        xmlChar* cur = xmlGetProp(node, BAD_CAST "cur");
        xmlChar* ref = xmlGetProp(node, BAD_CAST "ref");
        // emplace keeps the first entry when a cur value repeats, and a Row lacking either
        // attribute is ignored.
        if (cur != nullptr && ref != nullptr)
            map.emplace(reinterpret_cast<const char*>(cur), reinterpret_cast<const char*>(ref));
        // xmlGetProp returns allocated copies, so both are released on each pass, including when
        // just one attribute was found.
        xmlFree(cur);
        xmlFree(ref);
    }
    return true;
}
