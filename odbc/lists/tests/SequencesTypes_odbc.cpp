// Sequences, composite types and domains read from PostgreSQL as DDL: psql replays the bodies into
// equal catalog entries, and reading never advances a sequence. MariaDB has none of these queries.
#include "ObjectTestSupport.h"

#include "FixtureScript.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace ObjectTest;

// Runs the written DDL of PostgreSQL sequences, composite types and domains through a full circle.
// The test builds a schema, collects facts about it with plain catalog queries, reads the creation
// statements through a session, drops the schema and lets psql run those statements. The same
// queries must then give the same answers. Order matters, because asking for next values moves the
// sequences: that query runs after the statements were read and the last values compared. A second
// test expects a MariaDB session to refuse the type kind.
const char* const kSchema = "mv_r21_seq";

// The nextval calls give three sequences a history that their statements have to carry on. s_used
// has given 1 and 6, s_desc has given 10, and s_cycle stands at its maximum 3, so its next value
// wraps to 1. The table adds an identity sequence and a row type, which must not be listed as
// objects of their own.
const char* const kFixture[] = {
    "DROP SCHEMA IF EXISTS mv_r21_seq CASCADE",
    "CREATE SCHEMA mv_r21_seq",
    "CREATE SEQUENCE mv_r21_seq.s_desc INCREMENT BY -2 MINVALUE -100 MAXVALUE 10 START WITH 10",
    "CREATE SEQUENCE mv_r21_seq.s_cycle MINVALUE 1 MAXVALUE 3 CYCLE",
    "CREATE SEQUENCE mv_r21_seq.s_cached START WITH 1000 CACHE 20",
    "CREATE SEQUENCE mv_r21_seq.s_used INCREMENT BY 5",
    "CREATE SEQUENCE mv_r21_seq.s_unused AS integer START WITH 42",
    "CREATE SEQUENCE mv_r21_seq.\"Seq'quote\"",
    "CREATE SEQUENCE mv_r21_seq.\"seq space\" START WITH 7",
    "CREATE SEQUENCE mv_r21_seq.\"Séq_ünï\" INCREMENT BY 3",
    "SELECT nextval('mv_r21_seq.s_used'), nextval('mv_r21_seq.s_used'), nextval('mv_r21_seq.s_desc')",
    "SELECT nextval('mv_r21_seq.s_cycle'), nextval('mv_r21_seq.s_cycle'), nextval('mv_r21_seq.s_cycle')",
    "CREATE TABLE mv_r21_seq.t_ident (id integer GENERATED ALWAYS AS IDENTITY)",
    "CREATE TYPE mv_r21_seq.t_point AS (x integer, \"Y val\" numeric(10,2), z text)",
    "CREATE TYPE mv_r21_seq.\"Typ ü\" AS (a varchar(20))",
    "CREATE DOMAIN mv_r21_seq.d_pos AS  integer DEFAULT 5 NOT NULL CHECK (VALUE > 0) CHECK (VALUE < 1000)",
    "CREATE DOMAIN mv_r21_seq.\"D'name\" AS varchar(10) CHECK (VALUE <> 'it''s')",
    // A type text longer than a name.
    "CREATE DOMAIN mv_r21_seq.d_long AS varchar(200) DEFAULT 'first value' CHECK (VALUE <> 'a forbidden "
    "value "
    "number one' AND VALUE <> 'a forbidden value number two' AND VALUE <> 'a forbidden value number three')",
};

// The attributes that make two sequences behave alike, per sequence name.
const char* const kSequenceFacts =
    "SELECT sequencename, min_value::text || ' ' || max_value::text || ' ' || increment_by::text || ' ' || "
    "cycle::text || ' ' || cache_size::text FROM pg_sequences WHERE schemaname = 'mv_r21_seq' AND "
    "sequencename NOT LIKE 't!_ident%' ESCAPE '!' ORDER BY 1";
// A sequence that has not given a value yet has a null last_value, shown as "-", so s_unused
// differs from one that has already given 42.
const char* const kLastValues =
    "SELECT sequencename, coalesce(last_value::text, '-') FROM pg_sequences "
    "WHERE schemaname = 'mv_r21_seq' AND sequencename NOT LIKE 't!_ident%' ESCAPE '!' ORDER BY 1";
const char* const kNextValues =
    "SELECT sequencename, nextval(format('%I.%I', schemaname, sequencename))::text "
    "FROM pg_sequences WHERE schemaname = 'mv_r21_seq' AND sequencename NOT LIKE 't!_ident%' ESCAPE '!' "
    "ORDER BY 1";
// Check constraints are compared by definition and not by name, sorted so that their order does
// not matter. The relkind test keeps standalone composite types and drops the row types of tables,
// here that of t_ident.
const char* const kTypeFacts =
    "SELECT t.typname, t.typtype::text || ' ' || coalesce(format_type(t.typbasetype, t.typtypmod), '') || ' "
    "' || "
    "t.typnotnull::text || ' ' || coalesce(t.typdefault, '') || ' ' || "
    "coalesce((SELECT string_agg(pg_get_constraintdef(k.oid), ' ' ORDER BY pg_get_constraintdef(k.oid)) "
    "FROM pg_constraint k WHERE k.contypid = t.oid), '') || ' ' || "
    "coalesce((SELECT string_agg(a.attname || ':' || format_type(a.atttypid, a.atttypmod), ',' ORDER BY "
    "a.attnum) "
    "FROM pg_attribute a WHERE a.attrelid = t.typrelid AND a.attnum > 0), '') "
    "FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace "
    "WHERE n.nspname = 'mv_r21_seq' AND t.typtype IN ('c', 'd') AND (t.typtype = 'd' OR "
    "(SELECT relkind FROM pg_class WHERE oid = t.typrelid) = 'c') ORDER BY 1";

