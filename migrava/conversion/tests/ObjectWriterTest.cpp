// Texts of converted object files: terminators per kind and target, headers, whole-file writes.
#include "ObjectWriter.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <utility>
#include <vector>

// The terminator depends on kind, target, source, target version and delimiter together, so each
// row fixes all five and gives the exact text expected. A new rule in TerminateBody needs a row
// here, and a changed row means changed files for that target.
TEST(ObjectWriter, TerminatorTable)
{
    // A major of -1 means that no version is given. For target 4 the procedure rows treat it like
    // 5, with DELIMITER lines, while version 4 gets a plain semicolon.
    struct Case
    {
        int kind, target, source, major;
        const char* delimiter;
        const char* body;
        const char* out;
    };
    const Case cases[] = {
        {0, 2, 1, -1, "\nGO", "T", "T\n\n"},
        {2, 7, 1, -1, ";", "V", "V\n\n"},
        {2, 2, 1, -1, "\nGO", "V", "V\n\nGO\n\n"},
        {2, 2, 6, -1, "\nGO", "V; \n", "V;\n\n"},
        {2, 2, 27, -1, "\nGO", "V \n", "V\n\nGO\n\n"},
        {3, 4, 1, 5, ";", "CREATE SYNONYM s FOR t", "CREATE SYNONYM s FOR t\n\n"},
        {3, 4, 1, 5, ";", "x CREATE PROCEDURE p", "x CREATE PROCEDURE p//\n\n"},
        {3, 2, 1, -1, "\nGO", "S", "S\nGO\n\n"},
        {4, 1, 1, -1, ";", "U", "U\n\n"},
        {5, 30, 1, -1, ";", "S", "S\n\n"},
        {5, 7, 1, -1, ";", "S", "S;\n\n"},
        {6, 1, 1, -1, ";", "P", "P\n/\n\n"},
        {6, 1, 2, -1, ";", "P\n/\r\n", "P\n/\n\n"},
        {6, 1, 2, -1, ";", "P /* c */\n", "P /* c */\n/\n\n"},
        {6, 0, 1, -1, ";", "P", "P\n#\n\n"},
        {6, 0, 1, -1, "@", "P", "P@\n\n"},
        {6, 13, 1, -1, ";", "P", "P\nGO\n\n"},
        {6, 4, 1, 5, ";", "P", "DELIMITER //\nP//\n\nDELIMITER ;\n"},
        {6, 4, 1, -1, ";", "P", "DELIMITER //\nP//\n\nDELIMITER ;\n"},
        // An object left out whole is its comment alone: no empty statement for the client.
        {6, 4, 7, -1, ";", "/* Migrava: not converted (x): CREATE FUNCTION f() ... */;\n",
         "/* Migrava: not converted (x): CREATE FUNCTION f() ... */\n\n"},
        {3, 4, 7, 5, ";", "-- note\n/* Migrava: not converted (x): CREATE PROCEDURE p() */;",
         "-- note\n/* Migrava: not converted (x): CREATE PROCEDURE p() */\n\n"},
        {6, 4, 1, 4, ";", "P", "P;\n\n"},
        {6, 7, 1, -1, ";", "P", "P\n\n"},
        {6, 27, 6, -1, ";", "P", "P\n\n"},
        {6, 27, 1, -1, ";", "P", "P;\n\n"},
        {6, 2, 1, -1, "\nGO", "P", "P\nGO\n\n"},
        {7, 1, 1, -1, ";", "F", "F\n/\n\n"},
        {7, 7, 1, -1, ";", "F", "F;\n\n"},
        {7, 10, 1, -1, ";", "F", "F\n\n"},
        {8, 0, 1, -1, ";", "G", "G\n#\n\n"},
        {8, 0, 1, -1, "@", "G", "G\n\n"},
        {8, 1, 1, -1, ";", "G", "G\n/\n\n"},
        {8, 4, 1, 5, ";", "G", "DELIMITER //\nG//\n\nDELIMITER ;\n"},
        // A MySQL statement of comments only keeps no delimiter: the client would send it empty.
        {7, 4, 1, 5, ";", "/* a */;\n\n", "/* a */\n\n"},
        {5, 4, 1, 5, ";", "-- a\n/* b * / */\n ;", "-- a\n/* b * / */\n\n"},
        {7, 4, 1, 5, ";", "/* a */ SELECT 1;", "DELIMITER //\n/* a */ SELECT 1;//\n\nDELIMITER ;\n"},
        {7, 4, 1, 5, ";", "/*!50003 SET x = 1 */;",
         "DELIMITER //\n/*!50003 SET x = 1 */;//\n\nDELIMITER ;\n"},
        {9, 4, 1, 5, "$", "K", "K$\n\n"},
        {9, 30, 1, -1, ";", "K", "K\n#\n\n"},
        {9, 30, 1, -1, "\n/", "K\n/ \n", "K\n/ \n\n\n"},
        {9, 9, 1, -1, ";", "K", "K\n\n"},
        {12, 1, 1, -1, ";", "U", "U\n/\n\n"},
        {12, 2, 1, -1, ";", "U", "U;\n\n"},
        {14, 1, 1, -1, ";", "M", "M;\n\n"},
        {16, 7, 1, -1, ";", "E", "E;\n\n"},
        // A MySQL event's body may be BEGIN ... END.
        {16, 4, 4, 5, ";", "E BEGIN a; b; END", "DELIMITER //\nE BEGIN a; b; END//\n\nDELIMITER ;\n"},
        {1, 7, 1, -1, ";", "D", ""},
        {17, 7, 1, -1, ";", "C", ""},
    };
    for (const Case& c : cases)
    {
        // A new run for each row, so no setting carries over from the row before.
        TerminatorRun run;
        run.targetId = c.target;
        run.sourceId = c.source;
        run.targetMajorVersion = c.major;
        run.delimiter = c.delimiter;
        bool flag = false;
        EXPECT_EQ(TerminateBody(c.kind, c.body, run, flag), c.out)
            << c.kind << " " << c.target << " " << c.body;
        // The flag goes up only for a kind 3 text ended with //, such as the one holding CREATE
        // PROCEDURE. Procedures and functions also end in // but bring their own DELIMITER lines,
        // so there it stays false.
        EXPECT_EQ(flag, c.kind == 3 && std::string(c.out).find("//") != std::string::npos);
    }
    TerminatorRun oracle;
    oracle.targetId = 1;
    oracle.withoutDelimiter = true;
    bool flag = false;
    // Compared with the usual "P\n/\n\n" only the slash is gone; the line ends around it stay.
    EXPECT_EQ(TerminateBody(6, "P", oracle, flag), "P\n\n\n");
}

