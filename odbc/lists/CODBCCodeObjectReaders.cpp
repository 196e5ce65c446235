// Heads and bodies of views, procedures, functions, packages and triggers, and the cursors that
// read their columns, parameters, characteristics and events.
#include "CODBCCodeObjectReaders.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "CODBCColumnLists.h"
#include "CODBCTablePartReaders.h"
#include "NormalizeName.h"
#include "DbmsCatalog.h"

namespace
{

bool IsDb2ForIProduct(const DbmsDescriptor& d)
{
    return d.DbmsType == MVDB_DB_DB2 && d.SubType == 2;
}

// Below major version 5 (unsigned: an unknown version is not below).
bool IsOldAs400(const DbmsDescriptor& d)
{
    return IsDb2ForIProduct(d) && static_cast<uint32_t>(d.MajorVersion) < 5u;
}

std::string DoubleApostrophes(const std::string& text)
{
    std::string result;
    for (const char c : text)
    {
        result += c;
        if (c == '\'')
            result += c;
    }
    return result;
}

// Changes ASCII letters only and ignores the locale, so bytes of multibyte characters survive and
// positions in the result match those in the input.
std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// characters is a set, not a suffix: "A, B, " trimmed with ", " gives "A, B". A text made up of
// nothing but these characters becomes empty.
std::string TrimTrailing(std::string text, const char* characters)
{
    const size_t end = text.find_last_not_of(characters);
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// A name for a head on any session (the parameter names of routines).
std::string NormalizeOnSession(CODBCDatabaseSession* session, const std::string& name, int kind)
{
    // Falls back to the name as it came when there is no session, no normalizer or no name, so the
    // heads can be composed in any case.
    CNormalizeName* normalizer = session != nullptr ? session->get_NormalizeName() : nullptr;
    if (normalizer == nullptr || name.empty())
        return name;
    IMVDBPtr<IMVDBIdentifierInfo> info;
    session->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
    return normalizer->PrepareSingleObjectName(name, kind, info.Get(), NORMALIZE_CHECK_CASE);
}

// A PostgreSQL parameter text "MODE name": the mode kept, the name normalised.
std::string NormalizeParameterName(CODBCDatabaseSession* session, const std::string& text)
{
    // The blank at the end of each mode keeps a parameter called INPUT from being read as mode IN.
    // The comparison is case-sensitive, and a text without a known mode is normalised as a whole.
    static const char* const modes[] = {"INOUT ", "OUT ", "IN ", "VARIADIC "};
    for (const char* mode : modes)
    {
        const std::string prefix = mode;
        if (text.compare(0, prefix.size(), prefix) == 0)
            return prefix + NormalizeOnSession(session, text.substr(prefix.size()), 39);
    }
    return NormalizeOnSession(session, text, 39);
}

// A dollar-quote tag that the body neither holds nor runs into at its ends: $$, else $mv$, $mv1$, ...
std::string DollarTag(const std::string& body)
{
    // The closing tag has to be the first match after the opening one. A body ending in a dollar
    // sign fails with $$: for cost$ the search hits at position 6 instead of 7, so $mv$ is tried
    // next and fits.
    for (int i = -1;; ++i)
    {
        const std::string tag = i < 0 ? "$$" : i == 0 ? "$mv$" : "$mv" + std::to_string(i) + "$";
        const std::string quoted = tag + body + tag;
        if (quoted.find(tag, tag.size()) == tag.size() + body.size())
            return tag;
    }
}

// Declaration of a parameter from its length, precision and scale texts.
std::string SizedType(const std::string& type, const std::string& length, const std::string& precision,
                      const std::string& scale)
{
    // The text "0" stands for a size that is not there. DECIMAL with length 0, precision 10 and
    // scale 2 becomes DECIMAL(10,2); VARCHAR with length 20 and precision 0 becomes VARCHAR(20).
    std::string text = type;
    if (length != "0")
        text += "(" + length + ")";
    if (precision != "0")
        text += "(" + precision + "," + scale + ")";
    return text;
}

// Maps the numeric field type of a parameter row to the name written in the procedure head. A code
// that is not listed gives an empty type name in CODBCStoredProcedureParamsList::RowResult.
const std::map<int, const char*>& InterbaseFieldTypes()
{
    static const std::map<int, const char*> types = {{2, "NUMERIC"},
                                                     {3, "DECIMAL"},
                                                     {7, "SMALLINT"},
                                                     {8, "INTEGER"},
                                                     {9, "QUAD"},
                                                     {10, "FLOAT"},
                                                     {11, "D_FLOAT"},
                                                     {12, "DATE"},
                                                     {13, "TIME"},
                                                     {14, "CHAR"},
                                                     {16, "INT64"},
                                                     {17, "BOOLEAN"},
                                                     {27, "DOUBLE"},
                                                     {35, "TIMESTAMP"},
                                                     {37, "VARCHAR"},
                                                     {40, "CSTRING"},
                                                     {45, "BLOB_ID"},
                                                     {261, "BLOB"},
                                                     {262, "BLOB SUB_TYPE TEXT"}};
    return types;
}

const std::map<int, const char*>& InterbaseTriggerTypes()
{
    static const std::map<int, const char*> types = {{1, "BEFORE INSERT"},
                                                     {2, "AFTER INSERT"},
                                                     {3, "BEFORE UPDATE"},
                                                     {4, "AFTER UPDATE"},
                                                     {5, "BEFORE DELETE"},
                                                     {6, "AFTER DELETE"},
                                                     {11, "BEFORE UPDATE OR INSERT"},
                                                     {12, "AFTER UPDATE OR INSERT"},
                                                     {13, "BEFORE DELETE OR INSERT"},
                                                     {14, "AFTER DELETE OR INSERT"},
                                                     {17, "BEFORE INSERT OR UPDATE"},
                                                     {18, "AFTER INSERT OR UPDATE"},
                                                     {21, "BEFORE DELETE OR UPDATE"},
                                                     {22, "AFTER DELETE OR UPDATE"},
                                                     {25, "BEFORE INSERT OR DELETE"},
                                                     {26, "AFTER INSERT OR DELETE"},
                                                     {27, "BEFORE UPDATE OR DELETE"},
                                                     {28, "AFTER UPDATE OR DELETE"},
                                                     {77, "BEFORE DELETE OR INSERT OR UPDATE"},
                                                     {78, "AFTER DELETE OR INSERT OR UPDATE"},
                                                     {89, "BEFORE INSERT OR DELETE OR UPDATE"},
                                                     {90, "AFTER INSERT OR DELETE OR UPDATE"},
                                                     {107, "BEFORE UPDATE OR INSERT OR DELETE"},
                                                     {108, "AFTER UPDATE OR INSERT OR DELETE"},
                                                     {113, "BEFORE INSERT OR UPDATE OR DELETE"},
                                                     {114, "AFTER INSERT OR UPDATE OR DELETE"}};
    return types;
}

// Runs a routine's characteristics query and composes its block; negative when it fails.
int BuildRoutineHeader(CODBCAdditionalDatabaseQuery* header, const std::string& schema,
                       const std::string& name, bool procedure, std::string& text)
{
    // Load's 300 is turned into -1, so that the callers, which test for a negative result, log a
    // missing characteristics row set like any other failure.
    int result = header->Load(schema.c_str(), name.c_str());
    if (result < 0 || result == 300)
        return result < 0 ? result : -1;
    IMVDBPtr<IMVDBUnknown> row;
    result = header->get_Next(row.GetAddressOf());
    if (result < 0)
        return result;
    text.clear();
    if (header->GetColumnText(0) == "YES")
        text += "DETERMINISTIC \n";
    // The column holds the first word of the clause: READS becomes READS SQL DATA and MODIFIES
    // becomes MODIFIES SQL DATA. CONTAINS has its own branch because its clause is CONTAINS SQL,
    // without DATA, and NONE writes nothing.
    const std::string access = header->GetColumnText(1);
    if (access == "CONTAINS")
        text += "CONTAINS SQL\n";
    else if (access != "NONE")
        text += access + " SQL DATA\n";
    // Column 2 is read for procedures only; a function has no result set clause. Both 0 and the
    // text NULL mean that there is nothing to declare.
    if (procedure)
    {
        const std::string sets = header->GetColumnText(2);
        if (sets != "0" && sets != "NULL")
            text += "DYNAMIC RESULT SETS " + sets + "\n";
    }
    text += "LANGUAGE SQL";
    return result;
}

// Does the row about to be grouped hand the collected object over (a new object or the end)?
bool HandsOver(bool noData, const char* schema, size_t schemaSize, const char* name, size_t nameSize,
               const std::string& prevSchema, const std::string& prevName)
{
    // Two empty previous names mean that nothing has been collected yet, as on the first row.
    // Callers ask this before the base PostFetch, because that call replaces the collected object
    // with the new row's.
    if (prevSchema.empty() && prevName.empty())
        return false;
    if (noData)
        return true;
    // The buffers are read with a bounded length, as a full one may have no terminator. The schema
    // is trimmed before the comparison, since a blank-padded schema would otherwise look like a
    // new object on each row.
    const std::string rowSchema = MVDBTrimRight(std::string(schema, strnlen(schema, schemaSize)));
    const std::string rowName(name, strnlen(name, nameSize));
    return rowSchema != prevSchema || rowName != prevName;
}

// A list of one object's rows (columns, parameters), recorded inside its owner's section and handed
// out to the caller; 300 when the product has no such rows.
template <class List>
int HandOutRowList(CODBCDatabaseSession* session, const std::string& section, const std::string& schema,
                   const std::string& name, IMVDBListT<IMVDBUnknown>** list)
{
    // The list pointer is set to null before anything can fail, so the caller never sees a stale
    // one. QueryInterface takes the caller's reference before the local pointer lets go of its
    // own, which keeps the loaded list alive. Exceptions end here and come back as codes.
    if (list == nullptr)
        return -4;
    *list = nullptr;
    try
    {
        IMVDBPtr<List> rows(new List(session));
        rows->SetRecordSection(section);
        const int result = rows->Load(schema.c_str(), name.c_str());
        if (result < 0 || result == 300)
            return result;
        return rows->QueryInterface(MVDBListId<IMVDBUnknown>::Get(), reinterpret_cast<void**>(list));
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsWordChar(char c)
{
    // The cast matters: isalnum is undefined for negative values, which a plain char can have for
    // non-ASCII bytes.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Compares without regard to case and does not check what stands around the word; that is left to
// the caller.
bool WordAt(const std::string& text, size_t at, const char* word)
{
    const size_t length = std::strlen(word);
    return at + length <= text.size() && strncasecmp(text.c_str() + at, word, length) == 0;
}

// Whether an Access query text holds the words AS PARAMETERS followed by a blank.
bool DeclaresParameters(const std::string& text)
{
    // AS must not be the tail of a longer word, and at least one blank must separate it from
    // PARAMETERS. "CREATE VIEW q AS PARAMETERS [x] Long; SELECT 1" is found; "HAS PARAMETERS " is
    // not, because the letter before AS belongs to the same word.
    for (size_t at = 0; at + 2 <= text.size(); ++at)
    {
        if ((at > 0 && IsWordChar(text[at - 1])) || !WordAt(text, at, "AS"))
            continue;
        size_t next = at + 2;
        while (next < text.size() && IsBlankChar(text[next]))
            ++next;
        if (next > at + 2 && WordAt(text, next, "PARAMETERS") && next + 10 < text.size() &&
            IsBlankChar(text[next + 10]))
            return true;
    }
    return false;
}

} // namespace

// ---- text cursors ----

CODBCTextCursorList::CODBCTextCursorList(CODBCDatabaseSession* session, int queryKind, const char* typeName)
    : Base(session), m_nQueryKind(queryKind), m_strTypeName(typeName)
{
}

// The names are stored before the base loads, because GetQuery builds the statement from them.
// Null pointers are taken as empty names.
int CODBCTextCursorList::Load(const char* schema, const char* object)
{
    m_strSchema = schema != nullptr ? schema : "";
    m_strObject = object != nullptr ? object : "";
    return Base::Load();
}

// Adds the catalog and passes on to the two-name Load. The bool has no effect here; it only tells
// this overload apart from others.
int CODBCTextCursorList::Load(const char* catalog, const char* schema, const char* object, bool)
{
    m_strCatalog = catalog != nullptr ? catalog : "";
    return Load(schema, object);
}

std::string& CODBCTextCursorList::GetQuery(std::string& query)
{
    query.clear();
    m_pDatabaseSession->GetQuery(query, m_nQueryKind, m_strSchema.c_str(), m_strObject.c_str(), true);
    return query;
}

int CODBCTextCursorList::PreFetch()
{
    // Keeps the number of slots but empties them, so that a row never shows values left over from
    // the one before.
    m_values.assign(m_values.size(), std::string());
    return 0;
}

SQLRETURN CODBCTextCursorList::Fetch()
{
    // When the section is found in the input cache, the values are not read from the cursor here:
    // PostFetch fills them through Serialize instead. This is why the function returns early for a
    // replayed row.
    ICacheInputStream* in = GetCacheInputStream(GetSession());
    const bool replayed = in != nullptr && in->FindSection(GetListKey().c_str());
    const SQLRETURN code = Base::Fetch();
    if (replayed || (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO))
        return code;
    const std::vector<int> columns = ColumnsRead();
    // m_values is indexed by column number, so slot 0 stays unused: columns 1, 2, 3 need four
    // slots. The size comes from the last entry, so ColumnsRead has to return its columns in
    // ascending order.
    m_values.assign(columns.empty() ? 1 : static_cast<size_t>(columns.back()) + 1, std::string());
    for (const int column : columns)
    {
        const SQLRETURN read = ReadLongColumn(static_cast<uint16_t>(column), m_values[column], nullptr);
        if (read < 0)
            return read;
    }
    return code;
}

// Replay comes before recording: the input stream fills the row, then the output stream writes
// whatever the row now holds. Both run before the end-of-data test, so the end of the list passes
// through them as well. RowResult then lets the derived list interpret the row, and 100 ends the
// list.
int CODBCTextCursorList::PostFetch()
{
    Serialize(GetCacheInputStream(GetSession()));
    Serialize(GetCacheOutputStream(GetSession()));
    if (m_bNoData)
        return 100;
    return RowResult();
}

// Succeeds without producing an item. Users of such a list call get_Next to advance and then read
// the current row through the list's own getters, as the DB2 head builders below do.
int CODBCTextCursorList::CreateItem(IMVDBUnknown**)
{
    return 0;
}

int CODBCTextCursorList::Serialize(ICacheOutputStream* out)
{
    if (out == nullptr)
        return 0;
    // The count goes first and the values follow, slot 0 included. The reading Serialize depends
    // on exactly this layout, so the two have to change together.
    WriteInt32(*out, static_cast<int32_t>(m_values.size()));
    for (const std::string& value : m_values)
        WriteString(*out, value);
    return 0;
}

int CODBCTextCursorList::Serialize(ICacheInputStream* in)
{
    if (in == nullptr || !in->FindSection(GetListKey().c_str()))
        return 0;
    const int32_t count = ReadInt32(*in);
    // A count that is not between 1 and 4095 is taken as no values, which keeps a damaged
    // recording from causing a huge allocation.
    m_values.assign(count > 0 && count < 4096 ? static_cast<size_t>(count) : 0, std::string());
    for (std::string& value : m_values)
        ReadString(*in, value);
    return 0;
}

// Column 0 and columns beyond the row read as empty text. The RowResult functions rely on this: a
// missing column looks like an empty one and ends the list.
std::string CODBCTextCursorList::Column(int column) const
{
    return column > 0 && static_cast<size_t>(column) < m_values.size() ? m_values[column] : std::string();
}

// Empty or non-numeric text gives 0, so a missing length, precision or scale reads as 0.
int CODBCTextCursorList::ColumnInt(int column) const
{
    return std::atoi(Column(column).c_str());
}

int CODBCViewColumnsList::RowResult()
{
    MV_PROFILE_SCOPE("CODBCViewColumnsList::PostFetch");
    // A row without a column name is treated as the end of the list, not as an error.
    m_strColumnName = MVDBTrimRight(Column(2));
    return m_strColumnName.empty() ? 100 : 0;
}

int CODBCViewColumnsList::CreateItem(IMVDBUnknown** item)
{
    MV_PROFILE_SCOPE("CODBCViewColumnsList::CreateItem");
    IMVDBPtr<CViewColumnInfo> info(new CViewColumnInfo());
    info->ColumnName = m_strColumnName;
    return info->QueryInterface(IMVDBViewColumnInfo::GetIDI(), reinterpret_cast<void**>(item));
}

int CODBCStoredProcedureParamsList::RowResult()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureParamsList::PostFetch");
    // On DB2 for i the raw columns are kept for the getters and the type text decides whether
    // there is a row. On the other products the name decides, and the numeric type in column 3 is
    // translated to a type name.
    if (IsDb2ForIProduct(Product()))
    {
        m_strName = Column(2);
        return Column(3).empty() ? 100 : 0;
    }
    m_strName = MVDBTrimRight(Column(2));
    if (m_strName.empty())
        return 100;
    const auto found = InterbaseFieldTypes().find(ColumnInt(3));
    m_strFieldTypeName = found != InterbaseFieldTypes().end() ? found->second : "";
    return 0;
}

int CODBCStoredProcedureParamsList::CreateItem(IMVDBUnknown** item)
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureParamsList::CreateItem");
    // No item is built for DB2 for i: the procedure head is composed from the list's getters after
    // each get_Next.
    if (IsDb2ForIProduct(Product()))
        return 0;
    IMVDBPtr<CStoredProcedureParamInfo> info(new CStoredProcedureParamInfo());
    info->ParamType = ColumnInt(1);
    info->Name = m_strName;
    info->TypeName = m_strFieldTypeName;
    info->Length = ColumnInt(4);
    info->Precision = ColumnInt(5);
    info->Scale = ColumnInt(6);
    return info->QueryInterface(IMVDBStoredProcedureParamInfo::GetIDI(), reinterpret_cast<void**>(item));
}

bool CODBCFunctionParamsList::IsDb2ForI() const
{
    return ::IsDb2ForIProduct(Product());
}

int CODBCFunctionParamsList::Load(const char* schema, const char* object, const char* specificName)
{
    // The specific name has to be in place before the load, because GetQuery passes it on. It
    // tells overloads with the same schema and name apart.
    m_strSpecificName = specificName != nullptr ? specificName : "";
    return CODBCTextCursorList::Load(schema, object);
}

std::string& CODBCFunctionParamsList::GetQuery(std::string& query)
{
    query = m_pDatabaseSession->GetQuery(m_nQueryKind, m_strSchema, m_strObject, m_strSpecificName, true);
    return query;
}

std::vector<int> CODBCFunctionParamsList::ColumnsRead() const
{
    // The column layout depends on the product, and GetParamName, GetParamType and GetParamMode
    // follow the same split. The PostgreSQL family delivers name and type as columns 1 and 2; DB2
    // for i delivers mode, name and type as 1 to 3, with further columns behind them. Other
    // products read nothing, so RowResult finds no type and ends the list at once.
    if (IsPostgresFamilyDbms(Product().DbmsType))
        return {1, 2};
    if (IsDb2ForI())
        return {1, 2, 3, 4, 5, 6};
    return {};
}

int CODBCFunctionParamsList::RowResult()
{
    MV_PROFILE_SCOPE("CODBCFunctionParamsList::PostFetch");
    return GetParamType().empty() ? 100 : 0;
}

std::string CODBCFunctionParamsList::GetParamName() const
{
    return Column(IsDb2ForI() ? 2 : 1);
}
std::string CODBCFunctionParamsList::GetParamType() const
{
    return Column(IsDb2ForI() ? 3 : 2);
}
std::string CODBCFunctionParamsList::GetParamMode() const
{
    return IsDb2ForI() ? Column(1) : std::string();
}

CODBCTriggerParamsList::CODBCTriggerParamsList(CODBCDatabaseSession* session)
    : CODBCTextCursorList(session, 23, "TriggerParamsList")
{
    // Only traces; the list is still constructed and can be loaded.
    if (IsOldAs400(Product()))
        LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n",
                  "CODBCTriggerParamsList::CODBCTriggerParamsList", __LINE__);
}

int CODBCTriggerParamsList::Load(const char* schema, const char* object, const char* table)
{
    // The table narrows the query to one trigger where trigger names are unique only per table, as
    // in PostgreSQL. It is stored before the load because GetQuery reads it.
    m_strTable = table != nullptr ? table : "";
    return CODBCTextCursorList::Load(schema, object);
}

std::string& CODBCTriggerParamsList::GetQuery(std::string& query)
{
    query = m_pDatabaseSession->GetQuery(m_nQueryKind, m_strSchema, m_strObject, m_strTable, true);
    return query;
}

int CODBCTriggerParamsList::PreFetch()
{
    MV_PROFILE_SCOPE("CODBCTriggerParamsList::PreFetch");
    if (IsOldAs400(Product()))
        LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n", "CODBCTriggerParamsList::PreFetch",
                  __LINE__);
    return CODBCTextCursorList::PreFetch();
}

