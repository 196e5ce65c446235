// The converted-SQL preview: the converter session over the real converter library (caches,
// renewal, failures) and the two body viewers with their colouring.
#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextEdit>

#include "CMVDBDatabaseInfo.h"
#include "DbmsCatalog.h"
#include "NormalizeName.h"
#include "OptionValues.h"
#include "PreviewConverter.h"
#include "SqlViewers.h"
#include "WzdOptionStore.h"

namespace
{

constexpr int kTarget = 140;
constexpr int kPostgreSql = 14;

class Preview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWzdOptionStore::Instance().Reset();
        SetOption(kTarget, kPostgreSql);
        m_source = IMVDBPtr<CMVDBDatabaseInfo>(new CMVDBDatabaseInfo(FindDbmsByName("MySQL").version));
        m_session.SetLibraryFolder(MV_BIN_DIR);
        m_session.SetSourceInfo([this] { return static_cast<IMVDBDatabaseInfo2*>(m_source.Get()); });
        SetPreviewConverter(&m_session);
    }
    void TearDown() override
    {
        SetPreviewConverter(nullptr);
        CWzdOptionStore::Instance().Reset();
    }

    IMVDBPtr<CMVDBDatabaseInfo> m_source;
    CPreviewConverterSession m_session;
};

TEST_F(Preview, TheSessionConvertsThroughTheConverterLibraryAndCaches)
{
    // What the parser cannot read comes back marked by the converter.
    std::string out;
    ASSERT_EQ(0, m_session.Convert("View", "SELEC FROM WHERE", out, true)) << out;
    EXPECT_TRUE(m_session.HasConverter());
    EXPECT_NE(out.find("not converted (text the parser could not read): SELEC FROM WHERE"), std::string::npos)
        << out;
    ASSERT_EQ(0, m_session.Convert("View", "SELECT `a` FROM `t`", out, false));
    EXPECT_NE(out.find("FROM"), std::string::npos) << out;

    // Answers come from the caches until the session is made obsolete.
    m_session.SetConverting("SELECT 1", "cached text");
    const std::string xml = CNormalizeName::BuildXMLQualifiedIdentifier("s", 33, "t", 0, "", 0);
    m_session.SetConvertingXML(xml, "cached.name");
    EXPECT_EQ(0, m_session.Convert("", "SELECT 1", out, true));
    EXPECT_EQ(out, "cached text");
    std::string name;
    EXPECT_TRUE(m_session.ConvertXML(xml, name));
    EXPECT_EQ(name, "cached.name");
    ObsoletePreviewConverter();
    EXPECT_FALSE(m_session.HasConverter());
    EXPECT_TRUE(m_session.ConvertXML(xml, name));
    EXPECT_EQ(name, "s.t");
    EXPECT_TRUE(m_session.HasConverter());
    EXPECT_EQ(0, m_session.Convert("", "SELECT 1", out, true));
    EXPECT_NE(out, "cached text");

    // XML that does not load is its own answer.
    EXPECT_EQ(0, m_session.ConvertXML("<a", name, 0, false));
    EXPECT_EQ(name, "<a");
}

TEST_F(Preview, ASessionThatCannotBeMadeTriesAgainNextTime)
{
    std::string out;
    m_session.SetLibraryFolder("/nonexistent");
    EXPECT_GT(0, m_session.Convert("", "SELECT 1", out, true));
    EXPECT_FALSE(m_session.HasConverter());
    // Without a source description the converter is not kept half made.
    m_session.SetLibraryFolder(MV_BIN_DIR);
    m_session.SetSourceInfo([] { return static_cast<IMVDBDatabaseInfo2*>(nullptr); });
    EXPECT_GT(0, m_session.InitConverter());
    EXPECT_FALSE(m_session.HasConverter());
    EXPECT_GT(0, m_session.InitConverter());
    // A name keeps its input when nothing converts it.
    std::string name = "kept";
    EXPECT_FALSE(m_session.ConvertXML("<x/>", name));
    EXPECT_EQ(name, "kept");
}

TEST_F(Preview, TheViewersShowTheBodyColouredOrTheNotices)
{
    EXPECT_EQ(PreviewText("a\r\nb\n\rc\rd\ne"), "a\r\nb\r\nc\r\nd\r\ne");
    EXPECT_EQ(PreviewText(""), "Object body is not available.");

    CViewSource source(nullptr, false);
    source.SetParserFolder(MV_BIN_DIR "/");
    CPreviewConverted target(nullptr);
    target.SetParserFolder(MV_BIN_DIR "/");
    source.Preview("View", "SELECT a\r\nFROM t\n\rWHERE b = 'x'\rORDER BY a", true);
    EXPECT_EQ(source.ShownText(), "SELECT a\nFROM t\nWHERE b = 'x'\nORDER BY a");
    // The target's parser colours the key words blue.
    QTextCursor cursor(source.Viewer()->document());
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(0, 0, 200));
    cursor.setPosition(8);
    EXPECT_NE(cursor.charFormat().foreground().color(), QColor(0, 0, 200));

    const struct
    {
        const char* Name;
        std::string Body;
        bool Convert;
        std::string Source;
        std::string Target;
    } cases[] = {
        {"encrypted", "Function body is not available (encrypted).", false,
         "Function body is not available (encrypted).", "Converting failed."},
        {"empty", "", true, "Object body is not available.", "Converting failed."},
        {"unreadable", "SELEC x", true, "SELEC x", "not converted (text the parser could not read): SELEC x"},
    };
    for (const auto& c : cases)
    {
        source.Preview("Procedure", c.Body, c.Convert);
        target.Preview("Procedure", c.Body, c.Convert);
        EXPECT_EQ(source.ShownText().toStdString(), c.Source) << c.Name;
        EXPECT_NE(target.ShownText().toStdString().find(c.Target), std::string::npos)
            << c.Name << ": " << target.ShownText().toStdString();
    }

    // Each converted preview makes the session anew with the options then set.
    m_session.SetConverting("SELECT 1", "stale");
    target.Preview("View", "SELECT 1", true);
    EXPECT_EQ(target.ShownText(), "SELECT 1");
}

// Without a connected source the converted preview reads the source product from the project: a
// one-line SQL function of a PostgreSQL project converts for MySQL.
TEST_F(Preview, AOneLineSqlFunctionConvertsFromTheProjectsSourceProduct)
{
    SetOption(kTarget, 13);
    m_session.SetSourceInfo([] { return static_cast<IMVDBDatabaseInfo2*>(nullptr); });
    const std::string body =
        "CREATE FUNCTION hr.f_twice(x integer) RETURNS integer AS 'SELECT x * 2' LANGUAGE sql;";
    CPreviewConverted target(nullptr);
    target.SetParserFolder(MV_BIN_DIR "/");
    target.Preview("Function", body, true);
    EXPECT_EQ(target.ShownText(), "Converting failed.");
    SetOption(
        507, std::string("<DatabaseInfo DbmsType=\"7\" MajorDbmsVersion=\"15\"><Functions/></DatabaseInfo>"));
    target.Preview("Function", body, true);
    const std::string shown = target.ShownText().toStdString();
    EXPECT_NE(shown.find("f_twice"), std::string::npos) << shown;
    EXPECT_NE(shown.find("RETURN"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Converting failed."), std::string::npos) << shown;
    EXPECT_EQ(shown.find("not converted"), std::string::npos) << shown;
}

} // namespace
