// The MicroKernel writer of the exporter.
#include "ConvertRowsToMicroKernelFormat.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "ColumnTargetType.h"
#include "IMVDBObjectInfo.h"
#include "IMVDataExporter.h"
#include "IMigrava.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"

namespace
{
int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

CConvertRowsToMicroKernelFormat::CConvertRowsToMicroKernelFormat(IMigrava* migrava, IMVDataExporter* exporter)
    : CExportData(migrava, exporter)
{
}

CConvertRowsToMicroKernelFormat::~CConvertRowsToMicroKernelFormat() = default;

// This and the other three per-row hooks only report success, because compute replaces the base
// class's sequence and does the work through BuildLayout and WriteRows.
int CConvertRowsToMicroKernelFormat::InitExport()
{
    return 0;
}

int CConvertRowsToMicroKernelFormat::PreFetchRow(std::vector<RSColumnDesc*>&, int, DataOutputer*)
{
    return 0;
}

int CConvertRowsToMicroKernelFormat::ConvertRow(std::vector<RSColumnDesc*>&, int, CExportDelimiters*,
                                                DataOutputer*)
{
    return 0;
}

int CConvertRowsToMicroKernelFormat::PostFetchRow(std::vector<RSColumnDesc*>&, int, DataOutputer*)
{
    return 0;
}

// Turns the reader's columns into the record layout and collects the descriptors that BuildRow
// will read, in the same order. It must finish before the first row is built.
void CConvertRowsToMicroKernelFormat::BuildLayout(CMicroKernelRecord& record,
                                                  std::vector<RSColumnDesc*>& exported)
{
    // The connected source's version, else the driver's.
    const DB_VERSION_INFO* sourceVersion = m_migrava->get_SourceDBVersionInfo();
    // m_source is used unless its type is 36 and get_SourceDBVersionInfo returned a version; only
    // then does that version take its place.
    const DB_VERSION_INFO source =
        m_source.primary.DbmsType != 36 || sourceVersion == nullptr ? m_source : *sourceVersion;
    const DB_VERSION_INFO target = m_migrava->get_TargetDbms();
    const int count = m_reader != nullptr ? static_cast<int>(m_reader->Columns.size()) : 0;
    for (int i = 0; i < count; ++i)
    {
        RSColumnDesc* column = m_exporter->GetColumnDesc(i);
        if (column == nullptr || column->Skipped)
            continue;
        std::string typeName = column->TypeName;
        int32_t length = static_cast<int32_t>(column->ColumnSize);
        int32_t leading = 0;
        int32_t scale = column->DecimalDigits;
        bool lengthSet = true, leadingSet = false, scaleSet = true;
        int identity = 0;
        // The column object's option when there is one, else what the driver described.
        int nullable = column->Nullable;
        if (column->ColumnInfo != nullptr)
        {
            // Both variables already hold a default, 0 for identity and the driver's value for
            // nullable, which stands when the column object has no such option.
            GetParam(column->ColumnInfo, "IsIdentity", &identity);
            GetParam(column->ColumnInfo, "Nullable", &nullable);
        }
        const std::string type =
            GetColumnTargetType(source, target, typeName, length, lengthSet, leading, leadingSet, scale,
                                scaleSet, identity != 0, column->SqlType);
        // Written back so that the descriptor agrees with the layout about nulls when the column
        // object's option differs from the driver's description.
        column->Nullable = static_cast<int16_t>(nullable);
        if (!record.AddColumn(type, length, scale, nullable != 0, column->Name))
            LogPrintF("\n\t%s data type is not supported by Migrava for MicroKernel files.", type.c_str());
        exported.push_back(column);
    }
    record.Finish();
}

// Returns the path in m_lastLobFile, not the reference from WriteLOB, which serves only as a sign
// of success. The exception carries the column name, so WriteRows can report the column and row.
std::string CConvertRowsToMicroKernelFormat::LobFilePath(RSColumnDesc* column)
{
    int length = 0;
    const char* reference = WriteLOB(column, &length);
    if (reference == nullptr)
        throw CBtrieveFormatError(column->Name, "the long value could not be written");
    return m_lastLobFile;
}

// Returns 0 when the rows ran out or the row limit was reached, -1 when a stop was requested or a
// row could not be built or written, and otherwise the code of the failed fetch.
int CConvertRowsToMicroKernelFormat::WriteRows(CMicroKernelRecord& record,
                                               const std::vector<RSColumnDesc*>& exported)
{
    short code = 0;
    auto writeLob = [this](RSColumnDesc* column) { return LobFilePath(column); };
    while (true)
    {
        // Checked before each fetch, so a stop request takes effect between rows and leaves no
        // half-written row.
        if (m_migrava->get_StopRequested())
            return -1;
        code = Fetch();
        m_lastFetchCode = code;
        // A row with a warning is still a row.
        if (code != 0 && code != 1)
            break;
        // The start row counts from 1: with a start row of 3, two rows are skipped, and for the
        // third 2 + 1 < 3 is false, so it is exported.
        if (m_rowsSkipped + 1 < m_migrava->get_StartRow())
        {
            ++m_rowsSkipped;
            continue;
        }
        const int maxRows = m_migrava->get_RowCount();
        // A limit of -1 means no limit. The check follows the fetch, so one row beyond the limit
        // is read and dropped; setting the code to 100 makes this count as a normal end.
        if (maxRows != -1 && maxRows == m_rowsExported)
        {
            code = 100;
            break;
        }
        std::string error;
        try
        {
            record.BuildRow(exported, writeLob);
        }
        catch (const CBtrieveFormatError& e)
        {
            LogPrint("Failed");
            // Skipped rows are included, so the number is the row's place in the source result: 2
            // skipped and 5 exported give row 8.
            const int row = m_rowsSkipped + m_rowsExported + 1;
            if (e.Column().empty())
                LogCompilerMessage(3, nullptr, 0, 0, "%s", e.what());
            else
                LogCompilerMessage(3, nullptr, 0, 0, "Column %s, row %d: %s", e.Column().c_str(), row,
                                   e.Reason().c_str());
            return -1;
        }
        if (!record.WriteRow(*m_outputer, error))
        {
            LogPrint("Failed");
            LogCompilerMessage(3, nullptr, 0, 0, "%s", error.c_str());
            return -1;
        }
        // Counts the row, the decimal digits of its length and three more bytes: a row of 120
        // bytes adds 3 + 3 + 120 = 126.
        m_bytesWritten +=
            static_cast<uint64_t>(std::to_string(record.RowLength()).size() + 3 + record.RowLength());
        ++m_rowsExported;
        WriteExportRowProgress();
    }
    return code == 100 ? 0 : code;
}

// Runs the whole table itself: checks the format, opens the file, builds the layout, writes the
// rows and the end, then closes and reports. The format is checked before anything is created, so
// a mismatch leaves no file behind.
int CConvertRowsToMicroKernelFormat::compute(IMVDBObjectInfo* table)
{
    const int64_t start = NowMs();
    m_bytesWritten = 0;
    if (*m_migrava->get_OutputFormat() != MVFormat::kBtr)
    {
        ReportOsError("Output format mismatch", EINVAL);
        return -1;
    }
    const char* exportDir = m_migrava->get_ExportDir();
    if (exportDir != nullptr && *exportDir != '\0')
    {
        std::error_code ec;
        std::filesystem::create_directories(exportDir, ec);
    }
    std::string dataFile;
    m_exporter->GetDataFileName(dataFile);
    if (!m_outputer->CreateOutputer(dataFile.c_str(), MVOutput::kGenericWrite, MVOutput::kShareNone, nullptr,
                                    MVOutput::kCreateAlways, 0, nullptr))
    {
        ReportOsError("Creating text file", errno);
        return -1;
    }
    CMicroKernelRecord record;
    std::vector<RSColumnDesc*> exported;
    BuildLayout(record, exported);
    // This is a status and not a row count; the count is in m_rowsExported.
    const int rows = WriteRows(record, exported);
    std::string error;
    // The end is written only after all rows succeeded, so a file left by a failed run stays
    // without it.
    if (rows == 0 && !CMicroKernelRecord::WriteEnd(*m_outputer, error))
    {
        LogPrint("Failed");
        LogCompilerMessage(3, nullptr, 0, 0, "%s", error.c_str());
        m_outputer->Destroy();
        return -1;
    }
    if (rows != 0)
    {
        if (rows != -1)
            ReportReaderError("Fetching rows");
        LogPrintF("\n%d rows exported\n", m_rowsExported);
        m_outputer->Destroy();
        return -1;
    }
    // Accounts for the end written by WriteEnd, which WriteRows does not count.
    m_bytesWritten += 1;
    const bool closed = m_outputer->Destroy();
    // Runs before closed is tested, so the table's figures are recorded even if closing the file
    // failed.
    UpdateReportStatistic(table);
    (void)start;
    if (!closed)
    {
        ReportOsError("Writing to the text file", errno);
        return -1;
    }
    std::snprintf(m_message, sizeof m_message, "\nExporting rows... Ok (%d rows exported%s)", m_rowsExported,
                  "");
    if (ILog* log = GetGlobalLog())
    {
        log->PrintConsole(m_message);
        log->WriteLog(m_message);
    }
    return 0;
}
