// Query and column preparation of the exporter: the query, the end-LOB rewrite, the target
// traits of every column and the buffer sizes the writers and the load scripts read.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "CODBCManager.h"
#include "ExportData.h"
#include "ExportHelpers.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDBObjectInfo.h"
#include "IMigrava.h"
#include "IdentifierRules.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVDataExporter.h"
#include "MVEFile.h"
#include "MVProfile.h"
#include "MVEUtils.h"

namespace
{
// The text is taken by value, so the caller's string stays as it was. The cast to unsigned char
// matters because std::toupper is undefined for negative char values.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Blanks go from both ends first, then a trailing mix of semicolons and blanks, so "  select 1 ;
// ;" becomes "select 1". ExecuteQuery appends a limit or wraps the text in a subquery, and a
// semicolon left inside would end the statement too early. Blank input gives an empty string.
std::string TrimQuery(std::string text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    while (!text.empty() && (text.back() == ';' || std::strchr(blanks, text.back())))
        text.pop_back();
    return text;
}
} // namespace

// The exporter's own session takes precedence and the reader's session is the fallback. With
// neither, the result is whatever type a default DB_VERSION_INFO holds, so callers get a value
// even before the wiring is done.
int MVDataExporter::SourceDbms() const
{
    DB_VERSION_INFO version;
    if (m_session)
        m_session->get_DbmsVersion(&version);
    else if (m_manager && m_manager->Session)
        m_manager->Session->get_DbmsVersion(&version);
    return version.primary.DbmsType;
}

// The type name must be exactly BIT in any letter case, and the size must exceed one: a column of
// size 8 qualifies, one of size 1 does not. ReWriteQueryForEndLOBs keeps such a column among the
// ordinary ones even when it is flagged as a LOB.
bool MVDataExporter::IsBitString(const RSColumnDesc& column) const
{
    return SourceDbms() == 4 && TargetDbms() == 7 && Upper(column.TypeName) == "BIT" && column.ColumnSize > 1;
}

// Execute uses this to force the query rewrite even when the LOB columns already come last,
// because bit strings need their own select expression.
bool MVDataExporter::ReadsBitStrings() const
{
    if (m_manager == nullptr)
        return false;
    for (const RSColumnDesc& column : m_manager->Columns)
        if (IsBitString(column))
            return true;
    return false;
}

// Without a driver the type falls back to 36, so the comparisons made by the callers still work on
// a defined value.
int MVDataExporter::TargetDbms() const
{
    return m_migrava ? m_migrava->get_TargetDbms().primary.DbmsType : 36;
}

std::string MVDataExporter::SourceTableName(IMVDBObjectInfo* table)
{
    return table && m_migrava ? m_migrava->GetOutTableName(table, 0, true) : std::string();
}

