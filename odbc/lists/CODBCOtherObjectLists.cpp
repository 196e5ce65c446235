// Statements built from the attributes of sequences, synonyms, user accounts, user-defined types,
// events and exceptions, per source product.
#include "CODBCOtherObjectLists.h"

#include "AccountStatements.h"

#include "IMVDBIdentifierInfo.h"
#include "IdentifierRules.h"
#include "MVDBModule.h"
#include "NormalizeName.h"
#include "DbmsCatalog.h"
#include "CODBCQueryRunners.h"

#include <cstdarg>
#include <vector>

namespace
{
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first call writes nothing and only measures. It works on a copy, because a va_list
    // cannot be used again after vsnprintf has gone through it.
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0)
    {
        // One more character is needed for the terminator, which is then left out of the result.
        // An error or a length of 0 gives an empty text.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return text;
}

// PostgreSQL keeps a name unquoted only when it is a lower-case plain word that is not reserved.
std::string PostgresName(const std::string& name)
{
    // A name may not start with a digit or "$" to stay unquoted. "orders" stays as it is, while
    // "Orders", "2nd" and the reserved word "select" are quoted.
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9') && name[0] != '$';
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$'))
            plain = false;
    if (plain && !IsReservedWordOf(MVDB_DB_POSTGRESQL, -1, name))
        return name;
    return DelimitIdentifier(name, "\"", "\"");
}

// SetFirstBodyLine of the user-defined types adds this to a PostgreSQL row that has no attribute
// name, and CreateItem looks for it at the end and takes it off again. It tells domains and enums
// from composite types, so both places must use the same text.
const char kDomainMarker[] = "#Corvane";

// A whole signed decimal number; false for any other text.
bool WholeNumber(const std::string& text, __int128& value)
{
    // A leading sign is stepped over. An empty text and a lone sign both leave no digits and give
    // false. With at most 30 digits the value fits into 128 bits, so the loop below cannot
    // overflow.
    size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (at == text.size() || text.size() - at > 30)
        return false;
    value = 0;
    for (; at < text.size(); ++at)
    {
        if (text[at] < '0' || text[at] > '9')
            return false;
        value = value * 10 + (text[at] - '0');
    }
    if (text[0] == '-')
        value = -value;
    return true;
}

// The value before "next" when "next" lies beyond the bounds of a sequence that does not cycle:
// the sequence has run out, "last" being the value it gave last.
bool RunOut(const std::string& next, const std::string& minimum, const std::string& maximum,
            const std::string& increment, std::string& last)
{
    __int128 n = 0, low = 0, high = 0, step = 0;
    // Text that is no number, a step of 0 and a next value within the bounds all count as not run
    // out, and last is left alone.
    if (!WholeNumber(next, n) || !WholeNumber(minimum, low) || !WholeNumber(maximum, high) ||
        !WholeNumber(increment, step) || step == 0 || (n >= low && n <= high))
        return false;
    // Going back one step gives the last value: with maximum 100, step 1 and next 101 it is 100.
    // For a descending sequence with minimum 1, step -1 and next 0 it is 1.
    __int128 before = n - step;
    const bool negative = before < 0;
    std::string digits;
    // The standard library has no to_string for 128 bits, so the digits are taken from the right
    // and put in front. The test for an empty text writes one "0" for zero, and negating the
    // unsigned value is defined even for the lowest number.
    for (unsigned __int128 rest = negative ? -static_cast<unsigned __int128>(before) : before;
         rest != 0 || digits.empty(); rest /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    last = (negative ? "-" : "") + digits;
    return true;
}
} // namespace

// Gives a name the form it takes in a statement. An empty name, or one without a session, comes
// back unchanged. For the PostgreSQL family PostgresName decides alone, and kind and flags play no
// part.
std::string HeadName(CODBCDatabaseSession* session, const std::string& name, int kind, int flags)
{
    if (name.empty() || session == nullptr)
        return name;
    if (IsPostgresFamilyDbms(session->GetDbmsVersion().primary.DbmsType))
        return PostgresName(name);
    CNormalizeName normaliser;
    return normaliser.PrepareSingleObjectName(name, kind, session->GetIdentifierInfo(), flags);
}

// Makes a text fit between apostrophes in SQL: "it's" becomes "it''s".
std::string DoubleApostrophes(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text)
    {
        result += c;
        if (c == '\'')
            result += '\'';
    }
    return result;
}

// ---- sequences

CODBCSequenceList::CODBCSequenceList(CODBCDatabaseSession* session) : CODBCAttributeListT(session)
{
    m_colMinValue.column = 3;
    m_colMaxValue.column = 4;
    m_colIncrement.column = 5;
    m_colCycle.column = 6;
    m_colOrder.column = 7;
    m_colLastNumber.column = 9;
    // Restart value and data type share column 10. BindAttributes binds the first for Informix and
    // the second for the PostgreSQL family, so the two do not meet in one result.
    m_colRestartValue.column = 10;
    m_colDataType.column = 10;
}

CODBCSequenceList::~CODBCSequenceList() = default;

std::string& CODBCSequenceList::GetTypeName(std::string& name)
{
    name = "SequenceList";
    return name;
}

std::string& CODBCSequenceList::GetQuery(std::string& query, const std::string&, const std::string& schema,
                                         const std::string& object)
{
    MV_PROFILE_SCOPE("CODBCSequenceList::GetQuery");
    const DbmsDescriptor d = m_pDatabaseSession->GetDbmsVersion().primary;
    if ((d.DbmsType == MVDB_DB_DB2 && d.SubType == 0) || d.DbmsType == MVDB_DB_HIRDB ||
        d.DbmsType == MVDB_DB_SAP_HANA)
    {
        std::string option;
        ::GetParam(GetSession(), "START_VALUE_EXTRACTION_WITH_SEQUENCE_INCREMENT", &option);
        // Any "1" in the option turns reading with NEXTVAL on. The choice is set on the session
        // either way, before the query is asked for, so an earlier setting does not linger.
        const bool nextval = option.find('1') != std::string::npos;
        m_pDatabaseSession->SetNextvalForSequence(nextval ? 1 : 0);
        if (nextval)
            LogPrintF(
                "\nWARNING: The start values of sequences are read with NEXTVAL: reading advances every "
                "source sequence read.\n");
    }
    if (d.DbmsType == MVDB_DB_MySQL)
        return GetMySqlQuery(query, schema, object);
    query = m_pDatabaseSession->GetQuery(MVDB_QUERY_OBJECTLIST, 5, std::string(), schema, object, true);
    return query;
}

