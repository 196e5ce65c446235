// A script of a hundred thousand statements parses and serialises in one Parse, in the child
// programs and in process alike. Too slow for the sanitizer build: it runs in the plain tree.
#include <gtest/gtest.h>

#include <string>

#include "CMVDBSQLParser.h"
#include "MVDBOptionAccess.h"
#include "TestSupport.h"

using namespace sqlparsertest;

TEST(LargeScript, HundredThousandStatementsParseAndSerialise)
{
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Ansi", MV_BIN_DIR));
    IMVDBPtr<CCaptureLog> log(new CCaptureLog);
    parser->set_Log(log.Get());
    // The default threshold: the child programs beside the library's build parse and serialise.
    CMVDBSQLParser::SetChildProgramFolder(MV_BIN_DIR);
    auto info = MakeInfo(11);
    ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
    ASSERT_EQ(0, parser->set_Mode(""));
    const int count = 100000;
    std::string script;
    for (int i = 0; i < count; ++i)
        script += "UPDATE t SET a = " + std::to_string(i) + ";\n";
    parser->set_Query(script.c_str());
    ASSERT_EQ(0, parser->Parse(true));
    EXPECT_FALSE(parser->HasUnexpectedTokens());
    std::string serial;
    parser->get_SerialText(serial);
    ASSERT_EQ(0u, serial.rfind("<?xml version=\"1.0\" ?><SQL>", 0)) << serial.substr(0, 200);
    // One flat statement list holding every statement in order.
    EXPECT_EQ(serial.find("<statements>"), serial.rfind("<statements>"));
    size_t statements = 0, at = 0, last = 0;
    while ((at = serial.find("<delimited_global_sql_statement>", at)) != std::string::npos)
    {
        ++statements;
        last = at++;
    }
    EXPECT_EQ(static_cast<size_t>(count), statements);
    EXPECT_NE(std::string::npos, serial.find(">99999<", last));
    EXPECT_NE(std::string::npos, log->traced.find("/MVParser /DBNAME=Ansi"));
    EXPECT_NE(std::string::npos, log->traced.find("/MVTranslator /XSLTPATH="));
    CMVDBSQLParser::SetChildProgramFolder("");

    // In process, with the threshold raised: the same serial text.
    int raised = 1 << 30;
    SetParam(info.Get(), "EXT_PARSER_SIZE", &raised);
    ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
    log->traced.clear();
    ASSERT_EQ(0, parser->Parse(true));
    EXPECT_EQ(std::string::npos, log->traced.find("MVParser: starting"));
    std::string inProcess;
    parser->get_SerialText(inProcess);
    EXPECT_TRUE(inProcess == serial);
}
