// The PC/IXF writer of the exporter.
#include "ConvertPCIXF.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "IMVDBDatabaseSession.h"
#include "IMVDataExporter.h"
#include "IMigrava.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"

namespace
{
// Object kind of a column for GetTranslatedName.
constexpr int kColumnKind = 17;
// Result-set reader's source kind of a spatial value.
constexpr int kSpatialKind = 5;

// A null session and a GetParam that returns false both end in the fallback, so InitExport gets
// 1252 and 1200 when the options are not set.
int CodePageOption(IMVDBDatabaseSession* session, const char* name, int fallback)
{
    int value = fallback;
    if (session == nullptr || !GetParam<IMVDBDatabaseSession, int>(session, name, &value))
        return fallback;
    return value;
}
} // namespace

CConvertPCIXF::CConvertPCIXF(IMigrava* migrava, IMVDataExporter* exporter) : CExportData(migrava, exporter) {}

CConvertPCIXF::~CConvertPCIXF() = default;

// Keeps the table before the base class runs, because InitExport falls back on m_table when
// get_CurrentTableInfo gives no table to name the output after.
int CConvertPCIXF::compute(IMVDBObjectInfo* table)
{
    m_table = table;
    return CExportData::compute(table);
}

void CConvertPCIXF::ReportFailure(const std::string& text)
{
    LogPrint("Failed");
    LogCompilerMessage(3, nullptr, 0, 0, "%s", text.c_str());
}

// Adds only the growth since the last call: with TotalBytes at 500 and 300 already counted,
// m_bytesWritten rises by 200. Callers run it after a file operation and before testing the
// result, so bytes written by a failed step are counted too.
void CConvertPCIXF::AddBytes()
{
    if (m_file == nullptr)
        return;
    m_bytesWritten += static_cast<uint64_t>(m_file->TotalBytes() - m_countedBytes);
    m_countedBytes = m_file->TotalBytes();
}

