// Views, routines and triggers converted between PostgreSQL and MySQL by the project's rules. Each
// object of a corpus is created on its own server and called by its script, converted, created on
// the other server and called there; the results are compared. Each object ends equal, flagged
// (the conversion left a construct out, marked) or failed; none may differ without its flag.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <regex>
#include <vector>

#include "CODBCDatabaseSession.h"
#include "ConverterTestSupport.h"
#include "ProgramRunner.h"
#include "TestConnection.h"
#include "TempFolder.h"

using namespace ct;

namespace
{

const DB_VERSION_INFO kPg(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1);
const DB_VERSION_INFO kMy(4, -1, 10, 11, -1, -1, 36, -1, -1, -1, -1, -1);
constexpr const char* kMarker = "/* Migrava: not converted (";
constexpr const char* kDelimiterMark = "--MigravaSD";

// A folder laid out as an installation with every grammar and the project's rules.
class FullInstallation
{
public:
    FullInstallation()
    {
        m_root = m_folder.Path();
        const fs::path bin = MV_BIN_DIR;
        fs::copy_file(bin / "MVDBSQLConverter.so", m_root / "MVDBSQLConverter.so");
        // Copies, not links: modules of their own that read this folder whatever ran before.
        fs::copy_file(bin / "MVDBSQLTranslator.so", m_root / "MVDBSQLTranslator.so");
        fs::copy_file(bin / "MVParser.so", m_root / "MVParser.so");
        fs::create_directory_symlink(bin / "Grammar", m_root / "Grammar");
        fs::create_directory_symlink(bin / "rules", m_root / "rules");
        // The parser's child programs, for long scripts.
        for (const char* program : {"MVParser", "MVTranslator"})
            fs::create_symlink(bin / program, m_root / program);
        m_library = dlopen((m_root / "MVDBSQLConverter.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_library != nullptr)
            m_factory = reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(m_library, "MVDBLIBCreateInstance"));
    }

    // The converted text of source, or "" with the error in *error.
    std::string Convert(const DB_VERSION_INFO& from, const DB_VERSION_INFO& to, const std::string& source,
                        std::string* error)
    {
        return Convert(Info(from).Get(), to, source, error);
    }

    std::string Convert(IMVDBDatabaseInfo2* from, const DB_VERSION_INFO& to, const std::string& source,
                        std::string* error)
    {
        IMVDBPtr<IMVDBSQLConverter2> converter;
        IMVDBErrorInfo* made = nullptr;
        if (m_factory == nullptr ||
            m_factory("IDIMVDBSQLConverter2", converter.GetVoidAddressOf(), &made) != 0)
        {
            *error = "no converter";
            return std::string();
        }
        if (converter->set_SourceDatabaseInfo(from) != 0 ||
            converter->set_TargetDatabaseInfo(Info(to).Get()) != 0 || converter->Init("<Settings/>") != 0 ||
            converter->set_SourceQuery(source.c_str()) != 0 || converter->Convert() != 0)
        {
            *error = LastError(converter.Get());
            return std::string();
        }
        return TargetText(converter.Get());
    }

    // The source grammar's tree of source, or "" with the error in *error.
    std::string Tree(const DB_VERSION_INFO& from, const std::string& source, std::string* error)
    {
        IMVDBPtr<IMVDBSQLConverter2> converter;
        IMVDBErrorInfo* made = nullptr;
        if (m_factory == nullptr ||
            m_factory("IDIMVDBSQLConverter2", converter.GetVoidAddressOf(), &made) != 0)
        {
            *error = "no converter";
            return std::string();
        }
        std::string xml;
        if (converter->set_SourceDatabaseInfo(Info(from).Get()) != 0 ||
            converter->set_TargetDatabaseInfo(Info(from).Get()) != 0 || converter->Init("<Settings/>") != 0 ||
            converter->set_SourceQuery(source.c_str()) != 0 || converter->Parse() != 0 ||
            converter->get_SourceXMLQuery(xml) != 0)
            *error = LastError(converter.Get());
        return xml;
    }

private:
    MvTest::CTempFolder m_folder{"mvcode."};
    fs::path m_root;
    void* m_library = nullptr;
    MVDBLIBCreateInstanceFn m_factory = nullptr;
};

struct RunResult
{
    int status = 0;
    std::string output;
};

// Runs a client on a script file; the password travels in the environment only.
RunResult RunClient(bool postgres, const std::string& database, const std::string& script)
{
    char pattern[] = "/tmp/mvcode_script.XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    Write(pattern, script);
    const std::string port = MvTest::EnvText(postgres ? "MV_PG_PORT" : "MV_MYSQL_PORT");
    const std::string user = MvTest::EnvText("MV_TEST_USER");
    std::string command = postgres
                              ? "psql -X -q -A -t -F '\t' -P null=NULL -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " +
                                    port + " -U " + user + " -d " + database + " -f " + pattern + " 2>&1"
                              : "mariadb -N -B -r --protocol=TCP -h 127.0.0.1 -P " + port + " -u " + user +
                                    " " + database + " < " + pattern + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        result.status = -1;
        return result;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    result.status = pclose(pipe);
    fs::remove(pattern);
    return result;
}

// MySQL statements of a text, each wrapped so that the client takes its inner semicolons.
std::string MySqlScript(const std::string& text)
{
    std::string script = "DELIMITER $$\n";
    size_t from = 0;
    while (from < text.size())
    {
        size_t at = text.find(kDelimiterMark, from);
        if (at == std::string::npos)
            at = text.size();
        std::string statement = text.substr(from, at - from);
        const size_t last = statement.find_last_not_of(" \t\r\n;");
        statement = last == std::string::npos ? std::string() : statement.substr(0, last + 1);
        if (statement.find_first_not_of(" \t\r\n") != std::string::npos &&
            !std::regex_match(statement, std::regex("(\\s*(/\\*[\\s\\S]*?\\*/|--[^\\n]*))*\\s*")))
            script += statement + "\n$$\n";
        from = at + std::strlen(kDelimiterMark);
    }
    return script + "DELIMITER ;\n";
}

std::string PgScript(const std::string& text)
{
    std::string script = text;
    for (size_t at = script.find(kDelimiterMark); at != std::string::npos;
         at = script.find(kDelimiterMark, at))
        script.replace(at, std::strlen(kDelimiterMark), "\n");
    return script;
}

// Results compare by value: a decimal or a time's fraction loses its trailing zeros (PostgreSQL gives
// 0 where MySQL gives 0.00 for the same numeric value, MySQL's DATETIME(6) 10:15:00.000000 for 10:15:00).
std::string Normalized(const std::string& output)
{
    static const std::regex decimal("^-?[0-9]+\\.[0-9]+$|^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}\\.[0-9]+$");
    std::string result;
    std::string field;
    auto flush = [&]()
    {
        if (std::regex_match(field, decimal))
        {
            field.erase(field.find_last_not_of('0') + 1);
            if (field.back() == '.')
                field.pop_back();
        }
        result += field;
        field.clear();
    };
    for (char c : output)
    {
        if (c == '\t' || c == '\n')
        {
            flush();
            result += c;
        }
        else
            field += c;
    }
    flush();
    return result;
}

struct CorpusObject
{
    std::string name;
    std::string kind;
    std::string source;
    std::string pgCall;
    std::string myCall;
};

struct Corpus
{
    // A folder of the shared real schemas whose load.sh builds the source ("--@ load <folder>").
    std::string load;
    std::string pgSetup;
    std::string mySetup;
    std::vector<CorpusObject> objects;
};

// "--@ setup pg", "--@ setup mysql", "--@ object <name> <kind>", "--@ call pg", "--@ call mysql"
// start the sections of a corpus file; "--@ load <folder>" names a real schema the source starts from.
Corpus ReadCorpus(const fs::path& path)
{
    Corpus corpus;
    std::istringstream in(Read(path));
    std::string line;
    std::string* section = nullptr;
    while (std::getline(in, line))
    {
        if (line.rfind("--@ ", 0) == 0)
        {
            std::istringstream words(line.substr(4));
            std::string verb, a, b;
            words >> verb >> a >> b;
            if (verb == "load")
                corpus.load = a;
            else if (verb == "setup")
                section = a == "pg" ? &corpus.pgSetup : &corpus.mySetup;
            else if (verb == "object")
            {
                corpus.objects.push_back(CorpusObject{a, b, "", "", ""});
                section = &corpus.objects.back().source;
            }
            else if (verb == "call")
                section = a == "pg" ? &corpus.objects.back().pgCall : &corpus.objects.back().myCall;
            continue;
        }
        if (section != nullptr)
            *section += line + "\n";
    }
    return corpus;
}

void FreshDatabase(bool postgres, const std::string& name)
{
    const RunResult dropped =
        postgres ? RunClient(true, MvTest::EnvText("MV_TEST_USER"),
                             "DROP DATABASE IF EXISTS " + name + ";\nCREATE DATABASE " + name + ";\n")
                 : RunClient(false, "",
                             "DROP DATABASE IF EXISTS " + name + ";\nCREATE DATABASE " + name +
                                 " CHARACTER SET utf8mb4;\n");
    ASSERT_EQ(0, dropped.status) << dropped.output;
}

// The stem of a corpus's databases: the corpora of one kind share it, a shop's has its own (ctest
// runs the tests side by side).
std::string DatabasePrefix(const std::string& file, const std::string& kind)
{
    if (file.find("Catalog") != std::string::npos)
        return kind + "_cat";
    if (file.rfind("builtins/", 0) == 0 || file.find("Builtins") != std::string::npos)
        return kind + "_bi";
    if (file.rfind("real/", 0) == 0)
        return kind + "_real" + std::to_string(file.size());
    if (file.find("ServerForms") != std::string::npos)
        return kind + "_sf";
    if (file.find("Sequences") != std::string::npos)
        return kind + "_seq";
    return file.find("/Shop") != std::string::npos ? kind + "_shop" : kind;
}

enum class Outcome
{
    Equal,
    Flagged,
    Failed,
    Differs
};

struct Tally
{
    int equal = 0, flagged = 0, failed = 0, differs = 0;
};

// The corpus through the program as a user runs it: each object a script file of its own (a MySQL
// routine between DELIMITER lines, as a dump writes it), one "Migrava /F" run over the folder; the
// converted files by object name.
std::map<std::string, std::string> ConvertWithProgram(bool fromPostgres, const Corpus& corpus)
{
    const fs::path folder = fs::temp_directory_path() / ("mv_codef_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "src");
    for (const CorpusObject& object : corpus.objects)
        Write(folder / "src" / (object.name + ".sql"),
              fromPostgres ? object.source : MySqlScript(object.source));
    const auto run =
        MvMigravaTest::RunProgram(std::string(MV_BIN_DIR) + "/Migrava", folder,
                                  {"/D=FIXED", fromPostgres ? "/SOURCE=PostgreSQL" : "/SOURCE=MySQL",
                                   fromPostgres ? "/TARGET=MySQL" : "/TARGET=PostgreSQL",
                                   "/F=" + (folder / "src").string() + "/*.*", "/DIR=out"},
                                  {"HOME=" + folder.string()});
    std::printf("Migrava /F exit code %d\n", run.exitCode);
    std::map<std::string, std::string> converted;
    for (const CorpusObject& object : corpus.objects)
        converted[object.name] = MvMigravaTest::ReadWhole(folder / "out" / (object.name + ".sql"));
    fs::remove_all(folder);
    return converted;
}

// Runs a corpus in one direction and prints its tally per kind.
// minimum: the objects the file must hold; outside: code not written for the rules, whose share of
// equal objects is printed, not required (none may differ all the same); program: convert with
// "Migrava /F" and load its files as written, instead of the converter and the test's own splitting.
void RunDirection(bool fromPostgres, const std::string& file, size_t minimum = 30, bool outside = false,
                  bool program = false)
{
    setenv("PGPASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    setenv("MYSQL_PWD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    // One installation per process: the parser and translator, once loaded, keep its folder.
    static FullInstallation installation;
    Corpus corpus = ReadCorpus(fs::path(MV_SOURCE_DIR) / "converter" / "tests" / "code" / file);
    // MV_CODE_ONLY=" a b " runs only the objects named (while working on the rules).
    const char* only = std::getenv("MV_CODE_ONLY");
    if (only == nullptr)
    {
        ASSERT_GE(corpus.objects.size(), minimum);
    }
    else
        corpus.objects.erase(
            std::remove_if(corpus.objects.begin(), corpus.objects.end(),
                           [only](const CorpusObject& o)
                           { return std::strstr(only, (" " + o.name + " ").c_str()) == nullptr; }),
            corpus.objects.end());
    // databases of its own for each file, as ctest runs the files side by side
    const std::string prefix = DatabasePrefix(file, outside ? "mv_out" : "mv_code") + (program ? "f" : "");
    const std::string sourceDb = prefix + (fromPostgres ? "_pg" : "_my");
    const std::string targetDb = prefix + (fromPostgres ? "_pg2my" : "_my2pg");
    FreshDatabase(fromPostgres, sourceDb);
    FreshDatabase(!fromPostgres, targetDb);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const RunResult pgSetup = RunClient(true, fromPostgres ? sourceDb : targetDb, corpus.pgSetup);
    ASSERT_EQ(0, pgSetup.status) << pgSetup.output;
    const RunResult mySetup = RunClient(false, fromPostgres ? targetDb : sourceDb, corpus.mySetup);
    ASSERT_EQ(0, mySetup.status) << mySetup.output;

    // a catalog's text names the database its object lives in
    for (CorpusObject& object : corpus.objects)
    {
        for (size_t at = object.source.find("`mv_code_my`"); at != std::string::npos;
             at = object.source.find("`mv_code_my`", at + 1))
            object.source.replace(at, std::strlen("`mv_code_my`"), "`" + sourceDb + "`");
    }
    std::map<std::string, std::string> programOutput;
    if (program)
        programOutput = ConvertWithProgram(fromPostgres, corpus);
    std::map<std::string, Tally> tallies;
    Tally all;
    for (const CorpusObject& object : corpus.objects)
    {
        SCOPED_TRACE(object.name);
        const std::string& sourceCall = fromPostgres ? object.pgCall : object.myCall;
        const std::string& targetCall = fromPostgres ? object.myCall : object.pgCall;
        const RunResult created =
            RunClient(fromPostgres, sourceDb, fromPostgres ? object.source : MySqlScript(object.source));
        ASSERT_EQ(0, created.status) << "the corpus object does not create on its own server: "
                                     << created.output;
        const RunResult expected = RunClient(fromPostgres, sourceDb, sourceCall);
        ASSERT_EQ(0, expected.status) << "the corpus call fails on its own server: " << expected.output;

        std::string error;
        const std::string converted =
            program ? programOutput[object.name]
                    : installation.Convert(fromPostgres ? kPg : kMy, fromPostgres ? kMy : kPg, object.source,
                                           &error);
        Outcome outcome = Outcome::Equal;
        std::string detail;
        if (converted.empty())
        {
            outcome = Outcome::Failed;
            detail = "conversion: " + error;
        }
        else if (converted.find(kMarker) != std::string::npos)
            outcome = Outcome::Flagged;
        else
        {
            const RunResult made = RunClient(!fromPostgres, targetDb,
                                             program        ? converted
                                             : fromPostgres ? MySqlScript(converted)
                                                            : PgScript(converted));
            const RunResult actual = made.status == 0 ? RunClient(!fromPostgres, targetDb, targetCall) : made;
            if (made.status != 0 || actual.status != 0)
            {
                outcome = Outcome::Failed;
                detail = actual.output;
            }
            else if (Normalized(actual.output) != Normalized(expected.output))
            {
                outcome = Outcome::Differs;
                detail = "expected:\n" + expected.output + "actual:\n" + actual.output;
            }
        }
        Tally& tally = tallies[object.kind];
        for (Tally* t : {&tally, &all})
        {
            t->equal += outcome == Outcome::Equal;
            t->flagged += outcome == Outcome::Flagged;
            t->failed += outcome == Outcome::Failed;
            t->differs += outcome == Outcome::Differs;
        }
        EXPECT_NE(Outcome::Differs, outcome) << converted << "\n" << detail;
        if (outcome == Outcome::Failed || std::getenv("MV_CODE_SHOW") != nullptr)
            std::printf("%s %s: %s\n%s\n%s\n", file.c_str(), object.name.c_str(),
                        outcome == Outcome::Failed ? "failed" : "shown", converted.c_str(), detail.c_str());
    }
    for (const auto& [kind, t] : tallies)
        std::printf("%s %-10s equal %d, flagged %d, failed %d, differs %d\n",
                    fromPostgres ? "PostgreSQL -> MySQL" : "MySQL -> PostgreSQL", kind.c_str(), t.equal,
                    t.flagged, t.failed, t.differs);
    const int total = all.equal + all.flagged + all.failed + all.differs;
    std::printf("%s all        equal %d of %d (%d%%)%s\n",
                fromPostgres ? "PostgreSQL -> MySQL" : "MySQL -> PostgreSQL", all.equal, total,
                total > 0 ? 100 * all.equal / total : 0, program ? " through Migrava /F" : "");
    if (only == nullptr && !outside)
    {
        EXPECT_GE(all.equal * 5, total * 4) << "fewer than 80% of the objects convert equal";
    }
}

} // namespace

TEST(CodeObjectsTest, PostgreSqlCorpusConvertsToMySql)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunDirection(true, "PostgreSQL.sql");
}

TEST(CodeObjectsTest, MySqlCorpusConvertsToPostgreSql)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunDirection(false, "MySQL.sql");
}

// Code written outside the project: the examples of the PostgreSQL manual (postgresql-doc-15) and
// routines of the MariaDB test suite (mariadb-test-data), as written there, with calls of our own.
TEST(CodeObjectsTest, PostgreSqlManualCodeConvertsToMySql)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunDirection(true, "outside/PostgreSQLManual.sql", 15, true);
}