std::vector<int> CODBCTriggerParamsList::ColumnsRead() const
{
    if (IsDb2ForIProduct(Product()))
        return {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    if (IsPostgresFamilyDbms(Product().DbmsType))
        return {1, 2, 3, 4, 5};
    return {1, 2, 3};
}

int CODBCTriggerParamsList::RowResult()
{
    MV_PROFILE_SCOPE("CODBCTriggerParamsList::PostFetch");
    // Each product has its own column that must be filled for the row to count: 2 for the
    // PostgreSQL family, 6 for DB2 for i, 1 for the rest. An empty one ends the list with 100.
    const DbmsDescriptor d = Product();
    if (IsPostgresFamilyDbms(d.DbmsType))
        return Column(2).empty() ? 100 : 0;
    if (IsDb2ForIProduct(d))
    {
        if (IsOldAs400(d))
            LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n", "CODBCTriggerParamsList::PostFetch",
                      __LINE__);
        return Column(6).empty() ? 100 : 0;
    }
    // A replayed row can hold fewer values than the lines below write to, down to none at all, so
    // the slots are made to exist first.
    m_values.resize(std::max<size_t>(m_values.size(), 4));
    m_values[1] = MVDBTrimRight(m_values[1]);
    m_values[2] = MVDBTrimRight(m_values[2]);
    if (m_values[1].empty())
        return 100;
    const auto found = InterbaseTriggerTypes().find(ColumnInt(3));
    if (found != InterbaseTriggerTypes().end())
        m_strTriggerType = found->second;
    return 0;
}

