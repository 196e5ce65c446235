// The stylesheet that rewrites statements for the local copy, run by xsltproc over the Ansi
// grammar's parse XML.
#include "ParserLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace
{

// Collects everything the command writes to standard output. A pipe that cannot be opened yields
// an empty string, and the exit status is not handed back, so a caller judges the command by its
// text.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    size_t n = 0;
    // The null test comes first so that fread is not given a null stream; a count of zero ends the
    // loop.
    while (pipe != nullptr && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    if (pipe != nullptr)
        pclose(pipe);
    return out;
}

TEST(SQLiteSelectStylesheetTest, QualifiedTableNamesBecomeOneQuotedIdentifier)
{
    // The doubled quote in the third case must stay doubled once both parts share one identifier;
    // the last case shows that a dot within a string literal is no qualifier.
    struct Case
    {
        const char* sql;
        const char* rewritten;
    } cases[] = {
        {"select tabname from informix.systables;", "select tabname from \"informix.systables\";"},
        {"select o.id, count(*) from alice.orders o where o.id > 1 group by o.id;",
         "select o.id, count(*) from \"alice.orders\" o where o.id > 1 group by o.id;"},
        {"select * from \"alice\".\"or\"\"ders\";", "select * from \"alice.or\"\"ders\";"},
        {"select a from t where b in (select c from bob.u);",
         "select a from t where b in (select c from \"bob.u\");"},
        {"select 'x.y' from t;", "select 'x.y' from t;"},
    };
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char folder[] = "/tmp/cisam_xslt_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string xmlPath = std::string(folder) + "/parse.xml";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sql);
        std::string xml;
        ParseSqlToXml(c.sql, "ANSI", xml, std::string(MV_BIN_DIR) + "/");
        ASSERT_NE(xml.compare(0, 7, "<Error>"), 0) << xml;
        // The temporary stream closes at the end of this statement, so the XML is flushed before
        // xsltproc opens it.
        std::ofstream(xmlPath) << xml;
        EXPECT_EQ(RunCommand("xsltproc " + std::string(MV_SOURCE_DIR) +
                             "/resources/cisam/SQLiteSelect.xslt " + xmlPath),
                  c.rewritten);
    }
    unlink(xmlPath.c_str());
    // rmdir removes only an empty folder, hence the unlink before it.
    rmdir(folder);
}

} // namespace