std::string& CODBCSequenceList::GetMySqlQuery(std::string& query, const std::string& schema,
                                              const std::string& object)
{
    // The list gives the names; each sequence's state is a query of its own, all run as one.
    query = m_pDatabaseSession->GetQuery(MVDB_QUERY_SEQUENCELIST, schema, object, std::string(), true);
    IMVDBPtr<CODBCExecuteDatabaseQuery> names(new CODBCExecuteDatabaseQuery(m_pDatabaseSession));
    // When the list cannot be asked for or does not load, its own query is returned unchanged.
    if (query.empty() || names->Load(query) != 0)
        return query;
    std::string states;
    for (const MVDBResultSet& set : names->GetResultVect())
        for (const MVDBResultRow& row : set)
        {
            // The second column holds the sequence's name. Rows without that column or with an
            // empty name add no query.
            if (row.size() < 2 || row[1].second.empty())
                continue;
            const std::string state = m_pDatabaseSession->GetQuery(MVDB_QUERY_SEQUENCELIST, schema,
                                                                   row[1].second, row[1].second, true);
            // Each query stands in brackets, so that the final ORDER BY applies to the whole: two
            // sequences give "(q1) UNION ALL (q2) ORDER BY 2".
            if (!state.empty())
                states += (states.empty() ? "(" : " UNION ALL (") + state + ")";
        }
    // Without sequences the list itself gives no rows.
    if (!states.empty())
        query = states + " ORDER BY 2";
    return query;
}

void CODBCSequenceList::BindAttributes()
{
    Bind(m_colMinValue);
    Bind(m_colMaxValue);
    Bind(m_colIncrement);
    Bind(m_colCycle);
    Bind(m_colOrder);
    // The cache size is bound as a number with an indicator of its own, unlike the text columns
    // around it. A failed binding is logged and thrown as an int.
    if (Api()->SQLBindCol(m_hStatement, m_nCacheSizeCol, SQL_C_LONG, &m_nCacheSize, sizeof(m_nCacheSize),
                          &m_nCacheSizeInd) < 0)
    {
        OnSQLError("Bind column failed.");
        throw -1;
    }
    Bind(m_colLastNumber);
    if (Dbms() == MVDB_DB_INFORMIX)
        Bind(m_colRestartValue);
    if (IsPostgresFamilyDbms(Dbms()))
        Bind(m_colDataType);
}

int CODBCSequenceList::PreFetch()
{
    const int result = CODBCAttributeListT::PreFetch();
    // Columns that the product does not bind are cleared too, because the statement is built from
    // all of these buffers. A cache size of null thus reads as 0.
    for (auto* buffer : {&m_colMinValue, &m_colMaxValue, &m_colIncrement, &m_colCycle, &m_colOrder,
                         &m_colLastNumber, &m_colRestartValue, &m_colDataType})
        Clear(*buffer);
    m_nCacheSize = 0;
    m_nCacheSizeInd = SQL_NULL_DATA;
    return result;
}

int CODBCSequenceList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCSequenceList::PostFetch");
    if (IsInterbaseFamily())
    {
        // The blanks are cut in the buffer itself and before the base runs, because the base
        // copies the row's name from this buffer.
        const std::string trimmed = MVDBTrimRight(std::string(m_szName, strnlen(m_szName, sizeof(m_szName))));
        m_szName[trimmed.size()] = '\0';
    }
    // The value is saved before the base runs, since SetFirstBodyLine replaces it when a new
    // sequence starts. With bodies loaded, a finished item is reported after the next one's row
    // was read, so the saved value is the one that belongs to it. Without bodies each row is its
    // own item and its own column is used.
    const std::string held = m_strHeldRestart;
    const int result = CODBCAttributeListT::PostFetch();
    for (auto* buffer : {&m_colMinValue, &m_colMaxValue, &m_colIncrement, &m_colCycle, &m_colOrder,
                         &m_colLastNumber, &m_colRestartValue, &m_colDataType})
        buffer->text = buffer->ValueText();
    if (result == 0)
        m_strRestartOption = m_bLoadBody ? held : m_colRestartValue.text;
    return result;
}