int CODBCTriggerParamsList::CreateItem(IMVDBUnknown** item)
{
    MV_PROFILE_SCOPE("CODBCTriggerParamsList::CreateItem");
    const DbmsDescriptor d = Product();
    if (IsDb2ForIProduct(d))
        return 0;
    IMVDBPtr<CTriggerParamInfo> info(new CTriggerParamInfo());
    if (IsPostgresFamilyDbms(d.DbmsType))
    {
        // Columns 1 to 4 go to text slots 3 to 6, which are separate from slots 0 and 1 that the
        // other products fill. Slot 2 is shared, so SetFirstBodyLine of the trigger list has to
        // know the product before it interprets what get_TriggerType returns.
        for (int i = 0; i < 4; ++i)
            info->Texts[3 + i] = Column(1 + i);
        // The REFERENCING clause of transition tables takes the trigger type's place.
        info->Texts[2] = Column(5);
    }
    else
    {
        info->Texts[0] = Column(1);
        info->Texts[1] = Column(2);
        info->Texts[2] = m_strTriggerType;
    }
    return info->QueryInterface(IMVDBTriggerParamInfo::GetIDI(), reinterpret_cast<void**>(item));
}

CODBCTriggerUpdateColumnsList::CODBCTriggerUpdateColumnsList(CODBCDatabaseSession* session)
    : CODBCTextCursorList(session, 22, "TriggerUpdateColumnsList")
{
}

std::vector<int> CODBCTriggerUpdateColumnsList::ColumnsRead() const
{
    // Only DB2 for i has a column to read here; the trigger list does not load this list for other
    // products.
    return IsDb2ForIProduct(Product()) ? std::vector<int>{3} : std::vector<int>{};
}

int CODBCTriggerUpdateColumnsList::RowResult()
{
    MV_PROFILE_SCOPE("CODBCTriggerUpdateColumnsList::PostFetch");
    const DbmsDescriptor d = Product();
    if (!IsDb2ForIProduct(d))
        return 0;
    if (IsOldAs400(d))
        LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n", "CODBCTriggerUpdateColumnsList::PostFetch",
                  __LINE__);
    return Column(3).empty() ? 100 : 0;
}

std::string& CODBCFunctionParamsHeader::GetQuery(std::string& query)
{
    query.clear();
    m_pDatabaseSession->GetQuery(query, 18, m_strSchema.c_str(), m_strObject.c_str(), true);
    return query;
}

std::string& CODBCStoredProcedureHeader::GetQuery(std::string& query)
{
    query.clear();
    m_pDatabaseSession->GetQuery(query, 19, m_strSchema.c_str(), m_strObject.c_str(), true);
    return query;
}

// ---- views ----

CODBCAdditionalDatabaseQuery* CreateViewCommentsQuery(int32_t dbmsType, CODBCDatabaseSession* session)
{
    // Returns null for a product whose view comments are not read, and ViewComments then writes
    // none. The new object belongs to the caller, which puts it into a reference-counted pointer.
    if (dbmsType == MVDB_DB_DB2 || dbmsType == MVDB_DB_HIRDB || dbmsType == MVDB_DB_SAP_HANA)
        return new CODBCViewCommentsList(session);
    if (dbmsType == MVDB_DB_MSSQL)
        return new CODBCCommentQueryMSSQL(session);
    return nullptr;
}

CODBCViewList::CODBCViewList(CODBCDatabaseSession* session) : CODBCCodeObjectListT(session)
{
    m_colRefreshMethod.column = 0;
    m_colRefreshMode.column = 0;
}

