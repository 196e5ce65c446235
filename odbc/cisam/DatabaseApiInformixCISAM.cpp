// The C-ISAM back-end over a private SQLite database: connect copies the system tables, catalog
// calls and statements run on the copy, user tables are copied once on first use.
#include "DatabaseApiInformixCISAM.h"

#include "CisamDataFile.h"
#include "CisamDateTime.h"
#include "MVDBModule.h"
#include "MVDBResources.h"
#include "MVEFile.h"
#include "MVProfile.h"
#include "MVXslt.h"
#include "ParserLoader.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int kSqliteSelectStylesheet = 308;

// The folder is one value for the whole process, shared by the back-end objects. Reads and writes
// must hold ParserFolderLock; RewriteStatement takes a copy under it.
std::string& ParserFolder()
{
    static std::string folder;
    return folder;
}

std::mutex& ParserFolderLock()
{
    static std::mutex lock;
    return lock;
}

void TraceFailure(const std::string& name)
{
    LogTrace(("\n" + name + " failed " + GetProfilerCallStack(10)).c_str());
}

// An argument text: null means "not given"; a negative length reads to the terminating zero.
bool ArgumentText(const SQLCHAR* text, SQLINTEGER length, std::string& out)
{
    if (text == nullptr)
        return false;
    const char* chars = reinterpret_cast<const char*>(text);
    // With a length given, the text still ends at the first zero byte: "abc" with length 4 gives
    // "abc". strnlen keeps the read inside the given length when no zero byte is there.
    out = length < 0 ? std::string(chars) : std::string(chars, strnlen(chars, static_cast<size_t>(length)));
    return true;
}

std::string Trim(const std::string& text)
{
    static const char* blanks = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(blanks);
    // Text of blanks alone gives an empty string. Past this test a non-blank character exists, so
    // find_last_not_of below finds one too.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// An ODBC search pattern ("%", "_", "\" escape) as a case-sensitive GLOB pattern; not given: all.
std::string PatternToGlob(const SQLCHAR* pattern, SQLSMALLINT length)
{
    std::string text;
    if (!ArgumentText(pattern, length, text))
        return "*";
    std::string glob;
    const auto literal = [&glob](char c)
    {
        // These three characters are special in GLOB; in brackets they match themselves, so a
        // literal "*" becomes "[*]".
        if (c == '*' || c == '?' || c == '[')
            glob += std::string("[") + c + "]";
        else
            glob += c;
    };
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // The escape takes the next character literally: "sys\_t%" becomes "sys_t*". A backslash
        // at the very end has nothing to escape and stands for itself.
        if (c == '\\' && i + 1 < text.size())
            literal(text[++i]);
        else if (c == '%')
            glob += '*';
        else if (c == '_')
            glob += '?';
        else
            literal(c);
    }
    return glob;
}

// Copies as much as fits, with a terminating zero, and reports the full length so that the caller
// can see a cut: "INFORMIX SE" into 8 bytes gives 7 characters and length 11. Either output
// pointer may be null.
void CopyOut(const std::string& text, SQLCHAR* buffer, SQLSMALLINT bufferLength, SQLSMALLINT* length)
{
    if (buffer != nullptr && bufferLength > 0)
    {
        const size_t size = std::min(text.size(), static_cast<size_t>(bufferLength - 1));
        memcpy(buffer, text.data(), size);
        buffer[size] = 0;
    }
    if (length != nullptr)
        *length = static_cast<SQLSMALLINT>(std::min<size_t>(text.size(), SHRT_MAX));
}

// trim(X): text without surrounding white space, null as the text "NULL", other values unchanged.
void TrimFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    switch (sqlite3_value_type(values[0]))
    {
    case SQLITE_TEXT:
    {
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
        const std::string trimmed =
            Trim(std::string(text, static_cast<size_t>(sqlite3_value_bytes(values[0]))));
        // SQLITE_TRANSIENT makes SQLite take its own copy, because the local string is gone when
        // this function returns.
        sqlite3_result_text(context, trimmed.c_str(), static_cast<int>(trimmed.size()), SQLITE_TRANSIENT);
        break;
    }
    case SQLITE_NULL:
        // The catalog statements compare trimmed names with GLOB. A null result would make that
        // comparison null and drop the row; the text "NULL" still matches the pattern "*".
        sqlite3_result_text(context, "NULL", 4, SQLITE_STATIC);
        break;
    default:
        sqlite3_result_value(context, values[0]);
        break;
    }
}

// hex(X): an integer's low 32 bits in upper-case hexadecimal, other values unchanged.
void HexFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type(values[0]) != SQLITE_INTEGER)
    {
        sqlite3_result_value(context, values[0]);
        return;
    }
    char text[16];
    // The mask keeps the two's complement bits of a negative number, so -1 gives "FFFFFFFF" and
    // 255 gives "FF".
    snprintf(text, sizeof text, "%X", static_cast<unsigned>(sqlite3_value_int64(values[0]) & 0xFFFFFFFFu));
    sqlite3_result_text(context, text, -1, SQLITE_TRANSIENT);
}

// UTF-8 as UTF-16 code units (SQLWCHAR); a byte that starts no valid sequence gives U+FFFD.
std::u16string Utf16Of(const char* text, size_t size)
{
    std::u16string wide;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    for (size_t i = 0; i < size;)
    {
        const unsigned char lead = bytes[i];
        // The number of continuation bytes follows from the top bits of the lead byte. A
        // continuation byte or another impossible lead gives -1 and is treated as invalid below.
        const int extra = lead < 0x80         ? 0
                          : (lead >> 5) == 6  ? 1
                          : (lead >> 4) == 14 ? 2
                          : (lead >> 3) == 30 ? 3
                                              : -1;
        char32_t cp = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        // The sequence must end inside the text, so a character cut off at the end is invalid and
        // no byte past the end is read.
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < size;
        for (int k = 1; valid && k <= extra; ++k)
        {
            const unsigned char next = bytes[i + static_cast<size_t>(k)];
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            wide += u'\uFFFD';
            // A bad sequence uses up one byte, not its announced length, so reading picks up again
            // at the very next byte and valid text after it is kept.
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        if (cp >= 0x10000)
        {
            // Code points above U+FFFF need a surrogate pair. U+1F600 leaves 0xF600 after the
            // subtraction; its upper bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            wide += static_cast<char16_t>(0xD800 + (cp >> 10));
            wide += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        else
            wide += static_cast<char16_t>(cp);
    }
    return wide;
}

// A value as text; a floating-point value in the fewest digits that read back as the same double.
// A SMALLFLOAT column's value is a float: its text reads back as the same float.
std::string ColumnText(sqlite3_stmt* statement, int index)
{
    if (sqlite3_column_type(statement, index) == SQLITE_FLOAT)
    {
        const double value = sqlite3_column_double(statement, index);
        const char* declared = sqlite3_column_decltype(statement, index);
        // The declared type is known for a direct table column; an expression has none and is
        // shown as a double. The cast back and forth makes sure that the value really is a float
        // before it gets fewer digits.
        const bool single = declared != nullptr && strcasecmp(declared, "SMALLFLOAT") == 0 &&
                            static_cast<double>(static_cast<float>(value)) == value;
        char text[40];
        // Starts with the digits the type surely keeps and adds one until the text reads back
        // equal, so 0.1 stays "0.1" and not "0.10000000000000001". With 17 digits a finite double
        // reads back exactly, so the loop needs no failure case.
        for (int digits = single ? 6 : 15; digits <= 17; ++digits)
        {
            snprintf(text, sizeof text, "%.*g", digits, value);
            if (single ? strtof(text, nullptr) == static_cast<float>(value) : strtod(text, nullptr) == value)
                break;
        }
        return text;
    }
    // The text must be fetched before its size: sqlite3_column_text may convert the value, and
    // sqlite3_column_bytes then gives the size of the converted text.
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, index)))
                           : std::string();
}

template <class T> void StoreNumber(char* buffer, int32_t size, T value, SQLLEN* indicator)
{
    // A bound buffer of an unknown length (0) is taken to hold the value, as ODBC does.
    if (size != 0 && static_cast<size_t>(size) < sizeof value)
        return;
    // memcpy is used because the caller's buffer need not be aligned for T.
    memcpy(buffer, &value, sizeof value);
    if (indicator != nullptr)
        *indicator = sizeof value;
}

// The deleter for prepared statements, given to the shared pointer of a statement handle and to
// the unique pointers of LoadDataToLocalBackEnd.
struct StatementCloser
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// Informix type names by type code, as the column catalog answers them.
const char* TypeNameOfCode(int code)
{
    // The default takes in the character codes 0 and 15 but unknown codes as well. A caller that
    // must tell them apart has to look at the code itself, as LoadDataToLocalBackEnd does for its
    // message.
    switch (code)
    {
    case 1:
        return "SMALLINT";
    case 2:
        return "INTEGER";
    case 3:
        return "FLOAT";
    case 4:
        return "SMALLFLOAT";
    case 5:
        return "DECIMAL";
    case 6:
        return "SERIAL";
    case 7:
        return "DATE";
    case 8:
        return "MONEY";
    case 10:
        return "DATETIME";
    case 11:
        return "BYTE";
    case 12:
        return "TEXT";
    case 13:
        return "VARCHAR";
    case 14:
        return "INTERVAL";
    case 16:
        return "NVARCHAR";
    case 17:
        return "INT8";
    case 18:
        return "SERIAL8";
    default:
        return "NCHAR";
    }
}

