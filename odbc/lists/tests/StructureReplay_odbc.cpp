// A structure read of the PostgreSQL test database recorded into a file of sections and replayed by
// a session that never connects: the same objects, table parts, bodies and body XML.
#include "ObjectTestSupport.h"

#include "SourceFixtures.h"
#include "TestConnection.h"
#include "XMLDatabaseInfoBuilder.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using namespace ObjectTest;

// Reads a small PostgreSQL schema twice through the same function, first from the server while a
// section file records it, then from that file through a session without a connection. Both reads
// must give the same results and XML, and the second one, recorded again while it replays, must
// give the same bytes. The streams are attached only around the reads, so nothing else enters the
// record.
const char* const kFixture[] = {
    "DROP SCHEMA IF EXISTS mv_r21_rec CASCADE",
    "CREATE SCHEMA mv_r21_rec",
    "CREATE TABLE mv_r21_rec.t (id integer PRIMARY KEY, code varchar(10) UNIQUE, note text DEFAULT 'n''x')",
    "CREATE VIEW mv_r21_rec.v AS SELECT id, code FROM mv_r21_rec.t WHERE id > 0",
    "CREATE FUNCTION mv_r21_rec.f(a integer) RETURNS integer LANGUAGE sql AS 'SELECT a + 1'",
    "CREATE FUNCTION mv_r21_rec.tf() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END'",
    "CREATE TRIGGER tr BEFORE INSERT ON mv_r21_rec.t FOR EACH ROW EXECUTE FUNCTION mv_r21_rec.tf()",
    "CREATE SEQUENCE mv_r21_rec.s INCREMENT BY 7 START WITH 3",
    "CREATE SEQUENCE mv_r21_rec.\"S two\" CYCLE MAXVALUE 9",
    "CREATE TYPE mv_r21_rec.pt AS (x integer, y numeric(8,3))",
    "CREATE DOMAIN mv_r21_rec.pos AS integer CHECK (VALUE > 0)",
};

struct Read
{
    int32_t kind;
    const char* schema;
    uint8_t mode; // 1 names only, 0 with bodies
};
// The tables of mv_r21_rec come with their parts: columns, defaults, keys and constraints.
const Read kReads[] = {{0, "mv_src_a", 1},   {0, "mv_r21_rec", 0}, {2, "mv_r21_rec", 0}, {7, "mv_r21_rec", 0},
                       {8, "mv_r21_rec", 0}, {5, "mv_r21_rec", 0}, {12, "mv_r21_rec", 0}};

// Result and document of every read, ObjectIDs left out.
std::vector<std::string> ReadStructure(CODBCDatabaseSession* session)
{
    // Object numbers are not compared: id="42" becomes id="", while the attribute name is kept
    // through $1.
    static const std::regex ids("(id|ObjectID|object)=\"[0-9]+\"");
    std::vector<std::string> out;
    CXMLDatabaseInfoBuilder builder(session);
    for (const Read& read : kReads)
    {
        std::string xml;
        // The result goes into the text as well, so a read that fails on one side only shows up as
        // a difference.
        const int result = builder.GetObjectsXmlByKind(read.kind, xml, read.mode, read.schema, "%");
        out.push_back(std::to_string(read.kind) + " " + read.schema + " " + std::to_string(result) + "\n" +
                      std::regex_replace(xml, ids, "$1=\"\""));
    }
    return out;
}

TEST(StructureReplayOdbc, RecordedReadReplaysWithoutAConnectionAndRecordsAgainByteForByte)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    ASSERT_EQ(MvTest::EnsureSourceFixture("mv_pg"), "");
    MvTest::CTestConnection connection;
    ASSERT_EQ(connection.Connect("mv_pg"), "");
    for (const char* statement : kFixture)
        ASSERT_EQ(connection.Execute(statement), "");

    IMVDBPtr<CODBCDatabaseSession> live = Connected("mv_pg");
    ASSERT_TRUE(live);
    CSectionFile record;
    live->SetOutputStream(&record);
    const std::vector<std::string> recorded = ReadStructure(live.Get());
    // Detached here, so that the version query further down is not recorded.
    live->SetOutputStream(nullptr);
    // The schema is gone before the replay starts, so its objects can only come from the record.
    connection.Execute("DROP SCHEMA mv_r21_rec CASCADE");
    ASSERT_EQ(recorded.size(), 7u);
    // Tables, and the sequences and types with their statements.
    EXPECT_NE(recorded[0].find("<Table "), std::string::npos) << recorded[0];
    EXPECT_NE(recorded[1].find("name=\"t\""), std::string::npos) << recorded[1];
    // The default is searched in its XML form, where each quote is written as &apos;, so 'n''x'
    // has four of them.
    for (const char* part : {"<PrimaryKey ", "<UniqueConstraint ", "default=\"&apos;n&apos;&apos;x&apos;"})
        EXPECT_NE(recorded[1].find(part), std::string::npos) << part << "\n" << recorded[1];
    // The index is the place in kReads, not the kind: entry 5 holds the sequences and entry 6 the
    // types.
    EXPECT_NE(recorded[5].find("CREATE SEQUENCE mv_r21_rec.&quot;S two&quot;"), std::string::npos)
        << recorded[5];
    EXPECT_NE(recorded[6].find("CREATE DOMAIN mv_r21_rec.pos"), std::string::npos) << recorded[6];

    const std::string path = ::testing::TempDir() + "/mv_r21_structure.rec";
    ASSERT_TRUE(record.Save(path));
    DB_VERSION_INFO version;
    // A session without a connection cannot ask a server for its version, so it gets the one of
    // the live session.
    ASSERT_EQ(live->get_DbmsVersion(&version), 0);
    IMVDBPtr<CODBCDatabaseSession> offline = Offline(version);
    CSectionFile replay;
    ASSERT_TRUE(replay.Load(path));
    CSectionFile again;
    // The session reads from one file and writes to the other during the same pass.
    offline->SetInputStream(&replay);
    offline->SetOutputStream(&again);
    const std::vector<std::string> replayed = ReadStructure(offline.Get());
    // Both files are declared after the session and so are destroyed before it; detaching leaves
    // it no pointer to them.
    offline->SetInputStream(nullptr);
    offline->SetOutputStream(nullptr);
    EXPECT_EQ(offline->GetConnectionHandle(), nullptr);
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i)
        EXPECT_EQ(replayed[i], recorded[i]);
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the whole
    // contents.
    EXPECT_TRUE(again.Bytes() == record.Bytes()) << again.Bytes().size() << " " << record.Bytes().size();
}

} // namespace
