// The text-format writer: data file, column-names row, parts, conflict file and the table's end.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ExportData.h"
#include "MySqlLoadSession.h"
#include "IMVDBDatabaseSession.h"
#include "MVEFile.h"
#include "IMVDataExporter.h"
#include "IMigrava.h"
#include "MVDBModule.h"

namespace
{
const char kEscCdel[] = "<<MIGRAVA_ESC_CDEL>>";
const char kEscLdel[] = "<<MIGRAVA_ESC_LDEL>>";
// Both markers are exactly this long, and ResolveDelimiterConflicts uses this one length to
// compare and to skip either of them; a change to a marker has to change it as well.
constexpr size_t kMarkerLength = 20;
} // namespace

CConvertRows::CConvertRows(IMigrava* migrava, IMVDataExporter* exporter) : CExportData(migrava, exporter) {}

// The commit on the source is tied to the writer's lifetime, so it is sent however the table
// ended.
CConvertRows::~CConvertRows()
{
    CommitSource();
}

// Does nothing for source types other than those tested here, or when there is no reader or
// session. The result of the statement is not passed on.
void CConvertRows::CommitSource()
{
    const int source = SourceDbms();
    if (!((source == 0 && SourceSubtype() == 0) || source == 10 || source == 30))
        return;
    // The session's API has no transaction call: the commit goes as a statement.
    if (m_reader && m_reader->Session)
        m_reader->Session->ExecuteDirect("COMMIT");
}

// Puts _del before the extension: /out/t.csv becomes /out/t_del.csv. A dot that belongs to a
// directory is no extension, so /out/a.b/data becomes /out/a.b/data_del.
std::string CConvertRows::ConflictFileName(const std::string& dataFile)
{
    const size_t slash = dataFile.find_last_of('/');
    const size_t dot = dataFile.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return dataFile + "_del";
    return dataFile.substr(0, dot) + "_del" + dataFile.substr(dot);
}

// False only for the datetime message, which PostFetchRow turns into an exception; other messages
// follow the ordinary failure path.
bool CConvertRows::UnknownIssueP(const std::string& error)
{
    return error.find("Invalid datetime format") == std::string::npos;
}

// Used for the first file, for later parts and for parts of the conflict file. An existing file is
// replaced, and an empty path is reported as ENOENT without trying to open it. Read access is
// asked for because GetLastRow later reads rows back from the file.
int CConvertRows::CreateDataFile(DataOutputer* outputer, const std::string& path, const char* context)
{
    if (path.empty() ||
        !outputer->CreateOutputer(path.c_str(), MVOutput::kGenericRead | MVOutput::kGenericWrite,
                                  MVOutput::kShareNone, nullptr, MVOutput::kCreateAlways, 0, nullptr))
    {
        ReportOsError(context, path.empty() ? ENOENT : outputer->GetLastErrorCode());
        return -1;
    }
    // The header belongs to the main data file alone; a file opened on the conflict outputer
    // starts empty.
    const std::string header = outputer == m_outputer ? InsertSessionHeader() : std::string();
    if (!header.empty() && WriteBuffer(outputer, header.data(), header.size()) != 0)
        return -1;
    return 0;
}

// An empty result means no header. SplitLargeDataFile calls this again to learn how many bytes a
// new part already holds, so the text must be the same on both calls.
std::string CConvertRows::InsertSessionHeader()
{
    const auto* format = m_migrava->get_OutputFormat();
    if (format == nullptr || *format != MVFormat::kIns || TargetDbms() != 4)
        return std::string();
    const CExportDelimiters* d = m_migrava->get_ExportDelimiters();
    return std::string(kMySQLKeepZeroKeys) + ";" + (d ? d->lineDelimiter : std::string("\n"));
}

