// The result-set reader shared by Migrava and MVDataProcessor: runs one source query through the
// session's back-end, describes and binds every column as text, fetches rows with the text forms
// of dates, times and floats, and reads long values in pieces. Both deliverables link this one
// definition, so the field order and the virtual slots below are a contract between them.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DbmsDescriptor.h"
#include "MVDBMain.h"

class CDatabaseApi;
class IMVDBColumnInfo;
class IMVDBDatabaseSession;
class IMVDBObjectInfo;

// Largest piece of a long value handed over by one SQLGetData or one replay.
constexpr SQLLEN kLobPieceSize = 65500;
// The largest buffer a long column of a declared size is bound whole to (a MariaDB TEXT in UTF-8,
// four bytes a character, and its terminator).
constexpr SQLLEN kWholeLobBytes = (1 << 18) + 16;
// Bytes of a long column's buffer: a piece of UTF-16 grows by half as UTF-8, plus a byte-order
// mark and the terminator.
constexpr size_t kLobBufferSize = kLobPieceSize / 2 * 3 + 3 + 4;

// Keeps the pieces of one long value so that it can be replayed once: the first piece in memory,
// a longer value in a temporary file that no other process can open or find.
class DataSaver
{
public:
    explicit DataSaver(unsigned char* source);
    ~DataSaver();
    DataSaver(const DataSaver&) = delete;
    DataSaver& operator=(const DataSaver&) = delete;

    // Keeps the first length bytes of the source as the next piece (negative: the value is NULL);
    // returns the bytes kept. Throws -1 when the temporary file cannot be made or written.
    int AddData(int length);
    // Copies the next piece into the source: 1 while more follow, 0 at the last, 255 when nothing
    // was kept. outLength is -1 for NULL or when nothing is left.
    int GetData(SQLLEN& outLength);
    // Rewinds the temporary file so that the value can be replayed.
    int Reset();
    bool DataInFile() const { return File != nullptr; }
    bool DataInMemoryP() const { return Memory != nullptr && Length != 0 && File == nullptr; }
    bool HaveDataP() const { return HasData || IsNull; }

    FILE* File = nullptr;
    unsigned char* Memory = nullptr;
    unsigned char* Source = nullptr;
    int32_t Length = 0;
    bool HasData = false;
    bool IsNull = false;
};

// Target traits of a column, set by the exporter from the target column type.
enum RSTargetTrait : int
{
    RS_TRAIT_WANT_FRACTION = 0,
    RS_TRAIT_TIME_AS_TEXT,
    RS_TRAIT_INTERVAL_BOUND,
    RS_TRAIT_MIN_TEXT_BUFFER,
    RS_TRAIT_FROM_EBCDIC,
    RS_TRAIT_KEEP_UTF16,
    RS_TRAIT_WIDE_TARGET,
    RS_TRAIT_KEEP_CTYPE,
    RS_TRAIT_BIND_BINARY,
    RS_TRAIT_GUID_TEXT,
    RS_TRAIT_LONG_RAW_TO_BLOB,
    RS_TRAIT_COUNT = 32
};

// One result column: what the driver says of it, its buffer and the value of the current row.
struct RSColumnDesc
{
    explicit RSColumnDesc(int columnNumber = 0);
    RSColumnDesc(const RSColumnDesc& other);
    RSColumnDesc& operator=(const RSColumnDesc&) = delete;
    ~RSColumnDesc();

    bool Trait(RSTargetTrait trait) const { return TargetTraits[trait] != 0; }
    void SetTrait(RSTargetTrait trait, bool on) { TargetTraits[trait] = on ? 1 : 0; }

    // The row's conversions of a bound column, once per row (wide text, intervals, value map).
    void UpdateData();
    // Swaps the bytes of every 16-bit unit of the value.
    void UpdateDataUTF16LEtoUTF16BE();
    // Re-encodes the value from UTF-16 little-endian to UTF-8 in place.
    void UpdateDataUTF16toUTF8();
    // The same for one piece of a longer value: a high surrogate that ends a piece that is not
    // the last waits for its low half.
    void UpdateDataUTF16toUTF8(bool lastPiece);
    // Puts EF BB BF before the value.
    void InsertUtf8Header();
    // Re-encodes the value from EBCDIC.
    void ConvertE2A();
    // The first length bytes of data with every delimiter preceded by the placeholder.
    static void EscapeDataBuffer(std::string& out, const char* placeholder, const char* delimiter,
                                 size_t length, const char* data);

