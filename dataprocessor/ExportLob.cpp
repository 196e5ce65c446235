// Long values: LOB files beside the data file, values written inside the data file, and the
// text forms of PostgreSQL, Sybase and Access loaders.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "ByteScan.h"
#include "DbmsCatalog.h"
#include "ExportData.h"
#include "ExportHelpers.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDataExporter.h"
#include "IMigrava.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVEFile.h"

namespace
{
// These two texts are written into the exported values themselves, so changing either one changes
// the data a reader of the file has to undo.
const char kEscCdel[] = "<<MIGRAVA_ESC_CDEL>>";
const char kEscLdel[] = "<<MIGRAVA_ESC_LDEL>>";

bool WriteAll(DataOutputer* outputer, const char* data, size_t length)
{
    // Nothing to write counts as success before the outputer is looked at, so a null outputer
    // fails only when there are bytes.
    if (length == 0)
        return true;
    uint32_t written = 0;
    return outputer && outputer->Write(data, static_cast<uint32_t>(length), &written, nullptr);
}

bool WriteText(DataOutputer* outputer, const std::string& text)
{
    return WriteAll(outputer, text.data(), text.size());
}

// The value with every delimiter preceded by its escape marker.
std::string EscapeDelimiters(const std::string& value, const CExportDelimiters& d)
{
    std::string out;
    for (size_t i = 0; i < value.size();)
    {
        // The line delimiter is tried first and wins where both could match. The index then jumps
        // past the whole delimiter, so its own bytes are not matched again: with "," as column
        // delimiter, "a,b" becomes "a<<MIGRAVA_ESC_CDEL>>,b".
        if (!d.lineDelimiter.empty() && value.compare(i, d.lineDelimiter.size(), d.lineDelimiter) == 0)
        {
            out += kEscLdel;
            out += d.lineDelimiter;
            i += d.lineDelimiter.size();
        }
        else if (!d.columnDelimiter.empty() &&
                 value.compare(i, d.columnDelimiter.size(), d.columnDelimiter) == 0)
        {
            out += kEscCdel;
            out += d.columnDelimiter;
            i += d.columnDelimiter.size();
        }
        else
            out += value[i++];
    }
    return out;
}

// A byte's escape in the PostgreSQL text form, or null when it stands as it is.
const char* PgTextEscape(char c)
{
    switch (c)
    {
    // Five characters in the output, two backslashes and 000. With the backslash-and-letter forms
    // at two and the comma at four, this is the longest text form.
    case '\0':
        return "\\\\000";
    case '\b':
        return "\\b";
    // A tab is the TAB form's column delimiter: left as it is, it would split the value.
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\v':
        return "\\v";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    // Written as its octal code, so no literal comma from a value can be taken for a column
    // delimiter.
    case ',':
        return "\\054";
    case '\\':
        return "\\\\";
    default:
        return nullptr;
    }
}

// A bytea byte's own escape in that form, or null for the octal or plain form.
const char* PgByteaEscape(unsigned char c)
{
    // These forms are read twice in PostgreSQL: COPY removes one level of backslashes, then the
    // bytea input reads the rest. "\\012" in the file reaches bytea as "\012", which is byte 10.
    switch (c)
    {
    case 0:
        return "\\\\000";
    case 8:
        return "\\\\010";
    case 10:
        return "\\\\012";
    case 11:
        return "\\\\013";
    case 12:
        return "\\\\014";
    case 13:
        return "\\\\015";
    case ',':
        return "\\,";
    // Four backslashes in the output: COPY halves them to two, and the bytea input reads those two
    // as one.
    case '\\':
        return "\\\\\\\\";
    case '|':
        return "\\|";
    default:
        return nullptr;
    }
}

// The escaped form of every byte value, made once: its length (0 for a byte that stands as it is)
// and its text, with the set of the bytes that have one.
struct EscapeTable
{
    // Zero doubles as the mark for "no escape", so an escape can never be an empty text.
    unsigned char length[256] = {};
    char text[256][6] = {};
    // Must hold every byte that has an escape: EscapeInto copies the runs between these bytes
    // without looking at the length table, so one left out would go out unescaped.
    ByteSet special;
    explicit EscapeTable(const ByteSet& escaped) : special(escaped) {}
    // The escape must fit the six-byte slot. The longest ones here have five characters.
    void Set(unsigned char c, const char* escape)
    {
        length[c] = static_cast<unsigned char>(std::strlen(escape));
        std::memcpy(text[c], escape, length[c]);
    }
};

const EscapeTable& PgTextTable()
{
    static const EscapeTable table = []
    {
        // The eight listed bytes and the zero byte, left out by a range starting at 1, are the
        // same ones PgTextEscape has cases for. A case added there needs its byte added here.
        EscapeTable t(ByteSet(1, 256, "\b\t\n\v\f\r,\\", 8));
        for (int c = 0; c < 256; ++c)
            if (const char* escape = PgTextEscape(static_cast<char>(c)))
                t.Set(static_cast<unsigned char>(c), escape);
        return t;
    }();
    return table;
}

const EscapeTable& PgByteaTable()
{
    static const EscapeTable table = []
    {
        // A blank and the printable ASCII bytes stand as they are; the rest go in octal.
        EscapeTable t(ByteSet(' ', 0x7f, ",\\|", 3));
        for (int c = 0; c < 256; ++c)
        {
            const unsigned char b = static_cast<unsigned char>(c);
            if (const char* escape = PgByteaEscape(b))
                t.Set(b, escape);
            else if (b < ' ' || b >= 0x7f)
            {
                // Three octal digits after two backslashes. Byte 233 gives 233 >> 6 = 3, 29 & 7 =
                // 5 and 233 & 7 = 1, so it is written as \\351. The closing zero is there for the
                // strlen in Set.
                const char octal[6] = {'\\',
                                       '\\',
                                       static_cast<char>('0' + (b >> 6)),
                                       static_cast<char>('0' + ((b >> 3) & 7)),
                                       static_cast<char>('0' + (b & 7)),
                                       '\0'};
                t.Set(b, octal);
            }
        }
        return t;
    }();
    return table;
}

// Writes data with the table's escapes at w and returns the end; w must have room for the longest
// form of every byte. Runs of bytes without an escape are found sixteen at a time and copied whole.
char* EscapeInto(char* w, const char* data, size_t length, const EscapeTable& table)
{
    constexpr size_t kLongest = sizeof table.text[0];
    const char* p = data;
    const char* const end = data + length;
    while (p < end)
    {
        // From here to plain no byte needs an escape, and the byte at plain, if there is one, is
        // the first the loop below handles, so each round moves forward.
        const char* plain = table.special.Find(p, end);
        std::memcpy(w, p, static_cast<size_t>(plain - p));
        w += plain - p;
        p = plain;
        // Escapes come in clusters: the bytes after one go one by one before the next search.
        for (const char* stop = p + std::min<ptrdiff_t>(16, end - p); p < stop; ++p)
        {
            const unsigned char c = static_cast<unsigned char>(*p);
            const size_t n = table.length[c];
            if (n == 0)
                *w++ = static_cast<char>(c);
            else
            {
                // Copies the whole six-byte slot whatever the escape's length, then moves w by the
                // real length; the next write covers the surplus. This is why the room needed is
                // six bytes for each input byte, even where the escapes are shorter.
                std::memcpy(w, table.text[c], kLongest);
                w += n;
            }
        }
    }
    return w;
}

// Appends data with the table's escapes: out grows once by the longest form, then to its length.
void AppendEscaped(std::string& out, const char* data, size_t length, const EscapeTable& table)
{
    // What out already holds stays in front. Ten bytes of data first grow it by 60, and the second
    // resize cuts it back to what was written.
    const size_t at = out.size();
    out.resize(at + length * sizeof table.text[0]);
    char* const end = EscapeInto(&out[at], data, length, table);
    out.resize(static_cast<size_t>(end - out.data()));
}
} // namespace

