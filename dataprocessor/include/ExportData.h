// The data-file writers of the exporter: CExportData owns the fetch loop, the row buffer, the
// sinks, the statistics and the LOB writing; CConvertRows writes the text formats.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CODBCManager.h"
#include "DataOutputer.h"
#include "DbmsDescriptor.h"
#include "MVEUtils.h"

class IMigrava;
class IMVDataExporter;
class IMVDBObjectInfo;

// Output format codes of the driver.
namespace MVFormat
{
constexpr int kCsv = 0;
constexpr int kFix = 1;
constexpr int kTab = 2;
constexpr int kAuto = 3;
constexpr int kIns = 4;
constexpr int kXml = 5;
constexpr int kBtr = 6;
constexpr int kIxf = 7;
// Internal row forms: a row rewritten into the conflict file, and every row for Sybase IQ.
constexpr int kConflictRow = 8;
constexpr int kSybaseIqRow = 12;
} // namespace MVFormat

// Target traits the exporter sets beyond those the reader reads (same byte array).
namespace MVTrait
{
constexpr RSTargetTrait At(int n)
{
    return static_cast<RSTargetTrait>(RS_TRAIT_LONG_RAW_TO_BLOB + 1 + n);
}
constexpr RSTargetTrait kTimestampToBigint = At(0);
constexpr RSTargetTrait kTargetTimestamp = At(1);
constexpr RSTargetTrait kTargetDateDb2 = At(2);
constexpr RSTargetTrait kTargetDateHana = At(3);
constexpr RSTargetTrait kTargetDateHirdb = At(4);
constexpr RSTargetTrait kTargetDatetime = At(5);
constexpr RSTargetTrait kNotClob = At(6);
constexpr RSTargetTrait kTargetRaw = At(7);
constexpr RSTargetTrait kTargetLong = At(8);
constexpr RSTargetTrait kTargetClob = At(9);
constexpr RSTargetTrait kTargetBlob = At(10);
constexpr RSTargetTrait kTargetVarbinaryMax = At(11);
constexpr RSTargetTrait kTargetBytea = At(12);
constexpr RSTargetTrait kTargetText = At(13);
constexpr RSTargetTrait kBooleanAsChar = At(14);
constexpr RSTargetTrait kTargetTextArray = At(15);
constexpr RSTargetTrait kTargetNumber15_2 = At(16);
constexpr RSTargetTrait kTargetBit = At(17);
constexpr RSTargetTrait kTargetNchar = At(18);
constexpr RSTargetTrait kTargetNvarchar = At(19);
} // namespace MVTrait
static_assert(MVTrait::kTargetNvarchar < RS_TRAIT_COUNT, "traits fit the descriptor");

class CExportData
{
public:
    // Raised by a writer when the table should be exported again with the end-LOB query.
    class Error
    {
    public:
        virtual ~Error() = default;
        virtual bool Retry() const { return true; }
    };

    // The writer of an output format; null (with the error logged) for a format this build
    // cannot write. The caller deletes it.
    static CExportData* Factory(int format, IMigrava* migrava, IMVDataExporter* exporter);

    CExportData(IMigrava* migrava, IMVDataExporter* exporter);
    CExportData(const CExportData&) = delete;
    CExportData& operator=(const CExportData&) = delete;

    virtual ~CExportData();
    // The fetch loop; 0 when every row was written.
    virtual int compute(IMVDBObjectInfo* table);
    virtual int InitExport();
    virtual int PreFetchRow(std::vector<RSColumnDesc*>& columns, int format, DataOutputer* outputer);
    virtual short Fetch();
    virtual int ConvertRow(std::vector<RSColumnDesc*>& columns, int format, CExportDelimiters* delimiters,
                           DataOutputer* outputer);
    virtual int PostFetchRow(std::vector<RSColumnDesc*>& columns, int format, DataOutputer* outputer);
    virtual void UpdateReportStatistic(IMVDBObjectInfo* table);
    virtual int WriteBuffer(DataOutputer* outputer, const char* data, size_t length);
    // Writes a long value to a LOB file; the reference to write into the data file, or null
    // after a reported failure.
    virtual const char* WriteLOB(RSColumnDesc* column, int* length);
    // Writes a long value into the data file; the emptied LOB path text, or null after a failure.
    virtual const char* WriteLOBInside(DataOutputer* outputer, RSColumnDesc* column, int* length,
                                       bool* rowConflict, int textMode);
    virtual int ConvertRowOraGeometry(DataOutputer* outputer, RSColumnDesc** columns, bool firstRow);

