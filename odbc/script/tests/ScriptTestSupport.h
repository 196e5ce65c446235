// Cached tables from CSV fixtures, a log that keeps what the script engine prints, and one
// prepare-and-run of a script.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ILog.h"
#include "MVDBModule.h"
#include "MVDBUnknown.h"
#include "MemoryLog.h"
#include "ScriptParser.h"

// Installs a memory log for the lifetime of the object.
class CScriptLogCapture
{
public:
    CScriptLogCapture() : m_log(new CMemoryLog()) { SetGlobalLog(m_log.Get()); }
    ~CScriptLogCapture() { SetGlobalLog(nullptr); }
    CScriptLogCapture(const CScriptLogCapture&) = delete;
    CScriptLogCapture& operator=(const CScriptLogCapture&) = delete;
    const std::string& Printed() const { return m_log->printed; }
    const std::string& Traced() const { return m_log->trace; }

private:
    IMVDBPtr<CMemoryLog> m_log;
};

// One CSV line: fields separated by ",", a field in double quotes may hold "," and doubled quotes.
inline std::vector<std::string> SplitCsvLine(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// A cached table from CSV text: the first line names the columns.
inline CachedSystemTable TableFromCsv(const std::string& name, const std::string& csv,
                                      const std::vector<std::string>& keys)
{
    CachedSystemTable table;
    table.name = name;
    std::istringstream in(csv);
    std::string line;
    bool header = true;
    while (std::getline(in, line))
    {
        if (line.empty())
            continue;
        if (header)
            table.columnNames = SplitCsvLine(line);
        else
            table.rows.push_back(SplitCsvLine(line));
        header = false;
    }
    table.BuildIndexes(keys);
    return table;
}

inline std::string ReadFixture(const std::string& file)
{
    std::ifstream in(std::string(MV_TEST_DIR) + "/tests/fixtures/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ScriptRun
{
    bool prepared = false;
    bool executed = false;
    CachedSystemTable result;
    std::string printed;
    std::string traced;
};

inline ScriptRun RunScript(const std::string& script, CachedSystemTables& cache)
{
    CScriptLogCapture log;
    ScriptRun run;
    CScriptParser parser;
    run.prepared = parser.Prepare(script, &cache);
    if (run.prepared)
        run.executed = parser.Execute(&run.result);
    run.printed = log.Printed();
    run.traced = log.Traced();
    return run;
}