void CExportData::AppendPostgreText(std::string& out, const char* data, size_t length)
{
    AppendEscaped(out, data, length, PgTextTable());
}

// The caller provides kPostgreTextGrowth * length bytes at out and gets back the end of the text,
// which has no terminator.
char* CExportData::PostgreTextInto(char* out, const char* data, size_t length)
{
    static_assert(sizeof(EscapeTable::text[0]) == kPostgreTextGrowth, "room for the longest form");
    return EscapeInto(out, data, length, PgTextTable());
}

void CExportData::AppendPostgreBytea(std::string& out, const char* data, size_t length)
{
    AppendEscaped(out, data, length, PgByteaTable());
}

// A negative length stands for null and is written as \N, the COPY null mark. It goes out
// unescaped, while a backslash in data is doubled, so a value "\N" stays distinct from null.
// Returns 0 on success and 1 on a failed write.
int CExportData::WritePostgreTextFormat(DataOutputer* outputer, const char* data, SQLLEN length)
{
    if (length < 0)
        return WriteAll(outputer, "\\N", 2) ? 0 : 1;
    std::string out;
    out.reserve(static_cast<size_t>(length) + 16);
    AppendPostgreText(out, data, static_cast<size_t>(length));
    return WriteText(outputer, out) ? 0 : 1;
}