TEST(ObjectWriter, LineEndsKindNamesAndHeaders)
{
    // Each form of line end becomes one LF: the pairs CR LF and LF CR count once, not twice, and a
    // lone CR counts as well.
    EXPECT_EQ(ValidateOutput("a\r\nb\n\rc\rd\n"), "a\nb\nc\nd\n");
    // A quoted name keeps its bytes; a quote in a literal or a comment opens none, and a quoted run
    // longer than any name is text.
    const std::string longRun = "\"" + std::string(kLongestQuotedName, 'x') + "\r\"";
    // In the second row the doubled quote does not close the name, so the first CR is kept and the
    // one after the closing quote changes. The last row holds kLongestQuotedName letters and a CR,
    // one character too many for a name, so its CR is changed like any other text.
    const std::vector<std::pair<std::string, std::string>> kept = {
        {"CREATE TABLE \"cr\rname\" (`c\rr` int,\r\n `crlf\r\nx` int);\r\n",
         "CREATE TABLE \"cr\rname\" (`c\rr` int,\n `crlf\r\nx` int);\n"},
        {"\"q\"\"\r\"\r", "\"q\"\"\r\"\n"},
        {"'it\"s'\r\"a\rb\"", "'it\"s'\n\"a\rb\""},
        {"-- it\"s\r\"a\rb\"\r", "-- it\"s\n\"a\rb\"\n"},
        {"/* \" */ \"a\rb\" /* \r */", "/* \" */ \"a\rb\" /* \n */"},
        {"'a\rb' \"unclosed\r", "'a\nb' \"unclosed\n"},
        {longRun, longRun.substr(0, longRun.size() - 2) + "\n\""},
    };
    for (const auto& [text, expected] : kept)
        EXPECT_EQ(ValidateOutput(text), expected) << text;
    // These words open the header line of a written file, so changing one changes the files.
    EXPECT_EQ(KindDefinitionName(6), "Stored procedure");
    EXPECT_EQ(KindDefinitionName(12), "User defined type");
    EXPECT_EQ(KindDefinitionName(2), "View");

    ObjectHeader header;
    header.opener = "/*";
    header.closer = "*/";
    header.definition = "Function";
    header.fullName = "hr.f";
    header.targetName = "HiRDB";
    header.version = "1.0";
    // The time comes with a line end, as ctime gives it. It has to be cut off, or the closer would
    // fall on the next line.
    header.timestamp = "Fri Dec 18 04:00:00 2026\n";
    // The commands are not put inside comment marks, because the client has to run them. They
    // bring their own line end.
    header.commands = "SET X;\n";
    EXPECT_EQ(BuildObjectHeader(header), "/* Function definition script hr.f for HiRDB*/\n"
                                         "/* File generated by 1.0*/\n"
                                         "/* Timestamp: Fri Dec 18 04:00:00 2026*/\n"
                                         "SET X;\n");
    // This drops the version line and the timestamp line together, which leaves a header that is
    // the same on every run.
    header.versionLines = false;
    header.commands.clear();
    EXPECT_EQ(BuildObjectHeader(header), "/* Function definition script hr.f for HiRDB*/\n");
}