// Opens the data file and resets the state that the per-row steps share: the buffer cursor, row
// counts, split point, row start and the two flags for a row that has to move. The optional row of
// column names is then sent through ConvertRow like a row of data.
int CConvertRows::InitExport()
{
    MV_PROFILE_SCOPE("CConvertRows::InitExport");
    m_dataFilePath = m_migrava->GetOutputDataFileFullName(0);
    m_conflictFileName = m_dataFilePath.empty() ? std::string() : ConflictFileName(m_dataFilePath);
    const char* dir = m_migrava->get_ExportDir();
    if (dir && *dir)
    {
        std::error_code ec;
        std::filesystem::create_directory(dir, ec);
    }
    if (CreateDataFile(m_outputer, m_dataFilePath, "Creating text file") != 0)
        return -1;
    m_cursor = m_buffer;
    m_lastRowWasCommit = false;
    m_format = *m_migrava->get_OutputFormat();
    m_tabOrSqlServer = m_format == MVFormat::kTab || TargetDbms() == 2;
    m_rowsExported = 0;
    m_rowsSkipped = 0;
    m_xmlHeaderWritten = false;
    m_firstGeometry = true;
    m_splitPoint = m_mainFileSize = m_rowStart = 0;
    m_conflict = false;
    m_rewriteRow = false;
    m_pgTextFitsFor = nullptr;
    CExportData::InitExport();
    if (m_migrava->get_ColumnNamesFirstRow())
    {
        std::vector<RSColumnDesc> names;
        // The reserve is needed for correctness: list keeps pointers to the elements of names, and
        // a reallocation would leave them dangling.
        names.reserve(m_columns.size());
        std::vector<RSColumnDesc*> list;
        int number = 1;
        std::vector<std::vector<unsigned char>> buffers;
        buffers.reserve(m_columns.size());
        for (RSColumnDesc* column : m_columns)
        {
            if (column->Skipped)
                continue;
            names.emplace_back(number++);
            RSColumnDesc& name = names.back();
            const std::string text = column->OutputName[0] ? column->OutputName : column->Name;
            // The zero fill and the extra byte keep the text terminated: a 10-character name gets
            // 4096 bytes, a 5000-character name 5001.
            buffers.emplace_back(std::max<size_t>(4096, text.size() + 1), 0);
            std::memcpy(buffers.back().data(), text.data(), text.size());
            name.Buffer = buffers.back().data();
            name.BufferSize = buffers.back().size();
            name.Indicator = static_cast<SQLLEN>(text.size());
            name.BufferLength = column->BufferLength;
            name.SqlType = SQL_VARCHAR;
            name.RowDone = true;
            std::snprintf(name.Name, sizeof name.Name, "%s", column->Name);
            list.push_back(&name);
        }
        ConvertRow(list, m_format, m_migrava->get_ExportDelimiters(), m_outputer);
        // Flags raised by the names row are dropped, otherwise the next PreFetchRow would take it
        // for a data row to be moved to the conflict file.
        m_conflict = false;
        m_rewriteRow = false;
        // The text belongs to buffers, so the descriptors let go of it before both lists are
        // destroyed.
        for (RSColumnDesc& name : names)
            name.Buffer = nullptr;
    }
    return 0;
}

// Settles the previous row before the next one. A row that must move leaves the data file first,
// because SplitLargeDataFile then measures the file to set the next m_rowStart. The first step
// that fails stops the chain.
int CConvertRows::PreFetchRow(std::vector<RSColumnDesc*>& columns, int, DataOutputer* outputer)
{
    if (ChangeRowFormat(columns, outputer) != 0 || ResolveDelimiterConflicts() != 0 ||
        SplitLargeDataFile() != 0 || ApplyTargetDelimiters() != 0)
        return -1;
    return 0;
}

