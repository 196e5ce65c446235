// Query texts converted by a child run, with a stand-in "Migrava" in the execute folder that
// records its arguments, password variable and folder, converts the scripts of its project and
// can fail, die or hang.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CMVDBDatabaseInfo.h"
#include "CMigravaDatabaseInfo.h"
#include "DatabaseInfoVariables.h"
#include "MVDBOptionAccess.h"
#include "TranslatorTestSupport.h"

namespace
{

using disp::Variant;

// Tests query conversion that runs as a child process. The fixture puts a shell script in the
// place of the real program; environment variables steer it, and its log shows the tests which
// arguments, password, folder and batches it was given. Texts are collected under identifiers,
// converted by one call and then fetched by identifier. The results sit in process-wide maps
// guarded by a lock, so the fixture empties them before each test.
Variant T(const std::string& text)
{
    return Variant::FromText(text);
}

Variant Call(CMigravaDatabaseInfo& info, const std::string& name, std::vector<Variant> args,
             int expected = disp::kOk)
{
    std::vector<int> ids;
    EXPECT_EQ(disp::kOk, info.Dispatch()->GetIDsOfNames({name}, ids)) << name;
    disp::DispParams params;
    // The dispatch interface expects the last argument first.
    params.Arguments.assign(args.rbegin(), args.rend());
    Variant result;
    disp::ExcepInfo exception;
    unsigned argumentError = 0;
    EXPECT_EQ(expected, info.Dispatch()->Invoke(ids.at(0), &params, &result, &exception, &argumentError))
        << name << ": " << exception.Description;
    return result;
}

// The stand-in: every run appends "RUN <folder>", one "ARG <argument>" per argument, "PASSWORD
// <MIGRAVA_PASSWORD>", "PID <pid>" and "COUNT <scripts>" to $MV_STANDIN_LOG, then writes each
// script's DDLFile + $MV_STANDIN_EXT (".sql") as $MV_STANDIN_PREFIX ("converted ") + its source.
// MV_STANDIN_MODE exit3, signal or hang fails instead.
// clang-format off
constexpr const char* kStandIn = R"SH(#!/bin/sh
{ echo "RUN $(pwd)"; for a in "$@"; do echo "ARG $a"; done; echo "PASSWORD ${MIGRAVA_PASSWORD:-}"; echo "PID $$"; } >> "$MV_STANDIN_LOG"
case "${MV_STANDIN_MODE:-}" in
  exit3) exit 3 ;;
  signal) kill -KILL $$ ;;
  hang) sleep 30 & echo "CHILD $!" >> "$MV_STANDIN_LOG"; wait; exit 0 ;;
esac
prj=
for a in "$@"; do case "$a" in /PRJF=*) prj=${a#/PRJF=} ;; esac; done
xmllint --noout "$prj" || { echo "BADXML" >> "$MV_STANDIN_LOG"; exit 9; }
n=$(xmllint --xpath 'count(//Script)' "$prj")
echo "COUNT $n" >> "$MV_STANDIN_LOG"
i=1
while [ "$i" -le "$n" ]; do
  src=$(xmllint --xpath "string(//Script[$i]/@file)" "$prj")
  trg=$(xmllint --xpath "string(//Script[$i]/@DDLFile)" "$prj")
  { printf '%s' "${MV_STANDIN_PREFIX-converted }"; cat "$src"; } > "$trg${MV_STANDIN_EXT:-.sql}"
  i=$((i + 1))
done
)SH";
// clang-format on

// Gone or a zombie within a second.
bool Ended(int pid)
{
    // 100 looks with 10 ms between them make up the second.
    for (int i = 0; i < 100; ++i)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        // The process name stands in parentheses and may itself contain spaces or parentheses, so
        // the state letter is looked for after the last one, as in "12 (sh) Z 1".
        const size_t close = text.rfind(')');
        // A file that cannot be read means that the process is gone.
        if (!stat || close == std::string::npos || text.compare(close + 1, 3, " Z ") == 0)
            return true;
        ::usleep(10000);
    }
    return false;
}

class QueryConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The script is started as a program, so it also needs the execute permission set next.
        execute.Write("Migrava", kStandIn);
        ::chmod(execute.Path("Migrava").c_str(), 0700);
        setenv("MV_STANDIN_LOG", execute.Path("runs.log").c_str(), 1);
        // The child inherits the environment of the test process, so settings left by another test
        // would change how the script behaves.
        unsetenv("MV_STANDIN_MODE");
        unsetenv("MV_STANDIN_EXT");
        unsetenv("MV_STANDIN_PREFIX");
        source = new CMVDBDatabaseInfo(DB_VERSION_INFO(2, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1));
        target = new CMVDBDatabaseInfo(DB_VERSION_INFO(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1));
        Prepare(info);
        VariableMaps& maps = Variables();
        // The lock lasts to the end of SetUp; both maps may be touched only while it is held.
        std::lock_guard<std::mutex> lock(maps.lock);
        maps.files.clear();
        maps.filesStr.clear();
    }
    void TearDown() override
    {
        unsetenv("MV_STANDIN_PREFIX");
        unsetenv("MV_STANDIN_LOG");
        unsetenv("MV_STANDIN_MODE");
        unsetenv("MV_STANDIN_EXT");
    }

    // Shared by the fixture's own object and by tests that need a second translator on the same
    // folders.
    void Prepare(CMigravaDatabaseInfo& object)
    {
        object.m_dbHelper.set_SourceDatabaseInfo(source.Get());
        object.m_dbHelper.set_TargetDatabaseInfo(target.Get());
        // The execute folder ends with a slash, the output folder does not.
        object.m_executeFolder = execute.Root() + "/";
        object.m_outputFolder = output.Root();
        object.m_queryName = "q1";
    }

    // Options are set on the source database info, so every translator prepared from it sees them.
    void SetOption(const char* name, std::string value)
    {
        SetParam<IMVDBDatabaseInfo2, std::string>(source.Get(), name, &value);
    }

    // Reads the log afresh on each call and returns the matching lines in the order written,
    // without their prefix.
    std::vector<std::string> Lines(const std::string& prefix)
    {
        std::vector<std::string> lines;
        std::istringstream in(execute.Read("runs.log"));
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line.substr(prefix.size()));
        return lines;
    }

    // Members are destroyed in reverse order, so the translator goes first and the folders it
    // works in go last.
    tt::RuleFolder execute;
    tt::RuleFolder output;
    IMVDBPtr<CMVDBDatabaseInfo> source;
    IMVDBPtr<CMVDBDatabaseInfo> target;
    CMigravaDatabaseInfo info;
};

} // namespace

