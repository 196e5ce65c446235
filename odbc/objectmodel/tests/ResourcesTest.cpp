// Library resources: XML bytes as stored, the stylesheet table, the import inliner checked with
// xsltproc, and the library loader's results.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "MVDBResources.h"
#include "MVPackedContainer.h"
#include "MVResources.h"

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search restarts one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Runs the command through the shell and returns its standard output. status receives the raw
// pclose value, which is 0 when the command exits with 0, or -1 when the pipe cannot be opened.
std::string RunCommand(const std::string& command, int& status)
{
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    if (pipe == nullptr)
    {
        status = -1;
        return output;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    status = pclose(pipe);
    return output;
}

TEST(Resources, XmlResourceIsTheFileByteForByte)
{
    std::string text;
    ASSERT_EQ(LoadXmlResource(text, 9101), 0);
    EXPECT_EQ(text, ReadFile(std::string(MV_TEST_DIR) + "/tests/fixtures/Sample.xml"));
    EXPECT_EQ(LoadXmlResource(text, 9102), -1);
}

TEST(Resources, StylesheetTableHoldsTheIdsOfItsResources)
{
    InitXsltResourceTable();
    EXPECT_EQ(XsltResourceTable[0].ResourceId, 108);
    EXPECT_STREQ(XsltResourceTable[0].StylesheetId, "Common.xslt");
    EXPECT_STREQ(XsltResourceTable[8].ResourceName, "IDR_XSLT_GENERATE_SQLSCRIPT");
    EXPECT_STREQ(XsltResourceTable[9].StylesheetId, "MakeDepend\\templates.xslt");
    EXPECT_EQ(XsltResourceTable[10].ResourceId, 0);
}

// Containers that do not unpack: a header without its payload, and a container cut in the middle
// of its payload.
const std::string& CutContainer()
{
    // Being a function-local static, the text is built on the first call, so the namespace-scope
    // table below can use it during its own initialization. It also keeps the bytes alive that the
    // table entry points to.
    static const std::string cut = []
    {
        const std::string packed = MVPacked::PackResource(std::string(4000, 'x'), '1');
        return packed.substr(0, packed.size() / 2);
    }();
    return cut;
}
// The size 5 counts the characters of the literal without its terminator.
const MVResourceEntry kDamagedEntries[] = {
    {"XSLT", 9134, reinterpret_cast<const unsigned char*>("12.1."), 5},
    {"XSLT", 9135, reinterpret_cast<const unsigned char*>(CutContainer().data()), CutContainer().size()}};
// Declared after the array because objects in one source file are initialized in order. The count
// must match the number of entries.
const MVResourceRegistrar kDamagedRegistrar(kDamagedEntries, 2);

TEST(Resources, PackedStylesheetReadsAsItsSourceAndDamagedOnesFail)
{
    // Resource 134 is carried packed.
    std::string text;
    ASSERT_EQ(LoadXsltResource(text, 134), 0);
    EXPECT_EQ(text, ReadFile(std::string(MV_TEST_DIR) + "/tests/fixtures/PrimaryKey.xslt"));
    InitXsltResourceTable();
    EXPECT_STREQ(XsltResourceTable[7].StylesheetId, "PrimaryKey.xslt");

    for (int id : {9134, 9135})
    {
        // A failed load must leave the caller's string alone, so it is set to a known text again
        // for each id.
        text = "kept";
        EXPECT_EQ(LoadXsltResource(text, id), -1) << id;
        EXPECT_EQ(text, "kept");
    }
}

TEST(Resources, InlinedStylesheetIsOneStylesheetThatRuns)
{
    std::string text;
    ASSERT_EQ(GetXsltText(text, 135), 0);
    // The inlined stylesheets must lose their own XML declaration and closing tag, leaving one of
    // each for the whole text. Eight opening tags remain as comments, and no import element may be
    // left.
    EXPECT_EQ(Count(text, "<?xml version=\"1.0\"?>"), 1u);
    EXPECT_EQ(Count(text, "</xslt:stylesheet>"), 1u);
    EXPECT_EQ(Count(text, "<!--<xslt:stylesheet id="), 8u);
    EXPECT_EQ(Count(text, "xslt:import"), 0u);

    const std::string dir = ::testing::TempDir();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before xsltproc reads it.
    std::ofstream(dir + "objectmodel_inlined.xslt") << text;
    std::ofstream(dir + "objectmodel_input.xml")
        << "<DB><Table name=\"T\"><Index name=\"I\"/><PrimaryKey name=\"P\"/></Table></DB>";
    int status = 0;
    // Redirecting the error stream puts xsltproc's messages into the failure text, and a mere
    // warning would also break the exact comparison below.
    const std::string output = RunCommand(
        "xsltproc " + dir + "objectmodel_inlined.xslt " + dir + "objectmodel_input.xml 2>&1", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "Table T;\nIndex I;\nPrimaryKey P;\n");
}

TEST(Resources, UnresolvableReferencesLeaveTheTextUnchanged)
{
    // These are a name that is not in the table, an href without its closing quote, and an element
    // that is never closed.
    const char* cases[] = {
        "<x><xslt:import href=\"Unknown.xslt\"/></x>",
        "<x><xslt:import href=\"Table.xslt/></x>",
        "<x><xslt:include href=\"Table.xslt\"",
    };
    for (const char* c : cases)
    {
        std::string text = c;
        EXPECT_EQ(InlineXsltImports(text), -1) << c;
        EXPECT_EQ(text, c);
    }
    std::string plain = "<x>no references</x>";
    // Having nothing to inline counts as success, not as an error.
    EXPECT_EQ(InlineXsltImports(plain), 0);
    EXPECT_EQ(plain, "<x>no references</x>");
    // The upper-case href is resolved to the entry with the id Table.xslt, so the lookup must
    // ignore case.
    std::string included = "<a><xslt:include href=\"TABLE.XSLT\"/></a>";
    EXPECT_EQ(InlineXsltImports(included), 0);
    EXPECT_NE(included.find("<!--<xslt:stylesheet id=\"Table.xslt\""), std::string::npos);
}

TEST(LibraryLoader, AnswersMissingFileMissingExportAndTheFactoryResult)
{
    const std::string bin = MV_BIN_DIR;
    void* out = nullptr;
    IMVDBErrorInfo* error = nullptr;
    // A full path and a bare name must both answer -10 when there is no such library, and neither
    // may set the error object.
    EXPECT_EQ(CreateLibraryInstance((bin + "/NoSuchLibrary.dll").c_str(), "IDIMVDBUnknown", &out, &error),
              -10);
    EXPECT_EQ(CreateLibraryInstance("NoSuchLibrary.dll", "IDIMVDBUnknown", &out, &error), -10);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(
        CreateLibraryInstance((bin + "/objectmodel_noexport.dll").c_str(), "IDIMVDBUnknown", &out, &error),
        -11);
    EXPECT_EQ(CreateLibraryInstance((bin + "/objectmodel_testlib.dll").c_str(), "IDIMVDBOther", &out, &error),
              -7);
    // The file name is in upper case here and in lower case above, so the loader has to find the
    // library whatever the case of its name.
    ASSERT_EQ(
        CreateLibraryInstance((bin + "/OBJECTMODEL_TESTLIB.dll").c_str(), "IDIMVDBUnknown", &out, &error), 0);
    ASSERT_NE(out, nullptr);
    // A result of 0 shows that the caller held the last reference.
    EXPECT_EQ(static_cast<IMVDBUnknown*>(out)->Release(), 0);
}

} // namespace