// Takes the last row back from the data file and writes it again, as a kConflictRow, to the
// conflict file. The buffer is flushed first so that the file holds the whole row from m_rowStart
// on.
int CConvertRows::ChangeRowFormat(std::vector<RSColumnDesc*>& columns, DataOutputer* outputer)
{
    if (!m_rewriteRow)
        return 0;
    if (FlushBuffer(outputer) != 0)
        return -1;
    int64_t size = 0;
    outputer->MVGetFileSizeEx(&size);
    int64_t length = 0;
    // A row sent to the side file before any of it was written leaves nothing to take back.
    if (size != m_rowStart || !outputer->OutputerValidP())
    {
        char* row = outputer->GetLastRow(size, m_rowStart, &length);
        if (!row)
        {
            ReportOsError("Writing to the text file", outputer->GetLastErrorCode());
            return -1;
        }
        // The text itself is not needed, since the row is converted afresh; the array belongs to
        // the caller and is freed here.
        delete[] row;
    }
    // What the data file held of the row leaves it: the row is counted where it moves to.
    m_bytesWritten -= std::min(static_cast<uint64_t>(length), m_bytesWritten);
    m_mainFileSize = m_rowStart;
    m_rewriteRow = false;
    m_conflict = false;
    DataOutputer* conflict = GetConflictOutputer();
    // The row's values are read again from the descriptors, in the PostgreSQL text form.
    for (RSColumnDesc* column : columns)
        column->RowDone = true;
    const int r = ConvertRow(columns, MVFormat::kConflictRow, m_migrava->get_ExportDelimiters(), conflict);
    if (r == 0 && FlushBuffer(conflict) != 0)
        return -1;
    return r;
}

// Moves a row whose data clashes with the delimiters to the conflict file, with the real
// delimiters replaced by placeholders. It needs m_rowStart to still point at the start of that
// row, so it has to run before SplitLargeDataFile.
int CConvertRows::ResolveDelimiterConflicts()
{
    if (!m_opt.resolveConflicts || !m_conflict)
        return 0;
    if (FlushBuffer(m_outputer) != 0)
        return -1;
    int64_t size = 0;
    m_outputer->MVGetFileSizeEx(&size);
    int64_t length = 0;
    char* row = m_outputer->GetLastRow(size, m_rowStart, &length);
    if (!row)
    {
        ReportOsError("Writing to the text file", m_outputer->GetLastErrorCode());
        return -1;
    }
    m_mainFileSize = m_rowStart;
    DataOutputer* conflict = GetConflictOutputer();
    conflict->MVGetFileSizeEx(&m_conflictFileSize);
    const int64_t limit = m_migrava->get_DataFilePartSize2();
    // With a limit of 1000, a conflict file of 900 and a row of 200, the sum of 1100 opens a new
    // part. An empty conflict file takes the row whatever its size, which avoids opening parts
    // without end for a row above the limit.
    if (limit != 0 && m_conflictFileSize + length > limit && m_conflictFileSize > 0)
    {
        if (!conflict->Destroy())
        {
            delete[] row;
            ReportOsError("Writing to the text file", conflict->GetLastErrorCode());
            return -1;
        }
        if (int* part = m_exporter->get_DataFilePartNumber())
            ++*part;
        m_dataFilePath = m_migrava->GetOutputDataFileFullName(-1);
        if (CreateDataFile(conflict, m_dataFilePath, "Creating next text file") != 0)
        {
            delete[] row;
            return -1;
        }
        m_conflictFileSize = 0;
    }
    const CExportDelimiters& d = *m_migrava->get_ExportDelimiters();
    const bool keepColumns = TargetDbms() == 1 && SourceDbms() != 1;
    std::string out;
    const std::string text(row, static_cast<size_t>(length));
    delete[] row;
    // With comma and newline as delimiters, a comma after a plain field becomes the column
    // placeholder and the final newline the line placeholder. For a marker followed by a comma,
    // the marker is dropped and the comma is copied.
    for (size_t i = 0; i < text.size();)
    {
        if (!d.lineDelimiter.empty() && text.compare(i, d.lineDelimiter.size(), d.lineDelimiter) == 0)
        {
            out += d.linePlaceholder;
            i += d.lineDelimiter.size();
        }
        else if (!keepColumns && !d.columnDelimiter.empty() &&
                 text.compare(i, d.columnDelimiter.size(), d.columnDelimiter) == 0)
        {
            out += d.columnPlaceholder;
            i += d.columnDelimiter.size();
        }
        else if (text.size() - i > kMarkerLength && (text.compare(i, kMarkerLength, kEscCdel) == 0 ||
                                                     text.compare(i, kMarkerLength, kEscLdel) == 0))
        {
            // The delimiter after a marker is data: it stays as it is.
            const std::string& delimiter =
                text.compare(i, kMarkerLength, kEscCdel) == 0 ? d.columnDelimiter : d.lineDelimiter;
            i += kMarkerLength;
            // If the expected delimiter does not follow the marker, one character is copied
            // instead.
            const size_t n = text.compare(i, delimiter.size(), delimiter) == 0 ? delimiter.size() : 1;
            out.append(text, i, n);
            i += n;
        }
        else
            out += text[i++];
    }
    if (WriteBuffer(conflict, out.data(), out.size()) != 0)
        return -1;
    m_conflictFileSize += static_cast<int64_t>(out.size());
    m_conflict = false;
    return 0;
}