int CExportData::WritePostgreTextForByteaFormat(DataOutputer* outputer, const char* data, SQLLEN length)
{
    if (length < 0)
        return WriteAll(outputer, "\\N", 2) ? 0 : 1;
    std::string out;
    // Just a first guess at the size; AppendEscaped grows the string by the longest form if this
    // is too little.
    out.reserve(static_cast<size_t>(length) * 2 + 16);
    AppendPostgreBytea(out, data, static_cast<size_t>(length));
    return WriteText(outputer, out) ? 0 : 1;
}

// Every byte goes out in octal, printable or not: 'A' is 65 and becomes 101 after one or two
// backslashes, as doubleBackslash says.
int CExportData::WritePostgreByteaOctFormat(DataOutputer* outputer, const char* data, SQLLEN length,
                                            bool doubleBackslash)
{
    if (length < 0)
        return WriteAll(outputer, "\\N", 2) ? 0 : 1;
    std::string out;
    char octal[8];
    for (SQLLEN i = 0; i < length; ++i)
    {
        // The cast keeps bytes from 0x80 up from turning negative, so the number always has
        // exactly three digits.
        std::snprintf(octal, sizeof octal, "%03o", static_cast<unsigned char>(data[i]));
        out += doubleBackslash ? "\\\\" : "\\";
        out += octal;
    }
    return WriteText(outputer, out) ? 0 : 1;
}

// This form has no mark for null, so a negative length is an error. WriteLOBInside deals with null
// before it gets here.
int CExportData::WriteSybaseIQTextFormat(DataOutputer* outputer, const char* data, SQLLEN length)
{
    if (length < 0)
        return 1;
    return WriteAll(outputer, data, static_cast<size_t>(length)) ? 0 : 1;
}

int CExportData::WriteSybaseASATextFormat(DataOutputer* outputer, const char* data, SQLLEN length)
{
    if (length < 0)
        return WriteAll(outputer, "\\N", 2) ? 0 : 1;
    // The value is enclosed in double quotes, and line feeds, carriage returns and tabs become \X
    // codes, so a value never breaks the line it stands on.
    std::string out = "\"";
    for (SQLLEN i = 0; i < length; ++i)
    {
        if (data[i] == '\n')
            out += "\\X0A";
        else if (data[i] == '\r')
            out += "\\X0D";
        else if (data[i] == '\t')
            out += "\\X09";
        else
            out += data[i];
    }
    out += '"';
    return WriteText(outputer, out) ? 0 : 1;
}

int CExportData::WriteAccessTextFormat(DataOutputer* outputer, const char* data, SQLLEN length)
{
    // The word goes out without quotes, which tells it from the text 'NULL'.
    if (length < 0)
        return WriteAll(outputer, "NULL", 4) ? 0 : 1;
    std::string out = "'";
    for (SQLLEN i = 0; i < length; ++i)
    {
        out += data[i];
        if (data[i] == '\'')
            out += '\'';
    }
    out += '\'';
    return WriteText(outputer, out) ? 0 : 1;
}

// On success data and length are moved to the start of the bitmap inside the value. In every other
// case they are left as they were and isPicture is false.
void CExportData::SkipOlePictureHeader(const char*& data, SQLLEN& length, bool& isPicture)
{
    isPicture = false;
    if (data == nullptr || length <= 0)
        return;
    const size_t n = static_cast<size_t>(std::min<SQLLEN>(length, 200));
    std::string hex(n * 2, '\0');
    EncodeHex(reinterpret_cast<const unsigned char*>(data), &hex[0], n);
    const size_t found = hex.find("61696E742E50696374757265");
    // Two hexadecimal digits make a byte, so a match at an odd place straddles bytes and is not a
    // real one.
    if (found == std::string::npos || found % 2 != 0)
        return;
    // The marker is 24 digits, or 12 bytes, and the bitmap is expected 32 bytes after it: found at
    // digit 42, it gives k = 21 + 12 + 32 = 65. The length is tested before the letters "BM" are
    // read there.
    const size_t k = found / 2 + 12 + 32;
    if (static_cast<SQLLEN>(k + 2) > length || data[k] != 'B' || data[k + 1] != 'M')
        return;
    isPicture = true;
    data += k;
    length -= static_cast<SQLLEN>(k);
}

