// Names normalised for PostgreSQL and MariaDB create tables and columns of exactly that name on
// the test databases, and come back through UnquoteIdentifier and NormalizeIdentifierCase.
#include <gtest/gtest.h>

#include <string>

#include "IMVDBIdentifierInfo.h"
#include "IdentifierRules.h"
#include "NormalizeName.h"
#include "OdbcIdentifierInfo.h"
#include "TestConnection.h"

namespace
{

// The count answered by a query with one text parameter, or the driver's error text.
std::string CountWith(MvTest::CTestConnection& db, const std::string& sql, const std::string& parameter)
{
    // A failed query hands back the driver's message instead of a number, so the callers'
    // comparison with "1" fails and prints the cause.
    std::string count;
    const std::string error = db.QueryValue(sql, count, {parameter});
    return error.empty() ? count : error;
}

// One row ties a source name to both of its later spellings. For PostgreSQL, ident"quote is
// written as "ident""quote" with the inner quote doubled, while the catalog holds it with the
// single quote and no delimiters.
struct NameCase
{
    const char* name;      // as read from a source
    int kind;              // 0 table, 17 column
    const char* delimited; // as written for the product
    const char* stored;    // as the catalog holds it
};

// Runs each case through the normaliser, compares the text, then lets the server judge it by
// creating an object and looking up the stored spelling in information_schema. It has to return
// void, because ASSERT_EQ leaves the function with a plain return.
void CheckNames(const char* dsn, int dbmsType, const char* schemaTest, const NameCase* cases, size_t count)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    MvTest::CTestConnection db;
    ASSERT_EQ("", db.Connect(dsn));
    COdbcIdentifierInfo info(db.Handle(), dbmsType);
    // schemaTest is joined in as an SQL expression, such as current_schema(), so it must not be a
    // quoted literal. The object name is bound to the ? instead, which lets names holding quotes
    // or semicolons be looked up unescaped.
    const std::string tables =
        std::string("select count(*) from information_schema.tables where table_schema = ") + schemaTest +
        " and table_name = ?";
    const std::string columns =
        std::string("select count(*) from information_schema.columns where table_schema = ") + schemaTest +
        " and table_name = 'ident_columns' and column_name = ?";
    for (size_t i = 0; i < count; ++i)
    {
        const NameCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << dsn << " name [" << c.name << "] kind " << c.kind);
        // A fresh normaliser for each case keeps names registered for one row from influencing the
        // next.
        CNormalizeName normalizer;
        const std::string delimited = normalizer.PrepareSingleObjectNameSource(c.name, c.kind, &info);
        EXPECT_EQ(c.delimited, delimited);
        EXPECT_EQ(c.stored, NormalizeIdentifierCase(delimited, &info, nullptr));
        // Equal texts mean the name was written without delimiters, as ident_plain is for
        // PostgreSQL, so there is nothing to strip.
        if (delimited != c.stored)
        {
            EXPECT_EQ(c.stored, UnquoteIdentifier(delimited));
        }
        if (c.kind == 0)
        {
            // The result is ignored on purpose: this only clears a table left behind by an earlier
            // run that stopped between create and drop.
            db.Execute("drop table if exists " + delimited);
            ASSERT_EQ("", db.Execute("create table " + delimited + " (id int)"));
            EXPECT_EQ("1", CountWith(db, tables, c.stored));
            EXPECT_EQ("", db.Execute("drop table " + delimited));
        }
        else
        {
            // Column cases share one fixed table name, which the columns query also spells out;
            // rename both together. The table is rebuilt for each case, so the count can only come
            // from the current column.
            db.Execute("drop table if exists ident_columns");
            ASSERT_EQ("", db.Execute("create table ident_columns (" + delimited + " int)"));
            EXPECT_EQ("1", CountWith(db, columns, c.stored));
            EXPECT_EQ("", db.Execute("drop table ident_columns"));
        }
    }
}

} // namespace

// PostgreSQL folds undelimited names to lower case, so ident_Mixed must be delimited to survive
// while ident_plain may stay bare. The two non-ASCII rows differ: the name with U+00E9 is
// delimited, the one with U+0436 is not.
TEST(IdentifierNamesOdbc, PostgreSqlCreatesTablesOfExactlyTheNormalisedNames)
{
    const NameCase cases[] = {
        {"ident_plain", 0, "ident_plain", "ident_plain"},
        {"ident_Mixed", 0, "\"ident_Mixed\"", "ident_Mixed"},
        {"IDENT_UPPER", 0, "\"IDENT_UPPER\"", "IDENT_UPPER"},
        {"select", 0, "\"select\"", "select"},
        {"user", 0, "\"user\"", "user"},
        {"1ident", 0, "\"1ident\"", "1ident"},
        {"ident with blanks", 0, "\"ident with blanks\"", "ident with blanks"},
        {"ident\"quote", 0, "\"ident\"\"quote\"", "ident\"quote"},
        {"ident\"; drop table ident_x; --", 0, "\"ident\"\"; drop table ident_x; --\"",
         "ident\"; drop table ident_x; --"},
        {"ident]bracket", 0, "\"ident]bracket\"", "ident]bracket"},
        {"ident_\xc3\xa9t\xc3\xa9", 0, "\"ident_\xc3\xa9t\xc3\xa9\"", "ident_\xc3\xa9t\xc3\xa9"},
        {"ident_\xd0\xb6", 0, "ident_\xd0\xb6", "ident_\xd0\xb6"},
        {"Col\"X", 17, "\"Col\"\"X\"", "Col\"X"},
        {"order", 17, "\"order\"", "order"},
    };
    CheckNames("mv_pg", 7, "current_schema()", cases, sizeof cases / sizeof cases[0]);
}

TEST(IdentifierNamesOdbc, MariaDbCreatesTablesOfExactlyTheNormalisedNames)
{
    // Here even plain names get backticks. Only the backtick is doubled inside them, so col"quote
    // keeps its single double quote.
    const NameCase cases[] = {
        {"ident_plain", 0, "`ident_plain`", "ident_plain"},
        {"ident_Mixed", 0, "`ident_Mixed`", "ident_Mixed"},
        {"select", 0, "`select`", "select"},
        {"1ident", 0, "`1ident`", "1ident"},
        {"ident with blanks", 0, "`ident with blanks`", "ident with blanks"},
        // MariaDB keeps every character of a delimited table name: a source name is written whole.
        {"ident.a;b`c", 0, "`ident.a;b``c`", "ident.a;b`c"},
        {"ident_\xc3\xa9t\xc3\xa9", 0, "`ident_\xc3\xa9t\xc3\xa9`", "ident_\xc3\xa9t\xc3\xa9"},
        {"col`tick", 17, "`col``tick`", "col`tick"},
        {"col`; drop table ident_x; --", 17, "`col``; drop table ident_x; --`",
         "col`; drop table ident_x; --"},
        {"col\"quote", 17, "`col\"quote`", "col\"quote"},
        {"col.dot", 17, "`col.dot`", "col.dot"},
    };
    // MariaDB lists the database name as table_schema, hence database() where PostgreSQL needs
    // current_schema().
    CheckNames("mv_mysql", 4, "database()", cases, sizeof cases / sizeof cases[0]);
}