    // The keeper of the current long value.
    void CreateDataKeeper();
    // A keeper for a new row's value: as CreateDataKeeper after DeleteDataKeeper.
    void RenewDataKeeper();
    void DeleteDataKeeper();
    void SaveData();
    int LoadData();
    bool SavedDataP() const { return DataKeeper != nullptr && DataKeeper->HaveDataP(); }

    char Name[1024];
    char TypeName[1024];
    int16_t NameLength = 0;
    int16_t SqlType = 0;
    int16_t SourceKind = -1;
    char SourceTypeText[1024];
    uint32_t ColumnSize = 0;
    int16_t DecimalDigits = 0;
    int32_t BufferLength = 0;
    int16_t Nullable = SQL_NULLABLE_UNKNOWN;
    SQLLEN Indicator = SQL_NULL_DATA;
    char Scratch[32768];
    int32_t IxfMark = -1;
    int64_t Work1 = 0;
    int64_t Work2 = 0;
    bool IsBinaryText = false;
    bool IsLob = false;
    int16_t LobKind = 1;
    int32_t MaxDataLength = 0;
    bool RowDone = false;
    bool Skipped = false;
    unsigned char* Buffer = nullptr;
    double FloatValue = 0;
    char FloatFormat[1024];
    SQL_TIMESTAMP_STRUCT TimestampValue{};
    const char* DateTimeMask = nullptr;
    SQL_INTERVAL_STRUCT IntervalValue{};
    SQLLEN WorkIndicators[4] = {0, 0, 0, 0};
    unsigned char TargetTraits[RS_TRAIT_COUNT];
    int32_t Work3 = 0;
    IMVDBColumnInfo* ColumnInfo = nullptr;
    const std::map<std::string, std::string>* ValueMap = nullptr;
    DataSaver* DataKeeper = nullptr;
    int32_t ColumnNumber = 0;
    int32_t CType = SQL_C_CHAR;
    char OutputName[1024];
    // Fields of this build only, after the shared ones.
    size_t BufferSize = 0;           // bytes allocated at Buffer
    std::string MaskText;            // owner of DateTimeMask
    unsigned char PendingUtf16[2]{}; // a high surrogate that ended the last wide piece
    bool HasPendingUtf16 = false;
    // A long column also bound to its buffer: the fetched value is handed over whole when it fit.
    int16_t LobBoundCType = 0;    // the bound C type; 0 when not bound
    int8_t LobBoundState = 0;     // 1 fetched and not yet read, 2 handed over, 3 read from the driver
    SQLLEN LobBoundIndicator = 0; // the indicator of the bound value
    // A long column bound whole, where its declared size allows: the buffer's bytes (0: a piece of
    // kLobPieceSize), its own buffer outside blocks, and what of the value was handed over.
    SQLLEN LobBoundSize = 0;
    std::vector<unsigned char> LobWhole;
    SQLLEN LobBoundOffset = 0;
    // The length the driver gave for a value it cut at the buffer (SQL_NO_TOTAL when unknown); 0
    // when the fetched value fit.
    SQLLEN CutLength = 0;
};

// One row of a table's identity definition, bound by ColumnIdentityBuild. Start and increment
// are texts, so that any 64-bit (or larger decimal) value stays exact.
struct RSIdentityRecord
{
    char ColumnName[1024] = {0};
    SQLLEN ColumnNameInd = 0;
    char Start[64] = {0};
    SQLLEN StartInd = 0;
    char Increment[64] = {0};
    SQLLEN IncrementInd = 0;
    char Generated[2] = {0}; // "A" always generated, "D" by default
    SQLLEN GeneratedInd = 0;
};

class CODBCManager
{
public:
    CODBCManager(IMVDBDatabaseSession* session, const DB_VERSION_INFO& target, int characterFetchType,
                 bool withDatabase);
    CODBCManager(const CODBCManager&) = delete;
    CODBCManager& operator=(const CODBCManager&) = delete;

