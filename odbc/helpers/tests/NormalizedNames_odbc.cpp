// Awkward source names normalised for PostgreSQL and MariaDB targets become tables, columns,
// indexes and keys that the servers create, each source name under a target name of its own.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "NormalizeName.h"
#include "OdbcIdentifierInfo.h"
#include "TestIdentifierInfo.h"

namespace
{

// Runs normalised names against real servers. AwkwardTables supplies source names that are
// reserved, too long, quoted or close to each other; Normalise turns them into target names, and
// CreateAndCheck creates the objects and counts them in the catalogue. RunPair ties these
// together: it connects, rebuilds the mv_names schema, runs the steps, normalises a second time to
// compare, and drops the schema. The schema must start empty, because the counts cover all that it
// holds.
struct SourceTable
{
    std::string name;
    std::vector<std::string> columns;
    std::string index;      // on the first column
    std::string primaryKey; // on the first column
};

// Matches a SourceTable position by position. The names already carry the delimiters they need, so
// they go into the SQL text as they are.
struct TargetTable
{
    std::string name;
    std::vector<std::string> columns;
    std::string index;
    std::string primaryKey;
};

// The normalised names of the tables, their columns, indexes and keys.
std::vector<TargetTable> Normalise(IMVDBIdentifierInfo* source, IMVDBIdentifierInfo* target,
                                   const std::string& sourceSchema, const std::vector<SourceTable>& tables)
{
    // One normaliser serves all the tables, so that it can keep apart names which become equal
    // once shortened or stripped.
    CNormalizeName n;
    n.SetSourceAndTarget(source, target);
    n.SetTranslateRules(false, "", false, "", true, false, "", false, "", "", 3, 0, 0, "v_");
    const auto normalise = [&](int kind, const std::string& table, const std::string& member)
    {
        // The call writes its results into these strings, so each call works on copies and the
        // source names stay intact for the next one.
        std::string database, schema = sourceSchema, name = table, part = member;
        EXPECT_EQ(0, n.NormalizeQualifiedIdentifierByValue(kind, database, schema, name, part, "", "", "",
                                                           true, 0));
        // The schema has to come back empty, even when "public" went in; the caller adds its own
        // prefix where it needs one.
        EXPECT_EQ("", schema) << table << "." << member;
        return kind == 0 ? name : part;
    };
    std::vector<TargetTable> result;
    for (const SourceTable& t : tables)
    {
        TargetTable out;
        out.name = normalise(0, t.name, "");
        for (const std::string& column : t.columns)
            out.columns.push_back(normalise(17, t.name, column));
        out.index = normalise(32, t.name, t.index);
        // A table without a key keeps an empty name here, and CreateAndCheck then leaves out the
        // constraint.
        if (!t.primaryKey.empty())
            out.primaryKey = normalise(21, t.name, t.primaryKey);
        result.push_back(out);
    }
    return result;
}

std::string Count(MvTest::CTestConnection& db, const std::string& sql,
                  const std::vector<std::string>& parameters)
{
    // A failed query returns its error text in place of the count, so the failing comparison shows
    // what the server said.
    std::string value;
    const std::string error = db.QueryValue(sql, value, parameters);
    return error.empty() ? value : error;
}

// Creates each table with its index, then compares the totals with the catalogue. For
// AwkwardTables that means 6 tables, 18 columns and 6 indexes. A failed ASSERT leaves just this
// function, so the caller still goes on to its own checks and the final drop.
void CreateAndCheck(MvTest::CTestConnection& db, const std::vector<TargetTable>& tables,
                    const std::string& schemaSql, bool indexPerSchema, const std::string& prefix)
{
    size_t indexes = 0;
    for (const TargetTable& t : tables)
    {
        std::string sql = "create table " + prefix + t.name + " (";
        // The first column is made not null because the primary key is put on it.
        for (size_t i = 0; i < t.columns.size(); ++i)
            sql += (i == 0 ? "" : ", ") + t.columns[i] + " int" + (i == 0 ? " not null" : "");
        if (!t.primaryKey.empty())
            sql += ", constraint " + t.primaryKey + " primary key (" + t.columns[0] + ")";
        sql += ")";
        ASSERT_EQ("", db.Execute(sql)) << sql;
        // The index goes on the second column, so a table needs at least two.
        const std::string index =
            "create index " + t.index + " on " + prefix + t.name + " (" + t.columns[1] + ")";
        ASSERT_EQ("", db.Execute(index)) << index;
        ++indexes;
    }
    EXPECT_EQ(
        std::to_string(tables.size()),
        Count(db, "select count(*) from information_schema.tables where table_schema = " + schemaSql, {}));
    size_t columns = 0;
    for (const TargetTable& t : tables)
        columns += t.columns.size();
    EXPECT_EQ(
        std::to_string(columns),
        Count(db, "select count(*) from information_schema.columns where table_schema = " + schemaSql, {}));
    // PostgreSQL lists the indexes behind primary keys too, under the name of the constraint, so
    // those are left out. MariaDB has one statistics row per indexed column and index names that
    // are unique just within a table, hence the distinct pairs; it names each primary key index
    // PRIMARY.
    const std::string indexCount =
        indexPerSchema
            ? Count(db,
                    "select count(*) from pg_indexes where schemaname = " + schemaSql +
                        " and indexname not in (select constraint_name from "
                        "information_schema.table_constraints where constraint_schema = " +
                        schemaSql + ")",
                    {})
            : Count(db,
                    "select count(distinct table_name, index_name) from information_schema.statistics "
                    "where table_schema = " +
                        schemaSql + " and index_name <> 'PRIMARY'",
                    {});
    EXPECT_EQ(std::to_string(indexes), indexCount);
}

// Exactly the 63 bytes that PostgreSQL allows by default. With an x added, the name would be cut
// back to this one and clash with it in the same table.
const std::string kLong63(63, 'n');
// 70 characters, and the next name differs from it first at character 68. A plain cut at 63 or 64
// would make both tables the same.
const std::string kLong70 = std::string(66, 'l') + "_one";
const std::string kLong70b = std::string(66, 'l') + "_two";
// Each letter takes two bytes, so 35 of them are 70 bytes: over PostgreSQL's limit of 63 bytes but
// within MariaDB's 64 characters.
std::string Accented(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "\xC3\xA9";
    return text;
}

// Reserved words, a PostgreSQL system column name, quotes, blanks and overlong names. O'Brien "q"
// and OBrien q differ just in their quotes, so they would clash if these were dropped.
std::vector<SourceTable> AwkwardTables()
{
    return {
        {"order", {"select", "key", "Order"}, "order", "pk_order"},
        {"con", {"CTID", "limit", "col with blanks"}, "con", "pk_con"},
        {"O'Brien \"q\"", {"a$b", "\xC3\xBCn\xC3\xAF", "user"}, "idx'q", "pk_obrien"},
        {"OBrien q", {"id", "offset", "desc"}, "i$x", "pk_obrien2"},
        {kLong70, {kLong63, kLong63 + "x", "group"}, kLong70, ""},
        {kLong70b, {Accented(35), "table", "from"}, kLong70b, ""},
    };
}

void RunPair(const char* dsn, int targetType, const DB_VERSION_INFO& sourceVersion,
             const std::string& sourceSchema, const std::string& createSchema, const std::string& useSchema,
             const std::string& schemaSql, bool indexPerSchema)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    MvTest::CTestConnection db;
    ASSERT_EQ("", db.Connect(dsn));
    // Only statements the server knows: MariaDB's driver misreads some syntax errors.
    const std::string drop =
        targetType == 4 ? "drop database if exists mv_names" : "drop schema if exists mv_names cascade";
    // The result is ignored on purpose of the flow: this clears what an interrupted earlier run
    // may have left, and the create that follows is the one that must succeed.
    db.Execute(drop);
    ASSERT_EQ("", db.Execute(createSchema));
    if (!useSchema.empty())
    {
        ASSERT_EQ("", db.Execute(useSchema));
    }
    // The target answers from the live driver, while the source is a stand-alone info with fixed
    // answers, so one server is enough for each direction.
    COdbcIdentifierInfo target(db.Handle(), targetType);
    CTestIdentifierInfo source(sourceVersion, targetType == 4 ? 2 : 3, 3, targetType == 4 ? "\"" : "`");

