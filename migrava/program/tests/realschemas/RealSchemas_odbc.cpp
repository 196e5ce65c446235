// The public application schemas of the shared test data through the program as a user runs it:
// each schema is loaded by its own load.sh, the program reads it from the database and writes for
// its own product and for the other one, and migrava_all.sh imports the result into a fresh
// database. Every table then arrives with every row (each table's checksum computed by each
// server), its primary key, unique keys and foreign keys; every view, function, procedure and
// trigger of the source is created or named (the report's reason, or the import's summary of what
// failed, which then exits non-zero), and a same-product run creates at least 98% of them.
#include "CatalogSummary.h"
#include "ProgramRunner.h"
#include "RealSchemas.h"
#include "TestConnection.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

using MvMigravaTest::CatalogLines;
using MvMigravaTest::CatalogLower;
using MvMigravaTest::CatalogServer;
using MvMigravaTest::CatalogSummary;
using MvMigravaTest::Unescaped;
namespace fs = std::filesystem;

namespace
{

std::string WithoutSchema(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// The value of attribute in the element text starting at "<"; empty when it has none.
std::string Attribute(const std::string& element, const std::string& attribute)
{
    const std::string key = " " + attribute + "=\"";
    const size_t at = element.find(key);
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + key.size();
    const size_t to = element.find('"', from);
    return to == std::string::npos ? std::string() : Unescaped(element.substr(from, to - from));
}

// The tables the target names otherwise (the run's name report): source name -> target name, both
// lower case, without schema and delimiters.
std::map<std::string, std::string> RenamedTables(const fs::path& report)
{
    const std::string text = MvMigravaTest::ReadWhole(report);
    std::map<std::string, std::string> names;
    const std::string open = "<Identifier type=\"Table\"";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1))
    {
        const std::string element = text.substr(at, text.find('>', at) - at);
        std::string target = Attribute(element, "target");
        target.erase(
            std::remove_if(target.begin(), target.end(), [](char c) { return c == '`' || c == '"'; }),
            target.end());
        const std::string source = CatalogLower(WithoutSchema(Attribute(element, "source")));
        if (!source.empty() && source != CatalogLower(WithoutSchema(target)))
            names[source] = CatalogLower(WithoutSchema(target));
    }
    return names;
}

// The objects the run's report names as not converted (whole or in part) or not read, with the
// reason: kind -> lower-case names without schema. (Of a function converted in part only the
// marked comment may be left: the target then lacks it, and the report's line names it.)
std::map<std::string, std::set<std::string>> NamedObjects(const fs::path& report)
{
    std::map<std::string, std::set<std::string>> named;
    const std::string text = MvMigravaTest::ReadWhole(report);
    const std::string open = "<tr><td width=\"25%\">";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1))
    {
        const size_t from = at + open.size();
        const size_t to = text.find("</td>", from);
        if (to == std::string::npos)
            break;
        const std::string cell = Unescaped(text.substr(from, to - from));
        const std::string reason = "</td><td width=\"*\">Not ";
        const std::string inPart = "</td><td width=\"*\">Converted in part, not converted: ";
        if (text.compare(to, inPart.size(), inPart) != 0 &&
            (text.compare(to, reason.size(), reason) != 0 ||
             (text.compare(to + reason.size(), 11, "converted: ") != 0 &&
              text.compare(to + reason.size(), 6, "read: ") != 0)))
            continue;
        const size_t kind = cell.rfind(" (");
        if (kind == std::string::npos || cell.back() != ')')
            continue;
        named[cell.substr(kind + 2, cell.size() - kind - 3)].insert(
            CatalogLower(WithoutSchema(cell.substr(0, kind))));
    }
    return named;
}

// The code objects the import's summary names as not created ("    step: kind schema.name
// (script)"), added to named by kind.
void AddImportFailures(const std::string& output, std::map<std::string, std::set<std::string>>& named)
{
    const std::string head = "Failed: code objects not created (step: object):\n";
    const size_t at = output.rfind(head);
    if (at == std::string::npos)
        return;
    size_t line = at + head.size();
    while (output.compare(line, 4, "    ") == 0)
    {
        const size_t end = std::min(output.find('\n', line), output.size());
        const std::string text = output.substr(line + 4, end - line - 4);
        line = end + 1;
        const size_t colon = text.find(": ");
        const size_t script = text.rfind(" (");
        if (colon == std::string::npos || script == std::string::npos || script < colon)
            continue;
        const std::string what = text.substr(colon + 2, script - colon - 2);
        for (const char* kind : {"stored procedure", "function", "view", "trigger"})
        {
            const std::string word = std::string(kind) + " ";
            if (what.compare(0, word.size(), word) == 0)
            {
                named[kind].insert(CatalogLower(WithoutSchema(what.substr(word.size()))));
                break;
            }
        }
        if (line >= output.size())
            break;
    }
}