TEST(CodeObjectsTest, MariaDbSuiteCodeConvertsToPostgreSql)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunDirection(false, "outside/MariaDbSuite.sql", 15, true);
}

// The folder of a shared real schema (read-only test data): MV_REAL_SCHEMAS, else testdata/real in
// the first "shared" folder beside the source tree or above it; "" when there is none.
std::string RealSchemaFolder(const std::string& name)
{
    if (const char* set = std::getenv("MV_REAL_SCHEMAS"); set != nullptr && *set != '\0')
        return std::string(set) + "/" + name;
    std::string folder = MV_SOURCE_DIR;
    for (int up = 0; up < 4; ++up)
    {
        folder += "/..";
        const fs::path path = fs::path(folder) / "shared" / "testdata" / "real" / name / "load.sh";
        if (fs::exists(path))
            return fs::canonical(path.parent_path()).string();
    }
    return std::string();
}

// A failed import's console and the log of each step it names as failed ("Failed: x.sql (log:
// x.log)"), printed first: the folder goes with the test.
std::string ImportFailure(const fs::path& folder, const std::string& output)
{
    std::string text = "migrava_all.sh:\n" + output;
    static const std::regex failed("Failed: [^\n]* \\(log: ([^)\n]+)\\)");
    for (std::sregex_iterator m(output.begin(), output.end(), failed), end; m != end; ++m)
        text += "\n" + (*m)[1].str() + ":\n" + MvMigravaTest::ReadWhole(folder / (*m)[1].str());
    return text + "\n";
}

