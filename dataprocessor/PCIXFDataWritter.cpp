// PC/IXF records and column writers.
#include "PCIXFDataWritter.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <limits>
#include <type_traits>

#include "CODBCManager.h"
#include "ExportHelpers.h"

namespace
{

// The attribute has the compiler check the arguments against the format. It needs this separate
// declaration because GCC does not accept it after the parameter list of a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer texts are cut to 511 characters, so a long value in an error message may appear
    // shortened.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

void PutText(unsigned char* out, const char* text, size_t length)
{
    std::memcpy(out, text, length);
}

void PutText(unsigned char* out, const char* text)
{
    PutText(out, text, std::strlen(text));
}

// Writes exactly `width` digits and no terminator, so neighbouring fields of a record stay
// untouched. A value that does not fit throws in GetDB2Identifier before anything is written.
void PutNumber(unsigned char* out, long long value, int width)
{
    char text[32];
    GetDB2Identifier(value, width, text);
    PutText(out, text, static_cast<size_t>(width));
}

template <typename T> void PutLittleEndian(unsigned char* out, T value)
{
    using U = std::make_unsigned_t<T>;
    // The unsigned type keeps the two's complement bits, and shifting makes the result independent
    // of the byte order of the machine: int16_t -2 becomes FE FF.
    U bits = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Converts with iconv; false on a character the target lacks or malformed input, with the
// offset of the failing input byte.
bool Convert(iconv_t cd, const char* text, size_t length, std::string& out, size_t& failedAt)
{
    out.clear();
    // Returns the descriptor to its initial state, which an earlier failed conversion may have
    // left.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text);
    size_t inLeft = length;
    std::vector<char> buffer(length * 4 + 16);
    while (true)
    {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Taken over before the result is tested, because a call that stops with E2BIG has already
        // converted part of the input.
        out.append(buffer.data(), buffer.size() - outLeft);
        if (rc != static_cast<size_t>(-1))
            break;
        // E2BIG means that the buffer is full: the loop goes on from `in` with an empty one. Other
        // errors are an invalid or unconvertible character or one cut off at the end.
        if (errno != E2BIG)
        {
            // iconv leaves `in` at the start of the character it could not convert, so the
            // difference is its offset.
            failedAt = length - inLeft;
            return false;
        }
    }
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    // A call without input writes the bytes that return a stateful encoding to its initial state;
    // other encodings add nothing.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    return true;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The numbers in the first brackets of a type text ("DECIMAL(10, 2)" gives 10 and 2).
void BracketNumbers(const std::string& typeText, long& first, long& second)
{
    // -1 stands for a missing number and so differs from a written 0: "DECIMAL(10)" gives 10 and
    // -1, "DECIMAL" gives -1 twice.
    first = second = -1;
    size_t open = typeText.find('(');
    if (open == std::string::npos)
        return;
    const char* p = typeText.c_str() + open + 1;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    // strtol sets `end` to `p` when it finds no number, which tells that case from a real 0.
    if (end != p)
        first = v;
    while (*end == ' ')
        ++end;
    if (*end == ',')
    {
        p = end + 1;
        v = std::strtol(p, &end, 10);
        if (end != p)
            second = v;
    }
}

// A length as the five digits of a C record, 267 as "00267". Lengths above 99999 throw. The string
// is built with an explicit size because GetDB2Identifier adds no terminator.
std::string LengthText(long length)
{
    char text[8];
    GetDB2Identifier(length, 5, text);
    return std::string(text, 5);
}

} // namespace

// Writes the value with leading zeros, 42 in width 3 as "042", and no terminator. The width must
// stay below the 32 bytes of the local text.
void GetDB2Identifier(long long value, int width, char* out)
{
    char text[32];
    int n = std::snprintf(text, sizeof text, "%0*lld", width, value);
    // snprintf returns the length the number needs, so 1000 in width 3 gives 4 and throws.
    // Negative numbers need their own test: -12 in width 5 would print as "-0012", which has the
    // right length.
    if (value < 0 || n != width)
        throw PCIXFError(Format("The number %lld does not fit a field of %d digits", value, width));
    std::memcpy(out, text, static_cast<size_t>(width));
}

// Opens both conversions from UTF-8 and prepares the code page numbers as five-digit text, 850 as
// "00850", for the records. The descriptors belong to the object and are closed in the destructor.
PCIXFContext::PCIXFContext(int singleByteCodePage, int doubleByteCodePage)
    : m_sbcp(singleByteCodePage), m_dbcp(doubleByteCodePage)
{
    if (singleByteCodePage < 0 || singleByteCodePage > 99999 || doubleByteCodePage < 0 ||
        doubleByteCodePage > 99999)
        throw PCIXFError(
            Format("Code pages %d and %d do not fit the records", singleByteCodePage, doubleByteCodePage));
    std::snprintf(m_sbcpText, sizeof m_sbcpText, "%05d", singleByteCodePage);
    std::snprintf(m_dbcpText, sizeof m_dbcpText, "%05d", doubleByteCodePage);
    const std::string target =
        singleByteCodePage == PCIXF::kUtf8CodePage ? "UTF-8" : Format("CP%d", singleByteCodePage);
    m_toSingleByte = iconv_open(target.c_str(), "UTF-8");
    // iconv_open reports failure with -1 cast to the descriptor type, not with a null pointer.
    if (m_toSingleByte == reinterpret_cast<iconv_t>(-1))
        throw PCIXFError(Format("Code page %d is not supported for PC/IXF", singleByteCodePage));
    m_toUtf16 = iconv_open("UTF-16BE", "UTF-8");
    if (m_toUtf16 == reinterpret_cast<iconv_t>(-1))
    {
        // The destructor does not run for an object whose constructor throws, so the first
        // descriptor is closed here.
        iconv_close(m_toSingleByte);
        throw PCIXFError("UTF-16 is not supported by iconv");
    }
}

PCIXFContext::~PCIXFContext()
{
    iconv_close(m_toSingleByte);
    iconv_close(m_toUtf16);
}

namespace
{

// Names the character a code page lacks: the UTF-8 sequence at `failedAt` of `text`, which is byte
// `position` (from 1) of the whole value.
[[noreturn]] void ThrowMissingCharacter(const char* text, size_t length, size_t failedAt, uint64_t position,
                                        int codePage)
{
    // Takes in the continuation bytes (binary 10xxxxxx) after the first one, up to four bytes in
    // all and not past the end of the text. For C3 A9 the message shows the whole character and
    // "C3A9".
    size_t end = failedAt + 1;
    while (end < length && end < failedAt + 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    std::string hex;
    for (size_t i = failedAt; i < end; ++i)
        hex += Format("%02X", static_cast<unsigned char>(text[i]));
    throw PCIXFError(Format("the character \"%s\" (UTF-8 %s) at byte %llu is not in code page %d",
                            std::string(text + failedAt, end - failedAt).c_str(), hex.c_str(),
                            static_cast<unsigned long long>(position), codePage));
}

} // namespace

// Converts a whole value in memory. The result may differ in length from the input, so the writers
// take sizes from the result. The descriptor is shared with FileToSingleByte and carries state, so
// one context must not convert on two threads at once.
std::string PCIXFContext::ToSingleByte(const char* text, size_t length)
{
    std::string out;
    size_t failedAt = 0;
    if (Convert(m_toSingleByte, text, length, out, failedAt))
        return out;
    ThrowMissingCharacter(text, length, failedAt, failedAt + 1, m_sbcp);
}

// Converts the file piece by piece into a second file beside it, which then takes its name. The
// source file stays as it was until that rename, and a large value never has to fit in memory.
// With the UTF-8 code page the file already has the right form.
void PCIXFContext::FileToSingleByte(const std::string& path, size_t pieceBytes)
{
    if (m_sbcp == PCIXF::kUtf8CodePage)
        return;
    std::ifstream in(path, std::ios::binary);
    const std::string temporary = path + ".cp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!in || !out)
        throw PCIXFError(Format("the LOB file %s could not be rewritten in code page %d: %s", path.c_str(),
                                m_sbcp, std::strerror(errno)));
    // Deletes the temporary file when an exception leaves the function; `done` is set once the
    // rename has succeeded.
    struct RemoveOnFailure
    {
        const std::string& file;
        bool done = false;
        ~RemoveOnFailure()
        {
            if (!done)
                std::remove(file.c_str());
        }
    } guard{temporary};
    // A piece of 0 bytes would read nothing, and the loop takes an empty read for the end of the
    // file.
    const size_t piece = std::max<size_t>(pieceBytes, 1);
    // A piece may end inside a character: its first bytes wait for the next piece.
    std::vector<char> input(piece + 8), output(piece * 4 + 16);
    // Number of bytes held back from the previous piece. An unfinished UTF-8 character has at most
    // three, so they fit in the 8 spare bytes of the input buffer.
    size_t carried = 0;
    // File offset of the first byte in the input buffer, needed to give error positions within the
    // whole file.
    uint64_t consumed = 0;
    iconv(m_toSingleByte, nullptr, nullptr, nullptr, nullptr);
    for (;;)
    {
        in.read(input.data() + carried, static_cast<std::streamsize>(piece));
        const size_t have = carried + static_cast<size_t>(in.gcount());
        // The end is recognised by a read that returns nothing, so one more round follows the last
        // data. It finds just the held-back bytes, which by then belong to a character the file
        // cuts off.
        const bool last = in.gcount() == 0;
        char* inPtr = input.data();
        size_t inLeft = have;
        while (inLeft > 0)
        {
            char* outPtr = output.data();
            size_t outLeft = output.size();
            const size_t rc = iconv(m_toSingleByte, &inPtr, &inLeft, &outPtr, &outLeft);
            // Saved at once, because the write below may change errno.
            const int error = errno;
            out.write(output.data(), static_cast<std::streamsize>(output.size() - outLeft));
            // EINVAL reports an unfinished character at the end of the input. It waits for the
            // next piece, except in the last round, where no bytes can follow and it becomes an
            // error.
            if (rc != static_cast<size_t>(-1) || (error == EINVAL && !last))
                break;
            // After E2BIG the converted part has been written, and the inner loop continues with
            // an empty output buffer.
            if (error != E2BIG)
            {
                const size_t at = static_cast<size_t>(inPtr - input.data());
                // Positions count from 1: with 65536 bytes consumed and the failure at offset 10,
                // the message names byte 65547.
                ThrowMissingCharacter(input.data(), have, at, consumed + at + 1, m_sbcp);
            }
        }
        consumed += have - inLeft;
        // The rest moves to the front, where the next read appends to it. Source and target may
        // overlap, hence memmove.
        std::memmove(input.data(), inPtr, inLeft);
        carried = inLeft;
        if (last)
            break;
    }
    char* outPtr = output.data();
    size_t outLeft = output.size();
    // Writes the closing bytes of a stateful encoding, as Convert does; this comes after the last
    // piece.
    iconv(m_toSingleByte, nullptr, nullptr, &outPtr, &outLeft);
    out.write(output.data(), static_cast<std::streamsize>(output.size() - outLeft));
    // Closing flushes the stream, so a full disk may show up only here. It has to come before the
    // test of `out` and before the rename.
    out.close();
    if (in.bad() || !out)
        throw PCIXFError(
            Format("the LOB file %s could not be rewritten in code page %d", path.c_str(), m_sbcp));
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec)
        throw PCIXFError(
            Format("the LOB file %s could not be replaced: %s", path.c_str(), ec.message().c_str()));
    // The temporary name no longer exists after the rename, so the guard has nothing left to
    // delete.
    guard.done = true;
}

// Gives code units in the byte order of the machine. A character beyond U+FFFF becomes two units,
// so the size of the result can exceed the number of characters.
std::u16string PCIXFContext::ToUtf16(const char* text, size_t length)
{
    std::string out;
    size_t failedAt = 0;
    if (!Convert(m_toUtf16, text, length, out, failedAt))
        throw PCIXFError(Format("the text is not valid UTF-8 at byte %zu", failedAt + 1));
    // The named byte order UTF-16BE makes iconv write no byte order mark, so each pair of bytes is
    // a unit of the text.
    std::u16string units(out.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>((static_cast<unsigned char>(out[2 * i]) << 8) |
                                         static_cast<unsigned char>(out[2 * i + 1]));
    return units;
}

// Fills 57 bytes, which the caller must provide. The leading "000051" is the length without its
// own six digits, a rule the other records follow too. The date and time in bytes 26 to 39 are
// read again by MakeApplicationRecord.
void MakePCIXFHeaderRecord(unsigned char* record, size_t writerCount, const std::tm& now,
                           const PCIXFContext& context)
{
    PutText(record, "000051HIXF0002DB2    02.00");
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    PutNumber(record + 26, now.tm_year + 1900, 4);
    PutNumber(record + 30, now.tm_mon + 1, 2);
    PutNumber(record + 32, now.tm_mday, 2);
    PutNumber(record + 34, now.tm_hour, 2);
    PutNumber(record + 36, now.tm_min, 2);
    PutNumber(record + 38, now.tm_sec, 2);
    // Counts the H and T records besides one C record for each writer: five columns give "00007".
    PutNumber(record + 40, static_cast<long long>(writerCount) + 2, 5);
    PutText(record + 45, context.SingleByteCodePageText(), 5);
    PutText(record + 50, context.DoubleByteCodePageText(), 5);
    PutText(record + 55, "  ");
}

void MakeTableRecord(unsigned char* record, const std::string& tableName, size_t writerCount)
{
    // The name starts at byte 10 and the next field at byte 266, so the limit has to be checked
    // before the copy.
    if (tableName.size() > PCIXF::kNameFieldSize)
        throw PCIXFError(Format("The table name \"%s\" is longer than %zu bytes", tableName.c_str(),
                                PCIXF::kNameFieldSize));
    // The blanks and zero bytes are laid down first and the fields put over them; the other way
    // round they would erase the fields.
    std::memset(record, ' ', 582);
    std::memset(record + 582, 0, PCIXF::kTableRecordSize - 582);
    PutText(record, "001604T");
    PutNumber(record + 7, static_cast<long long>(tableName.size()), 3);
    PutText(record + 10, tableName.data(), tableName.size());
    PutText(record + 266, "000");
    PutText(record + 537, "CMPC   I");
    PutNumber(record + 545, static_cast<long long>(writerCount), 5);
}

// Needs a finished header record, whose 14 digits of date and time it copies so that both records
// carry the same moment. It fills 34 bytes: the six of the length and the 28 they announce.
void MakeApplicationRecord(unsigned char* record, const unsigned char* headerRecord)
{
    PutText(record, "000028ADB2    02.00E");
    std::memcpy(record + 20, headerRecord + 26, 14);
}

// Prepares what the writers have in common; the constructor of each derived class then fills the C
// record with its type code. The column is kept as a pointer and read again for each value, so it
// must outlive the writer.
PCIXFDataWritter::PCIXFDataWritter(PCIXFContext& converter, RSColumnDesc* column, int recordNumber, int order,
                                   const std::string& columnName)
    : m_order(order), m_converter(converter), m_column(column), m_columnName(columnName),
      m_nullable(column->Nullable == 1)
{
    if (columnName.size() > PCIXF::kNameFieldSize)
        throw PCIXFError(Format("The column name \"%s\" is longer than %zu bytes", columnName.c_str(),
                                PCIXF::kNameFieldSize));
    // Three digits limit the record number to 999; a larger one throws. The terminator is set by
    // hand because GetDB2Identifier writes none.
    GetDB2Identifier(recordNumber, 3, m_recordId);
    m_recordId[3] = '\0';
    std::memset(m_columnRecord, ' ', sizeof m_columnRecord);
}

PCIXFDataWritter::~PCIXFDataWritter() = default;

// Builds the C record that describes the column. Fixed numbers of characters are copied, so
// typeCode must have at least three, and lengthText and singleByteCodePage at least five; an
// unused length is therefore passed as five blanks.
void PCIXFDataWritter::MakePCIXFColumnDescRecord(const char* typeCode, const std::string& lengthText,
                                                 const char* singleByteCodePage, uint64_t lobLength, bool lob)
{
    unsigned char* r = m_columnRecord;
    std::memset(r, ' ', PCIXF::kColumnRecordSize);
    PutText(r, "000872C");
    PutNumber(r + 7, static_cast<long long>(m_columnName.size()), 3);
    PutText(r + 10, m_columnName.data(), m_columnName.size());
    // The same flag makes BeginRecord add two indicator bytes to the data, so the description and
    // the D records agree.
    r[266] = m_nullable ? 'Y' : 'N';
    PutText(r + 267, "NYN R");
    PutText(r + 272, typeCode, 3);
    PutText(r + 275, singleByteCodePage, 5);
    PutText(r + 280, "00000");
    PutText(r + 285, lengthText.data(), 5);
    // The D records of this column carry the same number, which ties the values to their
    // description.
    PutText(r + 290, m_recordId, 3);
    PutText(r + 293, "000001");
    std::memset(r + 329, '0', PCIXF::kColumnRecordSize - 329);
    // The length goes over the zeros just written. The cap at LLONG_MAX, which has 19 digits,
    // keeps it within the 20-digit field and the cast from turning negative.
    if (lob)
        PutNumber(r + 329, static_cast<long long>(std::min<uint64_t>(lobLength, LLONG_MAX)), 20);
}

void PCIXFDataWritter::GetColumnRecord(unsigned char* out) const
{
    std::memcpy(out, m_columnRecord, sizeof m_columnRecord);
}

// Supplies a value from outside the column buffer; a null pointer means NULL, and the text is
// copied. From then on IsNull, ValueText and ValueLength use it in place of the column, so each
// later row needs a new call.
void PCIXFDataWritter::SetLongValue(const std::string* value)
{
    m_hasLongValue = true;
    m_longValueNull = value == nullptr;
    m_longValue = value != nullptr ? *value : std::string();
}

// A column without a buffer counts as NULL, which also keeps ValueText from using a null pointer.
bool PCIXFDataWritter::IsNull() const
{
    if (m_hasLongValue)
        return m_longValueNull;
    return m_column->Indicator == SQL_NULL_DATA || m_column->Buffer == nullptr;
}

// The text may contain zero bytes or lack a terminator, as UTF-16 data does, so it is to be used
// together with ValueLength.
const char* PCIXFDataWritter::ValueText() const
{
    if (m_hasLongValue)
        return m_longValue.c_str();
    return IsNull() ? "" : reinterpret_cast<const char*>(m_column->Buffer);
}

size_t PCIXFDataWritter::ValueLength() const
{
    if (m_hasLongValue)
        return m_longValue.size();
    // Negative indicators are ODBC codes, not lengths; the cast below would turn them into huge
    // sizes.
    if (IsNull() || m_column->Indicator < 0)
        return 0;
    size_t length = static_cast<size_t>(m_column->Indicator);
    // ODBC can report the full length of a value it had to cut: 300 in a buffer of 256 bytes gives
    // 256 here. A BufferSize of 0 sets no limit.
    if (m_column->BufferSize != 0)
        length = std::min(length, m_column->BufferSize);
    return length;
}

// Starts a D record and returns the place for the value, or null when the value is NULL. A
// nullable INTEGER takes 16 + 4 bytes, and its length field reads "000014". Reads the NULL state,
// so the value must be up to date; it also overwrites the record that the previous GetColumnData
// returned.
unsigned char* PCIXFDataWritter::BeginRecord(size_t valueLength)
{
    const size_t header = m_nullable ? 16 : 14;
    m_record.assign(header + valueLength, 0);
    unsigned char* r = m_record.data();
    PutNumber(r, static_cast<long long>(m_record.size() - 6), 6);
    r[6] = 'D';
    PutText(r + 7, m_recordId, 3);
    PutText(r + 10, "    ");
    if (!m_nullable)
        return r + 14;
    if (IsNull())
    {
        // FF FF marks NULL. For other values the two bytes stay at the zero that assign gave them.
        // A NULL record keeps its full length, with zero bytes as the value.
        r[14] = r[15] = 0xFF;
        return nullptr;
    }
    return r + 16;
}

namespace
{

// INTEGER, SMALLINT and BIGINT: signed little-endian of the width.
template <typename T> class PCIXFDataWritterIntegral : public PCIXFDataWritter
{
public:
    PCIXFDataWritterIntegral(PCIXFContext& converter, RSColumnDesc* column, int recordNumber, int order,
                             const std::string& columnName, const char* typeCode, const char* typeName)
        : PCIXFDataWritter(converter, column, recordNumber, order, columnName), m_typeName(typeName)
    {
        MakePCIXFColumnDescRecord(typeCode, "     ", converter.SingleByteCodePageText());
    }

    // The steps are those of the other writers: refresh the column, start the record, encode the
    // value. The pointer returned leads into m_record and holds until the next call.
    const unsigned char* GetColumnData(size_t& length) override
    {
        // Must come before BeginRecord, which reads the indicator this call refreshes.
        m_column->UpdateData();
        unsigned char* value = BeginRecord(sizeof(T));
        if (value != nullptr)
        {
            std::string text(ValueText(), ValueLength());
            std::replace(text.begin(), text.end(), ',', '.');
            // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE
            // would look like a new one.
            errno = 0;
            // Reading stops at the first character that is not part of the number: "12.75" gives
            // 12, and a text without digits gives 0.
            long long v = std::strtoll(text.c_str(), nullptr, 10);
            // For 32 and 16 bits the limits of T decide. For BIGINT they equal those of long long,
            // so ERANGE alone reveals an overflow.
            if (errno == ERANGE || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
                throw PCIXFError(Format("the value %s is out of range for %s", text.c_str(), m_typeName));
            PutLittleEndian(value, static_cast<T>(v));
        }
        length = m_record.size();
        return m_record.data();
    }

private:
    // Kept as a pointer and not copied; the factory passes string literals, which outlive the
    // writer.
    const char* m_typeName;
};

// FLOAT, DOUBLE and REAL share this writer and are stored as 8-byte numbers, so a REAL column is
// widened.
class PCIXFDataWritterFLOAT : public PCIXFDataWritter
{
public:
    PCIXFDataWritterFLOAT(PCIXFContext& converter, RSColumnDesc* column, int recordNumber, int order,
                          const std::string& columnName)
        : PCIXFDataWritter(converter, column, recordNumber, order, columnName)
    {
        MakePCIXFColumnDescRecord("480", "00008", "00000");
    }

    const unsigned char* GetColumnData(size_t& length) override
    {
        m_column->UpdateData();
        unsigned char* value = BeginRecord(8);
        if (value != nullptr)
        {
            std::string text(ValueText(), ValueLength());
            // A comma as decimal separator becomes a point, since strtod in the C locale would
            // stop at it: "1,5" would give 1.
            std::replace(text.begin(), text.end(), ',', '.');
            double v = std::strtod(text.c_str(), nullptr);
            uint64_t bits = 0;
            // PutLittleEndian takes integers, so the bits of the double are copied unchanged into
            // one of the same size.
            std::memcpy(&bits, &v, sizeof bits);
            PutLittleEndian(value, bits);
        }
        length = m_record.size();
        return m_record.data();
    }
};

// Copies `bytes` over the start of an area filled with `fill`; only fill may be cut off the end.
void PutPadded(unsigned char* area, size_t areaLength, const std::string& bytes, const std::string& fill,
               const char* what)
{
    // The pattern is counted from the start of the area, so a two-byte fill stays in step behind a
    // value with an even number of bytes.
    for (size_t i = 0; i < areaLength; ++i)
        area[i] = static_cast<unsigned char>(fill[i % fill.size()]);
    size_t keep = std::min(areaLength, bytes.size());
    std::memcpy(area, bytes.data(), keep);
    // Runs when the value is longer than the area. For CHAR(5), "abcde  " loses its two blanks,
    // while "abcdef" throws instead of being cut.
    for (size_t i = keep; i < bytes.size(); i += fill.size())
        if (bytes.compare(i, fill.size(), fill) != 0)
            throw PCIXFError(Format("the %s value of %zu bytes is longer than its %zu bytes", what,
                                    bytes.size(), areaLength));
}

class PCIXFDataWritterChar : public PCIXFDataWritter
{
public:
    // Expects the type text in upper case, as the factory passes it, since the search for FOR BIT
    // DATA is case-sensitive.
    PCIXFDataWritterChar(PCIXFContext& converter, RSColumnDesc* column, int recordNumber, int order,
                         const std::string& typeText, const std::string& columnName)
        : PCIXFDataWritter(converter, column, recordNumber, order, columnName),
          m_bitData(typeText.find("FOR BIT DATA") != std::string::npos)
    {
        long length = -1, unused = -1;
        BracketNumbers(typeText, length, unused);
        if (m_bitData)
        {
            // Binary columns take their length in bytes from the brackets of the type text, and 16
            // where there is no positive number.
            m_area = length > 0 ? static_cast<size_t>(length) : 16;
            MakePCIXFColumnDescRecord("452", LengthText(static_cast<long>(m_area)), "00000");
            return;
        }
        m_area = column->ColumnSize;
        // Size 0 means that the length is unknown: the C record leaves it blank, and GetColumnData
        // makes each record as long as its value.
        MakePCIXFColumnDescRecord("452", m_area == 0 ? "     " : LengthText(static_cast<long>(m_area)),
                                  converter.SingleByteCodePageText());
    }

    const unsigned char* GetColumnData(size_t& length) override
    {
        m_column->UpdateData();
        std::string bytes;
        if (!IsNull())
        {
            if (m_bitData)
            {
                std::string hex(ValueText(), ValueLength());
                // Hyphens may separate groups of digits, as in a UUID: "0011-22" decodes to the
                // three bytes 00 11 22.
                hex.erase(std::remove(hex.begin(), hex.end(), '-'), hex.end());
                std::vector<unsigned char> decoded;
                if (!DecodeHex(hex, decoded))
                    throw PCIXFError("the value is not hexadecimal text");
                bytes.assign(decoded.begin(), decoded.end());
            }
            else
                bytes = m_converter.ToSingleByte(ValueText(), ValueLength());
        }
        // The area is counted in bytes of the target code page, after conversion. In UTF-8 a
        // letter such as "é" therefore takes two of them.
        const size_t area = m_area != 0 ? m_area : bytes.size();
        unsigned char* value = BeginRecord(area);
        if (value != nullptr)
            PutPadded(value, area, bytes, " ", "CHAR");
        length = m_record.size();
        return m_record.data();
    }

private:
    bool m_bitData;
    size_t m_area = 0;
};

// The value of a graphic column as UTF-16 code units: the reader keeps wide text as UTF-16
// big-endian for these targets, otherwise the text is UTF-8.
std::u16string GraphicUnits(PCIXFContext& converter, const RSColumnDesc* column, const char* text,
                            size_t length)
{
    // Both conditions are needed: wide text is stored as UTF-16 only when the trait is set as
    // well, and otherwise goes through the conversion from UTF-8.
    if (column->CType != SQL_C_WCHAR || !column->Trait(RS_TRAIT_KEEP_UTF16))
        return converter.ToUtf16(text, length);
    std::u16string units(length / 2, u'\0');
    // The high byte comes first, so 00 41 becomes the unit 0x0041, whatever the byte order of the
    // machine.
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>((static_cast<unsigned char>(text[2 * i]) << 8) |
                                         static_cast<unsigned char>(text[2 * i + 1]));
    return units;
}

// Big-endian bytes of UTF-16 code units, the order of double-byte code page 1200.
std::string Utf16Bytes(const std::u16string& units, size_t count)
{
    // The reverse of the loop in GraphicUnits: 0x0041 becomes 00 41. The count must not exceed the
    // number of units.
    std::string bytes;
    for (size_t i = 0; i < count; ++i)
    {
        bytes += static_cast<char>(units[i] >> 8);
        bytes += static_cast<char>(units[i] & 0xFF);
    }
    return bytes;
}

// Fixed-length double-byte text. The C record gives the length in characters and the D record
// needs twice as many bytes: size 10 is described as "00010" and stored in 20 bytes.
class PCIXFDataWritterGraphic : public PCIXFDataWritter
{
public:
    PCIXFDataWritterGraphic(PCIXFContext& converter, RSColumnDesc* column, int recordNumber, int order,
                            const std::string& columnName)
        : PCIXFDataWritter(converter, column, recordNumber, order, columnName),
          m_characters(column->ColumnSize)
    {
        MakePCIXFColumnDescRecord(
            "468", m_characters == 0 ? "     " : LengthText(static_cast<long>(m_characters)), "00000");
    }

    const unsigned char* GetColumnData(size_t& length) override
    {
        m_column->UpdateData();
        std::string bytes;
        if (!IsNull())
        {
            // For the area a character means one code unit, so a surrogate pair uses up two of the
            // column's characters.
            const std::u16string units = GraphicUnits(m_converter, m_column, ValueText(), ValueLength());
            bytes = Utf16Bytes(units, units.size());
        }
        const size_t area = m_characters != 0 ? 2 * m_characters : bytes.size();
        unsigned char* value = BeginRecord(area);
        // The double-byte blank of UTF-16 is U+0020; other double-byte code pages use 81 40.
        const std::string blank =
            m_converter.DoubleByteCodePage() == PCIXF::kUtf16CodePage ? std::string("\0 ", 2) : "\x81\x40";
        // The UTF-16 blank is built with an explicit length because its first byte is zero;
        // without it the string would be empty, and PutPadded would divide by its size.
        if (value != nullptr)
            PutPadded(value, area, bytes, blank, "GRAPHIC");
        length = m_record.size();
        return m_record.data();
    }

private:
    size_t m_characters;
};

class PCIXFDataWritterDecimal : public PCIXFDataWritter
{
public:
    PCIXFDataWritterDecimal(PCIXFContext& converter, RSColumnDesc* column, int recordNumber, int order,
                            const std::string& typeText, const std::string& columnName)
        : PCIXFDataWritter(converter, column, recordNumber, order, columnName)
    {
        long precision = -1, scale = -1;
        BracketNumbers(typeText, precision, scale);
        // Without a number in brackets the precision is 5. A written 0 takes the column size
        // instead, so "DECIMAL(0)" and "DECIMAL" can differ.
        if (typeText.find('(') == std::string::npos || precision < 0)
            m_precision = 5;
        else
            m_precision = precision > 0 ? static_cast<int>(precision) : static_cast<int>(column->ColumnSize);
        m_scale = scale >= 0 ? static_cast<int>(scale) : column->DecimalDigits;
        // The limits are those of the text below, three digits of precision and two of scale:
        // DECIMAL(10,2) gives "01002". A scale above the precision would make the number of
        // integer digits in PackIxfDecimal negative.
        if (m_precision < 1 || m_precision > 999 || m_scale < 0 || m_scale > 99 || m_scale > m_precision)
            throw PCIXFError(Format("DECIMAL(%d,%d) does not fit PC/IXF", m_precision, m_scale));
        char text[8];
        std::snprintf(text, sizeof text, "%03d%02d", m_precision, m_scale);
        MakePCIXFColumnDescRecord("484", text, converter.SingleByteCodePageText());
    }

    const unsigned char* GetColumnData(size_t& length) override
    {
        m_column->UpdateData();
        // One nibble for each digit and one for the sign, rounded up to whole bytes: precision 5
        // takes 3 bytes, 6 takes 4. PackIxfDecimal uses the same formula, and the copy below
        // relies on the two agreeing.
        const size_t bytes = static_cast<size_t>(m_precision + 2) / 2;
        unsigned char* value = BeginRecord(bytes);
        if (value != nullptr)
        {
            std::vector<unsigned char> packed =
                PackIxfDecimal(std::string(ValueText(), ValueLength()), m_precision, m_scale);
            std::memcpy(value, packed.data(), bytes);
        }
        length = m_record.size();
        return m_record.data();
    }

private:
    int m_precision;
    int m_scale;
};

// Serves VARCHAR and LONG VARCHAR, which differ in the type code alone. A value is stored as a
// 2-byte length and its bytes, without padding, so the records vary in size.
class PCIXFDataWritterVarcharBase : public PCIXFDataWritter
{
public:
    PCIXFDataWritterVarcharBase(PCIXFContext& converter, RSColumnDesc* column, int recordNumber, int order,
                                const std::string& columnName, const char* typeCode)
        : PCIXFDataWritter(converter, column, recordNumber, order, columnName)
    {
        // Twice the defined length leaves room for multi-byte characters; the 2-byte length field
        // caps it.
        uint64_t length = 2ULL * column->ColumnSize;
        // A size of 0 means unknown and gets the maximum. A column of 100 characters is described
        // as "00200".
        if (length == 0 || length > PCIXF::kMaxVarcharBytes)
            length = PCIXF::kMaxVarcharBytes;
        MakePCIXFColumnDescRecord(typeCode, LengthText(static_cast<long>(length)),
                                  converter.SingleByteCodePageText());
    }

    const unsigned char* GetColumnData(size_t& length) override
    {
        m_column->UpdateData();
        std::string bytes;
        if (!IsNull())
            bytes = m_converter.ToSingleByte(ValueText(), ValueLength());
        // Measured after the conversion, which can lengthen a value. The check must stay ahead of
        // the cast to uint16_t, which would silently wrap a larger number.
        if (bytes.size() > PCIXF::kMaxVarcharBytes)
            throw PCIXFError(
                Format("the value of %zu bytes is longer than the %zu bytes a VARCHAR record holds",
                       bytes.size(), PCIXF::kMaxVarcharBytes));
        unsigned char* value = BeginRecord(2 + bytes.size());
        if (value != nullptr)
        {
            PutLittleEndian(value, static_cast<uint16_t>(bytes.size()));
            std::memcpy(value + 2, bytes.data(), bytes.size());
        }
        length = m_record.size();
        return m_record.data();
    }
};

// The double-byte counterpart of the VARCHAR writer: the length in the C record and the count
// before the data are in code units, not in bytes.
class PCIXFDataWritterVargraphicBase : public PCIXFDataWritter
{
public:
    PCIXFDataWritterVargraphicBase(PCIXFContext& converter, RSColumnDesc* column, int recordNumber, int order,
                                   const std::string& columnName, const char* typeCode)
        : PCIXFDataWritter(converter, column, recordNumber, order, columnName)
    {
        uint64_t length = column->ColumnSize;
        if (length == 0 || length > PCIXF::kMaxVarcharBytes)
            length = PCIXF::kMaxVarcharBytes;
        MakePCIXFColumnDescRecord(typeCode, LengthText(static_cast<long>(length)), "00000");
    }

    const unsigned char* GetColumnData(size_t& length) override
    {
        m_column->UpdateData();
        std::u16string units;
        if (!IsNull())
            units = GraphicUnits(m_converter, m_column, ValueText(), ValueLength());
        // The value ends at the first zero unit, and what follows it is not written. Without one,
        // the whole text counts.
        size_t count = units.find(u'\0');
        if (count == std::u16string::npos)
            count = units.size();
        if (count > PCIXF::kMaxVarcharBytes)
            throw PCIXFError(
                Format("the value of %zu characters is longer than the %zu a VARGRAPHIC record holds", count,
                       PCIXF::kMaxVarcharBytes));
        // Two bytes for the count and two for each unit: "abc" takes 8 bytes, 03 00 followed by 00
        // 61 00 62 00 63.
        unsigned char* value = BeginRecord(2 + 2 * count);
        if (value != nullptr)
        {
            PutLittleEndian(value, static_cast<uint16_t>(count));
            const std::string bytes = Utf16Bytes(units, count);
            std::memcpy(value + 2, bytes.data(), bytes.size());
        }
        length = m_record.size();
        return m_record.data();
    }
};

// Gives false when the text ends before `count` characters, so a short text is refused and not
// read past its end.
bool Digits(const std::string& text, size_t from, size_t count)
{
    for (size_t i = from; i < from + count; ++i)
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The callers test the same characters with Digits first, because atoi would give 0 for text that
// is no number.
int Number(const std::string& t, size_t at, size_t count)
{
    return std::atoi(t.substr(at, count).c_str());
}

// "YYYY-MM-DD" with a month and a day that exist.
bool IsDateText(const std::string& t)
{
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The first ten characters alone are looked at; whether more may follow is for the caller to
    // decide.
    if (!(t.size() >= 10 && Digits(t, 0, 4) && t[4] == '-' && Digits(t, 5, 2) && t[7] == '-' &&
          Digits(t, 8, 2)))
        return false;
    const int month = Number(t, 5, 2), day = Number(t, 8, 2);
    // The month is tested before it serves as index, since && stops at the first false part and
    // kDays has twelve entries.
    return Number(t, 0, 4) >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1];
}

// "HH:MM:SS" (or with "." between the parts) within a day.
bool IsTimeText(const std::string& t, size_t at)
{
    // The length is tested first, so the separators can be read by index. Characters after the
    // eighth are not examined.
    return t.size() >= at + 8 && Digits(t, at, 2) && (t[at + 2] == ':' || t[at + 2] == '.') &&
           Digits(t, at + 3, 2) && (t[at + 5] == ':' || t[at + 5] == '.') && Digits(t, at + 6, 2) &&
           Number(t, at, 2) <= 24 && Number(t, at + 3, 2) <= 59 && Number(t, at + 6, 2) <= 59;
}

// TIMESTAMP, TIME and DATE: fixed-length text.
class PCIXFDataWritterDateTime : public PCIXFDataWritter
{
public:
    enum Kind
    {
        kDate,
        kTime,
        kTimestamp
    };

    PCIXFDataWritterDateTime(PCIXFContext& converter, RSColumnDesc* column, int recordNumber, int order,
                             const std::string& columnName, Kind kind)
        : PCIXFDataWritter(converter, column, recordNumber, order, columnName), m_kind(kind)
    {
        switch (kind)
        {
        case kDate:
            MakePCIXFColumnDescRecord("384", "     ", converter.SingleByteCodePageText());
            break;
        case kTime:
            MakePCIXFColumnDescRecord("388", "     ", "00000");
            break;
        case kTimestamp:
            // The length 00006 matches the six fraction digits that Encode produces.
            MakePCIXFColumnDescRecord("392", "00006", converter.SingleByteCodePageText());
            break;
        }
    }

    const unsigned char* GetColumnData(size_t& length) override
    {
        m_column->UpdateData();
        // Encode must return a text of exactly this size, because GetColumnData copies that many
        // bytes from it. A timestamp has 10 characters of date, 9 of time with its leading hyphen,
        // and 7 of fraction with its point.
        const size_t size = m_kind == kDate ? 10 : m_kind == kTime ? 8 : 26;
        unsigned char* value = BeginRecord(size);
        if (value != nullptr)
        {
            std::string text = Encode(std::string(ValueText(), ValueLength()));
            std::memcpy(value, text.data(), size);
        }
        length = m_record.size();
        return m_record.data();
    }

private:
    // Checks the text and brings it into the form of the record. A text that does not match throws
    // with the value in the message, so no partly converted value gets into a record.
    std::string Encode(const std::string& text) const
    {
        switch (m_kind)
        {
        case kDate:
            // The exact length matters, as IsDateText accepts further characters after the date.
            if (text.size() != 10 || !IsDateText(text))
                throw PCIXFError(
                    Format("the date \"%s\" is not a DATE of the form YYYY-MM-DD", text.c_str()));
            return text;
        case kTime:
            if (!IsTimeText(text, 0))
                throw PCIXFError(Format("the time \"%s\" is not a TIME of the form HH:MM:SS", text.c_str()));
            // The parts are joined with points whichever separator came in: "14:07:09" becomes
            // "14.07.09".
            return text.substr(0, 2) + "." + text.substr(3, 2) + "." + text.substr(6, 2);
        case kTimestamp:
            break;
        }
        // Date, time and up to six fraction digits, the missing ones "0".
        size_t fractionAt = 20;
        bool ok = IsDateText(text) && text.size() >= 19 &&
                  (text[10] == ' ' || text[10] == '-' || text[10] == 'T') && IsTimeText(text, 11);
        std::string fraction;
        // A text of 19 characters has no fraction and is complete. Beyond that there must be a
        // point and one to six digits; a seventh digit is refused, not rounded.
        if (ok && text.size() > 19)
        {
            ok = text[19] == '.';
            fraction = text.substr(fractionAt);
            ok = ok && !fraction.empty() && fraction.size() <= 6 && Digits(fraction, 0, fraction.size());
        }
        if (!ok)
            throw PCIXFError(
                Format("the timestamp \"%s\" is not a TIMESTAMP of the form YYYY-MM-DD HH:MM:SS.ffffff",
                       text.c_str()));
        // Zeros are added on the right, where they do not change the value: "2024-03-05
        // 14:07:09.5" becomes "2024-03-05-14.07.09.500000".
        fraction.resize(6, '0');
        return text.substr(0, 10) + "-" + text.substr(11, 2) + "." + text.substr(14, 2) + "." +
               text.substr(17, 2) + "." + fraction;
    }

    Kind m_kind;
};

// The D record holds the name of a file, not the value; the value itself is written to that file
// by the WriteLOB callback of the context. A code page of "00000" marks the content as binary or
// double-byte, and the callback is then told that it is not text.
class PCIXFDataWritterLOB_FILE : public PCIXFDataWritter
{
public:
    PCIXFDataWritterLOB_FILE(PCIXFContext& converter, RSColumnDesc* column, int recordNumber, int order,
                             const std::string& columnName, const char* typeCode, const char* codePage)
        : PCIXFDataWritter(converter, column, recordNumber, order, columnName),
          m_text(std::strcmp(codePage, "00000") != 0)
    {
        MakePCIXFColumnDescRecord(typeCode, "00267", codePage, column->ColumnSize, true);
    }

    bool WritesLobFile() const override { return true; }

    const unsigned char* GetColumnData(size_t& length) override
    {
        std::string name;
        // A long column's value is read by WriteLOB, which also tells whether it is NULL.
        if (m_column->IsLob && m_converter.WriteLOB)
            name = m_converter.WriteLOB(m_column, m_text);
        else
        {
            // Here the column buffer tells whether the value is NULL, so it is refreshed first and
            // no file is requested for a NULL.
            m_column->UpdateData();
            if (!IsNull() && m_converter.WriteLOB)
                name = m_converter.WriteLOB(m_column, m_text);
        }
        // One more byte is counted for the terminator, which is stored along with the name.
        if (name.size() + 1 > PCIXF::kFileNameArea)
            throw PCIXFError(Format("the LOB file name \"%s\" is longer than %zu bytes", name.c_str(),
                                    PCIXF::kFileNameArea - 1));
        // Follows WriteLOB on purpose: for a long column the indicator that BeginRecord reads is
        // set by that call.
        unsigned char* value = BeginRecord(12 + PCIXF::kFileNameArea);
        // Without a name, which is the case when no callback is set, the value area keeps its zero
        // bytes.
        if (value != nullptr && !name.empty())
        {
            ReplaceBackslashes(name);
            // The length includes the terminator, so a name of 7 characters gives 8. It is taken
            // after ReplaceBackslashes, from the name as it is stored.
            PutLittleEndian(value, static_cast<uint32_t>(name.size() + 1));
            PutLittleEndian(value + 4, static_cast<uint32_t>(0));
            PutLittleEndian(value + 8, static_cast<uint32_t>(2));
            std::memcpy(value + 12, name.c_str(), name.size() + 1);
        }
        length = m_record.size();
        return m_record.data();
    }

private:
    // The file holds text in the code page the C record names (CLOB).
    const bool m_text;
};

} // namespace

// Packs a decimal text two digits to a byte, with the sign in the last nibble. For "-12.5" with
// precision 5 and scale 2 the digits are 01250 and the bytes 01 25 0D. Digits that would be lost
// make it throw; the scale must not exceed the precision.
std::vector<unsigned char> PackIxfDecimal(const std::string& text, int precision, int scale)
{
    const char* p = text.c_str();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    std::string integer, fraction;
    // A point or a comma separates the fraction. Grouped numbers such as "1,234.5" fail the digit
    // check below, because the second separator ends up in the fraction.
    const char* point = std::strpbrk(p, ".,");
    integer.assign(p, point != nullptr ? static_cast<size_t>(point - p) : std::strlen(p));
    if (point != nullptr)
        fraction = point + 1;
    auto allDigits = [](const std::string& s)
    {
        return std::all_of(s.begin(), s.end(),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    // One of the two parts may be empty, as in ".5" or "5.", but not both. The test for both is
    // needed because allDigits is true for an empty text.
    if ((integer.empty() && fraction.empty()) || !allDigits(integer) || !allDigits(fraction))
        throw PCIXFError(Format("the value \"%s\" is not a decimal number", text.c_str()));
    // Leading zeros do not count against the precision. For a text of zeros the search finds
    // nothing, and min makes erase remove the whole part, so "0.50" fits DECIMAL(2,2).
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    const size_t integerDigits = static_cast<size_t>(precision - scale);
    if (integer.size() > integerDigits)
        throw PCIXFError(Format("the value %s has more than %zu integer digits for DECIMAL(%d,%d)",
                                text.c_str(), integerDigits, precision, scale));
    if (fraction.size() > static_cast<size_t>(scale))
    {
        // Surplus fraction digits may be dropped if they are zeros: at scale 2, "1.500" is
        // accepted and "1.505" throws.
        if (fraction.find_first_not_of('0', static_cast<size_t>(scale)) != std::string::npos)
            throw PCIXFError(Format("the value %s has more than %d fraction digits for DECIMAL(%d,%d)",
                                    text.c_str(), scale, precision, scale));
        fraction.resize(static_cast<size_t>(scale));
    }
    fraction.resize(static_cast<size_t>(scale), '0');
    // Exactly `precision` digits: the integer part is filled on the left and the fraction, already
    // extended, follows.
    std::string digits = std::string(integerDigits - integer.size(), '0') + integer + fraction;
    const size_t bytes = static_cast<size_t>(precision + 2) / 2;
    // 2 x bytes nibbles: a leading zero when the precision is even, the digits, the sign.
    std::string nibbles = std::string(2 * bytes - 1 - digits.size(), '0') + digits;
    std::vector<unsigned char> packed(bytes, 0);
    // Stops one nibble early, at the place the sign takes after the loop. Even indexes go to the
    // high half of a byte and odd ones to the low half.
    for (size_t i = 0; i + 1 < 2 * bytes; ++i)
    {
        unsigned char d = static_cast<unsigned char>(nibbles[i] - '0');
        packed[i / 2] |= (i % 2 == 0) ? static_cast<unsigned char>(d << 4) : d;
    }
    // A negative zero, which "-0.00" would give, is written with the positive sign.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    packed[bytes - 1] |= (negative && !zero) ? 0x0D : 0x0C;
    return packed;
}

// Picks the writer by the first type name found in the text and passes ownership to the caller. An
// unknown type gives null, while a size or a name that does not fit the records makes the
// constructor throw.
std::unique_ptr<PCIXFDataWritter> CreatePCIXFDataWritter(PCIXFContext& converter, RSColumnDesc* column,
                                                         int recordNumber, int order,
                                                         const std::string& typeText,
                                                         const std::string& columnName)
{
    // The order matters, because names contain one another: LONG VARCHAR comes before VARCHAR and
    // CHAR, VARGRAPHIC before GRAPHIC, TIMESTAMP before TIME, DBCLOB before CLOB. With CHAR in
    // front, "VARCHAR(20)" would become a fixed-length column.
    static const char* const kTypes[] = {
        "INTEGER",    "SMALLINT", "BIGINT",  "LONG VARCHAR", "VARCHAR",   "CHAR", "LONG VARGRAPHIC",
        "VARGRAPHIC", "GRAPHIC",  "DECIMAL", "NUMERIC",      "TIMESTAMP", "TIME", "DATE",
        "BLOB",       "DBCLOB",   "CLOB",    "FLOAT",        "DOUBLE",    "REAL"};
    // The upper-case text is also what the CHAR and DECIMAL writers search for their length and
    // attributes.
    const std::string type = Upper(typeText);
    std::string found;
    for (const char* t : kTypes)
        if (type.find(t) != std::string::npos)
        {
            found = t;
            break;
        }
    using W = std::unique_ptr<PCIXFDataWritter>;
    auto& c = converter;
    const std::string& n = columnName;
    const int r = recordNumber, o = order;
    if (found == "INTEGER")
        return W(new PCIXFDataWritterIntegral<int32_t>(c, column, r, o, n, "496", "INTEGER"));
    if (found == "SMALLINT")
        return W(new PCIXFDataWritterIntegral<int16_t>(c, column, r, o, n, "500", "SMALLINT"));
    if (found == "BIGINT")
        return W(new PCIXFDataWritterIntegral<int64_t>(c, column, r, o, n, "492", "BIGINT"));
    if (found == "LONG VARCHAR")
        return W(new PCIXFDataWritterVarcharBase(c, column, r, o, n, "456"));
    if (found == "VARCHAR")
        return W(new PCIXFDataWritterVarcharBase(c, column, r, o, n, "448"));
    if (found == "CHAR")
        return W(new PCIXFDataWritterChar(c, column, r, o, type, n));
    if (found == "LONG VARGRAPHIC")
        return W(new PCIXFDataWritterVargraphicBase(c, column, r, o, n, "472"));
    if (found == "VARGRAPHIC")
        return W(new PCIXFDataWritterVargraphicBase(c, column, r, o, n, "464"));
    if (found == "GRAPHIC")
        return W(new PCIXFDataWritterGraphic(c, column, r, o, n));
    if (found == "DECIMAL" || found == "NUMERIC")
        return W(new PCIXFDataWritterDecimal(c, column, r, o, type, n));
    if (found == "TIMESTAMP")
        return W(new PCIXFDataWritterDateTime(c, column, r, o, n, PCIXFDataWritterDateTime::kTimestamp));
    if (found == "TIME")
        return W(new PCIXFDataWritterDateTime(c, column, r, o, n, PCIXFDataWritterDateTime::kTime));
    if (found == "DATE")
        return W(new PCIXFDataWritterDateTime(c, column, r, o, n, PCIXFDataWritterDateTime::kDate));
    if (found == "BLOB")
        return W(new PCIXFDataWritterLOB_FILE(c, column, r, o, n, "916", "00000"));
    if (found == "DBCLOB")
        return W(new PCIXFDataWritterLOB_FILE(c, column, r, o, n, "924", "00000"));
    if (found == "CLOB")
        return W(new PCIXFDataWritterLOB_FILE(c, column, r, o, n, "920", c.SingleByteCodePageText()));
    // FLOAT, DOUBLE and REAL are what remains here. A name added to kTypes without a branch of its
    // own would also end up as a floating-point column.
    if (!found.empty())
        return W(new PCIXFDataWritterFLOAT(c, column, r, o, n));
    return nullptr;
}