// Starts a new part once the file has outgrown the part size, moving what lies beyond the last
// good row boundary. With a size of 1000 and rows of 400, the split point goes to 400 and then
// 800; at 1200 the 400 bytes from 800 on move, so the old part ends at 800.
int CConvertRows::SplitLargeDataFile()
{
    const int64_t partSize = m_opt.dataFilePartSize;
    m_outputer->MVGetFileSizeEx(&m_mainFileSize);
    // Buffered bytes count as written, so this is where the next row will begin. It is set even
    // when splitting is off, because ChangeRowFormat and ResolveDelimiterConflicts cut the row off
    // at this position.
    m_rowStart = m_mainFileSize + static_cast<int64_t>(Buffered());
    if (partSize == 0)
        return 0;
    // A first row that crosses the size alone stays in its part: no part is left empty.
    if (m_rowStart > partSize && m_splitPoint == 0)
        m_splitPoint = m_rowStart;
    // The rows stay in the buffer until the part is full: only a split writes them out first.
    if (m_rowStart > partSize)
    {
        if (FlushBuffer(m_outputer) != 0)
            return -1;
        m_outputer->MVGetFileSizeEx(&m_mainFileSize);
        m_rowStart = m_mainFileSize;
        int64_t length = 0;
        char* tail = m_outputer->GetLastRow(m_mainFileSize, m_splitPoint, &length);
        if (!tail)
        {
            ReportOsError("Writing to the text file", m_outputer->GetLastErrorCode());
            return -1;
        }
        if (!m_outputer->Destroy())
        {
            delete[] tail;
            ReportOsError("Writing to the text file", m_outputer->GetLastErrorCode());
            return -1;
        }
        // The count goes up before the name is requested, as in the conflict file's own part
        // change.
        if (int* count = m_migrava->get_DataFilePartCount())
            ++*count;
        m_dataFilePath = m_migrava->GetOutputDataFileFullName(0);
        if (CreateDataFile(m_outputer, m_dataFilePath, "Creating next text file") != 0)
        {
            delete[] tail;
            return -1;
        }
        const int r = WriteBuffer(m_outputer, tail, static_cast<size_t>(length));
        delete[] tail;
        if (r != 0)
            return -1;
        // The moved bytes were counted when first written.
        m_bytesWritten -= static_cast<uint64_t>(length);
        // CreateDataFile may already have put the session header in the new part: 400 moved bytes
        // after a 30-byte header give 430.
        m_mainFileSize = length + static_cast<int64_t>(InsertSessionHeader().size());
        m_rowStart = m_splitPoint = m_mainFileSize;
        return 0;
    }
    if (m_rowStart < partSize)
        m_splitPoint = m_rowStart;
    return 0;
}

// Changes the shared delimiters in place, and repeating it for each row has no further effect. The
// pipe and the single quote have to match FieldDelimiter and Qualifier in WriteImportFormatFile.
int CConvertRows::ApplyTargetDelimiters()
{
    if (TargetDbms() == 24)
    {
        CExportDelimiters* d = m_migrava->get_ExportDelimiters();
        if (!d->columnDelimiter.empty())
            d->columnDelimiter[0] = '|';
        if (!d->columnDelimiterText.empty())
            d->columnDelimiterText[0] = '|';
        d->quoteChar = '\'';
    }
    return 0;
}

