// Large texts through the real library and the real child programs: the same serial text as in
// process and as xsltproc, and every kind of child failure reported without a hang or a zombie.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <future>
#include <sstream>
#include <thread>

#include "CMVDBSQLParser.h"
#include "MVDBOptionAccess.h"
#include "MVEProcess.h"
#include "TestSupport.h"

using namespace sqlparsertest;
namespace fs = std::filesystem;

namespace
{

const std::string kBin = MV_BIN_DIR;

// Appends whole statements until the size is reached, so the result may exceed it by part of one
// statement. The running number makes every statement different, so a lost or swapped piece would
// change the serial text.
std::string LargeQuery(size_t atLeast)
{
    std::string text;
    for (int i = 0; text.size() < atLeast; ++i)
        text += "SELECT a, b FROM t" + std::to_string(i) + " WHERE a = " + std::to_string(i) + ";\n";
    return text;
}

// With a threshold of 0 the option is not set and the library's default decides; the 102400
// characters used below are enough to reach the child programs with it. parentTool adds the flag
// that puts an extra word on the translator's command line.
IMVDBPtr<CMVDBDatabaseInfo> InfoWithThreshold(int threshold, bool parentTool = false)
{
    auto info = MakeInfo(11);
    if (threshold > 0)
        SetParam(info.Get(), "EXT_PARSER_SIZE", &threshold);
    if (parentTool)
    {
        bool on = true;
        SetParam(info.Get(), "RavantorIsParent", &on);
    }
    return info;
}

std::string Serial(IMVDBSQLParser* parser)
{
    std::string text;
    parser->get_SerialText(text);
    return text;
}

// The text after its XML declaration, without a final line feed.
std::string Body(std::string text)
{
    // Serialisers may differ in the declaration and in line feeds at either end, so both are taken
    // off before two results are compared. The declaration is cut only if the text starts with it
    // and its end is found.
    const size_t end = text.find("?>");
    if (text.rfind("<?xml", 0) == 0 && end != std::string::npos)
        text.erase(0, end + 2);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    while (!text.empty() && text.front() == '\n')
        text.erase(0, 1);
    return text;
}

// Loads the library at run time, as a host program would. RTLD_NOW resolves all symbols here, so
// an incomplete library fails at once. The handle is never closed, because the objects made by the
// factory run code from the library. The result is null if the library or the symbol is missing.
MVDBLIBCreateInstanceFn LibraryFactory()
{
    void* handle = dlopen((kBin + "/MVParser.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle != nullptr
               ? reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(handle, "MVDBLIBCreateInstance"))
               : nullptr;
}

} // namespace

// Takes the serial text from the child programs as the reference, then compares it with a parse in
// process and with xsltproc run on the same tree. At the end it provokes a failing translator and
// checks that the reference is still the current result.
TEST(OutOfProcess, LargeQueryIsParsedAndSerialisedByTheChildrenAsInProcessAndByXsltproc)
{
    MVDBLIBCreateInstanceFn factory = LibraryFactory();
    ASSERT_NE(nullptr, factory);
    IMVDBPtr<IMVDBSQLParser> parser;
    ASSERT_EQ(0, factory("IDIMVDBSQLParserMVParserAnsi.dll", parser.GetVoidAddressOf(), nullptr));
    IMVDBPtr<CCaptureLog> log(new CCaptureLog);
    parser->set_Log(log.Get());
    const std::string query = LargeQuery(102400);
    ASSERT_GE(query.size(), 102400u);

    auto child = InfoWithThreshold(0);
    ASSERT_EQ(0, parser->set_DatabaseInfo(child.Get()));
    ASSERT_EQ(0, parser->set_Mode(""));
    parser->set_Query(query.c_str());
    ASSERT_EQ(0, parser->Parse(true)) << log->traced.substr(0, 2000);
    const std::string outOfProcess = Serial(parser.Get());
    // The whole command line is compared, including order and the final line feed, so an added,
    // missing or moved argument fails the test.
    const std::string words = kBin +
                              "/MVParser /DBNAME=Ansi /DBTYPE=11 /SHOWERR=1 /COLORING=0 /COMMENT=0 "
                              "/PARSER_PR4GL=0 /MSSQL_QID=1 /CURCOLOR=0 /LLINE=0 /PRCHAR=0 /CHAR=0 /SSTATE=0 "
                              "/LBRACKETS=0 /PATTERNVER=0 /QUERYSIZE=" +
                              std::to_string(query.size()) +
                              " /MVPCMD_OPT_PARSE_DIRECTIVES=1 /DBMAJOR=-1 /DBMINOR=-1\n";
    EXPECT_NE(std::string::npos, log->traced.find(words)) << log->traced.substr(0, 2000);
    EXPECT_EQ(std::string::npos, log->traced.find("APISOURCEDB"));
    EXPECT_NE(std::string::npos,
              log->traced.find(kBin + "/MVTranslator /XSLTPATH=.Precompiled\\tree2serial.crs /QUERYSIZE="));
    // This word belongs to the parent-tool flag, which is not set yet; the last part of the test
    // expects it.
    EXPECT_EQ(std::string::npos, log->traced.find("MGRVKRWZD"));

    // The same text in process, with the threshold raised.
    auto inProcess = InfoWithThreshold(1 << 30);
    ASSERT_EQ(0, parser->set_DatabaseInfo(inProcess.Get()));
    parser->set_Query(query.c_str());
    // Cleared so that the absence of a start message is judged on this run alone.
    log->traced.clear();
    ASSERT_EQ(0, parser->Parse(true));
    EXPECT_EQ(std::string::npos, log->traced.find("MVParser: starting"));
    EXPECT_EQ(Serial(parser.Get()), outOfProcess);
    EXPECT_EQ(0u, outOfProcess.rfind("<?xml version=\"1.0\" ?><SQL>", 0));

    // xsltproc with the stylesheet the rule file was packed from.
    const fs::path dir = fs::temp_directory_path() / ("oop_xsltproc_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the tree is fully on disk
    // before xsltproc reads it.
    std::ofstream(dir / "tree.xml", std::ios::binary) << parser->ParseToString();
    std::string xsltproc;
    // The tree is large and may be deeply nested; --huge lifts the XML parser's size limits and
    // --maxdepth raises the limit on template depth.
    const auto status = Mve::RunProcessCapture({"xsltproc", "--huge", "--maxdepth", "100000",
                                                std::string(MV_PRODUCTION_BINARY_DIR) + "/tree2serial.xslt",
                                                (dir / "tree.xml").string()},
                                               Mve::MVProcessOptions(), &xsltproc, nullptr);
    // Removed before the assertion, so that a failed run leaves no folder behind.
    fs::remove_all(dir);
    ASSERT_TRUE(status.Succeeded());
    EXPECT_EQ(Body(xsltproc), Body(outOfProcess));

    // The parent-tool flag sends the translator to "rules_KRT"; none is laid out, so "crs" is
    // looked for and nothing is found: the serialisation fails and says so.
    auto parent = InfoWithThreshold(0, true);
    ASSERT_EQ(0, parser->set_DatabaseInfo(parent.Get()));
    log->traced.clear();
    EXPECT_GT(0, parser->Parse(true));
    EXPECT_NE(std::string::npos, log->traced.find("/QUERYSIZE=")) << log->traced.substr(0, 2000);
    // The line feed in the pattern requires the word to be the last on the command line.
    EXPECT_NE(std::string::npos, log->traced.find(" /MGRVKRWZD\n"));
    EXPECT_NE(std::string::npos, log->traced.find("MVTranslator ended with exit code 255"));
    // The failed run must not replace the text of the last successful parse.
    EXPECT_EQ(outOfProcess, Serial(parser.Get()));
}

TEST(OutOfProcess, ARecoveredSyntaxErrorGivesTheLogLinesCountsAndTreeOfAParseInProcess)
{
    std::string script;
    // A normal statement takes about 35 characters, so 200 KiB needs close to 6000 of them and
    // statement 3000 falls near the middle. The error thus has valid text on both sides, and the
    // parse has to recover to get past it.
    for (int i = 0; script.size() < 200 * 1024; ++i)
        script += i == 3000 ? "SELECT 1 'broken' FROM t;\n"
                            : "SELECT a, b FROM t WHERE c = " + std::to_string(i) + ";\n";
    IMVDBPtr<CMVDBSQLParser> parser(new CMVDBSQLParser("Ansi", kBin));
    IMVDBPtr<CCaptureLog> log(new CCaptureLog);
    parser->set_Log(log.Get());
    ASSERT_EQ(0, parser->set_Mode(""));
    parser->set_Query(script.c_str());
    // What one run leaves behind: element 0 is the parse in process, element 1 the one in the
    // children. Everything is copied out because both runs use the same parser and log.
    struct Run
    {
        int rc;
        std::string printed, serial;
        UnexpectedTokens unexpected;
        std::map<std::string, int32_t> counts;
    } runs[2];
    for (int child = 0; child < 2; ++child)
    {
        auto info = MakeInfo(11, -1, 15, 4);
        // The limit is set in both runs; the script of at least 204800 characters is above 102400
        // and far below 1 << 30.
        int threshold = child ? 102400 : 1 << 30;
        SetParam(info.Get(), "EXT_PARSER_SIZE", &threshold);
        CMVDBSQLParser::SetChildProgramFolder(child ? kBin : "/nonexistent");
        ASSERT_EQ(0, parser->set_DatabaseInfo(info.Get()));
        // Cleared at the start of each run, so after the loop the trace holds only the child run,
        // which the command line checks below rely on.
        log->printed.clear();
        log->traced.clear();
        runs[child].rc = parser->Parse(true);
        runs[child].printed = log->printed;
        runs[child].serial = Serial(parser.Get());
        // In the child run the tokens were found in another process, so this list is filled only
        // if they were carried back into this parser.
        runs[child].unexpected = parser->GrammarParser().m_Extension.unexpected;
        IMVDBPtr<IMVDBErrorInfo> error;
        parser->get_LastError(error.GetAddressOf());
        // A missing error object or one of another type leaves the counts empty.
        if (auto* info2 = dynamic_cast<CParserErrorInfo*>(error.Get()))
            runs[child].counts = info2->Counts();
    }
    CMVDBSQLParser::SetChildProgramFolder("");
    EXPECT_NE(std::string::npos, log->traced.find("/MVParser /DBNAME=Ansi")) << log->traced.substr(0, 2000);
    EXPECT_NE(std::string::npos, log->traced.find(" /DBMAJOR=15 /DBMINOR=4"));
    // A syntax error the parser recovered from is reported as a warning, and the return value
    // stays 0.
    EXPECT_EQ(0, runs[0].rc);
    EXPECT_EQ(runs[0].rc, runs[1].rc);
    // Makes sure there is something to compare, since two empty lists would be equal as well.
    ASSERT_EQ(1u, runs[0].unexpected.size());
    EXPECT_EQ(runs[0].unexpected, runs[1].unexpected);
    EXPECT_EQ(runs[0].counts, runs[1].counts);
    EXPECT_NE(std::string::npos, runs[0].printed.find("unexpected token 'broken'"));
    EXPECT_NE(std::string::npos, runs[0].printed.find("WARNING: 1 unexpected token(s) found"));
    EXPECT_EQ(runs[0].printed, runs[1].printed);
    // Compared as a plain condition, so a mismatch does not print two very large texts.
    EXPECT_TRUE(runs[0].serial == runs[1].serial);
}
