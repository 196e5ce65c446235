// A test's own PostgreSQL database and the INI copy that points the data sources at it.
#include "OwnPgDatabase.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TestConnection.h"

namespace MvTest
{
namespace
{

// A file that cannot be opened gives an empty text, not an error; UseInDataSources then reports it
// as having no [mv_pg].
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The INI file's sections, each from its "[" line to the next one (text before the first is one too).
std::vector<std::string> Sections(const std::string& ini)
{
    // One empty section to begin with, so back() exists for lines before the first "[".
    std::vector<std::string> sections(1);
    std::istringstream lines(ini);
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty() && line[0] == '[')
            sections.emplace_back();
        sections.back() += line + "\n";
    }
    return sections;
}

bool StartsWith(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

} // namespace

// With an empty dsn, each PostgreSQL section gets the new database in place. With a dsn, the text
// stays as it was and a changed copy of [mv_pg] is appended as [dsn].
std::string PgDataSourcesIn(const std::string& ini, const std::string& database, const std::string& dsn)
{
    std::string result, copy;
    for (const std::string& section : Sections(ini))
    {
        std::istringstream lines(section);
        std::string rewritten;
        bool postgres = false;
        // A pass of its own, since "Database=" may stand above "Driver=" in a section.
        for (std::string line; std::getline(lines, line);)
            postgres =
                postgres || (StartsWith(line, "Driver=") && line.find("PostgreSQL") != std::string::npos);
        // The first pass ended in a failed read; seekg does nothing until that state is cleared.
        lines.clear();
        lines.seekg(0);
        for (std::string line; std::getline(lines, line);)
            rewritten += (postgres && StartsWith(line, "Database=") ? "Database=" + database : line) + "\n";
        // 8 is the length of "[mv_pg]" and its line end, so the copy keeps all but the old header.
        if (!dsn.empty() && StartsWith(rewritten, "[mv_pg]\n"))
            copy = "[" + dsn + "]\n" + rewritten.substr(8);
        result += dsn.empty() ? rewritten : section;
    }
    if (!copy.empty())
        result += "\n" + copy;
    return result;
}

COwnPgDatabase::COwnPgDatabase(std::string name) : Name(std::move(name)) {}

// ODBCINI goes back first, so the connection that drops the database looks up mv_pg in the
// original file. FORCE ends sessions still open on the database, which would otherwise block the
// drop.
COwnPgDatabase::~COwnPgDatabase()
{
    if (!m_oldIni.empty())
        setenv("ODBCINI", m_oldIni.c_str(), 1);
    if (!m_created)
        return;
    CTestConnection server;
    if (server.Connect("mv_pg").empty())
        server.Execute("DROP DATABASE IF EXISTS " + Name + " WITH (FORCE)");
}

std::string COwnPgDatabase::Create(const std::vector<std::string>& statements)
{
    CTestConnection server;
    std::string error = server.Connect("mv_pg");
    if (!error.empty())
        return error;
    // Set before the attempt, so a database whose later statements fail is dropped as well.
    m_created = true;
    return CreatePgDatabase(server, Name, statements);
}

std::string COwnPgDatabase::UseInDataSources(const std::string& dsn)
{
    const std::string ini = EnvText("ODBCINI");
    const std::string text = ReadText(ini);
    if (text.find("[mv_pg]") == std::string::npos)
        return "no [mv_pg] in " + ini;
    const std::string path = (m_folder.Path() / "odbc.ini").string();
    std::ofstream(path, std::ios::binary) << PgDataSourcesIn(text, Name, dsn);
    // Only the first call's file is remembered: on a second call ODBCINI already names the copy.
    if (m_oldIni.empty())
        m_oldIni = ini;
    setenv("ODBCINI", path.c_str(), 1);
    return std::string();
}

std::string COwnPgDatabase::ConnectionString() const
{
    return TestConnectionString("mv_pg", EnvText("MV_TEST_PASSWORD")) + "Database=" + Name + ";";
}

} // namespace MvTest
