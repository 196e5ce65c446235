// Rule folders and files: folder choice, fallbacks, packed files, and the import merge with its
// cycle check, checked against xsltproc.
#include <gtest/gtest.h>

#include <cstdlib>

#include "RuleFiles.h"
#include "TranslatorTestSupport.h"

namespace
{

// Gives each test a folder of its own as the rule host folder. The tests write rule files below it
// and then call the readers, which find them by relative name.
class RuleFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { SetRuleHostFolder(folder.Root()); }
    // The host folder and the parent setting are held outside the fixture, so a test that leaves
    // them changed would alter where later tests look for rules.
    void TearDown() override
    {
        SetRuleHostFolder("");
        SetRavantorParent(0);
    }
    tt::RuleFolder folder;
};

// Walks one host folder through its states: no rules, a file in the place of the folder, a real
// rules folder, and another folder name chosen by the parent setting.
TEST_F(RuleFilesTest, RuleFolderDecidesBetweenRulesAndCrs)
{
    EXPECT_TRUE(RulesFolderMissing());
    folder.Write("rules", "a file, not a folder");
    EXPECT_TRUE(RulesFolderMissing());

    // While the rules folder is missing, files are read from crs. Asking for crs.dat finds the
    // packed crs.dat_ and returns its unpacked text.
    folder.Write("crs/crs.dat_", MVPacked::PackResource("<XSLTMap/>"));
    std::string text;
    EXPECT_EQ(0, ReadRuleFile(text, "crs.dat"));
    EXPECT_EQ("<XSLTMap/>", text);

    // The plain file has to go first, since a folder of the same name cannot be created beside it.
    std::filesystem::remove(folder.Path("rules"));
    // From here on the same reader takes its files from rules instead of crs.
    folder.Write("rules/.dat/rules.dat", "<XSLTMap path=\"r\"/>");
    EXPECT_FALSE(RulesFolderMissing());
    EXPECT_EQ(0, ReadRuleFile(text, ".dat/rules.dat"));
    EXPECT_EQ("<XSLTMap path=\"r\"/>", text);

    // The setting changes the folder name to rules_KRT. That folder does not exist, so the rules
    // count as missing although rules is still there.
    SetRavantorParent(1);
    EXPECT_STREQ("rules_KRT", GetRulesFolderName());
    EXPECT_TRUE(RulesFolderMissing());
}

TEST_F(RuleFilesTest, StylesheetFallbacksInOrder)
{
    folder.Write("rules/Auto/.keep", "");
    // Each stem has a single file on disk, so a case passes only if the lookup gets as far as that
    // ending. A request for .xslt goes on to .crs and .cr, with and without the underscore.
    struct Case
    {
        const char* present;
        const char* asked;
    } cases[] = {
        {"Auto/x.crs_", "Auto/x.crs"},
        {".Precompiled/y.xslt_", ".Precompiled/y.xslt"},
        {".Precompiled/z.crs", ".Precompiled/z.xslt"},
        {".Precompiled/w.crs_", ".Precompiled/w.xslt"},
        {".Precompiled/v.cr", ".Precompiled/v.xslt"},
        {".Precompiled/u.cr_", ".Precompiled/u.xslt"},
    };
    for (const Case& c : cases)
    {
        const std::string path = std::string("rules/") + c.present;
        // A trailing underscore marks the packed form, and the file must be written packed for the
        // loader to give back the same text.
        const bool packed = path.back() == '_';
        if (packed)
            folder.WritePacked(path, "<p/>");
        else
            folder.Write(path, "<p/>");
        std::string text;
        EXPECT_EQ(0, LoadRuleStylesheet(text, c.asked)) << c.asked;
        EXPECT_EQ("<p/>", text) << c.asked;
    }
    // Starts with old content to show that a failed load empties the text, so a caller cannot go
    // on with the previous stylesheet.
    std::string text = "old";
    EXPECT_EQ(-1, LoadRuleStylesheet(text, "Auto/none.crs"));
    EXPECT_TRUE(text.empty());
}