void CODBCSequenceList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCSequenceList::SetFirstBodyLine");
    // The texts are taken from the buffers here as well, because PostFetch does so only after the
    // base has returned.
    for (auto* buffer : {&m_colMinValue, &m_colMaxValue, &m_colIncrement, &m_colCycle, &m_colOrder,
                         &m_colLastNumber, &m_colRestartValue, &m_colDataType})
        buffer->text = buffer->ValueText();
    // The restart value belongs to this sequence only.
    m_strHeldRestart = m_colRestartValue.text;
    const DbmsDescriptor d = m_pDatabaseSession->GetDbmsVersion().primary;
    const std::string schema = HeadName(GetSession(), m_strRowSchema, 33, 0);
    const std::string name = HeadName(GetSession(), m_strRowName, 5, 0);
    // These pointers lead into the column texts, so those texts must not change before the
    // statement has been formatted.
    const char* inc = m_colIncrement.text.c_str();
    const char* last = m_colLastNumber.text.c_str();
    const char* maximum = m_colMaxValue.text.c_str();
    const char* minimum = m_colMinValue.text.c_str();
    // Only the first character of each flag counts. An empty flag becomes a zero character, which
    // matches none of the tests and ends in the "no" wording.
    const char cycle = m_colCycle.text.empty() ? '\0' : m_colCycle.text[0];
    const char order = m_colOrder.text.empty() ? '\0' : m_colOrder.text[0];
    const std::string cache = std::to_string(m_nCacheSize);
    if (!m_strRowName.empty())
    {
        switch (d.DbmsType)
        {
        // Informix marks its flags with "1", while the other products here use "Y". A cache size
        // of 0 gives NOCACHE without a number, and an empty schema is left out together with its
        // dot.
        case MVDB_DB_INFORMIX:
            m_colBody.text = Format(
                "CREATE SEQUENCE %s%s INCREMENT BY %s START WITH %s MAXVALUE %s MINVALUE %s %s %s %s %s",
                schema.empty() ? "" : (schema + ".").c_str(), name.c_str(), inc, last, maximum, minimum,
                m_nCacheSize != 0 ? "CACHE" : "NOCACHE", m_nCacheSize != 0 ? cache.c_str() : "",
                cycle == '1' ? "CYCLE" : "NOCYCLE", order == '1' ? "ORDER" : "NOORDER");
            break;
        case MVDB_DB_ORA:
            // Maximum and minimum are written without a keyword in front, so for this product the
            // two columns have to hold the whole clause.
            m_colBody.text =
                Format("CREATE SEQUENCE %s.%s INCREMENT BY %s START WITH %s %s %s %s %s %s %s ;",
                       schema.c_str(), name.c_str(), inc, last, maximum, minimum,
                       cycle == 'Y' ? "CYCLE" : "NOCYCLE", m_nCacheSize != 0 ? "CACHE" : "NOCACHE",
                       m_nCacheSize != 0 ? cache.c_str() : "", order == 'Y' ? "ORDER" : "NOORDER");
            break;
        case MVDB_DB_DB2:
        case MVDB_DB_HIRDB:
        case MVDB_DB_SAP_HANA:
            // Here a cache size of 1 stands for no cache, and the number is then left out.
            m_colBody.text = Format(
                "CREATE SEQUENCE %s.%s INCREMENT BY %s START WITH %s MAXVALUE %s MINVALUE %s %s %s %s %s ",
                schema.c_str(), name.c_str(), inc, last, maximum, minimum,
                cycle == 'Y' ? "CYCLE" : "NO CYCLE", m_nCacheSize == 1 ? "NO CACHE" : "CACHE",
                m_nCacheSize == 1 ? "" : cache.c_str(), order == 'Y' ? "ORDER" : "NO ORDER");
            break;
        case MVDB_DB_INTERBASE:
        case MVDB_DB_FIREBIRD:
            // A start value is written only when it is above 1. A last number that is empty or no
            // number is read as 0, which gives the plain statement.
            if (std::strtoll(last, nullptr, 10) > 1)
                m_colBody.text = Format("CREATE GENERATOR %s (START WITH %s)", name.c_str(), last);
            else
                m_colBody.text = Format("CREATE GENERATOR %s", name.c_str());
            break;
        case MVDB_DB_POSTGRESQL:
        case MVDB_DB_VPOSTGRES:
        case MVDB_DB_GREENPLUM:
        case MVDB_DB_ENTERPRISEDB:
        {
            // A sequence that ran out starts at its last value, which setval marks as given: its
            // next call fails as the source's does.
            std::string given;
            // With maximum 100, increment 1 and last number 101, given becomes "100": the
            // statement starts with 100, and setval marks 100 as used. A cycling sequence is left
            // out of the test, as it goes on from its other bound.
            const bool runOut = cycle != 'Y' && RunOut(m_colLastNumber.text, m_colMinValue.text,
                                                       m_colMaxValue.text, m_colIncrement.text, given);
            // Without its type a sequence would be bigint.
            m_colBody.text = Format(
                "CREATE SEQUENCE %s.%s %sINCREMENT BY %s MINVALUE %s MAXVALUE %s START WITH %s CACHE %d %s ",
                schema.c_str(), name.c_str(),
                m_colDataType.text.empty() ? "" : ("AS " + m_colDataType.text + " ").c_str(), inc, minimum,
                maximum, runOut ? given.c_str() : last, static_cast<int>(m_nCacheSize),
                cycle == 'Y' ? "CYCLE" : "NO CYCLE");
            // The name is passed to setval as a string literal, so the apostrophes in it are
            // doubled. Quotes set by HeadName stay inside the literal.
            if (runOut)
                m_colBody.text += Format(";\nSELECT pg_catalog.setval('%s', %s, true)",
                                         DoubleApostrophes(schema + "." + name).c_str(), given.c_str());
            break;
        }
        case MVDB_DB_MySQL:
            // The statement holds the name without its schema, and cache sizes of 0 and 1 both
            // become NOCACHE.
            m_colBody.text =
                Format("CREATE SEQUENCE %s START WITH %s MINVALUE %s MAXVALUE %s INCREMENT BY %s %s %s",
                       name.c_str(), last, minimum, maximum, inc,
                       m_nCacheSize > 1 ? ("CACHE " + cache).c_str() : "NOCACHE",
                       cycle == 'Y' ? "CYCLE" : "NOCYCLE");
            break;
        case MVDB_DB_PROGRESS:
            m_colBody.text =
                Format("CREATE SEQUENCE %s.%s INCREMENT BY %s START WITH %s MINVALUE %s MAXVALUE %s %s;",
                       schema.c_str(), name.c_str(), inc, last, minimum, maximum,
                       cycle == 'Y' ? "CYCLE" : "NOCYCLE");
            break;
        default:
            break;
        }
    }
    // The base is called for rows without a name too, and for products without a case above. They
    // keep the text they came with.
    CODBCAttributeListT::SetFirstBodyLine();
}