int CODBCViewList::BindColumns()
{
    MV_PROFILE_SCOPE("CODBCViewList::BindColumns");
    try
    {
        // Three Access cases are told apart: a named view with its body and names read in advance
        // need no bound columns, while the query set's listing binds name and schema from columns
        // 1 and 2.
        const DbmsDescriptor d = Product();
        if (d.DbmsType == MVDB_DB_ACCESS)
        {
            if (m_strObject != "%" && m_bLoadBody)
                return 0;
            // The catalog function's names were read whole when the cursor opened.
            if (m_bAccessCatalog)
                return 0;
            m_nSchemaCol = 2;
            m_nNameCol = 1;
            return CODBCObjectList::BindColumns();
        }
        if (d.DbmsType == MVDB_DB_ORA && m_bLoadBody)
        {
            // The refresh columns directly follow the line number column: with the line at 5 they
            // are 6 and 7. Their numbers are fixed before the base binds, and their buffers are
            // bound only after the base has succeeded.
            m_colRefreshMethod.column = static_cast<uint16_t>(m_nLineCol + 1);
            m_colRefreshMode.column = static_cast<uint16_t>(m_nLineCol + 2);
        }
        const int result = Base::BindColumns();
        if (result < 0)
            return result;
        if (d.DbmsType == MVDB_DB_ORA && m_bLoadBody)
        {
            BindText(m_colRefreshMethod.column, m_colRefreshMethod.value, 128, &m_colRefreshMethod.indicator);
            BindText(m_colRefreshMode.column, m_colRefreshMode.value, 128, &m_colRefreshMode.indicator);
        }
        return result;
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

int CODBCViewList::CreateCDaoLibrary()
{
    MV_PROFILE_SCOPE("CODBCViewList::CreateCDaoLibrary");
    return CreateDaoLibrary(m_pDaoLibrary, m_strDaoError);
}

int CODBCViewList::OpenCursor()
{
    MV_PROFILE_SCOPE("CODBCViewList::OpenCursor");
    // All Access state is reset first, so a list that is opened again does not deliver names or a
    // finished flag from its previous run.
    m_bAccessCatalog = false;
    m_bAccessDelivered = false;
    m_accessNames.clear();
    m_nAccessNext = 0;
    // The query set lists the names; the MDB Tools driver's SQLTables ignores name patterns, so
    // every listing without bodies goes through the query set there.
    if (!IsAccess() || (!m_bLoadBody && (m_strObject == "%" || IsMdbToolsDriver(GetSession()))))
        return Base::OpenCursor();
    // A named view with its body is read from the library in Fetch.
    if (AccessQueryRow())
        return 0;
    // The catalog function's names are read whole before any text is: the library reads the same
    // file, and the MDB Tools driver's cursor does not survive that.
    m_pItems->Clear();
    const std::string pattern = MVDBEscapeCatalogPattern(GetSession(), m_strObject);
    // A writable array, because SQLTables takes its arguments as non-const pointers.
    char type[] = "VIEW";
    if (Api()->SQLTables(m_hStatement, nullptr, 0, nullptr, 0,
                         reinterpret_cast<SQLCHAR*>(const_cast<char*>(pattern.c_str())), SQL_NTS,
                         reinterpret_cast<SQLCHAR*>(type), SQL_NTS) < 0)
    {
        OnSQLError("Open cursor failed.");
        return -1;
    }
    for (;;)
    {
        const SQLRETURN code = Api()->SQLFetch(m_hStatement);
        if (code == SQL_NO_DATA)
            break;
        if (code < 0)
        {
            OnSQLError("Open cursor failed.");
            return -1;
        }
        std::string name, rowType;
        SQLLEN indicator = 0;
        // Columns 3 and 4 of an SQLTables result are the table name and the table type. Each row
        // is read completely before the next fetch.
        if (ReadLongColumn(3, name, &indicator) < 0 || ReadLongColumn(4, rowType, &indicator) < 0)
        {
            OnSQLError("Open cursor failed.");
            return -1;
        }
        // Drivers that ignore the type filter list tables too.
        if (MVDBTextEqualsNoCase(MVDBTrimRight(rowType), "VIEW"))
            m_accessNames.push_back(name);
    }
    // Closes the cursor but keeps the statement handle usable. It has to happen before the library
    // opens the same file. The catalog flag is set last, so a listing that failed halfway is not
    // taken for a complete one.
    Api()->SQLFreeStmt(m_hStatement, SQL_CLOSE);
    m_bAccessCatalog = true;
    return 0;
}

SQLRETURN CODBCViewList::Fetch()
{
    MV_PROFILE_SCOPE("CODBCViewList::Fetch");
    // Picks the source of the row: the usual cursor for other products, the library for one named
    // view, the saved names for a full listing with bodies. A replay goes through the base even
    // when names were read, since the recording already holds the texts.
    if (!IsAccess())
        return CODBCCodeObjectListT::Fetch();
    if (AccessQueryRow())
        return FetchAccessQuery();
    if (!m_bAccessCatalog || Replaying())
        return CODBCCodeObjectListT::Fetch();
    return FetchAccessListed();
}

int CODBCViewList::get_ViewColumns(IMVDBListT<IMVDBUnknown>** list)
{
    MV_PROFILE_SCOPE("CODBCViewList::get_ViewColumns");
    return HandOutRowList<CODBCViewColumnsList>(GetSession(), GetListKey(), m_strRowSchema, m_strRowName,
                                                list);
}

// One statement per comment row of the view; apostrophes doubled.
std::string CODBCViewList::ViewComments(const std::string& schema, const std::string& name)
{
    const int32_t dbms = Product().DbmsType;
    std::string text;
    try
    {
        // Comments are an extra: whatever goes wrong here is logged at most, and the text
        // collected so far is returned, so the view itself is still delivered.
        IMVDBPtr<CODBCAdditionalDatabaseQuery> query(CreateViewCommentsQuery(dbms, GetSession()));
        if (!query)
            return text;
        query->SetRecordSection(GetListKey());
        const int loaded = query->Load(schema.c_str(), name.c_str());
        if (loaded < 0 || loaded == 300)
            return text;
        const std::string view = QualifiedName(schema, name, 2);
        for (;;)
        {
            IMVDBPtr<IMVDBUnknown> row;
            const int result = query->get_Next(row.GetAddressOf());
            if (result < 0 || result == 100)
                break;
            // An empty column name marks the comment on the view itself; otherwise the comment
            // belongs to that column. The comment text is put between apostrophes below, which is
            // why its own are doubled: it's becomes it''s.
            const std::string column = query->GetColumnText(0);
            const std::string comment = DoubleApostrophes(query->GetColumnText(1));
            if (dbms == MVDB_DB_MSSQL)
            {
                // SQL Server stores comments as extended properties, addressed by level: user,
                // view and, for a column comment, column. Each statement starts with a newline
                // instead of ending with one, so the caller adds no separator for this product.
                text += "\nEXECUTE sp_addextendedproperty  'MS_Description', '" + comment + "', 'user', " +
                        Normalize(schema, 33) + ", 'view', " + Normalize(name, 2);
                if (!column.empty())
                    text += ", 'column', " + Normalize(column, 17);
            }
            else if (!column.empty())
                text +=
                    "COMMENT ON COLUMN " + view + "." + Normalize(column, 17) + " IS '" + comment + "';\n";
            else
                text += "COMMENT ON TABLE " + view + " IS '" + comment + "';\n";
        }
    }
    catch (const std::exception& error)
    {
        LogPrintF("\nWARNING: The comments of view %s.%s could not be read: %s\n", schema.c_str(),
                  name.c_str(), error.what());
    }
    catch (...)
    {
        LogPrintF("\nWARNING: The comments of view %s.%s could not be read.\n", schema.c_str(), name.c_str());
    }
    return text;
}

int CODBCViewList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCViewList::PostFetch");
    const int32_t dbms = Product().DbmsType;
    // Every view gets its comments when it is handed over, not only the last of a load.
    if (m_bLoadBody &&
        (dbms == MVDB_DB_DB2 || dbms == MVDB_DB_SAP_HANA || dbms == MVDB_DB_HIRDB || dbms == MVDB_DB_MSSQL) &&
        HandsOver(m_bNoData, m_szSchema, sizeof(m_szSchema), m_szName, sizeof(m_szName), m_strPrevSchema,
                  m_strPrevName))
    {
        // Runs before the base PostFetch, while m_strBody still belongs to the previous view;
        // after that call it would be attached to the next one. Except on SQL Server, ";\n" first
        // ends the CREATE VIEW statement, which has no terminator of its own before the COMMENT ON
        // statements.
        const std::string comments = ViewComments(m_strPrevSchema, m_strPrevName);
        if (!comments.empty())
            m_strBody += (dbms == MVDB_DB_MSSQL ? "" : ";\n") + comments;
    }
    return Base::PostFetch();
}

int CODBCViewList::CreateItem(IMVDBObjectInfo** out)
{
    MV_PROFILE_SCOPE("CODBCViewList::CreateItem");
    const int32_t dbms = Product().DbmsType;
    // These products get the terminator on a line of its own. An encrypted or empty body is left
    // alone, since it holds no statement to end.
    if ((dbms == MVDB_DB_ORA || dbms == MVDB_DB_PROGRESS || dbms == MVDB_DB_ADABAS) && m_bLoadBody &&
        !m_bEncrypted && !m_colBody.text.empty())
        m_colBody.text += "\n;";
    // An Access parameter query declares its parameters before its SELECT: no target's view takes
    // that, so it is written as not converted and the import goes on past it.
    const bool parameterQuery = IsAccess() && DeclaresParameters(m_colBody.text);
    // The check for a parameter query is made before this call, on the text as it was collected.
    // If the columns failed as well, the columns' reason is set later and replaces the first one.
    const int result = Base::CreateItem(out);
    if (result == 0 && parameterQuery && out != nullptr && *out != nullptr)
    {
        const std::string reason = "parameter query";
        ::SetParam(*out, "NotConvertible", &reason);
    }
    // Without its column list the view would be written wrong: it is named and not converted.
    if (result == 0 && !m_columnsError.empty() && out != nullptr && *out != nullptr)
        ::SetParam(*out, "NotConvertible", &m_columnsError);
    // The error belongs to the view just delivered; without clearing it, the next view would be
    // marked as not convertible too.
    m_columnsError.clear();
    return result;
}

void CODBCViewList::AddNextBodyLine()
{
    MV_PROFILE_SCOPE("CODBCViewList::AddNextBodyLine");
    Base::AddNextBodyLine();
}

void CODBCViewList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCViewList::SetFirstBodyLine");
    const DbmsDescriptor d = Product();
    if (m_strRowName.empty())
    {
        Base::SetFirstBodyLine();
        return;
    }
    // The row's text is set aside because the head travels through the same field: the head is put
    // into m_colBody.text and starts the body, then the row is put back and appended. The branches
    // below that end in AddNextBodyLine follow this pattern.
    const std::string row = m_colBody.text;
    if (d.DbmsType == MVDB_DB_ORA || d.DbmsType == MVDB_DB_INTERBASE || d.DbmsType == MVDB_DB_FIREBIRD ||
        d.DbmsType == MVDB_DB_PROGRESS || d.DbmsType == MVDB_DB_ADABAS || IsDb2ForIProduct(d))
    {
        std::string columns;
        try
        {
            IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
            const int result = get_ViewColumns(list.GetAddressOf());
            // A negative result makes the view not convertible, whereas 300 only means that there
            // is no column list, and the head is then written without one.
            if (result < 0)
                m_columnsError = "its columns could not be read (" + std::to_string(result) + ")";
            else if (result != 300 && list)
            {
                for (;;)
                {
                    // Names are collected until get_Next returns 100 for the end or a negative
                    // code. An error in the middle is recorded in m_columnsError even though some
                    // names were read, because a partial list would no longer match the SELECT.
                    IMVDBPtr<IMVDBUnknown> item;
                    const int next = list->get_Next(item.GetAddressOf());
                    if (next < 0)
                        m_columnsError = "its columns could not be read (" + std::to_string(next) + ")";
                    if (next < 0 || next == 100)
                        break;
                    IMVDBPtr<IMVDBViewColumnInfo> column;
                    if (!item ||
                        item->QueryInterface(IMVDBViewColumnInfo::GetIDI(), column.GetVoidAddressOf()) != 0)
                        continue;
                    const std::string name = ReadInfoText(column.Get(), &IMVDBViewColumnInfo::get_ColumnName);
                    columns += (columns.empty() ? "" : ",") + Normalize(name, 17);
                }
            }
        }
        catch (const std::exception& error)
        {
            m_columnsError = std::string("its columns could not be read: ") + error.what();
        }
        catch (...)
        {
            m_columnsError = "its columns could not be read";
        }
        if (!m_columnsError.empty())
            LogPrintF("\nWARNING: The columns of view %s.%s could not be read: it is not converted.\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str());
        if (!columns.empty())
            columns = "(" + columns + ")";
        // A refresh method that is not null marks a materialized view. With method FAST and mode
        // DEMAND, a view S.V with columns A and B gets the head CREATE MATERIALIZED VIEW S.V(A,B),
        // then REFRESH FAST ON DEMAND AS on the next line.
        const bool materialized = m_colRefreshMethod.indicator != SQL_NULL_DATA;
        const std::string mark = materialized ? "MATERIALIZED " : "";
        const std::string refresh = materialized ? "\nREFRESH " + m_colRefreshMethod.ValueText() + " ON " +
                                                       m_colRefreshMode.ValueText()
                                                 : "";
        m_colBody.text = "CREATE " + mark + "VIEW " + QualifiedName(m_strRowSchema, m_strRowName, 2) +
                         columns + refresh + " AS\n";
        Base::SetFirstBodyLine();
        m_colBody.text = row;
        AddNextBodyLine();
        return;
    }
    // A materialized view's row holds its whole statement and its indexes.
    if (IsPostgresFamilyDbms(d.DbmsType) && row.compare(0, 25, "CREATE MATERIALIZED VIEW ") == 0)
    {
        Base::SetFirstBodyLine();
        return;
    }
    if (IsPostgresFamilyDbms(d.DbmsType))
    {
        // The row holds just the query, so the whole head is supplied here. OR REPLACE is part of
        // it, unlike in the heads of the products above.
        m_colBody.text = "CREATE OR REPLACE VIEW " + QualifiedName(m_strRowSchema, m_strRowName, 2) + " AS\n";
        Base::SetFirstBodyLine();
        m_colBody.text = row;
        AddNextBodyLine();
        return;
    }
    if (d.DbmsType == MVDB_DB_MySQL && static_cast<uint32_t>(d.MajorVersion) >= 5u)
    {
        // The definition starts after the " AS " that follows the view's own name; what the query
        // puts between CREATE and VIEW (SQL SECURITY) stays in the head.
        const std::string database = GetSession()->GetQueryDatabaseName();
        // The query's note of what the view loses (its definer) goes before the statement.
        std::string note;
        // The leading comment is cut off first, because the tests below expect the statement to
        // begin with CREATE. It is put back in front of the new head.
        std::string statement = row;
        if (statement.compare(0, 2, "/*") == 0 && statement.find("*/\n") != std::string::npos)
        {
            const size_t end = statement.find("*/\n") + 3;
            note = statement.substr(0, end);
            statement.erase(0, end);
        }
        std::string characteristics;
        // Takes what stands between CREATE and VIEW. In "CREATE SQL SECURITY INVOKER VIEW v AS
        // ..." the word VIEW starts at 28, so the 21 characters from position 7 are kept, trailing
        // blank included. A plain CREATE VIEW has it at 7 and yields nothing.
        const size_t view =
            statement.compare(0, 7, "CREATE ") == 0 ? statement.find("VIEW ") : std::string::npos;
        if (view != std::string::npos && view > 7)
            characteristics = statement.substr(7, view - 7);
        // The expected head is compared exactly first, so that an AS inside the query cannot be
        // mistaken for the one after the view's name.
        const std::string ownHead = "CREATE " + characteristics + "VIEW " +
                                    (database.empty() ? "" : database + ".") + m_strRowName + " AS ";
        size_t start = std::string::npos;
        if (statement.compare(0, ownHead.size(), ownHead) == 0)
            start = ownHead.size();
        else
        {
            // When the head is written differently, the view's name followed by AS is searched
            // for, then simply the first AS. The 4 added below skips the word and its two blanks.
            const size_t named = statement.find(m_strRowName + " AS ");
            const size_t at =
                named != std::string::npos ? named + m_strRowName.size() : statement.find(" AS ");
            if (at != std::string::npos)
                start = at + 4;
        }
        const std::string definition = start != std::string::npos ? statement.substr(start) : statement;
        // The view is named as the tables are, without the source database: the target's
        // schema is the script's to choose. Its name is in backquotes, as SHOW CREATE VIEW and the
        // routine and trigger lists write theirs, so that a target keeps its case as from a script.
        m_colBody.text =
            note + "CREATE " + characteristics + "VIEW " + DelimitIdentifier(m_strRowName, "`", "`") + " AS ";
        Base::SetFirstBodyLine();
        m_colBody.text = definition;
        AddNextBodyLine();
        return;
    }
    Base::SetFirstBodyLine();
}

// ---- procedures ----

CODBCStoredProcedureList::CODBCStoredProcedureList(CODBCDatabaseSession* session)
    : CODBCCodeObjectListT(session)
{
    m_bSecondSource = true;
}

int CODBCStoredProcedureList::BindColumns()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::BindColumns");
    try
    {
        const DbmsDescriptor d = Product();
        if (d.DbmsType == MVDB_DB_ACCESS)
        {
            // A named procedure's row and the names read whole come from the library.
            if (AccessQueryRow() || m_bAccessCatalog)
                return 0;
            m_nSchemaCol = 2;
            m_nNameCol = m_bAccessQuerySet ? 1 : 3;
            return CODBCObjectList::BindColumns();
        }
        if (d.DbmsType == MVDB_DB_TERADATA && m_bLoadBody)
        {
            // On Teradata nothing is bound: the rows carry no schema, name or line columns, just
            // the text in column 1.
            m_nSchemaCol = m_nNameCol = MVDB_COLUMN_UNBOUND;
            m_nLineCol = MVDB_COLUMN_UNBOUND;
            m_colBody.column = 1;
            return 0;
        }
        if (d.DbmsType == MVDB_DB_ORA && m_bLoadBody)
        {
            m_colExtra2.column = m_colBody.column;
            BindText(m_colExtra2.column, m_colExtra2.value, 128, &m_colExtra2.indicator);
            ++m_colBody.column;
            ++m_nLineCol;
        }
        return Base::BindColumns();
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

void CODBCStoredProcedureList::AddNextBodyLine()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::AddNextBodyLine");
    const DbmsDescriptor d = Product();
    // The lower-case copy serves the search only; the original text is what goes into the body.
    // Leading blanks are removed from the copy so that the 16-character comparison below sees the
    // word create at its start.
    std::string lower = LowerAscii(m_colBody.text);
    if (lower.find("create procedure") != std::string::npos ||
        lower.find("create\tprocedure") != std::string::npos)
        lower.erase(0, lower.find_first_not_of("\n\r\t "));
    // In SQL Server and Sybase a CREATE PROCEDURE has to begin a batch, so a text that starts with
    // one gets a GO line in front of it.
    if ((d.DbmsType == MVDB_DB_MSSQL || (d.DbmsType == MVDB_DB_SYBASE && d.SubType == 1)) &&
        (lower.compare(0, 16, "create procedure") == 0 || lower.compare(0, 16, "create\tprocedure") == 0))
        m_colBody.text = "\nGO\n" + m_colBody.text;
    // Wrapped source is unreadable for a converter, so the whole procedure is marked as encrypted.
    // The mark is set here because the Oracle rows pass through this function.
    if (d.DbmsType == MVDB_DB_ORA && IsWrapped(m_colBody.text, "PROCEDURE"))
        m_bEncrypted = true;
    Base::AddNextBodyLine();
}

int CODBCStoredProcedureList::CreateCDaoLibrary()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::CreateCDaoLibrary");
    return CreateDaoLibrary(m_pDaoLibrary, m_strDaoError);
}