int CConvertRows::WriteImportFormatFile(std::vector<RSColumnDesc*>& columns)
{
    // Named as the import command names it: the table's output base name.
    const std::string name = m_migrava->GetOutputFileBaseName() + ".for";
    const std::string path =
        CombinePath(m_migrava->get_ExportDir() ? m_migrava->get_ExportDir() : "", name, true);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return -1;
    std::string text =
        "[DATE FORMAT]\r\nDateOrder=DMY\r\nDateDelimiter=/\r\nTimeDelimiter=:\r\nFourDigitYear=N\r\n"
        "DecimalSymbol=.\r\nNormalizeDate=Y\r\n\r\n[COLUMN FORMAT]\r\n";
    // Skipped columns are left out so that the COL lines name only exported columns, in their
    // order.
    for (RSColumnDesc* column : columns)
        if (!column->Skipped)
            text += std::string("COL=") + column->Name + "\r\n";
    text += "\r\n[DELIMITED FORMAT]\r\nFieldDelimiter=|\r\nRowDelimiter=\\n\r\nQualifier='\r\n";
    out << text;
    // Closing before the stream is tested lets an error in the last flush show in the result.
    out.close();
    return out ? 0 : -1;
}

// Ends the table according to the last fetch code: 100 means that the rows ran out, so closing
// text is written and the files are closed. Another code is a failure, reported by -1 or, for a
// datetime message, by an exception, so a caller has to expect both.
int CConvertRows::PostFetchRow(std::vector<RSColumnDesc*>& columns, int format, DataOutputer* outputer)
{
    MV_PROFILE_SCOPE("CConvertRows::PostFetchRow");
    if (TargetDbms() == 24)
        WriteImportFormatFile(columns);
    // InitExport sets m_firstGeometry to true, so the reader is asked to free geometry only if the
    // flag was cleared while rows were converted.
    if (!m_firstGeometry && m_reader)
        m_reader->GeometryFree();
    if (m_lastFetchCode == 100)
    {
        const char* delimiter =
            m_migrava->get_StatementDelimiter() ? m_migrava->get_StatementDelimiter() : "";
        const int commitCount = m_migrava->get_InsertCommitCount();
        int r = 0;
        // The closing COMMIT is left out when no row was exported, when the last row already ended
        // with one, or when the commit count is 0 or -1.
        if (format == MVFormat::kIns && m_rowsExported > 0 && !m_lastRowWasCommit && commitCount != 0 &&
            commitCount != -1)
            r |= Put(outputer, std::string("COMMIT") + delimiter);
        if (format == MVFormat::kXml && m_xmlHeaderWritten)
            r |= Put(outputer, "</rowset>\r\n");
        if (format == MVFormat::kIns && TargetDbms() == 1 && m_migrava->get_SqlplusExitCmd())
            r |= Put(outputer, std::string("EXIT") + delimiter);
        if (r != 0 || FlushBuffer(outputer) != 0)
            return -1;
        int64_t size = -1;
        // Measured after the flush and before Destroy, so closing text counts as content and a
        // part that holds it is not taken for an empty one.
        outputer->MVGetFileSizeEx(&size);
        int* parts = m_migrava->get_DataFilePartCount();
        const bool emptyPart = size == 0 && parts && *parts > 0 && outputer == m_outputer;
        if (!outputer->Destroy())
        {
            ReportOsError("Writing to the text file", outputer->GetLastErrorCode());
            return -1;
        }
        if (m_conflictOutputer && m_conflictOutputer->OutputerValidP() && !m_conflictOutputer->Destroy())
        {
            ReportOsError("Writing to the text file", m_conflictOutputer->GetLastErrorCode());
            return -1;
        }
        if (emptyPart)
        {
            // The split after the last row opened a part no row reached.
            std::remove(m_dataFilePath.c_str());
            --*parts;
        }
        columns.clear();
        return 0;
    }
    m_lastWarning = m_reader ? m_reader->GetErrorMessage() : std::string();
    if (!UnknownIssueP(m_lastWarning))
        throw CExportData::Error();
    // What was fetched before the failure is kept on disk; the table still fails.
    FlushBuffer(outputer);
    ReportFetchFailure(m_lastWarning);
    outputer->Destroy();
    return -1;
}