// Runs the query and describes its columns. A negative result means failure; otherwise it is what
// CreateColumnDesc returned, or 0 for the tolerated failure below. Execute may call it twice for
// one table, the second time with the text from ReWriteQueryForEndLOBs.
short MVDataExporter::ExecuteQuery(IMVDBObjectInfo* table, std::string* query)
{
    MV_PROFILE_SCOPE("MVDataExporter::ExecuteQuery");
    if (!m_manager || !m_migrava)
        return -1;
    std::string text = query ? *query : std::string();
    const int source = SourceDbms();
    DB_VERSION_INFO sourceVersion;
    if (m_manager->Session)
        m_manager->Session->get_DbmsVersion(&sourceVersion);
    // A run for the DDL alone needs the column descriptions and not the rows, so the result is cut
    // down. "select * from t;" becomes "select * from t limit 1;" for the first group, while the
    // other form wraps the query under a condition that no row meets.
    if (m_migrava->get_DDLOnly())
    {
        if (source == 4 || source == 35 || source == 7 || source == 32 || source == 9 || source == 8)
            text = TrimQuery(text) + " limit 1;";
        else if (source == 3 && sourceVersion.primary.SubType == 1)
            text = "SELECT * FROM (" + TrimQuery(text) + ") t WHERE 1=0";
    }
    if (source == 1)
        text = TrimQuery(text);
    if (m_trace)
        LogTraceF("\nINFO: Query \"%s\"\n", text.c_str());
    // The whole result of a query whose long columns are not last would be read for nothing.
    const bool prepare = m_describeFirst && source == 4 && !m_migrava->get_DDLOnly();
    // A nonzero code alone is not a failure: the call has failed only if there is no result
    // statement either. A statement that was merely prepared here is run later by the SQLExecute
    // call in Execute.
    if ((prepare ? m_manager->SQLPrepare(text.c_str()) : m_manager->SQLExecDirect(text.c_str())) != 0 &&
        m_manager->ResultStatement == nullptr)
    {
        if (m_trace)
            LogTraceF("\nERROR: SQLExecDirect(%s) is failed. ", text.c_str());
        // For this pair of source and target a refused select does not stop a DDL-only run. The
        // method leaves before CreateColumnDesc, so no columns are described by this call.
        if (m_migrava->get_DDLOnly() && source == 0 && TargetDbms() == 1)
        {
            LogTrace("\nWARNING: Maybe select statements are disable");
            return 0;
        }
        return -1;
    }
    if (m_trace)
        LogTraceF("\nINFO: SQLExecDirect(%s) is successful. ", text.c_str());
    const std::string tableName = SourceTableName(table);
    SQLRETURN r = m_manager->CreateColumnDesc(table, TargetDbms(), tableName.c_str());
    if (r < 0)
    {
        LogTrace("\nERROR: CreateColumnDesc() is failed. ");
        return -1;
    }
    // A result of 1 asks for a corrected select, unless the driver has a select clause of its own.
    // The first statement is closed, FixColumnDescribingKnownBugs supplies a new column list, and
    // the corrected query is run and described from the start.
    if (!m_migrava->get_SelectClause() && r == 1)
    {
        m_manager->CloseStatement();
        std::string list;
        m_manager->FixColumnDescribingKnownBugs(table, list);
        const std::string corrected =
            CorrectedSelect(list, tableName, text, !m_manager->GeometryColumns.empty());
        LogTraceF("\nINFO: Corrected Query \"%s\"\n", corrected.c_str());
        if (m_manager->SQLExecDirect(corrected.c_str()) != 0 && m_manager->ResultStatement == nullptr)
        {
            LogTraceF("\nERROR: SQLExecDirect(%s) is failed. ", corrected.c_str());
            return -1;
        }
        if (!m_manager->GeometryColumns.empty())
            m_manager->DeleteColumnsBuffers();
        r = m_manager->CreateColumnDesc(table, TargetDbms(), tableName.c_str());
        if (r < 0)
        {
            LogTrace("\nERROR: CreateColumnDesc() is failed.");
            return -1;
        }
        // The columns have just been described again, so the geometry mark is put on them here.
        // ReWriteQueryForEndLOBs tests SourceKind 5 to choose the geometry expression. The range
        // check passes over positions the new description does not have.
        for (int32_t position : m_manager->GeometryColumns)
            if (position >= 0 && static_cast<size_t>(position) < m_manager->Columns.size())
                m_manager->Columns[static_cast<size_t>(position)].SourceKind = 5;
    }
    return static_cast<short>(r);
}