int CODBCStoredProcedureList::OpenCursor()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::OpenCursor");
    // The flags decide how BindColumns and Fetch behave afterwards, so they start from false on
    // each opening and are set along the path taken below.
    m_bAccessDelivered = false;
    m_bAccessQuerySet = false;
    m_bAccessCatalog = false;
    m_accessNames.clear();
    m_nAccessNext = 0;
    if (!IsAccess())
        return Base::OpenCursor();
    const bool mdbTools = IsMdbToolsDriver(GetSession());
    // The query set lists the names; the MDB Tools driver has no SQLProcedures, so every listing
    // without bodies goes through the query set there.
    if (!m_bLoadBody && (m_strObject == "%" || mdbTools))
    {
        // Must be set before the base opens the cursor, because BindColumns reads it to find the
        // name in column 1.
        m_bAccessQuerySet = true;
        return Base::OpenCursor();
    }
    // A named procedure with its body is read from the library in Fetch.
    if (AccessQueryRow())
        return 0;
    if (mdbTools)
    {
        // The MDB Tools driver has no SQLProcedures: the query set's names are read whole, then
        // each text from the library, which reads the same file.
        m_bAccessQuerySet = true;
        // The base opens and binds the query set's cursor, but the rows are fetched right here and
        // not by Fetch. Any result other than 0 goes straight back to the caller.
        const int opened = Base::OpenCursor();
        if (opened != 0)
            return opened;
        for (;;)
        {
            const SQLRETURN code = Api()->SQLFetch(m_hStatement);
            if (code == SQL_NO_DATA)
                break;
            std::string name;
            SQLLEN indicator = 0;
            if (code < 0 || ReadLongColumn(1, name, &indicator) < 0)
            {
                OnSQLError("Open cursor failed.");
                return -1;
            }
            m_accessNames.push_back(name);
        }
        // The cursor is closed before the library reads the file. Swapping the two flags then
        // tells BindColumns that nothing needs binding, and Fetch to walk the saved names.
        Api()->SQLFreeStmt(m_hStatement, SQL_CLOSE);
        m_bAccessQuerySet = false;
        m_bAccessCatalog = true;
        return 0;
    }
    m_pItems->Clear();
    const std::string pattern = MVDBEscapeCatalogPattern(GetSession(), m_strObject);
    // Unlike the view list, this keeps the cursor open, and Fetch reads the names from it row by
    // row through the base.
    if (Api()->SQLProcedures(m_hStatement, nullptr, 0, nullptr, 0,
                             reinterpret_cast<SQLCHAR*>(const_cast<char*>(pattern.c_str())), SQL_NTS) < 0)
    {
        OnSQLError("Open cursor failed.");
        return -1;
    }
    return 0;
}

SQLRETURN CODBCStoredProcedureList::Fetch()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::Fetch");
    // Same choice of source as for views: the library for one named procedure, the saved names for
    // a listing read in advance unless it is being replayed, and the cursor for everything else.
    if (AccessQueryRow())
        return FetchAccessQuery();
    if (m_bAccessCatalog && !Replaying())
        return FetchAccessListed();
    return CODBCCodeObjectListT::Fetch();
}

int CODBCStoredProcedureList::BuildHeader(std::string& text)
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::BuildHeader");
    // Other products have no characteristics to read; they get 0 and text stays as it was.
    if (!IsDb2ForI())
        return 0;
    try
    {
        IMVDBPtr<CODBCStoredProcedureHeader> header(new CODBCStoredProcedureHeader(GetSession()));
        header->SetRecordSection(GetListKey());
        return BuildRoutineHeader(header.Get(), m_strRowSchema, m_strRowName, true, text);
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

int CODBCStoredProcedureList::get_StoredProcedureParams(IMVDBListT<IMVDBUnknown>** list)
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::get_StoredProcedureParams");
    return HandOutRowList<CODBCStoredProcedureParamsList>(GetSession(), GetListKey(), m_strRowSchema,
                                                          m_strRowName, list);
}

