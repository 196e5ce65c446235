// Translator throughput: one parsed statement replicated into trees of 1,000 and 10,000
// statements, run through identity, rename, variable and look-up stages; prints statements per second.
#include <dlfcn.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CMVDBDatabaseInfo.h"
#include "CMVDBSQLTranslator.h"
#include "IMVDBSQLParser.h"
#include "MVXslt.h"
#include "RuleFiles.h"

namespace
{

// Start of every stylesheet below, which must add its own closing tag. The template copies each
// node as it is; a template for a certain text has a higher default priority and so replaces the
// copy for that text only.
const char* kOpen =
    "<xslt:stylesheet version=\"1.0\" xmlns:xslt=\"http://www.w3.org/1999/XSL/Transform\" "
    "xmlns:db=\"urn:DatabaseInfo\" exclude-result-prefixes=\"db\">"
    "<xslt:template match=\"@*|node()\"><xslt:copy><xslt:apply-templates select=\"@*|node()\"/>"
    "</xslt:copy></xslt:template>";

// Makes the missing folders first. The stream is a temporary, so the file is written out and
// closed when the statement ends.
void Write(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Loads the parser library, parses the statement and returns its tree as text. A failure at any
// step gives an empty string, which main reports.
std::string Parse(const std::string& folder, const std::string& statement)
{
    // The library is not unloaded again: the parser object is released when this function returns,
    // and its code must still be in memory then.
    void* library = dlopen((folder + "/MVParser.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return std::string();
    auto create = reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(library, "MVDBLIBCreateInstance"));
    IMVDBPtr<IMVDBSQLParser> parser;
    // The factory returns 0 on success and puts the new object into the smart pointer, which
    // releases it later.
    if (create == nullptr ||
        create("IDIMVDBSQLParserMVParserCommon.dll", parser.GetVoidAddressOf(), nullptr) != 0)
        return std::string();
    DB_VERSION_INFO common;
    common.primary.DbmsType = 40;
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(common));
    // The database information, mode and query are all set before Parse, which takes only a flag.
    parser->set_DatabaseInfo(info.Get());
    parser->set_Mode("");
    parser->set_Query(statement.c_str());
    if (parser->Parse(false) != 0)
        return std::string();
    std::string serial;
    parser->get_SerialText(serial);
    return serial;
}

// The statement's tree repeated count times under one root.
MVDBXmlDocument Replicate(const std::string& serial, int count)
{
    // Turns the children of the root into text once, joins that text count times and parses the
    // result. Null if the single tree cannot be read.
    MVDBXmlDocument one = xml::CreateXMLDocument(serial);
    if (!one)
        return nullptr;
    std::string body;
    xmlNode* root = xmlDocGetRootElement(one.get());
    for (xmlNode* child = root->children; child != nullptr; child = child->next)
    {
        // The buffer's text is copied into body before the buffer is freed. A new one is made for
        // each child, since a dump is added to what a buffer already holds.
        xmlBuffer* buffer = xmlBufferCreate();
        xmlNodeDump(buffer, one.get(), child, 0, 0);
        body.append(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
        xmlBufferFree(buffer);
    }
    std::string text = "<SQL>";
    for (int i = 0; i < count; ++i)
        text += body;
    return xml::CreateXMLDocument(text + "</SQL>");
}

// Gives statements per second for one translation of count statements, or 0 if it fails: 10,000
// statements in 2 seconds give 5,000.
double Rate(CMVDBSQLTranslator& translator, const std::string& serial, int count)
{
    // The tree is built before the clock starts, so only the translation is measured.
    translator.set_SourceSQLTree(Replicate(serial, count));
    const auto start = std::chrono::steady_clock::now();
    if (translator.Translate(nullptr, nullptr) != 0)
        return 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return count / seconds;
}

} // namespace

// Exit code 0 means that the speed holds up on the large tree, 1 that a step failed and 2 that the
// large tree is too slow. The first argument is the folder of the parser library, by default the
// current one.
int main(int argc, char** argv)
{
    const std::string binFolder = argc > 1 ? argv[1] : ".";
    // The stages below look for the texts a, b, t and 1 of this statement. With another statement
    // their templates might match nothing, and the figures would measure plain copying.
    const std::string serial = Parse(binFolder, "SELECT a, b FROM t WHERE a = 1;");
    if (serial.empty())
    {
        std::fprintf(stderr, "cannot parse the statement with %s/MVParser.so\n", binFolder.c_str());
        return 1;
    }
    // mkdtemp writes the final name into this array, so it cannot be a constant string.
    char pattern[] = "/tmp/mvbench.XXXXXX";
    const std::string root = mkdtemp(pattern);
    Write(root + "/rules/.Precompiled/LostSpace.crs", std::string(kOpen) + "</xslt:stylesheet>");
    Write(root + "/rules/.Precompiled/CommentKeeperPrepare.crs", std::string(kOpen) + "</xslt:stylesheet>");
    Write(root + "/rules/.Precompiled/identity.crs", std::string(kOpen) + "</xslt:stylesheet>");
    Write(root + "/rules/.Precompiled/rename.crs",
          std::string(kOpen) +
              "<xslt:template match=\"text()[.='t']\">t_new</xslt:template></xslt:stylesheet>");
    // Stores the text under a name and reads it back at once. The statement holds a twice, so this
    // can happen twice for each copy.
    Write(root + "/rules/.Precompiled/vars.crs",
          std::string(kOpen) +
              "<xslt:template match=\"text()[.='a']\"><xslt:value-of select=\"db:SetVariable('a', "
              "., 'g')\"/><xslt:value-of select=\"db:GetVariable('a', 'g')\"/></xslt:template>"
              "</xslt:stylesheet>");
    // Node-set variables and nodeset through the dispatch table, once per statement.
    Write(root + "/rules/.Precompiled/calls.crs",
          std::string(kOpen) +
              "<xslt:template match=\"text()[.='b']\"><xslt:value-of select=\"db:SetVariableXML('b', .., "
              "'g')\"/>"
              "<xslt:value-of select=\"db:nodeset('&lt;x>b&lt;/x>')/x[count(db:GetVariableXML('b', 'g')) = "
              "1]\"/>"
              "</xslt:template></xslt:stylesheet>");
    // Name translation and cached table look-ups, once per statement.
    Write(root + "/rules/.Precompiled/lookups.crs",
          std::string(kOpen) +
              "<xslt:template match=\"text()[.='1']\"><xslt:value-of select=\"substring-after("
              "db:TranslateObjectNameStr('Table', 's', 't', '', '', '', '', 0, 1), '__MV_DELIM_DOT__')\"/>"
              "<xslt:value-of select=\"count(db:TranslateObjectName('Column', '', 't', 'a', '', '', '', 0, 0)"
              "//sql_identifier) + count(db:GetTableColumns('s', 't')//Error)\"/>"
              "</xslt:template></xslt:stylesheet>");
    // Lists the five stages with the files written above; a stage's path must name one of them.
    Write(root + "/rules/.dat/rules.dat",
          "<XSLTMap><Stage><XSLT id=\"1\" type=\"Precompiled\" name=\"IDENTITY\" path=\"identity.crs\"/>"
          "<XSLT id=\"2\" type=\"Precompiled\" name=\"RENAME\" path=\"rename.crs\"/>"
          "<XSLT id=\"3\" type=\"Precompiled\" name=\"VARS\" path=\"vars.crs\"/>"
          "<XSLT id=\"4\" type=\"Precompiled\" name=\"CALLS\" path=\"calls.crs\"/>"
          "<XSLT id=\"5\" type=\"Precompiled\" name=\"LOOKUPS\" path=\"lookups.crs\"/></Stage></XSLTMap>");
    // Set once the rule files exist and before Init.
    SetRuleHostFolder(root);
    IMVDBPtr<CMVDBDatabaseInfo> pg(
        new CMVDBDatabaseInfo(DB_VERSION_INFO(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1)));
    IMVDBPtr<CMVDBSQLTranslator> translator(new CMVDBSQLTranslator);
    translator->set_SourceDatabaseInfo(pg.Get());
    translator->set_TargetDatabaseInfo(pg.Get());
    // The result is judged only at the end, so that the temporary folder is removed after a
    // failure too.
    int result = translator->Init("");
    // Its rate is dropped: without this run the measurement of the small tree would include the
    // compiling, and the ratio would look too good.
    Rate(*translator, serial, 100); // warm-up: compiles the stages
    const double small = Rate(*translator, serial, 1000);
    const double large = Rate(*translator, serial, 10000);
    // Only after the last translation, as the stages come from these files.
    std::filesystem::remove_all(root);
    std::printf("1000 statements: %.0f statements/s\n10000 statements: %.0f statements/s\nratio: %.2f\n",
                small, large, small > 0 ? large / small : 0.0);
    if (result != 0 || small <= 0 || large <= 0)
        return 1;
    // Time that grows in line with the tree keeps both rates about equal; time that grows with its
    // square would leave about a tenth. With 1,000 statements per second on the small tree, 700 on
    // the large one still passes.
    return large >= 0.7 * small ? 0 : 2;
}