// Builds a select that lists the ordinary columns first and the LOB columns last, and records
// where each one went. For A, B and C with B a LOB, the list is A, C, B and the order becomes 0 to
// 0, 1 to 2 and 2 to 1. Without a reader or driver the query is handed back unchanged.
void MVDataExporter::ReWriteQueryForEndLOBs(std::string& out, IMVDBObjectInfo* table, const char* query)
{
    MV_PROFILE_SCOPE("MVDataExporter::ReWriteQueryForEndLOBs");
    out.clear();
    if (!m_manager || !m_migrava)
    {
        out = query ? query : "";
        return;
    }
    m_manager->GeometryColumns.clear();
    std::string head;
    std::string prefix;
    std::string tail;
    bool given = false;
    // The query is cut around its first star, so that the new list can take the star's place.
    // "select c.* from t c" gives the head "select ", the prefix "c." and the tail " from t c".
    // With no star, or no blank before it, the select is built from the table's full name instead.
    if (query)
    {
        const std::string text = query;
        const size_t star = text.find('*');
        if (star != std::string::npos)
        {
            const size_t blank = text.find_last_of(" \t", star);
            if (blank != std::string::npos)
            {
                given = true;
                head = text.substr(0, blank + 1);
                prefix = text.substr(blank + 1, star - blank - 1);
                tail = text.substr(star + 1);
            }
        }
    }
    DB_VERSION_INFO source;
    if (m_manager->Session)
        m_manager->Session->get_DbmsVersion(&source);
    const int sourceDbms = source.primary.DbmsType;
    auto quoted = [&source](const std::string& name)
    {
        return GetIdentifierOpenQuote(source) + DoubleIdentifierQuotes(source, name) +
               GetIdentifierCloseQuote(source);
    };
    std::string list;
    int d = 0;
    // Positions recorded for an earlier query must go first, or GetColumnDesc would mix them with
    // the ones set below.
    SetColumnDescDefaultOrder();
    const size_t count = m_manager->Columns.size();
    for (size_t i = 0; i < count; ++i)
    {
        RSColumnDesc& column = m_manager->Columns[i];
        if (column.IsLob && !IsBitString(column))
            continue;
        // One geometry is described as seven columns but selected as one expression. The seven
        // positions are mapped together, d moves on by 7, and i by 6 because the loop adds the
        // last step. GeometryColumns receives the result position of the first one, which
        // MarkSpatialColumns looks up later.
        if (column.SourceKind == 5)
        {
            std::string name = column.Name;
            const size_t dot = name.find('.');
            if (dot != std::string::npos)
                name = name.substr(dot + 1);
            list += prefix + CODBCManager::FormGeometryQuery(quoted(name).c_str()) + ", ";
            m_manager->GeometryColumns.push_back(d);
            for (int k = 0; k < 7 && i + static_cast<size_t>(k) < count; ++k)
                SetColumnDescOrder(static_cast<int>(i) + k, d + k);
            d += 7;
            i += 6;
            continue;
        }
        const std::string name = quoted(column.Name);
        std::string expression = name;
        // BIN drops leading zeros, so LPAD restores the declared width: the value 5 in a column of
        // size 8 is read as 00000101. The expressions here carry the column's own name as alias,
        // so the result is described under the same name as before.
        if (IsBitString(column))
            expression = "LPAD(BIN(" + name + "), " + std::to_string(column.ColumnSize) + ", '0') AS " + name;
        else if (sourceDbms == 1 && column.SourceKind == 6)
            expression = "TO_CHAR(" + name + ") as " + name;
        else if (sourceDbms == 1 && column.SqlType == 11 && Has(Upper(column.TypeName), "DATE"))
            expression = "to_date(decode(extract(day from " + name + "),0,null," + name + ")) as " + name;
        list += prefix + expression + ", ";
        SetColumnDescOrder(static_cast<int>(i), d++);
    }
    bool firstLong = true;
    // The second pass places the LOB columns. It goes on counting with the same d, so their result
    // positions follow directly after those of the ordinary columns.
    for (size_t i = 0; i < count; ++i)
    {
        RSColumnDesc& column = m_manager->Columns[i];
        if (!column.IsLob || IsBitString(column))
            continue;
        if (!firstLong)
            list += ", ";
        firstLong = false;
        const std::string raw = column.Name;
        // A name that is already a TO_CLOB expression goes in as it stands; quoting it would turn
        // the whole expression into an identifier.
        if (sourceDbms == 1 && raw.rfind("TO_CLOB(", 0) == 0)
            list += prefix + raw;
        else if (sourceDbms == 6 && column.SourceKind == 50)
        {
            const char* lobDir = m_migrava->get_LobDir() ? m_migrava->get_LobDir() : "";
            // With the error_code overload a directory that cannot be created does not throw from
            // here.
            std::error_code ec;
            std::filesystem::create_directories(lobDir, ec);
            const std::string name = quoted(raw);
            list += "LOTOFILE(" + name + ", '" + std::string(lobDir) + std::string(15, '?') +
                    "'||rowid, 'client') " + name;
        }
        else
            list += prefix + quoted(raw);
        SetColumnDescOrder(static_cast<int>(i), d++);
    }
    const char* trim = ", ";
    // The first pass ends each entry with a separator, so a table without LOB columns leaves "A,
    // B, " and this cuts it to "A, B". An empty list stays empty instead of reaching substr with
    // an invalid position.
    const size_t first = list.find_first_not_of(trim);
    list = first == std::string::npos ? std::string()
                                      : list.substr(first, list.find_last_not_of(trim) - first + 1);
    if (given)
        out = head + list + tail;
    else
        out = "select " + list + " from " + m_migrava->GetObjectFullName(table) + " c";
}