int CODBCSequenceList::CreateItem(IMVDBObjectInfo** out)
{
    MV_PROFILE_SCOPE("CODBCSequenceList::CreateItem");
    // The info is held here first, so that the restart option is set before the caller gets it.
    // When the base fails or makes no object, the caller's pointer is not touched.
    IMVDBPtr<IMVDBObjectInfo> item;
    const int result = CODBCAttributeListT::CreateItem(item.GetAddressOf());
    if (result != 0 || !item)
        return result;
    ::SetParam(item.Get(), "RESTART_OPTION", &m_strRestartOption);
    return item->QueryInterface(IMVDBObjectInfo::GetIDI(), reinterpret_cast<void**>(out));
}

int CODBCSequenceList::Serialize(ICacheOutputStream* out)
{
    // The sequence's own columns go before those of the base, the other way round than in the
    // function list. The reading Serialize follows the same order.
    if (out == nullptr)
        return 0;
    *out << m_colMinValue << m_colMaxValue << m_colIncrement << m_colCycle << m_colOrder;
    WriteInt32(*out, m_nCacheSize);
    WriteInt32(*out, static_cast<int32_t>(m_nCacheSizeInd));
    *out << m_colLastNumber << m_colRestartValue << m_colDataType;
    return CODBCAttributeListT::Serialize(out);
}

int CODBCSequenceList::Serialize(ICacheInputStream* in)
{
    if (in == nullptr || !in->FindSection(GetListKey().c_str()))
        return 0;
    *in >> m_colMinValue >> m_colMaxValue >> m_colIncrement >> m_colCycle >> m_colOrder;
    m_nCacheSize = ReadInt32(*in);
    ReadIndicator(*in, m_nCacheSizeInd);
    *in >> m_colLastNumber >> m_colRestartValue >> m_colDataType;
    return CODBCAttributeListT::Serialize(in);
}

// ---- synonyms

CODBCSynonymList::CODBCSynonymList(CODBCDatabaseSession* session) : CODBCAttributeListT(session)
{
    // Columns 3 and 4 name the object behind the synonym. The type, server and database after them
    // are used in the Informix statement alone.
    m_colObjectSchema.column = 3;
    m_colObjectName.column = 4;
    m_colSynonymType.column = 5;
    m_colServerName.column = 6;
    m_colDatabaseName.column = 7;
}

CODBCSynonymList::~CODBCSynonymList() = default;

std::string& CODBCSynonymList::GetTypeName(std::string& name)
{
    name = "SynonymList";
    return name;
}

void CODBCSynonymList::BindAttributes()
{
    Bind(m_colObjectSchema);
    Bind(m_colObjectName);
    Bind(m_colSynonymType);
    Bind(m_colServerName);
    Bind(m_colDatabaseName);
}

int CODBCSynonymList::PreFetch()
{
    const int result = CODBCAttributeListT::PreFetch();
    for (auto* buffer :
         {&m_colObjectSchema, &m_colObjectName, &m_colSynonymType, &m_colServerName, &m_colDatabaseName})
        Clear(*buffer);
    return result;
}

int CODBCSynonymList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCSynonymList::PostFetch");
    return CODBCAttributeListT::PostFetch();
}

void CODBCSynonymList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCSynonymList::SetFirstBodyLine");
    // The values lose their trailing blanks before they are normalised or compared, since a padded
    // "PUBLIC" would not match below and padded names would be quoted with their blanks.
    for (auto* buffer :
         {&m_colObjectSchema, &m_colObjectName, &m_colSynonymType, &m_colServerName, &m_colDatabaseName})
        buffer->text = MVDBTrimRight(buffer->ValueText());
    CODBCDatabaseSession* session = GetSession();
    const std::string schema = HeadName(session, m_strRowSchema, 33, 0);
    const std::string name = HeadName(session, m_strRowName, 3, 0);
    const std::string targetSchema = HeadName(session, m_colObjectSchema.text, 33, 0);
    // The target is normalised under kind 0, the number that tables have in CreateODBCObjectInfo,
    // while the synonym's own name uses 3.
    const std::string target = HeadName(session, m_colObjectName.text, 0, 0);
    if (!m_strRowName.empty())
    {
        switch (Dbms())
        {
        case MVDB_DB_ORA:
            m_colBody.text = Format("CREATE SYNONYM %s.%s FOR %s.%s ;", schema.c_str(), name.c_str(),
                                    targetSchema.c_str(), target.c_str());
            break;
        case MVDB_DB_INFORMIX:
        {
            // Builds the place of a target in another database: database "stock" on server "srv1"
            // gives "stock@srv1:", and the server alone gives "@srv1:". With neither, no prefix
            // and no colon are written.
            std::string prefix;
            if (!m_colDatabaseName.text.empty())
                prefix += HeadName(session, m_colDatabaseName.text, 35, 0);
            if (!m_colServerName.text.empty())
                prefix += "@" + m_colServerName.text;
            if (!prefix.empty())
                prefix += ":";
            // PUBLIC is left out of the statement. Any other type is written before the word
            // SYNONYM.
            const std::string type =
                m_colSynonymType.text == "PUBLIC" ? std::string() : m_colSynonymType.text;
            m_colBody.text = Format("CREATE %s SYNONYM %s.%s FOR %s%s.%s ", type.c_str(), schema.c_str(),
                                    name.c_str(), prefix.c_str(), targetSchema.c_str(), target.c_str());
            break;
        }
        case MVDB_DB_DB2:
        case MVDB_DB_HIRDB:
        case MVDB_DB_SAP_HANA:
            // These products get the synonym as an alias.
            m_colBody.text = Format("CREATE ALIAS %s.%s FOR %s.%s ", schema.c_str(), name.c_str(),
                                    targetSchema.c_str(), target.c_str());
            break;
        default:
            break;
        }
    }
    CODBCAttributeListT::SetFirstBodyLine();
}

int CODBCSynonymList::Serialize(ICacheOutputStream* out)
{
    if (out == nullptr)
        return 0;
    *out << m_colObjectSchema << m_colObjectName << m_colSynonymType << m_colServerName << m_colDatabaseName;
    return CODBCAttributeListT::Serialize(out);
}

