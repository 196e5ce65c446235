// One row of a text data file: the values' text forms per target, the qualifier, escapes,
// separators and the row end.
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "DbmsCatalog.h"
#include "ExportData.h"
#include "ExportHelpers.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDataExporter.h"
#include "IMigrava.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"

namespace
{
// Marks put in front of a delimiter found inside a value, and only when resolveConflicts is on.
// The delimiter's own characters stay in the text after the mark.
const char kEscCdel[] = "<<MIGRAVA_ESC_CDEL>>";
const char kEscLdel[] = "<<MIGRAVA_ESC_LDEL>>";

bool IsCharType(int t)
{
    return t == SQL_CHAR || t == SQL_VARCHAR || t == SQL_LONGVARCHAR || t == SQL_WCHAR || t == SQL_WVARCHAR ||
           t == SQL_WLONGVARCHAR;
}
bool IsDateType(int t)
{
    // Two type codes count as dates, the ODBC 2 one and the ODBC 3 one; the time and timestamp
    // tests below pair their codes the same way.
    return t == 9 || t == 91;
}
bool IsTimeType(int t)
{
    return t == 10 || t == 92;
}
bool IsTimestampType(int t)
{
    return t == 11 || t == 93;
}
bool IsDecimalType(int t)
{
    // Covers exact and floating types alike, the ones whose text can hold a decimal point. The
    // integer types are left out, so the decimal point setting does not touch them.
    return t == 2 || t == 3 || t == 6 || t == 7 || t == 8;
}

// MySQL's zero timestamp with a fraction of zeros ("0000-00-00 00:00:00.000000").
bool IsZeroFractionTimestamp(const char* v, size_t n)
{
    // The prefix with its dot takes 20 bytes, so 21 asks for at least one fraction digit. The
    // length test must come first, as it keeps memcmp inside the buffer.
    if (n < 21 || std::memcmp(v, "0000-00-00 00:00:00.", 20) != 0)
        return false;
    for (size_t i = 20; i < n; ++i)
        if (v[i] != '0')
            return false;
    return true;
}

bool Contains(const std::string& value, std::string_view part)
{
    // A one-character delimiter is the common case and needs only memchr. An empty part counts as
    // not found; std::string::find would report it at position 0 and every value would seem to
    // hold the delimiter.
    if (part.size() == 1)
        return std::memchr(value.data(), part[0], value.size()) != nullptr;
    return !part.empty() && value.find(part) != std::string::npos;
}
bool Contains(const std::string& value, char ch)
{
    return std::memchr(value.data(), ch, value.size()) != nullptr;
}

// A name made into a valid XML element name: blanks become "_", other characters a name cannot
// hold become "_", and a name that cannot start one gets "_" in front.
std::string XmlName(const char* name)
{
    std::string out;
    for (const char* p = name; *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Bytes from 0x80 up are kept, so the multibyte characters of a UTF-8 name stay whole.
        const bool ok = std::isalnum(c) || c == '_' || c == '-' || c == '.' || c >= 0x80;
        out += ok ? static_cast<char>(c) : '_';
    }
    // A digit, "-" or "." may stand inside a name but not begin it: "1st col" becomes "_1st_col".
    // An empty name becomes "_".
    if (out.empty() || !(std::isalpha(static_cast<unsigned char>(out[0])) || out[0] == '_' ||
                         static_cast<unsigned char>(out[0]) >= 0x80))
        out.insert(out.begin(), '_');
    // XML reserves names that begin with "xml" in any letter case, so "XmlData" becomes
    // "_XmlData".
    if (out.size() >= 3 && strncasecmp(out.c_str(), "xml", 3) == 0)
        out.insert(out.begin(), '_');
    return out;
}

} // namespace

bool CConvertRows::RestIsPlain(const std::vector<RSColumnDesc*>& columns, size_t from) const
{
    // Geometry parts and long values written to files of their own leave work behind them.
    const bool lobInside = m_opt.lobInside;
    for (size_t k = from; k < columns.size(); ++k)
    {
        // SourceKind 50 is tested beside IsLob because ConvertRowBody sets IsLob for such a column
        // only when it reaches it, and this look ahead runs earlier.
        const RSColumnDesc* c = columns[k];
        if (!c->Skipped && (c->SourceKind == 5 || (!lobInside && (c->IsLob || c->SourceKind == 50))))
            return false;
    }
    return true;
}

// Looks through the long values before anything of the row is written. Returns 1 when a value
// needs the escape form, 0 when the normal pass can go on, and -1 when a value could not be read.
int CConvertRows::LongTextMovesRow(const std::vector<RSColumnDesc*>& columns)
{
    // Only where the row's first pass would leave nothing behind: no LOB files, no geometry, no
    // commits counted by long values read, no picture headers to strip.
    const int source = SourceDbms();
    if (!m_opt.lobInside || !RestIsPlain(columns, 0) || source == 12 ||
        (source == 0 && SourceSubtype() == 0) || source == 10 || source == 30)
        return 0;
    for (RSColumnDesc* c : columns)
    {
        // Binary values are written in hexadecimal in the data file.
        if (c->Skipped || !(c->IsLob || c->SourceKind == 50) || c->LobKind == 2)
            continue;
        const LobValue* value = ReadLobValue(c);
        if (value == nullptr)
        {
            LogCompilerMessage(3, nullptr, 0, 0, "The value of column %s could not be written", c->Name);
            return -1;
        }
        // One such value is enough, since the whole row moves; the columns after it are not read
        // here.
        if (!value->isNull && NeedsPgEscape(*value))
            return 1;
    }
    return 0;
}

bool CConvertRows::PgTextRowFits(const std::vector<RSColumnDesc*>& columns)
{
    // Decided once for the table's columns.
    if (m_pgTextFitsFor == columns.data() && m_pgTextFitsCount == columns.size())
        return m_pgTextFits;
    // The answer is remembered by the vector's address and size, not by its contents. Column kinds
    // and traits must therefore stay as they are while the same vector is in use, or the old
    // answer is returned.
    m_pgTextFitsFor = columns.data();
    m_pgTextFitsCount = columns.size();
    m_pgTextFits = PgTextColumnsFit(columns);
    return m_pgTextFits;
}