// The triggers the scripts of folder make for each source trigger, when they make others than it:
// lower-case source name -> the lower-case names of the CREATE TRIGGER statements of its file (a
// trigger on several events becomes one a MySQL event). The run-wide script names each object
// with its script: "./"x.sh" || mv_code_failed "triggers" "trigger schema.name (x.sh)"".
std::map<std::string, std::set<std::string>> TriggersMadeFor(const fs::path& folder)
{
    std::map<std::string, std::set<std::string>> made;
    const std::string all = MvMigravaTest::ReadWhole(folder / "migrava_all.sh");
    const std::string mark = " \"trigger ";
    for (size_t at = all.find(mark); at != std::string::npos; at = all.find(mark, at + 1))
    {
        const size_t open = all.find(" (", at + mark.size());
        const size_t close = all.find(".sh)\"\n", open);
        if (open == std::string::npos || close == std::string::npos || all.find('\n', at) < close)
            continue;
        const std::string name =
            CatalogLower(WithoutSchema(all.substr(at + mark.size(), open - at - mark.size())));
        const std::string sql =
            MvMigravaTest::ReadWhole(folder / (all.substr(open + 2, close - open - 2) + ".sql"));
        std::set<std::string> names;
        const std::string create = "CREATE TRIGGER ";
        for (size_t c = sql.find(create); c != std::string::npos; c = sql.find(create, c + 1))
        {
            const size_t from = c + create.size();
            std::string trigger = sql.substr(from, sql.find_first_of(" \n", from) - from);
            trigger.erase(std::remove(trigger.begin(), trigger.end(), '`'), trigger.end());
            names.insert(CatalogLower(WithoutSchema(trigger)));
        }
        if (!names.empty() && names.count(name) == 0)
            made[name] = names;
    }
    return made;
}

// The foreign keys whose rule the scripts of folder name as left out ("not converted (key rule):
// ON DELETE SET DEFAULT"): "table (columns) -> " -> the rules left out ("on delete SET DEFAULT"),
// lower case without delimiters, as the catalog lines start and end.
std::map<std::string, std::set<std::string>> RulesLeftOut(const fs::path& folder)
{
    std::map<std::string, std::set<std::string>> rules;
    const std::string mark = "/* Migrava: not converted (key rule): ON ";
    for (const auto& file : fs::directory_iterator(folder))
    {
        if (file.path().extension() != ".sql")
            continue;
        const std::string text = MvMigravaTest::ReadWhole(file.path());
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
        {
            const size_t start = text.rfind("ALTER TABLE ", at);
            const size_t key = text.find(" FOREIGN KEY (", start);
            const size_t end = text.find(')', key);
            const size_t ruleEnd = text.find(" */", at);
            if (start == std::string::npos || key == std::string::npos || key > at ||
                end == std::string::npos || ruleEnd == std::string::npos)
                continue;
            std::string table = text.substr(start + 12, text.find(" ADD ", start) - start - 12);
            std::string columns = text.substr(key + 14, end - key - 14);
            for (std::string* name : {&table, &columns})
            {
                name->erase(std::remove_if(name->begin(), name->end(),
                                           [](char c) { return c == '`' || c == '"' || c == ' '; }),
                            name->end());
                *name = CatalogLower(WithoutSchema(*name));
            }
            std::string rule = text.substr(at + mark.size(), ruleEnd - at - mark.size());
            const size_t blank = rule.find(' ');
            if (blank == std::string::npos)
                continue;
            rules[table + " (" + columns + ") -> "].insert(CatalogLower(rule.substr(0, blank)) +
                                                           rule.substr(blank));
        }
    }
    return rules;
}