// Writes the column's value to a file of its own and returns the text to put in the data file
// instead, kept in m_lobPath until a later call overwrites it. Null means failure, already
// reported.
const char* CExportData::WriteLOB(RSColumnDesc* column, int* length)
{
    MV_PROFILE_SCOPE("CExportData::WriteLOB");
    *length = 0;
    // A column with an entry here gets its earlier reference back, with no read and no new file.
    // The map must therefore be emptied before the column's next value is wanted.
    const auto kept = m_lobReferences.find(column);
    m_lastLobFile.clear();
    if (kept != m_lobReferences.end())
    {
        std::snprintf(m_lobPath, sizeof m_lobPath, "%s", kept->second.c_str());
        *length = static_cast<int>(std::strlen(m_lobPath));
        return m_lobPath;
    }
    int* count = m_exporter->get_LobFileCount();
    const long n = count ? *count : 0;
    // The table's output base name keeps the LOB files of two tables apart.
    const std::string filesName = m_migrava->GetOutputFileBaseName();
    std::string sub = filesName;
    // Files are spread over folders of 10000: number 23456 goes into a subfolder "20000", while
    // numbers below 10000 stay in the table's own folder.
    if (m_lobSubfolder && n >= 10000)
        sub = CombinePath(sub, std::to_string(n / 10000 * 10000), true);
    const std::string file = filesName + "." + std::to_string(n);
    // The folder and path say where the file is written; relative is the part below the LOB
    // directory, from which the reference for the loader is built.
    const std::string folder = CombinePath(m_migrava->get_LobDir() ? m_migrava->get_LobDir() : "", sub, true);
    const std::string path = CombinePath(folder, file, true);
    std::string relative = CombinePath(sub, file, true);
    const int target = TargetDbms();
    std::string reference;
    std::string lobDir;
    IMVDBDatabaseSession* session = m_migrava->get_DatabaseSession();
    if (session)
    {
        GetParam(session, "LOBDIR", &lobDir);
        session->Release();
    }
    const char* importLobDir = m_migrava->get_ImportLobDir() ? m_migrava->get_ImportLobDir() : "";
    if (target == 1 && lobDir.empty())
        reference = ".\\" + CombinePath("lobs", relative, false);
    else if (target == 1 || target == 6)
        reference = CombinePath(importLobDir, relative, false);
    else if (target == 13)
        reference = CombinePath("lobs", relative, false);
    else
        reference = relative;

    const int cType = column->LobKind == 2 ? SQL_C_BINARY : SQL_C_CHAR;
    DataOutputerFile file_;
    bool opened = false;
    int piece = 0;
    for (;;)
    {
        // The value arrives in pieces: return code 1 means more may follow, 0 marks the last
        // piece, and SQL_NO_DATA ends the loop without one.
        const SQLRETURN rc = m_reader->SQLGetData(column, cType, nullptr, false);
        if (rc == SQL_NO_DATA)
            break;
        if (rc != 0 && rc != 1)
        {
            ReportReaderError("Retrieving LOB data");
            LogCompilerMessage(0, nullptr, 0, 0, "column position %d, name %s, rowpart %d",
                               column->ColumnNumber, column->Name, piece);
            return nullptr;
        }
        // Null is decided on the first piece, before a file is opened, so a null value makes no
        // file and uses up no number.
        if (piece == 0 && column->Indicator == SQL_NULL_DATA)
        {
            if (column->Nullable != SQL_NO_NULLS)
                reference = (target == 1 && *m_migrava->get_OutputFormat() == MVFormat::kCsv) ? "\" \"" : "";
            std::snprintf(m_lobPath, sizeof m_lobPath, "%s", reference.c_str());
            *length = static_cast<int>(std::strlen(m_lobPath));
            column->Indicator = SQL_NULL_DATA;
            m_lobReferences[column] = m_lobPath;
            m_lastLobFile.clear();
            return m_lobPath;
        }
        // The file is made when the first piece that is not null arrives, not before the read.
        if (!opened)
        {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            if (!file_.CreateOutputer(path.c_str(), MVOutput::kGenericWrite, MVOutput::kShareNone, nullptr,
                                      MVOutput::kCreateAlways, 0, nullptr))
            {
                ReportOsError("Writing to the LOB file", file_.GetLastErrorCode());
                LogTraceF("Path: %s\n", path.c_str());
                return nullptr;
            }
            opened = true;
        }
        const SQLLEN pieceLength = column->Indicator;
        if (pieceLength > kLobPieceSize)
        {
            // Never reached with the reader's bounded lengths; a value is never cut silently.
            LogPrintF("\n\nWARNING: %d row(s) for %s column was fetched partially", m_rowsExported,
                      column->Name);
            return nullptr;
        }
        if (!WriteAll(&file_, reinterpret_cast<const char*>(column->Buffer),
                      static_cast<size_t>(pieceLength)))
        {
            ReportOsError("Writing to the LOB data file", file_.GetLastErrorCode(), true);
            return nullptr;
        }
        ++piece;
        if (rc == 0)
            break;
    }
    // A failed close counts as a failed write, since data may reach the disk only then.
    if (opened && !file_.Destroy())
    {
        ReportOsError("Writing to the LOB data file", file_.GetLastErrorCode(), true);
        return nullptr;
    }
    // Reached when the very first read returned SQL_NO_DATA.
    if (!opened)
    {
        // An empty value still gets its (empty) file.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (!file_.CreateOutputer(path.c_str(), MVOutput::kGenericWrite, MVOutput::kShareNone, nullptr,
                                  MVOutput::kCreateAlways, 0, nullptr) ||
            !file_.Destroy())
        {
            ReportOsError("Writing to the LOB file", file_.GetLastErrorCode());
            return nullptr;
        }
    }
    // The number moves on only after the file is written and closed, so a failed value leaves its
    // number to be used again.
    if (count)
        ++*count;
    // Changes the reference alone; path keeps the form under which the file was made.
    if (m_migrava->get_ImportSystem() == 2 || target == 6)
        ReplaceChar(reference, '\\', '/');
    std::snprintf(m_lobPath, sizeof m_lobPath, "%s", reference.c_str());
    *length = static_cast<int>(std::strlen(m_lobPath));
    m_lobReferences[column] = m_lobPath;
    m_lastLobFile = path;
    // From here the indicator gives the length of the reference, not of the LOB.
    column->Indicator = *length;
    return m_lobPath;
}