bool CConvertRows::PgTextColumnsFit(const std::vector<RSColumnDesc*>& columns) const
{
    // The side file's form of a PostgreSQL target, for columns none of whose target-specific
    // forms or commit counts can apply: only NULL, trailing blanks, zero dates and cut
    // timestamps change their values.
    const int source = SourceDbms();
    // The three source tests repeat the condition under which ConvertRowBody counts long values
    // and commits. ConvertPgTextRow has no such count, so these sources must take the general
    // path.
    if (!IsPostgresFamilyDbms(TargetDbms()) || (source == 0 && SourceSubtype() == 0) || source == 10 ||
        source == 30)
        return false;
    for (const RSColumnDesc* c : columns)
    {
        if (c->Skipped)
            continue;
        // Each test stands for a step that ConvertPgTextRow lacks: geometry parts, kind 50 long
        // values, hexadecimal text, arrays, and times written as seconds. A new value conversion
        // for PostgreSQL targets in ConvertRowBody needs either a test here or a copy in
        // ConvertPgTextRow.
        if (c->SourceKind == 5 || c->SourceKind == 50 || c->Trait(RS_TRAIT_BIND_BINARY) ||
            c->Trait(MVTrait::kTargetTextArray) || (c->SqlType == 10 && c->Trait(RS_TRAIT_TIME_AS_TEXT)))
            return false;
    }
    return true;
}

// The short path for a side file row. Values go from the column buffer into the output buffer
// without the row text that ConvertRowBody builds, and the result must match what that method
// writes for the same row. Returns -1 on failure, else the result of the final flush.
int CConvertRows::ConvertPgTextRow(std::vector<RSColumnDesc*>& columns, const CExportDelimiters& d,
                                   DataOutputer* outputer)
{
    const int runSource = m_opt.runSource;
    const char* dateTimeFormat = m_opt.dateTimeFormat;
    // Trailing blanks of a VARCHAR go when the option asks for it or when the run's source is not
    // one of those listed. ConvertRowBody holds the same list, so the two must be changed
    // together.
    const bool trimVarchar = m_opt.removeTrailSpacesVarchar ||
                             !(IsPostgresFamilyDbms(runSource) || runSource == 1 || runSource == 2 ||
                               runSource == 0 || runSource == 30 || runSource == 10 || runSource == 3);
    // With 1, a CHAR value made only of blanks keeps a single blank instead of becoming empty.
    const size_t keepChar = m_tabOrSqlServer ? 1 : 0;
    const size_t last = LastNotSkippedCol(columns);
    // Makes room for n bytes at the cursor; false when the buffer cannot hold them at all.
    bool failed = false;
    auto room = [&](size_t n)
    {
        // Flushes only when the free space is too small, then measures again. A request larger
        // than the whole buffer returns false with "failed" still unset, which sends the caller to
        // the slower route and not to an error.
        if (n > static_cast<size_t>(m_capacity) - Buffered() && FlushBuffer(outputer) != 0)
            failed = true;
        return !failed && n <= static_cast<size_t>(m_capacity) - Buffered();
    };
    // A failed write is only noted here; the column loop stops on the flag and the row then
    // returns -1.
    auto put = [&](const char* data, size_t n)
    {
        if (Put(outputer, data, n) != 0)
            failed = true;
    };
    for (size_t i = 0; i < columns.size() && !failed; ++i)
    {
        RSColumnDesc* c = columns[i];
        if (c->Skipped)
            continue;
        c->UpdateData();
        if (c->IsLob)
        {
            int length = 0;
            // The long value goes straight to the output, NULL included: nothing is added here for
            // a NULL one. The escape flag is cleared afterwards because this row is already in the
            // escaped form and needs no second move.
            const char* inside = WriteLOBInside(outputer, c, &length, &m_conflict, MVFormat::kConflictRow);
            m_xmlOpenTag.clear();
            m_pgEscape = false;
            if (inside == nullptr)
            {
                LogCompilerMessage(3, nullptr, 0, 0, "The value of column %s could not be written", c->Name);
                return -1;
            }
        }
        else if (c->Indicator == SQL_NULL_DATA)
        {
            // A NULL adds its two characters to the text form count but nothing to m_bytesWritten,
            // which counts data as read.
            m_textFormBytes += 2;
            put("\\N", 2);
        }
        else
        {
            const int type = c->SqlType;
            const char* v = reinterpret_cast<const char*>(c->Buffer);
            // An indicator below zero that is not the NULL mark gives length 0 instead of a huge
            // unsigned number.
            size_t n = static_cast<size_t>(std::max<SQLLEN>(c->Indicator, 0));
            // Declared outside the branches because v may point into it until the value has been
            // written.
            std::string zeroDay;
            if (type == 91 && n == 10 && std::memcmp(v, "0000-00-00", 10) == 0)
                v = "0001-01-01";
            else if (type == 93 && n == 19 && std::memcmp(v, "0000-00-00 00:00:00", 19) == 0)
                v = "0001-01-01 00:00:00";
            else if (type == 93 && IsZeroFractionTimestamp(v, n))
            {
                // Only the day part changes, so the length n still holds: "0000-00-00
                // 00:00:00.000" becomes "0001-01-01 00:00:00.000". The two plain literals above
                // also have the length of the text they replace.
                zeroDay = "0001-01-01" + std::string(v + 10, n - 10);
                v = zeroDay.c_str();
            }
            if (type == SQL_CHAR || type == SQL_WCHAR)
            {
                while (n > keepChar && v[n - 1] == ' ')
                    --n;
            }
            else if ((type == SQL_VARCHAR || type == SQL_WVARCHAR) && trimVarchar &&
                     !(runSource == 2 && n > 0 && v[0] == ' '))
            {
                while (n > 0 && v[n - 1] == ' ')
                    --n;
            }
            // Without a wanted fraction or a format of the user's own, "2024-03-05 10:11:12.345"
            // is cut to its first 19 characters, up to the seconds.
            if (IsTimestampType(type) && !c->Trait(RS_TRAIT_WANT_FRACTION) && *dateTimeFormat == '\0' &&
                n > 19)
                n = 19;
            // The data size counts the value as read, not its escaped form.
            m_bytesWritten += n;
            // Room for the value's length times the growth factor is secured first, because the
            // text is then written directly at the cursor.
            if (room(n * kPostgreTextGrowth))
            {
                char* end = PostgreTextInto(m_cursor, v, n);
                m_textFormBytes += static_cast<uint64_t>(end - m_cursor);
                m_cursor = end;
            }
            else if (!failed)
            {
                // Taken when the buffer could not hold the reserved size even when empty. The
                // value is escaped into a member string, which keeps its storage for later rows,
                // and Put sends it on.
                m_pgText.clear();
                AppendPostgreText(m_pgText, v, n);
                m_textFormBytes += m_pgText.size();
                put(m_pgText.data(), m_pgText.size());
            }
        }
        if (i != last)
            put(d.columnDelimiter.data(), d.columnDelimiter.size());
    }
    if (failed)
        return -1;
    // The row is flushed at once, whatever its size, because a side file row must not wait in the
    // buffer.
    put(d.lineDelimiter.data(), d.lineDelimiter.size());
    return failed ? -1 : FlushBuffer(outputer);
}