    // Runs InitExport, PreFetchRow and one Fetch: the first row of a count query stays in the
    // reader's buffers.
    int computeRowsCount(IMVDBObjectInfo* table);
    int FlushBuffer(DataOutputer* outputer);
    int WriteXMLHeader(DataOutputer* outputer, char*& cursor);
    void WriteExportRowProgress();
    static bool NotSkippedCol(const RSColumnDesc* column);
    // Position of the last column that is not skipped; columns.size() when there is none.
    static size_t LastNotSkippedCol(const std::vector<RSColumnDesc*>& columns);
    // The conflict file's sink, created on first use; throws -1 when it cannot be created.
    DataOutputer* GetConflictOutputer();

    // PostgreSQL, Sybase and Access text forms of a value (length -1 is NULL): 0 written, 1 failed.
    static int WritePostgreTextFormat(DataOutputer* outputer, const char* data, SQLLEN length);
    static int WritePostgreTextForByteaFormat(DataOutputer* outputer, const char* data, SQLLEN length);
    static int WritePostgreByteaOctFormat(DataOutputer* outputer, const char* data, SQLLEN length,
                                          bool doubleBackslash);
    static int WriteSybaseIQTextFormat(DataOutputer* outputer, const char* data, SQLLEN length);
    static int WriteSybaseASATextFormat(DataOutputer* outputer, const char* data, SQLLEN length);
    static int WriteAccessTextFormat(DataOutputer* outputer, const char* data, SQLLEN length);
    // The PostgreSQL text forms of a text and of a bytea value, appended to out.
    static void AppendPostgreText(std::string& out, const char* data, size_t length);
    static void AppendPostgreBytea(std::string& out, const char* data, size_t length);
    // The text form of a text written at out, which has room for kPostgreTextGrowth bytes a byte;
    // returns its end.
    static constexpr size_t kPostgreTextGrowth = 6;
    static char* PostgreTextInto(char* out, const char* data, size_t length);
    // Access OLE pictures: moves data past the header up to the bitmap signature.
    static void SkipOlePictureHeader(const char*& data, SQLLEN& length, bool& isPicture);

    // Project-only accessors, used by the writers and the tests.
    int RowsExported() const { return m_rowsExported; }
    // The table's data size: the bytes written, less those of the loaders' text forms.
    uint64_t BytesWritten() const { return m_bytesWritten - std::min(m_textFormBytes, m_bytesWritten); }
    short LastFetchCode() const { return m_lastFetchCode; }
    CODBCManager* Reader() const { return m_reader; }
    void SetOutputer(DataOutputer* outputer);

protected:
    // Appends bytes at the cursor; flushes first when they do not fit and writes a value longer
    // than the buffer straight to the sink. 0 or -1.
    int Put(DataOutputer* outputer, const char* data, size_t length);
    int Put(DataOutputer* outputer, const std::string& text)
    {
        return Put(outputer, text.data(), text.size());
    }
    // The PostgreSQL text forms of a long value: a text, a bytea, or a binary value in hexadecimal
    // for a bytea.
    enum class PgForm
    {
        Text,
        Bytea,
        Hex
    };
    // Puts a value in one of those forms, left out of the data size. 0 or -1.
    int PutPostgreForm(DataOutputer* outputer, PgForm form, const char* data, size_t length);
    // Put for the bytes of the loaders' text forms, which the data size leaves out.
    int PutUncounted(DataOutputer* outputer, const char* data, size_t length)
    {
        m_textFormBytes += length;
        return Put(outputer, data, length);
    }
    size_t Buffered() const { return static_cast<size_t>(m_cursor - m_buffer); }
    // Reports a failure with the OS text of the code ("Failed" first on the console).
    void ReportOsError(const char* context, int code, bool warning = false);
    // After a fetch that failed: "Failed", the reader's message and the rows written so far.
    void ReportFetchFailure(const std::string& message);
    void ReportReaderError(const char* context);
    int SourceDbms() const { return m_source.primary.DbmsType; }
    int SourceSubtype() const { return m_source.primary.SubType; }
    int TargetDbms() const { return m_target.primary.DbmsType; }
    int TargetSubtype() const { return m_target.primary.SubType; }

