// The parser loader with the real parser library: library names, keeping or replacing a parser,
// raw parses with the Common and Ansi grammars, and the loader's failures.
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "CMVDBDatabaseInfo.h"
#include "ParserLoader.h"

namespace
{

DB_VERSION_INFO Product(int32_t type, int32_t subType = -1)
{
    DB_VERSION_INFO version;
    version.primary.DbmsType = type;
    version.primary.SubType = subType;
    return version;
}

IMVDBPtr<CMVDBDatabaseInfo> Info(int32_t type)
{
    return IMVDBPtr<CMVDBDatabaseInfo>(new CMVDBDatabaseInfo(Product(type)));
}

// The trailing slash is part of the value because the loader joins folder and library name as
// written; the Failures test passes MV_BIN_DIR without it and gets -10.
const std::string kBinFolder = std::string(MV_BIN_DIR) + "/";

class ParserLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        log = new CKeptLog();
        SetGlobalLog(log.Get());
    }
    // Clears the global log while the member still holds the object, so later code does not write
    // into this test's trace.
    void TearDown() override { SetGlobalLog(nullptr); }

    IMVDBPtr<CKeptLog> log;
};

} // namespace

TEST(ParserLibraryName, ProductsAndEditions)
{
    struct Case
    {
        int32_t type;
        int32_t subType;
        const char* name;
    };
    // The subtype matters for types 3, 8 and 45. With type 3, 1 and 3 pick their own library,
    // while 0 and -1 share one; with type 8, 2 gets the plain MVParser.dll. The numbers 90 and -5
    // get the Common library.
    const Case cases[] = {
        {0, -1, "MVParserDB2.dll"},
        {1, -1, "MVParserOracle.dll"},
        {3, 1, "MVParserSybaseASE.dll"},
        {3, 3, "MVParserSybaseIQ.dll"},
        {3, 0, "MVParserSybaseASA.dll"},
        {3, -1, "MVParserSybaseASA.dll"},
        {7, -1, "MVParserPostgreSQL.dll"},
        {8, 0, "MVParserEnterpriseDBPPSS.dll"},
        {8, 1, "MVParserEnterpriseDBPPAS.dll"},
        {8, 2, "MVParser.dll"},
        {11, -1, "MVParserAnsi.dll"},
        {35, -1, "MVParserIngres.dll"},
        {36, -1, "MVParserCommon.dll"},
        {37, -1, "MVParserCommon.dll"},
        {38, -1, "MVParserCommon.dll"},
        {39, -1, "MVParserFoxPro.dll"},
        {40, -1, "MVParserCommon.dll"},
        {41, -1, "MVParserCommon.dll"},
        {42, -1, "MVParserJava.dll"},
        {43, -1, "MVParserCPP.dll"},
        {44, -1, "MVParserCommon.dll"},
        {45, 1, "MVParserInformix4GLForm.dll"},
        {45, 0, "MVParserInformix4GL.dll"},
        {46, -1, "MVParserProgress.dll"},
        {66, -1, "MVParserABAP4.dll"},
        {84, -1, "MVParserTelonCOBOL.dll"},
        {85, -1, "MVParserCommon.dll"},
        {86, -1, "MVDBParserSybaseAPI.dll"},
        {87, -1, "MVDBParserOracleOCI.dll"},
        {88, -1, "MVDBParserCommonAPI.dll"},
        {89, -1, "MVDBParserMySQLAPI.dll"},
        {90, -1, "MVParserCommon.dll"},
        {-5, -1, "MVParserCommon.dll"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetParserLibraryName(Product(c.type, c.subType)), c.name) << c.type << "/" << c.subType;
}

TEST_F(ParserLoaderTest, LoadsTheGrammarOfTheProductAndParses)
{
    for (int32_t type : {40, 11})
    {
        IMVDBPtr<CMVDBDatabaseInfo> info = Info(type);
        IMVDBPtr<IMVDBSQLParser> parser;
        ASSERT_EQ(CreateParser(info.Get(), parser.GetAddressOf(), kBinFolder), 0) << log->trace;
        ASSERT_NE(parser.Get(), nullptr);
        // The trace keeps growing over both passes, so the number and the line end are part of the
        // search: "dbinfo = 11" cannot be satisfied by the line for 40.
        EXPECT_NE(log->trace.find("INFORMATION: CreateParser dbinfo = " + std::to_string(type) + "\n"),
                  std::string::npos);

        // A plain copy, needed because the parse takes the address of a raw pointer. The reference
        // stays with parser, so held is not released here.
        IMVDBSQLParser* held = parser.Get();
        std::string result = "untouched";
        std::string message;
        EXPECT_GE(RawParseQuery("SELECT a, b FROM t WHERE a = 1;", &held, &result, &message), 0);
        EXPECT_EQ(message, "OK!");
        EXPECT_NE(result.find("WHERE"), std::string::npos) << result;
        EXPECT_EQ(result.find("<?xml"), 0u) << result;

        // The grammars recover from a broken statement: it parses, its bytes kept in the tree.
        EXPECT_EQ(RawParseQuery("SELECT FROM WHERE ((;", &held, &result, &message), 0);
        EXPECT_EQ(message, "OK!");
        EXPECT_NE(result.find("SELECT FROM WHERE (("), std::string::npos) << result;

        // A parse the parser refuses leaves the result alone and passes on its error text.
        result = "untouched";
        EXPECT_LT(RawParseQuery("", &held, &result, &message), 0);
        // rfind with position 0 tests for a prefix, which leaves the line number and the rest of
        // the text open.
        EXPECT_EQ(message.rfind("Parser ERROR: line ", 0), 0u) << message;
        EXPECT_EQ(result, "untouched");
    }
}

TEST_F(ParserLoaderTest, KeepsAParserThatTakesTheInfoAndReplacesOneThatRefusesIt)
{
    IMVDBPtr<CMVDBDatabaseInfo> info = Info(40);
    std::vector<std::string> calls;
    IMVDBSQLParser* kept = new CStandInParser(0, &calls);
    kept->AddRef();
    IMVDBSQLParser* parser = kept;
    EXPECT_EQ(CreateParser(info.Get(), &parser, "/no/such/folder/"), 0);
    EXPECT_EQ(parser, kept);
    EXPECT_EQ(calls, (std::vector<std::string>{"set_DatabaseInfo", "set_DatabaseInfo", "set_Mode()"}));
    parser->Release();

    calls.clear();
    parser = new CStandInParser(-4, &calls);
    parser->AddRef();
    EXPECT_EQ(CreateParser(info.Get(), &parser, kBinFolder), 0);
    // The loader itself gives up the refused parser's reference and stores the new one in the same
    // variable. The Release at the end of the test therefore belongs to the new parser.
    EXPECT_EQ(calls, (std::vector<std::string>{"set_DatabaseInfo", "Release"}));
    EXPECT_NE(log->trace.find("ERROR: set_DatabaseInfo Failed (ERRNO=-4)\n"), std::string::npos);
    ASSERT_NE(parser, nullptr);
    std::string message;
    EXPECT_GE(RawParseQuery("SELECT 1;", &parser, nullptr, &message), 0);
    EXPECT_EQ(message, "OK!");
    parser->Release();
}

TEST_F(ParserLoaderTest, Failures)
{
    IMVDBSQLParser* parser = nullptr;
    EXPECT_EQ(CreateParser(nullptr, &parser, ""), -4);
    EXPECT_NE(log->trace.find("ERROR: pDatabaseInfo equals NULL\n"), std::string::npos);

    // An empty folder is the folder of the module holding the loader (this test program's,
    // where no parser library lies); a folder without a separator is joined as written.
    IMVDBPtr<CMVDBDatabaseInfo> info = Info(40);
    for (const std::string& folder : {std::string(), std::string(MV_BIN_DIR)})
    {
        // Without this, the second folder could pass on the error line left by the first.
        log->trace.clear();
        EXPECT_EQ(CreateParser(info.Get(), &parser, folder), -10) << folder;
        EXPECT_EQ(parser, nullptr);
        EXPECT_NE(log->trace.find("ERROR: CreateInstance of MVParser.dll Failed (ERRNO=-10)\n"),
                  std::string::npos);
    }

    // A product whose grammar the library lacks: the library answers, the parser is not made.
    IMVDBPtr<CMVDBDatabaseInfo> oracle = Info(1);
    EXPECT_LT(CreateParser(oracle.Get(), &parser, kBinFolder), 0);
    EXPECT_EQ(parser, nullptr);

    std::string message;
    // The pointer is still null from the failed creation, which is what makes the argument
    // invalid.
    EXPECT_EQ(RawParseQuery("SELECT 1;", &parser, nullptr, &message), -4);
    EXPECT_EQ(message, "RawParseQuery: Invalid argument!");
}

TEST_F(ParserLoaderTest, ParseSqlToXmlAnswersWithAnErrorElement)
{
    std::string out;
    // The return value is 0 even when nothing was parsed, so a caller learns of the failure from
    // the text in out.
    EXPECT_EQ(ParseSqlToXml("SELECT 1;", "NoSuchProduct", out), 0);
    EXPECT_EQ(out, "<Error>Unknown Database</Error>");
    // The loader's own folder holds no parser library here.
    EXPECT_EQ(ParseSqlToXml("SELECT 1;", "Common SQL", out), 0);
    EXPECT_EQ(out, "<Error>Can not create parser</Error>");
}