int CConvertRows::ConvertRow(std::vector<RSColumnDesc*>& columns, int format, CExportDelimiters* delimiters,
                             DataOutputer* outputer)
{
    MV_PROFILE_SCOPE("CConvertRows::ConvertRow");
    try
    {
        return ConvertRowBody(columns, format, delimiters, outputer);
    }
    catch (const CExportData::Error&)
    {
        // The exporter's own error type passes through to the caller. Anything else thrown while
        // converting is traced and becomes -1, the same result as a failed write.
        throw;
    }
    catch (...)
    {
        LogTrace("\nDATAEXPORT> ERROR: ConvertRow Failed");
        LogTrace(GetProfilerCallStack(10).c_str());
        return -1;
    }
}

// Builds the row in o, one column at a time: fetch the value into v, convert it for the target,
// choose its quoting, append it with escapes, add the separator. Whatever writes straight to the
// output, such as a long value or geometry, needs o put out first or the order breaks.
// m_rewriteRow and m_conflict mark a row for the side file; m_rewriteRow is set here but not
// cleared here.
int CConvertRows::ConvertRowBody(std::vector<RSColumnDesc*>& columns, int format,
                                 CExportDelimiters* delimiters, DataOutputer* outputer)
{
    const CExportDelimiters& d = *delimiters;
    const int target = TargetDbms();
    const int source = SourceDbms();
    const int runSource = m_opt.runSource;
    const bool pgTarget = IsPostgresFamilyDbms(target);
    const bool sybaseText = target == 3 && (TargetSubtype() == 2 || TargetSubtype() == 3);
    // This target overrides whatever format the caller passed, so the tests on format below see
    // only the changed one.
    if (target == 3 && TargetSubtype() == 3)
        format = MVFormat::kSybaseIqRow;
    const bool conflictForm = format == MVFormat::kConflictRow;
    if (conflictForm && PgTextRowFits(columns))
        return ConvertPgTextRow(columns, d, outputer);
    // Delimiters inside a value matter only in these forms. FIX, INSERT, XML and the side file
    // form do not mark them.
    const bool delimitedForm =
        format == MVFormat::kCsv || format == MVFormat::kTab || format == MVFormat::kSybaseIqRow;
    const bool csvLike = format == MVFormat::kCsv || (format == MVFormat::kTab && sybaseText);
    const char* statementDelimiter = m_opt.statementDelimiter;
    const char* dateTimeFormat = m_opt.dateTimeFormat;
    const bool resolve = m_opt.resolveConflicts;
    const char* replaceNewline = m_opt.replaceNewline;
    const char decimalPoint = m_opt.decimalPoint;

    // The INSERT head is put out while the row text is still empty, so it lands before the first
    // value.
    if (format == MVFormat::kIns)
    {
        int headLength = m_exporter->get_InsertHeaderLength();
        const char* head = m_exporter->get_InsertHeader();
        if (head && Put(outputer, head, static_cast<size_t>(headLength)) != 0)
            return -1;
    }
    // Written with the first row and then remembered, so later rows add only their own elements.
    if (format == MVFormat::kXml && !m_xmlHeaderWritten)
    {
        if (WriteXMLHeader(outputer, m_cursor) != 0)
        {
            outputer->Destroy();
            return -1;
        }
        m_xmlHeaderWritten = true;
    }
    // A long text that needs the PostgreSQL escape form sends its row to the side file: the row is
    // written there alone, its values made ready as a first pass would have made them.
    if (!conflictForm && pgTarget && (format == MVFormat::kCsv || format == MVFormat::kTab) && !m_rewriteRow)
    {
        const int moves = LongTextMovesRow(columns);
        if (moves < 0)
            return -1;
        if (moves > 0)
        {
            // Nothing has been written for the row at this point. Zero is returned as for a
            // finished row, so the flag is the only sign that the row still has to be written
            // elsewhere.
            m_rewriteRow = true;
            for (RSColumnDesc* c : columns)
                if (!c->Skipped)
                    c->UpdateData();
            return 0;
        }
    }
    // The separator depends on the last column that is written, not on the last in the list;
    // otherwise skipped columns at the end would leave a delimiter behind.
    const size_t last = LastNotSkippedCol(columns);
    // These two note conflicts of this row alone, so the counters at the end go up once for a row
    // however many values hold a delimiter.
    bool rowLine = false;
    bool rowColumn = false;
    // The row and value texts keep their storage from row to row.
    std::string o;
    std::string v;
    o.swap(m_rowText);
    v.swap(m_valueText);
    // The destructor hands the strings back on every way out, including the early returns and
    // exceptions. It clears the text but leaves the capacity, which saves an allocation for the
    // next row.
    struct Keep
    {
        std::string& text;
        std::string& kept;
        ~Keep()
        {
            text.clear();
            kept.swap(text);
        }
    } keepRow{o, m_rowText}, keepValue{v, m_valueText};
    if (format == MVFormat::kXml)
    {
        char head[64];
        // m_rowsExported does not yet count this row, hence the plus one: the first row gets
        // num="1".
        std::snprintf(head, sizeof head, "  <row num=\"%d\">\r\n", m_rowsExported + 1);
        o += head;
    }
    for (size_t i = 0; i < columns.size(); ++i)
    {
        // A row bound for the side file is written there again whole: the rest of this pass would
        // be thrown away. Its values are still made ready as this pass would have made them.
        if (m_rewriteRow && !conflictForm && RestIsPlain(columns, i))
        {
            // Reached only when no geometry or long value file is left to handle. Until then the
            // pass goes on even for a row that will be written again.
            for (size_t k = i; k < columns.size(); ++k)
                if (!columns[k]->Skipped)
                    columns[k]->UpdateData();
            break;
        }
        RSColumnDesc* c = columns[i];
        if (c->Skipped)
            continue;
        // The geometry writer is given the address of column i and needs that column and the six
        // after it, so with i = 3 the list must hold at least 10. The row text goes out first
        // because the geometry is written straight to the output.
        if (c->SourceKind == 5)
        {
            // A spatial value and its six parts, written by the geometry writer.
            if (i + 7 > columns.size() || Put(outputer, o) != 0)
                return -1;
            o.clear();
            if (ConvertRowOraGeometry(outputer, &columns[i], m_firstGeometry) != 0)
            {
                LogCompilerMessage(3, nullptr, 0, 0, "The value of column %s could not be written", c->Name);
                return -1;
            }
            // Its elements and ordinates end with "/": no delimiter follows them.
            const bool ownEnd = m_exporter->get_GeometryType() != 1;
            // The flag stays set while the geometry type is 1 and drops after the first geometry
            // of another type.
            if (ownEnd)
                m_firstGeometry = false;
            if (i != last && format != MVFormat::kXml)
            {
                if (format == MVFormat::kFix)
                    o.append(static_cast<size_t>(std::max(m_migrava->get_FixFmtColumnGaps(), 0)), ' ');
                else if (!ownEnd)
                    o += d.columnDelimiter;
            }
            continue;
        }
        // The change stays in the column description, so from here on and in later rows the column
        // is handled as a long value.
        if (c->SourceKind == 50)
            c->IsLob = true;
        c->UpdateData();
        const int type = c->SqlType;
        v.clear();
        bool isNull = c->Indicator == SQL_NULL_DATA;
        bool keptCType = false; // a UUID written as its raw bytes: never enclosed
        bool lobDone = false;   // the value went straight into the sink
        const std::string xmlName = format == MVFormat::kXml ? XmlName(c->Name) : std::string();
        // A NULL leaves its element out of the row; an empty value is an empty element.
        const size_t xmlOpenAt = o.size();
        // True while the opening tag is still in the row text and can be taken back by cutting the
        // text to xmlOpenAt.
        bool xmlOpenInRow = format == MVFormat::kXml;
        if (format == MVFormat::kXml)
            o += "    <" + xmlName + ">";

        if (c->IsLob)
        {
            // For target 1, raw columns are written inside the row even when long values otherwise
            // go to files of their own. The separator code further down treats the same columns
            // specially.
            const bool rawLater = target == 1 && (c->Trait(MVTrait::kTargetRaw) ||
                                                  (c->Trait(RS_TRAIT_LONG_RAW_TO_BLOB) && m_opt.lobInside));
            int length = 0;
            if (m_opt.lobInside || format == MVFormat::kIns || rawLater ||
                (c->LobKind == 1 && c->Trait(MVTrait::kNotClob)) || conflictForm)
            {
                // Whether the value is NULL is known only once it has been read, and by then the
                // row text is already out. So the tag leaves the row text and waits in
                // m_xmlOpenTag while WriteLOBInside runs.
                if (xmlOpenInRow)
                {
                    m_xmlOpenTag = o.substr(xmlOpenAt);
                    o.resize(xmlOpenAt);
                    xmlOpenInRow = false;
                }
                // WriteLOBInside writes straight to the output, so the columns before it must
                // already be there.
                if (Put(outputer, o) != 0)
                    return -1;
                o.clear();
                const int mode = conflictForm
                                     ? MVFormat::kConflictRow
                                     : (format == MVFormat::kSybaseIqRow ? MVFormat::kSybaseIqRow : 0);
                const char* inside = WriteLOBInside(outputer, c, &length, &m_conflict, mode);
                m_xmlOpenTag.clear();
                if (inside == nullptr)
                {
                    LogCompilerMessage(3, nullptr, 0, 0, "The value of column %s could not be written",
                                       c->Name);
                    return -1;
                }
                isNull = c->Indicator == SQL_NULL_DATA;
                // In the side file form a NULL long value also counts as done, or the code below
                // would add a second "\N" for it.
                lobDone = !isNull || conflictForm;
                // Only the COPY forms move such a row to the side file in COPY text: an INSERT's
                // literal and an XML element carry the value as it is.
                if (m_pgEscape && pgTarget && !conflictForm &&
                    (format == MVFormat::kCsv || format == MVFormat::kTab))
                    m_rewriteRow = true;
                m_pgEscape = false;
            }
            else
            {
                // Here the value goes to a place of its own and v receives the text that refers to
                // it. That text then passes through the normal value code below like any other.
                const char* reference = WriteLOB(c, &length);
                if (reference == nullptr)
                {
                    LogCompilerMessage(3, nullptr, 0, 0, "The value of column %s could not be written",
                                       c->Name);
                    return -1;
                }
                v.assign(reference, static_cast<size_t>(length));
                isNull = v.empty() && c->Indicator == SQL_NULL_DATA;
            }
            if ((source == 0 && SourceSubtype() == 0) || source == 10 || source == 30)
            {
                // The count runs on over columns and rows, and NULL values count too. With a limit
                // of 100, the source is committed after the hundredth long value and the count
                // starts again.
                if (++m_lobReadsSinceCommit >= m_commitLimit)
                {
                    CommitSource();
                    m_lobReadsSinceCommit = 0;
                }
            }
        }
        else if (!isNull)
            v.assign(reinterpret_cast<const char*>(c->Buffer),
                     static_cast<size_t>(std::max<SQLLEN>(c->Indicator, 0)));

        bool enclose = false;
        bool doubleQuotes = false;
        bool singleQuoted = false;
        bool toDate = false;
        const char* toDateFormat = "";
        size_t width = c->BufferLength > 0 ? static_cast<size_t>(c->BufferLength) : 0;
        // FIX without room for the sign: the field is one narrower for every value, NULL included,
        // so that the columns stay aligned.
        const bool noSignRoom =
            format == MVFormat::kFix && !c->IsLob &&
            (type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT || type == SQL_BIGINT) &&
            c->BufferLength > 0 && FixSpaceForSign() == 1;
        // With a buffer length of 11 the field becomes 10 wide. The width is set before the NULL
        // test because a NULL is padded to the same width.
        if (noSignRoom)
            width = static_cast<size_t>(c->BufferLength - 1);

        // The conversions run in a fixed order: first those that change the form of the value,
        // then trimming of blanks, then the cut of the timestamp. Long values and NULL skip all of
        // them, and the quoting tests below see the finished text.
        if (!c->IsLob && !isNull)
        {
            if ((source == 28 || source == 29) && target == 2 &&
                (type == SQL_INTEGER || type == SQL_SMALLINT) && c->Trait(RS_TRAIT_GUID_TEXT))
                v = IntegerToUuidText(v);
            if (c->Trait(RS_TRAIT_KEEP_CTYPE) && source == 2 &&
                (target == 0 || target == 4 || target == 10 || target == 30 || target == 35))
            {
                std::string bytes;
                // A value that is no UUID stops the row. The converted bytes are marked with
                // keptCType so that the quoting tests below leave them alone.
                if (!UuidTextToQuotedBytes(v, bytes))
                {
                    LogCompilerMessage(3, nullptr, 0, 0, "Column %s: the value is no UUID text", c->Name);
                    return -1;
                }
                v = bytes;
                keptCType = true;
            }
            // The hexadecimal form needs two characters a byte and one more: 16 bytes need a
            // ColumnSize of at least 33, otherwise the value stays as it was read.
            if (c->Trait(RS_TRAIT_BIND_BINARY) && target != 4 && target != 35 &&
                2 * v.size() + 1 <= c->ColumnSize)
            {
                std::string conversion;
                if (IMVDBDatabaseSession* session = m_migrava->get_DatabaseSession())
                    ::GetParam<IMVDBDatabaseSession, std::string>(session, "UUID_CONVERSION", &conversion);
                v = BytesToHex(v, strcasecmp(conversion.c_str(), "LOWER") == 0);
            }
            if (source == 6 && target == 1)
            {
                std::string days;
                // v is replaced only when the interval text could be converted; otherwise it is
                // written as read.
                if (IntervalToDays(c->SourceTypeText, v, days))
                    v = days;
            }
            if (target == 1 && type == 93 && v.size() > 3 && v.compare(v.size() - 3, 3, " BC") == 0)
                v = "-" + v.substr(0, v.size() - 3);
            if (source == 7 && target == 1 && type == SQL_NUMERIC && c->BufferLength > 0 &&
                v.size() > static_cast<size_t>(c->BufferLength))
                v.resize(static_cast<size_t>(c->BufferLength));
            if (target == 24 && (type == 93 || type == 91))
            {
                // Fields that sscanf does not find stay 0, so a bare date gets a zero time.
                // "2024-03-05 10:11:12" becomes "05/03/24 10:11:12".
                int y = 0, mo = 0, dd = 0, h = 0, mi = 0, s = 0;
                std::sscanf(v.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &dd, &h, &mi, &s);
                char text[64];
                std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", dd, mo, y % 100, h, mi, s);
                v = text;
            }
            if ((target == 4 || target == 35) && source == 1 && c->Trait(MVTrait::kTimestampToBigint))
            {
                // Seconds since 1970 counted in UTC, whatever the machine's time zone.
                int y = 0, mo = 0, dd = 0, h = 0, mi = 0, s = 0, f = 0;
                std::sscanf(v.c_str(), "%d-%d-%d %d:%d:%d.%d", &y, &mo, &dd, &h, &mi, &s, &f);
                // std::tm counts years from 1900 and months from 0, hence the two subtractions.
                std::tm tm{};
                tm.tm_year = y - 1900;
                tm.tm_mon = mo - 1;
                tm.tm_mday = dd;
                tm.tm_hour = h;
                tm.tm_min = mi;
                tm.tm_sec = s;
                // The number written is in milliseconds. "1970-01-02 00:00:01.250" gives 86401
                // seconds, times 1000 plus 250, so 86401250.
                const long long ms = static_cast<long long>(timegm(&tm)) * 1000 + f;
                v = std::to_string(ms);
            }
            // Year 0 and month 0 do not exist for these targets, so zero dates become the first
            // day of year 1. ConvertPgTextRow makes the same three replacements.
            if (pgTarget && type == 91 && v.size() == 10 && v == "0000-00-00")
                v = "0001-01-01";
            if (pgTarget && type == 93 && v.size() == 19 && v == "0000-00-00 00:00:00")
                v = "0001-01-01 00:00:00";
            // Only the first ten characters change; the zero time and its fraction keep their
            // length.
            if (pgTarget && type == 93 && IsZeroFractionTimestamp(v.data(), v.size()))
                v.replace(0, 10, "0001-01-01");
            if (target == 1 && type == 92 && v == "24:00:00")
                v = "00:00:00";
            if (type == 10 && c->Trait(RS_TRAIT_TIME_AS_TEXT))
            {
                int h = 0, mi = 0, s = 0;
                std::sscanf(v.c_str(), "%d:%d:%d", &h, &mi, &s);
                // The time is written as a count of seconds: "01:02:03" gives 3600 + 120 + 3 =
                // 3723.
                v = std::to_string(h * 3600 + mi * 60 + s);
            }
            // A raw column takes hexadecimal digits only, so the 36 characters of a UUID become
            // 32.
            if (type == SQL_GUID && target == 1 && c->Trait(MVTrait::kTargetRaw))
                v.erase(std::remove(v.begin(), v.end(), '-'), v.end());
            // Year, month and day are repaired separately: "0000-00-15" becomes "0001-01-15". The
            // positions assume the YYYY-MM-DD order, and the length test makes sure they exist.
            if ((target == 0 || target == 10 || target == 30) &&
                (IsDateType(type) || IsTimestampType(type)) && v.size() >= 10)
            {
                if (v.compare(0, 4, "0000") == 0)
                    v.replace(0, 4, "0001");
                if (v.compare(5, 2, "00") == 0)
                    v.replace(5, 2, "01");
                if (v.compare(8, 2, "00") == 0)
                    v.replace(8, 2, "01");
            }
            if (noSignRoom && v.size() > width)
            {
                // The value is cut to the narrower field so that the columns after it stay in
                // place: with width 4, "-1234" is written as "-123". The counter goes up for each
                // value cut, not for each row.
                v.resize(width);
                ++m_numericOverflowRows;
            }
            // Trailing blanks.
            if (format != MVFormat::kFix)
            {
                if (type == SQL_CHAR || type == SQL_WCHAR)
                {
                    // A CHAR of blanks only may keep one blank. FIX skips the trimming altogether,
                    // as its fields are padded to full width anyway.
                    const size_t keep = m_tabOrSqlServer ? 1 : 0;
                    size_t n = v.size();
                    while (n > keep && v[n - 1] == ' ')
                        --n;
                    v.resize(n);
                }
                else if (type == SQL_VARCHAR || type == SQL_WVARCHAR)
                {
                    const bool trimSource =
                        !(IsPostgresFamilyDbms(runSource) || runSource == 1 || runSource == 2 ||
                          runSource == 0 || runSource == 30 || runSource == 10 || runSource == 3);
                    bool trim = m_opt.removeTrailSpacesVarchar || trimSource;
                    // A value that begins with a blank keeps its trailing blanks for this source
                    // and target, even when the option asks for trimming. ConvertPgTextRow has the
                    // same exception.
                    if (runSource == 2 && pgTarget && !v.empty() && v[0] == ' ')
                        trim = false;
                    if (trim)
                        while (!v.empty() && v.back() == ' ')
                            v.pop_back();
                }
            }
            // Must follow the trimming, which can itself make the value empty. A value of three
            // blanks that was trimmed away comes out as one blank.
            if ((type == SQL_VARCHAR || type == SQL_WVARCHAR) && v.empty() && target == 2 &&
                (format == MVFormat::kCsv || format == MVFormat::kTab))
                v = " ";
            if (IsTimestampType(type) && !c->Trait(RS_TRAIT_WANT_FRACTION) && *dateTimeFormat == '\0' &&
                v.size() > 19)
                v.resize(19);
        }

        // Qualifier decision.
        const bool charLike =
            IsCharType(type) || c->Trait(MVTrait::kTargetNchar) || c->Trait(MVTrait::kTargetNvarchar);
        // When set, the value code writes nothing, yet the separator after the column is still
        // added.
        bool written = false; // nothing at all for the value
        // Decides between three states: enclose puts quote characters around the value,
        // doubleQuotes also doubles those inside it, and neither leaves it bare. Long values, side
        // file rows and raw UUID bytes are not enclosed here.
        if (!c->IsLob && !conflictForm && !keptCType)
        {
            // With "," as both decimal point and column delimiter, 12.50 is written as 12,50 and
            // would read as two columns, so it is enclosed. Both "." and "," are looked for
            // because the character loop turns either into the decimal point.
            if (target == 1 && format == MVFormat::kCsv && decimalPoint && IsDecimalType(type) &&
                (Contains(v, '.') || Contains(v, ',')) &&
                (d.columnDelimiter.find(decimalPoint) != std::string::npos ||
                 d.lineDelimiter.find(decimalPoint) != std::string::npos))
                enclose = true;
            // Character values are enclosed when blanks at the ends, a quote, a delimiter or
            // emptiness could be misread. An empty value has to be caught first, as front() and
            // back() need at least one character.
            if (csvLike && !isNull && target != 2 && target != 4 && !pgTarget && target != 35 && charLike &&
                !(c->Trait(MVTrait::kTargetTextArray) && IsPostgresFamilyDbms(runSource)))
            {
                if (v.empty() || v.front() == ' ' || v.back() == ' ' || Contains(v, '"') ||
                    Contains(v, d.columnDelimiter) || (target != 1 && Contains(v, d.lineDelimiter)) ||
                    sybaseText)
                    enclose = doubleQuotes = true;
            }
            // NULL is written as nothing, so an empty string needs a form of its own: a blank or
            // two quote characters, by type and source. With convertEmptyToNull it is written as
            // nothing too.
            if (target == 2 && !isNull && v.empty())
            {
                if (m_opt.convertEmptyToNull)
                    written = true;
                else if (type == SQL_CHAR || c->Trait(RS_TRAIT_MIN_TEXT_BUFFER))
                    v = " ";
                else if (type == SQL_VARCHAR || type == SQL_LONGVARCHAR)
                    v = (source == 28 || source == 29) ? " " : "\"\"";
            }
            if (csvLike && !isNull && IsTimestampType(type) && target != 2 &&
                !(target == 3 && TargetSubtype() != 2))
                enclose = true;
            if (target == 1 && (c->Trait(MVTrait::kTargetLong) || c->Trait(MVTrait::kTargetClob)) &&
                (Contains(v, '"') || Contains(v, d.columnDelimiter) || Contains(v, d.lineDelimiter)))
                enclose = true;
            // NULL becomes the bare word and is then handled as a normal value. A text that itself
            // reads "null", in any letter case, is enclosed, which keeps the two apart.
            if ((target == 4 || target == 35) && (format == MVFormat::kCsv || format == MVFormat::kTab))
            {
                doubleQuotes = true;
                if (isNull)
                {
                    v = "NULL";
                    isNull = false;
                }
                else if ((v.size() >= 4 && (v[0] == 'N' || v[0] == 'n') &&
                          strcasecmp(v.c_str(), "NULL") == 0) ||
                         Contains(v, '"') || Contains(v, d.columnDelimiter) || Contains(v, d.lineDelimiter) ||
                         v.empty() || c->Trait(RS_TRAIT_BIND_BINARY))
                    enclose = true;
            }
            // For target 1 a value that starts with a line break, or with one blank and then a
            // line break, is enclosed even when nothing else calls for it.
            if (target == 1 && !c->Trait(MVTrait::kTargetRaw) && !c->Trait(RS_TRAIT_LONG_RAW_TO_BLOB) &&
                !isNull &&
                (v.rfind("\n", 0) == 0 || v.rfind("\r", 0) == 0 || v.rfind(" \n", 0) == 0 ||
                 v.rfind(" \r", 0) == 0))
                enclose = true;
            if (pgTarget && (format == MVFormat::kCsv || format == MVFormat::kTab) && !m_conflict && !isNull)
            {
                const int importSystem = m_opt.importSystem;
                // A backslash followed by a dot is COPY's end of data mark, so such a value sends
                // the row to the side file, where it is escaped.
                bool rewrite = Contains(v, "\\.");
                const bool lineFeed = Contains(v, '\n');
                const bool lineBreaks = lineFeed || Contains(v, '\r');
                // Which line breaks force the move depends on importSystem: a lone carriage return
                // for 1, a pair of carriage return and line feed for 2. For both, so does a line
                // feed that follows some character other than a carriage return. "a\nb" moves the
                // row, while "a\r\nb" with importSystem 1 is only enclosed.
                for (size_t k = 0; lineBreaks && k < v.size() && !rewrite; ++k)
                {
                    if (v[k] != '\r' && v[k] != '\n')
                        continue;
                    if (v[k] == '\r' && (k + 1 >= v.size() || v[k + 1] != '\n') && importSystem == 1)
                        rewrite = true;
                    else if (v[k] == '\r' && k + 1 < v.size() && v[k + 1] == '\n' && importSystem == 2)
                        rewrite = true;
                    else if (v[k] == '\n' && k > 0 && v[k - 1] != '\r')
                        rewrite = true;
                }
                // Once set, the column loop stops building the row as soon as the remaining
                // columns are plain. An empty text that is not NULL is enclosed below because
                // COPY's CSV form reads a bare empty field as NULL.
                if (rewrite)
                    m_rewriteRow = true;
                else if (Contains(v, '"') || Contains(v, d.columnDelimiter) || lineFeed)
                    enclose = doubleQuotes = true;
                else if (v.empty())
                    enclose = true;
            }
            const bool dateTrait = c->Trait(MVTrait::kTargetTimestamp) || c->Trait(MVTrait::kTargetDateDb2) ||
                                   c->Trait(MVTrait::kTargetDateHana) || c->Trait(MVTrait::kTargetDateHirdb);
            if ((target == 19 || target == 24 || target == 25) && !isNull)
            {
                // This assigns instead of only setting, so for date columns of these targets it
                // replaces what the tests above decided.
                if (dateTrait)
                    enclose = target == 24;
                else if (type == SQL_CHAR || type == SQL_VARCHAR)
                    enclose = doubleQuotes = true;
            }
            // Applies to numbers as well. A NULL still comes out as nothing, because the quote
            // characters are added only where a value is written.
            if (target == 13)
                enclose = true;
        }
        if (format == MVFormat::kIns && !c->IsLob && !isNull &&
            (IsCharType(type) || IsDateType(type) || IsTimeType(type) || IsTimestampType(type)))
        {
            // A literal in an INSERT has single quotes only, so the file's quote character is
            // switched off whatever was decided above. Numbers get neither.
            singleQuoted = true;
            enclose = false;
            if (target == 1 && m_migrava->get_SqlplusToDate() &&
                (IsDateType(type) || IsTimeType(type) || IsTimestampType(type)))
            {
                toDate = true;
                const char* fmt = IsDateType(type)   ? m_migrava->get_DateFormat()
                                  : IsTimeType(type) ? m_migrava->get_TimeFormat()
                                                     : m_migrava->get_DateTimeFormat();
                // A format that is null or empty falls back to the default for its type. The whole
                // then reads TO_DATE('2024-03-05','YYYY-MM-DD').
                toDateFormat = fmt && *fmt ? fmt
                                           : (IsDateType(type)   ? "YYYY-MM-DD"
                                              : IsTimeType(type) ? "HH24:MI:SS"
                                                                 : "YYYY-MM-DD HH24:MI:SS");
            }
        }

        // The value.
        if (isNull && !lobDone)
        {
            // Long values skipped the quoting tests above, so their NULL for targets 4 and 35 has
            // to be written here.
            if (format == MVFormat::kIns || (c->IsLob && (target == 4 || target == 35) &&
                                             (format == MVFormat::kCsv || format == MVFormat::kTab)))
                o += "NULL";
            else if (conflictForm)
            {
                o += "\\N";
                m_textFormBytes += 2;
            }
            // A NULL fills its whole field with blanks, which keeps the next column at its place.
            if (format == MVFormat::kFix)
                o.append(width, ' ');
        }
        else if (!lobDone && !written)
        {
            if (conflictForm)
            {
                // The data size counts the value as read, not its escaped form.
                const size_t at = o.size();
                AppendPostgreText(o, v.data(), v.size());
                m_textFormBytes += o.size() - at;
                m_bytesWritten += v.size();
            }
            else
            {
                // Marks where the value begins in the row text; the timestamp code and the FIX
                // padding below measure from here, quotes included.
                const size_t start = o.size();
                if (toDate)
                    o += "TO_DATE(";
                if (singleQuoted)
                    o += '\'';
                if (enclose)
                    o += d.quoteChar;
                // Decides which test finds a conflict: with the default line delimiter any line
                // break counts, with one of the user's own only that exact text does.
                const bool userLine = !d.lineDelimiterIsDefault;
                // Most values need nothing of the character loop: no character it changes, marks or
                // doubles, and no column transformation.
                bool plain = format != MVFormat::kXml && !(decimalPoint && IsDecimalType(type)) &&
                             !(sybaseText && type == SQL_CHAR) && !c->Trait(MVTrait::kBooleanAsChar) &&
                             !c->Trait(MVTrait::kTargetBit) && !c->Trait(MVTrait::kTargetTextArray);
                // A shortcut: a value without any character in the special set is appended in one
                // go. A new rule in the character loop below must also be reflected in this test
                // or in the set, or values will pass without it.
                if (plain)
                {
                    // The characters the loop would act on (a carriage return fills unused places).
                    const bool mysqlLiteral = singleQuoted && target == 4;
                    const char special[8] = {
                        '\r',
                        '\n',
                        doubleQuotes && enclose ? d.quoteChar : '\r',
                        singleQuoted ? '\'' : '\r',
                        delimitedForm && userLine && !d.lineDelimiter.empty() ? d.lineDelimiter[0] : '\r',
                        delimitedForm && !d.columnDelimiter.empty() ? d.columnDelimiter[0] : '\r',
                        mysqlLiteral ? '\\' : '\r',
                        mysqlLiteral ? '\0' : '\r'};
                    // One look-up a character in a table of them, made again only when the set changes.
                    if (!m_actsReady || std::memcmp(special, m_actsFor, sizeof special) != 0)
                    {
                        // Only the old set's places are cleared: values switch sets as they are
                        // enclosed or not.
                        for (const char ch : m_actsFor)
                            m_acts[static_cast<unsigned char>(ch)] = false;
                        // Without this flag the very first comparison could match the initial
                        // contents of m_actsFor and use a table that was not yet filled.
                        m_actsReady = true;
                        std::memcpy(m_actsFor, special, sizeof special);
                        for (const char ch : special)
                            m_acts[static_cast<unsigned char>(ch)] = true;
                    }
                    for (const char ch : v)
                        if (m_acts[static_cast<unsigned char>(ch)])
                        {
                            plain = false;
                            break;
                        }
                }
                if (plain)
                    o += v;
                // For a plain value the loop starts at its end and so does not run.
                for (size_t k = plain ? v.size() : 0; k < v.size(); ++k)
                {
                    char ch = v[k];
                    if (IsPostgresFamilyDbms(runSource) && c->Trait(MVTrait::kBooleanAsChar) &&
                        (ch == '1' || ch == '0'))
                        ch = ch == '1' ? 'Y' : 'N';
                    if ((runSource == 2 || runSource == 4 || runSource == 35) &&
                        (target == 4 || target == 35) && c->Trait(MVTrait::kTargetBit) &&
                        (ch == '1' || ch == '0'))
                        ch = ch == '1' ? '\x01' : '\x00';
                    // Done before the line break handling, so these characters are written as text
                    // codes and do not mark the row as a conflict.
                    if (sybaseText && type == SQL_CHAR && (ch == '\n' || ch == '\r' || ch == '\t'))
                    {
                        o += ch == '\n' ? "\\X0A" : (ch == '\r' ? "\\X0D" : "\\X09");
                        continue;
                    }
                    // The braces around array elements are dropped: "{a,b}" is written as "a,b".
                    // The separator code then ends the column with "/" in place of the column
                    // delimiter.
                    if (c->Trait(MVTrait::kTargetTextArray) && IsPostgresFamilyDbms(runSource) &&
                        (ch == '{' || ch == '}'))
                        continue;
                    // A carriage return followed by a line feed is one break. When it is removed
                    // or replaced, k also steps over the line feed, so the pair is not handled
                    // twice.
                    const bool crlf = ch == '\r' && k + 1 < v.size() && v[k + 1] == '\n';
                    const bool lineBreak =
                        ch == '\n' || crlf || (ch == '\r' && (pgTarget || format == MVFormat::kSybaseIqRow));
                    if (lineBreak)
                    {
                        // "a\r\nb" becomes "ab", or "a b" in the FIX form. Removal is tested
                        // before replacement, so it wins when both are set.
                        if (m_opt.removeNewline)
                        {
                            if (format == MVFormat::kFix)
                                o += ' ';
                            k += crlf ? 1 : 0;
                            continue;
                        }
                        if (*replaceNewline)
                        {
                            o += replaceNewline;
                            k += crlf ? 1 : 0;
                            continue;
                        }
                        // For PostgreSQL targets a line break counts only once the row is already
                        // in conflict; before that, the quoting tests above have dealt with it.
                        if (!userLine && delimitedForm && (!pgTarget || m_conflict))
                        {
                            m_conflict = rowLine = true;
                            if (resolve)
                                o += kEscLdel;
                        }
                    }
                    // The mark is added where the delimiter begins, and the delimiter's characters
                    // then follow through the normal path.
                    if (userLine && delimitedForm &&
                        v.compare(k, d.lineDelimiter.size(), d.lineDelimiter) == 0)
                    {
                        m_conflict = rowLine = true;
                        if (resolve)
                            o += kEscLdel;
                    }
                    // Only these targets get the column mark; the others rely on the enclosing
                    // quotes chosen above.
                    if (delimitedForm &&
                        (target == 2 || (target == 3 && (TargetSubtype() == 1 || TargetSubtype() == 3)) ||
                         (pgTarget && m_conflict)) &&
                        !d.columnDelimiter.empty() &&
                        v.compare(k, d.columnDelimiter.size(), d.columnDelimiter) == 0)
                    {
                        m_conflict = rowColumn = true;
                        if (resolve)
                            o += kEscCdel;
                    }
                    if (decimalPoint && IsDecimalType(type) && (ch == '.' || ch == ','))
                        ch = decimalPoint;
                    // Adds an extra quote here and the character itself at the end of the loop, so
                    // O'Brien becomes 'O''Brien'. The quote character of an enclosed value is
                    // doubled the same way.
                    if (singleQuoted && ch == '\'')
                        o += '\'';
                    // A MySQL literal reads a backslash as an escape.
                    // The client drops a carriage return before a line end.
                    else if (singleQuoted && target == 4 && (ch == '\\' || ch == '\0' || ch == '\r'))
                    {
                        o += '\\';
                        // The backslash is already in the row text, so a zero byte comes out as \0
                        // and a carriage return as \r.
                        if (ch != '\\')
                            ch = ch == '\0' ? '0' : 'r';
                    }
                    else if (doubleQuotes && enclose && ch == d.quoteChar)
                        o += ch;
                    // Comes last in the loop so that it sees the character as changed by the steps
                    // above. Each replacement skips the final append, which would otherwise add
                    // the raw character as well.
                    if (format == MVFormat::kXml)
                    {
                        if (XmlForbidden(static_cast<unsigned char>(ch)))
                        {
                            LogCompilerMessage(3, nullptr, m_rowsExported + 1, 0,
                                               "Column %s holds a character XML cannot carry", c->Name);
                            return -1;
                        }
                        if (ch == '&')
                        {
                            o += "&amp;";
                            continue;
                        }
                        if (ch == '<')
                        {
                            o += "&lt;";
                            continue;
                        }
                        if (ch == '>')
                        {
                            o += "&gt;";
                            continue;
                        }
                        // An XML parser turns a raw carriage return into a line feed; the
                        // character reference keeps it.
                        if (ch == '\r')
                        {
                            o += "&#13;";
                            continue;
                        }
                    }
                    o += ch;
                }
                if ((target == 0 || target == 10 || target == 30) && *dateTimeFormat == '\0' &&
                    IsTimestampType(type) && width == 26)
                {
                    // Length of the value without its opening quote. A length of 19 gets a dot and
                    // six zeros, 23 gets three zeros, and both end up at 26.
                    const size_t n = o.size() - start - (enclose ? 1 : 0) - (singleQuoted ? 1 : 0);
                    if (n == 19)
                        o += ".000000";
                    else if (n == 23)
                        o += "000";
                    if (m_migrava->get_Db2TimestampFormat() && (n == 19 || n == 23 || n == 26))
                    {
                        // After the padding all three accepted lengths are 26, so counting back
                        // from the end finds the start. "2024-03-05 10:11:12.000000" becomes
                        // "2024-03-05-10.11.12.000000". This has to happen before the closing
                        // quote is added.
                        const size_t at = o.size() - 26;
                        o[at + 10] = '-';
                        o[at + 13] = '.';
                        o[at + 16] = '.';
                    }
                }
                if (enclose)
                    o += d.quoteChar;
                if (singleQuoted)
                    o += '\'';
                if (toDate)
                    o += std::string(",'") + toDateFormat + "')";
                // Quotes count towards the width. A value that is already as wide as the field or
                // wider is not padded and not cut here.
                if (format == MVFormat::kFix && o.size() - start < width)
                    o.append(width - (o.size() - start), ' ');
            }
        }
        if (format == MVFormat::kXml && isNull)
        {
            // Takes back the opening tag. For a long value written inside the row the tag had
            // already left the row text, so there is nothing to cut.
            if (xmlOpenInRow)
                o.resize(xmlOpenAt);
        }
        else if (format == MVFormat::kXml)
            o += "</" + xmlName + ">\r\n";
        // Keeps the longest value of the column so far, measured on v, that is, before quotes and
        // escapes are added.
        if (target == 1 && c->Trait(MVTrait::kTargetLong) && !isNull &&
            static_cast<int32_t>(v.size()) > c->MaxDataLength)
            c->MaxDataLength = static_cast<int32_t>(v.size());

        // Separator.
        if ((i != last || (target == 6 && isNull)) && format != MVFormat::kXml)
        {
            if (format == MVFormat::kFix)
                o.append(static_cast<size_t>(std::max(m_migrava->get_FixFmtColumnGaps(), 0)), ' ');
            else
            {
                // Raw values of target 1 get no separator at all, which is why the first branch is
                // empty.
                if (target == 1 && (c->Trait(MVTrait::kTargetRaw) ||
                                    (c->Trait(RS_TRAIT_LONG_RAW_TO_BLOB) && m_opt.lobInside)))
                    ;
                else if (c->Trait(MVTrait::kTargetTextArray) && IsPostgresFamilyDbms(runSource))
                    o += "/";
                else
                    o += d.columnDelimiter;
            }
        }
        // Keeps the row text small for wide rows. It may be emptied here because the positions
        // kept in xmlOpenAt and start belong to the column just finished.
        if (o.size() > 65536)
        {
            if (Put(outputer, o) != 0)
                return -1;
            o.clear();
        }
    }
    // Row end.
    if (format == MVFormat::kIns)
    {
        o += ")";
        o += statementDelimiter;
        const int commitCount = m_migrava->get_InsertCommitCount();
        // Counts the row being written: with 100, a COMMIT follows rows 100, 200 and so on. Both 0
        // and -1 turn it off, and the zero test also keeps the remainder from dividing by zero.
        if (commitCount != 0 && commitCount != -1 && (m_rowsExported + 1) % commitCount == 0)
        {
            o += "\r\nCOMMIT";
            o += statementDelimiter;
            // Remembers whether the output now ends with a COMMIT; a row without one resets it.
            m_lastRowWasCommit = true;
        }
        else
            m_lastRowWasCommit = false;
    }
    if (format == MVFormat::kXml)
        o += "  </row>\r\n";
    o += d.lineDelimiter;
    // The targets left out here are not counted even when a value of the row held a line break or
    // the line delimiter.
    if (rowLine && !(target == 4 || pgTarget || target == 35 ||
                     ((target == 0 || target == 10 || target == 30) &&
                      (format == MVFormat::kCsv || format == MVFormat::kTab))))
        ++m_rowDelimiterRows;
    if (rowColumn && target == 2)
        ++m_columnDelimiterRows;
    if (Put(outputer, o) != 0)
        return -1;
    // A row that moves to the conflict file must be on disk; other rows stay buffered.
    if (m_conflict || m_rewriteRow || conflictForm || m_opt.dataFilePartSize != 0 ||
        Buffered() > static_cast<size_t>(m_capacity) / 2)
        return FlushBuffer(outputer);
    // The row may still be partly in the buffer; a failure to write it then shows only at a later
    // Put or flush.
    return 0;
}