    // Slot 0.
    virtual ~CODBCManager();
    // Slot 1: describes the open result set into Columns.
    virtual SQLRETURN CreateColumnDesc(IMVDBObjectInfo* table, int targetDbms, const char* tableName);
    // Slot 2: binds every column that is neither skipped nor long.
    virtual SQLRETURN BindColumnsToChar(const char* skipList, bool formatFloats, const char* timestampMask,
                                        const char* dateMask, const char* timeMask);
    // Slot 3: fetches one row and makes its text forms.
    virtual SQLRETURN SQLFetch();
    // Slot 4: reads the next piece of a long value into the column's buffer.
    virtual SQLRETURN SQLGetData(RSColumnDesc* column, int cType, const char* fileName, bool utf8Header);
    // Slot 5.
    virtual SQLRETURN CloseStatement(SQLHSTMT handle);
    // Slot 6: drops the result statement when one is open.
    virtual SQLRETURN CloseStatement();
    // Slot 7: forgets the result set (and its columns unless keepColumns).
    virtual SQLRETURN FreeStatementResources(bool keepColumns);
    // Slot 8: frees a block of buffer records.
    virtual void FreeBufferBlock(void* first, void* last, void* unused);

    // Runs a query on a new result statement. Success with information opens the result too;
    // its text is kept as a warning in ErrorMessage.
    SQLRETURN SQLExecDirect(const char* query);
    // Prepares a query on a new result statement whose columns can be described before
    // SQLExecute runs it; a query the driver cannot describe unrun is run at once.
    SQLRETURN SQLPrepare(const char* query);
    // Runs the prepared result statement; nothing when it has run.
    SQLRETURN SQLExecute();
    // The result statement is prepared and waits for SQLExecute.
    bool IsPrepared() const { return Prepared; }
    // The most rows one driver fetch may bring for the results that follow (1, the default, fetches
    // a row at a time). SQLFetch still hands out one row; the driver is asked again when the block is
    // used up. A result whose driver or columns cannot take a block is read a row at a time.
    void SetFetchBlockRows(int rows) { FetchBlockLimit = rows > 1 ? rows : 1; }
    // The rows a driver fetch of the current result brings once under way (the first brings one):
    // 0 before the first fetch, 1 when the result is read a row at a time.
    unsigned long FetchBlockRows() const
    {
        return Block == BLOCK_ON ? static_cast<unsigned long>(BlockWanted) : (Block == BLOCK_OFF ? 1 : 0);
    }
    void DeleteColumnsBuffers();
    // The column of exactly this name, or null.
    RSColumnDesc* GetColumn(const char* name);
    // The buffer of the column at a zero-based index; an empty text out of range.
    const char* GetColumnData(size_t index);
    // Stores the first diagnostic of the environment (1), connection (2) or statement (3).
    void SetErrorMessage(int kind, SQLHANDLE handle);
    void SetErrorMessage(const char* text);
    void SetErrorMessageF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetErrorMessageFV(const char* format, va_list args);
    std::string GetErrorMessage() const { return ErrorMessage; }
    // Puts a context line before the stored text and returns the new text.
    std::string GetErrorMessage(const char* context);
    // Splits "owner.table" at the first dot outside identifier quotes.
    void SplitTableName(const char* name, char* owner, char* table);
    // Merges the catalogue's sizes and type names into the columns (Informix sources).
    SQLRETURN SetColumnsInfo(const char* tableName);
    // Marks Oracle LONG, LONG RAW and RAW columns.
    SQLRETURN SetAdditionalColumnInfo(IMVDBObjectInfo* table);
    // Attaches a source column object to the result column of its name.
    bool BindColumnInfoToColumnDesc(IMVDBColumnInfo* columnInfo);
    // Runs the source product's identity query for a table and binds it into record; 100 when
    // the product has none.
    SQLRETURN ColumnIdentityBuild(const char* tableName, RSIdentityRecord* record);
    // The next identity row; the statement is freed at the end or on failure.
    SQLRETURN ColumnIdentityGet();
    // Stores the column's current maximum as its option "IdentityMax" (0 for none).
    SQLRETURN ColumnIdentityGetCurrMax(const char* tableName, IMVDBColumnInfo* column);
    // The first column whose column object is an identity, or null (always null unless wanted).
    RSColumnDesc* GetIdentityColumn(bool wanted);
    // The Oracle select list that describes timestamps, intervals, XML and spatial columns
    // usably; fills GeometryColumns.
    SQLRETURN FixColumnDescribingKnownBugs(IMVDBObjectInfo* table, std::string& selectList);
    // The seven select items that replace a spatial column (table alias "c").
    static std::string FormGeometryQuery(const char* column);
    SQLRETURN GeometryElemInfoBuild(const char* table, const char* column);
    SQLRETURN GeometryElemInfoGet(double* value, SQLLEN* indicator);
    SQLRETURN GeometryOrdinatesBuild(const char* table, const char* column);
    SQLRETURN GeometryOrdinatesGet(double* value);
    SQLRETURN GeometryTypeCheckBuild(const char* table, const char* column);
    SQLRETURN GeometryTypeCheckGet(int* type);
    SQLRETURN GeometryFree();
    SQLRETURN GeometryMetadataStructureBuild(const char* tableName);
    SQLRETURN GeometryMetadataStructureGet(const char* tableName, const char* columnName, std::string& out);
    // Formats a timestamp by a mask ("YYYY-MM-DD HH24:MI:SS.FFF" and the other tokens).
    static void FormatDateTime(char* out, const char* mask, const SQL_TIMESTAMP_STRUCT& value,
                               SQLLEN* outLength);
    // The same text as a string, for callers whose buffer has a fixed size.
    static std::string FormatDateTimeText(const char* mask, const SQL_TIMESTAMP_STRUCT& value);