// The type name the column catalog gives: DATETIME and INTERVAL with their qualifier.
std::string TypeNameOfColumn(int code, int length)
{
    CisamQualifier qualifier;
    // No reason text is asked for: a qualifier that cannot be decoded falls back to the plain
    // name, DATETIME or INTERVAL.
    if ((code == 10 || code == 14) && DecodeCisamQualifier(length, code == 14, qualifier, nullptr))
        return CisamQualifierTypeName(qualifier);
    return TypeNameOfCode(code);
}

// Every value is read as text: the fixed-size types give their digits, floating-point ones the
// digits that read back as the same value, a date or time its text; DECIMAL and MONEY keep
// precision * 256 + scale (scale 255: floating decimal).
int ColumnSizeOfColumn(int code, int length)
{
    switch (code)
    {
    case 1:
        return 5;
    case 2:
    case 6:
    case 7:
        return 10;
    case 3:
        return 17;
    case 4:
        return 9;
    case 5:
    case 8:
        // DECIMAL(10,2) has length 10 * 256 + 2 = 2562, and 2562 / 256 gives the precision 10.
        return length / 256;
    case 10:
    case 14:
    {
        CisamQualifier qualifier;
        return DecodeCisamQualifier(length, code == 14, qualifier, nullptr)
                   ? CisamQualifierTextLength(qualifier)
                   : length;
    }
    case 11:
    case 12:
        return INT32_MAX;
    case 13:
    case 16:
        // The low byte is the maximum length; the high byte holds the reserved minimum and is left
        // out. A length of 10 * 256 + 40 = 2600 gives 40.
        return length % 256;
    case 17:
    case 18:
        return 20;
    default:
        return length;
    }
}

// Digits after the point; -1: none (NULL).
int DecimalDigitsOfColumn(int code, int length)
{
    switch (code)
    {
    case 10:
    case 14:
        // The low four bits are the last unit of the qualifier. Codes above 10 are fractions, so
        // 13 gives 3 digits, and a qualifier ending at seconds (10) gives 0.
        return (length & 15) > 10 ? (length & 15) - 10 : 0;
    case 5:
    case 8:
        return (length & 255) == 255 ? -1 : length & 255;
    case 1:
    case 2:
    case 3:
    case 4:
    case 17:
        return 0;
    default:
        return -1;
    }
}

// The ODBC data type of a column: BYTE and TEXT values are long (read in pieces, BYTE as bytes),
// every other value is read as text.
int DataTypeOfColumn(int code)
{
    return code == 11 ? SQL_LONGVARBINARY : code == 12 ? SQL_LONGVARCHAR : SQL_CHAR;
}

// informix_type(coltype, collength), informix_column_size, informix_decimal_digits and
// informix_data_type: the column catalog's facts of a column, for its statements and for the
// query set's copies.
void ColumnFactFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    // The type code is the low byte of coltype; higher bits are flags. A coltype of 258 is 256 + 2
    // and is read as code 2, INTEGER.
    const int code = sqlite3_value_int(values[0]) & 0xFF;
    // collength comes from a signed two-byte field, so a length with its top bit set arrives as a
    // negative number. The mask gives back the unsigned 16-bit value that the bytes hold.
    const int length = sqlite3_value_int(values[1]) & 0xFFFF;
    // The user data is the index of the function's name in the list registered by SQLConnect: 0
    // type, 1 size, 2 decimal digits (the default branch), 3 data type. List and cases must change
    // together.
    switch (reinterpret_cast<intptr_t>(sqlite3_user_data(context)))
    {
    case 0:
        sqlite3_result_text(context, TypeNameOfColumn(code, length).c_str(), -1, SQLITE_TRANSIENT);
        break;
    case 1:
        sqlite3_result_int(context, ColumnSizeOfColumn(code, length));
        break;
    case 3:
        sqlite3_result_int(context, DataTypeOfColumn(code));
        break;
    default:
    {
        const int digits = DecimalDigitsOfColumn(code, length);
        if (digits < 0)
            sqlite3_result_null(context);
        else
            sqlite3_result_int(context, digits);
    }
    }
}

// Reader type and bytes in the record of a column, from its Informix type code and length;
// false for a type without a reader rule.
bool StorageOfColumn(int code, int length, std::string& fieldType, int& size)
{
    switch (code)
    {
    case 0:
    case 15:
        fieldType = "char";
        size = length;
        return length > 0;
    case 1:
        fieldType = "int2";
        size = 2;
        return true;
    case 2:
    case 6:
        fieldType = "int4";
        size = 4;
        return true;
    case 3:
        fieldType = "double";
        size = 8;
        return true;
    case 4:
        fieldType = "float";
        size = 4;
        return true;
    case 5:
    case 8:
    {
        // Precision in the high byte, scale in the low one (255: floating decimal).
        const int precision = (length >> 8) & 0xFF;
        const int scale = length & 0xFF;
        fieldType = "decimal";
        // One byte of sign and exponent, then pairs of digits aligned on the point, so an odd
        // scale can cost an extra half pair. DECIMAL(10,2) takes 13 / 2 = 6 bytes; DECIMAL(10,3)
        // takes 14 / 2 = 7, with four pairs before the point and two after it.
        size = scale != 255 && scale % 2 == 1 ? (precision + 4) / 2 : (precision + 3) / 2;
        return precision > 0;
    }
    case 7:
        fieldType = "date";
        size = 4;
        return true;
    case 10:
    case 14:
    {
        CisamQualifier qualifier;
        if (!DecodeCisamQualifier(length, code == 14, qualifier, nullptr))
            return false;
        fieldType = code == 14 ? "interval" : "datetime";
        // The size depends on the qualifier: YEAR TO SECOND takes 1 + 14 / 2 = 8 bytes.
        size = CisamQualifierStorageSize(qualifier);
        return true;
    }
    case 11:
    case 12:
        // A descriptor of the value in the table's blob file.
        fieldType = code == 11 ? "byte" : "text";
        // The record holds this fixed descriptor, not the value, so a column with another length
        // is refused.
        size = 56;
        return length == 56;
    case 13:
    case 16:
        // Maximum length in the low byte (the high one is the reserved minimum); a length byte first.
        fieldType = "varchar";
        // A VARCHAR takes its full maximum in the record, whatever the value's length: a maximum
        // of 40 takes 41 bytes with the length byte.
        size = (length & 0xFF) + 1;
        return (length & 0xFF) > 0;
    case 17:
    case 18:
        fieldType = "int8";
        size = 8;
        return length == 8;
    default:
        return false;
    }
}

// The system tables cannot be looked up in themselves, so their layout is fixed here. Names, types
// and lengths are parallel arrays in record order, and SQLConnect passes their counts, 12 and 5.
// The lengths add up to the record length: 177 bytes for systables and 28 for syscolumns.
const char* const kSystemTablesColumns[] = {"tabname",  "owner", "dirpath", "tabid",   "rowsize", "ncols",
                                            "nindexes", "nrows", "created", "version", "tabtype", "audpath"};
const char* const kSystemTablesTypes[] = {"NCHAR",    "NCHAR",   "NCHAR", "SERIAL",  "SMALLINT", "SMALLINT",
                                          "SMALLINT", "INTEGER", "DATE",  "INTEGER", "NCHAR",    "NCHAR"};
const int kSystemTablesLengths[] = {18, 8, 64, 4, 2, 2, 2, 4, 4, 4, 1, 64};
const char* const kSystemColumnsColumns[] = {"colname", "tabid", "colno", "coltype", "collength"};
const char* const kSystemColumnsTypes[] = {"NCHAR", "INTEGER", "SMALLINT", "SMALLINT", "SMALLINT"};
const int kSystemColumnsLengths[] = {18, 4, 2, 2, 2};

} // namespace

// ---------------------------------------------------------------------------------------------
// Statement handle

CISAMStatementHandle::~CISAMStatementHandle()
{
    // The statement is finalized before the hold on its database is let go, because that hold may
    // be the last one and close the database.
    m_statement.reset();
    m_db.reset();
}