const CExportData::LobValue* CExportData::ReadLobValue(RSColumnDesc* column)
{
    // One slot a column, reused from row to row; it holds this row's value once read.
    LobValue& slot = m_lobValues[column];
    // m_fetchCount identifies the row, so a second call for the same row does not read from the
    // reader again. Zero is kept for "no row" and never matches.
    if (slot.row == m_fetchCount && m_fetchCount != 0)
        return &slot;
    // Cleared before the read and set again only at the end, so a read that fails halfway cannot
    // leave a partial value that a later call would take as complete.
    slot.row = 0;
    slot.value.clear();
    slot.pgEscape = -1;
    bool isNull = false;
    const int cType = column->LobKind == 2 ? SQL_C_BINARY : SQL_C_CHAR;
    for (int piece = 0;; ++piece)
    {
        const SQLRETURN rc = m_reader->SQLGetData(column, cType, nullptr, false);
        if (rc == SQL_NO_DATA)
            break;
        if (rc != 0 && rc != 1)
        {
            ReportReaderError("Retrieving LOB data inside");
            LogCompilerMessage(0, nullptr, 0, 0, "column position %d, name %s, rowpart %d",
                               column->ColumnNumber, column->Name, piece);
            return nullptr;
        }
        if (column->Indicator == SQL_NULL_DATA)
        {
            // A null indicator after the first piece just ends the value, and what was read so far
            // is kept.
            isNull = piece == 0;
            break;
        }
        slot.value.append(reinterpret_cast<const char*>(column->Buffer),
                          static_cast<size_t>(column->Indicator));
        if (rc == 0)
            break;
    }
    slot.isNull = isNull;
    slot.row = m_fetchCount;
    return &slot;
}

bool CExportData::NeedsPgEscape(const LobValue& value)
{
    // A pgEscape of -1 means not yet examined. The text is scanned once and the answer kept until
    // ReadLobValue reads the next row into the slot.
    if (value.pgEscape < 0)
        value.pgEscape = NeedsPgEscape(value.value) ? 1 : 0;
    return value.pgEscape == 1;
}

