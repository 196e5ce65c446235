// The source-script stylesheet over single objects: each part of a table its own statement in the
// source's SQL, names from the part's schema and object attributes, and code bodies passed through.
#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "DatabaseInfoXslt.h"
#include "MVXslt.h"

namespace
{

// Feeds small XML fragments to the script transformer of a CMVDBDatabaseInfo and compares the SQL
// text it returns, character by character. Script does the whole run for both tests: the DbmsType
// number alone picks the dialect, the info is handed back to the transform as its extension, and
// no server is contacted. The first test goes through single objects row by row, the second
// through a whole MariaDB table whose key and comments must end up inside CREATE TABLE.
std::string Script(int32_t dbmsType, const std::string& xml)
{
    DB_VERSION_INFO version;
    version.primary.DbmsType = dbmsType;
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(version));
    std::shared_ptr<xml::XMLTransformer> transformer = info->GetSQLScriptTransformer();
    // EXPECT is used because ASSERT needs a function returning void. After a failed load the run
    // goes on, and the XML in the message tells which input it was.
    EXPECT_TRUE(transformer->LoadInput(xml, "")) << xml;
    EXPECT_TRUE(transformer->Transform({MakeDatabaseInfoExtension(info.Get())})) << xml;
    return transformer->GetResult();
}

} // namespace

TEST(SQLScript, GivesEachObjectItsStatement)
{
    // An empty script means that the object must give no statement at all in that dialect, not
    // that the check is left out.
    struct Case
    {
        int32_t dbms;
        const char* xml;
        const char* script;
    };
    // Values are XML-escaped inside C++ escapes. In the first row the column y" is quoted as
    // "y""", the expr="yes" column keeps its raw text in its own parentheses, and index_type
    // becomes the WHERE condition. Type 4 drops the schema and writes t` as `t```. An index named
    // PRIMARY gives nothing there, as the key has its own statement. The unknown delete rule
    // "bogus" is left out, while deferrability 5 gives DEFERRABLE INITIALLY DEFERRED.
    const Case cases[] = {
        {7,
         "<Index name=\"ix\" unique=\"yes\" schema=\"s\" object=\"t\" index_type=\"(a &gt; 0)\">"
         "<ON name=\"lower(x)\" expr=\"yes\"/><ON name=\"y&quot;\" order=\"DESC\"/></Index>",
         "CREATE UNIQUE INDEX \"ix\" ON \"s\".\"t\" ((lower(x)), \"y\"\"\" DESC) WHERE (a > 0);\n"},
        {4, "<Index name=\"PRIMARY\" unique=\"yes\" object=\"t\"><ON name=\"id\"/></Index>", ""},
        {4, "<Index name=\"ix\" unique=\"no\" object=\"t`\"><ON name=\"id\" order=\"DESC\"/></Index>",
         "CREATE INDEX `ix` ON `t``` (`id` DESC);\n"},
        {7,
         "<ForeignKey fk_name=\"fk\" schema=\"s\" object=\"c\" ref_schema=\"r\" ref_table=\"p\" "
         "delete=\"CASCADE\""
         " update=\"SET NULL\" deferrability=\"5\"><REFERENCE column=\"a\" ref_column=\"x\"/>"
         "<REFERENCE column=\"b\" ref_column=\"y\"/></ForeignKey>",
         "ALTER TABLE \"s\".\"c\" ADD CONSTRAINT \"fk\" FOREIGN KEY (\"a\", \"b\") REFERENCES \"r\".\"p\" "
         "(\"x\", "
         "\"y\") ON DELETE CASCADE ON UPDATE SET NULL DEFERRABLE INITIALLY DEFERRED;\n"},
        {4,
         "<ForeignKey fk_name=\"fk\" schema=\"d\" object=\"c\" ref_schema=\"d\" ref_table=\"p\" "
         "delete=\"bogus\">"
         "<REFERENCE column=\"a\" ref_column=\"x\"/></ForeignKey>",
         "ALTER TABLE `c` ADD CONSTRAINT `fk` FOREIGN KEY (`a`) REFERENCES `p` (`x`);\n"},
        {7, "<PrimaryKey name=\"pk\" schema=\"s\" object=\"t\"><REFERENCE column=\"a\"/></PrimaryKey>",
         "ALTER TABLE \"s\".\"t\" ADD CONSTRAINT \"pk\" PRIMARY KEY (\"a\");\n"},
        {4, "<PrimaryKey name=\"PRIMARY\" object=\"t\"><REFERENCE column=\"a\"/></PrimaryKey>",
         "ALTER TABLE `t` ADD PRIMARY KEY (`a`);\n"},
        {7,
         "<UniqueConstraint name=\"u\" schema=\"s\" object=\"t\"><REFERENCE "
         "column=\"a\"/></UniqueConstraint>",
         "ALTER TABLE \"s\".\"t\" ADD CONSTRAINT \"u\" UNIQUE (\"a\");\n"},
        {7, "<CheckConstraint name=\"c\" schema=\"s\" object=\"t\" clause=\"a &lt; 1\"/>",
         "ALTER TABLE \"s\".\"t\" ADD CONSTRAINT \"c\" CHECK (a < 1);\n"},
        {7, "<Comment schema=\"s\" object=\"t\" column=\"\" clause=\"it''s&#10;two\"/>",
         "COMMENT ON TABLE \"s\".\"t\" IS 'it''s\ntwo';\n"},
        {7, "<Comment schema=\"s\" object=\"t\" column=\"c\" clause=\"x\"/>",
         "COMMENT ON COLUMN \"s\".\"t\".\"c\" IS 'x';\n"},
        // MariaDB's comments go inside CREATE TABLE; SQLite has no comment statement.
        {4, "<Comment object=\"t\" column=\"c\" clause=\"x\"/>", ""},
        {40, "<Comment object=\"t\" column=\"c\" clause=\"x\"/>", ""},
        // The dependency run's drop scripts.
        {7, "<DropTable schema=\"s\" table=\"t&quot;\"/>", "DROP TABLE \"s\".\"t\"\"\";\n"},
        {4, "<DropTable schema=\"d\" table=\"t\"/>", "DROP TABLE `t`;\n"},
        {7, "<DropIndex schema=\"s\" table=\"t\" index=\"ix\"/>", "DROP INDEX \"s\".\"ix\";\n"},
        {4, "<DropIndex schema=\"d\" table=\"t\" index=\"i`x\"/>", "DROP INDEX `i``x` ON `t`;\n"},
        {4, "<DropIndex schema=\"d\" table=\"t\" index=\"PRIMARY\"/>", ""},
        {7, "<View schema=\"s\" name=\"v\"><Body>CREATE VIEW s.v AS SELECT 1 &lt; 2</Body></View>",
         "CREATE VIEW s.v AS SELECT 1 < 2"},
    };
    // A mismatch doesn't end the loop, so one run reports every failing row with its XML.
    for (const Case& c : cases)
        EXPECT_EQ(Script(c.dbms, c.xml), c.script) << c.xml;
}

