// The run's selection: project files, /F and /FF script lists, the merged project, table-list
// templates and the script files' text.
#include <libxml/parser.h>

#include "MVXslt.h"
#include "MigravaTestSupport.h"
#include "SourceStructure.h"

using MvMigravaTest::DriverTest;

namespace
{

namespace fs = std::filesystem;

// Drives the selection step of a run, partly through the driver that DriverTest holds and partly
// by calling the text functions directly. The driver tests write input files under m_folder, pass
// options to Read, call BuildOptions once Read has returned 0, and then look at the project XML,
// copy list and options text the driver built. The other tests hand literal strings or small files
// to functions such as MergeProjectText, ProjectRootText and ReadSourceFile and compare the
// results.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // An ofstream does not create folders: without this step the open fails silently and the file
    // is never written.
    fs::create_directories(path.parent_path());
    // Binary mode keeps line ends and zero bytes as given, and the temporary stream closes at the
    // end of the statement, so the file is complete before anything reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every DDLFile value of a script project, in order.
std::vector<std::string> DdlFiles(const std::string& project)
{
    std::vector<std::string> values;
    const std::string marker = "DDLFile=\"";
    // A value ends at the next quote, which works because a quote inside a value is written as
    // &quot;. Values come back still escaped.
    for (size_t at = project.find(marker); at != std::string::npos; at = project.find(marker, at + 1))
    {
        const size_t start = at + marker.size();
        values.push_back(project.substr(start, project.find('"', start) - start));
    }
    return values;
}

class SelectionTest : public DriverTest
{
protected:
    // A tree of input files: names with &, " and <, a sub-folder, a gif, one base with two extensions.
    fs::path MakeTree()
    {
        const fs::path tree = m_folder / "src";
        WriteBytes(tree / "base.sql", "select 1;");
        WriteBytes(tree / "a&b\"c<d.sql", "select 2;");
        WriteBytes(tree / "sub" / "base.sql", "select 3;");
        WriteBytes(tree / "logo.gif", "GIF89a");
        WriteBytes(tree / "x.sql", "select 4;");
        WriteBytes(tree / "x.txt", "select 5;");
        return tree;
    }
};

TEST_F(SelectionTest, ScriptTreeGivesRelativeOutputPathsAndWellFormedProject)
{
    const fs::path tree = MakeTree();
    WriteBytes(m_folder / "prj.xml",
               "\xEF\xBB\xBF<DatabaseInfo><SelectedObjects><Tables><Table name=\"t1\"/></Tables>"
               "<Scripts><Script name=\"old\" file=\"old.sql\"/></Scripts></SelectedObjects>"
               "</DatabaseInfo>");
    ASSERT_EQ(0, Read({"/D=x", "/DIR=" + (m_folder / "out").string(), "/TRACE",
                       "/PRJF=" + (m_folder / "prj.xml").string(), "/F=" + tree.string() + "/*.*"}));
    // The folder is made after Read and before BuildOptions, as the project's copy, migrava.xml,
    // is read from it below.
    fs::create_directories(m_folder / "out");
    ASSERT_EQ(0, Driver().BuildOptions());
    const std::string project = Driver().GetProjectXml();
    EXPECT_NE(std::string::npos, project.find("<Table name=\"t1\"/>"));
    // The /F files replace the scripts the project file listed, while its table selection stays.
    EXPECT_EQ(std::string::npos, project.find("old.sql"));
    std::vector<std::string> ddl = DdlFiles(project);
    // Sorting makes the comparison independent of the order in which the files are found.
    std::sort(ddl.begin(), ddl.end());
    // A name loses its extension unless two files in one folder share the base: x.sql and x.txt
    // become x_sql and x_txt. sub/base.sql does not clash with base.sql because its folder is part
    // of the name. The gif gives no script.
    EXPECT_EQ((std::vector<std::string>{"a&amp;b&quot;c&lt;d", "base", "sub/base", "x_sql", "x_txt"}), ddl);
    const std::string copy = (m_folder / "out" / "migrava.xml").string();
    EXPECT_EQ(project, MvMigravaTest::ReadWhole(copy));
    EXPECT_EQ(0, std::system(("xmllint --noout '" + copy + "'").c_str()));
    // The key is asserted first because at() throws when it is missing.
    ASSERT_EQ(1u, Driver().GetCopyList().count((tree / "logo.gif").string()));
    EXPECT_EQ("logo", Driver().GetCopyList().at((tree / "logo.gif").string()));
    EXPECT_FALSE(Driver().GetOptionsXml().empty());

    // The same files through an object list file: quoted, comma-ended and blank lines.
    const std::string first = project;
    // The three patterns together match the same files as the single *.* above.
    WriteBytes(m_folder / "list.txt", "\"" + tree.string() + "/*.sql\",\r\n\n   " + tree.string() +
                                          "/*.txt  \r\n\t\n" + tree.string() + "/*.gif\n");
    ASSERT_EQ(0, Read({"/D=x", "/FF=" + (m_folder / "list.txt").string()}));
    ASSERT_EQ(0, Driver().BuildOptions());
    std::vector<std::string> listed = DdlFiles(Driver().GetProjectXml());
    std::sort(listed.begin(), listed.end());
    // x_sql and x_txt stay apart here too, although different patterns of the list found them.
    EXPECT_EQ(ddl, listed);
}

TEST_F(SelectionTest, ProjectFileReading)
{
    // Relative, missing in the current folder, present in the output folder.
    WriteBytes(m_folder / "out" / "p.xml", "<DatabaseInfo><SelectedObjects/></DatabaseInfo>");
    ASSERT_EQ(0, Read({"/D=x", "/DIR=" + (m_folder / "out").string(), "/PRJF=p.xml"}));
    ASSERT_EQ(0, Driver().BuildOptions());
    // With no /F or /FF, the project file's text comes through unchanged.
    EXPECT_EQ("<DatabaseInfo><SelectedObjects/></DatabaseInfo>", Driver().GetProjectXml());

    EXPECT_EQ("", ProjectTextFromBytes("\xEF\xBB\xBF"));
    // Two of the three bytes are not a whole byte order mark, so they stay in the text.
    EXPECT_EQ("\xEF\xBB", ProjectTextFromBytes("\xEF\xBB"));
    EXPECT_EQ("<a n=\"Zürich\"/>", ProjectTextFromBytes("\xEF\xBB\xBF<a n=\"Zürich\"/>"));
    // Quotes, commas and blanks go from the ends of each line and empty lines are dropped, but the
    // blank inside "b c" stays.
    EXPECT_EQ("a|b c|d", ParseObjectListText("\"a\",\n\n b c \r\n\t,d,\n"));
}

TEST_F(SelectionTest, MergeKeepsTheSelectionAndReplacesScripts)
{
    const std::string generated = "<?xml version=\"1.0\" ?><DatabaseInfo><SelectedObjects><Scripts><Script "
                                  "name=\"n\" file=\"f\" DDLFile=\"d\" "
                                  "/></Scripts></SelectedObjects></DatabaseInfo>";
    // A project without a selection, or an empty one, gives way to the generated text whole,
    // prolog included. With nothing generated, the project stays as it is.
    EXPECT_EQ(generated, MergeProjectText("<DatabaseInfo/>", generated));
    EXPECT_EQ(generated, MergeProjectText("", generated));
    EXPECT_EQ("<p/>", MergeProjectText("<p/>", ""));
    EXPECT_EQ(
        "<DatabaseInfo><SelectedObjects><View name=\"v\"/><Scripts><Script name=\"n\" file=\"f\" "
        "DDLFile=\"d\" "
        "/></Scripts></SelectedObjects></DatabaseInfo>",
        MergeProjectText("<DatabaseInfo><SelectedObjects><View name=\"v\"/><Scripts><Script name=\"o\"/>"
                         "</Scripts></SelectedObjects></DatabaseInfo>",
                         generated));
    // The cut runs from the opening tag to the closing tag, so the line breaks on both sides
    // remain and meet as two.
    EXPECT_EQ(
        "<DatabaseInfo>\n\n<X/></DatabaseInfo>",
        RemoveSelectedObjects("<DatabaseInfo>\n<SelectedObjects>\n<Table name=\"a\"/>\n</SelectedObjects>\n"
                              "<X/></DatabaseInfo>"));
}

TEST_F(SelectionTest, AProjectStandsInsideAnotherDocumentWithoutItsProlog)
{
    // What the wizard, an editor or the script project write before the root element.
    const struct
    {
        const char* project;
        const char* root;
    } cases[] = {
        {"<?xml version=\"1.0\" ?><DatabaseInfo/>", "<DatabaseInfo/>"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DatabaseInfo><T/></DatabaseInfo>\n",
         "<DatabaseInfo><T/></DatabaseInfo>\n"},
        {"<!-- saved by hand -->\n<?pi x?><!DOCTYPE DatabaseInfo [<!ELEMENT DatabaseInfo "
         "ANY>]><DatabaseInfo/>",
         "<DatabaseInfo/>"},
        {"<DatabaseInfo><!-- kept --></DatabaseInfo>", "<DatabaseInfo><!-- kept --></DatabaseInfo>"},
        {"<?xml version=\"1.0\"", ""},
        {"<!-- open", ""},
        {"  \n", ""},
    };
    for (const auto& c : cases)
    {
        // The result starts at the root element. What follows stays, such as inner comments and a
        // last line break, and text that never reaches a root gives an empty string.
        EXPECT_EQ(c.root, ProjectRootText(c.project)) << c.project;
        // XML allows a declaration only at the very start of a document, so one left in the
        // project would make this wrapped text fail to parse.
        const std::string inside = "<ROOT>" + ProjectRootText(c.project) + "</ROOT>";
        xmlDocPtr document = xmlReadMemory(inside.data(), static_cast<int>(inside.size()), "p.xml", nullptr,
                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        EXPECT_NE(nullptr, document) << inside;
        // xmlFreeDoc accepts null, so a failed parse above needs no branch here.
        xmlFreeDoc(document);
    }
}

TEST_F(SelectionTest, FileWithoutFolderOrExtension)
{
    WriteBytes(m_folder / "src" / "README", "text");
    std::string project;
    CopyList copies;
    // The list joins its entries with "|". The first has no folder and matches no file made here,
    // so README alone becomes a script.
    BuildScriptProject("nofolder.sql|" + (m_folder / "src").string() + "/README", project, copies);
    EXPECT_EQ(std::vector<std::string>{"README"}, DdlFiles(project));
    EXPECT_NE(std::string::npos, project.find("file=\"" + (m_folder / "src" / "README").string() + "\""));
}

TEST_F(SelectionTest, TableListTemplates)
{
    const std::string written = ";List of tables\n;Generated by Migrava\n;Timestamp 1\n\nA\nB\n";
    EXPECT_EQ("A|B", TableListTemplate(written, "|"));
    EXPECT_EQ("A| B| C", TableListTemplate("A\r\nB\r\n\r\nC\r\n", "| "));
    // A leading semicolon alone does not make a line part of the header: ";x" is kept as an entry.
    EXPECT_EQ(";x|A", TableListTemplate(";x\nA", "|"));
}

TEST_F(SelectionTest, ScriptFilesKeepTheirWholeText)
{
    struct FileCase
    {
        std::string bytes;
        std::string text;
        bool utf8;
    };
    // The lengths are explicit because a string built from a plain literal ends at its first zero
    // byte: "ab\0cd" would shrink from 5 bytes to 2. The third case is a 2-byte mark and four
    // 2-byte characters, 10 bytes, and comes back as UTF-8.
    const FileCase cases[] = {
        {std::string("ab\0cd", 5), std::string("ab\0cd", 5), false},
        {"\xEF\xBB\xBFselect 'ü';", "select 'ü';", true},
        {std::string("\xFF\xFEs\0e\0l\0\xFC\0", 10), "selü", true},
        {"", "", false},
    };
    for (const FileCase& c : cases)
    {
        WriteBytes(m_folder / "f.sql", c.bytes);
        std::string text;
        bool utf8 = false;
        ASSERT_TRUE(ReadSourceFile((m_folder / "f.sql").string(), text, &utf8));
        EXPECT_EQ(c.text, text);
        // The flag is true for the files that open with a byte order mark, in UTF-8 or UTF-16, and
        // false for plain or empty ones.
        EXPECT_EQ(c.utf8, utf8);
    }
    std::string text;
    EXPECT_FALSE(ReadSourceFile((m_folder / "missing.sql").string(), text, nullptr));
    // Blanks around the path are trimmed. The last folder becomes the name, what precedes it the
    // path, and the file splits at its extension.
    EXPECT_EQ("<folder path=\"/src\" name=\"app\"><file name=\"main\" ext=\"srs\"/></folder>",
              Migrava::MakeFolderEntry(" /src/app/main.srs "));
    EXPECT_EQ("<folder path=\"a&amp;b\" name=\"c&lt;d\"><file name=\"e&quot;f\" ext=\"srs\"/></folder>",
              Migrava::MakeFolderEntry("a&b/c<d/e\"f.srs"));
}

} // namespace