    const std::vector<SourceTable> tables = AwkwardTables();
    const std::vector<TargetTable> first = Normalise(&source, &target, sourceSchema, tables);
    CreateAndCheck(db, first, schemaSql, indexPerSchema, useSchema.empty() ? "mv_names." : "");

    // A new set-up answers the same names the same way.
    const std::vector<TargetTable> again = Normalise(&source, &target, sourceSchema, tables);
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(first[i].name, again[i].name);
        EXPECT_EQ(first[i].columns, again[i].columns);
        EXPECT_EQ(first[i].index, again[i].index);
    }
    std::set<std::string> names;
    for (const TargetTable& t : first)
        names.insert(t.name);
    // A set drops duplicates, so equal sizes prove that no two source tables were given the same
    // target name.
    EXPECT_EQ(tables.size(), names.size());
    db.Execute(drop);
}

} // namespace

TEST(NormalizedNamesOdbc, PostgreSqlSourceNamesCreateOnMariaDb)
{
    // Tables are written qualified: MariaDB's driver misreads "use" under strict string checks.
    RunPair("mv_mysql", 4, Product(7), "public", "create database mv_names character set utf8mb4", "",
            "'mv_names'", false);
}

TEST(NormalizedNamesOdbc, MariaDbSourceNamesCreateOnPostgreSql)
{
    // The search path lets the statements use unqualified names, so no prefix is passed on. Index
    // names are unique per schema in PostgreSQL, hence the last argument.
    RunPair("mv_pg", 7, Product(4), "", "create schema mv_names", "set search_path to mv_names", "'mv_names'",
            true);
}