SQLRETURN CISAMStatementHandle::SQLBindCol(SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                                           SQLLEN bufferLength, SQLLEN* indicator)
{
    // ODBC counts columns from 1, the maps from 0. The four maps get their entries together here,
    // and SQLFetch relies on finding an index of m_types in the other three. The pointers are kept
    // as given, so the caller's buffers must live until they are unbound or replaced.
    const auto index = static_cast<int16_t>(column - 1);
    m_types[index] = type;
    m_buffers[index] = value;
    // Keeps the length between 0 and INT32_MAX, as it is stored in 32 bits; a negative length
    // becomes 0, which counts as unknown for numbers.
    m_lengths[index] = static_cast<int32_t>(std::max<SQLLEN>(std::min<SQLLEN>(bufferLength, INT32_MAX), 0));
    m_indicators[index] = indicator;
    return SQL_SUCCESS;
}

SQLRETURN CISAMStatementHandle::SQLNumResultCols(SQLSMALLINT* count)
{
    const int columns = m_statement ? sqlite3_column_count(m_statement.get()) : 0;
    if (count != nullptr)
        *count = static_cast<SQLSMALLINT>(columns);
    // A statement without result columns, or no statement at all, gives count 0 and SQL_ERROR.
    return columns != 0 ? SQL_SUCCESS : SQL_ERROR;
}

SQLRETURN CISAMStatementHandle::SQLDescribeCol(SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameMax,
                                               SQLSMALLINT* nameLength)
{
    // The column number counts from 1 here and from 0 in SQLite, hence the range test and the
    // subtraction below.
    if (!m_statement || column < 1 || column > sqlite3_column_count(m_statement.get()))
        return SQL_ERROR;
    const char* text = sqlite3_column_name(m_statement.get(), column - 1);
    CopyOut(text != nullptr ? text : "", name, nameMax, nameLength);
    return SQL_SUCCESS;
}

SQLRETURN CISAMStatementHandle::SQLColAttribute(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                                SQLSMALLINT bufferLength, SQLSMALLINT* length, SQLLEN* number)
{
    // A column is described as CHAR whatever its source type, in line with reading values as text.
    // The real type names come from SQLColumns.
    switch (field)
    {
    case SQL_DESC_NAME:
        // The result's column name, which a copy of a system table is keyed by.
        return SQLDescribeCol(column, static_cast<SQLCHAR*>(text), bufferLength, length);
    case SQL_DESC_TYPE_NAME:
        // "CHAR" only when it fits with its zero byte.
        if (text != nullptr && bufferLength >= 5)
            memcpy(text, "CHAR", 5);
        if (length != nullptr)
            *length = 4;
        return SQL_SUCCESS;
    case SQL_DESC_DISPLAY_SIZE:
        if (number != nullptr)
            *number = -1;
        return SQL_SUCCESS;
    case SQL_DESC_AUTO_UNIQUE_VALUE:
        return SQL_SUCCESS;
    default:
        return SQL_ERROR;
    }
}

SQLRETURN CISAMStatementHandle::SQLPrepare(const std::shared_ptr<sqlite3>& db, const char* text, int length)
{
    MV_PROFILE_SCOPE("CISAMStatementHandle::SQLPrepare");
    sqlite3_stmt* statement = nullptr;
    // A text without a statement in it, such as a lone comment, compiles without an error but
    // leaves a null pointer; it counts as a failure too. After a failure the handle keeps its
    // previous statement.
    if (!db || text == nullptr ||
        sqlite3_prepare_v2(db.get(), text, length < 0 ? -1 : length, &statement, nullptr) != SQLITE_OK ||
        statement == nullptr)
    {
        sqlite3_finalize(statement);
        TraceFailure("CISAMStatementHandle::SQLPrepare");
        return SQL_ERROR;
    }
    // The order matters when the handle is used again after a new connect: the old statement is
    // finalized first, and then the assignment to m_db may let go of the old database. Holding
    // m_db keeps the temporary database open for as long as this statement may use it.
    m_statement.reset(statement, StatementCloser());
    m_db = db;
    m_onRow = false;
    return SQL_SUCCESS;
}

void CISAMStatementHandle::Close()
{
    // The statement stays prepared and keeps its parameters; it is merely rewound, so that it can
    // be run again. Column bindings stay too, until Unbind.
    if (m_statement)
        sqlite3_reset(m_statement.get());
    m_onRow = false;
}

void CISAMStatementHandle::Unbind()
{
    // The four maps are emptied together, as SQLFetch walks one of them and looks up the others by
    // the same index.
    m_types.clear();
    m_buffers.clear();
    m_lengths.clear();
    m_indicators.clear();
}

void CISAMStatementHandle::ResetParameters()
{
    if (m_statement)
        sqlite3_clear_bindings(m_statement.get());
}

SQLRETURN CISAMStatementHandle::Reset()
{
    // This prepares a run but executes nothing: the first SQLFetch steps the statement and does
    // the work.
    m_onRow = false;
    return m_statement && sqlite3_reset(m_statement.get()) == SQLITE_OK ? SQL_SUCCESS : SQL_ERROR;
}