void CODBCStoredProcedureList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCStoredProcedureList::SetFirstBodyLine");
    const DbmsDescriptor d = Product();
    if (m_strRowName.empty())
    {
        Base::SetFirstBodyLine();
        return;
    }
    const std::string row = m_colBody.text;
    if (d.DbmsType == MVDB_DB_ORA)
    {
        // The Oracle row starts at the word PROCEDURE, so CREATE has to be supplied. The row
        // itself goes through AddNextBodyLine, which is where wrapped source is detected.
        m_colBody.text = "CREATE ";
        Base::SetFirstBodyLine();
        m_colBody.text = row;
        AddNextBodyLine();
        return;
    }
    if (IsDb2ForIProduct(d))
    {
        std::string header;
        // A failure is logged and the head is composed without the characteristics, so one
        // unreadable catalog row does not cost the whole procedure.
        const int headerResult = BuildHeader(header);
        if (headerResult < 0)
            LogPrintF("\nWARNING: The characteristics of procedure %s.%s could not be read (%d).\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str(), headerResult);
        std::string params;
        try
        {
            IMVDBPtr<CODBCStoredProcedureParamsList> list(new CODBCStoredProcedureParamsList(GetSession()));
            list->SetRecordSection(GetListKey());
            const int loaded = list->Load(m_strRowSchema.c_str(), m_strRowName.c_str());
            if (loaded < 0 || loaded == 300)
                LogPrintF("\nWARNING: The parameters of procedure %s.%s could not be read (%d).\n",
                          m_strRowSchema.c_str(), m_strRowName.c_str(), loaded);
            else
            {
                for (;;)
                {
                    IMVDBPtr<IMVDBUnknown> item;
                    const int next = list->get_Next(item.GetAddressOf());
                    if (next < 0 || next == 100)
                        break;
                    // Builds one line per parameter, such as "IN A DECIMAL(10,2),". The list
                    // object itself is asked for the values, since its CreateItem produces no item
                    // on DB2 for i.
                    params += "\n" + list->GetParamMode() + " " +
                              NormalizeOnSession(GetSession(), list->GetParamName(), 39) + " " +
                              SizedType(list->GetParamType(), list->GetParamLength(),
                                        list->GetParamPrecision(), list->GetParamScale()) +
                              ",";
                }
            }
        }
        catch (const std::exception& error)
        {
            LogPrintF("\nWARNING: The parameters of procedure %s.%s could not be read: %s\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str(), error.what());
        }
        catch (...)
        {
            LogPrintF("\nWARNING: The parameters of procedure %s.%s could not be read.\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str());
        }
        // Removes the comma after the last parameter. Then head, characteristics and row are
        // joined into one text, so here the row is not appended separately.
        params = TrimTrailing(params, ",");
        m_strRowName = MVDBTrimRight(m_strRowName);
        m_colBody.text = "CREATE PROCEDURE " + QualifiedName(m_strRowSchema, m_strRowName, 6) + "\n(" +
                         params + "\n)\n" + header + "\n" + row;
        Base::SetFirstBodyLine();
        return;
    }
    if (d.DbmsType == MVDB_DB_INTERBASE || d.DbmsType == MVDB_DB_FIREBIRD)
    {
        std::string inputs;
        std::string outputs;
        try
        {
            IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
            const int result = get_StoredProcedureParams(list.GetAddressOf());
            if (result >= 0 && result != 300 && list)
            {
                for (;;)
                {
                    IMVDBPtr<IMVDBUnknown> item;
                    const int next = list->get_Next(item.GetAddressOf());
                    if (next < 0 || next == 100)
                        break;
                    IMVDBPtr<IMVDBStoredProcedureParamInfo> param;
                    if (!item || item->QueryInterface(IMVDBStoredProcedureParamInfo::GetIDI(),
                                                      param.GetVoidAddressOf()) != 0)
                        continue;
                    int32_t type = 0;
                    int32_t length = 0;
                    int32_t precision = 0;
                    int32_t scale = 0;
                    param->get_ParamType(&type);
                    param->get_Length(&length);
                    param->get_Precision(&precision);
                    param->get_Scale(&scale);
                    const std::string name =
                        ReadInfoText(param.Get(), &IMVDBStoredProcedureParamInfo::get_ParamName);
                    std::string typeName =
                        ReadInfoText(param.Get(), &IMVDBStoredProcedureParamInfo::get_TypeName);
                    // The type is compared in capitals, but the name is written as it came. Only
                    // types that take a size get one: CHAR with length 10 becomes CHAR (10),
                    // NUMERIC with 10 and 2 becomes NUMERIC (10,2). DOUBLE is completed to DOUBLE
                    // PRECISION, as the language requires.
                    const std::string upper = UpperAscii(typeName);
                    if (upper == "DOUBLE")
                        typeName = "DOUBLE PRECISION";
                    else if (upper == "CHAR" || upper == "VARCHAR")
                        typeName += " (" + std::to_string(length) + ")";
                    else if (upper == "DECIMAL" || upper == "NUMERIC")
                        typeName += " (" + std::to_string(precision) + "," + std::to_string(scale) + ")";
                    // Type 0 is an input parameter; any other value goes to the RETURNS part. Both
                    // lists keep the order in which the rows arrive.
                    std::string& target = type == 0 ? inputs : outputs;
                    target += (target.empty() ? "" : ", ") + NormalizeOnSession(GetSession(), name, 39) +
                              " " + typeName;
                }
            }
        }
        catch (const std::exception& error)
        {
            LogPrintF("\nWARNING: The parameters of procedure %s.%s could not be read: %s\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str(), error.what());
        }
        catch (...)
        {
            LogPrintF("\nWARNING: The parameters of procedure %s.%s could not be read.\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str());
        }
        // A procedure without inputs gets no parentheses at all, as an empty pair is not valid
        // there.
        if (!inputs.empty())
            inputs = "(" + inputs + ")";
        std::string head =
            "CREATE PROCEDURE " + QualifiedName(m_strRowSchema, m_strRowName, 6) + "\n" + inputs + " ";
        if (!outputs.empty())
            head += "\nRETURNS " + outputs + " ";
        head += "\nAS\n";
        m_colBody.text = head;
        Base::SetFirstBodyLine();
        m_colBody.text = row;
        AddNextBodyLine();
        return;
    }
    Base::SetFirstBodyLine();
}

// ---- functions ----

CODBCFunctionList::CODBCFunctionList(CODBCDatabaseSession* session) : CODBCCodeObjectListT(session)
{
    m_bSecondSource = true;
    // These columns belong to the PostgreSQL family's query; Fetch reads them by number and does
    // not bind them.
    m_colLanguage.column = 6;
    m_colReturnType.column = 7;
}

int CODBCFunctionList::BindColumns()
{
    MV_PROFILE_SCOPE("CODBCFunctionList::BindColumns");
    if (Product().DbmsType == MVDB_DB_TERADATA && m_bLoadBody)
    {
        // As for procedures on Teradata, the text in column 1 is all that a row has, so nothing is
        // bound.
        m_nSchemaCol = m_nNameCol = MVDB_COLUMN_UNBOUND;
        m_nLineCol = MVDB_COLUMN_UNBOUND;
        m_colBody.column = 1;
        return 0;
    }
    return Base::BindColumns();
}

int CODBCFunctionList::PreFetch()
{
    MV_PROFILE_SCOPE("CODBCFunctionList::PreFetch");
    // Clears both buffers before each row, so that a product which does not deliver them, or a
    // failed read, does not inherit the previous function's language or type.
    m_colLanguage.EmptyValue();
    m_colReturnType.EmptyValue();
    return Base::PreFetch();
}

// The language and return type are read whole after the row's text (PostgreSQL family).
SQLRETURN CODBCFunctionList::Fetch()
{
    ICacheInputStream* in = GetCacheInputStream(GetSession());
    // A replayed row gets both columns from Serialize, so they are not read from the cursor in
    // that case.
    const bool replayed = in != nullptr && in->FindSection(GetListKey().c_str());
    const SQLRETURN code = Base::Fetch();
    if (replayed || !m_bLoadBody || !IsPostgresFamily() ||
        (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO))
        return code;
    for (CODBCColumnBufferT<128>* column : {&m_colLanguage, &m_colReturnType})
    {
        const SQLRETURN read = ReadLongColumn(column->column, column->text, &column->indicator);
        if (read < 0)
            return read;
        // The whole text stays in column->text, while the fixed buffer receives just what fits
        // with its terminator. The indicator is set to the full length, so it can be larger than
        // what the buffer holds. Code that needs the complete type has to use text.
        column->SetValue(column->text.substr(0, sizeof(column->value) - 1));
        column->indicator = static_cast<SQLLEN>(column->text.size());
    }
    return code;
}

// The row's own columns are recorded and replayed by the Serialize pair the base calls.
int CODBCFunctionList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCFunctionList::PostFetch");
    return Base::PostFetch();
}

int CODBCFunctionList::Serialize(ICacheOutputStream* out)
{
    if (out == nullptr)
        return Base::Serialize(out);
    // The base's part comes first, then language, then return type. The reading Serialize takes
    // them back in the same order, and a change to one side breaks existing recordings.
    Base::Serialize(out);
    *out << m_colLanguage << m_colReturnType;
    return 0;
}

int CODBCFunctionList::Serialize(ICacheInputStream* in)
{
    Base::Serialize(in);
    if (in != nullptr && in->FindSection(GetListKey().c_str()))
        *in >> m_colLanguage >> m_colReturnType;
    return 0;
}

int CODBCFunctionList::CreateItem(IMVDBObjectInfo** out)
{
    MV_PROFILE_SCOPE("CODBCFunctionList::CreateItem");
    const int result = Base::CreateItem(out);
    if (result == 0 && out != nullptr && *out != nullptr)
    {
        // The function's own return type, not that of the row read after it.
        const bool triggerFunction = LowerAscii(m_strItemReturnType) == "\"trigger\"";
        ::SetParam(*out, "TRIGGER_FUNCTION", &triggerFunction);
        // Overloads share schema and name: the specific name (name, "_", oid) tells them apart.
        if (KeyedBeyondName() && !m_colExtra1.text.empty())
            ::SetParam(*out, "SpecificName", &m_colExtra1.text);
        // A function in C or internal names code of the server's own: no target can take it.
        const std::string language = LowerAscii(m_strItemLanguage.substr(0, m_strItemLanguage.find(' ')));
        if (language == "c" || language == "internal")
        {
            const std::string reason = "function in " + std::string(language == "c" ? "C" : "internal");
            ::SetParam(*out, "NotConvertible", &reason);
        }
    }
    return result;
}

void CODBCFunctionList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCFunctionList::SetFirstBodyLine");
    // The base delivers a function only when the next one's first row has arrived, and by then the
    // column buffers hold the next one's values. So the values move through two stages: the row's
    // become the item's, and the new columns become the row's. CreateItem reads the item's pair.
    // The shift has to come first, for all products and for the closing call with an empty name.
    m_strItemReturnType = m_strRowReturnType;
    m_strRowReturnType = m_colReturnType.text;
    m_strItemLanguage = m_strRowLanguage;
    m_strRowLanguage = m_colLanguage.text;
    if (Product().DbmsType == MVDB_DB_ORA)
    {
        const std::string row = m_colBody.text;
        m_colBody.text = "CREATE ";
        Base::SetFirstBodyLine();
        m_colBody.text = row;
        AddNextBodyLine();
        // The row is tested directly, because this class's AddNextBodyLine, unlike that of the
        // procedures, does not look for wrapped source.
        if (!m_strRowName.empty() && IsWrapped(row, "FUNCTION"))
            m_bEncrypted = true;
        return;
    }
    if (!m_strRowName.empty())
        BuildBody();
    Base::SetFirstBodyLine();
}

// The head is written once, on the function's first row.
void CODBCFunctionList::AddNextBodyLine()
{
    MV_PROFILE_SCOPE("CODBCFunctionList::AddNextBodyLine");
    Base::AddNextBodyLine();
}

int CODBCFunctionList::BuildBody()
{
    MV_PROFILE_SCOPE("CODBCFunctionList::BuildBody");
    // The caller ignores the result: when a builder fails before it has composed its text,
    // m_colBody.text still holds the plain row, and that is what becomes the body.
    try
    {
        if (IsPostgresFamily())
            return BuildPostgresBody();
        if (IsDb2ForI())
            return BuildDb2Body();
        return 0;
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

int CODBCFunctionList::BuildPostgresBody()
{
    if (!m_colReturnType.text.empty())
        m_strLastReturnType = m_colReturnType.text;
    // The specific name selects the parameters of this one overload. Without it, the rows of all
    // functions with this name would be mixed into one list.
    const std::string specific = m_colExtra1.text;
    IMVDBPtr<CODBCFunctionParamsList> list(new CODBCFunctionParamsList(GetSession()));
    list->SetRecordSection(GetListKey());
    const int loaded = list->Load(m_strRowSchema.c_str(), m_strRowName.c_str(), specific.c_str());
    // Returns before m_colBody.text is touched, so the row goes out without a head.
    if (loaded < 0 || loaded == 300)
        return loaded;
    std::string params;
    for (;;)
    {
        IMVDBPtr<IMVDBUnknown> item;
        const int next = list->get_Next(item.GetAddressOf());
        if (next < 0 || next == 100)
            break;
        params += (params.empty() ? "" : ", ") + NormalizeParameterName(GetSession(), list->GetParamName()) +
                  " " + list->GetParamType();
    }
    m_strRowName = MVDBTrimRight(m_strRowName);
    if (!m_colLanguage.text.empty())
        m_strLastLanguage = m_colLanguage.text;
    std::string comment = specific;
    for (size_t at = comment.find("*/"); at != std::string::npos; at = comment.find("*/", at))
        comment.replace(at, 2, "* /");
    const std::string head = "CREATE OR REPLACE  FUNCTION " + QualifiedName(m_strRowSchema, m_strRowName, 7) +
                             " /*" + comment + "*/ (" + params + ")\nRETURNS " + m_colReturnType.text + "\n";
    // An aggregate's row, and that of a function in C or internal, holds its whole statement.
    const std::string language = LowerAscii(m_strLastLanguage.substr(0, m_strLastLanguage.find(' ')));
    if (language == "aggregate" || language == "c" || language == "internal")
        return 0;
    // A body in standard SQL is no string: it follows the function's attributes.
    const std::string& body = m_colBody.text;
    // The lengths 13 and 7 are those of the two texts compared. Such a body is SQL that is parsed
    // with the function, so it must not be quoted, and LANGUAGE has to come before it.
    if (body.compare(0, 13, "BEGIN ATOMIC\n") == 0 || body.compare(0, 7, "RETURN ") == 0)
    {
        m_colBody.text = head + "LANGUAGE " + m_strLastLanguage + "\n" + body + "\n\n";
        return 0;
    }
    // The tag is chosen for this body, so a body that itself uses $$ is still enclosed correctly.
    const std::string tag = DollarTag(body);
    m_colBody.text = head + "\nAS " + tag + body + tag + " LANGUAGE " + m_strLastLanguage + "\n\n\n";
    return 0;
}

int CODBCFunctionList::BuildDb2Body()
{
    // Used for the log messages only; the head takes the normalised name instead.
    const std::string routine = m_strRowSchema + "." + MVDBTrimRight(m_strRowName);
    std::string params;
    std::string returns;
    std::string header;
    const int headerResult = BuildHeader(header);
    if (headerResult < 0)
        LogPrintF("\nWARNING: The characteristics of function %s could not be read (%d).\n", routine.c_str(),
                  headerResult);
    try
    {
        IMVDBPtr<CODBCFunctionParamsList> list(new CODBCFunctionParamsList(GetSession()));
        list->SetRecordSection(GetListKey());
        const int loaded = list->Load(m_strRowSchema.c_str(), m_strRowName.c_str(), m_colExtra1.text.c_str());
        if (loaded < 0 || loaded == 300)
            LogPrintF("\nWARNING: The parameters of function %s could not be read (%d).\n", routine.c_str(),
                      loaded);
        else
        {
            for (;;)
            {
                IMVDBPtr<IMVDBUnknown> item;
                const int next = list->get_Next(item.GetAddressOf());
                if (next < 0 || next == 100)
                    break;
                // OUT rows describe what the function returns, so their types go to RETURNS; all
                // other modes become parameters. The mode itself is not written, as it is for
                // procedures.
                if (list->GetParamMode() == "OUT")
                    returns += list->GetParamType() + ",";
                else
                    params += "\n" + NormalizeOnSession(GetSession(), list->GetParamName(), 39) + " " +
                              SizedType(list->GetParamType(), list->GetParamLength(),
                                        list->GetParamPrecision(), list->GetParamScale()) +
                              ",";
            }
        }
    }
    catch (const std::exception& error)
    {
        LogPrintF("\nWARNING: The parameters of function %s could not be read: %s\n", routine.c_str(),
                  error.what());
    }
    catch (...)
    {
        LogPrintF("\nWARNING: The parameters of function %s could not be read.\n", routine.c_str());
    }
    // Both lists were built with a comma after each entry, and the last one is dropped here. When
    // there was no OUT row, or the list could not be read, INT is written, since the clause cannot
    // be left empty.
    params = TrimTrailing(params, ",");
    returns = TrimTrailing(returns, ",");
    m_strRowName = MVDBTrimRight(m_strRowName);
    if (returns.empty())
        returns = "INT";
    m_colBody.text = "CREATE FUNCTION " + QualifiedName(m_strRowSchema, m_strRowName, 7) + "\n(" + params +
                     "\n)\n" + "RETURNS " + returns + "\n" + header + "\n" + m_colBody.text;
    return 0;
}

int CODBCFunctionList::BuildHeader(std::string& text)
{
    MV_PROFILE_SCOPE("CODBCFunctionList::BuildHeader");
    if (!IsDb2ForI())
        return 0;
    try
    {
        IMVDBPtr<CODBCFunctionParamsHeader> header(new CODBCFunctionParamsHeader(GetSession()));
        header->SetRecordSection(GetListKey());
        return BuildRoutineHeader(header.Get(), m_strRowSchema, m_strRowName, false, text);
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

// ---- packages ----

void CODBCPackageList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCPackageList::SetFirstBodyLine");
    if (Product().DbmsType != MVDB_DB_ORA)
    {
        Base::SetFirstBodyLine();
        return;
    }
    // The Oracle row begins with PACKAGE, so CREATE is put in front in the same way as for
    // procedures and functions.
    const std::string row = m_colBody.text;
    m_colBody.text = "CREATE ";
    Base::SetFirstBodyLine();
    m_colBody.text = row;
    AddNextBodyLine();
    // A package body ("PACKAGE BODY") is never marked wrapped.
    const size_t start = row.find_first_not_of(' ');
    // Only the first seven characters are compared. An empty or blank row gives an empty text and
    // is not examined further.
    std::string rest = start == std::string::npos ? std::string() : UpperAscii(row.substr(start, 7));
    if (!m_strRowName.empty() && rest == "PACKAGE")
    {
        const size_t word = row.find_first_not_of(" '\"", start + 7);
        // A package whose own name starts with BODY must not be taken for a package body: for
        // "PACKAGE bodyguard" the next word begins with BODY, but so does the row's name, so it is
        // treated as a specification and checked for wrapping.
        const bool body = word != std::string::npos && UpperAscii(row.substr(word, 4)) == "BODY" &&
                          !MVDBTextEqualsNoCase(m_strRowName.substr(0, 4), "BODY");
        if (!body && IsWrapped(row, "PACKAGE"))
            m_bEncrypted = true;
    }
}

// ---- triggers ----

CODBCTriggerList::CODBCTriggerList(CODBCDatabaseSession* session) : CODBCCodeObjectListT(session)
{
    const DbmsDescriptor d = Product();
    // Before version 7 the query also delivers the stored length of each text row. PostFetch needs
    // it to restore blanks missing at the row's end. The unsigned comparison keeps an unknown,
    // negative version out of this case.
    if (d.DbmsType == MVDB_DB_MSSQL && static_cast<uint32_t>(d.MajorVersion) < 7u)
        m_nDataLengthCol = 5;
    if (IsOldAs400(d))
        LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n", "CODBCTriggerList::CODBCTriggerList",
                  __LINE__);
}

void CODBCTriggerList::TraceOldAs400(const char* text)
{
    if (IsOldAs400(Product()))
        LogTrace(text);
}

int CODBCTriggerList::BindColumns()
{
    MV_PROFILE_SCOPE("CODBCTriggerList::BindColumns");
    try
    {
        const DbmsDescriptor d = Product();
        if (d.DbmsType == MVDB_DB_ORA && m_bLoadBody)
        {
            m_colDescription.column = m_colBody.column;
            BindText(m_colDescription.column, m_colDescription.value, 2048, &m_colDescription.indicator);
            ++m_colBody.column;
            ++m_nLineCol;
            m_colWhenClause.column = m_colBody.column;
            BindText(m_colWhenClause.column, m_colWhenClause.value, 2048, &m_colWhenClause.indicator);
            ++m_colBody.column;
            ++m_nLineCol;
        }
        // Bound only where the constructor set a column for it; on other products PreFetch leaves
        // the length at 0.
        if (m_nDataLengthCol != MVDB_COLUMN_UNBOUND &&
            Api()->SQLBindCol(m_hStatement, m_nDataLengthCol, SQL_C_LONG, &m_nDataLength,
                              sizeof(m_nDataLength), &m_nDataLengthInd) < 0)
        {
            OnSQLError("Bind column failed.");
            return -1;
        }
        return Base::BindColumns();
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

int CODBCTriggerList::PreFetch()
{
    MV_PROFILE_SCOPE("CODBCTriggerList::PreFetch");
    const int result = Base::PreFetch();
    if (result >= 0)
    {
        m_colDescription.EmptyValue();
        m_colWhenClause.EmptyValue();
        m_nDataLength = 0;
        // Marks the length as missing until the fetch fills it, so a value from the previous row
        // is not reused.
        m_nDataLengthInd = SQL_NULL_DATA;
    }
    return result;
}

int CODBCTriggerList::Serialize(ICacheOutputStream* out)
{
    Base::Serialize(out);
    if (out == nullptr)
        return 0;
    *out << m_colDescription << m_colWhenClause;
    WriteInt32(*out, m_nDataLength);
    WriteInt32(*out, static_cast<int32_t>(m_nDataLengthInd));
    return 0;
}

int CODBCTriggerList::Serialize(ICacheInputStream* in)
{
    Base::Serialize(in);
    if (in == nullptr || !in->FindSection(GetListKey().c_str()))
        return 0;
    *in >> m_colDescription >> m_colWhenClause;
    m_nDataLength = ReadInt32(*in);
    ReadIndicator(*in, m_nDataLengthInd);
    return 0;
}

int CODBCTriggerList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCTriggerList::PostFetch");
    const DbmsDescriptor d = Product();
    // Copies the bound buffers into text before the base groups the row, because SetFirstBodyLine
    // composes the Oracle head from these texts.
    m_colDescription.text = m_colDescription.ValueText();
    m_colWhenClause.text = m_colWhenClause.ValueText();
    // Oracle: "CALL " is decided once per trigger, on its whole action text.
    if (d.DbmsType == MVDB_DB_ORA && m_bLoadBody &&
        HandsOver(m_bNoData, m_szSchema, sizeof(m_szSchema), m_szName, sizeof(m_szName), m_strPrevSchema,
                  m_strPrevName))
    {
        // m_nRowHeadLength still belongs to the trigger being handed over, as the base call below
        // is what starts the next one. It splits the head from the action; min covers a body that
        // is shorter than the head.
        const size_t head = std::min(m_nRowHeadLength, m_strBody.size());
        const std::string action = UpperAscii(m_strBody.substr(head));
        // An action with neither BEGIN nor END is not a block but a procedure call: log_it(1)
        // becomes CALL log_it(1). This is decided on the complete action, because a single row of
        // a long trigger need not contain either word.
        if (action.find("BEGIN") == std::string::npos && action.find("END") == std::string::npos)
            m_strBody.insert(head, "CALL ");
    }
    // Taken before the base call, which may change the column's state while it groups the row.
    const SQLLEN rowLength = m_colBody.indicator;
    const int result = Base::PostFetch();
    if (d.DbmsType == MVDB_DB_MSSQL && static_cast<uint32_t>(d.MajorVersion) < 7u)
    {
        m_strPad.clear();
        // If the row arrived with 250 characters and its stored length is 255, five blanks are
        // kept for the next line. Without them, words on either side of the row boundary could run
        // together.
        for (SQLLEN i = rowLength; i < static_cast<SQLLEN>(m_nDataLength); ++i)
            m_strPad += ' ';
    }
    return result;
}

void CODBCTriggerList::AddNextBodyLine()
{
    MV_PROFILE_SCOPE("CODBCTriggerList::AddNextBodyLine");
    // Applies when the body already holds a CREATE TRIGGER and another one starts: the go line
    // separates them into batches. The comparison is case-sensitive and expects the words at the
    // very start of the row.
    if (Product().DbmsType == MVDB_DB_SYBASE && m_strBody.find("create trigger") != std::string::npos &&
        m_colBody.text.compare(0, 14, "create trigger") == 0)
        m_strPad = "\ngo\n";
    Base::AddNextBodyLine();
}

int CODBCTriggerList::get_TriggerParams(IMVDBListT<IMVDBUnknown>** list)
{
    MV_PROFILE_SCOPE("CODBCTriggerList::get_TriggerParams");
    if (list == nullptr)
        return -4;
    *list = nullptr;
    try
    {
        // PostgreSQL names a trigger once per table: the row's table picks it.
        IMVDBPtr<CODBCTriggerParamsList> rows(new CODBCTriggerParamsList(GetSession()));
        // Works like HandOutRowList, but it has to pass the table as a third argument to Load,
        // which the shared function does not do. For products keyed by schema and name alone the
        // table is empty.
        rows->SetRecordSection(GetListKey());
        const int result = rows->Load(m_strRowSchema.c_str(), m_strRowName.c_str(),
                                      KeyedBeyondName() ? m_colExtra1.text.c_str() : "");
        if (result < 0 || result == 300)
            return result;
        return rows->QueryInterface(MVDBListId<IMVDBUnknown>::Get(), reinterpret_cast<void**>(list));
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

int CODBCTriggerList::GetUpdateColumns(std::string& text)
{
    MV_PROFILE_SCOPE("CODBCTriggerList::GetUpdateColumns");
    const DbmsDescriptor d = Product();
    if (!IsDb2ForIProduct(d))
        return 0;
    if (IsOldAs400(d))
        LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n", "CODBCTriggerList::GetUpdateColumns",
                  __LINE__);
    int result = 0;
    try
    {
        IMVDBPtr<CODBCTriggerUpdateColumnsList> list(new CODBCTriggerUpdateColumnsList(GetSession()));
        list->SetRecordSection(GetListKey());
        result = list->Load(m_strRowSchema.c_str(), m_strRowName.c_str());
        if (result >= 0 && result != 300)
        {
            for (;;)
            {
                IMVDBPtr<IMVDBUnknown> item;
                // After a complete read the result is 100, not 0, since it is the last value from
                // get_Next. Only a negative one means failure.
                result = list->get_Next(item.GetAddressOf());
                if (result < 0 || result == 100)
                    break;
                text += NormalizeOnSession(GetSession(), list->GetUpdateColumn(), 17) + ", ";
            }
        }
    }
    catch (int code)
    {
        result = code;
    }
    catch (...)
    {
        result = -1;
    }
    // Removes the separator after the last column: "A, B, " becomes "A, B". With no columns the
    // text stays empty, and the caller then writes no OF clause.
    text = TrimTrailing(text, ", ");
    return result;
}

void CODBCTriggerList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCTriggerList::SetFirstBodyLine");
    const DbmsDescriptor d = Product();
    // Reset for each trigger, so that PostFetch does not split a body at the previous trigger's
    // head. Only the Oracle branch sets it again.
    m_nRowHeadLength = 0;
    if (m_strRowName.empty())
    {
        Base::SetFirstBodyLine();
        return;
    }
    const std::string row = m_colBody.text;
    if (d.DbmsType == MVDB_DB_ORA)
    {
        // The description already contains the trigger's name, timing and table, so no qualified
        // name is built. The condition comes without its parentheses. The head's length is saved
        // for PostFetch, which inserts CALL exactly behind it.
        std::string head = "CREATE TRIGGER " + m_colDescription.text;
        if (!m_colWhenClause.text.empty())
            head += "\nWHEN (" + m_colWhenClause.text + ")\n";
        m_nRowHeadLength = head.size();
        m_colBody.text = head + row;
        Base::SetFirstBodyLine();
        return;
    }
    if (IsPostgresFamilyDbms(d.DbmsType) || d.DbmsType == MVDB_DB_INTERBASE || d.DbmsType == MVDB_DB_FIREBIRD)
    {
        const bool postgres = IsPostgresFamilyDbms(d.DbmsType);
        std::string timing;
        std::string table;
        std::string orientation;
        std::string type;
        std::string referencing;
        std::vector<std::string> events;
        try
        {
            IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
            const int result = get_TriggerParams(list.GetAddressOf());
            if (result >= 0 && result != 300 && list)
            {
                for (;;)
                {
                    IMVDBPtr<IMVDBUnknown> item;
                    const int next = list->get_Next(item.GetAddressOf());
                    if (next < 0 || next == 100)
                        break;
                    IMVDBPtr<IMVDBTriggerParamInfo> param;
                    if (!item ||
                        item->QueryInterface(IMVDBTriggerParamInfo::GetIDI(), param.GetVoidAddressOf()) != 0)
                        continue;
                    // The rows of a PostgreSQL trigger differ in their event, so events are
                    // collected, while the other values are simply overwritten with the same
                    // content. For the other products the table and the type, which already names
                    // timing and events, are enough.
                    if (postgres)
                    {
                        timing = ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_Timing);
                        events.push_back(ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_Event));
                        table = ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_EventTable);
                        orientation = ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_Orientation);
                        referencing = ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_TriggerType);
                    }
                    else
                    {
                        table = ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_TableName);
                        type = ReadInfoText(param.Get(), &IMVDBTriggerParamInfo::get_TriggerType);
                    }
                }
            }
        }
        catch (const std::exception& error)
        {
            LogPrintF("\nWARNING: The parameters of trigger %s.%s could not be read: %s\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str(), error.what());
        }
        catch (...)
        {
            LogPrintF("\nWARNING: The parameters of trigger %s.%s could not be read.\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str());
        }
        m_strRowName = MVDBTrimRight(m_strRowName);
        std::string head;
        if (postgres)
        {
            // The trigger is named alone; its table lives in the trigger's schema.
            std::string joined;
            // The rows INSERT and UPDATE are joined to INSERT OR UPDATE, in the order in which
            // they arrive.
            for (const std::string& event : events)
                joined += (joined.empty() ? "" : " OR ") + event;
            const std::string qualifiedTable =
                table.empty() ? table : QualifiedName(m_strRowSchema, table, 0);
            // A constraint trigger: its FROM table and checking time follow the table.
            const bool constraint = referencing.rfind("CONSTRAINT", 0) == 0;
            if (constraint)
            {
                // Skips the ten letters of CONSTRAINT and the blanks after them: "CONSTRAINT
                // DEFERRABLE" leaves DEFERRABLE, and the word alone leaves nothing. The rest is
                // written after the table, where a REFERENCING clause would otherwise stand.
                const size_t rest = referencing.find_first_not_of(' ', 10);
                referencing = rest == std::string::npos ? std::string() : referencing.substr(rest);
            }
            // For a trigger t on s.a this gives, for example, CREATE TRIGGER t BEFORE INSERT OR
            // UPDATE ON s.a FOR EACH ROW, with a blank at the end so that the row's action can
            // follow directly.
            head = std::string(constraint ? "CREATE CONSTRAINT TRIGGER " : "CREATE TRIGGER ") +
                   Normalize(m_strRowName, 8) + " " + timing + " " + joined + " ON " + qualifiedTable +
                   (referencing.empty() ? "" : " " + referencing) + " FOR EACH " + orientation + " ";
        }
        else
        {
            LogTrace("\n//---- The trigger name. SetFirstBodyLine() Begin ----//\n ");
            LogTrace(table.c_str());
            LogTrace("\n//---- The trigger name. SetFirstBodyLine() End ----//\n ");
            // Here the trigger is qualified but the table is not, the reverse of the PostgreSQL
            // head. The type supplies the whole event clause, as in BEFORE INSERT, and the row
            // follows on the same line.
            head = "CREATE TRIGGER " + QualifiedName(m_strRowSchema, m_strRowName, 8) + " FOR " +
                   Normalize(table, 0) + "\n" + type + " ";
        }
        m_colBody.text = head;
        Base::SetFirstBodyLine();
        m_colBody.text = row;
        AddNextBodyLine();
        return;
    }
    if (IsDb2ForIProduct(d))
    {
        if (IsOldAs400(d))
            LogTraceF("[AS400.<5] (%s:%d) doesn't support triggers\n", "CODBCTriggerList::SetFirstBodyLine",
                      __LINE__);
        std::string updateColumns;
        GetUpdateColumns(updateColumns);
        std::string clause;
        try
        {
            IMVDBPtr<CODBCTriggerParamsList> list(new CODBCTriggerParamsList(GetSession()));
            list->SetRecordSection(GetListKey());
            TraceOldAs400("[AS400.<5] CODBCTriggerParamsList created\n");
            const int loaded = list->Load(m_strRowSchema.c_str(), m_strRowName.c_str());
            IMVDBPtr<IMVDBUnknown> item;
            if (loaded >= 0 && loaded != 300)
            {
                // One row describes the whole trigger, so there is no loop. The item stays unused;
                // the values come from the list's getter, which reads the current row.
                const int next = list->get_Next(item.GetAddressOf());
                if (next >= 0 && next != 100)
                {
                    auto value = [&](int index) { return list->GetSystemTrigger(index); };
                    // The catalog can deliver a missing name as the text NULL as well as an empty
                    // one, and both have to suppress the clause.
                    auto present = [](const std::string& text) { return !text.empty() && text != "NULL"; };
                    // columns: 0 event, 1 table, 2 orientation, 3 timing, 4 mode, 5 old row, 6 new row,
                    // 7 old table, 8 new table, 9 condition
                    clause = value(3) + " " + value(0) + " ";
                    // Present only for an UPDATE trigger limited to certain columns. It has to
                    // stand between the event and ON, which is why the columns were read before
                    // the clause is composed.
                    if (!updateColumns.empty())
                        clause += "OF " + updateColumns + " ";
                    clause += "ON " + QualifiedName(m_strRowSchema, value(1), 0) + " ";
                    clause += "\nREFERENCING ";
                    if (present(value(8)))
                        clause += "NEW_TABLE AS " + value(8) + " ";
                    if (present(value(7)))
                        clause += "OLD_TABLE AS " + value(7) + " ";
                    if (present(value(6)))
                        clause += "NEW AS " + value(6) + " ";
                    if (present(value(5)))
                        clause += "OLD AS " + value(5) + " ";
                    clause += "\nFOR EACH " + value(2) + " ";
                    if (present(value(4)))
                        clause += "\nMODE " + value(4) + " ";
                    if (present(value(9)))
                        clause += "\nWHEN (" + value(9) + ")";
                    TraceOldAs400("[AS400.<5] try didn't failed\n");
                }
            }
        }
        catch (const std::exception& error)
        {
            LogPrintF("\nWARNING: The event clause of trigger %s.%s could not be read: %s\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str(), error.what());
        }
        catch (...)
        {
            LogPrintF("\nWARNING: The event clause of trigger %s.%s could not be read.\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str());
        }
        TraceOldAs400("[AS400.<5] try finished");
        m_strRowName = MVDBTrimRight(m_strRowName);
        // Head, event clause and row become one text, so the row is not appended through
        // AddNextBodyLine as it is in the PostgreSQL and InterBase branch.
        m_colBody.text =
            "CREATE TRIGGER " + QualifiedName(m_strRowSchema, m_strRowName, 8) + "\n" + clause + "\n" + row;
        TraceOldAs400("[AS400.<5] before CODBCTriggerListBase::SetFirstBodyLine\n");
        Base::SetFirstBodyLine();
        TraceOldAs400("[AS400.<5] after CODBCTriggerListBase::SetFirstBodyLine\n");
        return;
    }
    Base::SetFirstBodyLine();
}