int CODBCSynonymList::Serialize(ICacheInputStream* in)
{
    // Without a recorded section nothing is read, and the columns keep what was fetched. Otherwise
    // the five columns come first and the base's part after them, as they were written.
    if (in == nullptr || !in->FindSection(GetListKey().c_str()))
        return 0;
    *in >> m_colObjectSchema >> m_colObjectName >> m_colSynonymType >> m_colServerName >> m_colDatabaseName;
    return CODBCAttributeListT::Serialize(in);
}

// ---- user accounts

CODBCUserAccountList::CODBCUserAccountList(CODBCDatabaseSession* session) : CODBCAttributeListT(session)
{
    // Accounts have no schema, so the name moves to column 1 and the attributes follow from column
    // 2.
    m_nSchemaCol = MVDB_COLUMN_UNBOUND;
    m_nNameCol = 1;
    m_colPassword.column = 2;
    m_colDefaultTablespace.column = 3;
    m_colTemporaryTablespace.column = 4;
    m_colGroupList.column = 5;
}

CODBCUserAccountList::~CODBCUserAccountList() = default;

std::string& CODBCUserAccountList::GetTypeName(std::string& name)
{
    name = "UserAccountList";
    return name;
}

int CODBCUserAccountList::BindNames()
{
    // Goes straight to the object list and binds names only: an account has no stored text, and
    // its statement is built from the attributes.
    return CODBCObjectList::BindColumns();
}

void CODBCUserAccountList::BindAttributes()
{
    // Password verifiers are read only when the session asks for them.
    bool readPasswords = false;
    ::GetParam(GetSession(), "READ_USER_PASSWORDS", &readPasswords);
    // When it is not bound, the password buffer keeps the empty value that PreFetch gave it.
    if (readPasswords)
        Bind(m_colPassword);
    Bind(m_colDefaultTablespace);
    Bind(m_colTemporaryTablespace);
    // The other products have no group column bound, and their group list stays empty.
    if ((Dbms() == MVDB_DB_SYBASE && SubType() == 2) || IsPostgresFamily() || Dbms() == MVDB_DB_MySQL)
        Bind(m_colGroupList);
}

int CODBCUserAccountList::PreFetch()
{
    const int result = CODBCAttributeListT::PreFetch();
    Clear(m_colPassword);
    Clear(m_colDefaultTablespace);
    Clear(m_colTemporaryTablespace);
    Clear(m_colGroupList);
    return result;
}

int CODBCUserAccountList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCUserAccountList::PostFetch");
    // Saved before the base runs, as with the restart value of sequences: SetFirstBodyLine
    // overwrites it with the groups of the next user, while the item reported now still needs its
    // own.
    const std::string held = m_strHeldGroups;
    const int result = CODBCAttributeListT::PostFetch();
    if (result == 0)
        m_strUserGroups = m_bLoadBody ? held : m_colGroupList.ValueText();
    return result;
}

void CODBCUserAccountList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCUserAccountList::SetFirstBodyLine");
    m_colPassword.text = m_colPassword.ValueText();
    m_colDefaultTablespace.text = m_colDefaultTablespace.ValueText();
    m_colTemporaryTablespace.text = m_colTemporaryTablespace.ValueText();
    m_colGroupList.text = m_colGroupList.ValueText();
    // The groups belong to this user only.
    m_strHeldGroups = m_colGroupList.text;
    const DbmsDescriptor d = m_pDatabaseSession->GetDbmsVersion().primary;
    if (!m_strRowName.empty())
    {
        bool readPasswords = false;
        ::GetParam(GetSession(), "READ_USER_PASSWORDS", &readPasswords);
        if (d.DbmsType == MVDB_DB_ORA)
        {
            // The statement uses IDENTIFIED BY VALUES, which takes the stored verifier and not a
            // clear password. When it is not read, a placeholder stands in its place and a warning
            // names the user, so the statement has to be completed by hand.
            std::string password = "<PASSWORD>";
            if (readPasswords)
                password = DoubleApostrophes(m_colPassword.text);
            else
                LogPrintF("\nWARNING: The password of user %s is not read: its statement holds <PASSWORD>.\n",
                          m_strRowName.c_str());
            m_colBody.text =
                Format("create user %s identified by values '%s' default tablespace %s temporary "
                       "tablespace %s;",
                       HeadName(GetSession(), m_strRowName, -1, 0).c_str(), password.c_str(),
                       m_colDefaultTablespace.text.c_str(), m_colTemporaryTablespace.text.c_str());
        }
        else if (d.DbmsType == MVDB_DB_SYBASE && (d.SubType == 2 || d.SubType == 3) && d.MajorVersion >= 8)
        {
            std::string password;
            // The login gets the password set for the session and not one from the source. Without
            // it, or with an empty one, a placeholder is written and a warning logged.
            if (!::GetParam(GetSession(), "INITIAL_LOGIN_PASSWORD", &password) || password.empty())
            {
                password = "<PASSWORD>";
                LogPrintF("\nWARNING: No initial login password is set for user %s: its statement holds "
                          "<PASSWORD>.\n",
                          m_strRowName.c_str());
            }
            else
                password = DoubleApostrophes(password);
            m_colBody.text = Format("exec sp_addlogin %s, '%s' ", m_strRowName.c_str(), password.c_str());
        }
        else if (IsPostgresFamily() || d.DbmsType == MVDB_DB_MySQL)
        {
            // PostgreSQL: the role's attributes in the third column; MariaDB: the name is user@host,
            // the host in the third column and the account's kind and limits in the fourth.
            const bool cut = m_colGroupList.indicator >= static_cast<SQLLEN>(sizeof(m_colGroupList.value));
            // ODBC reports the full length of a value in the indicator, even when the buffer took
            // less. A length that reaches the buffer's size leaves no room for the terminator, so
            // the value was cut.
            if (cut)
                LogPrintF("\nWARNING: The roles of %s are longer than the reader takes: some are left out.\n",
                          m_strRowName.c_str());
            std::string memberOf = m_colGroupList.text;
            // The last entry of a cut list may be half a name, so it is dropped: "alpha,beta,gam"
            // becomes "alpha,beta".
            if (cut && memberOf.find(',') != std::string::npos)
                memberOf.erase(memberOf.rfind(','));
            if (d.DbmsType == MVDB_DB_MySQL)
            {
                const std::string& host = m_colDefaultTablespace.text;
                // ROLE, USER or USER PASSWORD, then " WITH " and the account's limits.
                const std::string& kindText = m_colTemporaryTablespace.text;
                // "USER PASSWORD WITH x" splits into the kind "USER PASSWORD" and the limits "x",
                // the 6 being the length of " WITH ". Without that word the whole text is the kind
                // and the limits are empty.
                const size_t with = kindText.find(" WITH ");
                const std::string kind = kindText.substr(0, with);
                const std::string limits =
                    with == std::string::npos ? std::string() : kindText.substr(with + 6);
                const bool role = kind == "ROLE";
                // Takes "@" and the host off the name: "app@localhost" has 13 characters and the
                // host 9, which leaves 3 for "app". When the name is no longer than the host, this
                // unsigned subtraction wraps round, but the test below then uses the whole name. A
                // role is also kept whole.
                const size_t at = m_strRowName.size() - host.size() - 1;
                const std::string user =
                    role || m_strRowName.size() <= host.size() ? m_strRowName : m_strRowName.substr(0, at);
                m_colBody.text =
                    MariaDbAccountStatement(user, host, role, kind == "USER PASSWORD", limits, memberOf);
            }
            else
                m_colBody.text =
                    PostgresAccountStatement(m_strRowName, m_colDefaultTablespace.text, memberOf);
            // The note goes in front of the statement, so that a reader of the script learns of
            // the missing roles without the log.
            if (cut)
                m_colBody.text.insert(0, CutMembershipNote());
        }
    }
    CODBCAttributeListT::SetFirstBodyLine();
}