SQLRETURN CISAMStatementHandle::BindParameter(int index, const std::string& text)
{
    // Parameters count from 1, as in "?1". SQLite copies the text, so the caller may pass a
    // temporary string.
    return m_statement && sqlite3_bind_text(m_statement.get(), index, text.c_str(),
                                            static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK
               ? SQL_SUCCESS
               : SQL_ERROR;
}

SQLRETURN CISAMStatementHandle::SQLFetch()
{
    MV_PROFILE_SCOPE("CISAMStatementHandle::SQLFetch");
    if (!m_statement)
        return SQL_ERROR;
    const int rc = sqlite3_step(m_statement.get());
    m_onRow = rc == SQLITE_ROW;
    // The offsets of values read in pieces belong to the row just left; without clearing them,
    // GetData would go on in the middle of a value of the new row.
    m_pieces.clear();
    if (rc == SQLITE_DONE)
        return SQL_NO_DATA;
    if (rc != SQLITE_ROW)
        return SQL_ERROR;
    // The bound columns are stored right after the step. One that cannot be converted fails the
    // whole fetch, though the statement already stands on the new row.
    for (const auto& [index, type] : m_types)
        if (StoreColumn(index, type, static_cast<char*>(m_buffers[index]), m_lengths[index],
                        m_indicators[index]) != SQL_SUCCESS)
            return SQL_ERROR;
    return SQL_SUCCESS;
}

SQLRETURN CISAMStatementHandle::GetData(SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER buffer,
                                        SQLLEN length, SQLLEN* indicator)
{
    if (!m_statement || !m_onRow || column < 1)
        return SQL_ERROR;
    const int index = static_cast<int>(column) - 1;
    sqlite3_stmt* statement = m_statement.get();
    // Reading in pieces applies to text and bytes with a real buffer. Numbers, nulls, missing
    // columns and calls without room are answered in one go by StoreColumn, which leaves no offset
    // behind.
    if ((type != SQL_C_CHAR && type != SQL_C_WCHAR && type != SQL_C_BINARY) || buffer == nullptr ||
        length <= 0 || index >= sqlite3_column_count(statement) ||
        sqlite3_column_type(statement, index) == SQLITE_NULL)
        return StoreColumn(index, type, static_cast<char*>(buffer),
                           static_cast<int32_t>(std::min<SQLLEN>(length, INT32_MAX)), indicator);
    // A long value comes in pieces: each call goes on where the last one stopped, the call after
    // the last piece answers no data.
    std::string value;
    if (type == SQL_C_CHAR)
        value = ColumnText(statement, index);
    else if (type == SQL_C_WCHAR)
    {
        const std::string text = ColumnText(statement, index);
        const std::u16string wide = Utf16Of(text.data(), text.size());
        // The offsets below count bytes, so the UTF-16 text is kept as its raw bytes, two for each
        // code unit.
        value.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    }
    else if (const void* bytes = sqlite3_column_blob(statement, index))
        value.assign(static_cast<const char*>(bytes),
                     static_cast<size_t>(sqlite3_column_bytes(statement, index)));
    const auto taken = m_pieces.find(index);
    const size_t offset = taken != m_pieces.end() ? taken->second : 0;
    // An empty value has an offset of 0 from its first call on, so the existence of the entry is
    // tested as well: the first call gives an empty value with success, the second gives no data.
    if (taken != m_pieces.end() && offset >= value.size())
        return SQL_NO_DATA;
    const size_t terminator = type == SQL_C_CHAR ? 1 : type == SQL_C_WCHAR ? 2 : 0;
    // Room for data is what remains after the terminator; a buffer no larger than its terminator
    // gets no data.
    size_t room = static_cast<size_t>(length) > terminator ? static_cast<size_t>(length) - terminator : 0;
    if (type == SQL_C_WCHAR)
        room -= room % 2;
    // Ten characters read into a 5-byte buffer come as 4, 4 and 2, with 10, 6 and 2 in the
    // indicator. The first two calls answer SQL_SUCCESS_WITH_INFO, the third SQL_SUCCESS and the
    // fourth SQL_NO_DATA.
    const size_t rest = value.size() - offset;
    const size_t copied = std::min(rest, room);
    memcpy(buffer, value.data() + offset, copied);
    if (terminator > 0 && copied + terminator <= static_cast<size_t>(length))
        memset(static_cast<char*>(buffer) + copied, 0, terminator);
    if (indicator != nullptr)
        *indicator = static_cast<SQLLEN>(rest);
    // The offset counts bytes of the value as converted for this C type, so a column must be read
    // to its end with one type.
    m_pieces[index] = offset + copied;
    return copied < rest ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN CISAMStatementHandle::StoreColumn(int index, SQLSMALLINT type, char* buffer, int32_t size,
                                            SQLLEN* indicator)
{
    sqlite3_stmt* statement = m_statement.get();
    const int columns = sqlite3_column_count(statement);
    // The buffer is cleared first. The text cases below rely on it for their terminating zeros,
    // and a null value leaves no bytes of the previous row behind.
    if (buffer != nullptr && size > 0)
        memset(buffer, 0, static_cast<size_t>(size));
    // A column the result does not have reads as null.
    if (index < 0 || index >= columns || sqlite3_column_type(statement, index) == SQLITE_NULL)
    {
        if (indicator != nullptr)
            *indicator = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    // With no buffer there is nothing to store. A null has already been reported through the
    // indicator above.
    if (buffer == nullptr)
        return SQL_SUCCESS;
    switch (type)
    {
    case SQL_C_CHAR:
    {
        // Without room even for the terminating zero nothing is copied, and the size - 1 below
        // cannot become negative.
        if (size <= 0)
            break;
        const std::string value = ColumnText(statement, index);
        const size_t bytes = value.size();
        const size_t copied = std::min(bytes, static_cast<size_t>(size - 1));
        memcpy(buffer, value.data(), copied);
        // The whole length, as ODBC has it, so that a caller sees a cut value.
        if (indicator != nullptr)
            *indicator = static_cast<SQLLEN>(bytes);
        if (copied < bytes)
            LogPrint("Data was truncated\n");
        break;
    }
    case SQL_C_BINARY:
    {
        // The pointer is null for an empty blob, so the copy below is skipped when there are no
        // bytes.
        const auto* value = static_cast<const char*>(sqlite3_column_blob(statement, index));
        const auto bytes = static_cast<size_t>(sqlite3_column_bytes(statement, index));
        const size_t copied = std::min(bytes, static_cast<size_t>(std::max(size, 0)));
        if (copied > 0)
            memcpy(buffer, value, copied);
        if (indicator != nullptr)
            *indicator = static_cast<SQLLEN>(bytes);
        if (copied < bytes)
            LogPrint("Data was truncated\n");
        break;
    }
    case SQL_C_WCHAR:
    {
        const std::string value = ColumnText(statement, index);
        const std::u16string wide = Utf16Of(value.data(), value.size());
        // Counts whole code units and leaves two bytes for the terminator: a 10-byte buffer takes
        // 4 units.
        const size_t room = size >= 2 ? static_cast<size_t>(size - 2) / 2 : 0;
        const size_t copied = std::min(wide.size(), room);
        memcpy(buffer, wide.data(), copied * 2);
        if (indicator != nullptr)
            *indicator = static_cast<SQLLEN>(wide.size() * 2);
        if (copied < wide.size())
            LogPrint("Data was truncated\n");
        break;
    }
    // Numeric C types let SQLite convert the value. Text from a DECIMAL column is read as a
    // number, and text that does not start with one gives 0.
    case SQL_C_DOUBLE:
        StoreNumber(buffer, size, sqlite3_column_double(statement, index), indicator);
        break;
    case SQL_C_FLOAT:
        StoreNumber(buffer, size, static_cast<float>(sqlite3_column_double(statement, index)), indicator);
        break;
    case SQL_C_SBIGINT:
        StoreNumber(buffer, size, static_cast<int64_t>(sqlite3_column_int64(statement, index)), indicator);
        break;
    case SQL_C_LONG:
    case SQL_C_SLONG:
    {
        const auto value = static_cast<int32_t>(sqlite3_column_int64(statement, index));
        memcpy(buffer, &value, sizeof value);
        if (indicator != nullptr)
            *indicator = 4;
        break;
    }
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    {
        const auto value = static_cast<int16_t>(sqlite3_column_int64(statement, index));
        memcpy(buffer, &value, sizeof value);
        if (indicator != nullptr)
            *indicator = 2;
        break;
    }
    default:
        // A value is never dropped silently: a type without a conversion fails the fetch.
        LogPrintF("C-ISAM column %d: C type %d is not supported\n", index + 1, static_cast<int>(type));
        return SQL_ERROR;
    }
    return SQL_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Back-end

CDatabaseApiInformixCISAM::~CDatabaseApiInformixCISAM()
{
    // Statement handles that still exist hold the database as well, so the file goes away when the
    // last of them is destroyed with the map.
    ReleaseTempDb();
}

void CDatabaseApiInformixCISAM::SetParserFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> hold(ParserFolderLock());
    ParserFolder() = folder;
}

CISAMStatementHandle* CDatabaseApiInformixCISAM::Handle(SQLHSTMT stmt) const
{
    // The handle value is merely a key here and is not read through until it is found. A handle
    // already dropped, or one not made by SQLAllocStmt, gives null.
    const auto found = m_statements.find(stmt);
    return found != m_statements.end() ? found->second.get() : nullptr;
}

SQLRETURN CDatabaseApiInformixCISAM::NotSupported(const char* operation)
{
    // IM001 is ODBC's state for a function the driver does not have. A state must have five
    // characters, because SQLError copies five and the zero.
    m_lastError = std::string("Driver does not support this function (") + operation + ")";
    m_lastState = "IM001";
    m_lastErrorCode = 0;
    TraceFailure(std::string("CDatabaseApiInformixCISAM::") + operation);
    return SQL_ERROR;
}

SQLRETURN CDatabaseApiInformixCISAM::Fail(const char* operation, const std::string& reason)
{
    // Without a reason the state and message of an earlier step stay as they are. An outer method
    // can thus pass on a failure without hiding the text that an inner one, such as LoadData, has
    // set.
    if (!reason.empty())
    {
        m_lastState = "HY000";
        m_lastError = reason;
        m_lastErrorCode = m_localDb ? sqlite3_errcode(m_localDb.get()) : 0;
    }
    TraceFailure(std::string("CDatabaseApiInformixCISAM::") + operation);
    return SQL_ERROR;
}

void CDatabaseApiInformixCISAM::ReleaseTempDb()
{
    // The holder's release closes the database and deletes its file once no statement holds it.
    m_localDb.reset();
    m_tempPath.clear();
}

std::string CDatabaseApiInformixCISAM::GetSourceDir(const std::string& dataSourceFile)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::GetSourceDir");
    char folder[1024] = {0};
    // The data source file is an INI file, and its path serves as the data source name. The buffer
    // is zeroed and the default is empty, so a missing file, section or key ends in the same test
    // below.
    GetPrivateProfileString("MIGRAVA", "SOURCE_FOLDER", "", folder, sizeof folder, dataSourceFile.c_str());
    if (folder[0] == '\0')
    {
        TraceFailure("CDatabaseApiInformixCISAM::GetSourceDir");
        // SQLConnect catches this and, as no message has been set by then, writes the one about
        // SOURCE_FOLDER.
        throw -1;
    }
    return folder;
}

std::string CDatabaseApiInformixCISAM::GetSQLiteTabName(const std::string& owner, const std::string& table)
{
    // Owner and table become one quoted identifier with the point inside it: "informix.systables"
    // is a single SQLite table name, not a table of a schema. A quote inside a name is doubled.
    // LoadDataToLocalBackEnd looks up the same name without the quotes.
    std::string name = "\"";
    for (const char c : owner + "." + table)
    {
        name += c;
        if (c == '"')
            name += '"';
    }
    return name + "\"";
}

std::string CDatabaseApiInformixCISAM::CreateDDL(const std::string& owner, const std::string& table,
                                                 const std::vector<std::string>& names,
                                                 const std::vector<std::string>& types)
{
    // The columns are created in the order of names, which must be the order of the fields handed
    // to the loader, since LoadData passes no column names.
    std::string ddl = "create table " + GetSQLiteTabName(owner, table) + " (\n";
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            ddl += ",\n";
        // Column names are quoted identifiers: any name of the source is one column.
        ddl += '"';
        for (const char c : names[i])
        {
            ddl += c;
            if (c == '"')
                ddl += '"';
        }
        // A name without a matching type gets an empty type text, which InformixToSQLiteType turns
        // into BLOB.
        ddl += "\"  " + InformixToSQLiteType(i < types.size() ? types[i] : std::string());
    }
    return ddl + ");";
}

// The order of the tests matters, because later ones look for parts of a name. "DECIMAL TEXT" gets
// text affinity in SQLite, as its name contains TEXT.
std::string CDatabaseApiInformixCISAM::InformixToSQLiteType(const std::string& type)
{
    // Decimals keep every digit as text (a REAL keeps 15); floating-point columns keep their
    // kind, so that a SMALLFLOAT reads back as a float.
    if (type == "DECIMAL" || type == "MONEY")
        return "DECIMAL TEXT";
    if (type == "SMALLFLOAT" || type == "FLOAT")
        return type;
    // Must come before the search for INT: "INTERVAL" contains it, and the column would become an
    // INTEGER. The comparison covers the start of the name, so a name followed by its qualifier
    // matches too.
    if (type.compare(0, 8, "DATETIME") == 0 || type.compare(0, 8, "INTERVAL") == 0)
        return "TEXT";
    if (type.find("INT") != std::string::npos || type.find("SERIAL") != std::string::npos)
        return "INTEGER";
    if (type.find("DECIMAL") != std::string::npos)
        return "FLOAT";
    if (type.find("CHAR") != std::string::npos || type == "TEXT")
        return "TEXT";
    // DATE and BYTE end here. A BLOB column has no affinity, so SQLite keeps the loaded value in
    // the form in which it is stored.
    return "BLOB";
}

// Gives the loader's field type for the fixed layouts of the system tables; user tables get theirs
// from StorageOfColumn. SMALLINT of length 2 gives "int2" and SERIAL of length 4 gives "int4".
// SMALLFLOAT must be tested before FLOAT, which is part of its name.
std::string CDatabaseApiInformixCISAM::InformixToMVExtractType(const std::string& type, int length)
{
    if (type.find("INT") != std::string::npos || type.find("SERIAL") != std::string::npos)
        return "int" + std::to_string(length);
    if (type.find("SMALLFLOAT") != std::string::npos)
        return "float";
    if (type.find("FLOAT") != std::string::npos)
        return "double";
    if (type.find("DECIMAL") != std::string::npos)
        return "decimal";
    if (type.find("CHAR") != std::string::npos)
        return "char";
    if (type.find("DATE") != std::string::npos)
        return "date";
    return type;
}

long CDatabaseApiInformixCISAM::CountRows(const std::string& localName)
{
    sqlite3_stmt* raw = nullptr;
    // Stays -1 when the query cannot run, so a failure differs from an empty table, for which
    // SQLConnect has its own message. localName must already be quoted by GetSQLiteTabName.
    long count = -1;
    if (m_localDb &&
        sqlite3_prepare_v2(m_localDb.get(), ("select count(*) from " + localName + ";").c_str(), -1, &raw,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(raw) == SQLITE_ROW)
        count = static_cast<long>(sqlite3_column_int64(raw, 0));
    sqlite3_finalize(raw);
    return count;
}

int CDatabaseApiInformixCISAM::Execute(const std::string& text)
{
    char* error = nullptr;
    if (!m_localDb || sqlite3_exec(m_localDb.get(), text.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
    {
        // sqlite3_exec allocates the message, so it is copied into m_lastError and then released
        // with sqlite3_free. Without a database the pointer is still null and a fixed text is
        // used.
        m_lastError = error != nullptr ? error : "no local database";
        m_lastErrorCode = m_localDb ? sqlite3_errcode(m_localDb.get()) : 0;
        sqlite3_free(error);
        return -1;
    }
    return 0;
}

int CDatabaseApiInformixCISAM::LoadData(const std::string& owner, const std::string& table,
                                        const std::string& baseName, const std::vector<CopyColumn>& columns)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::LoadData");
    const std::string path = MakeAbsolutePath(m_sourceFolder, baseName + ".dat");
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
    {
        // The message is set before Fail is called without a reason, so the path reaches the
        // caller through SQLError.
        LogPrint(("Unable to find file: " + path + "\n").c_str());
        m_lastError = "Unable to find file: " + path;
        return Fail("LoadData");
    }
    // The sum of the column sizes is the record length given to the loader, so a column left out
    // or given a wrong size would shift the fields after it.
    int length = 0;
    for (const CopyColumn& c : columns)
        length += c.size;
    // The loader takes its options like a command line, with the program name first.
    std::vector<std::string> arguments = {"LoadDatFile", "-i", path, "-l", std::to_string(length)};
    // BYTE and TEXT values live in the table's blob file.
    if (std::any_of(columns.begin(), columns.end(),
                    [](const CopyColumn& c) { return c.fieldType == "byte" || c.fieldType == "text"; }))
    {
        arguments.push_back("-b");
        arguments.push_back(MakeAbsolutePath(m_sourceFolder, baseName + ".blb"));
    }
    int offset = 0;
    for (const CopyColumn& c : columns)
    {
        arguments.push_back("-t");
        // Byte ranges count from 0 and include their last byte. For syscolumns the fields are
        // char=0-17, int4=18-21, int2=22-23, int2=24-25 and int2=26-27 in a record of 28. A
        // DATETIME YEAR TO SECOND at the start would be "datetime=0-7 3594", with its qualifier
        // after the range.
        arguments.push_back(c.fieldType + "=" + std::to_string(offset) + "-" +
                            std::to_string(offset + c.size - 1) +
                            (c.qualifier != 0 ? " " + std::to_string(c.qualifier) : std::string()));
        offset += c.size;
    }
    // These pointers look into the strings of arguments, so that vector must be complete by now
    // and must not change before the call returns.
    std::vector<const char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    if (LoadDatFile(static_cast<int>(argv.size()), argv.data(), m_localDb.get(),
                    GetSQLiteTabName(owner, table).c_str()) != 0)
    {
        m_lastError = "Loading " + path + " failed";
        return Fail("LoadData");
    }
    return 0;
}

int CDatabaseApiInformixCISAM::CopyTable(const std::string& owner, const std::string& table,
                                         const std::string& baseName, const std::vector<CopyColumn>& columns)
{
    // Splits the column list into the two parallel lists that CreateDDL takes; LoadData below gets
    // the same columns in the same order.
    std::vector<std::string> names;
    std::vector<std::string> types;
    for (const CopyColumn& c : columns)
    {
        names.push_back(c.name);
        types.push_back(c.type);
    }
    if (Execute(CreateDDL(owner, table, names, types)) != 0)
        return -1;
    if (LoadData(owner, table, baseName, columns) != 0)
    {
        // No empty copy stays behind to be taken for a loaded table.
        const std::string kept = m_lastError;
        // LoadDataToLocalBackEnd takes the existence of a table as proof that it is loaded. The
        // message is saved first, since a failing drop would replace it.
        Execute("drop table if exists " + GetSQLiteTabName(owner, table) + ";");
        m_lastError = kept;
        return -1;
    }
    return 0;
}

std::string CDatabaseApiInformixCISAM::RewriteStatement(const std::string& text)
{
    // The folder is copied under the lock, and the parser then runs without it, so a long parse
    // does not hold up other sessions.
    std::string folder;
    {
        std::lock_guard<std::mutex> hold(ParserFolderLock());
        folder = ParserFolder();
    }
    std::string xml;
    ParseSqlToXml(text.c_str(), "ANSI", xml, folder);
    // The text is compared letter by letter with the parser's answer, spelling included. A
    // statement that the parser cannot read goes to SQLite as it is, without a warning, and SQLite
    // then decides whether it is valid.
    if (xml == "<Error>Can not pars sql</Error>")
        return text;
    const auto unchanged = [&](const char* why)
    {
        // One warning is enough for a back-end object: the cause is the set-up and would come back
        // with each statement.
        if (!m_rewriteWarned)
            LogTraceF("\nWARNING C-ISAM statements are prepared unchanged: %s", why);
        m_rewriteWarned = true;
        return text;
    };
    // Other errors of the parser end here. The test for the exact parse error above must come
    // first, because it starts with the same tag.
    if (xml.compare(0, 7, "<Error>") == 0)
        return unchanged(xml.c_str());
    // The stylesheet is loaded at the first statement that needs it and then kept. After a failure
    // it is cleared again, so a partly filled text is not taken for a loaded one and the next
    // statement tries anew.
    if (m_stylesheet.empty() && GetXsltText(m_stylesheet, kSqliteSelectStylesheet) != 0)
    {
        m_stylesheet.clear();
        return unchanged("stylesheet 308 (SQLiteSelect.xslt) missing");
    }
    std::shared_ptr<xml::XMLTransformer> transformer = xml::CreateXMLTransformer(0);
    // SQLPrepare catches this and reports that the rewrite failed. Unlike a parser error, a
    // failing transformation does not fall back to the original text.
    if (!transformer || !transformer->LoadStylesheet(m_stylesheet) || !transformer->LoadInput(xml, "") ||
        !transformer->Transform())
        throw -1;
    const std::string result = transformer->GetResult();
    // The stylesheet can answer with the parse error as plain text, without the tag; the original
    // statement is then used.
    return result == "Can not pars sql" ? text : result;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLPrepare");
    CISAMStatementHandle* handle = Handle(stmt);
    std::string statement;
    if (handle == nullptr || !ArgumentText(text, length, statement))
        return Fail("SQLPrepare");
    try
    {
        statement = Trim(statement);
        // The parser gets a statement that ends in a semicolon: "select 1 " becomes "select 1;",
        // and one that already ends so is left alone.
        if (statement.empty() || statement.back() != ';')
            statement += ';';
        const std::string rewritten = RewriteStatement(statement);
        if (handle->SQLPrepare(m_localDb, rewritten.c_str(), -1) != SQL_SUCCESS)
        {
            // SQLite's message is read at once, before another call on the same connection can
            // replace it.
            m_lastError = m_localDb ? sqlite3_errmsg(m_localDb.get()) : "not connected";
            m_lastErrorCode = m_localDb ? sqlite3_errcode(m_localDb.get()) : 0;
            return SQL_ERROR;
        }
        return SQL_SUCCESS;
    }
    catch (...)
    {
        return Fail("SQLPrepare", "statement rewrite failed");
    }
}

SQLRETURN CDatabaseApiInformixCISAM::SQLExecute(SQLHSTMT stmt)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLExecute");
    CISAMStatementHandle* handle = Handle(stmt);
    if (handle == nullptr)
        return Fail("SQLExecute");
    // Rewinds the statement so that the next SQLFetch gives the first row; nothing is run here.
    return handle->Reset();
}

SQLRETURN CDatabaseApiInformixCISAM::SQLFetch(SQLHSTMT stmt)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLFetch");
    CISAMStatementHandle* handle = Handle(stmt);
    if (handle == nullptr)
        return Fail("SQLFetch");
    const SQLRETURN rc = handle->SQLFetch();
    // The end of the rows is SQL_NO_DATA and leaves the last error untouched.
    if (rc == SQL_ERROR && m_localDb)
    {
        m_lastError = sqlite3_errmsg(m_localDb.get());
        m_lastErrorCode = sqlite3_errcode(m_localDb.get());
    }
    return rc;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLFreeStmt");
    // Freeing a null handle counts as success, while a handle that is not in the map is answered
    // with SQL_INVALID_HANDLE.
    if (stmt == SQL_NULL_HSTMT)
        return SQL_SUCCESS;
    CISAMStatementHandle* handle = Handle(stmt);
    if (handle == nullptr)
    {
        TraceFailure("CDatabaseApiInformixCISAM::SQLFreeStmt");
        return SQL_INVALID_HANDLE;
    }
    switch (option)
    {
    case SQL_DROP:
        // Erasing the entry destroys the handle object and finalizes its statement, so the handle
        // value must not be used afterwards. The other options keep the handle.
        m_statements.erase(stmt);
        break;
    case SQL_CLOSE:
        handle->Close();
        break;
    case SQL_UNBIND:
        handle->Unbind();
        break;
    case SQL_RESET_PARAMS:
        handle->ResetParameters();
        break;
    default:
        return Fail("SQLFreeStmt", "Invalid SQLFreeStmt option " + std::to_string(option));
    }
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLNumResultCols");
    CISAMStatementHandle* handle = Handle(stmt);
    if (handle == nullptr)
        return Fail("SQLNumResultCols");
    return handle->SQLNumResultCols(count);
}

SQLRETURN CDatabaseApiInformixCISAM::SQLColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                                     SQLPOINTER text, SQLSMALLINT bufferLength,
                                                     SQLSMALLINT* length, SQLLEN* number)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLColAttribute");
    CISAMStatementHandle* handle = Handle(stmt);
    if (handle == nullptr)
        return Fail("SQLColAttribute");
    return handle->SQLColAttribute(column, field, text, bufferLength, length, number);
}