// Columns are reached through GetColumnDesc, so the index is a table position that the current
// column order translates. Without a reader the loop does not run, and the result is still 0.
int MVDataExporter::PrepareColumns()
{
    MV_PROFILE_SCOPE("MVDataExporter::PrepareColumns");
    const size_t count = m_manager ? m_manager->Columns.size() : 0;
    for (size_t i = 0; i < count; ++i)
    {
        RSColumnDesc* column = GetColumnDesc(static_cast<int>(i));
        if (column && !column->Skipped)
            SetAdditioalConvertingInfo(column);
    }
    return 0;
}

// A setting of 1 turns fractions off at once. Settings 0 and 2 pass over the target type checks,
// but the two TIME and DATETIME YEAR TO SECOND cases at the end still apply to them. The date and
// timestamp traits are read here, so they must be set on the column before the call.
bool MVDataExporter::DatetimeWithFraction(RSColumnDesc* column)
{
    const int v = m_migrava->GetIniValueLogic("data", "datetime_fraction");
    const bool given = v == 0 || v == 2;
    const int target = TargetDbms();
    const int source = SourceDbms();
    if (v == 1)
        return false;
    if (!given && target == 1 && !column->Trait(MVTrait::kTargetTimestamp))
        return false;
    if (!given && ((target == 0 && column->Trait(MVTrait::kTargetDateDb2)) ||
                   (target == 10 && column->Trait(MVTrait::kTargetDateHirdb)) ||
                   (target == 30 && column->Trait(MVTrait::kTargetDateHana))))
        return false;
    if (target == 12 && v == -1)
        return false;
    if (source == 0 && target == 2 && Upper(column->TypeName) == "TIME" && column->DecimalDigits == 0)
        return false;
    if (source == 6 && target == 2 && Upper(column->TypeName) == "DATETIME YEAR TO SECOND" &&
        column->DecimalDigits == 0)
        return false;
    return true;
}

// Just the SqlType values 10 and 92 qualify. The target type is matched by substring and must
// already be in upper case, so "NUMBER(6)" matches through NUMBER while "number(6)" would not.
bool MVDataExporter::TimeToInteger(RSColumnDesc* column, const std::string& targetType)
{
    if (column->SqlType != 10 && column->SqlType != 92)
        return false;
    for (const char* word : {"INTEGER", "BIGINT", "SMALLINT", "TINYINT", "NUMBER", "NUMERIC", "DECIMAL"})
        if (Has(targetType, word))
            return true;
    return false;
}