    SQLHSTMT ResultStatement = nullptr;
    SQLHSTMT AuxStatement = nullptr;
    SQLHSTMT ElemInfoStatement = nullptr;
    SQLHSTMT OrdinatesStatement = nullptr;
    SQLHSTMT GeomMetadataStatement = nullptr;
    SQLHSTMT GeomDimensionStatement = nullptr;
    SQLHSTMT GeomTypeStatement = nullptr;
    std::string ErrorMessage;
    bool StatementOpen = false;
    int32_t LobColumnCount = 0;
    int32_t BinaryLobCount = 0;
    int32_t CharLobCount = 0;
    bool LobNotLast = false;
    std::vector<int32_t> GeometryColumns;
    bool FormatFloats = false;
    bool FormatDateTimes = false;
    std::deque<RSColumnDesc> Columns;
    DB_VERSION_INFO Target;
    double GeomValue = 0;
    SQLLEN GeomValueInd = 0;
    double Srid = 0;
    SQLLEN SridInd = 0;
    char DimName[1024];
    SQLLEN DimNameInd = 0;
    double DimLower = 0;
    SQLLEN DimLowerInd = 0;
    double DimUpper = 0;
    SQLLEN DimUpperInd = 0;
    double DimTolerance = 0;
    SQLLEN DimToleranceInd = 0;
    double GeomType = 0;
    SQLLEN GeomTypeInd = 0;
    int32_t CharFetchType = SQL_C_CHAR;
    IMVDBPtr<IMVDBDatabaseSession> Session;

private:
    DB_VERSION_INFO SourceVersion();
    // True when the connection's result set is UTF-8 (asked of a MariaDB or PostgreSQL source).
    bool ConnectionSendsUtf8(CDatabaseApi& api, int source);
    // The C type a character column is fetched as: UTF-16 as the caller asked, UTF-8 when the
    // source sends it, except for columns that stay UTF-16.
    int TextFetchType(const RSColumnDesc& column) const;
    SQLRETURN ApplySizeRules(RSColumnDesc& column, const DB_VERSION_INFO& source, int targetDbms);
    SQLRETURN BindOne(RSColumnDesc& column, const DB_VERSION_INFO& source, const char* skipList,
                      bool formatFloats, const char* timestampMask, const char* dateMask,
                      const char* timeMask);
    SQLRETURN ReadClientFile(RSColumnDesc& column);
    // Binds a long column of a source whose driver fills it whole, so that SQLGetData can hand the
    // fetched value over without asking the driver; the column stays unbound otherwise.
    void BindLongColumn(RSColumnDesc& column, int src);
    // MariaDB: a long column whose declared size fits kWholeLobBytes is bound whole to a buffer of
    // its own, so that rows come in blocks without SQLGetData; the column stays unbound otherwise.
    void BindWholeLongColumn(RSColumnDesc& column);
    // The fetched value of a bound long column when it fit; false when the driver must be asked.
    bool TakeBoundLob(RSColumnDesc& column, int cType, SQLRETURN& rc);
    // Set as a result statement opens: the source sends UTF-8 text, which a wide fetch would
    // only convert.
    bool SourceSendsUtf8 = false;
    // Whether a lost connection is asked for before each block: psqlODBC answers from its own
    // state, without a round trip to the server.
    bool AsksConnectionDead = false;
    bool Prepared = false;