// The corpus through the program from a database, as a user migrates one: the setup and every object
// created in a fresh source database; one Migrava run reads it (tables, data and code) through a data
// source of its own; the source's calls run; the run-wide script builds everything in a fresh target
// database, and the calls run there in the same order. An object the run names as not converted is
// flagged. kindPercent: the share of each kind's objects that must give equal results, unless
// kindExceptions names its own share for the kind.
void RunFromDatabase(bool fromPostgres, const std::string& file, bool outside, int kindPercent = 0,
                     const std::map<std::string, int>& kindExceptions = {},
                     const std::string& targetVersion = std::string())
{
    setenv("PGPASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    setenv("MYSQL_PWD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    Corpus corpus = ReadCorpus(fs::path(MV_SOURCE_DIR) / "converter" / "tests" / "code" / file);
    const std::string prefix = DatabasePrefix(file, outside ? "mv_outd" : "mv_coded");
    const std::string sourceDb = prefix + (fromPostgres ? "_pg" : "_my");
    const std::string targetDb = prefix + (fromPostgres ? "_pg2my" : "_my2pg");
    FreshDatabase(fromPostgres, sourceDb);
    FreshDatabase(!fromPostgres, targetDb);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    for (CorpusObject& object : corpus.objects)
    {
        for (size_t at = object.source.find("`mv_code_my`"); at != std::string::npos;
             at = object.source.find("`mv_code_my`", at + 1))
            object.source.replace(at, std::strlen("`mv_code_my`"), "`" + sourceDb + "`");
    }
    if (!corpus.load.empty())
    {
        const std::string loader = RealSchemaFolder(corpus.load);
        ASSERT_FALSE(loader.empty()) << "no shared real schema " << corpus.load;
        const auto loaded = MvMigravaTest::RunProgram(
            loader + "/load.sh", fs::temp_directory_path(),
            {"127.0.0.1", MvTest::EnvText(fromPostgres ? "MV_PG_PORT" : "MV_MYSQL_PORT"),
             MvTest::EnvText("MV_TEST_USER"), sourceDb},
            {std::string(fromPostgres ? "PGPASSWORD=" : "MYSQL_PWD=") + MvTest::EnvText("MV_TEST_PASSWORD")});
        ASSERT_EQ(0, loaded.exitCode) << loaded.output;
    }
    const RunResult setup = RunClient(fromPostgres, sourceDb, fromPostgres ? corpus.pgSetup : corpus.mySetup);
    ASSERT_EQ(0, setup.status) << setup.output;
    for (const CorpusObject& object : corpus.objects)
    {
        // an object of a loaded schema is there already
        if (object.source.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        const RunResult created =
            RunClient(fromPostgres, sourceDb, fromPostgres ? object.source : MySqlScript(object.source));
        ASSERT_EQ(0, created.status) << object.name << ": " << created.output;
    }

    const fs::path folder = fs::temp_directory_path() / ("mv_coded_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // every data source of the test set-up, reaching the source database
    std::istringstream sources(Read(MvTest::EnvText("ODBCINI")));
    std::string line, ini;
    while (std::getline(sources, line))
        ini += (line.rfind("Database=", 0) == 0 ? "Database=" + sourceDb : line) + "\n";
    Write(folder / "odbc.ini", ini);
    Write(folder / "migrava.ini",
          std::string("[common]\nimport_system=UNIX\n") + (fromPostgres ? "[mysql]\n" : "[postgre]\n") +
              "host=127.0.0.1\nport=" + MvTest::EnvText(fromPostgres ? "MV_MYSQL_PORT" : "MV_PG_PORT") +
              "\nuser=" + MvTest::EnvText("MV_TEST_USER") + "\ndatabase=" + targetDb + "\n");
    const std::string scope = fromPostgres ? "public.%" : sourceDb + ".%";
    std::vector<std::string> arguments = {"/U=" + MvTest::EnvText("MV_TEST_USER"),
                                          "/DIR=out",
                                          "/IMPS=UNIX",
                                          "/INI=" + (folder / "migrava.ini").string(),
                                          fromPostgres ? "/D=mv_pg" : "/D=mv_mysql",
                                          "/T=" + scope,
                                          "/V=" + scope,
                                          "/SP=" + scope,
                                          "/FN=" + scope,
                                          "/TG=" + scope,
                                          fromPostgres ? "/TARGET=MySQL" : "/TARGET=PostgreSQL"};
    if (!targetVersion.empty())
        arguments.push_back("/TVER=" + targetVersion);
    const auto run =
        MvMigravaTest::RunProgram(std::string(MV_BIN_DIR) + "/Migrava", folder, arguments,
                                  {"HOME=" + folder.string(), "ODBCINI=" + (folder / "odbc.ini").string(),
                                   "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
    // The built-in tables hold calls the parser cannot read: such an object fails the run, the
    // others still arrive.
    if (file.find("Builtins") != std::string::npos && run.exitCode == 255)
        EXPECT_NE(std::string::npos, run.output.find("Failed")) << run.output;
    else
        ASSERT_EQ(MvMigravaTest::ExitForTotals(run.output), run.exitCode) << run.output;

    std::vector<RunResult> expected;
    for (const CorpusObject& object : corpus.objects)
    {
        expected.push_back(RunClient(fromPostgres, sourceDb, fromPostgres ? object.pgCall : object.myCall));
        ASSERT_EQ(0, expected.back().status) << object.name << ": " << expected.back().output;
    }
    const auto import =
        MvMigravaTest::RunProgram("/bin/sh", folder / "out", {"-c", "exec 2>&1; exec ./migrava_all.sh all"},
                                  {"LANG=C", std::string(fromPostgres ? "MYSQL_PWD=" : "PGPASSWORD=") +
                                                 MvTest::EnvText("MV_TEST_PASSWORD")});
    std::printf("migrava_all.sh exit code %d\n", import.exitCode);
    if (import.exitCode != 0)
        std::printf("%s", ImportFailure(folder / "out", import.output).c_str());

    // the run's report lines: "Not converted: a in part (x), b (y)"
    std::string report;
    for (size_t at = run.output.find("Not converted: "); at != std::string::npos;
         at = run.output.find("Not converted: ", at + 1))
        report += ", " + run.output.substr(at + 15, run.output.find('\n', at) - at - 15);
    std::map<std::string, Tally> tallies;
    std::map<std::string, std::string> flaggedNames;
    Tally all;
    int namedButEqual = 0;
    for (size_t i = 0; i < corpus.objects.size(); ++i)
    {
        const CorpusObject& object = corpus.objects[i];
        SCOPED_TRACE(object.name);
        Outcome outcome = Outcome::Equal;
        std::string detail;
        // a call the servers both take is written once
        const std::string& ownCall = fromPostgres ? object.myCall : object.pgCall;
        const RunResult actual =
            RunClient(!fromPostgres, targetDb,
                      ownCall.empty() ? (fromPostgres ? object.pgCall : object.myCall) : ownCall);
        // the report names a trigger by its own name, not its function's
        std::string names = object.name;
        const std::regex trigger("CREATE\\s+(OR\\s+REPLACE\\s+)?TRIGGER\\s+(\\w+)", std::regex::icase);
        for (std::sregex_iterator m(object.source.begin(), object.source.end(), trigger), end; m != end; ++m)
            names += "|" + (*m)[2].str();
        // Results first: an object named "in part" for a clause that changes no result (MySQL's
        // DEFINER: the importing user's rights) still gives the source's results.
        const bool named = std::regex_search(report, std::regex(", (" + names + ") (in part )?\\("));
        const bool same = actual.status == 0 && Normalized(actual.output) == Normalized(expected[i].output);
        if (same)
            namedButEqual += named;
        else if (named)
            outcome = Outcome::Flagged;
        else if (actual.status != 0)
        {
            outcome = Outcome::Failed;
            detail = actual.output;
        }
        else
        {
            outcome = Outcome::Differs;
            detail = "expected:\n" + expected[i].output + "actual:\n" + actual.output;
        }
        for (Tally* t : {&tallies[object.kind], &all})
        {
            t->equal += outcome == Outcome::Equal;
            t->flagged += outcome == Outcome::Flagged;
            t->failed += outcome == Outcome::Failed;
            t->differs += outcome == Outcome::Differs;
        }
        EXPECT_NE(Outcome::Differs, outcome) << detail;
        if (outcome == Outcome::Flagged)
            flaggedNames[object.kind] += " " + object.name;
        if (outcome == Outcome::Failed)
            std::printf("%s %s: failed\n%s\n", file.c_str(), object.name.c_str(), detail.c_str());
        else if (outcome == Outcome::Flagged && std::getenv("MV_CODE_SHOW") != nullptr)
            std::printf("%s %s: flagged\nexpected:\n%sactual:\n%s\n", file.c_str(), object.name.c_str(),
                        expected[i].output.c_str(), actual.output.c_str());
    }
    const char* direction = fromPostgres ? "PostgreSQL -> MySQL" : "MySQL -> PostgreSQL";
    for (const auto& [kind, t] : tallies)
    {
        std::printf("%s %-10s equal %d, flagged %d, failed %d, differs %d%s%s\n", direction, kind.c_str(),
                    t.equal, t.flagged, t.failed, t.differs,
                    flaggedNames[kind].empty() ? "" : "; flagged:", flaggedNames[kind].c_str());
        const auto own = kindExceptions.find(kind);
        const int percent = own == kindExceptions.end() ? kindPercent : own->second;
        EXPECT_GE(100 * t.equal, percent * (t.equal + t.flagged + t.failed + t.differs))
            << kind << ": fewer than " << percent << "% of the objects give equal results";
    }
    const int total = all.equal + all.flagged + all.failed + all.differs;
    std::printf("%s all        equal %d of %d (%d%%) through Migrava from the database, %d of them named in "
                "part\n",
                direction, all.equal, total, total > 0 ? 100 * all.equal / total : 0, namedButEqual);
    if (!outside)
    {
        EXPECT_GE(all.equal * 5, total * 4) << "fewer than 80% of the objects give equal results";
    }
    if (::testing::Test::HasFailure() || std::getenv("MV_CODE_SHOW") != nullptr)
        std::printf("%s\n%s\n", run.output.c_str(), import.output.c_str());
    fs::remove_all(folder);
}

// A serial column whose own sequence the code names draws from a MariaDB sequence of that name,
// started after the rows the import loads; rows inserted after the load take the next values.
TEST(CodeObjectsTest, SequencesNamedByTheCodeThroughTheProgramToMariaDb)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunFromDatabase(true, "SequencesPostgreSQL.sql", false, 100, {}, "10.11");
}

TEST(CodeObjectsTest, CorpusThroughTheProgramFromADatabase)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunFromDatabase(true, "PostgreSQL.sql", false);
    RunFromDatabase(false, "MySQL.sql", false);
}

// PostgreSQL's built-in functions and operators, one view each, as the server's catalog lists them
// by family (the fixture's generator says how): each family mostly converts with equal results, and
// every other case is named.
TEST(CodeObjectsTest, PostgreSqlBuiltinsThroughTheProgramFromADatabase)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunFromDatabase(true, "PostgreSQLBuiltins.sql", true, 75);
}

// Views, routines and triggers in the forms the PostgreSQL server prints them.
TEST(CodeObjectsTest, PostgreSqlServerFormsThroughTheProgramFromADatabase)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunFromDatabase(true, "PostgreSQLServerForms.sql", false);
}

TEST(CodeObjectsTest, OutsideCodeThroughTheProgramFromADatabase)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunFromDatabase(true, "outside/PostgreSQLManual.sql", true);
    RunFromDatabase(false, "outside/MariaDbSuite.sql", true);
}