SQLRETURN CDatabaseApiInformixCISAM::SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type,
                                                SQLPOINTER value, SQLLEN bufferLength, SQLLEN* indicator)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLBindCol");
    CISAMStatementHandle* handle = Handle(stmt);
    // Column 0 is ODBC's bookmark column. It is refused here because the handle would turn it into
    // index -1.
    if (handle == nullptr || column == 0)
        return Fail("SQLBindCol");
    return handle->SQLBindCol(column, type, value, bufferLength, indicator);
}

SQLRETURN CDatabaseApiInformixCISAM::SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type,
                                                SQLPOINTER buffer, SQLLEN length, SQLLEN* indicator)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLGetData");
    CISAMStatementHandle* handle = Handle(stmt);
    const SQLRETURN rc =
        handle != nullptr ? handle->GetData(column, type, buffer, length, indicator) : SQL_ERROR;
    // SQL_NO_DATA and SQL_SUCCESS_WITH_INFO are normal answers while a value is read in pieces, so
    // they are passed on without a trace.
    if (rc == SQL_ERROR)
        return Fail("SQLGetData");
    return rc;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLMoreResults(SQLHSTMT)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLMoreResults");
    return Fail("SQLMoreResults");
}

SQLRETURN CDatabaseApiInformixCISAM::SQLTables(SQLHSTMT stmt, SQLCHAR*, SQLSMALLINT, SQLCHAR* schema,
                                               SQLSMALLINT schemaLength, SQLCHAR* table,
                                               SQLSMALLINT tableLength, SQLCHAR*, SQLSMALLINT)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLTables");
    CISAMStatementHandle* handle = Handle(stmt);
    if (handle == nullptr)
        return Fail("SQLTables");
    // Patterns are parameters, matched against the trimmed names. The type column lets a caller
    // that filters rows by table type keep them.
    const std::string query =
        "select 1, trim(owner), trim(tabname),\n"
        " case when tabid < 100 then 'SYSTEM TABLE' when trim(tabtype) = 'V' then 'VIEW'\n"
        "  else 'TABLE' end, ''\nfrom " +
        GetSQLiteTabName("informix", "systables") +
        " where trim(owner) glob ?1 and trim(tabname) glob ?2 order by tabid;";
    // The columns stand in ODBC's order: catalog, owner, name, type, remarks. GLOB respects upper
    // and lower case, and a pattern that is not given becomes "*". Table ids below 100 belong to
    // the system catalog. A missing connection fails in the handle's SQLPrepare, which tests the
    // database pointer.
    if (handle->SQLPrepare(m_localDb, query.c_str(), -1) != SQL_SUCCESS ||
        handle->BindParameter(1, PatternToGlob(schema, schemaLength)) != SQL_SUCCESS ||
        handle->BindParameter(2, PatternToGlob(table, tableLength)) != SQL_SUCCESS)
        return Fail("SQLTables", m_localDb ? sqlite3_errmsg(m_localDb.get()) : "not connected");
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLProcedures(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                                   SQLCHAR*, SQLSMALLINT)
{
    return -3;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLColumns(SQLHSTMT stmt, SQLCHAR*, SQLSMALLINT, SQLCHAR* schema,
                                                SQLSMALLINT schemaLength, SQLCHAR* table,
                                                SQLSMALLINT tableLength, SQLCHAR* column,
                                                SQLSMALLINT columnLength)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLColumns");
    CISAMStatementHandle* handle = Handle(stmt);
    if (handle == nullptr)
        return Fail("SQLColumns");
    // Names and order follow ODBC's SQLColumns result, so callers may read it by position or by
    // name. The informix_ functions are the ones SQLConnect registers on this connection. A
    // coltype of 5 with collength 2562 gives DECIMAL, size 10 and 2 decimal digits, with SQL_CHAR
    // as data type, since the value is read as text.
    const std::string query =
        "select NULL as TABLE_CAT, trim(st.owner) as TABLE_SCHEM, trim(st.tabname) as TABLE_NAME,\n"
        " trim(c.colname) as COLUMN_NAME, informix_data_type(c.coltype, c.collength) as DATA_TYPE,\n"
        " informix_type(c.coltype, c.collength) as TYPE_NAME,\n"
        " informix_column_size(c.coltype, c.collength) as COLUMN_SIZE, NULL as BUFFER_LENGTH,\n"
        " informix_decimal_digits(c.coltype, c.collength) as DECIMAL_DIGITS,\n"
        " 10 as NUM_PREC_RADIX, 1 as NULLABLE, '' as REMARKS, '' as COLUMN_DEF, c.coltype as SQL_DATA_TYPE,\n"
        " NULL as SQL_DATETIME_SUB, NULL as CHAR_OCTET_LENGTH, 1 as ORDINAL_POSITION, 'YES' as IS_NULLABLE\n"
        "from " +
        GetSQLiteTabName("informix", "systables") + " st join " + GetSQLiteTabName("informix", "syscolumns") +
        " c on st.tabid = c.tabid\n"
        "where trim(st.owner) glob ?1 and trim(st.tabname) glob ?2 and trim(c.colname) glob ?3\n"
        "order by st.tabid, c.colno;";
    if (handle->SQLPrepare(m_localDb, query.c_str(), -1) != SQL_SUCCESS ||
        handle->BindParameter(1, PatternToGlob(schema, schemaLength)) != SQL_SUCCESS ||
        handle->BindParameter(2, PatternToGlob(table, tableLength)) != SQL_SUCCESS ||
        handle->BindParameter(3, PatternToGlob(column, columnLength)) != SQL_SUCCESS)
        return Fail("SQLColumns", m_localDb ? sqlite3_errmsg(m_localDb.get()) : "not connected");
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLGetTypeInfo(SQLHSTMT, SQLSMALLINT)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLGetTypeInfo");
    return Fail("SQLGetTypeInfo");
}