int CODBCUserAccountList::CreateItem(IMVDBObjectInfo** out)
{
    MV_PROFILE_SCOPE("CODBCUserAccountList::CreateItem");
    return CODBCAttributeListT::CreateItem(out);
}

// The password is never recorded.
int CODBCUserAccountList::Serialize(ICacheOutputStream* out)
{
    if (out == nullptr)
        return 0;
    // An empty buffer with the same column number takes the password's place. The layout of the
    // record thus stays as the reading Serialize expects it, and a replayed account has an empty
    // password.
    CODBCColumnBufferT<128> password;
    password.column = m_colPassword.column;
    *out << password << m_colDefaultTablespace << m_colTemporaryTablespace << m_colGroupList;
    return CODBCAttributeListT::Serialize(out);
}

int CODBCUserAccountList::Serialize(ICacheInputStream* in)
{
    if (in == nullptr || !in->FindSection(GetListKey().c_str()))
        return 0;
    *in >> m_colPassword >> m_colDefaultTablespace >> m_colTemporaryTablespace >> m_colGroupList;
    return CODBCAttributeListT::Serialize(in);
}

// ---- user-defined types

CODBCUserDefinedTypeList::CODBCUserDefinedTypeList(CODBCDatabaseSession* session)
    : CODBCAttributeListT(session)
{
    const DbmsDescriptor& d = m_DbmsVersion.primary;
    // The places stand for name, type, length, scale, default, nullable and check, in this order.
    // A 0 remains where the product's result has no such column. InterBase and Firebird set length
    // and scale only, because their base type comes as the stored text.
    uint16_t columns[7] = {0, 0, 0, 0, 0, 0, 0};
    if (d.DbmsType == MVDB_DB_MSSQL)
        columns[0] = 6, columns[1] = 3, columns[2] = 4, columns[3] = 5;
    else if (d.DbmsType == MVDB_DB_SYBASE)
    {
        columns[1] = 3, columns[2] = 4, columns[3] = 5, columns[4] = 6;
        if (d.SubType == 2)
            columns[5] = 7, columns[6] = 8;
    }
    else if (IsPostgresFamilyDbms(d.DbmsType) || d.DbmsType == MVDB_DB_HIRDB ||
             d.DbmsType == MVDB_DB_SAP_HANA || (d.DbmsType == MVDB_DB_DB2 && d.SubType == 0))
        columns[0] = 3, columns[1] = 4, columns[2] = 5, columns[3] = 6;
    else if (d.DbmsType == MVDB_DB_INTERBASE || d.DbmsType == MVDB_DB_FIREBIRD)
        columns[2] = 4, columns[3] = 5;
    m_colAttrName.column = columns[0];
    m_colAttrType.column = columns[1];
    m_colLength.column = columns[2];
    m_colScale.column = columns[3];
    m_colDefault.column = columns[4];
    m_colNullable.column = columns[5];
    m_colCheck.column = columns[6];
}

CODBCUserDefinedTypeList::~CODBCUserDefinedTypeList() = default;

std::string& CODBCUserDefinedTypeList::GetTypeName(std::string& name)
{
    name = "UserDefinedTypeList";
    return name;
}

// Products whose column 3 is an attribute, not a stored text, read no text.
SQLRETURN CODBCUserDefinedTypeList::Fetch()
{
    // Either attribute in column 3 is enough to go past the fetch that reads a stored text and use
    // the one of the plain object list.
    if (m_colAttrName.column == 3 || m_colAttrType.column == 3)
        return CODBCObjectList::Fetch();
    return CODBCObjectWithBodyListT::Fetch();
}

int CODBCUserDefinedTypeList::BindNames()
{
    // Binds through the class that handles stored texts, unlike the accounts, since some products
    // deliver a type's text in the result.
    return CODBCObjectWithBodyListT::BindColumns();
}