// Prepares one table in a fixed order: code pages and context first, then a writer for each usable
// column, then the file, which is started with those writers. m_open is set only after Start
// succeeds; ConvertRow, ReopenFile and WriteApplicationData return -1 while it is false.
int CConvertPCIXF::InitExport()
{
    const int base = CExportData::InitExport();
    if (base != 0)
        return base;
    IMVDBDatabaseSession* session = m_migrava->get_DatabaseSession();
    // The reader's session is only borrowed as a second choice and is not released here. The one
    // from get_DatabaseSession is released, but not before both options have been read through it.
    IMVDBDatabaseSession* options =
        session != nullptr ? session : (m_reader != nullptr ? m_reader->Session.Get() : nullptr);
    m_singleByteCodePage = CodePageOption(options, "IXF_SB_CODE_PAGE", 1252);
    m_doubleByteCodePage = CodePageOption(options, "IXF_DB_CODE_PAGE", 1200);
    if (session != nullptr)
        session->Release();
    LogTraceF("\nPCIXF>InitExport (SBCP: %05d, DBCP: %05d)", m_singleByteCodePage, m_doubleByteCodePage);
    try
    {
        m_context = std::make_unique<PCIXFContext>(m_singleByteCodePage, m_doubleByteCodePage);
    }
    catch (const PCIXFError& e)
    {
        ReportFailure(e.what());
        return -1;
    }
    // The inherited WriteLOB returns a pointer with a separate length, so the reference is copied
    // by that length. A null pointer becomes an exception because the returned name has no value
    // set aside for failure.
    m_context->WriteLOB = [this](RSColumnDesc* column, bool singleByteText)
    {
        int length = 0;
        const char* reference = WriteLOB(column, &length);
        if (reference == nullptr)
            throw PCIXFError("the LOB file could not be written");
        std::string name(reference, static_cast<size_t>(length));
        // The value arrives in UTF-8; a file written before (a kept reference) is converted already.
        if (singleByteText && !m_lastLobFile.empty())
            m_context->FileToSingleByte(m_lastLobFile);
        return name;
    };
    m_rowsExported = 0;
    m_rowsSkipped = 0;

    IMVDBObjectInfo** current = m_migrava->get_CurrentTableInfo();
    IMVDBObjectInfo* table = current != nullptr && *current != nullptr ? *current : m_table;
    m_tableName = table != nullptr ? m_migrava->GetOutTableName(table, 0, false) : std::string();
    m_typeTableName = table != nullptr ? m_migrava->GetOutTableName(table, 0, true) : std::string();
    const int count = m_reader != nullptr ? static_cast<int>(m_reader->Columns.size()) : 0;
    int counted = 0;
    int failures = 0;
    for (int i = 0; i < count; ++i)
    {
        RSColumnDesc* column = m_exporter->GetColumnDesc(i);
        if (column == nullptr || column->Skipped)
            continue;
        if (column->SourceKind == kSpatialKind)
        {
            LogPrintF("\n\t%s data type is not supported by Migrava for PC/IXF.", column->TypeName);
            // The spatial column and up to four columns after it are marked together, so the loop
            // passes over the parts on its later turns. The bound on i + k covers a spatial column
            // near the end of the list.
            column->Skipped = true;
            for (int k = 1; k <= 4 && i + k < count; ++k)
                if (RSColumnDesc* part = m_exporter->GetColumnDesc(i + k))
                    part->Skipped = true;
            continue;
        }
        ++counted;
        bool failed = false;
        // Record numbers stay consecutive when a column is dropped. With A, B and C where B is
        // unsupported, A gets 1 - 0 = 1, B is tried as 2 and fails, and C gets 3 - 1 = 2.
        if (!SetUpColumn(column, counted - failures, m_exporter->GetColumnDescOrder(i), failed))
            ++failures;
        // An unsupported type costs only its column, but a column that raised an error ends the
        // table here, before any file is created.
        if (failed)
            return -1;
    }

    const char* exportDir = m_migrava->get_ExportDir();
    if (exportDir != nullptr && *exportDir != '\0')
    {
        std::error_code ec;
        std::filesystem::create_directories(exportDir, ec);
    }
    int* partCount = m_migrava->get_DataFilePartCount();
    if (partCount != nullptr)
        *partCount = 0;
    m_file = std::make_unique<PCIXFFile>(
        *m_context,
        [this](int part)
        {
            // The part number is stored before the name is asked for, so the shared count is
            // already current when GetOutputDataFileFullName runs.
            if (int* n = m_migrava->get_DataFilePartCount())
                *n = part;
            return m_migrava->GetOutputDataFileFullName(0);
        },
        m_migrava->get_DataFilePartSize());
    // Date and time of the run, once per table and shared by all its parts.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The file receives plain pointers while m_writers stays the owner, so the writers have to
    // live until the file is finished.
    std::vector<PCIXFDataWritter*> writers;
    for (auto& writer : m_writers)
        writers.push_back(writer.get());
    std::string error;
    const bool started = m_file->Start(m_tableName, local, writers, error);
    AddBytes();
    if (!started)
    {
        LogPrintF("\n%s", error.c_str());
        LogPrint("Failed");
        return -1;
    }
    m_open = true;
    return 0;
}

// A false result has two meanings, told apart by failed: when it is false the type has no writer
// and the export goes on without the column, when it is true an error was reported and the table
// must stop.
bool CConvertPCIXF::SetUpColumn(RSColumnDesc* column, int recordNumber, int order, bool& failed)
{
    failed = false;
    std::string type;
    m_migrava->GetTableColumnType(type, m_typeTableName.c_str(), column);
    for (char& c : type)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string name;
    if (m_migrava->GetTranslatedName(name, column->Name, m_tableName.c_str(), kColumnKind) != 0 ||
        name.empty())
        name = column->Name;
    try
    {
        auto writer = CreatePCIXFDataWritter(*m_context, column, recordNumber, order, type, name);
        if (writer == nullptr)
        {
            LogPrintF("\n\t%s data type is not supported by Migrava for PC/IXF.", type.c_str());
            return false;
        }
        // The two lists grow together, so index i in m_writers and in m_writerColumns is the same
        // column; ConvertRow depends on that.
        m_writers.push_back(std::move(writer));
        m_writerColumns.push_back(column);
        return true;
    }
    catch (const PCIXFError& e)
    {
        ReportFailure(e.what());
        failed = true;
        return false;
    }
}