// The names of a database's views, functions, procedures and triggers by kind (the report's kind
// words), lower case and without schema; PostgreSQL: of the schemas given, less extensions' objects,
// and without triggerBodies less the trigger functions a trigger calls (on another product each
// becomes the body of its triggers and arrives with them).
std::map<std::string, std::multiset<std::string>> CodeObjects(MvTest::CTestConnection& c, bool pg,
                                                              const std::vector<std::string>& schemas,
                                                              bool triggerBodies = true)
{
    std::string in;
    for (const std::string& schema : schemas)
        in += (in.empty() ? "'" : ", '") + schema + "'";
    const std::string sql =
        pg ? "select 'view', relname from pg_class where relnamespace::regnamespace::text in (" + in +
                 ") and relkind in ('v', 'm') union all select case prokind when 'p' then 'stored procedure'"
                 " else 'function' end, proname from pg_proc p where pronamespace::regnamespace::text in (" +
                 in +
                 ") and prokind in ('f', 'p', 'a') and not exists (select 1 from pg_depend d where d.objid ="
                 " p.oid and d.deptype = 'e')" +
                 (triggerBodies
                      ? std::string()
                      : std::string(" and not (p.prorettype = 'trigger'::regtype and exists (select 1"
                                    " from pg_trigger u where u.tgfoid = p.oid and not u.tgisinternal))")) +
                 " union all select 'trigger', tgname from pg_trigger t join"
                 " pg_class r on r.oid = t.tgrelid where r.relnamespace::regnamespace::text in (" +
                 in + ") and not t.tgisinternal"
           : "select 'view', table_name from information_schema.views where table_schema = database() union"
             " all select case routine_type when 'PROCEDURE' then 'stored procedure' else 'function' end,"
             " routine_name from information_schema.routines where routine_schema = database() union all"
             " select 'trigger', trigger_name from information_schema.triggers where trigger_schema ="
             " database()";
    std::vector<MvTest::TestRow> rows;
    EXPECT_EQ("", c.QueryRows(sql, rows));
    std::map<std::string, std::multiset<std::string>> objects;
    for (const MvTest::TestRow& row : rows)
        objects[row[0].value_or("")].insert(CatalogLower(row[1].value_or("")));
    return objects;
}

// The catalog lines of the tables of these schemas (MariaDB: the database), the kinds together.
CatalogSummary TablesOf(MvTest::CTestConnection& c, CatalogServer server,
                        const std::vector<std::string>& schemas)
{
    CatalogSummary all;
    for (const std::string& schema : schemas)
    {
        CatalogSummary one;
        EXPECT_EQ("", MvMigravaTest::ReadCatalogSummary(c, server, schema, one)) << schema;
        for (auto& [kind, lines] : one.kinds)
            all.kinds[kind].insert(all.kinds[kind].end(), lines.begin(), lines.end());
    }
    // A unique index is a key; the others are the rules' matter.
    auto& indexes = all.kinds["index"];
    indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                                 [](const std::string& line) {
                                     return line.size() < 7 ||
                                            line.compare(line.size() - 7, 7, " unique") != 0;
                                 }),
                  indexes.end());
    for (auto& kind : all.kinds)
        std::sort(kind.second.begin(), kind.second.end());
    return all;
}

// The sanitizer options for the program's runs: those of the test, with the fast unwinder at each
// allocation (the exact one makes a run of a real schema ten times as long; the reports are alike).
std::string ProgramSanitizerOptions()
{
    const char* given = getenv("ASAN_OPTIONS");
    std::string options = given != nullptr ? given : "";
    const std::string slow = "fast_unwind_on_malloc=0";
    const size_t at = options.find(slow);
    if (at != std::string::npos)
        options.replace(at, slow.size(), "fast_unwind_on_malloc=1");
    return "ASAN_OPTIONS=" + options;
}

struct Direction
{
    const char* schema;
    bool toPg;
};

class RealSchemaRun : public ::testing::TestWithParam<Direction>
{
};