// The setting must be exactly "Y/N"; a null setting gives false. VARCHAR targets count as well,
// because the test looks for CHAR anywhere in the type.
bool MVDataExporter::BooleanToChar(RSColumnDesc* column, const std::string& targetType)
{
    const char* representation = m_migrava->get_BooleanRepresentation();
    return representation && std::strcmp(representation, "Y/N") == 0 &&
           Has(Upper(column->TypeName), "BOOLEAN") && Has(targetType, "CHAR");
}

// The version comes from the reader's session and not from the exporter's own one, unlike in
// SourceDbms. Both the type and the subtype must match before the column types are looked at.
bool MVDataExporter::ConvertE2A(RSColumnDesc* column, const std::string& targetType)
{
    DB_VERSION_INFO source;
    if (m_manager && m_manager->Session)
        m_manager->Session->get_DbmsVersion(&source);
    return source.primary.DbmsType == 0 && source.primary.SubType == 2 &&
           Has(Upper(column->TypeName), "FOR BIT DATA") && Has(targetType, "CHAR");
}

// Asks the driver for the column's target type and turns it into traits. Most tests look for a
// substring, so one type can set several: "DATETIME" sets the three date traits along with the
// datetime one. A new trait therefore needs a check against longer type names that contain its
// word.
void MVDataExporter::SetAdditioalConvertingInfo(RSColumnDesc* column)
{
    std::string targetType;
    IMVDBObjectInfo** current = m_migrava->get_CurrentTableInfo();
    // The driver's current table wins, and the table given to Execute is used when the driver has
    // none.
    const std::string tableName = SourceTableName(current && *current ? *current : m_table);
    m_migrava->GetTableColumnType(targetType, tableName.c_str(), column);
    const std::string t = Upper(targetType);
    const std::string s = Upper(column->TypeName);
    LogTraceF("\nINFO: Set additional converting info for Column %s [%s]", column->Name, t.c_str());
    const int target = TargetDbms();
    const int source = SourceDbms();
    using namespace MVTrait;
    column->SetTrait(kTargetTimestamp, Has(t, "TIMESTAMP"));
    column->SetTrait(kTargetDateDb2, Has(t, "DATE"));
    column->SetTrait(kTargetDateHirdb, Has(t, "DATE"));
    column->SetTrait(kTargetDateHana, Has(t, "DATE"));
    column->SetTrait(kTargetDatetime, Has(t, "DATETIME"));
    column->SetTrait(RS_TRAIT_GUID_TEXT, Has(t, "UNIQUEIDENTIFIER"));
    // This has to follow the timestamp and date traits above, because DatetimeWithFraction reads
    // them from the column.
    column->SetTrait(RS_TRAIT_WANT_FRACTION, DatetimeWithFraction(column));
    column->SetTrait(RS_TRAIT_LONG_RAW_TO_BLOB,
                     Has(t, "BLOB") && std::strcmp(column->TypeName, "LONG RAW") == 0);
    column->SetTrait(kTargetClob, Has(t, "CLOB"));
    // A column can become a LOB here although the source did not describe it as one.
    // AllocateBuffers runs afterwards and leaves LOB columns out of the row size, so a change of
    // this order would change the sizes.
    if (source == 7 && target == 1 && !column->IsLob)
        column->IsLob = Has(t, "CLOB");
    column->SetTrait(kNotClob, !column->Trait(kTargetClob));
    column->SetTrait(RS_TRAIT_TIME_AS_TEXT, TimeToInteger(column, t));
    column->SetTrait(kTargetRaw, Has(t, "LONG RAW") || Has(t, "RAW"));
    // "LONG RAW" also contains LONG, so the long trait is worked out for non-raw targets alone.
    // For a raw target it is left as it was, not cleared.
    if (!column->Trait(kTargetRaw))
        column->SetTrait(kTargetLong, Has(t, "LONG"));
    column->SetTrait(kTargetVarbinaryMax, Has(t, "VARBINARY(MAX)"));
    // The type has to begin with TEXT, so "TEXT[]" matches while "NTEXT" and "LONGTEXT" do not.
    column->SetTrait(kTargetText, t.rfind("TEXT", 0) == 0);
    column->SetTrait(RS_TRAIT_MIN_TEXT_BUFFER, Has(t, "CHAR") && t != "NVARCHAR(MAX)");
    bool bytea = Has(t, "BYTEA");
    // For these targets the session option DATA_LOAD_FORMAT, compared in any letter case,
    // withdraws the trait when it is HEX. Without a session the option is not consulted and the
    // trait stays.
    if (bytea && (target == 7 || target == 9) && m_session)
    {
        std::string loadFormat;
        GetParam(m_session, "DATA_LOAD_FORMAT", &loadFormat);
        if (Upper(loadFormat) == "HEX")
            bytea = false;
    }
    column->SetTrait(kTargetBytea, bytea);
    // Cleared first, so that a mark from an earlier pass does not outlive a change of target type.
    // The condition below then sets it again for unique identifiers that go to a binary target
    // such as "CHAR(16) FOR BIT DATA".
    column->SetTrait(RS_TRAIT_KEEP_CTYPE, false);
    if (source == 2 && Has(s, "UNIQUEIDENTIFIER") &&
        (((target == 0 || target == 10 || target == 30) && Has(t, "FOR BIT DATA")) ||
         (target == 35 && Has(t, "BINARY"))))
        column->SetTrait(RS_TRAIT_KEEP_CTYPE, true);
    // The length is part of the match: "CHAR(32)" and "VARCHAR(32)" qualify, "CHAR(36)" does not.
    column->SetTrait(RS_TRAIT_BIND_BINARY,
                     Has(s, "UNIQUEIDENTIFIER") && (Has(t, "CHAR(32)") || Has(t, "VARBINARY")));
    column->SetTrait(kTimestampToBigint, Has(s, "TIMESTAMP") && Has(t, "BIGINT"));
    column->SetTrait(kBooleanAsChar, BooleanToChar(column, t));
    column->SetTrait(kTargetBit, Has(t, "BIT"));
    column->SetTrait(kTargetBlob, Has(t, "BLOB"));
    column->SetTrait(kTargetNchar, Has(t, "NCHAR"));
    column->SetTrait(kTargetNvarchar, Has(t, "NVARCHAR"));
    column->SetTrait(RS_TRAIT_KEEP_UTF16, m_migrava->get_OutputFormat() &&
                                              *m_migrava->get_OutputFormat() == 7 &&
                                              (Has(t, "GRAPHIC") || Has(t, "DBCLOB")));
    // GetCharEncoding leaves the text empty for targets other than type 1, so the wide trait is
    // false for those.
    std::string encoding;
    GetCharEncoding(encoding);
    column->SetTrait(RS_TRAIT_WIDE_TARGET, encoding == "UTF16");
    column->SetTrait(RS_TRAIT_FROM_EBCDIC, ConvertE2A(column, t));
    column->SetTrait(kTargetTextArray, Has(t, "TEXT[]"));
    // Blanks are removed before the comparison, so "NUMBER(15, 2)" and "NUMBER(15,2)" count as the
    // same type.
    std::string compact = t;
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    column->SetTrait(kTargetNumber15_2, compact == "NUMBER(15,2)");
}

