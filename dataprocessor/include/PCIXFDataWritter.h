// PC/IXF records: the header (H), table (T) and application (A) records of a file, and the column
// writers that build each exported column's descriptor (C) record and the data (D) record of its
// value in every row.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct RSColumnDesc;

namespace PCIXF
{
constexpr size_t kHeaderRecordSize = 57;
constexpr size_t kTableRecordSize = 1610;
constexpr size_t kColumnRecordSize = 878;
constexpr size_t kApplicationRecordSize = 34;
constexpr size_t kNameFieldSize = 256;
// Largest value a 2-byte length field of a VARCHAR or LONG VARCHAR record holds.
constexpr size_t kMaxVarcharBytes = 32767;
// Bytes of the file name area of a LOB file reference, its terminator included.
constexpr size_t kFileNameArea = 255;
constexpr int kUtf8CodePage = 1208;
constexpr int kUtf16CodePage = 1200;
} // namespace PCIXF

// A value or a name that the records cannot carry; the text names what is wrong.
class PCIXFError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// `value` in decimal with leading zeros to `width` characters (no terminator). Throws PCIXFError
// when the value is negative or wider than the field.
void GetDB2Identifier(long long value, int width, char* out);

// What the column writers share with their converter: the code pages of the file and the writer
// of LOB files.
class PCIXFContext
{
public:
    // Throws PCIXFError when iconv knows neither code page.
    PCIXFContext(int singleByteCodePage, int doubleByteCodePage);
    ~PCIXFContext();
    PCIXFContext(const PCIXFContext&) = delete;
    PCIXFContext& operator=(const PCIXFContext&) = delete;

    int SingleByteCodePage() const { return m_sbcp; }
    int DoubleByteCodePage() const { return m_dbcp; }
    // The code pages as five digits ("01252").
    const char* SingleByteCodePageText() const { return m_sbcpText; }
    const char* DoubleByteCodePageText() const { return m_dbcpText; }
    // UTF-8 text in the single-byte code page; code page 1208 keeps it unchanged. Throws
    // PCIXFError naming the first character that the code page lacks.
    std::string ToSingleByte(const char* text, size_t length);
    // UTF-8 text as UTF-16 code units. Throws PCIXFError for malformed text.
    std::u16string ToUtf16(const char* text, size_t length);
    // Rewrites a UTF-8 file in the single-byte code page, `pieceBytes` at a time; code page 1208
    // leaves it as it is. Throws PCIXFError as ToSingleByte does, or when the file cannot be
    // rewritten.
    void FileToSingleByte(const std::string& path, size_t pieceBytes = 1 << 16);

    // Writes a column's long value to its LOB file and gives the file's name (empty for none);
    // with `singleByteText` the file holds the value in the single-byte code page.
    std::function<std::string(RSColumnDesc*, bool singleByteText)> WriteLOB;

private:
    int m_sbcp;
    int m_dbcp;
    char m_sbcpText[6];
    char m_dbcpText[6];
    iconv_t m_toSingleByte = reinterpret_cast<iconv_t>(-1);
    iconv_t m_toUtf16 = reinterpret_cast<iconv_t>(-1);
};

// The H record of a file: run date and time, writer count and code pages.
void MakePCIXFHeaderRecord(unsigned char* record, size_t writerCount, const std::tm& now,
                           const PCIXFContext& context);
// The T record; throws PCIXFError for a name longer than 256 bytes.
void MakeTableRecord(unsigned char* record, const std::string& tableName, size_t writerCount);
// The A record that ends a part, with the header's date and time.
void MakeApplicationRecord(unsigned char* record, const unsigned char* headerRecord);

// One exported column: its C record and, per row, its D record.
class PCIXFDataWritter
{
public:
    PCIXFDataWritter(const PCIXFDataWritter&) = delete;
    PCIXFDataWritter& operator=(const PCIXFDataWritter&) = delete;

    // The D record of the column's current value and its length; valid until the next call.
    // Throws PCIXFError for a value the record cannot carry.
    virtual const unsigned char* GetColumnData(size_t& length) = 0;
    // Copies the 878-byte C record.
    virtual void GetColumnRecord(unsigned char* out) const;
    virtual ~PCIXFDataWritter();

    const std::string& ColumnName() const { return m_columnName; }
    int Order() const { return m_order; }
    // True for the writers whose value goes to a LOB file through the context's WriteLOB.
    virtual bool WritesLobFile() const { return false; }
    // The row's whole value of a column read in pieces (null: the value is NULL); replaces the
    // column's buffer until ClearLongValue.
    void SetLongValue(const std::string* value);
    void ClearLongValue() { m_hasLongValue = false; }

protected:
    // Throws PCIXFError for a column name longer than 256 bytes.
    PCIXFDataWritter(PCIXFContext& converter, RSColumnDesc* column, int recordNumber, int order,
                     const std::string& columnName);
    void MakePCIXFColumnDescRecord(const char* typeCode, const std::string& lengthText,
                                   const char* singleByteCodePage, uint64_t lobLength = 0, bool lob = false);
    // Starts the D record for a value of `valueLength` bytes: record header, null indicator and
    // zeroed value bytes. Returns the value bytes, or null for a NULL value.
    unsigned char* BeginRecord(size_t valueLength);
    bool IsNull() const;
    // The current value's bytes ("" for NULL).
    const char* ValueText() const;
    size_t ValueLength() const;

    int m_order;
    PCIXFContext& m_converter;
    RSColumnDesc* m_column;
    unsigned char m_columnRecord[PCIXF::kColumnRecordSize];
    std::vector<unsigned char> m_record;
    std::string m_columnName;
    char m_recordId[4];
    bool m_nullable;
    bool m_hasLongValue = false;
    bool m_longValueNull = false;
    std::string m_longValue;
};

// The writer for a target type text ("INTEGER", "VARCHAR(20)", "CHAR(16) FOR BIT DATA", ...), or null
// when no writer takes the type. Throws PCIXFError for names or lengths the C record cannot carry.
std::unique_ptr<PCIXFDataWritter> CreatePCIXFDataWritter(PCIXFContext& converter, RSColumnDesc* column,
                                                         int recordNumber, int order,
                                                         const std::string& typeText,
                                                         const std::string& columnName);

// Packs a decimal text into (precision + 2) / 2 bytes of PC/IXF packed decimal. Throws PCIXFError
// for a text that is not a decimal number, integer digits beyond precision - scale, or non-zero
// fraction digits beyond the scale.
std::vector<unsigned char> PackIxfDecimal(const std::string& text, int precision, int scale);