// Schemas nobody here wrote, loaded as their own scripts load them (employees: views, functions,
// procedures; ZoneMinder: triggers), called by statements of ours.
TEST(CodeObjectsTest, RealMySqlSchemasThroughTheProgramFromADatabase)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunFromDatabase(false, "real/Employees.sql", true, 80);
    RunFromDatabase(false, "real/ZoneMinder.sql", true, 80);
}

// MariaDB's built-ins, one view per example of its help tables (written by the generator beside the
// fixture), each family on its own: nine in ten give MariaDB's results, as the server prints them.
TEST(CodeObjectsTest, MariaDbBuiltinsThroughTheProgramFromADatabase)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunFromDatabase(false, "builtins/MariaDbBuiltins.sql", true, 90);
}

// A shop's schema each way, written as its developers write it: tables, views, functions,
// procedures and triggers, from a database and from script files.
// Code whose conversion needs the source database's facts of its tables and types: a SQL function's
// parameter hidden by a column of the same name, a trigger's whole row, a division of whole-number
// columns, a composite type's fields.
TEST(CodeObjectsTest, CodeNeedingTheTablesFactsThroughTheProgramFromADatabase)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunFromDatabase(true, "PostgreSQLCatalog.sql", false);
}

TEST(CodeObjectsTest, ShopCodeThroughTheProgramFromADatabase)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunFromDatabase(true, "outside/ShopPostgreSQL.sql", true);
    RunFromDatabase(false, "outside/ShopMySQL.sql", true);
}