TEST_P(RealSchemaRun, EveryTableRowAndKeyArrivesAndEveryObjectIsCreatedOrNamed)
{
    MV_SKIP_WITHOUT_TEST_DATABASES();
    const Direction& d = GetParam();
    const MvTest::RealSchema& schema = *MvTest::FindRealSchema(d.schema);
    if (MvTest::RealSchemaFolder(schema).empty())
        MV_SKIP_MISSING(std::string("shared/testdata/real/") + d.schema + " is not beside the source tree");
    const std::string password = MvTest::EnvText("MV_TEST_PASSWORD");
    setenv("PGPASSWORD", password.c_str(), 1);
    setenv("MYSQL_PWD", password.c_str(), 1);

    // The source of this case alone: the cases run in parallel.
    std::string id = std::string(d.schema) + (d.toPg ? "_pg" : "_my");
    std::replace(id.begin(), id.end(), '-', '_');
    const std::string sourceDb = "mv_real_" + id;
    const std::string targetDb = "mv_real_" + id + "_target";
    ASSERT_EQ("", MvTest::LoadRealSchema(schema, sourceDb));

    const fs::path folder = fs::temp_directory_path() / ("mv_real_" + std::to_string(getpid()) + "_" + id);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path ini = MvMigravaTest::WriteOdbcIniFor(folder, sourceDb);
    const std::string sourceDsn = schema.pg ? "mv_pg" : "mv_mysql";
    const std::string targetDsn = d.toPg ? "mv_pg" : "mv_mysql";
    MvTest::CTestConnection source, target;
    ASSERT_EQ("", source.ConnectWith(MvTest::TestConnectionString(sourceDsn, password) +
                                     "Database=" + sourceDb + ";"));
    {
        MvTest::CTestConnection admin;
        ASSERT_EQ("", admin.Connect(targetDsn));
        ASSERT_EQ("", admin.Execute(d.toPg ? "drop database if exists " + targetDb + " with (force)"
                                           : "drop database if exists " + targetDb));
        ASSERT_EQ("",
                  admin.Execute("create database " + targetDb +
                                (d.toPg ? " encoding 'UTF8' template template0" : " character set utf8mb4")));
    }
    ASSERT_EQ("", target.ConnectWith(MvTest::TestConnectionString(targetDsn, password) +
                                     "Database=" + targetDb + ";"));
    // The schemas the DDL names stand first on a PostgreSQL target, as the user makes them.
    const bool samePg = schema.pg && d.toPg;
    if (samePg)
    {
        for (const std::string& name : schema.schemas)
            ASSERT_EQ("", target.Execute("create schema if not exists " + name));
    }

    std::ofstream(folder / "migrava.ini")
        << "[common]\nimport_system=UNIX\n[" << (d.toPg ? "postgre" : "mysql")
        << "]\nhost=127.0.0.1\nport=" << MvTest::EnvText(d.toPg ? "MV_PG_PORT" : "MV_MYSQL_PORT")
        << "\nuser=" << MvTest::EnvText("MV_TEST_USER") << "\ndatabase=" << targetDb << "\n";
    std::vector<std::string> arguments = {"/D=" + sourceDsn, "/U=" + MvTest::EnvText("MV_TEST_USER"),
                                          "/DIR=out", "/INI=" + (folder / "migrava.ini").string(),
                                          std::string("/TARGET=") + (d.toPg ? "PostgreSQL" : "MySQL")};
    if (schema.pg)
    {
        std::string names;
        for (const std::string& name : schema.schemas)
            names += (names.empty() ? "" : "|") + name + ".%";
        for (const char* option : {"/O=", "/UDF=", "/SQ="})
            arguments.push_back(option + names);
    }
    else
        arguments.push_back("/O=%");
    const MvMigravaTest::ProgramResult run =
        MvMigravaTest::RunProgram(MV_BIN_DIR "/Migrava", folder, arguments,
                                  {"ODBCINI=" + ini.string(), "HOME=" + folder.string(),
                                   "MIGRAVA_PASSWORD=" + password, ProgramSanitizerOptions()},
                                  true);
    ASSERT_TRUE(fs::exists(folder / "out" / "migrava_all.sh")) << run.output;
    const MvMigravaTest::ProgramResult import = MvMigravaTest::RunProgram(
        "/bin/sh", folder / "out", {"./migrava_all.sh", "all"},
        {"LANG=C", std::string(d.toPg ? "PGPASSWORD=" : "MYSQL_PWD=") + password}, true);

    // Every table, row and key, under the names the report gives.
    const CatalogServer from = schema.pg ? CatalogServer::PostgreSql : CatalogServer::MySql;
    const CatalogServer to = d.toPg ? CatalogServer::PostgreSql : CatalogServer::MySql;
    const std::vector<std::string> sourceSchemas =
        schema.pg ? schema.schemas : std::vector<std::string>{sourceDb};
    const std::vector<std::string> targetSchemas =
        samePg ? schema.schemas : std::vector<std::string>{d.toPg ? "public" : targetDb};
    CatalogSummary was = TablesOf(source, from, sourceSchemas);
    const CatalogSummary is = TablesOf(target, to, targetSchemas);
    ASSERT_FALSE(was.kinds["table"].empty()) << "no source tables read";
    // A partition is no table of its own on MariaDB: its table holds every row (the console names
    // the partitioning). PostgreSQL rebuilds it.
    if (schema.pg && !d.toPg)
    {
        std::vector<MvTest::TestRow> partitions;
        ASSERT_EQ("", source.QueryRows(
                          "select relname from pg_class where relispartition and relkind in ('r', 'p')",
                          partitions));
        for (const MvTest::TestRow& partition : partitions)
        {
            const std::string name = CatalogLower(partition[0].value_or(""));
            for (auto& kind : was.kinds)
                kind.second.erase(std::remove_if(kind.second.begin(), kind.second.end(),
                                                 [&](const std::string& line)
                                                 {
                                                     return line.compare(0, name.size(), name) == 0 &&
                                                            (line.size() == name.size() ||
                                                             std::string(" .:").find(line[name.size()]) !=
                                                                 std::string::npos);
                                                 }),
                                  kind.second.end());
        }
    }
    // MySQL has no unique index with a predicate or on expressions: each such index of the source is
    // named by the run's scripts instead.
    if (schema.pg && !d.toPg)
    {
        std::vector<MvTest::TestRow> partial;
        ASSERT_EQ("", source.QueryRows(
                          "select t.relname, i.relname, (select string_agg(a.attname || case when"
                          " ix.indoption[k.n - 1] & 1 = 1 then ' desc' else '' end, ',' order by k.n) from"
                          " unnest(ix.indkey::int2[]) with ordinality k(attnum, n) join pg_attribute a on"
                          " a.attrelid = t.oid and a.attnum = k.attnum) from pg_index ix join pg_class t on"
                          " t.oid = ix.indrelid join pg_class i on i.oid = ix.indexrelid where ix.indisunique"
                          " and not ix.indisprimary and (ix.indpred is not null or ix.indexprs is not null)"
                          " and not t.relispartition and not exists (select 1 from pg_constraint c where"
                          " c.conindid = ix.indexrelid) and t.relnamespace::regnamespace::text in ('" +
                              [&]
                              {
                                  std::string in;
                                  for (const std::string& name : schema.schemas)
                                      in += (in.empty() ? "" : "', '") + name;
                                  return in;
                              }() +
                              "')",
                          partial));
        // The scripts say it where the report keeps one line of a kind a table.
        std::string names;
        for (const auto& file : fs::directory_iterator(folder / "out"))
            if (file.path().extension() == ".sql")
                names += MvMigravaTest::ReadWhole(file.path());
        auto& indexes = was.kinds["index"];
        for (const MvTest::TestRow& index : partial)
        {
            const std::string line =
                CatalogLower(index[0].value_or("")) + " (" + CatalogLower(index[2].value_or("")) + ") unique";
            const auto at = std::find(indexes.begin(), indexes.end(), line);
            if (at != indexes.end() && names.find("index " + index[1].value_or("") +
                                                  " on expressions or with a predicate") != std::string::npos)
                indexes.erase(at);
        }
    }
    const auto renamed = RenamedTables(folder / "out" / "reports" / "NormalizeNameReport.xml");
    for (auto& kind : was.kinds)
    {
        for (std::string& line : kind.second)
            for (const auto& [before, after] : renamed)
                for (size_t at = line.find(before); at != std::string::npos;
                     at = line.find(before, at + after.size()))
                {
                    const bool starts = at == 0 || line[at - 1] == ' ';
                    const size_t end = at + before.size();
                    if (starts &&
                        (end == line.size() || std::string(" .:(").find(line[end]) != std::string::npos))
                        line.replace(at, before.size(), after);
                }
        std::sort(kind.second.begin(), kind.second.end());
    }
    // A rule the target refuses is named by the scripts: the key arrives with NO ACTION there.
    if (!d.toPg)
    {
        const auto leftOut = RulesLeftOut(folder / "out");
        auto& keys = was.kinds["foreign key"];
        for (std::string& line : keys)
            for (const auto& [head, rules] : leftOut)
                if (line.compare(0, head.size(), head) == 0)
                    for (const std::string& rule : rules)
                    {
                        const std::string event = rule.substr(0, rule.find(' '));
                        const std::string written = "on " + rule;
                        const size_t at = line.find(written);
                        if (at != std::string::npos)
                            line.replace(at, written.size(), "on " + event + " NO ACTION");
                    }
        std::sort(keys.begin(), keys.end());
    }
    for (const char* kind : {"table", "primary key", "index", "foreign key", "checksum"})
    {
        const auto s = was.kinds.find(kind);
        const auto t = is.kinds.find(kind);
        EXPECT_EQ(s == was.kinds.end() ? "" : CatalogLines(s->second),
                  t == is.kinds.end() ? "" : CatalogLines(t->second))
            << kind << "\nprogram (" << run.exitCode << "):\n"
            << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0) << "\nimport ("
            << import.exitCode << "):\n"
            << import.output.substr(import.output.size() > 3000 ? import.output.size() - 3000 : 0);
    }

    // The code objects: created or named by the report, unless the program or the import failed.
    const auto sourceObjects =
        CodeObjects(source, schema.pg, schema.pg ? schema.schemas : std::vector<std::string>{}, d.toPg);
    const auto targetObjects =
        CodeObjects(target, d.toPg, samePg ? schema.schemas : std::vector<std::string>{"public"});
    EXPECT_FALSE(sourceObjects.empty()) << "no source views, routines or triggers read";
    auto named = NamedObjects(folder / "out" / "reports" / "migrava_report.html");
    AddImportFailures(import.output, named);
    const auto madeFor = TriggersMadeFor(folder / "out");
    std::string lost;
    size_t total = 0, created = 0;
    for (const auto& [kind, names] : sourceObjects)
    {
        std::multiset<std::string> missing = names;
        total += names.size();
        // A MySQL procedure that hands back rows becomes a PostgreSQL function.
        std::vector<std::string> kinds = {kind};
        if (kind == "stored procedure" && d.toPg && !schema.pg)
            kinds.push_back("function");
        // A PostgreSQL function that hands back rows becomes a MySQL procedure.
        if (kind == "function" && !d.toPg && schema.pg)
            kinds.push_back("stored procedure");
        for (const std::string& as : kinds)
        {
            const auto there = targetObjects.find(as);
            if (there != targetObjects.end())
                for (const std::string& name : there->second)
                    if (missing.count(name) != 0)
                        missing.erase(missing.find(name));
        }
        // A trigger the scripts make as several arrives when every one of them does.
        const auto triggers = targetObjects.find("trigger");
        if (kind == "trigger" && triggers != targetObjects.end())
            for (const auto& [name, made] : madeFor)
                if (missing.count(name) != 0 &&
                    std::all_of(made.begin(), made.end(),
                                [&](const std::string& one) { return triggers->second.count(one) != 0; }))
                    missing.erase(missing.find(name));
        created += names.size() - missing.size();
        const auto said = named.find(kind);
        for (const std::string& name : std::set<std::string>(missing.begin(), missing.end()))
            if (said == named.end() || said->second.count(name) == 0)
                lost += kind + " " + name + "\n";
    }
    // Every code object is created or named, whatever the exit codes say (the import's summary
    // names only what it failed to create, and then exits non-zero).
    EXPECT_EQ("", lost) << "neither created nor named\nimport (" << import.exitCode << "):\n"
                        << import.output.substr(import.output.size() > 3000 ? import.output.size() - 3000
                                                                            : 0);
    // A same-product run rebuilds at least 98% of them.
    if (schema.pg == d.toPg)
    {
        EXPECT_GE(created * 100, total * 98) << created << " of " << total << " code objects created";
    }
    if (HasFailure())
        return;
    fs::remove_all(folder);
    for (const auto& [pg, database] : {std::pair<bool, std::string>{schema.pg, sourceDb}, {d.toPg, targetDb}})
        MvTest::RealSchemaShell(pg ? MvTest::RealSchemaClient(true, MvTest::EnvText("MV_TEST_USER")) +
                                         " -c 'DROP DATABASE IF EXISTS " + database + " WITH (FORCE)'"
                                   : MvTest::RealSchemaClient(false, "") + " -e 'DROP DATABASE IF EXISTS " +
                                         database + "'",
                                nullptr);
}

std::string CaseName(const ::testing::TestParamInfo<Direction>& info)
{
    std::string name = info.param.schema;
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    return name + (info.param.toPg ? "ToPostgreSql" : "ToMariaDb");
}

INSTANTIATE_TEST_SUITE_P(Schemas, RealSchemaRun,
                         ::testing::Values(Direction{"lago-api", true}, Direction{"lago-api", false},
                                           Direction{"ledgersmb", true}, Direction{"ledgersmb", false},
                                           Direction{"employees", true}, Direction{"employees", false},
                                           Direction{"zoneminder", true}, Direction{"zoneminder", false},
                                           Direction{"shop", true}, Direction{"shop", false}),
                         CaseName);

} // namespace