bool CExportData::NeedsPgEscape(const std::string& text)
{
    // Most texts hold none of the four characters the escape form is about.
    if (!HasAnyByte(text, "\\\0\r\n", 4))
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A CR LF pair needs no escape, but either character alone does: "a\r\nb" gives false,
        // "a\nb" gives true.
        const char c = text[i];
        if (c == '\\' || c == '\0' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ||
            (c == '\n' && (i == 0 || text[i - 1] != '\r')))
            return true;
    }
    return false;
}

int CExportData::PutPostgreForm(DataOutputer* outputer, PgForm form, const char* data, size_t length)
{
    // Written in place at the cursor when the buffer has room for the longest form; a value
    // longer than the buffer goes through a text of its own.
    const size_t longest = form == PgForm::Hex ? 3 + 2 * length : kPostgreTextGrowth * length;
    // The buffer is flushed only when an empty one could hold the value; otherwise flushing would
    // not make it fit.
    if (longest > static_cast<size_t>(m_capacity) - Buffered() &&
        longest <= static_cast<size_t>(m_capacity) && FlushBuffer(outputer) != 0)
        return -1;
    // Measured again, because the flush may have changed the room left.
    const bool inPlace = longest <= static_cast<size_t>(m_capacity) - Buffered();
    char* const start = inPlace ? m_cursor : nullptr;
    if (!inPlace)
        m_pgText.resize(longest);
    char* const w = inPlace ? m_cursor : &m_pgText[0];
    char* end = w;
    if (form == PgForm::Hex)
    {
        // A binary value for a bytea loaded in hexadecimal form: its "\x" prefix escaped, and
        // hexadecimal digits need no escape.
        std::memcpy(w, "\\\\x", 3);
        EncodeHex(reinterpret_cast<const unsigned char*>(data), w + 3, length);
        end = w + longest;
    }
    else
        end = EscapeInto(w, data, length, form == PgForm::Bytea ? PgByteaTable() : PgTextTable());
    const size_t n = static_cast<size_t>(end - w);
    if (inPlace)
    {
        // Bytes put in the buffer here are added to m_textFormBytes by hand; the other path leaves
        // that to PutUncounted.
        m_textFormBytes += n;
        m_cursor = start + n;
        return 0;
    }
    return PutUncounted(outputer, m_pgText.data(), n);
}

