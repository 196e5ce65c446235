// The select, count and size texts of a table. Identifiers go through the source session's
// normaliser; names inside '...' literals are the stored names with apostrophes doubled.
#include "TableStatistics.h"

#include <libxml/parser.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DbmsCatalog.h"
#include "IMVDBDatabaseSession.h"
#include "IdentifierRules.h"
#include "Migrava.h"
#include "NormalizeName.h"
#include "ObjectTexts.h"

namespace
{

// These numbers are compared with the DbmsType of source and target. Zero is a real product here,
// so it cannot double as a mark for an unknown one.
constexpr int kDb2 = 0;
constexpr int kSqlServer = 2;
constexpr int kMySql = 4;
constexpr int kPostgreSql = 7;
constexpr int kEnterpriseDb = 8;
constexpr int kGreenplum = 9;
constexpr int kInformix = 6;
constexpr int kHiRdb = 10;
constexpr int kInterbase = 28;
constexpr int kSapHana = 30;
constexpr int kLotusNotes = 41;

// The name in double quotes unless it is delimited already; quotes inside are doubled.
std::string DoubleQuoted(const std::string& name)
{
    // The size test keeps a name that is one lone quote character from passing as delimited. The
    // name a"b becomes "a""b", and a second call returns that unchanged.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name;
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The text for a '...' literal.
std::string LiteralText(const std::string& text)
{
    // The name O'Neil becomes O''Neil, which the database reads back as the stored name. The
    // surrounding apostrophes are left to the caller.
    std::string escaped;
    for (char c : text)
        escaped += c == '\'' ? std::string("''") : std::string(1, c);
    return escaped;
}

// The text for a MySQL '...' literal: backslashes escape there.
std::string MySqlLiteralText(const std::string& text)
{
    std::string escaped;
    for (char c : text)
        escaped += c == '\'' ? std::string("''") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

// Each Row's attributes of a query's answer, in order (an attribute the row lacks is empty).
std::vector<std::vector<std::string>> RowValues(const std::string& answer,
                                                const std::vector<const char*>& attributes)
{
    // Reads only the Row elements directly below the root, in document order. An answer that is no
    // XML gives no rows, which a caller cannot tell from an empty result.
    std::vector<std::vector<std::string>> rows;
    xmlDoc* doc = xmlReadMemory(answer.data(), static_cast<int>(answer.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (doc == nullptr)
        return rows;
    if (xmlNode* root = xmlDocGetRootElement(doc))
        for (xmlNode* node = root->children; node != nullptr; node = node->next)
        {
            if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, BAD_CAST "Row") != 0)
                continue;
            rows.emplace_back();
            for (const char* attribute : attributes)
            {
                // xmlGetProp returns a copy that the caller owns, hence the xmlFree once the text
                // is in the row. A missing attribute still adds an empty entry, so positions match
                // the attributes asked for.
                xmlChar* text = xmlGetProp(node, BAD_CAST attribute);
                rows.back().push_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
                xmlFree(text);
            }
        }
    xmlFreeDoc(doc);
    return rows;
}

// The name in MySQL's backticks.
std::string BacktickQuoted(const std::string& name)
{
    std::string quoted = "`";
    for (char c : name)
        quoted += c == '`' ? std::string("``") : std::string(1, c);
    return quoted + "`";
}

// Goes byte by byte; the cast is needed because toupper is undefined for negative values other
// than EOF.
std::string UpperText(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The attribute lets the compiler check the arguments against the format, which matters for the
// long queries built with it.
std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats in two passes: the first measures, the second writes into a string of that size.
// Measuring uses up its argument list, so it works on a copy. A formatting error or an empty
// result gives an empty text.
std::string Printed(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The extra byte is the string's own terminator, where vsnprintf puts its closing null.
    if (length > 0)
        std::vsnprintf(&text[0], text.size() + 1, format, args);
    va_end(args);
    return text;
}

} // namespace

// Returns the attribute of the first Row it meets. An unreadable answer, no Row and a Row without
// the attribute all give an empty text, so callers treat empty as no information.
std::string FirstRowValue(const std::string& answer, const char* attribute)
{
    std::string value;
    xmlDoc* doc = xmlReadMemory(answer.data(), static_cast<int>(answer.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (doc == nullptr)
        return value;
    for (xmlNode* node = xmlDocGetRootElement(doc); node != nullptr;)
    {
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "Row") == 0)
        {
            if (xmlChar* text = xmlGetProp(node, BAD_CAST attribute))
            {
                value = reinterpret_cast<const char*>(text);
                xmlFree(text);
            }
            break;
        }
        // Goes down to the first child where there is one and otherwise to the next sibling,
        // without climbing back. White space between elements has no children and is stepped over
        // this way.
        node = node->children != nullptr ? node->children : node->next;
    }
    xmlFreeDoc(doc);
    return value;
}

// The target matters only for the export columns and the select query built on them; names, counts
// and sizes do not depend on it.
TableStatistics::TableStatistics(const DB_VERSION_INFO& source, IMVDBDatabaseInfo2* database, int target)
    : m_source(source), m_database(database), m_target(target)
{
}

// Decides whether a generated column's expression can be left to another product to compute: plain
// names, numbers, simple arithmetic and quoting, but no function calls. An empty text is false,
// which makes an ordinary column count as one to export.
bool PortableGeneratedExpression(const std::string& text)
{
    if (text.empty())
        return false;
    // The shape drops spaces and writes an a for each letter, digit or underscore, so a call shows
    // as a name directly before a bracket. (price * qty) becomes (aaaaa*aaa) and passes; round
    // (price) becomes aaaaa(aaaaa) and is refused. An expression with a comma or a bar fails
    // earlier, at the character list.
    std::string shape;
    for (char c : text)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool plain = u < 0x80 && (std::isalnum(u) != 0 || c == '_');
        if (!plain && std::strchr(" .+-*():`\"", c) == nullptr)
            return false;
        if (c != ' ')
            shape += plain ? 'a' : c;
    }
    return shape.find("a(") == std::string::npos && shape.find("`(") == std::string::npos &&
           shape.find("\"(") == std::string::npos;
}

// Names the columns to read and to load when generated ones must stay out. An empty result means
// no list is needed or none could be read, and the caller then selects with a star. Between
// PostgreSQL and MySQL the work goes to GetCrossExportColumns; within one family a single query
// answers; other pairs get nothing.
TableStatistics::ExportColumns TableStatistics::GetExportColumns(IMVDBTableInfo* table) const
{
    const int dbms = m_source.primary.DbmsType;
    const bool pgSource = dbms == kPostgreSql || dbms == kEnterpriseDb || dbms == kGreenplum;
    const bool pg = pgSource && m_target == kPostgreSql;
    const bool mysql = dbms == kMySql && m_target == kMySql;
    if (table == nullptr || m_database == nullptr)
        return ExportColumns();
    if ((pgSource && m_target == kMySql) || (dbms == kMySql && m_target == kPostgreSql))
        return GetCrossExportColumns(table, pgSource);
    if (!pg && !mysql)
        return ExportColumns();
    const std::string schema = GetObjectSchemaText(table), name = GetObjectNameText(table);
    std::string query;
    // Both queries return one row: l is the quoted list of ordinary columns, g the number of
    // generated ones. The CASE has no ELSE, so a generated column yields null, which the aggregate
    // leaves out. In the MySQL query an empty schema falls back to the connection's current
    // database.
    if (pg)
        query =
            "SELECT string_agg(CASE WHEN a.attgenerated = '' THEN pg_catalog.quote_ident(a.attname) END, ', '"
            " ORDER BY a.attnum) AS l, count(*) FILTER (WHERE a.attgenerated <> '') AS g FROM"
            " pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid JOIN"
            " pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = '" +
            LiteralText(schema) + "' AND c.relname = '" + LiteralText(name) +
            "' AND a.attnum > 0 AND NOT a.attisdropped";
    else
        query =
            "SELECT GROUP_CONCAT(CASE WHEN IS_GENERATED = 'NEVER' THEN CONCAT('`', REPLACE(COLUMN_NAME, '`',"
            " '``'), '`') END ORDER BY ORDINAL_POSITION SEPARATOR ', ') AS l, SUM(IS_GENERATED <> 'NEVER')"
            " AS g FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = COALESCE(NULLIF('" +
            MySqlLiteralText(schema) + "', ''), DATABASE()) AND TABLE_NAME = '" + MySqlLiteralText(name) +
            "'";
    std::string answer;
    if (m_database->ExecuteDatabaseQueryCached(query.c_str(), answer, true) < 0)
        return ExportColumns();
    const std::string generated = FirstRowValue(answer, "g");
    ExportColumns columns;
    // The list is taken only if there is a generated column; otherwise a star reads the same
    // columns. Source and target quote names alike here, so one text serves both select and load.
    if (!generated.empty() && generated != "0")
        columns.select = columns.load = FirstRowValue(answer, "l");
    return columns;
}

// Builds the two lists for a move between PostgreSQL and MySQL. A generated column is left out
// only if its expression is portable; one with another expression is exported like ordinary data.
// A failed query or a database without a session interface gives empty lists.
TableStatistics::ExportColumns TableStatistics::GetCrossExportColumns(IMVDBTableInfo* table,
                                                                      bool pgSource) const
{
    const std::string schema = GetObjectSchemaText(table), name = GetObjectNameText(table);
    // The columns of every table of the schema in one query, each table's rows in column order.
    const std::string query =
        pgSource
            ? "SELECT c.relname AS mv_table, a.attname AS c, CASE WHEN a.attgenerated <> '' THEN"
              " pg_catalog.pg_get_expr(d.adbin, d.adrelid) END AS g FROM pg_catalog.pg_attribute a JOIN"
              " pg_catalog.pg_class c ON c.oid = a.attrelid JOIN pg_catalog.pg_namespace n ON n.oid ="
              " c.relnamespace LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = "
              "a.attnum"
              " WHERE n.nspname = '" +
                  LiteralText(schema) +
                  "' AND c.relkind NOT IN ('i', 'I', 'S', 't', 'c') AND a.attnum > 0 AND NOT a.attisdropped"
                  " ORDER BY c.relname, a.attnum"
            : "SELECT TABLE_NAME AS mv_table, COLUMN_NAME AS c, CASE WHEN IS_GENERATED <> 'NEVER' THEN"
              " GENERATION_EXPRESSION END AS g FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
              "COALESCE(NULLIF('" +
                  MySqlLiteralText(schema) + "', ''), DATABASE()) ORDER BY TABLE_NAME, ORDINAL_POSITION";
    IMVDBPtr<IMVDBDatabaseSession> session;
    m_database->QueryInterface(IMVDBDatabaseSession::GetIDI(), session.GetVoidAddressOf());
    std::string answer;
    if (!session || session->ExecuteTableQueryCached(query.c_str(), name.c_str(), answer) < 0)
        return ExportColumns();
    ExportColumns columns;
    bool leftOut = false;
    for (const std::vector<std::string>& row : RowValues(answer, {"c", "g"}))
    {
        // For an ordinary column g is null and arrives here as an empty text, which is not
        // portable, so the column stays. With g as (price * qty) the column is dropped from both
        // lists; with lower(name) it is kept in both.
        if (PortableGeneratedExpression(row[1]))
        {
            leftOut = true;
            continue;
        }
        // Both lists grow together, so testing one tells whether a comma is due in both. It has to
        // be worked out before the first append. The select uses the source's quoting and the load
        // the target's, in the same column order, so that values and names match up.
        const std::string separator = columns.select.empty() ? "" : ", ";
        columns.select += separator + (pgSource ? DoubleQuoted(row[0]) : BacktickQuoted(row[0]));
        columns.load += separator + (pgSource ? BacktickQuoted(row[0]) : DoubleQuoted(row[0]));
    }
    // If nothing was left out the lists are discarded, and the table is read with a star.
    return leftOut ? columns : ExportColumns();
}

// Turns a stored name into one fit for the source's SQL. In this code kind is 33 for a schema, 0
// for a table and 17 for a column. Without a database or a normaliser the name comes back as it
// is, without quotes.
std::string TableStatistics::Normalize(const std::string& name, int kind) const
{
    if (m_database == nullptr || m_database->get_NormalizeName() == nullptr)
        return name;
    IMVDBPtr<IMVDBIdentifierInfo> info;
    m_database->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
    const std::string prepared =
        m_database->get_NormalizeName()->PrepareSingleObjectNameSource(name, kind, info.Get());
    // The prepared form is accepted only if removing its quotes gives back the stored name
    // exactly; a changed character or letter case would address another object.
    if (UnquoteIdentifier(prepared) == name)
        return prepared;
    // The normaliser adjusts characters for a name it writes; a name read from the source must
    // stay the stored one, so it is delimited as it is.
    const DB_VERSION_INFO product = GetDatabaseDbmsVersion(info.Get());
    return DelimitIdentifier(name, GetIdentifierOpenQuote(product), GetIdentifierCloseQuote(product));
}

// Both results are cleared first, so a null table gives two empty texts instead of old values.
void TableStatistics::GetTableNames(IMVDBTableInfo* table, std::string& schema, std::string& name) const
{
    MV_PROFILE_SCOPE("Migrava::GetTableNames");
    schema.clear();
    name.clear();
    if (table == nullptr)
        return;
    schema = Normalize(GetObjectSchemaText(table), 33);
    name = Normalize(GetObjectNameText(table), 0);
    // InterBase folds unquoted names to upper case, so a name with lower-case letters must be
    // quoted to be found: Orders gets quotes, ORDERS stays bare. A name the normaliser has already
    // delimited is left alone by DoubleQuoted.
    if (FindDbmsByVersion(m_source).version.primary.DbmsType == kInterbase)
    {
        for (std::string* text : {&schema, &name})
        {
            if (!text->empty() && *text != UpperText(*text))
                *text = DoubleQuoted(*text);
        }
    }
}

// Writes an explicit column list where a star would not do: for Lotus Notes, which gets its column
// names quoted, and for tables with an XML column. In other cases the list is thrown away at the
// end and an empty text returned, which tells GetSelectQuery to look further.
std::string TableStatistics::GetSelectList(IMVDBTableInfo* table) const
{
    MV_PROFILE_SCOPE("Migrava::GetSelectList");
    const int dbms = m_source.primary.DbmsType;
    if (table == nullptr || (dbms != kDb2 && dbms != kHiRdb && dbms != kSapHana && dbms != kLotusNotes))
        return std::string();
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> columns;
    // Both 0 and 100 are accepted as success here, provided a column list came back.
    const int result = table->get_Objects(17, columns.GetAddressOf());
    if ((result != 0 && result != 100) || !columns)
        return std::string();
    const bool notes = dbms == kLotusNotes;
    bool xmlSeen = false;
    std::string list = "select ";
    columns->Reset();
    IMVDBUnknown* item = nullptr;
    while (columns->get_Next(&item) == 0 && item != nullptr)
    {
        // The holder keeps its own reference, so the one get_Next handed over is released at once.
        // Setting item to null makes the loop end if the next call leaves it untouched.
        IMVDBPtr<IMVDBUnknown> held(item);
        item->Release();
        item = nullptr;
        IMVDBPtr<IMVDBColumnInfo> column;
        if (held->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf()) != 0 || !column)
            continue;
        unsigned length = 0;
        column->get_ColumnName(nullptr, 0, &length);
        std::string columnName(length + 1, '\0');
        column->get_ColumnName(&columnName[0], static_cast<unsigned>(columnName.size()), &length);
        // The buffer was sized for the terminator as well; resizing to strlen removes it, since a
        // null inside the name would end the query text early.
        columnName.resize(std::strlen(columnName.c_str()));
        // Stays empty if the type cannot be read, and the column is then listed by its plain name.
        std::string typeName;
        IMVDBPtr<IMVDBDataTypeInfo> type;
        if (column->get_DataTypeInfo(type.GetAddressOf()) == 0 && type)
        {
            type->get_TypeName(nullptr, 0, &length);
            typeName.assign(length + 1, '\0');
            type->get_TypeName(&typeName[0], static_cast<unsigned>(typeName.size()), &length);
            typeName.resize(std::strlen(typeName.c_str()));
        }
        const std::string sqlName = Normalize(columnName, 17);
        if (notes)
            list += DoubleQuoted(sqlName);
        else if (typeName != "XML")
            list += sqlName;
        else
        {
            // Wraps the XML value so that it is read as character data. One such column is enough
            // to make the whole list necessary.
            list += "XMLSERIALIZE(" + sqlName + " AS CLOB)";
            xmlSeen = true;
        }
        list += ", ";
    }
    while (!list.empty() && (list.back() == ',' || list.back() == ' '))
        list.pop_back();
    list += " from ";
    return xmlSeen || notes ? list : std::string();
}

// Joins schema and name for a FROM clause. A missing schema has the same effect as bareName: no
// dot is written.
std::string TableStatistics::QualifiedName(IMVDBTableInfo* table, bool bareName) const
{
    std::string schema, name;
    GetTableNames(table, schema, name);
    if (bareName || schema.empty())
        return m_source.primary.DbmsType == kLotusNotes ? DoubleQuoted(name) : name;
    // Stays false without a database. When the option is set, the schema is written in
    // apostrophes: joe and orders give 'joe'.orders.
    bool isAnsi = false;
    if (m_database != nullptr)
        GetParam<IMVDBDatabaseInfo2, bool>(m_database, "IsAnsi", &isAnsi);
    if (isAnsi)
        schema = "'" + schema + "'";
    return schema + "." + name;
}

// Tries the sources of a column list in turn: the one driven by column types, then the one without
// generated columns, then a star. The first two cover different products, so they do not compete.
// Each start ends in " from ", which lets the optional ONLY and the table name follow directly, as
// in select * from ONLY public.orders.
std::string TableStatistics::GetSelectQuery(IMVDBTableInfo* table, bool bareName) const
{
    MV_PROFILE_SCOPE("Migrava::GetSelectQuery");
    if (table == nullptr)
        return std::string();
    std::string list = GetSelectList(table);
    if (list.empty())
    {
        const std::string columns = GetExportColumns(table).select;
        if (!columns.empty())
            list = "select " + columns + " from ";
    }
    return (list.empty() ? std::string("select * from ") : list) + OnlyItsOwnRows(table) +
           QualifiedName(table, bareName);
}

// Returns the keyword with its trailing space, ready to stand before the table name, or an empty
// text. If the catalog query fails the result is empty too, and the table is then read without the
// keyword.
std::string TableStatistics::OnlyItsOwnRows(IMVDBTableInfo* table) const
{
    const int dbms = m_source.primary.DbmsType;
    if (m_database == nullptr || (dbms != kPostgreSql && dbms != kEnterpriseDb && dbms != kGreenplum))
        return std::string();
    // A PostgreSQL table others inherit from gives their rows too; each table holds its own on the
    // target. (A partitioned table's partitions are no tables of the run: it gives their rows.)
    // A session reads the parents of the whole schema in one query.
    const std::string from =
        " FROM pg_catalog.pg_inherits i JOIN pg_catalog.pg_class p ON p.oid = i.inhparent JOIN"
        " pg_catalog.pg_namespace n ON n.oid = p.relnamespace WHERE p.relkind = 'r' AND n.nspname = '" +
        LiteralText(GetObjectSchemaText(table)) + "'";
    IMVDBPtr<IMVDBDatabaseSession> session;
    m_database->QueryInterface(IMVDBDatabaseSession::GetIDI(), session.GetVoidAddressOf());
    std::string answer;
    // With a session the parents are grouped by table and the table's name picks its row; without
    // one the query is narrowed to the single table. Both name the count c, so one reading of the
    // answer serves both.
    const int read =
        session
            ? session->ExecuteTableQueryCached(
                  ("SELECT p.relname AS mv_table, count(*) AS c" + from + " GROUP BY p.relname").c_str(),
                  GetObjectNameText(table).c_str(), answer)
            : m_database->ExecuteDatabaseQueryCached(("SELECT count(*) AS c" + from + " AND p.relname = '" +
                                                      LiteralText(GetObjectNameText(table)) + "'")
                                                         .c_str(),
                                                     answer, true);
    if (read < 0)
        return std::string();
    // The grouped query has no row for a table without children, which reads as empty, while the
    // narrowed one returns 0. Both mean that no keyword is needed.
    const std::string children = FirstRowValue(answer, "c");
    return children.empty() || children == "0" ? std::string() : "ONLY ";
}

// Uses the same ONLY rule as GetSelectQuery; without it the count of a parent table would include
// its children's rows and differ from what is exported.
std::string TableStatistics::GetCountQuery(IMVDBTableInfo* table, bool bareName) const
{
    MV_PROFILE_SCOPE("Migrava::GetCountQuery");
    if (table == nullptr)
        return std::string();
    // A column list would turn the count into a row select: the count keeps its own start.
    return "select count(*) from " + OnlyItsOwnRows(table) + QualifiedName(table, bareName);
}

std::string TableStatistics::GetSizeQuery(IMVDBTableInfo* table) const
{
    MV_PROFILE_SCOPE("Migrava::GetSizeQuery");
    if (table == nullptr)
        return std::string();
    std::string schema, name;
    GetTableNames(table, schema, name);
    // Two forms of the names are needed: the normalised ones stand as identifiers in a FROM
    // clause, the stored ones are compared with catalog values inside literals.
    const std::string storedSchema = LiteralText(GetObjectSchemaText(table));
    const std::string storedName = LiteralText(GetObjectNameText(table));
    switch (m_source.primary.DbmsType)
    {
    case kDb2:
        // For a DB2 source with a SubType other than 0 there is no size query, and the caller gets
        // an empty text.
        if (m_source.primary.SubType != 0)
            return std::string();
        // The doubled percent sign comes out as a single one, so the server sees the pattern
        // 'SYS%'. A single one would be taken as a format directive.
        return Printed(
            "SELECT TABSCHEMA,TABNAME,(select count(*) from %s.%s) RowNumber, SUM(DATA_OBJECT_P_SIZE) + "
            "SUM(INDEX_OBJECT_P_SIZE) + SUM(LONG_OBJECT_P_SIZE) + SUM(LOB_OBJECT_P_SIZE) + "
            "SUM(XML_OBJECT_P_SIZE) TOTAL_SIZE FROM SYSIBMADM.ADMINTABINFO WHERE TABSCHEMA NOT LIKE "
            "'SYS%%' and tabschema = '%s' and tabname = '%s' GROUP BY TABSCHEMA, TABNAME;",
            schema.c_str(), name.c_str(), storedSchema.c_str(), storedName.c_str());
    case kSqlServer:
        // SQL Server counts in pages of 8 KB, so the page total times 8 is the size in kilobytes:
        // 100 pages give 800.
        return Printed(
            "SELECT t.NAME AS TableName, s.Name AS SchemaName, p.rows AS RowNumber, SUM(a.total_pages) "
            "* 8 AS TotalSizeKB FROM sys.tables t INNER JOIN sys.indexes i ON t.OBJECT_ID = i.object_id "
            "INNER JOIN sys.partitions p ON i.object_id = p.OBJECT_ID AND i.index_id = p.index_id "
            "INNER JOIN sys.allocation_units a ON p.partition_id = a.container_id LEFT OUTER JOIN "
            "sys.schemas s ON t.schema_id = s.schema_id WHERE t.NAME = '%s' AND s.Name = '%s' AND "
            "t.is_ms_shipped = 0 AND i.OBJECT_ID > 255 GROUP BY t.Name, s.Name, p.Rows",
            storedName.c_str(), storedSchema.c_str());
    case kInformix:
        // The size is computed from the catalog's row count and row width: 1000 rows of 120 bytes
        // give 120000. It is an estimate that leaves indexes out.
        return Printed("select owner,tabname,nrows as rows_number,nrows*rowsize as size from systables where "
                       "tabname='%s' and owner='%s' and tabtype='T'",
                       storedName.c_str(), storedSchema.c_str());
    default:
        return std::string();
    }
}

// Besides the text this sets an option on the table: LoadColumnList, the columns the data will
// hold, which must match the order of the select. Both come from the same statistics object for
// that reason.
void Migrava::GetSelectQuery(IMVDBTableInfo* table, bool bareName, std::string& text)
{
    text.clear();
    if (table == nullptr)
        return;
    // A table that stands for another one is read through that one's output name.
    IMVDBUnknown* parent = nullptr;
    // In this case the text is the other table's output name alone, without a select around it,
    // and LoadColumnList is not set. If the parent does not offer the object interface, the table
    // is read like an ordinary one.
    if (table->HasOption("Parent") && GetParam<IMVDBTableInfo, IMVDBUnknown*>(table, "Parent", &parent) &&
        parent != nullptr)
    {
        IMVDBPtr<IMVDBObjectInfo> parentInfo;
        if (parent->QueryInterface(IMVDBObjectInfo::GetIDI(), parentInfo.GetVoidAddressOf()) == 0 &&
            parentInfo)
        {
            text = GetOutTableName(parentInfo.Get(), bareName ? 1 : 0, true);
            return;
        }
    }
    // The target's type is passed here because it decides whether generated columns are left out;
    // the wrappers below do without it.
    const TableStatistics statistics(m_sourceVersion, m_session.Get(), get_TargetDbms().primary.DbmsType);
    text = statistics.GetSelectQuery(table, bareName);
    // The target computes the generated columns left out: its load names the columns the data holds.
    std::string columns = statistics.GetExportColumns(table).load;
    // An empty list leaves the option untouched instead of storing an empty value.
    if (!columns.empty())
        SetParam<IMVDBTableInfo, std::string>(table, "LoadColumnList", &columns);
}

void Migrava::GetCountQuery(IMVDBTableInfo* table, bool bareName, std::string& text)
{
    text = TableStatistics(m_sourceVersion, m_session.Get()).GetCountQuery(table, bareName);
}

// The text comes back empty for a null table and for products without a size query, so check it
// before running it.
void Migrava::GetSizeQuery(IMVDBTableInfo* table, std::string& text)
{
    text = TableStatistics(m_sourceVersion, m_session.Get()).GetSizeQuery(table);
}

std::string Migrava::GetSelectList(IMVDBTableInfo* table)
{
    return TableStatistics(m_sourceVersion, m_session.Get()).GetSelectList(table);
}

void Migrava::GetTableNames(IMVDBTableInfo* table, std::string& schema, std::string& name)
{
    TableStatistics(m_sourceVersion, m_session.Get()).GetTableNames(table, schema, name);
}
