// A script of a hundred thousand statements parses and serialises in one Parse. Too slow for
// the sanitizer build: it runs in the plain tree.
#include <gtest/gtest.h>

#include <string>

#include "CMVDBSQLParser.h"
#include "TestSupport.h"

using namespace sqlparsertest;

TEST(LargeScript, HundredThousandStatementsParseAndSerialise)
{
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Ansi", MV_BIN_DIR));
    auto info = MakeInfo(11);
    // Parsed in process whatever the size (the parser program is not built yet).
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
    while ((at = serial.find("<delimited_sql_statement>", at)) != std::string::npos)
    {
        ++statements;
        last = at++;
    }
    EXPECT_EQ(static_cast<size_t>(count), statements);
    EXPECT_NE(std::string::npos, serial.find(">99999<", last));
}