// Collects a long value piece by piece. SQL_SUCCESS_WITH_INFO means that more may follow,
// SQL_SUCCESS marks the last piece, and SQL_NO_DATA ends the loop as well, so no data on the first
// call gives an empty value that is not null.
bool CConvertPCIXF::ReadLongValue(RSColumnDesc* column, std::string& value, bool& isNull)
{
    value.clear();
    isNull = false;
    const int cType = column->LobKind == 2 ? SQL_C_BINARY : SQL_C_CHAR;
    for (int piece = 0;; ++piece)
    {
        const SQLRETURN rc = m_reader->SQLGetData(column, cType, nullptr, false);
        if (rc == SQL_NO_DATA)
            break;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        {
            ReportReaderError("Retrieving LOB data");
            return false;
        }
        if (column->Indicator == SQL_NULL_DATA)
        {
            // Only the first piece can make the value null; a null indicator after earlier pieces
            // just ends the value.
            isNull = piece == 0;
            break;
        }
        value.append(reinterpret_cast<const char*>(column->Buffer), static_cast<size_t>(column->Indicator));
        if (rc == SQL_SUCCESS)
            break;
    }
    return true;
}

// The parameters are unused because the columns and writers were paired in InitExport. Long values
// left from the previous row are cleared first, then the inline ones are read, and only then is
// the row written.
int CConvertPCIXF::ConvertRow(std::vector<RSColumnDesc*>&, int, CExportDelimiters*, DataOutputer*)
{
    if (!m_open)
        return -1;
    for (auto& writer : m_writers)
        writer->ClearLongValue();
    for (size_t i = 0; i < m_writers.size(); ++i)
    {
        RSColumnDesc* column = m_writerColumns[i];
        if (!column->IsLob || m_writers[i]->WritesLobFile())
            continue;
        std::string value;
        bool isNull = false;
        if (!ReadLongValue(column, value, isNull))
            return -1;
        m_writers[i]->SetLongValue(isNull ? nullptr : &value);
    }
    std::string error;
    const bool ok = m_file->WriteRow(error);
    AddBytes();
    if (ok)
        return 0;
    // The row number counts skipped rows too: with 2 skipped and 5 exported, the failing row is
    // reported as row 8.
    if (const PCIXFDataWritter* writer = m_file->FailedWriter())
        ReportFailure("Column " + writer->ColumnName() + ", row " +
                      std::to_string(m_rowsSkipped + m_rowsExported + 1) + ": " + error);
    else
        ReportFailure(error);
    return -1;
}

int CConvertPCIXF::ReopenFile()
{
    std::string error;
    // The test of m_open comes first, so NextPart is not called on a file that was not started or
    // is already finished.
    const bool ok = m_open && m_file->NextPart(error);
    AddBytes();
    if (ok)
        return 0;
    ReportFailure(error);
    return -1;
}

int CConvertPCIXF::WriteApplicationData()
{
    if (!m_open)
        return -1;
    // Cleared before Finish runs, so a failed finish is not tried a second time and later rows are
    // refused.
    m_open = false;
    std::string error;
    const bool ok = m_file->Finish(error);
    AddBytes();
    if (ok)
        return 0;
    ReportFailure(error);
    return -1;
}

int CConvertPCIXF::PostFetchRow(std::vector<RSColumnDesc*>&, int, DataOutputer*)
{
    // What was fetched before a failure is kept on disk; the table still fails.
    const int result = WriteApplicationData();
    // The writers may go only now, after Finish, because the file was started with pointers to
    // them. Clearing both lists also lets the next InitExport build them from nothing.
    m_writers.clear();
    m_writerColumns.clear();
    if (LastFetchCode() != 100)
    {
        ReportFetchFailure(Reader() != nullptr ? Reader()->GetErrorMessage() : std::string());
        return -1;
    }
    return result;
}
