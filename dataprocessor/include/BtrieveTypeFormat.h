// MicroKernel field formatters: each turns one column's value text into the bytes of its field in
// a MicroKernel record (null byte first for a nullable column, little-endian numbers).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

struct RSColumnDesc;

// A value that its field cannot hold; the text names the column and what is wrong.
class CBtrieveFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    // "Column <column>: <reason>".
    CBtrieveFormatError(const std::string& column, const std::string& reason)
        : std::runtime_error("Column " + column + ": " + reason), m_column(column), m_reason(reason)
    {
    }
    // The column's name (empty when the failure names none) and the reason alone.
    const std::string& Column() const { return m_column; }
    const std::string& Reason() const { return m_reason; }

private:
    std::string m_column;
    std::string m_reason;
};

class CBtrieveTypeFormat
{
public:
    CBtrieveTypeFormat(const std::string& columnName, int32_t length);
    CBtrieveTypeFormat(const CBtrieveTypeFormat&) = delete;
    CBtrieveTypeFormat& operator=(const CBtrieveTypeFormat&) = delete;

    // Stores where the field starts in the record; true when it is not null.
    virtual bool SetDestination(unsigned char* destination);
    virtual ~CBtrieveTypeFormat();
    // Writes the field from the column's value; 1 when written, 0 without a destination. Throws
    // CBtrieveFormatError for a value the field cannot hold.
    virtual int Convert(RSColumnDesc* column);
    // Writes a long value's length and its offset in the record (long columns only).
    virtual int SetLob(RSColumnDesc* column, int32_t offset, int32_t length);

    // Bytes of the value part of the field.
    int32_t Length() const { return m_length; }
    // Bytes of the whole field: the value and the null byte of a nullable column.
    int32_t FieldBytes(bool nullable) const { return m_length + (nullable ? 1 : 0); }
    virtual bool IsBit() const { return false; }
    // The bit a BIT field takes in its byte (0 to 7).
    virtual void SetBitPosition(int) {}
    virtual bool IsLong() const { return false; }
    const std::string& ColumnName() const { return m_columnName; }

protected:
    // The column's value text ("" for NULL) and whether it is NULL.
    static std::string ValueText(const RSColumnDesc* column);
    static bool IsNull(const RSColumnDesc* column);
    // Writes the null byte of a nullable column and then `value` (zeros for NULL).
    int WriteField(const RSColumnDesc* column, const unsigned char* value);
    [[noreturn]] void Fail(const std::string& what) const;

    int32_t m_length;
    unsigned char* m_destination = nullptr;
    std::string m_columnName;
};

// The formatter of a target type text ("CHAR(10)", "UINTEGER", "DECIMAL(3,2)", ...) with the mapped
// size and scale, or null when the type is not written.
std::unique_ptr<CBtrieveTypeFormat> CreateBtrieveTypeFormat(const std::string& targetType, int size,
                                                            int scale, const std::string& columnName);

// A double as Microsoft's binary floating-point form of length 4 or 8 bytes; false when it has no
// such form (out of range, too small to be written but not zero, infinite, not a number).
bool IeeeToBfloat(double value, int32_t length, unsigned char* out);

// Hundred-nanosecond intervals from 0001-01-01 00:00 to the UTC time of a "YYYY-MM-DD HH:MM:SS[.f]"
// text, with up to seven fraction digits; false when the text is no valid timestamp.
bool MicroKernelTimestamp(const std::string& text, uint64_t& ticks);

// Packs a decimal text into the (size + scale + 1) / 2 bytes of a MicroKernel DECIMAL field; throws
// CBtrieveFormatError (with `what` in the text) when the value does not fit.
std::string PackMicroKernelDecimal(const std::string& text, int size, int scale);