TEST(ObjectWriter, WholeFileWritesReplaceOrAppendAndFailuresLeaveNothing)
{
    // A writable array, because mkdtemp puts the real name over the X letters in place.
    char folder[] = "/tmp/mv_writer_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/f.sql";
    ASSERT_TRUE(WriteObjectFile(path, "one\n", false));
    ASSERT_TRUE(WriteObjectFile(path, "two\n", false));
    // The second write replaced the first and this one adds to it, so "one" is gone and "two" and
    // "three" remain.
    ASSERT_TRUE(WriteObjectFile(path, "three\n", true));
    std::ifstream in(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "two\nthree\n");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask removes the file type bits, which st_mode holds as well.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    const std::string missing = std::string(folder) + "/no/such/f.sql";
    // Cleared first, so that the value checked below can only come from this call.
    errno = 0;
    EXPECT_FALSE(WriteObjectFile(missing, "x", false));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(WriteObjectFile("/dev/full/x", "x", false));
    // This device opens normally and refuses the data, so the failure shows up only when the text
    // is written out. The caller must still get false and the reason in errno.
    EXPECT_FALSE(WriteObjectFile("/dev/full", "x", true));
    EXPECT_EQ(errno, ENOSPC);

    // An unwritable folder: nothing is left behind.
    if (geteuid() != 0)
    {
        const std::string locked = std::string(folder) + "/locked";
        // The folder can be listed but not written to, so no file can be created in it, not even a
        // temporary one.
        ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
        EXPECT_FALSE(WriteObjectFile(locked + "/f.sql", "x", false));
        DIR* dir = opendir(locked.c_str());
        int entries = 0;
        while (readdir(dir) != nullptr)
            ++entries;
        closedir(dir);
        // The two entries are the folder itself and its parent, which readdir lists as well. A
        // third would be a leftover file.
        EXPECT_EQ(entries, 2);
        rmdir(locked.c_str());
    }
    // The file goes first because rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
}

TEST(ObjectWriter, OutputPathsStayInsideTheFolder)
{
    EXPECT_TRUE(IsOutputPathAllowed("/out", "hr_f.sql"));
    // Two dots inside a name are no step to the parent folder; only a whole part made of them is.
    EXPECT_TRUE(IsOutputPathAllowed("/out", "sub/x..y.sql"));
    EXPECT_FALSE(IsOutputPathAllowed("/out", "../x.sql"));
    // One step down and two up end outside the folder, although the path does not begin with dots.
    EXPECT_FALSE(IsOutputPathAllowed("/out", "a/../../x.sql"));
    // A backslash separates parts too, so the rule does not depend on the style of the path.
    EXPECT_FALSE(IsOutputPathAllowed("/out", "a\\..\\x.sql"));
    EXPECT_FALSE(IsOutputPathAllowed("/out", "/etc/passwd"));
    EXPECT_FALSE(IsOutputPathAllowed("/out", ""));
    EXPECT_FALSE(IsOutputPathAllowed("/out", std::string(1020, 'a')));
    // With "/out" and a slash, 1018 letters make 1023 characters and pass, while the 1020 above
    // make 1025 and are refused.
    EXPECT_TRUE(IsOutputPathAllowed("/out", std::string(1018, 'a')));
}
