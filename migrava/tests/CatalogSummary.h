// One schema's tables as canonical lines per kind, read from a PostgreSQL, MariaDB or SQLite catalog, so
// that a migrated database can be compared with its source without a list of what to expect:
// tables, columns with their type class, keys, indexes, foreign keys with their rules, checks,
// defaults, comments and each table's checksum computed by the server.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestConnection.h"

namespace MvMigravaTest
{

// Selects the SQL dialect in the functions below. MySql covers MariaDB: backtick quotes, concat
// and group_concat.
enum class CatalogServer
{
    PostgreSql,
    MySql,
    Sqlite
};

// The name keeps the server's spelling because the checksum query quotes it again; the type class
// decides how its values are turned into text.
struct CatalogColumn
{
    std::string name;
    std::string typeClass;
    // Digits after the point of an exact column, where the server does not print them itself.
    int scale = -1;
};

// Two views of one schema. The lines in kinds use lower-case names and are what ExpectSameCatalog
// compares; columns keeps the original names and exists to build the checksum queries, so it is
// not compared itself.
struct CatalogSummary
{
    // kind -> sorted lines
    std::map<std::string, std::vector<std::string>> kinds;
    // table -> its columns in order (names as the server spells them)
    std::map<std::string, std::vector<CatalogColumn>> columns;
};

inline std::string CatalogLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The coarse class of a column type, the same on both servers for a faithful mapping.
inline std::string CatalogTypeClass(const std::string& dataType)
{
    // Integer names are matched whole, so callers pass the type without its length: "int" is an
    // integer, "int(11)" would not be. The order of the tests counts as well, for example binary
    // types are sorted out before the search for "char" and "text".
    const std::string t = CatalogLower(dataType);
    // MariaDB's BOOLEAN is TINYINT(1): an integer there.
    if (t == "boolean")
        return "boolean";
    for (const char* name : {"tinyint", "smallint", "mediumint", "int", "integer", "bigint"})
        if (t == name)
            return "integer";
    if (t == "decimal" || t == "numeric")
        return "exact";
    if (t == "float" || t == "double" || t == "real" || t == "double precision")
        return "approximate";
    if (t == "date")
        return "date";
    // "time without time zone" is a time, while "timestamp without time zone" also starts with
    // "time" and must be left for the next test.
    if (t.rfind("time", 0) == 0 && t.find("timestamp") == std::string::npos)
        return "time";
    if (t == "datetime" || t.rfind("timestamp", 0) == 0)
        return "timestamp";
    if (t == "bytea" || t.find("binary") != std::string::npos || t.find("blob") != std::string::npos)
        return "binary";
    if (t.find("char") != std::string::npos || t.find("text") != std::string::npos || t == "enum" ||
        t == "set")
        return "string";
    // An unknown type is returned under its own name, so json on one side and text on the other
    // shows up as a difference in the column line.
    return t;
}

// A default or check as one comparable text: no casts, quotes of names, blanks or parentheses.
inline std::string CatalogExpression(const std::string& text, const std::string& typeClass = "")
{
    // The steps build on each other. PostgreSQL's "'x'::character varying" loses its cast and
    // becomes "'x'"; "now()" loses its parentheses, which is why the test below looks for the bare
    // "now".
    std::string s = CatalogLower(text);
    s = std::regex_replace(s, std::regex("::[a-z][a-z ]*(\\[\\])?"), "");
    s = std::regex_replace(s, std::regex("[\\s()`\"]"), "");
    if (s == "now" || s == "current_timestamp")
        s = "current_timestamp";
    // A boolean column's default may be written 1 on one server and true on another; both end as
    // "true". For an integer column the 1 stays as it is.
    if (typeClass == "boolean" && (s == "1" || s == "0"))
        s = s == "1" ? "true" : "false";
    // 1.50 and 1.5, 0.00 and 0
    if (std::regex_match(s, std::regex("-?[0-9]+\\.[0-9]*")))
    {
        // "1.50" is cut after the 5 to "1.5"; "0.00" is cut to "0." and then loses the point. The
        // match above guarantees a point, so the zeros of a whole number such as "100" are never
        // touched.
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    return s;
}

// NO ACTION and RESTRICT check alike at the statement's end on MariaDB, which reports RESTRICT for both.
inline std::string CatalogRule(const std::string& rule)
{
    return rule == "RESTRICT" ? "NO ACTION" : rule;
}

namespace CatalogDetail
{

// Clears the vector first, so callers can reuse one for several queries. The result is the failure
// text, empty on success, and this convention runs through all the readers below.
inline std::string Rows(MvTest::CTestConnection& connection, const std::string& sql,
                        const std::vector<std::string>& parameters, std::vector<MvTest::TestRow>& rows)
{
    rows.clear();
    return connection.QueryRows(sql, rows, parameters);
}

// A NULL and a cell beyond the row's end both read as empty text. Where NULL means something of
// its own, as for defaults and comments, the callers test the cell itself before calling this.
inline std::string Cell(const MvTest::TestRow& row, size_t i)
{
    return i < row.size() && row[i] ? *row[i] : std::string();
}

// For text put inside a quoted literal: with ' as the mark, O'S becomes O''S.
inline std::string Doubled(const std::string& text, char mark)
{
    std::string out;
    for (const char c : text)
        out += c == mark ? std::string(2, c) : std::string(1, c);
    return out;
}

// Doubles the quote character inside the name, so a column called a"b becomes "a""b" and remains
// one identifier.
inline std::string Quoted(CatalogServer server, const std::string& name)
{
    const std::string q = server == CatalogServer::MySql ? "`" : "\"";
    std::string out = q;
    for (const char c : name)
    {
        out += c;
        if (std::string(1, c) == q)
            out += c;
    }
    return out + q;
}

// One value as text per class, identical on both servers for equal values; NULL apart from ''.
inline std::string SqliteValueText(const std::string& column, const std::string& typeClass, int scale)
{
    // Without a matching branch the column's own text is used; that covers dates, strings and
    // exact columns declared without a scale. SQLite's %f prints seconds with three decimals, and
    // the appended '000' brings them to the six the other servers print: 05.120 becomes 05.120000.
    std::string v = column;
    if (typeClass == "boolean" || typeClass == "integer")
        v = "cast(" + column + " as integer)";
    // printf makes 0 of a NULL.
    else if (typeClass == "approximate")
        v = "case when " + column + " is not null then printf('%.6f', " + column + ") end";
    else if (typeClass == "exact" && scale >= 0)
        v = "case when " + column + " is not null then printf('%." + std::to_string(scale) + "f', " + column +
            ") end";
    else if (typeClass == "binary")
        v = "lower(hex(" + column + "))";
    else if (typeClass == "time")
        v = "strftime('%H:%M:%f', " + column + ") || '000'";
    else if (typeClass == "timestamp")
        v = "strftime('%Y-%m-%d %H:%M:%f', " + column + ") || '000'";
    // The leading v keeps NULL apart from real text: NULL gives N, an empty string gives v, and
    // the text N gives vN.
    return "coalesce('v' || " + v + ", 'N')";
}

inline std::string ValueText(CatalogServer server, const std::string& column, const std::string& typeClass,
                             int scale = -1)
{
    // Only SQLite needs the scale; the other two print an exact value with the decimals of its
    // column.
    if (server == CatalogServer::Sqlite)
        return SqliteValueText(column, typeClass, scale);
    const bool pg = server == CatalogServer::PostgreSql;
    // Both dialects have to give the same characters for the same value, because the results go
    // into a digest: true is 1, binary is lower-case hex, and times carry six decimals. A change
    // to one side of a branch needs the matching change on the other, and in SqliteValueText.
    std::string v;
    if (typeClass == "boolean")
        v = pg ? column + "::int::text" : "cast(" + column + " as char)";
    else if (typeClass == "approximate")
        // A real turns into numeric with six digits only: through double precision it keeps its own.
        v = pg ? column + "::float8::numeric(38,6)::text"
               : "cast(cast(" + column + " as decimal(38,6)) as char)";
    else if (typeClass == "binary")
        v = pg ? "encode(" + column + ", 'hex')" : "lower(hex(" + column + "))";
    else if (typeClass == "date")
        v = pg ? "to_char(" + column + ", 'YYYY-MM-DD')" : "date_format(" + column + ", '%Y-%m-%d')";
    else if (typeClass == "time")
        v = pg ? "to_char(" + column + "::interval, 'HH24:MI:SS.US')"
               : "time_format(" + column + ", '%H:%i:%s.%f')";
    else if (typeClass == "timestamp")
        v = pg ? "to_char(" + column + ", 'YYYY-MM-DD HH24:MI:SS.US')"
               : "date_format(" + column + ", '%Y-%m-%d %H:%i:%s.%f')";
    else
        v = pg ? column + "::text" : "cast(" + column + " as char)";
    // Joining NULL to 'v' gives NULL in both dialects, which coalesce then turns into N. MariaDB
    // gets concat because || is a logical OR there by default.
    return pg ? "coalesce('v' || " + v + ", 'N')" : "coalesce(concat('v', " + v + "), 'N')";
}

} // namespace CatalogDetail

// SQLite has no MD5: it gives the rows in byte order, md5sum digests them.
inline std::string SqliteChecksum(MvTest::CTestConnection& connection, const std::string& rowsSql,
                                  std::string& checksum)
{
    std::vector<MvTest::TestRow> rows;
    // One row comes back: the count and the row texts joined by line feeds. An empty table gives 0
    // and an empty text, so its digest is that of empty input, as in the other servers' query.
    std::string failure = connection.QueryRows(
        "select count(*), coalesce(group_concat(r, char(10)), '') from (" + rowsSql + ")", rows);
    if (!failure.empty() || rows.empty())
        return failure.empty() ? "no row" : failure;
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("mv_catalog_" + std::to_string(getpid()) + ".txt");
    // The temporary stream is closed at the end of this statement, so the content is on file
    // before md5sum reads it. Binary mode and no final line feed keep the bytes equal to what the
    // other servers digest.
    std::ofstream(file, std::ios::binary) << CatalogDetail::Cell(rows[0], 1);
    std::string digest;
    if (FILE* pipe = popen(("md5sum < '" + file.string() + "'").c_str(), "r"))
    {
        char buffer[64] = {};
        // md5sum prints 32 hex digits followed by a file mark; only the digits are kept. If
        // nothing can be read, digest stays empty and the length test below reports it.
        if (fgets(buffer, sizeof buffer, pipe))
            digest = std::string(buffer).substr(0, 32);
        pclose(pipe);
    }
    // Removed before the digest is judged, so the file also goes when md5sum failed.
    std::filesystem::remove(file);
    if (digest.size() != 32)
        return "md5sum failed";
    // Count, blank, digest: the same layout the SQL of the other servers returns.
    checksum = CatalogDetail::Cell(rows[0], 0) + " " + digest;
    return std::string();
}

// Each table's row count and the MD5 of its rows as canonical texts in byte order, computed by the server.
inline std::string CatalogChecksum(MvTest::CTestConnection& connection, CatalogServer server,
                                   const std::string& schema, const std::string& table,
                                   const std::vector<CatalogColumn>& columns, std::string& checksum)
{
    using namespace CatalogDetail;
    const bool pg = server == CatalogServer::PostgreSql;
    const bool sqlite = server == CatalogServer::Sqlite;
    std::string row;
    // Builds one SQL expression that joins the column texts with '|'. A row holding 1 and NULL
    // becomes "v1|N". MariaDB gets the pieces as arguments, since concat is wrapped around them
    // further down.
    for (const CatalogColumn& column : columns)
    {
        if (!row.empty())
            row += pg || sqlite ? " || '|' || " : ", '|', ";
        row += ValueText(server, Quoted(server, column.name), column.typeClass, column.scale);
    }
    // r is an expression, so SQLite sorts it by its default binary comparison, which is the byte
    // order the other two servers are told to use.
    if (sqlite)
        return SqliteChecksum(
            connection, "select " + row + " as r from " + Quoted(server, table) + " order by r", checksum);
    // Kept as quoted text, because PostgreSQL needs it twice: as the table to read and, with its
    // apostrophes doubled, inside the regclass literal below.
    std::string from = Quoted(server, schema) + "." + Quoted(server, table);
    // A PostgreSQL table's own rows, without those of the tables inheriting from it; a partitioned
    // table holds none of its own.
    std::string kind;
    if (pg &&
        connection
            .QueryValue("select relkind from pg_catalog.pg_class where oid = '" + Doubled(from, '\'') +
                            "'::regclass",
                        kind)
            .empty() &&
        kind == "r")
        from = "only " + from;
    // Sorting by bytes, through collate "C" or convert using binary, makes the digest independent
    // of storage order and of the database's collation. Both queries use a line feed between rows
    // and turn an empty table into ''. On MariaDB the rows pass through group_concat, so the
    // session needs the raised group_concat_max_len that ReadCatalogSummary sets first.
    const std::string sql =
        pg ? "select count(*) || ' ' || md5(coalesce(string_agg(r, chr(10) order by r collate \"C\"), '')) "
             "from "
             "(select " +
                 row + " as r from " + from + ") x"
           : "select concat(count(*), ' ', md5(coalesce(group_concat(r order by convert(r using binary) "
             "separator '\\n'), ''))) from (select concat(" +
                 row + ") as r from " + from + ") x";
    return connection.QueryValue(sql, checksum);
}

// Declared ahead of its definition because ReadCatalogSummary calls it.
inline std::string FinishCatalogSummary(MvTest::CTestConnection& connection, CatalogServer server,
                                        const std::string& schema, CatalogSummary& out);

// The checks of an SQLite table, read from its CREATE TABLE text (SQLite keeps no other record).
inline std::vector<std::string> SqliteChecks(const std::string& createText)
{
    std::vector<std::string> checks;
    // The lower-case copy serves the search only. Lowering works byte by byte and keeps the
    // length, so positions found in it also fit the original text, from which the check is cut.
    const std::string lower = CatalogLower(createText);
    const std::regex check("\\bcheck\\s*\\(");
    for (auto it = std::sregex_iterator(lower.begin(), lower.end(), check); it != std::sregex_iterator();
         ++it)
    {
        // The match ends with the opening parenthesis, so its last character is where counting
        // starts.
        const size_t open = static_cast<size_t>(it->position() + it->length()) - 1;
        int depth = 0;
        for (size_t i = open; i < createText.size(); ++i)
        {
            // The depth returns to 0 at the partner of the first parenthesis: "check (a in (1,
            // 2))" runs through 1, 2, 1, 0 and yields "a in (1, 2)".
            depth += createText[i] == '(' ? 1 : createText[i] == ')' ? -1 : 0;
            if (depth == 0)
            {
                checks.push_back(createText.substr(open + 1, i - open - 1));
                break;
            }
        }
    }
    return checks;
}

// An SQLite file's tables, read through its table-valued pragmas. SQLite has no comments; a
// primary key column counts as NOT NULL, as every other server makes it.
inline std::string ReadSqliteKinds(MvTest::CTestConnection& connection, CatalogSummary& out)
{
    using namespace CatalogDetail;
    std::vector<MvTest::TestRow> tables, rows;
    // Leaves out SQLite's internal tables. The underscore is a LIKE wildcard, so it is escaped;
    // otherwise a user table called sqlitex would be dropped too.
    std::string failure = Rows(connection,
                               "select name, sql from sqlite_master where type = 'table' and name not like "
                               "'sqlite\\_%' escape '\\' order by name",
                               {}, tables);
    if (!failure.empty())
        return failure;
    auto& kinds = out.kinds;
    for (const auto& t : tables)
    {
        const std::string table = Cell(t, 0);
        const std::string lowerTable = CatalogLower(table);
        kinds["table"].push_back(lowerTable);
        if (!(failure = Rows(connection,
                             "select name, type, \"notnull\", dflt_value, pk from pragma_table_info(?) order "
                             "by cid",
                             {table}, rows))
                 .empty())
            return failure;
        // Position in the key to column name. The map sorts by position, so a key declared as (b,
        // a) is printed in that order even when a is the earlier column of the table.
        std::map<int, std::string> key;
        for (const auto& r : rows)
        {
            const std::string name = lowerTable + "." + CatalogLower(Cell(r, 0));
            const std::string declared = CatalogLower(Cell(r, 1));
            const size_t bracket = declared.find('(');
            // "decimal (10,2)" gives "decimal " here, and the next line drops the trailing blank.
            // Without a bracket the whole text is taken.
            std::string base = declared.substr(0, bracket);
            base.erase(base.find_last_not_of(' ') + 1);
            const std::string typeClass = CatalogTypeClass(base);
            CatalogColumn column{Cell(r, 0), typeClass};
            std::string line = name + " " + typeClass;
            if (typeClass == "exact")
            {
                std::smatch m;
                std::string precision, scale;
                // "decimal(10,2)" gives precision 10 and scale 2, and "decimal(10)" gives scale 0.
                // Without digits both stay empty, the line reads "(,)" and the column's scale
                // remains -1, so its values are digested as SQLite prints them.
                if (std::regex_search(declared, m, std::regex("\\(\\s*([0-9]+)\\s*(,\\s*([0-9]+))?")))
                {
                    precision = m[1];
                    scale = m[3].matched ? std::string(m[3]) : "0";
                    column.scale = std::stoi(scale);
                }
                line += "(" + precision + "," + scale + ")";
            }
            out.columns[table].push_back(column);
            // The leading 0 lets an empty cell parse as 0, where stoi would throw; "2" becomes
            // "02" and still reads as 2.
            const int pk = std::stoi("0" + Cell(r, 4));
            if (pk > 0)
                key[pk] = CatalogLower(Cell(r, 0));
            kinds["column"].push_back(line + (Cell(r, 2) == "1" || pk > 0 ? " not null" : ""));
            // The cell itself is tested, since NULL means that no default was declared.
            if (r[3])
                kinds["default"].push_back(name + " = " + CatalogExpression(Cell(r, 3), typeClass));
        }
        std::string keyColumns;
        for (const auto& k : key)
            keyColumns += (keyColumns.empty() ? "" : ",") + k.second;
        if (!keyColumns.empty())
            kinds["primary key"].push_back(lowerTable + " (" + keyColumns + ")");

        std::vector<MvTest::TestRow> indexes;
        // The index behind the primary key is skipped because that key was already recorded from
        // the column list. Indexes made by unique constraints stay in.
        if (!(failure =
                  Rows(connection, "select name, \"unique\" from pragma_index_list(?) where origin <> 'pk'",
                       {table}, indexes))
                 .empty())
            return failure;
        for (const auto& ix : indexes)
        {
            if (!(failure =
                      Rows(connection,
                           "select name, \"desc\" from pragma_index_xinfo(?) where key = 1 order by seqno",
                           {Cell(ix, 0)}, rows))
                     .empty())
                return failure;
            std::string columns;
            for (const auto& r : rows)
                columns += (columns.empty() ? "" : ",") + CatalogLower(Cell(r, 0)) +
                           (Cell(r, 1) == "1" ? " desc" : "");
            kinds["index"].push_back(lowerTable + " (" + columns + ")" +
                                     (Cell(ix, 1) == "1" ? " unique" : ""));
        }

        if (!(failure =
                  Rows(connection,
                       "select \"table\", group_concat(\"from\", ','), group_concat(\"to\", ','), "
                       "on_update, on_delete from (select * from pragma_foreign_key_list(?) order by id, "
                       "seq) group by id",
                       {table}, rows))
                 .empty())
            return failure;
        for (const auto& r : rows)
            kinds["foreign key"].push_back(lowerTable + " (" + CatalogLower(Cell(r, 1)) + ") -> " +
                                           CatalogLower(Cell(r, 0)) + " (" + CatalogLower(Cell(r, 2)) +
                                           ") on update " + CatalogRule(Cell(r, 3)) + " on delete " +
                                           CatalogRule(Cell(r, 4)));
        for (const std::string& check : SqliteChecks(Cell(t, 1)))
            kinds["check"].push_back(lowerTable + ": " + CatalogExpression(check));
    }
    return std::string();
}

// The summary of one PostgreSQL schema, MariaDB database or SQLite file (schema unused). Names are
// compared in lower case.
inline std::string ReadCatalogSummary(MvTest::CTestConnection& connection, CatalogServer server,
                                      const std::string& schema, CatalogSummary& out)
{
    using namespace CatalogDetail;
    if (server == CatalogServer::Sqlite)
    {
        // SQLite has its own reader for the kinds, then joins the common ending, so checksums and
        // sorting are the same for all three servers.
        const std::string failure = ReadSqliteKinds(connection, out);
        return failure.empty() ? FinishCatalogSummary(connection, server, schema, out) : failure;
    }
    const bool pg = server == CatalogServer::PostgreSql;
    std::vector<MvTest::TestRow> rows;
    std::string failure;
    // The data source speaks utf8mb4 (its CharacterSet).
    if (!pg && !(failure = connection.Execute("set session group_concat_max_len = 1000000000")).empty())
        return failure;

    // Tables, columns, defaults and column comments.
    failure =
        Rows(connection,
             pg ? "select c.table_name, c.column_name, c.data_type, c.data_type, c.is_nullable, "
                  "c.column_default, c.numeric_precision, c.numeric_scale, "
                  "col_description(format('%I.%I', c.table_schema, c.table_name)::regclass, "
                  "c.ordinal_position) from information_schema.columns c join "
                  "information_schema.tables t using (table_schema, table_name) where c.table_schema "
                  "= ? and t.table_type = 'BASE TABLE' order by c.table_name, c.ordinal_position"
                : "select c.table_name, c.column_name, c.data_type, c.column_type, c.is_nullable, "
                  "c.column_default, c.numeric_precision, c.numeric_scale, nullif(c.column_comment, '') "
                  "from information_schema.columns c join information_schema.tables t using "
                  "(table_schema, table_name) where c.table_schema = ? and t.table_type = 'BASE TABLE' "
                  "order by c.table_name, c.ordinal_position",
             {schema}, rows);
    if (!failure.empty())
        return failure;
    auto& kinds = out.kinds;
    // Both queries above return their columns in the same positions, so one loop serves the two
    // servers. A column added to one must be added to the other at the same place; position 3 is
    // not read here.
    for (const auto& r : rows)
    {
        const std::string table = Cell(r, 0);
        const std::string name = CatalogLower(table) + "." + CatalogLower(Cell(r, 1));
        const std::string typeClass = CatalogTypeClass(Cell(r, 2));
        // The scale is left at -1: it goes into the column line below, but the value texts of
        // these servers do not need it.
        out.columns[table].push_back({Cell(r, 1), typeClass});
        std::string line = name + " " + typeClass;
        if (typeClass == "exact")
            line += "(" + Cell(r, 6) + "," + Cell(r, 7) + ")";
        kinds["column"].push_back(line + (Cell(r, 4) == "NO" ? " not null" : ""));
        const std::string value = Cell(r, 5);
        // MariaDB says NULL for no default; a sequence is the identity's own.
        if (r[5] && value != "NULL" && value.rfind("nextval(", 0) != 0)
            kinds["default"].push_back(name + " = " + CatalogExpression(value, typeClass));
        // NULL means no comment. MariaDB stores an empty text instead, which the nullif in its
        // query turns into NULL.
        if (r[8])
            kinds["comment"].push_back(name + ": " + Cell(r, 8));
    }
    // Takes the table names from the columns just read, so this loop has to follow the one above.
    // The map holds each table once.
    for (const auto& table : out.columns)
        kinds["table"].push_back(CatalogLower(table.first));

    // Table comments.
    failure =
        Rows(connection,
             pg ? "select c.relname, obj_description(c.oid, 'pg_class') from pg_class c join pg_namespace "
                  "n on n.oid = c.relnamespace where n.nspname = ? and c.relkind in ('r', 'p') and "
                  "obj_description(c.oid, 'pg_class') is not null"
                : "select table_name, table_comment from information_schema.tables where table_schema = ? "
                  "and table_type = 'BASE TABLE' and table_comment <> ''",
             {schema}, rows);
    if (!failure.empty())
        return failure;
    // A table's comment starts with the table name alone and a column's with "table.column", so
    // both can share one kind.
    for (const auto& r : rows)
        kinds["comment"].push_back(CatalogLower(Cell(r, 0)) + ": " + Cell(r, 1));

    // Primary keys and other indexes (a unique constraint is its index) by their columns.
    failure = Rows(
        connection,
        pg ? "select t.relname, ix.indisprimary, ix.indisunique, (select string_agg(a.attname || case when "
             "ix.indoption[k.n - 1] & 1 = 1 then ' desc' else '' end, ',' order by k.n) from "
             "unnest(ix.indkey::int2[]) with ordinality k(attnum, n) join pg_attribute a on a.attrelid = "
             "t.oid "
             "and a.attnum = k.attnum) from pg_index ix join pg_class t on t.oid = ix.indrelid join "
             "pg_namespace n on n.oid = t.relnamespace where n.nspname = ?"
           : "select table_name, index_name = 'PRIMARY', non_unique = 0, group_concat(concat(column_name, "
             "if(collation = 'D', ' desc', '')) order by seq_in_index separator ',') from "
             "information_schema.statistics where table_schema = ? group by table_name, index_name, "
             "non_unique",
        {schema}, rows);
    if (!failure.empty())
        return failure;
    // The flags are compared with the text "1", so both queries have to deliver them in that form.
    // In the PostgreSQL query, indoption counts from 0 and the ordinality from 1, hence k.n - 1;
    // its lowest bit marks a descending column.
    for (const auto& r : rows)
    {
        const bool primary = Cell(r, 1) == "1";
        const bool unique = Cell(r, 2) == "1";
        const std::string line = CatalogLower(Cell(r, 0)) + " (" + CatalogLower(Cell(r, 3)) + ")";
        // A primary key is unique by nature, so only other indexes get the suffix: "orders (code)
        // unique".
        kinds[primary ? "primary key" : "index"].push_back(unique && !primary ? line + " unique" : line);
    }

    // Foreign keys with their rules.
    failure = Rows(
        connection,
        pg ? "select t.relname, (select string_agg(a.attname, ',' order by k.n) from unnest(c.conkey) with "
             "ordinality k(attnum, n) join pg_attribute a on a.attrelid = c.conrelid and a.attnum = "
             "k.attnum), "
             "f.relname, (select string_agg(a.attname, ',' order by k.n) from unnest(c.confkey) with "
             "ordinality k(attnum, n) join pg_attribute a on a.attrelid = c.confrelid and a.attnum = "
             "k.attnum), case c.confupdtype when 'a' then 'NO ACTION' when 'r' then 'RESTRICT' when 'c' then "
             "'CASCADE' when 'n' then 'SET NULL' else 'SET DEFAULT' end, case c.confdeltype when 'a' then "
             "'NO ACTION' when 'r' then 'RESTRICT' when 'c' then 'CASCADE' when 'n' then 'SET NULL' else "
             "'SET DEFAULT' end from pg_constraint c join pg_class t on t.oid = c.conrelid join pg_class f "
             "on "
             "f.oid = c.confrelid join pg_namespace n on n.oid = t.relnamespace where c.contype = 'f' and "
             "n.nspname = ?"
           : "select k.table_name, group_concat(k.column_name order by k.ordinal_position separator ','), "
             "k.referenced_table_name, group_concat(k.referenced_column_name order by k.ordinal_position "
             "separator ','), r.update_rule, r.delete_rule from information_schema.key_column_usage k join "
             "information_schema.referential_constraints r on r.constraint_schema = k.constraint_schema and "
             "r.constraint_name = k.constraint_name and r.table_name = k.table_name where k.table_schema = ? "
             "and k.referenced_table_name is not null group by k.table_name, k.constraint_name, "
             "k.referenced_table_name, r.update_rule, r.delete_rule",
        {schema}, rows);
    if (!failure.empty())
        return failure;
    // Gives "orders (customer_id) -> customers (id) on update NO ACTION on delete CASCADE". The
    // part before the arrow must keep the exact form of a plain index line, because
    // FinishCatalogSummary compares the two as text.
    for (const auto& r : rows)
        kinds["foreign key"].push_back(CatalogLower(Cell(r, 0)) + " (" + CatalogLower(Cell(r, 1)) + ") -> " +
                                       CatalogLower(Cell(r, 2)) + " (" + CatalogLower(Cell(r, 3)) +
                                       ") on update " + CatalogRule(Cell(r, 4)) + " on delete " +
                                       CatalogRule(Cell(r, 5)));

    // Checks by their expression (MariaDB's own JSON checks left out).
    failure =
        Rows(connection,
             pg ? "select t.relname, pg_get_constraintdef(c.oid) from pg_constraint c join pg_class t on "
                  "t.oid = c.conrelid join pg_namespace n on n.oid = t.relnamespace where c.contype = "
                  "'c' and n.nspname = ?"
                : "select table_name, check_clause from information_schema.check_constraints where "
                  "constraint_schema = ? and check_clause not like 'json_valid(%'",
             {schema}, rows);
    if (!failure.empty())
        return failure;
    for (const auto& r : rows)
    {
        // PostgreSQL returns "CHECK ((qty > 0))". With the keyword cut off here and the
        // parentheses and blanks removed by CatalogExpression, it ends as "qty>0", the same as
        // MariaDB's "`qty` > 0".
        std::string clause = Cell(r, 1);
        if (pg && clause.rfind("CHECK ", 0) == 0)
            clause = clause.substr(6);
        kinds["check"].push_back(CatalogLower(Cell(r, 0)) + ": " + CatalogExpression(clause));
    }

    return FinishCatalogSummary(connection, server, schema, out);
}

// What every server's summary ends with: indexes evened out, each table's checksum, sorted lines.
inline std::string FinishCatalogSummary(MvTest::CTestConnection& connection, CatalogServer server,
                                        const std::string& schema, CatalogSummary& out)
{
    auto& kinds = out.kinds;
    // MariaDB makes an index for a foreign key that has none: a plain index on exactly a foreign
    // key's columns is left out on both sides.
    auto& indexes = kinds["index"];
    // Asking for a kind that has no lines creates an empty entry. Inserting into a std::map leaves
    // references to other entries valid, so indexes can still be used inside the loop.
    for (const std::string& key : kinds["foreign key"])
    {
        // "orders (customer_id) -> customers (id) ..." is cut to "orders (customer_id)". An index
        // line ending in " unique" or holding " desc" differs from that and stays.
        const std::string columns = key.substr(0, key.find(" -> "));
        indexes.erase(std::remove(indexes.begin(), indexes.end(), columns), indexes.end());
    }

    // Uses the names as the server spells them, because they are quoted in the query. The first
    // failure ends the summary, leaving out partly filled and unsorted.
    for (const auto& table : out.columns)
    {
        std::string checksum;
        const std::string failure =
            CatalogChecksum(connection, server, schema, table.first, table.second, checksum);
        if (!failure.empty())
            return failure;
        kinds["checksum"].push_back(CatalogLower(table.first) + " " + checksum);
    }
    // Has to come after the last line is added. The servers return rows in the order of their own
    // collations, and a plain text sort makes the lists comparable line by line.
    for (auto& kind : kinds)
        std::sort(kind.second.begin(), kind.second.end());
    return std::string();
}

// Joining the lines into one text lets a failed EXPECT_EQ show the differing lines rather than two
// whole vectors.
inline std::string CatalogLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Every kind of the source is in the target line for line; the kinds named are there at all.
inline void ExpectSameCatalog(const CatalogSummary& source, const CatalogSummary& target,
                              const std::vector<std::string>& nonEmptyKinds)
{
    // Stands in for a kind that a summary does not have. It is a named object, so the references
    // below can bind to it without a copy.
    static const std::vector<std::string> empty;
    // Goes through a fixed list rather than the maps' own keys, so a kind found on one side only
    // is compared with nothing and fails if it has lines.
    for (const char* kind : {"table", "column", "primary key", "index", "foreign key", "check", "default",
                             "comment", "checksum"})
    {
        const auto s = source.kinds.find(kind);
        const auto t = target.kinds.find(kind);
        const auto& sourceLines = s == source.kinds.end() ? empty : s->second;
        const auto& targetLines = t == target.kinds.end() ? empty : t->second;
        EXPECT_EQ(CatalogLines(sourceLines), CatalogLines(targetLines)) << kind;
    }
    // Two empty summaries would pass the comparison above, so the caller names the kinds that must
    // have lines. Looking at the source is enough, as the target has just been compared with it.
    for (const std::string& kind : nonEmptyKinds)
    {
        const auto s = source.kinds.find(kind);
        EXPECT_TRUE(s != source.kinds.end() && !s->second.empty()) << kind;
    }
}

// "&lt;" and the other entities of the report's texts as their characters.
inline std::string Unescaped(std::string text)
{
    // The ampersand comes last: "&amp;lt;" must end as "&lt;", and replacing it first would turn
    // it into "<". The search goes on after the inserted character, so "&amp;amp;" becomes "&amp;"
    // and is not decoded twice.
    for (const auto& [entity, c] : {std::pair<const char*, const char*>{"&apos;", "'"},
                                    {"&quot;", "\""},
                                    {"&lt;", "<"},
                                    {"&gt;", ">"},
                                    {"&amp;", "&"}})
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), c);
    return text;
}

} // namespace MvMigravaTest