TEST_F(RuleFilesTest, DamagedPackedFileIsAFailureNotText)
{
    std::string packed = MVPacked::PackResource("<xslt:stylesheet/>");
    // Cuts the last four bytes, so the start still looks packed but the data is incomplete.
    packed.resize(packed.size() - 4);
    // The name has no underscore: that this file is packed can be seen from its content alone. The
    // load has to fail and not hand the packed bytes on as a stylesheet.
    folder.Write("rules/.Precompiled/bad.crs", packed);
    std::string text;
    EXPECT_EQ(-1, LoadRuleStylesheet(text, ".Precompiled/bad.crs"));
    EXPECT_TRUE(text.empty());
    folder.Write("rules/.dat/rules.dat", "12.0.garbage");
    EXPECT_EQ(-1, ReadRuleFile(text, ".dat/rules.dat"));
}

// No rules folder exists here, so the names are looked up below crs. The result code tells whether
// the file was found; the flag comes back separately.
TEST_F(RuleFilesTest, CheckPackedRuleFileReportsTheContainerFlag)
{
    folder.WritePacked("crs/a.crs", "<a/>", '1');
    folder.Write("crs/b.crs", "<b/>");
    char flag = '0';
    EXPECT_EQ(0, CheckPackedRuleFile(flag, "a.crs"));
    EXPECT_EQ('1', flag);
    // Put back because the first call left 1 in it. The check below asks that a plain file does
    // not raise the flag.
    flag = '0';
    EXPECT_EQ(0, CheckPackedRuleFile(flag, "b.crs"));
    EXPECT_EQ('0', flag);
    EXPECT_EQ(-1, CheckPackedRuleFile(flag, "c.crs"));
}

// A chain main -> common.xslt (packed) -> deep.crs, with an include; the merged text is one
// stylesheet that xsltproc compiles and runs.
TEST_F(RuleFilesTest, ImportChainMergesIntoOneStylesheetThatXsltprocRuns)
{
    // The import asks for common.xslt and gets the packed file. Its XML declaration must be
    // dropped in the merge, because a declaration is legal only at the very start of a document.
    folder.WritePacked("rules/.Precompiled/common.xslt_",
                       "<?xml version=\"1.0\"?>" + std::string(tt::kXsltOpen) +
                           "<xslt:import href=\"deep.crs\"/>"
                           "<xslt:template match=\"b\"><B/></xslt:template>" +
                           tt::kXsltClose);
    // A start tag holding "--" (in a namespace URI) would break a comment around it.
    folder.Write("rules/.Precompiled/deep.crs",
                 "<xslt:stylesheet version=\"1.0\" xmlns:xslt=\"http://www.w3.org/1999/XSL/Transform\" "
                 "xmlns:x=\"urn:a--b\"><xslt:template match=\"c\"><C/></xslt:template></xslt:stylesheet>");
    folder.Write("rules/.Precompiled/inc.xslt",
                 tt::Stylesheet("<xslt:template match=\"d\"><D/></xslt:template>"));
    // The main text uses both an import and an include, one of them with a blank before the
    // closing slash, so both spellings must be recognized.
    std::string text = tt::Stylesheet("<xslt:import href=\"common.xslt\"/><xslt:include href=\"inc.xslt\" />"
                                      "<xslt:template match=\"/r\"><out><xslt:apply-templates/></out>"
                                      "</xslt:template>");
    std::string failed;
    ASSERT_EQ(0, InlineRuleImports(text, &failed)) << failed;
    // Even a comment naming the replaced element would fail this check.
    EXPECT_EQ(std::string::npos, text.find("import"));
    EXPECT_EQ(std::string::npos, text.find("include"));

    folder.Write("merged.xsl", text);
    folder.Write("in.xml", "<r><b/><c/><d/></r>");
    // Errors go to the same file as the result, so the assertion below can print what xsltproc
    // complained about.
    const std::string command = "xsltproc " + folder.Path("merged.xsl") + " " + folder.Path("in.xml") +
                                " > " + folder.Path("out.xml") + " 2>&1";
    ASSERT_EQ(0, std::system(command.c_str())) << folder.Read("out.xml");
    // B comes from common.xslt, C from deep.crs two levels down, and D from the include; a
    // template lost in the merge would leave its element out.
    EXPECT_NE(std::string::npos, folder.Read("out.xml").find("<out><B/><C/><D/></out>"));
}