SQLRETURN CDatabaseApiInformixCISAM::SQLError(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR* state,
                                              SQLINTEGER* nativeError, SQLCHAR* message,
                                              SQLSMALLINT bufferLength, SQLSMALLINT* length)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLError");
    // The back-end's own message goes first; SQLite's is asked for when there is none. Reading
    // does not clear the message, so a second call gives the same text again.
    std::string text = m_lastError;
    int code = m_lastErrorCode;
    if (text.empty() && m_localDb)
    {
        text = sqlite3_errmsg(m_localDb.get());
        code = sqlite3_errcode(m_localDb.get());
    }
    // Copies five characters and the terminating zero, so the caller's state buffer needs six
    // bytes.
    if (state != nullptr)
        memcpy(state, m_lastState.c_str(), 6);
    if (nativeError != nullptr)
        *nativeError = code;
    CopyOut(text, message, bufferLength, length);
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLAllocConnect(SQLHENV, SQLHDBC* dbc)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLAllocConnect");
    // The value 1 is a marker, not an address. The connection state lives in this object, and the
    // methods here do not read through the handle.
    if (dbc != nullptr)
        *dbc = reinterpret_cast<SQLHDBC>(1);
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLSetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLConnect(SQLHDBC, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR*,
                                                SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLConnect");
    try
    {
        std::string name;
        ArgumentText(dsn, dsnLength, name);
        // Cleared so that the catch below can tell whether a step has left a message of its own.
        m_lastError.clear();
        m_lastErrorCode = 0;
        // The folder is read before the old database is released, so a data source file without
        // one throws while the earlier connection is still in place.
        const std::string folder = GetSourceDir(name);
        ReleaseTempDb();
        m_sourceFolder = folder;
        m_dataSourceName = name;
        m_sourceListed = false;

        // A private file of the system temp folder, readable by this user only.
        const char* tmp = getenv("TMPDIR");
        std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : P_tmpdir) + "/tempdbXXXXXX";
        // mkstemp creates the file and writes its real name over the X characters in the string,
        // which is why it needs a writable buffer.
        const int fd = mkstemp(&path[0]);
        if (fd < 0)
            return Fail("SQLConnect", std::string("Creating the temporary database: ") + strerror(errno));
        // The descriptor was needed just to create the file; SQLite opens it again by name.
        close(fd);
        sqlite3* db = nullptr;
        // Without the create flag SQLite must find the file that mkstemp has made. An empty file
        // is a valid empty database.
        const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // The holder is set before the result is checked: SQLite usually gives a handle even when
        // opening fails, and that handle must be closed and the file removed. The path is captured
        // by value, because ReleaseTempDb clears m_tempPath while statements may still hold the
        // database.
        m_localDb.reset(db,
                        [path](sqlite3* held)
                        {
                            sqlite3_close_v2(held);
                            unlink(path.c_str());
                        });
        m_tempPath = path;
        if (opened != SQLITE_OK)
            return Fail("SQLConnect", sqlite3_errmsg(db));
        // This replaces SQLite's own trim for one argument on this connection, and hex below
        // likewise. The catalog statements depend on its handling of nulls and white space.
        sqlite3_create_function_v2(db, "trim", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, TrimFunction,
                                   nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, "hex", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, HexFunction,
                                   nullptr, nullptr, nullptr);
        const char* const facts[] = {"informix_type", "informix_column_size", "informix_decimal_digits",
                                     "informix_data_type"};
        // The index travels as user data and tells ColumnFactFunction which fact to give, so the
        // order of the names is part of its contract.
        for (intptr_t i = 0; i < 4; ++i)
            sqlite3_create_function_v2(db, facts[i], 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       reinterpret_cast<void*>(i), ColumnFactFunction, nullptr, nullptr,
                                       nullptr);

        // Copies one system table from the file of the same name and checks that it has rows. The
        // final 0 in the column entry means no qualifier, since none of these columns is a
        // DATETIME or INTERVAL.
        const auto systemTable = [this](const char* table, const char* const* names, const char* const* types,
                                        const int* lengths, size_t count)
        {
            std::vector<CopyColumn> columns;
            for (size_t i = 0; i < count; ++i)
                columns.push_back(
                    {names[i], types[i], InformixToMVExtractType(types[i], lengths[i]), lengths[i], 0});
            if (CopyTable("informix", table, table, columns) != 0)
                return -1;
            // The system tables describe themselves: an empty one is no C-ISAM catalog.
            if (CountRows(GetSQLiteTabName("informix", table)) == 0)
            {
                const std::string path = MakeAbsolutePath(m_sourceFolder, std::string(table) + ".dat");
                m_lastError = path + ": no records (empty system table)";
                LogPrint((m_lastError + "\n").c_str());
                return -1;
            }
            return 0;
        };
        // Both copies are needed: systables gives the id and file of a table, syscolumns its
        // columns. The messages are already set inside, so Fail gets no reason.
        if (systemTable("systables", kSystemTablesColumns, kSystemTablesTypes, kSystemTablesLengths, 12) !=
                0 ||
            systemTable("syscolumns", kSystemColumnsColumns, kSystemColumnsTypes, kSystemColumnsLengths, 5) !=
                0)
            return Fail("SQLConnect");
        return SQL_SUCCESS;
    }
    catch (...)
    {
        // An empty message means that the exception came before a step could describe its failure,
        // as GetSourceDir's does.
        if (m_lastError.empty())
            m_lastError = "No SOURCE_FOLDER in section MIGRAVA of the data source file";
        return Fail("SQLConnect");
    }
}