void CODBCUserDefinedTypeList::BindAttributes()
{
    Bind(m_colAttrName);
    Bind(m_colAttrType);
    for (auto* buffer : {&m_colLength, &m_colScale, &m_colDefault, &m_colNullable, &m_colCheck})
        Bind(*buffer);
}

int CODBCUserDefinedTypeList::PreFetch()
{
    const int result = CODBCAttributeListT::PreFetch();
    Clear(m_colAttrName);
    Clear(m_colAttrType);
    for (auto* buffer : {&m_colLength, &m_colScale, &m_colDefault, &m_colNullable, &m_colCheck})
        Clear(*buffer);
    return result;
}

int CODBCUserDefinedTypeList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCUserDefinedTypeList::PostFetch");
    if (IsInterbaseFamily())
    {
        const std::string trimmed = MVDBTrimRight(std::string(m_szName, strnlen(m_szName, sizeof(m_szName))));
        m_szName[trimmed.size()] = '\0';
    }
    int result = CODBCAttributeListT::PostFetch();
    // A type with several attributes has one row for each. Without bodies these rows are not
    // gathered, so a row that repeats the last schema and name gives 1 and is skipped. This relies
    // on the rows of one type following each other.
    if (result == 0 && !m_bLoadBody)
    {
        if (m_strRowSchema == m_strLastSchema && m_strRowName == m_strLastName)
            return 1;
        m_strLastSchema = m_strRowSchema;
        m_strLastName = m_strRowName;
    }
    return result;
}

// Length 10 and scale 2 give "(10,2)", and length 20 alone gives "(20)". When both are null there
// are no brackets at all.
std::string CODBCUserDefinedTypeList::SizeSuffix() const
{
    if (IsNull(m_colLength) && IsNull(m_colScale))
        return std::string();
    std::string suffix = "(";
    if (!IsNull(m_colLength))
        suffix += m_colLength.ValueText();
    if (!IsNull(m_colScale))
        suffix += "," + m_colScale.ValueText();
    return suffix + ")";
}

std::string CODBCUserDefinedTypeList::AttributePiece() const
{
    // For the PostgreSQL family the texts must have been prepared by SetFirstBodyLine or
    // AddNextBodyLine, and no size is added. The other products use the raw values with the size
    // behind them, as in "qty decimal(10,2)".
    if (IsPostgresFamilyDbms(Dbms()))
        return m_colAttrName.text + " " + m_colAttrType.text;
    std::string piece;
    if (!IsNull(m_colAttrName))
        piece += m_colAttrName.ValueText();
    if (!IsNull(m_colAttrType))
        piece += " " + m_colAttrType.ValueText();
    return piece + SizeSuffix();
}

void CODBCUserDefinedTypeList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCUserDefinedTypeList::SetFirstBodyLine");
    const DbmsDescriptor& d = m_DbmsVersion.primary;
    const bool anywhere = d.DbmsType == MVDB_DB_SYBASE && d.SubType == 2;
    if (IsPostgresFamilyDbms(d.DbmsType))
    {
        // An empty attribute name must stay empty and not be quoted, because it is what marks a
        // domain or enum further down.
        m_colAttrName.text =
            m_colAttrName.ValueText().empty()
                ? std::string()
                : HeadName(GetSession(), m_colAttrName.ValueText(), 17, NORMALIZE_ALWAYS_QUOTE);
        m_colAttrType.text = m_colAttrType.ValueText();
    }
    if (d.DbmsType == MVDB_DB_INTERBASE || d.DbmsType == MVDB_DB_FIREBIRD)
        m_colBody.text = MVDBTrimRight(m_colBody.text) + SizeSuffix();
    else if (d.DbmsType == MVDB_DB_SYBASE || (d.DbmsType == MVDB_DB_MSSQL && IsNull(m_colAttrName)))
    {
        std::string type = m_colAttrType.ValueText();
        // The size is written when length or scale is present, except for the type "integer" of
        // the Sybase subtype 2, which takes none.
        if ((!IsNull(m_colLength) || !IsNull(m_colScale)) && !(anywhere && type == "integer"))
        {
            std::string width = m_colLength.ValueText();
            // A length of -1 stands for no limit and is written as "varchar(max)".
            if (width == "-1")
                width = "max";
            type += "(" + width + (IsNull(m_colScale) ? std::string() : "," + m_colScale.ValueText()) + ")";
        }
        // Subtype 2 gets a CREATE DOMAIN that can carry NOT NULL, a default and a check. The
        // others get a call of sp_addtype, and a default is bound to the type in a second batch
        // after GO.
        std::string line = anywhere
                               ? Format("CREATE DOMAIN %s %s", m_strRowName.c_str(), type.c_str())
                               : Format("execute sp_addtype %s, \"%s\"", m_strRowName.c_str(), type.c_str());
        if (anywhere && !IsNull(m_colNullable) && m_colNullable.ValueText() == "N")
            line += " NOT NULL";
        if (!IsNull(m_colDefault))
            line += anywhere ? Format(" DEFAULT %s", m_colDefault.ValueText().c_str())
                             : Format(" GO\nexecute sp_bindefault \"%s\", \"%s\"",
                                      m_colDefault.ValueText().c_str(), m_strRowName.c_str());
        if (anywhere && !IsNull(m_colCheck))
            line += " " + m_colCheck.ValueText();
        m_colBody.text = line;
    }
    else if (IsPostgresFamilyDbms(d.DbmsType))
        m_colBody.text = m_colAttrName.text.empty() ? AttributePiece() + kDomainMarker : AttributePiece();
    else if ((d.DbmsType == MVDB_DB_DB2 && d.SubType == 0) || d.DbmsType == MVDB_DB_HIRDB ||
             (d.DbmsType == MVDB_DB_MSSQL && !IsNull(m_colAttrName)))
        m_colBody.text = AttributePiece();
    else if (d.DbmsType == MVDB_DB_ORA)
    {
        // As with functions, "CREATE " starts the statement and the row's text is added behind it.
        // The base has then been called already, so the method returns here and does not reach the
        // call at the end.
        const std::string line = m_colBody.text;
        m_colBody.text = "CREATE ";
        CODBCAttributeListT::SetFirstBodyLine();
        m_colBody.text = line;
        CODBCAttributeListT::AddNextBodyLine();
        return;
    }
    CODBCAttributeListT::SetFirstBodyLine();
}

