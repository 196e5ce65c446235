// The MVParser and MVTranslator programs run by hand: options, input reading, outputs, error
// records, rule file look-up and debug files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CMVDBSQLParser.h"
#include "MVEProcess.h"
#include "MVPackedContainer.h"

namespace fs = std::filesystem;

namespace
{

// Folder that holds the built programs, fixed at compile time. kParse below is built from it
// during static initialisation, so kBin has to stay defined first in this file.
const std::string kBin = MV_BIN_DIR;

// What one finished child left behind: both output streams whole, and its ending folded by Start
// into a single number that a test can compare.
struct ChildRun
{
    int exit = 0;
    std::string out;
    std::string err;
};

// Runs args[0] with the rest as its arguments, feeds it the input through a pipe and returns once
// both output streams are captured. The folder becomes the child's working folder; most tests
// leave it empty.
ChildRun Start(const std::vector<std::string>& args, const std::string& input, const std::string& folder = "")
{
    Mve::MVProcessOptions options;
    options.input = Mve::MVStream::Pipe;
    options.inputText = input;
    options.workingFolder = folder;
    ChildRun run;
    const auto status = Mve::RunProcessCapture(args, options, &run.out, &run.err);
    // A child ended by a signal gives -1000 minus the signal number, so signal 11 reads -1011 and
    // cannot pass for an exit code. An exitCode of -1 becomes 255, the value the tests expect from
    // a failed run.
    run.exit = status.signal != 0 ? -1000 - status.signal : (status.exitCode == -1 ? 255 : status.exitCode);
    return run;
}

// Reads the file in binary so that NUL bytes and line ends compare exactly. A file that cannot be
// opened gives an empty string, so a test expecting an empty file has to check separately that it
// exists.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id in the name keeps test processes running at the same time apart, and remove_all
// clears what an earlier process with the same id may have left. The caller deletes the folder at
// its end.
fs::path TempFolder(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Arguments for a run that prints the tree: both switches are on by default and would give records
// in place of the "<SQL>" output.
const std::vector<std::string> kParse = {kBin + "/MVParser", "/DBNAME=Ansi", "/DBTYPE=11", "/COLORING=0",
                                         "/COMMENT=0"};

// Takes args by value, so the shared kParse stays unchanged while the extra options are appended
// to a copy.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

} // namespace

TEST(ParserProgram, HelpAndOptionErrors)
{
    // Help without the required options still exits with 0 and prints the list, but standard error
    // also reports the command line error.
    const ChildRun alone = Start({kBin + "/MVParser", "/HELP"}, "");
    EXPECT_EQ(0, alone.exit);
    // rfind with start 0 can match only at the very beginning, so a result of 0 means "starts
    // with". The other tests use the same idiom.
    EXPECT_EQ(0u, alone.out.rfind("MVParser ", 0)) << alone.out;
    EXPECT_NE(std::string::npos, alone.out.find("Allowed options:\n"));
    EXPECT_NE(std::string::npos, alone.out.find("Produce help message."));
    EXPECT_EQ(0u, alone.err.rfind("Command line error: ", 0)) << alone.err;

    // With the required options present the help text comes without the program's title line, and
    // standard error stays empty.
    const ChildRun full = Start({kBin + "/MVParser", "/HELP", "/DBNAME=Ansi", "/DBTYPE=11"}, "");
    EXPECT_EQ(0, full.exit);
    EXPECT_EQ(0u, full.out.rfind("Allowed options:\n", 0)) << full.out;
    EXPECT_EQ("", full.err);

    // DBTYPE lacks its slash here, and the run must end with an error although a valid query is
    // waiting on the pipe.
    const ChildRun missing = Start({kBin + "/MVParser", "/DBNAME=Ansi", "DBTYPE=11"}, "SELECT 1;");
    EXPECT_EQ(255, missing.exit);
    EXPECT_NE(std::string::npos, missing.err.find("Command line error: "));
    // A switch value that is neither true nor false and a grammar name that does not exist must
    // both end in 255.
    EXPECT_EQ(255, Start({kBin + "/MVParser", "/DBNAME=Ansi", "/DBTYPE=11", "/SHOWERR=maybe"}, "").exit);
    EXPECT_EQ(255, Start({kBin + "/MVParser", "/DBNAME=NoSuchGrammar", "/DBTYPE=11"}, "SELECT 1;").exit);
    // A word holding one of the option library's message placeholders once made it loop forever.
    const ChildRun placeholder = Start({kBin + "/MVParser", "/QU%canonical_option%ZD"}, "");
    EXPECT_EQ(255, placeholder.exit);
    EXPECT_NE(std::string::npos, placeholder.err.find("Command line error: "));
}

TEST(ParserProgram, ModesInputSizesAndDebugFiles)
{
    const fs::path dir = TempFolder("mvparser_modes");
    // A prefix for file names, not a file: the program's input lands in "runPAPRE" and its output
    // in "runPAPOST", which the loop below reads back.
    const std::string debug = (dir / "run").string();
    // COLORING and COMMENT default to true: the comment-block records, no tree; COMMENT=0 colours.
    const ChildRun blocks =
        Start({kBin + "/MVParser", "/DBNAME=Ansi", "/DBTYPE=11"}, "/* c */ SELECT 1; -- x\n");
    EXPECT_EQ(0, blocks.exit);
    EXPECT_EQ("0 6\n18 21\n", blocks.out);
    // A record is colour, first offset, last offset: SELECT covers 0 to 5, the 1 sits at 7 and the
    // semicolon at 8. Three records of six characters make the 18 compared below, and anything
    // after them is left open.
    const ChildRun colouring =
        Start({kBin + "/MVParser", "/DBNAME=Ansi", "/DBTYPE=11", "/COMMENT=0"}, "SELECT 1;");
    // The keyword blue, the number and the delimiter plain.
    EXPECT_EQ("4 0 5\n0 7 7\n0 8 8\n", colouring.out.substr(0, 18));

    struct Case
    {
        std::string input;
        std::string querySize; // empty: not given
        std::string read;      // what the program must have read
    };
    const std::string base = "SELECT a FROM t;";
    // The statement is 16 characters long, so 496 blanks fill it up to exactly 512 bytes.
    const std::string text512 = base + std::string(512 - base.size(), ' ');
    const std::string text513 = text512 + "\n";
    // The explicit length is needed because a plain literal would end at the NUL: 9 characters
    // before it, the NUL itself and 10 after it make 20.
    const std::string withNul = std::string("SELECT 1;\0 SELECT 2;", 20);
    // A QUERYSIZE below the input's length cuts the input: 513 bytes read with 512 lose the line
    // feed. Both 0 and a missing option read to the end of the pipe.
    const std::vector<Case> cases = {
        {text512, "512", text512}, {text513, "513", text513}, {text513, "512", text512},
        {text513, "0", text513},   {text513, "", text513},    {withNul, "20", withNul},
    };
    for (const Case& c : cases)
    {
        // Every round uses the same prefix, so the two debug files must be compared before the
        // next child runs.
        std::vector<std::string> args = With(kParse, {"/CMPFNAME=" + debug});
        if (!c.querySize.empty())
            args.push_back("/QUERYSIZE=" + c.querySize);
        const ChildRun run = Start(args, c.input);
        SCOPED_TRACE("QUERYSIZE=" + c.querySize + ", " + std::to_string(c.input.size()) + " bytes");
        // The NUL byte is an unexpected token the parse recovers from.
        EXPECT_EQ(c.read.find('\0') == std::string::npos ? 0 : 255, run.exit) << run.err;
        EXPECT_EQ(c.read, Read(debug + "PAPRE"));
        EXPECT_EQ(run.out, Read(debug + "PAPOST"));
        EXPECT_EQ(0u, run.out.rfind("<SQL>", 0));
    }

    // CHAR, SSTATE, LBRACKETS and CURCOLOR are reset with the input.
    const std::string query = "SELECT a, (b + 1) FROM t WHERE c = 'x';\nSELECT 2;";
    const ChildRun plain = Start(kParse, query);
    const ChildRun moved =
        Start(With(kParse, {"/CHAR=7", "/SSTATE=3", "/LBRACKETS=2", "/CURCOLOR=5"}), query);
    EXPECT_EQ(0, plain.exit);
    EXPECT_EQ(plain.out, moved.out);
    fs::remove_all(dir);
}

TEST(ParserProgram, CommandLineBeatsTheConfigurationFile)
{
    const fs::path dir = TempFolder("mvparser_cfg");
    // The file asks for colouring and adds COMMENT; the command line's COLORING=0 stays.
    std::ofstream(dir / "MVParserCmd.cfg") << "COLORING=1\nCOMMENT=0\n";
    // No CFGNAME is given: the file is found because the child's working folder is the one it was
    // written to.
    const ChildRun run =
        Start({kBin + "/MVParser", "/DBNAME=Ansi", "/DBTYPE=11", "/COLORING=0"}, "SELECT 1;", dir.string());
    EXPECT_EQ(0, run.exit) << run.err;
    // The tree proves both halves: COLORING=0 from the command line won over the file, and
    // COMMENT=0 was taken from the file, as its default would have given comment records.
    EXPECT_EQ(0u, run.out.rfind("<SQL>", 0)) << run.out;
    // A file named by CFGNAME, and an unknown name in it is an error.
    std::ofstream(dir / "other.cfg") << "NOSUCHOPTION=1\n";
    const ChildRun bad = Start(With(kParse, {"/CFGNAME=" + (dir / "other.cfg").string()}), "SELECT 1;");
    EXPECT_EQ(255, bad.exit);
    EXPECT_NE(std::string::npos, bad.err.find("Command line error: "));
    fs::remove_all(dir);
}

TEST(ParserProgram, SyntaxErrorGivesCodeLinesRecordsAnd255)
{
    // A grammar whose error rule needs a ";" that never comes: the parse fails on line 1.
    const fs::path dir = TempFolder("mvparser_errs");
    // The program is copied so that the Grammar folder created beside the copy is the one it
    // reads; the working folder is not changed.
    fs::copy_file(kBin + "/MVParser", dir / "MVParser");
    fs::create_directories(dir / "Grammar");
    fs::copy(MV_SQLPARSER_TESTBASE "/Grammar/Errs", dir / "Grammar/Errs", fs::copy_options::recursive);
    const ChildRun run =
        Start({(dir / "MVParser").string(), "/DBNAME=Errs", "/DBTYPE=11", "/COLORING=0", "/COMMENT=0"},
              "a b\nc\nd");
    EXPECT_EQ(255, run.exit);
    EXPECT_EQ("1 b Code lines:\n<<<<\na b\nc\n>>>>\n", run.out);
    // The same line number and token as a record for the calling process, each introduced by "@<".
    EXPECT_EQ("@<1@<b", run.err);
    fs::remove_all(dir);
}

TEST(ParserProgram, ARecoveredParseGivesItsTreeRecordsReportsAnd255)
{
    // The tokens contain the characters the records are delimited with, such as "@<", and must
    // still come back from ParseErrorRecords unchanged.
    const std::vector<std::string> tokens = {"'a@b'", "'x@<y'", "'z@>w'", "'p<q'", "'@@<@>>'", "'@!L'"};
    std::string query;
    // One statement per line, so the token at index i is reported for line i + 1.
    for (size_t i = 0; i < tokens.size(); ++i)
        query += "SELECT 1 " + tokens[i] + " FROM t;\n";
    const ChildRun run = Start(kParse, query);
    EXPECT_EQ(255, run.exit);
    EXPECT_EQ(0u, run.out.rfind("<SQL>", 0)) << run.out.substr(0, 200);
    std::string recordText;
    std::vector<ChildReport> reports;
    bool recovered = false;
    // Separates the error records from the report texts in the child's standard error and tells
    // whether the parse recovered.
    SplitChildErrors(run.err, recordText, reports, recovered);
    EXPECT_TRUE(recovered);
    std::multimap<int32_t, std::string> records;
    ParseErrorRecords(recordText, records);
    // This has to be an ASSERT: the loop below indexes tokens once per record, and a surplus
    // record would read past the end of the vector.
    ASSERT_EQ(tokens.size(), records.size()) << run.err;
    size_t i = 0;
    // A multimap is walked in key order, so the records arrive by line number and match the order
    // of the tokens.
    for (const auto& record : records)
    {
        EXPECT_EQ(static_cast<int32_t>(i + 1), record.first);
        EXPECT_EQ(tokens[i++], record.second);
    }
    // The reports a parse in process writes: the first block and the warning for the log.
    std::string logged;
    for (const ChildReport& report : reports)
        if (report.toLog)
            logged += report.text;
    EXPECT_NE(std::string::npos, logged.find("    line 1 - unexpected token 'a@b'\n")) << logged;
    EXPECT_NE(std::string::npos, logged.find("WARNING: 6 unexpected token(s) found")) << logged;

    // A clean parse: 0 and nothing on standard error.
    const ChildRun clean = Start(kParse, "SELECT 1 FROM t;\n");
    EXPECT_EQ(0, clean.exit);
    EXPECT_EQ("", clean.err);
}

TEST(ParserProgram, TheSourceVersionChoosesWhatVersionDependentActionsGive)
{
    const fs::path dir = TempFolder("mvparser_version");
    fs::copy_file(kBin + "/MVParser", dir / "MVParser");
    fs::create_directories(dir / "Grammar");
    fs::copy(MV_SQLPARSER_TESTBASE "/Grammar/LexActions", dir / "Grammar/LexActions",
             fs::copy_options::recursive);
    const std::vector<std::string> parse = {(dir / "MVParser").string(), "/DBNAME=LexActions", "/DBTYPE=36",
                                            "/COLORING=0", "/COMMENT=0"};
    // Both runs parse the same "v" and differ only in the version given, so 7.49 and 8.0 enclose
    // the point where the grammar's action changes its token.
    EXPECT_NE(std::string::npos, Start(With(parse, {"/DBMAJOR=7", "/DBMINOR=49"}), "v").out.find("<T_OLD"));
    EXPECT_NE(std::string::npos, Start(With(parse, {"/DBMAJOR=8", "/DBMINOR=0"}), "v").out.find("<T_NEW"));
    fs::remove_all(dir);
}

namespace
{

// Builds a stylesheet that prints the marker and the name of the root element: "rules:" on
// "<root/>" gives "rules:root". Text output has no XML declaration, so results compare exactly.
// The marker is inserted unescaped and must hold no markup.
std::string MarkerStylesheet(const std::string& marker)
{
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:output method=\"text\"/><xsl:template match=\"/\">" +
           marker + "<xsl:value-of select=\"name(*)\"/></xsl:template></xsl:stylesheet>";
}

} // namespace

TEST(TranslatorProgram, RuleFoldersAndFileVariants)
{
    const fs::path dir = TempFolder("mvtranslator_rules");
    // The rule folders are created beside this copy, so the rules in the build's own folder play
    // no part.
    fs::copy_file(kBin + "/MVTranslator", dir / "MVTranslator");
    const std::string program = (dir / "MVTranslator").string();
    // Writes a rule file below the test folder and creates the folders on its way; binary mode
    // keeps packed content byte for byte.
    auto put = [&](const std::string& relative, const std::string& text)
    {
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative, std::ios::binary) << text;
    };
    const std::string input = "<root/>";
    auto translate = [&](const std::vector<std::string>& more) {
        return Start(With({program, "/QUERYSIZE=" + std::to_string(input.size())}, more), input);
    };