// Runs a query of two columns and maps the first to the second, with null read as an empty text. A
// failed query marks the test as failed but does not stop it.
std::map<std::string, std::string> Pairs(MvTest::CTestConnection& connection, const char* sql)
{
    std::vector<MvTest::TestRow> rows;
    EXPECT_EQ(connection.QueryRows(sql, rows), "");
    std::map<std::string, std::string> pairs;
    for (const auto& row : rows)
        pairs[row[0].value_or("")] = row[1].value_or("");
    return pairs;
}

// Runs a script with psql, as a user replays the written DDL.
int RunPsql(const std::string& script)
{
    const std::string path = ::testing::TempDir() + "/mv_r21_replay.sql";
    {
        // The inner block closes the file, and so flushes it, before psql opens it.
        std::ofstream file(path);
        file << script;
    }
    setenv("PGPASSWORD", EnvText("MV_TEST_PASSWORD").c_str(), 1);
    // Without ON_ERROR_STOP psql would exit with 0 even after a failed statement, and the test
    // could not notice it. Only standard output is thrown away, so error messages still reach the
    // test log. The user's name also serves as the database name.
    const std::string command = "psql -q -X -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + EnvText("MV_PG_PORT") +
                                " -U " + EnvText("MV_TEST_USER") + " -d " + EnvText("MV_TEST_USER") + " -f " +
                                path + " >/dev/null";
    return std::system(command.c_str());
}

class SequencesTypesOdbcTest : public ::testing::Test
{
protected:
    void SetUp() override { MV_SKIP_WITHOUT_TEST_DATABASES(); }
};

TEST_F(SequencesTypesOdbcTest, PostgresBodiesReplayIntoEqualSequencesAndTypes)
{
    MvTest::CTestConnection connection;
    ASSERT_EQ(connection.Connect("mv_pg"), "");
    for (const char* statement : kFixture)
        ASSERT_EQ(connection.Execute(statement), "");
    const auto sequenceFacts = Pairs(connection, kSequenceFacts);
    const auto lastValues = Pairs(connection, kLastValues);
    const auto typeFacts = Pairs(connection, kTypeFacts);
    ASSERT_EQ(sequenceFacts.size(), 8u) << "the identity sequence is the table's";
    // Two composite types and three domains.
    ASSERT_EQ(typeFacts.size(), 5u);

    IMVDBPtr<CODBCDatabaseSession> session = Connected("mv_pg");
    ASSERT_TRUE(session);
    int result = 0;
    // Kind 5 asks for sequences and kind 12 for types and domains.
    const auto sequences = Bodies(session.Get(), 5, kSchema, &result);
    ASSERT_EQ(result, 0);
    const auto types = Bodies(session.Get(), 12, kSchema, &result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(sequences.size(), 8u);
    ASSERT_EQ(types.size(), 5u);
    // The sequence was created to start with 10 and gave that value, so the statement starts it at
    // 10 - 2 = 8. The comparison is exact, down to the trailing space.
    EXPECT_EQ(sequences.at("s_desc"),
              "CREATE SEQUENCE mv_r21_seq.s_desc AS bigint INCREMENT BY -2 MINVALUE -100 MAXVALUE "
              "10 START WITH 8 CACHE 1 NO CYCLE ");
    EXPECT_EQ(0u, sequences.at("s_unused").find("CREATE SEQUENCE mv_r21_seq.s_unused AS integer "))
        << sequences.at("s_unused");
    // PostgreSQL itself named the two unnamed checks, and the statement writes those names out.
    EXPECT_EQ(types.at("d_pos"),
              "CREATE DOMAIN mv_r21_seq.d_pos AS  integer DEFAULT 5 NOT NULL CONSTRAINT "
              "d_pos_check CHECK ((VALUE > 0)) CONSTRAINT d_pos_check1 CHECK ((VALUE < 1000))");
    EXPECT_EQ(types.at("t_point"),
              "CREATE TYPE mv_r21_seq.t_point AS \n(\nx integer,\n\"Y val\" numeric(10,2),\nz text\n)");
    // Reading took no value from any sequence.
    EXPECT_EQ(Pairs(connection, kLastValues), lastValues);

    // Taken from the original sequences just before the drop, for example 8 for s_desc, 11 for
    // s_used and 42 for s_unused. The replayed ones must answer the same on their first call.
    const auto nextValues = Pairs(connection, kNextValues);
    ASSERT_EQ(connection.Execute("DROP SCHEMA mv_r21_seq CASCADE"), "");
    // The bodies name the schema but do not create it.
    std::string script = "CREATE SCHEMA mv_r21_seq;\n";
    for (const auto& body : sequences)
        script += body.second + ";\n";
    for (const auto& body : types)
        script += body.second + ";\n";
    ASSERT_EQ(RunPsql(script), 0) << script;
    EXPECT_EQ(Pairs(connection, kSequenceFacts), sequenceFacts);
    EXPECT_EQ(Pairs(connection, kTypeFacts), typeFacts);
    EXPECT_EQ(Pairs(connection, kNextValues), nextValues);
    connection.Execute("DROP SCHEMA mv_r21_seq CASCADE");
}

TEST_F(SequencesTypesOdbcTest, MariaDbHasNoTypeQuery)
{
    IMVDBPtr<CODBCDatabaseSession> session = Connected("mv_mysql");
    ASSERT_TRUE(session);
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    // The MariaDB session answers 300 for kind 12 and leaves the list pointer empty.
    EXPECT_EQ(session->get_Objects(12, "", "", "%", list.GetAddressOf(), 1), 300);
    EXPECT_FALSE(list);
}

} // namespace