    IMigrava* m_migrava = nullptr;
    IMVDataExporter* m_exporter = nullptr;
    DataOutputer* m_conflictOutputer = nullptr;
    char m_message[40960];
    char m_lobPath[1024];
    const char* m_xmlHeader = "<?xml version=\"1.0\"?>\r\n<rowset>\r\n";
    int m_xmlHeaderLength = 33;
    int m_numericOverflowRows = 0;
    int m_rowDelimiterRows = 0;
    int m_columnDelimiterRows = 0;
    int m_rowsExported = 0;
    bool m_lobSubfolder = true;
    CSystemError m_error;
    uint64_t m_bytesWritten = 0;
    uint64_t m_textFormBytes = 0; // put with PutUncounted
    DB_VERSION_INFO m_source;
    DB_VERSION_INFO m_target;
    int m_conflictOutputerType = 0;
    char* m_buffer = nullptr;
    int m_capacity = 1000000;
    char* m_cursor = nullptr;
    short m_lastFetchCode = 100;
    int m_rowsSkipped = 0;
    DataOutputer* m_outputer = nullptr;
    std::vector<RSColumnDesc*> m_columns;
    std::string m_conflictFileName;
    std::string m_lastWarning;
    CODBCManager* m_reader = nullptr;
    // Long values of the current row as read, so that a row written again reads them once.
    struct LobValue
    {
        bool isNull = false;
        std::string value;
        uint64_t row = 0; // the fetch the value belongs to
        // Whether the value needs the PostgreSQL escape form: -1 not yet known.
        mutable int8_t pgEscape = -1;
    };
    // The column's value in this row, read once; null after a failed read (reported).
    const LobValue* ReadLobValue(RSColumnDesc* column);
    // Whether a text needs the PostgreSQL escape form: a backslash, a NUL or a line break that is
    // not CR LF.
    static bool NeedsPgEscape(const std::string& text);
    // The same for a value read, asked once a row.
    static bool NeedsPgEscape(const LobValue& value);
    uint64_t m_fetchCount = 0;
    std::map<const RSColumnDesc*, LobValue> m_lobValues;
    // The hexadecimal and quoted texts of a long value, reused from row to row.
    std::string m_lobHex;
    std::string m_lobQuoted;
    // A value's PostgreSQL text form, reused from value to value.
    std::string m_pgText;
    // An XML element's opening tag, written with a long value inside the file: a NULL writes neither.
    std::string m_xmlOpenTag;
    std::map<const RSColumnDesc*, std::string> m_lobReferences;
    // The value maps of the columns whose values stand for their parent's ("DataCorelation").
    std::map<const RSColumnDesc*, std::map<std::string, std::string>> m_valueMaps;
    // Set when a long value needs the PostgreSQL escape form (the row is written again).
    bool m_pgEscape = false;
    // The local path of the LOB file the last WriteLOB wrote (empty for NULL or a kept reference).
    std::string m_lastLobFile;
    // The run's options the row writers read for every row or value, read once a table by
    // InitExport.
    struct RowOptions
    {
        int runSource = 36; // the run's source product, else the session's
        int format = 0;
        const char* dateTimeFormat = "";
        const char* statementDelimiter = "";
        const char* replaceNewline = "";
        char decimalPoint = 0;
        bool resolveConflicts = false;
        bool lobInside = false;
        bool removeTrailSpacesVarchar = false;
        bool convertEmptyToNull = false;
        bool removeNewline = false;
        int importSystem = 0;
        int fixSpaceForSign = -2; // the INI setting of the FIX format, read at first use (-2)
        int64_t dataFilePartSize = 0;
        CExportDelimiters* delimiters = nullptr;
    };
    void ReadRowOptions();
    int FixSpaceForSign();
    RowOptions m_opt;
    // WriteExportRowProgress: rows between clock reads, rows since the last read and its time.
    int m_progressStride = 1;
    int m_rowsSinceClock = 0;
    int64_t m_lastProgressClock = 0;
};