TEST(CodeObjectsTest, ShopCodeThroughTheProgramFromScriptFiles)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunDirection(true, "outside/ShopPostgreSQL.sql", 20, true, true);
    RunDirection(false, "outside/ShopMySQL.sql", 20, true, true);
}

// The same corpora through the program: script files in, files a client loads out.
TEST(CodeObjectsTest, CorporaThroughTheProgramFromScriptFiles)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunDirection(true, "PostgreSQL.sql", 30, false, true);
    RunDirection(false, "MySQL.sql", 30, false, true);
}

TEST(CodeObjectsTest, OutsideCodeThroughTheProgramFromScriptFiles)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    RunDirection(true, "outside/PostgreSQLManual.sql", 15, true, true);
    RunDirection(false, "outside/MariaDbSuite.sql", 15, true, true);
}

// Every corpus object parses with its source grammar: no error node, and the tree's text is the
// object's text byte for byte (no name or token lost).
TEST(CodeObjectsTest, CorpusObjectsParseWithTheirSourceGrammar)
{
    static FullInstallation installation;
    for (const bool fromPostgres : {true, false})
    {
        const Corpus corpus = ReadCorpus(fs::path(MV_SOURCE_DIR) / "converter" / "tests" / "code" /
                                         (fromPostgres ? "PostgreSQL.sql" : "MySQL.sql"));
        for (const CorpusObject& object : corpus.objects)
        {
            SCOPED_TRACE(object.name);
            std::string error;
            const std::string xml = installation.Tree(fromPostgres ? kPg : kMy, object.source, &error);
            ASSERT_FALSE(xml.empty()) << error;
            std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> tree(
                xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_HUGE),
                xmlFreeDoc);
            ASSERT_TRUE(tree) << xml.substr(0, 300);
            xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(tree.get()));
            EXPECT_EQ(object.source, std::string(reinterpret_cast<const char*>(content)));
            xmlFree(content);
            EXPECT_EQ(std::string::npos, xml.find("_error")) << object.source;
        }
    }
}