SQLRETURN CDatabaseApiInformixCISAM::SQLDrivers(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                                                SQLCHAR*, SQLSMALLINT, SQLSMALLINT*)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLDrivers");
    return Fail("SQLDrivers");
}

SQLRETURN CDatabaseApiInformixCISAM::SQLFreeConnect(SQLHDBC)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLFreeConnect");
    ReleaseTempDb();
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLAllocStmt(SQLHDBC, SQLHSTMT* stmt)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLAllocStmt");
    if (stmt == nullptr)
        return Fail("SQLAllocStmt");
    // The map owns the handle, and the object's address is the value given to the caller. It is
    // taken before the move, which leaves the local pointer null.
    auto handle = std::make_unique<CISAMStatementHandle>();
    *stmt = handle.get();
    m_statements[*stmt] = std::move(handle);
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLDriverConnect(SQLHDBC dbc, SQLHWND, SQLCHAR* in, SQLSMALLINT inLength,
                                                      SQLCHAR* out, SQLSMALLINT outMax,
                                                      SQLSMALLINT* outLength, SQLUSMALLINT)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLDriverConnect");
    std::string text;
    ArgumentText(in, inLength, text);
    // No completed connection text is given back: the output is empty with length 0, on success as
    // well as on failure.
    if (out != nullptr && outMax > 0)
        out[0] = 0;
    if (outLength != nullptr)
        *outLength = 0;
    const size_t at = text.find("FILEDSN=");
    if (at == std::string::npos)
        return Fail("SQLDriverConnect", "No FILEDSN in the connection text");
    std::string name;
    // Skips the 8 characters of "FILEDSN=".
    size_t i = at + 8;
    // "FILEDSN={a;b}}c.dsn}" gives "a;b}c.dsn": inside braces a semicolon belongs to the name.
    // Without braces the value runs to the next semicolon or, when there is none, to the end of
    // the text.
    if (i < text.size() && text[i] == '{')
    {
        // A braced value ends at a "}" that is not doubled; "}}" is one "}".
        bool closed = false;
        for (++i; i < text.size(); ++i)
        {
            if (text[i] == '}')
            {
                if (i + 1 < text.size() && text[i + 1] == '}')
                {
                    name += '}';
                    ++i;
                    continue;
                }
                closed = true;
                break;
            }
            name += text[i];
        }
        if (!closed)
            return Fail("SQLDriverConnect", "Unterminated braced FILEDSN value");
    }
    else
        name = text.substr(i, text.find(';', i) - i);
    if (name.empty())
        return Fail("SQLDriverConnect", "Empty FILEDSN value");
    return SQLConnect(dbc, reinterpret_cast<SQLCHAR*>(&name[0]), SQL_NTS, nullptr, 0, nullptr, 0);
}