TEST_F(QueryConversionTest, BatchesOfAHundredScriptsComeBackUnderTheirIdentifiers)
{
    tt::LogScope log;
    // The space and the semicolon show that the value reaches the child as one argument and is not
    // split.
    SetOption("CMD_DATASOURCE", "DSN=my source;Port=1");
    SetOption("CMD_USERNAME", "scott");
    SetOption("CMD_PASSWORD", "tiger-secret");
    for (int i = 0; i < 247; ++i)
        Call(info, "CollectConvertXml", {T("select " + std::to_string(i)), T("id" + std::to_string(i))});
    // Characters that are awkward in file names or in XML. An unescaped & or < would make the
    // project unreadable, and the script would log BADXML.
    const std::string odd[] = {"a:b", "x&y", "p<q", "s/t"};
    for (const std::string& id : odd)
        Call(info, "CollectConvertXml", {T("text of " + id), T(id)});
    // 251 texts; the colon one is kept without its colon.
    const std::string reportPath =
        Call(info, "ConvertStrQueryFromXml", {T("MSSQL"), T("PostgreSQL"), T("rep")}).Text;
    // 247 numbered texts and 4 odd ones make 251, hence two full batches of 100 and one of 51.
    EXPECT_EQ(std::vector<std::string>({"100", "100", "51"}), Lines("COUNT "));
    EXPECT_TRUE(Lines("BADXML").empty());
    const std::string folder = reportPath.substr(0, reportPath.rfind('/'));
    // 17 is the length of "/tmp_convert_sql/"; the work folder is a subfolder below it.
    EXPECT_EQ(output.Root() + "/tmp_convert_sql/", folder.substr(0, output.Root().size() + 17));
    EXPECT_EQ(folder + "/rep.html", reportPath);
    // All three batches run in the folder that also receives the report.
    EXPECT_EQ(std::vector<std::string>(3, folder), Lines("RUN "));

    EXPECT_EQ("converted select 0", Call(info, "GetConvertStrNum", {T("id0")}).Text);
    EXPECT_EQ("converted select 246", Call(info, "GetConvertStrNum", {T("id246")}).Text);
    // The colon was dropped when the text was collected, so the result is found under "ab".
    EXPECT_EQ("converted text of a:b", Call(info, "GetConvertStrNum", {T("ab")}).Text);
    EXPECT_EQ("converted text of x&y", Call(info, "GetConvertStrNum", {T("x&y")}).Text);
    EXPECT_EQ("converted text of p<q", Call(info, "GetConvertStrNum", {T("p<q")}).Text);
    EXPECT_EQ("converted text of s/t", Call(info, "GetConvertStrNum", {T("s/t")}).Text);
    EXPECT_EQ("", Call(info, "GetConvertStrNum", {T("never")}).Text);
    {
        // The inner block releases the lock before any further call. The run must have emptied the
        // list of collected texts.
        VariableMaps& maps = Variables();
        std::lock_guard<std::mutex> lock(maps.lock);
        EXPECT_TRUE(maps.files.empty());
    }
    // Without the trace mode the scripts and results are gone, the project stays.
    EXPECT_FALSE(std::filesystem::exists(folder + "/Src_id0.sql"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/Trg_id0.sql"));
    // The slash in "s/t" became an underscore in the file name, while the identifier kept it.
    EXPECT_FALSE(std::filesystem::exists(folder + "/Trg_s_t.sql"));
    EXPECT_EQ(0, std::system(("xmllint --noout " + folder + "/sqlsource.xml").c_str()));

    // One argument for the data source, the password only in the child's environment.
    const std::vector<std::string> args = Lines("ARG ");
    EXPECT_EQ(3, std::count(args.begin(), args.end(), "/D=DSN=my source;Port=1"));
    EXPECT_EQ(3, std::count(args.begin(), args.end(), "/U=scott"));
    EXPECT_EQ(std::vector<std::string>(3, "tiger-secret"), Lines("PASSWORD "));
    // The password may appear neither in an argument nor, as the next loop checks, in a traced
    // line.
    for (const std::string& arg : args)
        EXPECT_EQ(std::string::npos, arg.find("tiger")) << arg;
    for (const std::string& line : log->traced)
        EXPECT_EQ(std::string::npos, line.find("tiger")) << line;
    EXPECT_EQ(3, log->Count("run separate process: "));

    // Nothing collected: no run, the report path all the same.
    Call(info, "ConvertStrQueryFromXml", {T("MSSQL"), T("PostgreSQL"), T("rep")});
    // The count stays at 3, so the earlier call used up its texts and an empty list starts no
    // child.
    EXPECT_EQ(3u, Lines("RUN ").size());
}

TEST_F(QueryConversionTest, ProjectHeadTraceModeAndWorkFoldersOfTwoTranslators)
{
    output.Write("head.prj",
                 "<?xml version=\"1.0\" ?><DatabaseInfo><Options a=\"1\"/><SelectedObjects><Tables/>"
                 "</SelectedObjects></DatabaseInfo>");
    // The generated project takes its head from this file, up to the place inside SelectedObjects
    // where the scripts are inserted.
    SetOption("DATABASE_PRJ", output.Path("head.prj"));
    info.m_traceMode = 1;
    Call(info, "CollectConvertXml", {T("t"), T("one")});
    const std::string report =
        Call(info, "ConvertStrQueryFromXml", {T("MSSQL"), T("PostgreSQL"), T("r")}).Text;
    const std::string folder = report.substr(0, report.rfind('/'));
    const std::string project = output.Read(folder.substr(output.Root().size() + 1) + "/sqlsource.xml");
    // The source name carries its extension, but DDLFile does not, because the converting program
    // adds its own.
    EXPECT_EQ(
        0u, project.find("<?xml version=\"1.0\" ?><DatabaseInfo><Options a=\"1\"/><SelectedObjects><Tables/>"
                         "<Scripts>\n<Script name=\"Src_one\" file=\"Src_one.sql\" DDLFile=\"Trg_one\" />"))
        << project;
    // Trace mode keeps the script and its result, which a normal run removes.
    EXPECT_TRUE(std::filesystem::exists(folder + "/Src_one.sql"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/Trg_one.sql"));
    // With a project file and no data source option, the child gets the fixed text FIXED as its
    // data source.
    EXPECT_EQ(std::vector<std::string>{"/D=FIXED"},
              [&]
              {
                  std::vector<std::string> d;
                  for (const std::string& arg : Lines("ARG "))
                      if (arg.compare(0, 3, "/D=") == 0)
                          d.push_back(arg);
                  return d;
              }());

    CMigravaDatabaseInfo other;
    Prepare(other);
    Call(other, "CollectConvertXml", {T("t"), T("two")});
    const std::string otherReport =
        Call(other, "ConvertStrQueryFromXml", {T("MSSQL"), T("PostgreSQL"), T("r")}).Text;
    // Both translators share an output folder, yet each works in a subfolder of its own, so equal
    // file names cannot collide.
    EXPECT_NE(folder, otherReport.substr(0, otherReport.rfind('/')));
    // The text was converted by the other translator: results are shared across the process, not
    // held by each object.
    EXPECT_EQ("converted t", Call(info, "GetConvertStrNum", {T("two")}).Text);

    // A report is deleted only inside the work folder.
    output.Write("keep.html", "k");
    // This file lies in the output folder but outside the work folder, so the request must leave
    // it alone.
    Call(info, "DeleteReportFile", {T(output.Path("keep.html"))});
    EXPECT_TRUE(output.Exists("keep.html"));
    const std::string inside = folder + "/x.html";
    std::ofstream(inside) << "x";
    Call(info, "DeleteReportFile", {T(inside)});
    EXPECT_FALSE(std::filesystem::exists(inside));
    EXPECT_EQ(execute.Root() + "/", Call(info, "GetExecuteFolder", {}).Text);
}

TEST_F(QueryConversionTest, FailingChildrenLeaveEmptyTextsAndTheirStatusTraced)
{
    tt::LogScope log;
    // One second, so that the hanging case ends by the time limit and not by the script's sleep of
    // 30 seconds.
    SetOption("NESTED_CONVERSION_TIMEOUT", "1");
    struct Case
    {
        const char* Mode;
        const char* Traced;
    };
    const Case cases[] = {{"exit3", "FAILED (exit code 3)"},
                          {"signal", "FAILED (signal 9)"},
                          {"hang", "FAILED (no end within 1 s)"}};
    for (const Case& c : cases)
    {
        setenv("MV_STANDIN_MODE", c.Mode, 1);
        {
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            // An old result under the same identifier: a failed run must replace it with an empty
            // text, not leave it to be read as new.
            maps.filesStr["k"] = "old";
        }
        Call(info, "CollectConvertXml", {T("t"), T("k")});
        const auto started = std::chrono::steady_clock::now();
        Call(info, "ConvertStrQueryFromXml", {T("MSSQL"), T("PostgreSQL"), T("r")});
        // Well below the 30 seconds of sleep, so waiting for the hung script's own child would be
        // noticed.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.Mode;
        EXPECT_EQ("", Call(info, "GetConvertStrNum", {T("k")}).Text) << c.Mode;
        EXPECT_EQ(1, log->Count(c.Traced)) << c.Mode;
        // The single-query path must fail in the same way; its trace raises the count for this
        // case from 1 to 2.
        EXPECT_EQ("", Call(info, "ConvertStrQuery", {T("select 1"), T("MSSQL"), T("PostgreSQL")}).Text)
            << c.Mode;
        EXPECT_EQ(2, log->Count(c.Traced)) << c.Mode;
    }
    // The hung child's whole group is gone (ended; a zombie waits for a reaper that is not ours).
    for (const std::string& pid : Lines("CHILD "))
        EXPECT_TRUE(Ended(std::atoi(pid.c_str()))) << pid;
    // Only the hang mode logs a CHILD line, once for the batch run and once for the single query.
    EXPECT_EQ(2u, Lines("CHILD ").size());
}

TEST_F(QueryConversionTest, SingleQueriesPickTheirResultFileAndVersion)
{
    tt::LogScope log;
    EXPECT_EQ("converted select 1",
              Call(info, "ConvertStrQuery", {T("select 1"), T("DB2"), T("MSSQL")}).Text);
    std::vector<std::string> args = Lines("ARG ");
    // The version argument comes last, and only when the target calls for it: it is there for
    // MSSQL, but not for CS below.
    EXPECT_EQ("/TVER=9.x", args.back());
    // For a single query the project name starts with the translator's query name, here "q1".
    EXPECT_EQ(1, std::count(args.begin(), args.end(), "/PRJF=q1_sqlsource.xml"));
    EXPECT_EQ(1, log->Count(" Ok"));

    // From now on the script writes ".xaml" files, the extension looked for when a Pascal form
    // becomes CS.
    setenv("MV_STANDIN_EXT", ".xaml", 1);
    EXPECT_EQ("converted <Form/>",
              Call(info, "ConvertStrQuery", {T("<Form/>"), T("Pascal FRM"), T("CS")}).Text);
    args = Lines("ARG ");
    EXPECT_NE("/TVER=9.x", args.back());
    // The same query written as CS from another source looks for ".cs".
    EXPECT_EQ("", Call(info, "ConvertStrQuery", {T("x"), T("Progress 4GL"), T("CS")}).Text);
    EXPECT_EQ(1, log->Count("FAILED (Unknown error)"));
    args = Lines("ARG ");
    // An empty INI setting is passed as a single space.
    EXPECT_EQ(1, std::count(args.begin(), args.end(), "/INI= "));

    // The node-set forms: the converted text, and the run's XML result file.
    setenv("MV_STANDIN_PREFIX", "", 1);
    unsetenv("MV_STANDIN_EXT");
    Variant nodes = Call(info, "ConvertStrQueryToNodeset", {T("<b/>"), T("X"), T("Y")});
    ASSERT_TRUE(nodes.Nodes.Document != nullptr);
    EXPECT_STREQ("b", reinterpret_cast<const char*>(xmlDocGetRootElement(nodes.Nodes.Document.get())->name));
    // This form reads the ".xml" result. The script wrote ".sql", so the answer is a document with
    // an Error root and not an empty value.
    nodes = Call(info, "ConvertStrQueryToNodesetEx", {T("<a/>"), T("X"), T("Y")});
    ASSERT_TRUE(nodes.Nodes.Document != nullptr);
    EXPECT_STREQ("Error",
                 reinterpret_cast<const char*>(xmlDocGetRootElement(nodes.Nodes.Document.get())->name));
    // Now the script writes the expected file, and its own root element comes back.
    setenv("MV_STANDIN_EXT", ".xml", 1);
    nodes = Call(info, "ConvertStrQueryToNodesetEx", {T("<a/>"), T("X"), T("Y")});
    ASSERT_TRUE(nodes.Nodes.Document != nullptr);
    EXPECT_STREQ("a", reinterpret_cast<const char*>(xmlDocGetRootElement(nodes.Nodes.Document.get())->name));
}