TEST_F(RuleFilesTest, CyclesAndBrokenReferencesFailAndKeepTheText)
{
    // A file that imports itself is the shortest cycle. The next two files form a longer one, an
    // include in a and an import in b, so the check must follow both kinds of reference together.
    folder.Write("rules/.Precompiled/self.crs", tt::Stylesheet("<xslt:import href=\"self.crs\"/>"));
    folder.Write("rules/.Precompiled/a.crs", tt::Stylesheet("<xslt:include href=\"b.crs\"/>"));
    folder.Write("rules/.Precompiled/b.crs", tt::Stylesheet("<xslt:import href=\"a.crs\"/>"));
    // failed is a text the reported name must contain. For the unterminated href it is empty, and
    // an empty text is found in any string, so that row checks just the result code and the
    // unchanged text.
    struct Case
    {
        std::string text;
        std::string failed;
    } cases[] = {
        {tt::Stylesheet("<xslt:import href=\"self.crs\"/>"), "self.crs"},
        {tt::Stylesheet("<xslt:import href=\"a.crs\"/>"), "a.crs"},
        {tt::Stylesheet("<xslt:import href=\"missing.crs\"/>"), "missing.crs"},
        {tt::Stylesheet("<xslt:import href=\"open"), ""},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        std::string failed;
        EXPECT_EQ(-1, InlineRuleImports(text, &failed)) << c.text;
        EXPECT_NE(std::string::npos, failed.find(c.failed)) << c.text;
        // The merge may not leave a half-replaced text behind: after a failure the caller still
        // holds what it passed in.
        EXPECT_EQ(c.text, text);
    }
}

} // namespace

// The build's layout step mirrors the rule folder, its precompiled/ and dat/ as .Precompiled/ and
// .dat/: a file removed from the source leaves the laid-out folder with its packed copy, while
// files other steps place there stay.
TEST(RuleLayoutTest, LayoutMirrorsTheSourceFolderAcrossRuns)
{
    tt::RuleFolder folder;
    folder.Write("src/dat/rules.dat", "<XSLTMap/>");
    folder.Write("src/precompiled/DDL/Old", "old");
    folder.Write("src/precompiled/Keep.xslt", "keep");
    // Exists before the first run and has no counterpart in the source, so the layout step must
    // leave it alone in both runs.
    folder.Write("dest/.Precompiled/tree2serial.crs", "placed by another step");
    // cp takes the place of the packer, so a packed copy here is a plain copy under the name with
    // the underscore. Both runs get the same manifest path.
    const std::string run = "cmake -DSOURCE=" + folder.Path("src") + " -DDEST=" + folder.Path("dest") +
                            " -DMVPACK=cp -DMANIFEST=" + folder.Path("manifest") +
                            " -P " MV_SOURCE_DIR "/translator/LayOutRules.cmake";
    ASSERT_EQ(0, std::system(run.c_str()));
    for (const char* f : {"dest/.Precompiled/DDL/Old", "dest/.Precompiled/DDL/Old_", "dest/.dat/rules.dat_"})
    {
        EXPECT_TRUE(std::filesystem::exists(folder.Path(f))) << f;
    }

    // Only the source file is removed; the second run has to find out that its two copies are left
    // over.
    std::filesystem::remove(folder.Path("src/precompiled/DDL/Old"));
    ASSERT_EQ(0, std::system(run.c_str()));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("dest/.Precompiled/DDL/Old")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("dest/.Precompiled/DDL/Old_")));
    // The folder had no other file in it, so it goes too.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("dest/.Precompiled/DDL")));
    for (const char* f :
         {"dest/.Precompiled/Keep.xslt", "dest/.Precompiled/Keep.xslt_", "dest/.Precompiled/tree2serial.crs"})
    {
        EXPECT_TRUE(std::filesystem::exists(folder.Path(f))) << f;
    }
}