// Overwrites the column's Skipped flag from its "Exclude" option; a column without ColumnInfo is
// kept. AllocateBuffers must call this before MarkSpatialColumns, because a later call would clear
// the marks that method puts on the parts of a geometry.
void MVDataExporter::IsExportedColumn(RSColumnDesc* column)
{
    bool exclude = false;
    if (column->ColumnInfo)
        GetParam(column->ColumnInfo, "Exclude", &exclude);
    column->Skipped = exclude;
}

// Binds the columns, decides which are exported and works out the size of a block of rows. Execute
// calls it after PrepareColumns. A failed bind is reported and gives -1 before the counters are
// touched.
int MVDataExporter::AllocateBuffers()
{
    MV_PROFILE_SCOPE("MVDataExporter::AllocateBuffers");
    LogTrace("\nEntered AllocateBuffers");
    // The export reads its rows in blocks where the driver allows.
    m_manager->SetFetchBlockRows(100);
    if (m_manager->BindColumnsToChar(m_migrava->get_ExcludedColumns(), !m_migrava->get_OdbcFloatConversion(),
                                     m_migrava->get_DateTimeFormat(), m_migrava->get_DateFormat(),
                                     m_migrava->get_TimeFormat()) != 0)
    {
        LogCompilerMessage(3, nullptr, 0, 0, "%s", m_manager->GetErrorMessage().c_str());
        LogTrace("\nLeave BindColumnsToChar - Failed");
        return -1;
    }
    const int target = TargetDbms();
    // The format may still be kAuto at this point: ExportData settles it after Execute, from the
    // m_longCharacter flag computed below. That is why the check for the fixed format accepts
    // kAuto as well.
    const int format = *m_migrava->get_OutputFormat();
    int64_t rowSize = 0;
    m_longCharacter = false;
    m_columnCount = 0;
    const size_t count = m_manager->Columns.size();
    for (size_t i = 0; i < count; ++i)
    {
        RSColumnDesc* column = GetColumnDesc(static_cast<int>(i));
        if (!column)
            continue;
        IsExportedColumn(column);
        if (column->Skipped)
            continue;
        if (!column->IsLob)
            rowSize += column->BufferLength;
        if (target == 1 && (format == MVFormat::kFix || format == MVFormat::kAuto) && column->Nullable == 0 &&
            (column->SqlType == 1 || column->SqlType == -8))
        {
            char value[10] = "";
            const char* ini = m_migrava->get_IniFilePath();
            GetPrivateProfileString("ora", "fixfmt_decode_nullchar", "", value, sizeof value, ini ? ini : "");
            // The first three letters decide, in any case, so "yes" and "YES" both work. One
            // matching column is enough to set both flags.
            if (strncasecmp(value, "YES", 3) == 0)
                m_decodeNullChar = m_noDirectPath = true;
        }
        // One long column is enough. SqlType 12 counts from a size of 2001 up, and SqlType -1 from
        // 2001 to 3999.
        if (target == 1 && (column->SqlType == 12 || (column->SqlType == -1 && column->ColumnSize < 4000)) &&
            column->ColumnSize > 2000)
            m_longCharacter = true;
        // This ends up as the last kept position plus one, not as the number of kept columns. With
        // five columns and the last one excluded it is 4; with the second one excluded it is still
        // 5. Loops up to this count must therefore test Skipped themselves.
        m_columnCount = static_cast<short>(i + 1);
    }
    // Has to run after the count is known and before GetInsertHeader below, since it can lower the
    // count and skip further columns.
    MarkSpatialColumns();
    if (!m_migrava->get_DDLOnly())
    {
        const CExportDelimiters* d = m_migrava->get_ExportDelimiters();
        // For three columns of 10, 20 and 30 bytes, a one-character column delimiter and a
        // two-character line delimiter, this gives 2 * 60 + 2 * 1 + 2 = 124.
        rowSize = 2 * rowSize + static_cast<int64_t>(count > 0 ? count - 1 : 0) * d->columnDelimiterLength +
                  d->lineDelimiterLength;
        if (format == MVFormat::kIns)
        {
            m_insertHeaderLength = 0;
            GetInsertHeader(&m_insertHeaderLength);
            m_insertValueExtra = 16;
            // With a one-character statement delimiter the extra is 16 + 1 + 4 = 21 for each
            // column.
            if (target == 1 && m_migrava->get_SqlplusExitCmd())
                m_insertValueExtra += static_cast<int>(std::strlen(m_migrava->get_StatementDelimiter())) + 4;
            rowSize += static_cast<int64_t>(count) * m_insertValueExtra + m_insertHeaderLength;
        }
        if (format == MVFormat::kXml)
        {
            rowSize += 2106;
            m_xmlHeaderSize = 2106;
        }
        // A prefetch setting of zero or less counts as one row. The product is kept in 64 bits and
        // capped, so a very large block does not overflow the int.
        rowSize *= std::max(m_migrava->get_PrefetchRows(), 1);
        m_rowBlockSize = static_cast<int>(std::min<int64_t>(rowSize, INT32_MAX));
    }
    LogTrace("\nLeave AllocateBuffers - OK");
    return 0;
}