// Puts the value itself into the row and returns an empty text with a length of 0, so nothing is
// left for the caller to write. Null means failure, but three of the direct writers throw a text
// instead. rowConflict is only ever set to true here, never cleared.
const char* CExportData::WriteLOBInside(DataOutputer* outputer, RSColumnDesc* column, int* length,
                                        bool* rowConflict, int textMode)
{
    MV_PROFILE_SCOPE("CExportData::WriteLOBInside");
    *length = 0;
    const int target = TargetDbms();
    const int source = SourceDbms();
    const int format = m_opt.format;
    const bool binary = column->LobKind == 2;
    const bool bytea = column->Trait(MVTrait::kTargetBytea);
    const bool pgFamily = IsPostgresFamilyDbms(target);
    // Binary values arrive as bytes; hexadecimal text is made here where the target wants it. A
    // bytea in a delimited file takes the "\x" hexadecimal form too: raw bytes are not text.
    bool hex = binary;
    if (binary && (target == 4 || target == 35 || target == 12 ||
                   (target == 3 && (TargetSubtype() == 2 || TargetSubtype() == 3))))
        hex = false;

    const LobValue* read = ReadLobValue(column);
    if (read == nullptr)
        return nullptr;
    const bool isNull = read->isNull;
    // The value as read; the few forms that change it work on a copy, so a row written again
    // reads it unchanged.
    std::string changed;
    const std::string* current = &read->value;
    // Of the binary values, null ones pass this test; the others can go into INSERT statements for
    // targets 5, 11 and 12 alone.
    if (format == MVFormat::kIns && binary && !isNull && target != 5 && target != 11 && target != 12)
    {
        LogPrint("Failed");
        LogCompilerMessage(3, nullptr, 0, 0,
                           "Cannot generate INSERT statements for NOT NULL binary LOB columns");
        return nullptr;
    }
    if (isNull)
    {
        // Only text modes 8 to 11 have a null mark of their own here. For the rest nothing is
        // written, and the indicator tells the caller.
        column->Indicator = SQL_NULL_DATA;
        if (textMode >= 8 && textMode <= 11 && PutUncounted(outputer, "\\N", 2) != 0)
            return nullptr;
        m_lobPath[0] = '\0';
        return m_lobPath;
    }
    column->Indicator = static_cast<SQLLEN>(current->size());
    // An empty value becomes one blank for this target unless empty is to count as null. The
    // indicator keeps the 0 of the value as read.
    if (current->empty() && target == 2 && !m_opt.convertEmptyToNull)
    {
        changed = " ";
        current = &changed;
    }
    const std::string& value = *current;

    // The PostgreSQL text and bytea forms go into the row buffer, left out of the data size.
    const bool ownOctal = source == 3 && SourceSubtype() == 1 && target == 7 && bytea;
    if (textMode >= 8 && textMode <= 11 && !ownOctal)
    {
        // The bytea trait is tested first, so a binary column with that trait takes the escaped
        // bytea form and not the hexadecimal one.
        const PgForm form = bytea ? PgForm::Bytea : (binary ? PgForm::Hex : PgForm::Text);
        if (PutPostgreForm(outputer, form, value.data(), value.size()) != 0)
            return nullptr;
        m_lobPath[0] = '\0';
        return m_lobPath;
    }
    // The other loaders' text forms write to the sink directly: the row so far goes first.
    const bool direct = (textMode >= 8 && textMode <= 12) || target == 12 ||
                        (target == 3 && (TargetSubtype() == 2 || TargetSubtype() == 3));
    if (direct && FlushBuffer(outputer) != 0)
        return nullptr;
    if (textMode >= 8 && textMode <= 11)
    {
        // Only the bytea of a Sybase source of subtype 1 is left: its own octal form.
        if (WritePostgreByteaOctFormat(outputer, value.data(), static_cast<SQLLEN>(value.size()), true) != 0)
            throw "WritePostgreTextForByteaFormat - error";
        m_lobPath[0] = '\0';
        return m_lobPath;
    }
    if (textMode == MVFormat::kSybaseIqRow)
    {
        // A failed write leaves by a thrown character literal, so a caller has to catch const
        // char* besides testing for null.
        if (WriteSybaseIQTextFormat(outputer, value.data(), static_cast<SQLLEN>(value.size())) != 0)
            throw "WriteSybaseIQTextFormat - error";
        m_lobPath[0] = '\0';
        return m_lobPath;
    }
    if (target == 3 && (TargetSubtype() == 2 || TargetSubtype() == 3))
    {
        if (WriteSybaseASATextFormat(outputer, value.data(), static_cast<SQLLEN>(value.size())) != 0)
            throw "WriteSybaseASATextFormat - error";
        m_lobPath[0] = '\0';
        return m_lobPath;
    }
    if (target == 12)
    {
        if (WriteAccessTextFormat(outputer, value.data(), static_cast<SQLLEN>(value.size())) != 0)
            throw "WriteAccessTextFormat - error";
        m_lobPath[0] = '\0';
        return m_lobPath;
    }

    // General form.
    if (source == 12)
    {
        const char* data = value.data();
        SQLLEN n = static_cast<SQLLEN>(value.size());
        bool picture = false;
        SkipOlePictureHeader(data, n, picture);
        // A bitmap found behind a header also loses its last 12 bytes: of 500 bytes with the
        // bitmap at 65, 435 remain and 423 are kept.
        if (picture && n > 12)
            n -= 12;
        changed.assign(data, static_cast<size_t>(n));
        current = &changed;
    }
    std::string& converted = m_lobHex;
    const std::string* textOf = current;
    if (hex)
    {
        // The PostgreSQL targets need "\x" in front of the digits, so byte 0x4A becomes \x4A there
        // and 4A elsewhere.
        const size_t prefix = pgFamily ? 2 : 0;
        converted.assign(prefix + current->size() * 2, '\0');
        if (pgFamily)
            converted.replace(0, 2, "\\x");
        EncodeHex(reinterpret_cast<const unsigned char*>(current->data()), &converted[prefix],
                  current->size());
        textOf = &converted;
    }

    const CExportDelimiters& d = *m_opt.delimiters;
    bool lineHit = false;
    bool columnHit = false;
    {
        const std::string& text = *textOf;
        if (target == 1 || target == 2 || (target == 3 && (TargetSubtype() == 1 || TargetSubtype() == 3)))
        {
            lineHit = !d.lineDelimiter.empty() && text.find(d.lineDelimiter) != std::string::npos;
            if (target != 1)
                columnHit = !d.columnDelimiter.empty() && text.find(d.columnDelimiter) != std::string::npos;
        }
        // Tells the caller that this value holds a delimiter, whether or not conflicts are
        // resolved in this call.
        if (lineHit || columnHit)
            *rowConflict = true;
        // The kept answer belongs to the value as read, so a changed copy is scanned afresh.
        // Hexadecimal text is left out, as its only backslash is the prefix's own.
        if (pgFamily && !hex && (textOf == &read->value ? NeedsPgEscape(*read) : NeedsPgEscape(text)))
            m_pgEscape = true;
    }
    std::string escaped;
    // The flag may already be true when the call starts, and then this value goes through the
    // escaping as well; without delimiters in it, it comes out the same.
    if (*rowConflict && m_opt.resolveConflicts)
    {
        escaped = EscapeDelimiters(*textOf, d);
        textOf = &escaped;
    }
    const std::string& text = *textOf;

    const bool quoteWhenText =
        !hex && ((target == 1 && source != 1) || target == 4 || pgFamily || target == 12 || target == 35);
    bool quote = quoteWhenText;
    if (!quote && (target == 0 || target == 10 || target == 30) &&
        (format == MVFormat::kCsv || format == MVFormat::kTab))
    {
        // Carriage returns are dropped from the delimiter, so with "\r\n" a lone line feed in the
        // value is enough to have it quoted.
        std::string line = d.lineDelimiter;
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        quote = text.find('"') != std::string::npos ||
                (!d.columnDelimiter.empty() && text.find(d.columnDelimiter) != std::string::npos) ||
                (!line.empty() && text.find(line) != std::string::npos);
    }
    if (format == MVFormat::kIns)
    {
        if (Put(outputer, InsertLiteral(text, target == 4)) != 0)
            return nullptr;
    }
    else if (format == MVFormat::kXml)
    {
        // An element's text: no delimited form's quotes, and a byte XML cannot carry fails the row.
        std::string out;
        if (!XmlEscapeText(text, out))
        {
            LogCompilerMessage(3, nullptr, 0, 0, "Column %s holds a character XML cannot carry",
                               column->Name);
            return nullptr;
        }
        // The open tag goes out together with the text, after the check, so a refused or null
        // value leaves no open element behind from here.
        if (Put(outputer, m_xmlOpenTag + out) != 0)
            return nullptr;
    }
    else if (quote)
    {
        // Quoted, each quote doubled, and put into the row buffer at once: written there in place
        // when the buffer has room for every character doubled.
        const char q = d.quoteChar;
        // Room for every character doubled and the two outer quotes. For a"b that is 8, of which
        // "a""b" uses 6.
        const size_t longest = 2 * text.size() + 2;
        if (longest > static_cast<size_t>(m_capacity) - Buffered() &&
            longest <= static_cast<size_t>(m_capacity) && FlushBuffer(outputer) != 0)
            return nullptr;
        const bool inPlace = longest <= static_cast<size_t>(m_capacity) - Buffered();
        std::string& quoted = m_lobQuoted;
        char* const start = inPlace ? m_cursor : (quoted.resize(longest), &quoted[0]);
        char* w = start;
        *w++ = q;
        for (size_t from = 0; from < text.size();)
        {
            // Copies up to and including the next quote, then adds the second one, so text without
            // quotes goes over in one piece.
            const void* hit = std::memchr(text.data() + from, q, text.size() - from);
            const size_t stop = hit == nullptr
                                    ? text.size()
                                    : static_cast<size_t>(static_cast<const char*>(hit) - text.data()) + 1;
            std::memcpy(w, text.data() + from, stop - from);
            w += stop - from;
            if (hit != nullptr)
                *w++ = q;
            from = stop;
        }
        *w++ = q;
        // In place, moving the cursor is all it takes to make the text part of the row. Otherwise
        // the length comes from w, as the string was sized for the longest case.
        if (inPlace)
            m_cursor = w;
        else if (Put(outputer, start, static_cast<size_t>(w - start)) != 0)
            return nullptr;
    }
    else if (Put(outputer, text) != 0)
        return nullptr;
    // Counted after the value has been put, so a value that failed is not in the totals.
    if (lineHit)
        ++m_rowDelimiterRows;
    if (columnHit)
        ++m_columnDelimiterRows;
    m_lobPath[0] = '\0';
    return m_lobPath;
}
