// A statement parsed by the parser library (Common grammar) runs through three fixture stages.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "CMVDBDatabaseInfo.h"
#include "CMVDBSQLTranslator.h"
#include "IMVDBSQLParser.h"
#include "MVXslt.h"
#include "RuleFiles.h"
#include "TranslatorTestSupport.h"

namespace
{

// Takes one SELECT through the whole path from text to translated tree. The parser library is
// loaded at run time and gives the serialized tree, which the translator then sends through the
// stages named in a rule map written by the test. The last two stages share a variable, so the
// final text proves both their order and that variables outlive a stage.
std::string ParseCommon(const std::string& statement)
{
    void* library = dlopen((std::string(MV_BIN_DIR) + "/MVParser.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(nullptr, library) << dlerror();
    if (library == nullptr)
        return std::string();
    auto create = reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(library, "MVDBLIBCreateInstance"));
    IMVDBPtr<IMVDBSQLParser> parser;
    EXPECT_EQ(0, create("IDIMVDBSQLParserMVParserCommon.dll", parser.GetVoidAddressOf(), nullptr));
    DB_VERSION_INFO common;
    common.primary.DbmsType = 40;
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(common));
    EXPECT_EQ(0, parser->set_DatabaseInfo(info.Get()));
    parser->set_Mode("");
    parser->set_Query(statement.c_str());
    EXPECT_EQ(0, parser->Parse(true));
    std::string serial;
    parser->get_SerialText(serial);
    // The text has already been copied, so the parser can be released here.
    parser.Clear();
    return serial;
}

TEST(ParsedStatementTest, CommonGrammarTreeRunsThroughThreeStages)
{
    const std::string serial = ParseCommon("SELECT a FROM t;");
    ASSERT_NE(std::string::npos, serial.find("<SQL>")) << serial;

    tt::RuleFolder folder;
    // The rule folder is a process-wide setting, so the end of the test sets it back to empty.
    SetRuleHostFolder(folder.Root());
    // This stylesheet and the next are not named in the map; as identity transforms they leave the
    // tree unchanged.
    folder.Write("rules/.Precompiled/LostSpace.crs", tt::Identity());
    folder.Write("rules/.Precompiled/CommentKeeperPrepare.crs", tt::Identity());
    folder.Write("rules/.Precompiled/identity.crs", tt::Identity());
    // Remembers the old name and writes the new one. The value-of must itself yield empty text, or
    // the next stage's exact match on t_new would fail.
    folder.Write("rules/Manual/rename.crs",
                 tt::Stylesheet(std::string(tt::kIdentityTemplate) +
                                "<xslt:template match=\"text()[.='t']\"><xslt:value-of "
                                "select=\"db:SetVariable('old', ., 'Names')\"/>t_new</xslt:template>"));
    // Reads the variable through a lower-case function name, so the function lookup has to ignore
    // case.
    folder.Write("rules/Auto/note.crs",
                 tt::Stylesheet(std::string(tt::kIdentityTemplate) +
                                "<xslt:template match=\"text()[.='t_new']\">t_new /* was <xslt:value-of "
                                "select=\"db:getvariable('old', 'Names')\"/> */</xslt:template>"));
    // Paths work with and without the .crs extension, and the type names the folder.
    folder.Write("rules/.dat/rules.dat",
                 "<XSLTMap><Stage><XSLT id=\"1\" type=\"Precompiled\" name=\"A\" path=\"identity.crs\"/>"
                 "<XSLT id=\"2\" type=\"Manual\" name=\"B\" path=\"rename\"/>"
                 "<XSLT id=\"3\" type=\"Auto\" name=\"C\" path=\"note\"/></Stage></XSLTMap>");

    IMVDBPtr<CMVDBDatabaseInfo> pg(
        new CMVDBDatabaseInfo(DB_VERSION_INFO(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1)));
    IMVDBPtr<CMVDBSQLTranslator> translator(new CMVDBSQLTranslator);
    translator->set_SourceDatabaseInfo(pg.Get());
    translator->set_TargetDatabaseInfo(pg.Get());
    ASSERT_EQ(0, translator->Init(""));
    ASSERT_EQ(0, translator->set_SourceSQLTree(xml::CreateXMLDocument(serial)));
    ASSERT_EQ(0, translator->Translate(nullptr, nullptr));
    MVDBXmlDocument tree;
    ASSERT_EQ(0, translator->get_TargetSQLTree(&tree));
    // The content is a newly allocated string, which the test must free with xmlFree.
    xmlChar* text = xmlNodeGetContent(reinterpret_cast<xmlNode*>(tree.get()));
    EXPECT_STREQ("SELECT a FROM t_new /* was t */;", reinterpret_cast<const char*>(text));
    xmlFree(text);
    SetRuleHostFolder("");
}

} // namespace
