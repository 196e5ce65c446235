// The DatabaseInfo document stays well-formed for names that hold XML's special characters and a
// control character, and names come back as the server stores them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "BuilderTestSupport.h"
#include "CODBCDatabaseSession.h"
#include "TestConnection.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

// Creates a schema and a table with awkward identifiers over a plain test connection, finds the
// table through an ODBC session, builds the document from that list and hands both the XML and the
// error text to xmllint. The helper returns 0 when xmllint accepts the text and -1 when no
// temporary file or pipe could be opened; the tool's messages are appended to output for the
// failure text. The schema is also dropped at the start, so that leftovers of an interrupted run
// do not make CREATE fail.
int XmlLintStatus(const std::string& xml, std::string& output)
{
    char path[] = "/tmp/mv_awkward_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return -1;
    close(fd);
    std::ofstream(path) << xml;
    FILE* pipe = popen(("xmllint --noout " + std::string(path) + " 2>&1").c_str(), "r");
    char buffer[4096];
    size_t n = 0;
    while (pipe != nullptr && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    std::remove(path);
    return status;
}

TEST(DatabaseInfoAwkwardNames, SpecialAndControlCharactersKeepTheDocumentWellFormed)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    MvTest::CTestConnection connection;
    ASSERT_EQ(connection.Connect("mv_pg"), "");
    ASSERT_EQ(connection.Execute("DROP SCHEMA IF EXISTS \"mv_x&<>\" CASCADE"), "");
    ASSERT_EQ(connection.Execute("CREATE SCHEMA \"mv_x&<>\""), "");
    // Inside a quoted SQL identifier a doubled quote stands for one quote, so the table is named
    // a&b<c>'d"e followed by the byte 0x01, and the column name ends in the byte 0x02.
    ASSERT_EQ(connection.Execute(
                  "CREATE TABLE \"mv_x&<>\".\"a&b<c>'d\"\"e\x01\" (\"c&<>'\"\"\x02\" int PRIMARY KEY, "
                  "\"plain\" varchar(5) DEFAULT '<&>')"),
              "");
    IMVDBPtr<CKeptLog> log(new CKeptLog());
    SetGlobalLog(log.Get());
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_pg");
    session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(session->Connect(), 0);
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> tables;
    ASSERT_EQ(session->get_Objects(0, "", "mv_x&<>", "%", tables.GetAddressOf(), 0), 0);
    CXMLDatabaseInfoBuilder builder(session.Get());
    ASSERT_EQ(builder.Build(tables.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, false),
              0);
    const std::string xml = builder.get_Xml();
    std::string output;
    EXPECT_EQ(XmlLintStatus(xml, output), 0) << output << "\n" << xml;
    EXPECT_NE(xml.find("a&amp;b&lt;c&gt;"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Column "), std::string::npos) << xml;
    output.clear();
    EXPECT_EQ(XmlLintStatus(builder.get_Errors(), output), 0) << output;
    // The session is released while the log is still installed and before the schema it was
    // reading is dropped.
    session.Clear();
    SetGlobalLog(nullptr);
    connection.Execute("DROP SCHEMA IF EXISTS \"mv_x&<>\" CASCADE");
}

} // namespace