    // Only "crs": both the plain and the wizard run read from it.
    put("crs/.Precompiled/tree2serial.crs", MarkerStylesheet("crs:"));
    EXPECT_EQ("crs:root", translate({}).out);
    EXPECT_EQ("crs:root", translate({"/MGRVKRWZD"}).out);
    // Added only after the "crs" checks. From here on "crs" still exists, but the plain run must
    // prefer "rules" and the wizard run "rules_KRT".
    put("rules/.Precompiled/tree2serial.crs", MarkerStylesheet("rules:"));
    put("rules_KRT/.Precompiled/tree2serial.crs", MarkerStylesheet("krt:"));
    EXPECT_EQ("rules:root", translate({}).out);
    EXPECT_EQ("krt:root", translate({"/MGRVKRWZD"}).out);
    EXPECT_EQ("krt:root", translate({"/MGRVKRWZD=3"}).out);

    // The variants of a name, and a packed file.
    put("rules/a/one.xslt_", MVPacked::PackResource(MarkerStylesheet("packed:")));
    put("rules/a/two.crs", MarkerStylesheet("crs-ext:"));
    put("rules/a/three.crs_", MVPacked::PackResource(MarkerStylesheet("crs-packed:")));
    put("rules/a/four.cr", MarkerStylesheet("cr-ext:"));
    put("rules/a/five.cr_", MVPacked::PackResource(MarkerStylesheet("cr-packed:")));
    // Each request names a ".xslt" file with a backslash as the folder separator, while the disk
    // holds another spelling: "a\one.xslt" is served by "rules/a/one.xslt_", unpacked.
    const std::vector<std::pair<std::string, std::string>> variants = {
        {"a\\one.xslt", "packed:root"},       {"a\\two.xslt", "crs-ext:root"},
        {"a\\three.xslt", "crs-packed:root"}, {"a\\four.xslt", "cr-ext:root"},
        {"a\\five.xslt", "cr-packed:root"},
    };
    for (const auto& v : variants)
    {
        const ChildRun run = translate({"/XSLTPATH=" + v.first});
        EXPECT_EQ(0, run.exit) << v.first;
        EXPECT_EQ(v.second, run.out) << v.first;
    }
    // No variant of this name exists, so the run has to fail.
    const ChildRun none = translate({"/XSLTPATH=a\\none.xslt"});
    EXPECT_EQ(255, none.exit);
    fs::remove_all(dir);
}