class CConvertRows : public CExportData
{
public:
    CConvertRows(IMigrava* migrava, IMVDataExporter* exporter);
    ~CConvertRows() override;
    int InitExport() override;
    int PreFetchRow(std::vector<RSColumnDesc*>& columns, int format, DataOutputer* outputer) override;
    int ConvertRow(std::vector<RSColumnDesc*>& columns, int format, CExportDelimiters* delimiters,
                   DataOutputer* outputer) override;
    int PostFetchRow(std::vector<RSColumnDesc*>& columns, int format, DataOutputer* outputer) override;

    int ChangeRowFormat(std::vector<RSColumnDesc*>& columns, DataOutputer* outputer);
    int ResolveDelimiterConflicts();
    int SplitLargeDataFile();
    int ApplyTargetDelimiters();
    int WriteImportFormatFile(std::vector<RSColumnDesc*>& columns);
    static bool UnknownIssueP(const std::string& error);
    // The conflict file of a data file: "_del" before the extension; empty without one.
    static std::string ConflictFileName(const std::string& dataFile);

private:
    int ConvertRowBody(std::vector<RSColumnDesc*>& columns, int format, CExportDelimiters* delimiters,
                       DataOutputer* outputer);
    // The side-file row of a PostgreSQL target written straight into the row buffer, for rows
    // whose columns PgTextRowFits.
    bool PgTextRowFits(const std::vector<RSColumnDesc*>& columns);
    bool PgTextColumnsFit(const std::vector<RSColumnDesc*>& columns) const;
    int ConvertPgTextRow(std::vector<RSColumnDesc*>& columns, const CExportDelimiters& d,
                         DataOutputer* outputer);
    // True when the columns from the one given on need no more than their values made ready.
    bool RestIsPlain(const std::vector<RSColumnDesc*>& columns, size_t from) const;
    // 1 when a long text of the row sends it to the PostgreSQL side file before anything of it is
    // written, 0 when not known beforehand, -1 after a failed read.
    int LongTextMovesRow(const std::vector<RSColumnDesc*>& columns);
    int CreateDataFile(DataOutputer* outputer, const std::string& path, const char* context);
    // The statements that open each INSERT file of a MySQL target (the load session's settings).
    std::string InsertSessionHeader();
    void CommitSource();

    int64_t m_mainFileSize = 0;
    int64_t m_conflictFileSize = 0;
    int m_lobReadsSinceCommit = 0;
    int m_commitLimit = 31000;
    std::string m_dataFilePath;
    bool m_lastRowWasCommit = false;
    bool m_tabOrSqlServer = false;
    bool m_xmlHeaderWritten = false;
    bool m_firstGeometry = true;
    // Storage of the row and value texts, kept between rows.
    std::string m_rowText;
    std::string m_valueText;
    int64_t m_splitPoint = 0;
    bool m_conflict = false;
    int64_t m_rowStart = 0;
    bool m_rewriteRow = false;
    int m_format = 0;
    // PgTextRowFits of the columns last asked about.
    const RSColumnDesc* const* m_pgTextFitsFor = nullptr;
    size_t m_pgTextFitsCount = 0;
    bool m_pgTextFits = false;
    // The characters a value's text form acts on, as a table over bytes, for the set m_actsFor.
    bool m_actsReady = false;
    char m_actsFor[8] = {};
    bool m_acts[256] = {};
};