void CODBCUserDefinedTypeList::AddNextBodyLine()
{
    MV_PROFILE_SCOPE("CODBCUserDefinedTypeList::AddNextBodyLine");
    const DbmsDescriptor& d = m_DbmsVersion.primary;
    if (IsPostgresFamilyDbms(d.DbmsType))
    {
        // The texts are prepared anew for each row, since AttributePiece reads them and not the
        // fetched values.
        const std::string name = m_colAttrName.ValueText();
        m_colAttrName.text = name.empty() ? name : HeadName(GetSession(), name, 17, NORMALIZE_ALWAYS_QUOTE);
        m_colAttrType.text = m_colAttrType.ValueText();
        // The comma is written before each further attribute, so the list ends without one and
        // CreateItem can close the bracket directly.
        m_strBody += ",\n" + AttributePiece();
    }
    else if ((d.DbmsType == MVDB_DB_DB2 && d.SubType == 0) || d.DbmsType == MVDB_DB_HIRDB ||
             d.DbmsType == MVDB_DB_SAP_HANA || (d.DbmsType == MVDB_DB_MSSQL && !IsNull(m_colAttrName)))
        m_strBody += ",\n" + AttributePiece();
    else
        CODBCAttributeListT::AddNextBodyLine();
}

int CODBCUserDefinedTypeList::CreateItem(IMVDBObjectInfo** out)
{
    MV_PROFILE_SCOPE("CODBCUserDefinedTypeList::CreateItem");
    const DbmsDescriptor& d = m_DbmsVersion.primary;
    std::string line = m_colBody.text;
    // For several products the gathered text is only the inside of the statement, and it is
    // wrapped here once all rows are in. Oracle and Sybase texts are already whole statements and
    // pass unchanged, as does a SQL Server text with "execute ".
    if (m_bLoadBody && !line.empty())
    {
        const std::string schema = HeadName(GetSession(), m_strRowSchema, 33, 0);
        const std::string name = HeadName(GetSession(), m_strRowName, 12, 0);
        // The size of the array counts the terminator, which is not part of the gathered text.
        const size_t marker = sizeof(kDomainMarker) - 1;
        if (IsPostgresFamilyDbms(d.DbmsType))
        {
            // Qualified, so that the statement lands in the type's own schema.
            const std::string qualified = schema.empty() ? name : schema + "." + name;
            // The marker counts at the very end only. A type that has it came from one row without
            // an attribute name, while a composite type ends with its last attribute.
            const bool single =
                line.size() >= marker && line.compare(line.size() - marker, marker, kDomainMarker) == 0;
            const std::string type = single ? line.substr(0, line.size() - marker) : std::string();
            // An enum's row gives its whole type text; a domain's, its base type and constraints.
            const size_t start = type.find_first_not_of(' ');
            // The type text starts with the blank that AttributePiece puts behind the empty name,
            // so the comparison begins at the first other character. " ENUM ('a','b')" gives
            // "CREATE TYPE s.t AS ENUM ('a','b')", while " integer" becomes a domain.
            if (single && start != std::string::npos && type.compare(start, 6, "ENUM (") == 0)
                line = Format("CREATE TYPE %s AS %s", qualified.c_str(), type.c_str() + start);
            else if (single)
                line = Format("CREATE DOMAIN %s AS %s", qualified.c_str(), type.c_str());
            else
                line = Format("CREATE TYPE %s AS \n(\n%s\n)", qualified.c_str(), line.c_str());
        }
        else if (d.DbmsType == MVDB_DB_MSSQL && line.find("execute ") == std::string::npos)
            line = schema.empty() ? Format("CREATE TYPE %s AS TABLE\n(\n%s\n)", name.c_str(), line.c_str())
                                  : Format("CREATE TYPE %s.%s AS TABLE\n(\n%s\n)", schema.c_str(),
                                           name.c_str(), line.c_str());
        else if ((d.DbmsType == MVDB_DB_DB2 && d.SubType == 0) || d.DbmsType == MVDB_DB_HIRDB ||
                 d.DbmsType == MVDB_DB_SAP_HANA)
            line = Format("CREATE TYPE %s.%s AS \n(\n%s\n) MODE DB2SQL", schema.c_str(), name.c_str(),
                          line.c_str());
        else if (d.DbmsType == MVDB_DB_INTERBASE || d.DbmsType == MVDB_DB_FIREBIRD)
            line = Format("CREATE DOMAIN %s AS %s", name.c_str(), line.c_str());
        // The finished statement replaces the gathered text before the base makes the info.
        m_colBody.text = line;
    }
    return CODBCAttributeListT::CreateItem(out);
}

int CODBCUserDefinedTypeList::Serialize(ICacheOutputStream* out)
{
    if (out == nullptr)
        return 0;
    *out << m_colAttrName << m_colAttrType << m_colLength << m_colScale << m_colDefault << m_colNullable
         << m_colCheck;
    return CODBCAttributeListT::Serialize(out);
}

int CODBCUserDefinedTypeList::Serialize(ICacheInputStream* in)
{
    // The seven attributes are read before the base's part and in the order in which they were
    // written. Columns that the product lacks are in the record too, so the layout does not depend
    // on the product.
    if (in == nullptr || !in->FindSection(GetListKey().c_str()))
        return 0;
    *in >> m_colAttrName >> m_colAttrType >> m_colLength >> m_colScale >> m_colDefault >> m_colNullable >>
        m_colCheck;
    return CODBCAttributeListT::Serialize(in);
}