TEST(TranslatorProgram, EmptyInputFailingStylesheetAndDebugFiles)
{
    const fs::path dir = TempFolder("mvtranslator_debug");
    const std::string debug = (dir / "t").string();
    // Nothing to translate: the program prints its title and option list on standard output and
    // ends with 255.
    const ChildRun empty = Start({kBin + "/MVTranslator", "/CMPFNAME=" + debug}, "");
    EXPECT_EQ(255, empty.exit);
    EXPECT_EQ(0u, empty.out.rfind("MVTranslator ", 0)) << empty.out;
    EXPECT_NE(std::string::npos, empty.out.find("Allowed options:"));
    // Existence is checked on its own because Read gives an empty string for a missing file too.
    EXPECT_TRUE(fs::exists(debug + "TRPRE"));
    EXPECT_EQ("", Read(debug + "TRPRE"));

    // The packed tree-to-serial rule file of the build.
    const std::string tree = "<SQL><a><a><b>x</b></a></a></SQL>";
    const ChildRun serial = Start({kBin + "/MVTranslator", "/CMPFNAME=" + debug}, tree);
    EXPECT_EQ(0, serial.exit);
    // The rule file folds the "a" directly inside another "a" into one element and keeps the "b"
    // below it.
    EXPECT_NE(std::string::npos, serial.out.find("<SQL><a><b>x</b></a></SQL>")) << serial.out;
    EXPECT_EQ(tree, Read(debug + "TRPRE"));
    EXPECT_EQ(serial.out, Read(debug + "TRPOST"));

    // A stylesheet that stops the transformation, and input that is no XML.
    fs::create_directories(dir / "rules");
    // The copy sits beside "rules", so XSLTPATH resolves to the stylesheet written next; the runs
    // above used the program in the build folder.
    fs::copy_file(kBin + "/MVTranslator", dir / "MVTranslator");
    std::ofstream(dir / "rules/stop.xslt")
        << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">stop</xsl:message></xsl:template>"
           "</xsl:stylesheet>";
    const ChildRun failed =
        Start({(dir / "MVTranslator").string(), "/XSLTPATH=stop.xslt", "/CMPFNAME=" + debug}, tree);
    EXPECT_EQ(255, failed.exit);
    // The error text goes to standard output in place of a result, and the debug file for the
    // output receives it as well.
    EXPECT_EQ("Error: MVTranslatorCmd Transform", failed.out);
    EXPECT_EQ(failed.out, Read(debug + "TRPOST"));
    // Malformed input already fails when the source is set, before a transformation starts, hence
    // the other step name in the message.
    const ChildRun notXml = Start({kBin + "/MVTranslator"}, "<unclosed>");
    EXPECT_EQ(255, notXml.exit);
    EXPECT_EQ("Error: MVTranslatorCmd SetSource", notXml.out);
    fs::remove_all(dir);
}