    // Block fetch of the result statement: each bound column is bound again to an array of rows, and
    // the current row is copied into the column's own buffer, indicator and value fields.
    struct BlockColumn
    {
        RSColumnDesc* Column = nullptr;
        SQLSMALLINT CType = 0;
        SQLLEN Size = 0; // bytes of one row's element
        int8_t Kind = 0; // 0 text in Buffer, 1 double, 2 timestamp, 3 bound long value
        // Allocated unfilled: only the pages the driver writes are touched.
        std::unique_ptr<unsigned char[]> Values;
        std::vector<SQLLEN> Indicators;
    };
    struct BlockDiagnostic
    {
        SQLLEN Row = 0; // 1-based row of the block, 0 when the driver does not say
        std::string State;
        std::string Text;
    };
    enum BlockMode : int8_t
    {
        BLOCK_UNSET = 0, // not yet decided for this result
        BLOCK_OFF,       // one row a fetch, the columns' own bindings
        BLOCK_ON,        // the arrays are bound; BlockSize rows a fetch
    };
    int32_t FetchBlockLimit = 1;
    BlockMode Block = BLOCK_UNSET;
    SQLHSTMT BlockStatement = nullptr;
    SQLHSTMT BoundStatement = nullptr; // the statement BindColumnsToChar last bound
    SQLULEN BlockSize = 0;             // rows asked of each fetch now
    SQLULEN BlockWanted = 0;           // rows asked once the first row is in
    bool BlockGetData = false;         // a long column may be read from the driver: rows are positioned
    SQLULEN RowsInBlock = 0;           // rows the last fetch brought (written by the driver)
    SQLULEN BlockRow = 0;              // the current row's index in the block
    SQLULEN PositionedRow = 0;         // 1-based row the driver was positioned on, 0 none
    SQLULEN BlockFetches = 0;          // driver fetches of the result
    SQLRETURN BlockResult = SQL_SUCCESS;
    std::vector<SQLUSMALLINT> RowStatus;
    std::vector<BlockColumn> BlockColumns;
    std::vector<BlockDiagnostic> BlockDiagnostics;
    // Forgets the block of the result; unbind drops the arrays' bindings of an open statement.
    void EndBlock(bool unbind);
    // Decides block fetch for the result at its first fetch and binds the arrays.
    void StartBlock(CDatabaseApi& api);
    // The next row of the block, fetching a block when it is used up; diagnostic is the row's.
    SQLRETURN NextBlockRow(CDatabaseApi& api, const BlockDiagnostic*& diagnostic);
    void ReadBlockDiagnostics(CDatabaseApi& api);
    const BlockDiagnostic* RowDiagnostic(SQLULEN row) const;
    // The current row of a block has a warning of its own: a cut value or a record of the row.
    bool RowWarns() const;
    bool RowWarnsByValue() const;
    // Positions the driver on the current row of a block before it is asked for a long value.
    SQLRETURN PositionOnRow(CDatabaseApi& api);
    // The bound long value of the current row, from its start.
    const unsigned char* BoundLobValue(const RSColumnDesc& column) const;
    // The next piece of the bound long value into the column's buffer; SQL_SUCCESS_WITH_INFO while
    // more follows, as the driver's SQLGetData answers.
    SQLRETURN HandBoundLobPiece(RSColumnDesc& column);
    // After a fetch with a warning: 1 when its only warnings are long values cut in their bound
    // buffers, 0 when another warning was read into ErrorMessage, -1 when nothing was read. A row
    // of a block takes its own diagnostic (none: no text).
    int OnlyBoundLobsCut(CDatabaseApi& api, bool block, const BlockDiagnostic* diagnostic);
    // A new result statement for a query, run or only prepared.
    SQLRETURN Open(const char* query, bool execute);
    // The result of running the result statement; frees it on failure.
    SQLRETURN Opened(CDatabaseApi& api, SQLRETURN rc);
    // A new statement on the session's connection into handle; the result of the allocation.
    SQLRETURN Allocate(SQLHSTMT& handle);
    // Executes on a statement; on failure stores its diagnostics and frees it.
    SQLRETURN Run(SQLHSTMT& handle, const std::string& query);
    // A name part written as the source product writes identifiers.
    std::string SourceIdentifier(const std::string& name, int kind);
    SQLRETURN ExecuteGeometryStream(SQLHSTMT& handle, const char* title, const std::string& query,
                                    SQLPOINTER value, SQLLEN* indicator);
};

// A value with six decimals, trailing zeros and point removed (12.5, 3, 0).
std::string PrintDouble(double value);