// Constructs the other server cannot take stay in place as one marked comment each; a "*/" in
// the left-out text cannot end the comment early.
TEST(CodeObjectsTest, LeftOutConstructsAreMarkedInPlace)
{
    static FullInstallation installation;
    struct Case
    {
        bool fromPostgres;
        const char* source;
        const char* marker;
    } cases[] = {
        {true,
         "CREATE FUNCTION f(x int) RETURNS int AS $$ BEGIN RAISE NOTICE 'a */ b %', x || 'c'; RETURN x; END; "
         "$$ "
         "LANGUAGE "
         "plpgsql;",
         "/* Migrava: not converted (RAISE NOTICE of an argument other than a name or a literal): */\n-- "
         "RAISE "
         "NOTICE 'a */ b %', x || 'c'\n"},
        // a handler of class 01 would catch the note MariaDB signals; PostgreSQL's never does
        {true,
         "CREATE FUNCTION f(x int) RETURNS int AS $$ BEGIN RAISE WARNING 'w %', x; RETURN x; EXCEPTION WHEN "
         "SQLSTATE '01000' THEN RETURN 0; END; $$ LANGUAGE plpgsql;",
         "/* Migrava: not converted (RAISE WARNING in a routine handling an SQLSTATE of class 01): RAISE "
         "WARNING 'w %', x */DO NULL"},
        {true,
         "CREATE FUNCTION f() RETURNS int AS $$ BEGIN UPDATE t SET a = 1 RETURNING a INTO b; RETURN b; END "
         "$$ "
         "LANGUAGE plpgsql;",
         "/* Migrava: not converted (UPDATE RETURNING): "},
        // MariaDB has sequences, but no lastval() of the session's last one, and SETVAL of literals only
        {true, "CREATE FUNCTION f() RETURNS bigint AS $$ BEGIN RETURN lastval(); END $$ LANGUAGE plpgsql;",
         "/* Migrava: not converted (sequence): lastval() */"},
        // the database's name: the target's differs
        {true, "CREATE FUNCTION f() RETURNS text AS $$ SELECT 'a' || current_database() $$ LANGUAGE sql;",
         "/* Migrava: not converted (built-in function current_database): current_database() */"},
        {true,
         "CREATE FUNCTION f(n bigint) RETURNS bigint AS $$ BEGIN RETURN setval('s', n + 1); END $$ LANGUAGE "
         "plpgsql;",
         "/* Migrava: not converted (sequence named or set by a value known only at run time): setval('s', n "
         "+ 1) */NULL"},
        {true, "CREATE TRIGGER t INSTEAD OF INSERT ON v FOR EACH ROW EXECUTE FUNCTION f();",
         "/* Migrava: not converted (INSTEAD OF trigger): "},
        {true, "CREATE FUNCTION f(p point) RETURNS int AS $$ BEGIN RETURN 1; END $$ LANGUAGE plpgsql;",
         "/* Migrava: not converted (composite type): point */"},
        // a type standing for the caller's, and an array kept as text, by what they are
        {true,
         "CREATE FUNCTION f(e anyelement, a anyarray) RETURNS bool AS $$ SELECT e IS NULL $$ LANGUAGE sql;",
         "(e /* Migrava: not converted (polymorphic type): anyelement */ TEXT, a /* Migrava: not converted "
         "(polymorphic type): anyarray */ TEXT)"},
        {true,
         "CREATE FUNCTION f(a int [ ], text[]) RETURNS int AS $$ BEGIN INSERT INTO t VALUES (a, $2); "
         "RETURN 1; END $$ LANGUAGE plpgsql;",
         "(a /* Migrava: not converted (array): int [ ] */ TEXT, mv_p2 /* Migrava: not converted (array): "
         "text [ ] */ TEXT)"},
        {true, "-- kept\nCREATE VIEW v AS SELECT a, sum(b) FROM t GROUP BY GROUPING SETS ((a), ());",
         "/* Migrava: not converted (text the parser could not read): -- kept\nCREATE VIEW v AS SELECT a, "
         "sum(b) FROM t GROUP BY GROUPING SETS ((a), ()) */"},
        // comments in a left-out object stay as written
        {true, "CREATE VIEW v AS /* a */ SELECT a FROM t GROUP BY GROUPING SETS ((a), ());",
         "/* Migrava: not converted (text the parser could not read): */\n-- CREATE VIEW v AS /* a */ "
         "SELECT"},
        // pictures and units with no DATE_FORMAT form, and a number's picture
        {true, "CREATE VIEW v AS SELECT to_char(d, 'Month'::text) FROM t;",
         "/* Migrava: not converted (to_char of this form): to_char(d, 'Month'::text) */NULL"},
        {true, "CREATE VIEW v AS SELECT to_char(d, 'YYYY-MM-DD HH24:MI:SS.MS') FROM t;",
         "/* Migrava: not converted (to_char of this form): "},
        {true, "CREATE VIEW v AS SELECT to_char(12.5::numeric, '999D9') FROM t;",
         "/* Migrava: not converted (to_char of this form): "},
        {true, "CREATE VIEW v AS SELECT date_trunc('decade'::text, d::timestamp) FROM t;",
         "/* Migrava: not converted (date_trunc of this form): "},
        // a script's table statements take the facts the script gives of its tables (an unsigned
        // column the wider type that holds its values); its session settings are marked
        {false, "CREATE TABLE t (a SMALLINT UNSIGNED NOT NULL) ENGINE=InnoDB;",
         "CREATE TABLE t (\n  a INTEGER NOT NULL\n)"},
        {true, "CREATE TABLE t (\n  a int, -- first\n  b text /* second */\n);",
         "CREATE TABLE `t` (\n  `a` INT,\n  `b` LONGTEXT\n)"},
        {false, "SET NAMES utf8mb4;", "/* Migrava: not converted (session setting): SET NAMES utf8mb4 */"},
        {true, "SET search_path = public;", "/* Migrava: not converted (session setting): SET search_path"},
        {false, "CREATE PROCEDURE p() BEGIN DECLARE y INT; SET y = @x; END",
         "/* Migrava: not converted (MySQL user variable): "},
        {false,
         "CREATE PROCEDURE p() BEGIN DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END; DELETE FROM t; END",
         "/* Migrava: not converted (CONTINUE handler): "},
        {false, "CREATE PROCEDURE p() BEGIN PREPARE s FROM 'SELECT 1'; EXECUTE s; END",
         "/* Migrava: not converted (dynamic SQL): "},
        {false,
         "CREATE PROCEDURE p() BEGIN DECLARE m TEXT; GET DIAGNOSTICS CONDITION 1 m = MESSAGE_TEXT; END",
         "/* Migrava: not converted (GET DIAGNOSTICS of this form): "},
        {false, "CREATE VIEW v AS SELECT SUBSTRING_INDEX(a, '.', n) FROM t",
         "/* Migrava: not converted (SUBSTRING_INDEX of this form): SUBSTRING_INDEX(a, '.', n) */NULL"},
        // a comparison with an array MySQL has no list form of; an interval of several units
        {true, "CREATE VIEW v AS SELECT a FROM t WHERE a > ANY (ARRAY[1, 2]);",
         "/* Migrava: not converted (comparison with an array): a > ANY (ARRAY[1, 2]) */NULL"},
        {true, "CREATE VIEW v AS SELECT d + '1 mon 2 days'::interval FROM t;",
         "/* Migrava: not converted (interval of this form): '1 mon 2 days'::interval */NULL"},
        // a statement text built at run time: a MariaDB function runs no prepared statement; a
        // catalog function of PostgreSQL's
        {true,
         "CREATE FUNCTION f(t text) RETURNS int AS $$ BEGIN EXECUTE 'GRANT SELECT ON ' || quote_ident(t) || "
         "' TO x'; "
         "RETURN 1; END $$ LANGUAGE plpgsql;",
         "/* Migrava: not converted (dynamic SQL built at run time in a function or trigger): EXECUTE "
         "'GRANT "},
        {true, "CREATE VIEW v AS SELECT pg_has_role(a, 'USAGE') FROM t;",
         "/* Migrava: not converted (built-in function pg_has_role): pg_has_role(a, 'USAGE') */NULL"},
        // built-ins MySQL has without the flag given (newline-sensitive matching) or lacks
        {true, "CREATE VIEW v AS SELECT regexp_replace(a, 'x', 'y', 'n'), initcap(a) FROM t;",
         "/* Migrava: not converted (built-in function regexp_replace): regexp_replace(a, 'x', 'y', 'n') "
         "*/NULL, /* Migrava: not converted (built-in function initcap): initcap(a) */NULL"},
        {true,
         "CREATE TRIGGER w BEFORE INSERT ON d FOR EACH ROW EXECUTE FUNCTION tsvector_update_trigger(tv, "
         "'pg_catalog.english', body);",
         "/* Migrava: not converted (built-in full-text trigger function): CREATE TRIGGER w"},
        // an aggregate's FILTER where MySQL's aggregate does not skip NULLs or is a window; a
        // string_agg whose DISTINCT would compare text by the column's collation
        {true, "CREATE VIEW v AS SELECT bool_and(a) FILTER (WHERE b > 0) FROM t;",
         "/* Migrava: not converted (aggregate bool_and with FILTER): bool_and(a) FILTER (WHERE b > 0) "
         "*/NULL"},
        {true, "CREATE VIEW v AS SELECT sum(a) FILTER (WHERE b > 0) OVER (ORDER BY b) FROM t;",
         "/* Migrava: not converted (aggregate sum with FILTER): "},
        {true, "CREATE VIEW v AS SELECT string_agg(DISTINCT a, ',' ORDER BY a) FROM t;",
         "/* Migrava: not converted (string_agg of this form): string_agg(DISTINCT a, ',' ORDER BY a) "
         "*/NULL"},
        {true, "CREATE VIEW v AS SELECT string_agg(a, ',') OVER (ORDER BY b) FROM t;",
         "/* Migrava: not converted (string_agg of this form): "},
        // transaction control outside a procedure (whose transaction MySQL code opens itself)
        {true, "CREATE FUNCTION f() RETURNS int LANGUAGE plpgsql AS $$ BEGIN ROLLBACK; RETURN 1; END $$;",
         "/* Migrava: not converted (transaction control): ROLLBACK */DO NULL;"},
        // in a SQL function a name is a column before a parameter: beside a table its type is unknown
        {true, "CREATE FUNCTION f(n int) RETURNS int AS $$ SELECT max(qty) / n FROM items $$ LANGUAGE SQL;",
         "/* Migrava: not converted (division of values of unknown type): max(qty) / n */NULL"},
        // a trigger's whole row (without the source database's facts of its table); a table aliased
        // new is no trigger row
        {true,
         "CREATE FUNCTION g() RETURNS trigger AS $$ BEGIN INSERT INTO a SELECT 'I', NEW.*; RETURN NULL; END "
         "$$ "
         "LANGUAGE plpgsql;\nCREATE TRIGGER t AFTER INSERT ON x FOR EACH ROW EXECUTE FUNCTION g();",
         "/* Migrava: not converted (whole row of NEW or OLD): NEW.* */NULL"},
        // a RECORD holding NEW or OLD by a test the event does not decide, or assigned otherwise too
        {true,
         "CREATE FUNCTION g() RETURNS trigger AS $$ DECLARE r RECORD; BEGIN IF NEW.a > 0 THEN r := NEW; ELSE "
         "r := OLD; END IF; INSERT INTO a VALUES (r.a); RETURN NULL; END $$ LANGUAGE plpgsql;\nCREATE "
         "TRIGGER t AFTER UPDATE ON x FOR EACH ROW EXECUTE FUNCTION g();",
         "/* Migrava: not converted (whole row of NEW or OLD): NEW */NULL"},
        {true,
         "CREATE FUNCTION g() RETURNS trigger AS $$ DECLARE r RECORD; BEGIN r := NEW; SELECT 1 AS a INTO r; "
         "INSERT INTO a VALUES (r.a); RETURN NULL; END $$ LANGUAGE plpgsql;\nCREATE TRIGGER t AFTER INSERT "
         "ON x FOR EACH ROW EXECUTE FUNCTION g();",
         "/* Migrava: not converted (whole row of NEW or OLD): NEW */NULL"},
        // one result set of a procedure becomes the rows of a function; a union's is marked;
        // SELECT ... INTO stays a statement
        {false, "CREATE PROCEDURE p() BEGIN DELETE FROM t; SELECT a, b FROM t ORDER BY a; END",
         "RETURN QUERY SELECT CAST(a AS text), CAST(b AS text) FROM t ORDER BY a;"},
        {false, "CREATE PROCEDURE p() SELECT a FROM t UNION SELECT b FROM u",
         "/* Migrava: not converted (result set of a routine): SELECT a FROM t UNION SELECT b FROM u "
         "*/NULL;"},
        // rows of a function left out keep the name PostgreSQL gives them: MariaDB still creates the object
        {true,
         "CREATE FUNCTION f(n int) RETURNS bigint AS $$ BEGIN RETURN (SELECT max(rows_of.a) FROM "
         "rows_of(n)); "
         "END $$ LANGUAGE plpgsql;",
         "/* Migrava: not converted (set-returning function in FROM): rows_of(n) */(SELECT NULL) AS "
         "rows_of)"},
        // the rows an UPDATE finds are read before it too: a WHERE giving another answer each time is left
        // out
        {true,
         "CREATE FUNCTION f() RETURNS boolean AS $$ UPDATE t SET a = 1 WHERE b < random() RETURNING true; $$ "
         "LANGUAGE sql;",
         "/* Migrava: not converted (SQL function not ending in a query): "},
        {true, "CREATE VIEW v AS SELECT a FROM t WHERE a @@ plainto_tsquery('x');",
         "/* Migrava: not converted (text search operator @@: stemmed words, no MariaDB form): "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        std::string error;
        const std::string converted =
            installation.Convert(c.fromPostgres ? kPg : kMy, c.fromPostgres ? kMy : kPg, c.source, &error);
        ASSERT_FALSE(converted.empty()) << error;
        EXPECT_NE(std::string::npos, converted.find(c.marker)) << converted;
    }
}

// A plain query of a script reads on MySQL as on PostgreSQL: || joins text, :: casts.
TEST(CodeObjectsTest, PlainPostgreSqlQueriesTakeMySqlForms)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    setenv("PGPASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    setenv("MYSQL_PWD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    static FullInstallation installation;
    const std::string table =
        "CREATE TABLE q (id int, a varchar(10), b varchar(10));\nINSERT INTO q VALUES (1, "
        "'x', 'y'), (20, 'p', NULL);\n";
    const std::string query =
        "SELECT id::text || ':' || a || ' ' || b, id::text, a || id FROM q ORDER BY id;";
    FreshDatabase(true, "mv_code_plain");
    FreshDatabase(false, "mv_code_plain");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const RunResult expected = RunClient(true, "mv_code_plain", table + query + "\n");
    ASSERT_EQ(0, expected.status) << expected.output;
    std::string error;
    const std::string converted = installation.Convert(kPg, kMy, query, &error);
    ASSERT_FALSE(converted.empty()) << error;
    EXPECT_EQ(std::string::npos, converted.find("||")) << converted;
    const RunResult actual = RunClient(false, "mv_code_plain", table + converted + "\n");
    ASSERT_EQ(0, actual.status) << actual.output << converted;
    EXPECT_EQ(expected.output, actual.output) << converted;
}

// A pair without code rules marks each view, routine and trigger, naming the pair; code for its own
// product, or PostgreSQL code for a product running PL/pgSQL, and other statements pass unchanged.
TEST(CodeObjectsTest, CodeOfPairsWithoutRulesIsMarked)
{
    static FullInstallation installation;
    const DB_VERSION_INFO unknown(36, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
    const DB_VERSION_INFO enterpriseDb(8, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1);
    const std::string function =
        "CREATE FUNCTION f(x int) RETURNS int AS $$ BEGIN RETURN x / 2; END $$ LANGUAGE plpgsql;";
    struct Case
    {
        const char* pair;
        DB_VERSION_INFO from;
        DB_VERSION_INFO to;
        std::string source;
        std::string expected; // the marker, or the text kept when empty
    } cases[] = {
        {"PostgreSQL -> Oracle", kPg, kOracle, function,
         "/* Migrava: not converted (code from PostgreSQL to Oracle): CREATE FUNCTION f(x int)"},
        {"PostgreSQL -> Oracle trigger", kPg, kOracle,
         "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW EXECUTE FUNCTION f();",
         "/* Migrava: not converted (code from PostgreSQL to Oracle): CREATE TRIGGER t"},
        {"MySQL -> Oracle", kMy, kOracle, "CREATE VIEW v AS SELECT a DIV 2 FROM t;",
         "/* Migrava: not converted (code from MySQL to Oracle): CREATE VIEW v AS SELECT a DIV 2 FROM t */"},
        {"Unknown -> PostgreSQL", unknown, kPg, "CREATE VIEW v AS SELECT a || b FROM t;",
         "/* Migrava: not converted (code from Unknown to PostgreSQL): CREATE VIEW v AS SELECT a || b FROM t "
         "*/"},
        {"PostgreSQL -> PostgreSQL", kPg, kPg, function, ""},
        {"PostgreSQL -> EnterpriseDB", kPg, enterpriseDb, function, ""},
        {"MySQL -> MySQL", kMy, kMy, "CREATE PROCEDURE p() BEGIN SELECT 1; END", ""},
        {"Unknown -> PostgreSQL query", unknown, kPg, "SELECT a FROM t WHERE b = 1", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pair);
        std::string error;
        const std::string converted = installation.Convert(c.from, c.to, c.source, &error);
        ASSERT_FALSE(converted.empty()) << error;
        if (c.expected.empty())
            EXPECT_EQ(std::string::npos, converted.find(kMarker)) << converted;
        else
        {
            EXPECT_NE(std::string::npos, converted.find(c.expected)) << converted;
        }
    }
}

// A literal holding the run's statement and comment marks keeps them on the other server: the
// object loop, which cuts statements at the marks, finds none inside it.
TEST(CodeObjectsTest, LiteralsHoldingTheRunsMarksStayWhole)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    setenv("PGPASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    setenv("MYSQL_PWD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    static FullInstallation installation;
    const std::string value = "x;--MigravaSD y--MigravaComment z";
    const struct
    {
        bool fromPostgres;
        std::string source;
    } cases[] = {
        {true, "CREATE FUNCTION mv_marks() RETURNS text AS $$ BEGIN RETURN '" + value +
                   "'; END; $$ LANGUAGE plpgsql;"},
        {false,
         "CREATE FUNCTION mv_marks() RETURNS VARCHAR(40) DETERMINISTIC BEGIN RETURN '" + value + "'; END"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fromPostgres ? "PostgreSQL -> MySQL" : "MySQL -> PostgreSQL");
        FreshDatabase(!c.fromPostgres, "mv_code_marks");
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        std::string error;
        const std::string converted =
            installation.Convert(c.fromPostgres ? kPg : kMy, c.fromPostgres ? kMy : kPg, c.source, &error);
        ASSERT_FALSE(converted.empty()) << error;
        const RunResult made = RunClient(!c.fromPostgres, "mv_code_marks",
                                         c.fromPostgres ? MySqlScript(converted) : PgScript(converted));
        ASSERT_EQ(0, made.status) << made.output << converted;
        const RunResult called = RunClient(!c.fromPostgres, "mv_code_marks", "SELECT mv_marks();\n");
        EXPECT_EQ(value + "\n", called.output) << converted;
    }
}

// MySQL routines in the form a database gives them (names quoted, the catalog's types: BOOLEAN as
// tinyint(1)) run on PostgreSQL as their script form does, called with PostgreSQL's bigint counts.
TEST(CodeObjectsTest, MySqlRoutinesInTheirCatalogFormRunOnPostgreSql)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    setenv("PGPASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    static FullInstallation installation;
    const struct
    {
        const char* source;
        const char* call;
        const char* expected;
    } cases[] = {
        // a quoted DATETIME parameter's type reaches DATE_ADD
        {"CREATE FUNCTION `mv_age`(`p_at` datetime, `p_on` date) RETURNS varchar(20)\n    "
         "DETERMINISTIC\nBEGIN\n"
         "  IF DATE_ADD(p_at, INTERVAL 30 DAY) >= p_on THEN RETURN 'recent'; END IF;\n  RETURN 'old';\nEND",
         "SELECT mv_age('2024-01-01 10:00', '2024-01-15'), mv_age('2024-01-01 10:00', '2024-03-01');",
         "recent\told\n"},
        // a tinyint(1) returning conditions is tested as one; an int parameter takes a count
        {"CREATE FUNCTION `mv_some`(`p_n` int(11)) RETURNS tinyint(1)\n    DETERMINISTIC\n"
         "RETURN p_n > 0 OR p_n IS NULL",
         "SELECT CASE WHEN mv_some(count(*)) THEN 'yes' ELSE 'no' END, CASE WHEN mv_some(0) THEN 'yes' ELSE "
         "'no' "
         "END FROM (VALUES (1), (2)) v (x);",
         "yes\tno\n"},
        // a tinyint(1) returning a number stays a number
        {"CREATE FUNCTION `mv_twice`(`p_n` tinyint(4)) RETURNS tinyint(1)\n    DETERMINISTIC\n"
         "BEGIN\n  IF p_n > 3 THEN RETURN NULL; END IF;\n  RETURN p_n * 2;\nEND",
         "SELECT mv_twice(3), mv_twice(count(*)) FROM (VALUES (1)) v (x);", "6\t2\n"},
        // a tinyint(1) parameter (a BOOLEAN as information_schema gives it) stays a number, as the
        // tables' BOOLEAN columns do (smallint): it takes such a column and 0 or 1
        {"CREATE FUNCTION `mv_flagged`(`p_on` tinyint(1)) RETURNS int(11)\n    DETERMINISTIC\n"
         "BEGIN\n  IF p_on THEN RETURN 1; END IF;\n  RETURN 0;\nEND",
         "SELECT mv_flagged(f), mv_flagged(1) FROM (VALUES (0::smallint)) v (f);", "0\t1\n"},
    };
    FreshDatabase(true, "mv_code_catalog");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        std::string error;
        const std::string converted = installation.Convert(kMy, kPg, c.source, &error);
        ASSERT_FALSE(converted.empty()) << error;
        EXPECT_EQ(std::string::npos, converted.find(kMarker)) << converted;
        const RunResult made = RunClient(true, "mv_code_catalog", PgScript(converted));
        ASSERT_EQ(0, made.status) << made.output << converted;
        const RunResult called = RunClient(true, "mv_code_catalog", std::string(c.call) + "\n");
        EXPECT_EQ(c.expected, called.output) << converted;
    }
}

// A trigger converted alone takes its function's body from the connected source database.
TEST(CodeObjectsTest, TriggerFunctionBodyComesFromTheSourceDatabase)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    setenv("PGPASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    const std::string database = MvTest::EnvText("MV_TEST_USER");
    const RunResult made =
        RunClient(true, database,
                  "CREATE OR REPLACE FUNCTION public.mvcode_body_fn() RETURNS trigger AS $$\n"
                  "BEGIN\n  NEW.note := 'from the body';\n  RETURN NEW;\nEND;\n$$ LANGUAGE plpgsql;\n");
    ASSERT_EQ(0, made.status) << made.output;
    static FullInstallation installation;
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName("mv_pg");
    session->SetUserName(database.c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    ASSERT_EQ(0, session->Connect());
    std::string error;
    const std::string converted =
        installation.Convert(session.Get(), kMy,
                             "CREATE TRIGGER mvcode_trg BEFORE INSERT ON tagged FOR EACH ROW EXECUTE "
                             "FUNCTION public.mvcode_body_fn();",
                             &error);
    session->Disconnect();
    RunClient(true, database, "DROP FUNCTION public.mvcode_body_fn();\n");
    EXPECT_NE(std::string::npos,
              converted.find("CREATE TRIGGER mvcode_trg BEFORE INSERT ON tagged FOR EACH ROW"))
        << converted << error;
    EXPECT_NE(std::string::npos, converted.find("SET NEW.note = 'from the body';")) << converted << error;
}

// A script of many objects converts as its objects do one by one: the rules of a statement see
// that statement (a trigger the routine it executes), not the ones before and after it.
TEST(CodeObjectsTest, ScriptsConvertAsTheirObjectsOneByOne)
{
    static FullInstallation installation;
    const fs::path code = fs::path(MV_SOURCE_DIR) / "converter" / "tests" / "code";
    {
        std::string script, alone, error;
        for (const CorpusObject& object : ReadCorpus(code / "PostgreSQL.sql").objects)
        {
            // In a script each object ends with its semicolon.
            std::string source = object.source;
            const size_t last = source.find_last_not_of(" \t\r\n");
            if (last != std::string::npos && source[last] != ';')
                source.insert(last + 1, ";");
            script += source;
            alone += installation.Convert(kPg, kMy, source, &error);
            ASSERT_TRUE(error.empty()) << object.name << ": " << error;
        }
        const std::string converted = installation.Convert(kPg, kMy, script, &error);
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_EQ(alone, converted);
    }
}

// PostgreSQL's numeric quotient keeps at least 16 significant digits, MySQL's the dividend's scale
// + 4. Each function goes through the program from a script file: where what receives the
// quotient fixes its digits (ROUND, a cast, a typed variable) or it is exact, MariaDB gives
// PostgreSQL's results; every other numeric quotient is marked.
TEST(CodeObjectsTest, PostgreSqlNumericQuotientsGiveTheSameDigitsOrAreMarked)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    setenv("PGPASSWORD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    setenv("MYSQL_PWD", MvTest::EnvText("MV_TEST_PASSWORD").c_str(), 1);
    const struct
    {
        const char* name;
        const char* body; // of a plpgsql function (a integer, b integer) RETURNS numeric
        bool marked;
    } cases[] = {
        {"q_round", "DECLARE x numeric(12,1) := a / 10.0; BEGIN RETURN round(x / b, 4); END", false},
        {"q_variable",
         "DECLARE w numeric(13,3) := a; v numeric(20,3) := w / b; u numeric(20,3); BEGIN u := w / (b + 1); "
         "RETURN v + u; END",
         false},
        {"q_cast", "BEGIN RETURN (a / 7.0)::numeric(15,5) + CAST(b / 3.0 AS numeric(16,5)); END", false},
        {"q_integer",
         "DECLARE i integer; BEGIN i := a / 3.0; RETURN i + round(b / 3.0) + (a / 7.0)::int; END", false},
        {"q_fine", "DECLARE s smallint := a % 1000; BEGIN RETURN round(s / 7.0, 10); END", false},
        {"q_exact", "BEGIN RETURN a / 100 + b / 10.0 + 1.5e3; END", false},
        // no receiver: PostgreSQL's scale is computed in MySQL
        {"q_open", "BEGIN RETURN a / 3.0 + (a * 0.01) / 7 + b / 700.0 + 0.5 / (b % 100 + 101); END", false},
        // the largest scale PostgreSQL may give is past MySQL's unbounded numeric's
        {"q_literals", "BEGIN RETURN 1e-10 / 3 + a; END", true},
        // a parameter's scale is the caller's: numeric(p,s) does not hold for it
        {"q_parameter", "DECLARE n numeric := a; BEGIN RETURN round(n / b, 2); END", true},
        // too many digits for MySQL to hold at the scale PostgreSQL may give
        {"q_big", "BEGIN RETURN round(a::numeric(30,0) * 1000000000000000000 / 7, 2); END", true},
    };
    const char* calls =
        "SELECT {}(10, 3), {}(100, 7), {}(25, 3), {}(-25, 3), {}(1, 700000), {}(1, 2174), {}(2147483647, 7);";
    Corpus corpus;
    for (const auto& c : cases)
    {
        std::string call = calls;
        for (size_t at = call.find("{}"); at != std::string::npos; at = call.find("{}", at))
            call.replace(at, 2, c.name);
        corpus.objects.push_back(CorpusObject{c.name, "function",
                                              std::string("CREATE FUNCTION ") + c.name +
                                                  "(a integer, b integer) RETURNS numeric AS $$ " + c.body +
                                                  " $$ LANGUAGE plpgsql;\n",
                                              call + "\n", call + "\n"});
    }
    FreshDatabase(true, "mv_code_quot_pg");
    FreshDatabase(false, "mv_code_quot_my");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    std::map<std::string, std::string> converted = ConvertWithProgram(true, corpus);
    for (size_t i = 0; i < corpus.objects.size(); ++i)
    {
        const CorpusObject& object = corpus.objects[i];
        SCOPED_TRACE(object.name);
        const std::string& text = converted[object.name];
        ASSERT_EQ(0, RunClient(true, "mv_code_quot_pg", object.source).status);
        const RunResult expected = RunClient(true, "mv_code_quot_pg", object.pgCall);
        ASSERT_EQ(0, expected.status) << expected.output;
        if (cases[i].marked)
        {
            EXPECT_NE(std::string::npos, text.find(std::string(kMarker) + "numeric division)")) << text;
            continue;
        }
        EXPECT_EQ(std::string::npos, text.find(kMarker)) << text;
        const RunResult made = RunClient(false, "mv_code_quot_my", text);
        ASSERT_EQ(0, made.status) << made.output << text;
        const RunResult actual = RunClient(false, "mv_code_quot_my", object.myCall);
        EXPECT_EQ(Normalized(expected.output), Normalized(actual.output)) << text;
    }
}