TEST(SQLScript, MariaDbTablesHoldTheirIdentityKeyAndComments)
{
    // Only id carries nullable="0", so only id gets NOT NULL; n has no such attribute and gets
    // nothing. The Comment with an empty column attribute belongs to the table itself.
    const std::string table =
        "<Table schema=\"d\" name=\"t\"><Columns>"
        "<Column name=\"id\" nullable=\"0\" identity_start=\"1\" identity_inc=\"1\">"
        "<DataType completeName=\"INT\"/></Column>"
        "<Column name=\"n\"><DataType completeName=\"VARCHAR(10)\"/></Column></Columns>"
        "<SqlScripts><PrimaryKey name=\"PRIMARY\"><REFERENCE column=\"id\"/></PrimaryKey>"
        "<Comment column=\"n\" clause=\"it''s \\ n\"/><Comment column=\"\" "
        "clause=\"table\"/></SqlScripts></Table>";
    // The clause holds one backslash and the script two, because MariaDB reads a backslash in a
    // string literal as an escape by default. The quote in it''s arrives already doubled and must
    // not be doubled again.
    EXPECT_EQ(Script(4, table), "CREATE TABLE `t` (\n"
                                "  `id` INT AUTO_INCREMENT NOT NULL,\n"
                                "  `n` VARCHAR(10) COMMENT 'it''s \\\\ n',\n"
                                "  PRIMARY KEY (`id`)\n"
                                ") COMMENT='table';\n");
}
