// Column value texts through the PC/IXF column writers and the MicroKernel field formatters: a
// value is either refused with a reason or encoded into a record of exactly the length its
// header (or field) declares, never past it; CLOB files convert as their values do. The text forms of the row
// writer (UUIDs, bytes, intervals) keep their lengths.
#include "BtrieveTypeFormat.h"
#include "CODBCManager.h"
#include "ExportHelpers.h"
#include "FuzzSupport.h"
#include "PCIXFDataWritter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// The first input byte indexes this table and then kBtrTypes, so inserting or reordering entries
// changes which type a saved input reaches.
const char* const kIxfTypes[] = {
    "INTEGER",       "SMALLINT",     "BIGINT",        "DOUBLE",  "CHAR(8)",     "CHAR(16) FOR BIT DATA",
    "GRAPHIC(4)",    "DECIMAL(5,2)", "DECIMAL(10,0)", "DECIMAL", "VARCHAR(20)", "LONG VARCHAR",
    "VARGRAPHIC(8)", "TIMESTAMP",    "TIME",          "DATE",    "CLOB(1K)"};
const char* const kBtrTypes[] = {"CHAR",     "VARCHAR",   "BINARY",  "LONGVARCHAR", "UBIGINT",
                                 "BIGINT",   "UINTEGER",  "INTEGER", "USMALLINT",   "SMALLINT",
                                 "UTINYINT", "TINYINT",   "REAL",    "FLOAT",       "DATE",
                                 "TIME",     "TIMESTAMP", "DECIMAL", "MONEY",       "BIT"};
constexpr size_t kIxfCount = sizeof kIxfTypes / sizeof kIxfTypes[0];
constexpr size_t kBtrCount = sizeof kBtrTypes / sizeof kBtrTypes[0];

// Fills the column as a fetched value would. RowDone is cleared first, and the indicator stays
// SQL_NULL_DATA for a null, whose text is ignored.
void SetValue(RSColumnDesc& column, const std::string& text, bool null)
{
    column.RowDone = false;
    column.Indicator = SQL_NULL_DATA;
    if (null)
        return;
    // The extra byte holds the terminating zero, which BufferSize counts and Indicator does not:
    // "abc" gives 4 and 3. An empty text still gets a buffer and indicator 0, which keeps it
    // distinct from NULL.
    column.Buffer = static_cast<unsigned char*>(std::malloc(text.size() + 1));
    std::memcpy(column.Buffer, text.data(), text.size());
    column.Buffer[text.size()] = 0;
    column.BufferSize = text.size() + 1;
    column.Indicator = static_cast<SQLLEN>(text.size());
}

// A CLOB file rewritten piece by piece holds what the whole value converts to, or both refuse it
// naming the same character; in UTF-8 it is kept as it is.
void ClobFile(PCIXFContext& context, const std::string& text, size_t piece)
{
    // The process id keeps fuzzers running side by side from overwriting each other's file.
    const std::string path = "/tmp/export_values_fuzz_" + std::to_string(getpid()) + ".lob";
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // closed before FileToSingleByte opens the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::string whole, wholeError, fileError;
    try
    {
        whole = context.ToSingleByte(text.data(), text.size());
    }
    catch (const PCIXFError& e)
    {
        wholeError = e.what();
    }
    try
    {
        context.FileToSingleByte(path, piece);
    }
    catch (const PCIXFError& e)
    {
        fileError = e.what();
    }
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the comparisons, so that neither a failure nor the rethrow below leaves the
    // file behind.
    std::remove(path.c_str());
    // Code page 1208 keeps a file as it is.
    if (context.SingleByteCodePage() == PCIXF::kUtf8CodePage)
    {
        if (!fileError.empty() || file != text)
            fuzz::Fail("export_values_fuzzer", "a UTF-8 CLOB file was changed");
        return;
    }
    // A piece may hold fewer bytes of a malformed sequence: compare where the errors are.
    auto where = [](const std::string& error)
    { return error.substr(std::min(error.find(" at byte "), error.size())); };
    // An error without " at byte " yields an empty position, the same as no error at all, so
    // whether each side failed is compared separately. The contents count only when the file
    // conversion succeeded.
    if (where(wholeError) != where(fileError) || wholeError.empty() != fileError.empty() ||
        (fileError.empty() && file != whole))
        fuzz::Fail("export_values_fuzzer", "a CLOB file converted in pieces differs from its value");
    // Passes the refusal out of the WriteLOB callback as a PCIXFError, the type Ixf catches around
    // GetColumnData.
    if (!fileError.empty())
        throw PCIXFError(fileError);
}