// Folds the seven columns that describe one geometry back into a single exported column. It relies
// on GeometryColumns and the column order from the rewrite, and on the column count that
// AllocateBuffers has just set.
void MVDataExporter::MarkSpatialColumns()
{
    if (SourceDbms() != 1)
        return;
    LogTrace("\nEntered MarkSpatialColumns");
    const std::string tableName = SourceTableName(m_table);
    for (int i = 0; i < m_columnCount; ++i)
    {
        RSColumnDesc* column = GetColumnDesc(i);
        if (!column || column->Skipped)
            continue;
        // GeometryColumns holds positions in the result, while the loop counts table positions, so
        // the index is translated before the search.
        const int index = GetColumnDescOrder(i);
        if (std::find(m_manager->GeometryColumns.begin(), m_manager->GeometryColumns.end(), index) ==
            m_manager->GeometryColumns.end())
            continue;
        if (TargetDbms() != 1)
            column->SqlType = 12;
        // When the seven parts are the last columns, the count ends at the first of them: with i =
        // 3 and a count of 10 it becomes 4. Elsewhere the count stays and the Skipped marks below
        // do the work.
        if (m_columnCount == i + 7)
            m_columnCount = static_cast<short>(i + 1);
        column->SourceKind = 5;
        std::snprintf(column->SourceTypeText, sizeof column->SourceTypeText, "SDO_GEOMETRY");
        // The name is cut in place at its first dot. This comes before the quoting below, and
        // GetInsertHeader later uses the shortened name too.
        if (char* dot = std::strchr(column->Name, '.'))
            *dot = '\0';
        DB_VERSION_INFO source;
        if (m_manager->Session)
            m_manager->Session->get_DbmsVersion(&source);
        const std::string name = GetIdentifierOpenQuote(source) +
                                 DoubleIdentifierQuotes(source, column->Name) +
                                 GetIdentifierCloseQuote(source);
        // The type is fetched only after the check was built. A failure in either step is
        // reported, but the export of the table goes on.
        if (m_manager->GeometryTypeCheckBuild(tableName.c_str(), name.c_str()) != 0)
        {
            LogTrace("GeometryTypeCheckBuild - Error");
            LogCompilerMessage(3, nullptr, 0, 0, "%s", m_manager->GetErrorMessage().c_str());
        }
        else if (m_manager->GeometryTypeCheckGet(&m_geometryType) != 0)
        {
            LogTrace("GeometryTypeCheckGet - Error");
            LogCompilerMessage(3, nullptr, 0, 0, "%s", m_manager->GetErrorMessage().c_str());
        }
        if (column->ColumnInfo)
        {
            const int type = m_geometryType;
            SetParam(column->ColumnInfo, "geometry_type", &type);
        }
        LogTraceF("GeometryType - %d\n", m_geometryType);
        // GetColumnDesc returns null past the end, so the loop needs no bound of its own. The
        // outer loop then passes over the marked parts.
        for (int k = 1; k <= 6; ++k)
            if (RSColumnDesc* next = GetColumnDesc(i + k))
                next->Skipped = true;
    }
    LogTrace("\nLeave MarkSpatialColumns - OK");
}