SQLRETURN CDatabaseApiInformixCISAM::SQLGetInfo(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value,
                                                SQLSMALLINT bufferLength, SQLSMALLINT* length)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLGetInfo");
    // The product name is the one fact this back-end answers; a request for another fails.
    if (type != SQL_DBMS_NAME)
        return Fail("SQLGetInfo");
    CopyOut("INFORMIX SE", static_cast<SQLCHAR*>(value), bufferLength, length);
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLDataSources(SQLHENV, SQLUSMALLINT direction, SQLCHAR* name,
                                                    SQLSMALLINT nameMax, SQLSMALLINT* nameLength,
                                                    SQLCHAR* description, SQLSMALLINT descriptionMax,
                                                    SQLSMALLINT* descriptionLength)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLDataSources");
    // One data source: the list ends after it, and starts again with SQL_FETCH_FIRST.
    if (direction == SQL_FETCH_FIRST)
        m_sourceListed = false;
    if (m_sourceListed)
        return SQL_NO_DATA;
    m_sourceListed = true;
    CopyOut(m_dataSourceName, name, nameMax, nameLength);
    CopyOut("INFORMIX SE", description, descriptionMax, descriptionLength);
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLExecDirect");
    // Preparing is enough: a new statement stands before its first row, and the first SQLFetch
    // runs it.
    return SQLPrepare(stmt, text, length);
}

SQLRETURN CDatabaseApiInformixCISAM::SQLDisconnect(SQLHDBC)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLDisconnect");
    // Lets go of the back-end's own hold. Statements not yet freed keep the temporary database
    // open until they are dropped or prepared again.
    ReleaseTempDb();
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLGetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER,
                                                       SQLINTEGER*)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLGetConnectAttr");
    return Fail("SQLGetConnectAttr");
}

SQLRETURN CDatabaseApiInformixCISAM::SQLAllocEnv(SQLHENV*)
{
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLFreeEnv(SQLHENV)
{
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name,
                                                    SQLSMALLINT nameMax, SQLSMALLINT* nameLength,
                                                    SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLDescribeCol");
    CISAMStatementHandle* handle = Handle(stmt);
    if (handle == nullptr)
        return Fail("SQLDescribeCol");
    return handle->SQLDescribeCol(column, name, nameMax, nameLength);
}

// The leading "::" below calls the driver manager's function; without it the method would call
// itself. A statement handle is dropped through SQLFreeStmt, which takes it out of the map.
SQLRETURN CDatabaseApiInformixCISAM::SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLFreeHandle");
    // The session's environment came from the driver manager before this back-end was chosen.
    if (type == SQL_HANDLE_ENV && handle != SQL_NULL_HANDLE)
        return ::SQLFreeHandle(type, handle);
    if (type == SQL_HANDLE_STMT && handle != SQL_NULL_HANDLE)
        return SQLFreeStmt(handle, SQL_DROP);
    return Fail("SQLFreeHandle");
}

SQLRETURN CDatabaseApiInformixCISAM::SQLStatistics(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                                   SQLCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLStatistics");
    return NotSupported("SQLStatistics");
}

SQLRETURN CDatabaseApiInformixCISAM::SQLPrimaryKeys(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                                    SQLCHAR*, SQLSMALLINT)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLPrimaryKeys");
    return NotSupported("SQLPrimaryKeys");
}

SQLRETURN CDatabaseApiInformixCISAM::SQLForeignKeys(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                                    SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                                    SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::SQLForeignKeys");
    return NotSupported("SQLForeignKeys");
}

// Copies one user table into the local database unless it is already there. It looks for the copy,
// finds the table's file name in systables, collects the columns from syscolumns with their place
// in the record, and hands both to CopyTable. Owner and table must match the trimmed catalog names
// exactly, including case.
SQLRETURN CDatabaseApiInformixCISAM::LoadDataToLocalBackEnd(std::string owner, std::string table)
{
    MV_PROFILE_SCOPE("CDatabaseApiInformixCISAM::LoadDataToLocalBackEnd");
    if (!m_localDb)
        return Fail("LoadDataToLocalBackEnd", "not connected");
    sqlite3* db = m_localDb.get();
    // Owner and table are exact names, bound as parameters.
    const auto prepare = [db](const std::string& sql,
                              std::unique_ptr<sqlite3_stmt, StatementCloser>& statement,
                              const std::vector<std::string>& parameters)
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        {
            sqlite3_finalize(raw);
            return false;
        }
        // Taking the new statement finalizes the one held before, so the same pointer serves the
        // three queries in turn. From here on a failed bind needs no clean-up of its own.
        statement.reset(raw);
        for (size_t i = 0; i < parameters.size(); ++i)
            if (sqlite3_bind_text(raw, static_cast<int>(i + 1), parameters[i].c_str(),
                                  static_cast<int>(parameters[i].size()), SQLITE_TRANSIENT) != SQLITE_OK)
                return false;
        return true;
    };
    std::unique_ptr<sqlite3_stmt, StatementCloser> statement;
    // sqlite_master keeps the name without quotes, so the plain "owner.table" is bound. A row
    // means that an earlier call has loaded the table, as CopyTable drops a copy whose load
    // failed.
    if (!prepare("select 1 from sqlite_master where type = 'table' and name = ?1;", statement,
                 {owner + "." + table}))
        return Fail("LoadDataToLocalBackEnd", sqlite3_errmsg(db));
    int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW)
        return SQL_SUCCESS;
    if (rc != SQLITE_DONE)
        return Fail("LoadDataToLocalBackEnd", sqlite3_errmsg(db));

    const std::string systables = GetSQLiteTabName("informix", "systables");
    // dirpath holds the base name of the table's files; LoadData adds ".dat" and ".blb" and looks
    // in the source folder.
    if (!prepare("select trim(dirpath) from " + systables + " where trim(owner) = ?1 and trim(tabname) = ?2;",
                 statement, {owner, table}))
        return Fail("LoadDataToLocalBackEnd", sqlite3_errmsg(db));
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW)
        return Fail("LoadDataToLocalBackEnd", rc == SQLITE_DONE
                                                  ? "Table " + owner + "." + table + " not found"
                                                  : std::string(sqlite3_errmsg(db)));
    const char* dirpath = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    // The text is copied now, because SQLite's pointer ends with the statement, which the next
    // prepare finalizes.
    const std::string baseName = dirpath != nullptr ? dirpath : "";

    // The order by colno is essential: LoadData adds up the sizes in this order to find where each
    // field starts.
    if (!prepare("select trim(c.colname), c.coltype, c.collength from " + systables + " st join " +
                     GetSQLiteTabName("informix", "syscolumns") +
                     " c on st.tabid = c.tabid where trim(st.owner) = ?1 and trim(st.tabname) = ?2"
                     " order by c.colno;",
                 statement, {owner, table}))
        return Fail("LoadDataToLocalBackEnd", sqlite3_errmsg(db));
    std::vector<CopyColumn> columns;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
    {
        CopyColumn column;
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        column.name = name != nullptr ? name : "";
        // The same masks as in ColumnFactFunction: the type code without its flags, and the length
        // as an unsigned 16-bit value.
        const int code = sqlite3_column_int(statement.get(), 1) & 0xFF;
        const int length = sqlite3_column_int(statement.get(), 2) & 0xFFFF;
        column.type = TypeNameOfCode(code);
        // The loader needs the raw qualifier to turn the stored digits into text; for other types
        // it stays out of the arguments.
        if (code == 10 || code == 14)
            column.qualifier = length;
        // One column without a storage rule refuses the whole table: without its size the offsets
        // of the columns after it could not be worked out.
        if (!StorageOfColumn(code, length, column.fieldType, column.size))
        {
            // TypeNameOfCode answers NCHAR for codes it does not know, which would mislead here.
            // Code 9 and codes above 18 are therefore reported by number, such as "code 41".
            const bool known = code <= 18 && code != 9;
            const std::string type = known ? column.type : "code " + std::to_string(code);
            const std::string message =
                "Unsupported column type " + type + " of " + owner + "." + table + "." + column.name;
            LogPrint((message + "\n").c_str());
            return Fail("LoadDataToLocalBackEnd", message);
        }
        columns.push_back(column);
    }
    // The loop also ends on an error. Without this test a broken read would give a shorter column
    // list and a wrong record length.
    if (rc != SQLITE_DONE)
        return Fail("LoadDataToLocalBackEnd", sqlite3_errmsg(db));
    if (columns.empty())
        return Fail("LoadDataToLocalBackEnd", "Table " + owner + "." + table + " has no columns");
    // The catalog query is finalized before CopyTable creates, and perhaps drops, a table on the
    // same connection.
    statement.reset();
    // Called without a reason, so the message from CopyTable or LoadData reaches the caller.
    if (CopyTable(owner, table, baseName, columns) != 0)
        return Fail("LoadDataToLocalBackEnd");
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLAllocHandle(SQLSMALLINT, SQLHANDLE, SQLHANDLE*)
{
    return SQL_SUCCESS;
}

SQLRETURN CDatabaseApiInformixCISAM::SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return SQL_SUCCESS;
}

int CDatabaseApiInformixCISAM::SetDbmsVersion(DB_VERSION_INFO)
{
    return 0;
}
