// Object-name templates of a database comparison from the project's schemas.
#include "CompareTemplates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "Migrava.h"

namespace
{

// A project with two schemas, one with a target and one without, is turned into name templates in
// three ways that must agree: by the function itself, by the driver's list for its object kinds,
// and by the stylesheet run in an external xsltproc. HR gives "HR.*" for the first database and
// "H2.*" for the second, while SALES keeps its own name on both sides.
const char* const kProject = "<Project><SelectedObjects><schemas>"
                             "<schema name=\"HR\" target=\"H2\"/><schema name=\"SALES\"/>"
                             "</schemas></SelectedObjects></Project>";

} // namespace

TEST(CompareTemplates, SchemasOrTheirTargetsBecomePatterns)
{
    EXPECT_EQ(CreateCompareTemplate(true, kProject), "HR.*,SALES.*");
    EXPECT_EQ(CreateCompareTemplate(false, kProject), "H2.*,SALES.*");
    EXPECT_EQ(CreateCompareTemplate(true, "<Project><SelectedObjects/></Project>"), "");
    // Malformed XML gives the same empty template as a project without schemas, not an exception.
    EXPECT_EQ(CreateCompareTemplate(true, "<Project"), "");

    char* argv[] = {const_cast<char*>("Migrava"), nullptr};
    Migrava driver(1, argv);
    std::vector<std::string> lists{"stale"};
    driver.CreateTemplateListsForCompare(lists, false, kProject);
    ASSERT_EQ(lists.size(), 17u);
    // Every kind reads the project's target schemas; the stale entry is gone.
    EXPECT_EQ(lists, std::vector<std::string>(17, "H2.*,SALES.*"));
}

TEST(CompareTemplates, XsltprocRunsTheStylesheet)
{
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/mv_compare_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string sheet = std::string(folder) + "/t.xslt", input = std::string(folder) + "/p.xml",
                      output = std::string(folder) + "/out.txt";
    std::ofstream(sheet) << CompareTemplateStylesheet();
    std::ofstream(input) << kProject;
    // The value of --param is an XPath expression, hence false() and not a plain word. The single
    // quotes keep the shell from reading its parentheses.
    const std::string command = "xsltproc --param first 'false()' " + sheet + " " + input + " > " + output;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, which has to be decoded before the exit code can be
    // compared.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(output);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "<X>H2.*,SALES.*</X>\n");
    // rmdir removes only an empty folder, so the files go first.
    for (const std::string& file : {sheet, input, output})
        std::remove(file.c_str());
    rmdir(folder);
}
