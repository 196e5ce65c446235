// Writers of Teradata (BTEQ files run from command files), HP NonStop (mxci and import) and
// Pervasive (SQL batch program for DDL, butil for MicroKernel files).
#pragma once

#include <string>
#include <vector>

#include "ImportScripts.h"

// The BTEQ step of a table: NAME + suffix + ".bteq" runs NAME + suffix + ".sql"; in the Clean
// sequence the "_ddl" file also loads the data (one ".import" per data file) and runs the
// constraint and index files. The logon line reaches bteq through a pipe with the password
// from MIGRAVA_TERADATA_PWD; the file holds none.
ToolText TeradataDDL(const WriterSettings& settings, const std::string& name, const std::string& suffix,
                     std::vector<GeneratedFile>& files);
// The import step outside the Clean sequence: NAME + "_imp.bteq" loads every data file.
ToolText TeradataLoad(const WriterSettings& settings, const std::string& name,
                      std::vector<GeneratedFile>& files);
// The BTEQ file's text of a table step.
std::string TeradataBteqText(const WriterSettings& settings, const std::string& name,
                             const std::string& suffix);
// The USING type of a column: VARCHAR of its own text length.
std::string TeradataUsingType(const LoadColumn& column);
// The per-object command-file body: usage, the task label and the bteq call of F.bteq, which
// compiles procedures, functions and packages and runs any other kind.
std::string TeradataObjectBody(const WriterSettings& settings, const std::string& fileName, int kind,
                               const std::string& kindText, std::vector<GeneratedFile>& files);

ToolText NonStopDDL(const WriterSettings& settings, const std::string& name, const std::string& suffix);
// One import per data file; the conflict file, whose delimiters import cannot describe, gets a
// commented command and an echo line.
ToolText NonStopLoad(const WriterSettings& settings, const std::string& name);
// The NonStop target name: the output schema replaces the table's, lower-cased.
std::string NonStopTableName(const WriterSettings& settings);

ToolText PervasiveDDL(const WriterSettings& settings, const std::string& name, const std::string& suffix,
                      bool printTool);
// butil -load of each MicroKernel data file; nothing for an output format other than BTR (6).
ToolText PervasiveLoad(const WriterSettings& settings, const std::string& name);