// The flag bits are: 1 nullable, 2 code page 1208 instead of 1252, 4 NULL value, and bits 4 and 5
// the decimal digits, 0 to 3. For example, 0x25 is a nullable column holding NULL, with code page
// 1252 and two decimal digits. NULL in a column that is not nullable is a possible combination
// too.
void Ixf(size_t type, uint8_t flags, uint8_t size, const std::string& text)
{
    PCIXFContext context((flags & 2) != 0 ? 1208 : 1252, 1200);
    context.WriteLOB = [&](RSColumnDesc*, bool singleByteText)
    {
        // Pieces run from 1 to 16, never 0, and are small enough to split multi-byte characters:
        // size 35 gives 4.
        if (singleByteText)
            ClobFile(context, text, size % 16 + 1);
        return std::string("t.ixf.001.lob");
    };
    RSColumnDesc column(1);
    column.ColumnSize = size;
    column.DecimalDigits = static_cast<int16_t>(flags >> 4 & 3);
    column.Nullable = (flags & 1) != 0 ? 1 : 0;
    auto writer = CreatePCIXFDataWritter(context, &column, 1, 0, kIxfTypes[type], "C");
    if (writer == nullptr)
        fuzz::Fail("export_values_fuzzer", "no writer for a listed type");
    SetValue(column, text, (flags & 4) != 0);
    size_t length = 0;
    const unsigned char* record = nullptr;
    try
    {
        record = writer->GetColumnData(length);
    }
    catch (const PCIXFError& e)
    {
        if (std::strlen(e.what()) == 0)
            fuzz::Fail("export_values_fuzzer", "a refused value gave no reason");
        return;
    }
    // The first six characters are the decimal count of the bytes after them, so a 20-byte record
    // starts with "000014D". The length test must come first, because it keeps the other two from
    // reading a short or null record.
    if (length < 14 || record[6] != 'D' ||
        std::strtoul(std::string(reinterpret_cast<const char*>(record), 6).c_str(), nullptr, 10) !=
            length - 6)
        fuzz::Fail("export_values_fuzzer", "a D record's length field does not match its bytes");
}

// Bits 1 and 4 of the flags mean what they do in Ixf; bits 4 to 6 give a scale of 0 to 7. Size is
// cut to 0 to 39, so a zero size and a scale larger than the size are both tried.
void Btr(size_t type, uint8_t flags, uint8_t size, const std::string& text)
{
    const int scale = flags >> 4 & 7;
    auto format = CreateBtrieveTypeFormat(kBtrTypes[type], size % 40, scale, "C");
    if (format == nullptr)
        fuzz::Fail("export_values_fuzzer", "no formatter for a listed type");
    const bool nullable = (flags & 1) != 0;
    // The field with a guard byte on each side.
    std::vector<unsigned char> field(static_cast<size_t>(format->FieldBytes(nullable)) + 2, 0x5A);
    // Skips the front guard. With a 4-byte value in a nullable column the vector has 7 bytes: the
    // field at 1 to 5, the guards at 0 and 6.
    format->SetDestination(field.data() + 1);
    RSColumnDesc column(1);
    column.Nullable = nullable ? 1 : 0;
    SetValue(column, text, (flags & 4) != 0);
    try
    {
        format->Convert(&column);
    }
    catch (const CBtrieveFormatError& e)
    {
        // The ten characters compared include the column name "C" given to the factory above, so
        // the two must change together.
        if (std::strncmp(e.what(), "Column C: ", 10) != 0)
            fuzz::Fail("export_values_fuzzer", "a refused value does not name its column");
    }
    // Reached after a refusal as well, so a formatter that writes before it throws is also
    // checked.
    if (field.front() != 0x5A || field.back() != 0x5A)
        fuzz::Fail("export_values_fuzzer", "a field was written past its bytes");
}
void TextForms(uint8_t flags, const std::string& text)
{
    const std::string uuid = IntegerToUuidText(text);
    // A text of more than 32 characters must come back unchanged; a shorter one, even empty, must
    // give 32 digits and 4 hyphens.
    if (text.size() > 32 ? uuid != text : uuid.size() != 36)
        fuzz::Fail("export_values_fuzzer", "an integer's UUID text has the wrong length");
    std::string bytes;
    if (UuidTextToQuotedBytes(text, bytes))
    {
        size_t digits = 0;
        for (const char c : text)
            digits += c != '-' ? 1 : 0;
        // Hyphens are not counted: 32 digits make 16 bytes, 18 with the quotes.
        if (bytes.size() != digits / 2 + 2 || bytes.front() != '"' || bytes.back() != '"')
            fuzz::Fail("export_values_fuzzer", "a UUID's bytes are not half its digits between quotes");
    }
    if (BytesToHex(text, (flags & 1) != 0).size() != 2 * text.size())
        fuzz::Fail("export_values_fuzzer", "a value's hexadecimal digits are not twice its bytes");
    // The first line break separates the two interval arguments: "12\n5" passes "12" and "5".
    // Without one, the whole text is the first and the second is empty. The result is not checked.
    const size_t split = text.find('\n');
    std::string days;
    IntervalToDays(text.substr(0, split), split == std::string::npos ? std::string() : text.substr(split + 1),
                   days);
}
} // namespace

// Three control bytes come before the value text: the target, the flags and the size. The target
// is taken modulo 38: 0 to 16 pick a PC/IXF type, 17 to 36 a MicroKernel type and 37 the text
// forms, which ignore the size. A first byte of 20 therefore selects kBtrTypes[3], LONGVARCHAR.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without this, the control bytes would be read past the input and size - 3 would wrap around.
    // Exactly three bytes give an empty text.
    if (size < 3)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
    const size_t type = data[0] % (kIxfCount + kBtrCount + 1);
    if (type == kIxfCount + kBtrCount)
        TextForms(data[1], text);
    else if (type < kIxfCount)
        Ixf(type, data[1], data[2], text);
    else
        Btr(type - kIxfCount, data[1], data[2], text);
    return 0;
}
