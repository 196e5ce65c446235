// Writers of the targets that run their SQL files with the SQL batch program (Access, ANSI
// databases through ODBC, Pervasive DDL), and the data-migrator command.
//
// MigravaBatch takes no password option: the script hands MIGRAVA_<SECTION>_PWD to it as
// MIGRAVA_PASSWORD. The data migrator's source password is MIGRAVA_PASSWORD and its target
// password the target's own variable, both expanded when the script runs.
#pragma once

#include <string>
#include <vector>

#include "ImportScripts.h"

// The batch command that runs base + suffix + ".sql" with the login of an INI section
// ("odbc", "pervasive"); the password, when the section has one, only through the environment.
std::string MigravaBatchCommand(const WriterSettings& settings, const std::string& base,
                                const std::string& suffix, const std::string& section,
                                const std::string& statementDelimiter);
// The DDL step of a batch target: the command and its description.
ToolText MigravaBatchDDL(const WriterSettings& settings, const std::string& name, const std::string& suffix,
                         bool printTool, const std::string& section, const std::string& statementDelimiter);

// Access: "t.txt" gives "t_load.sql", any other name gets "_load.sql" added (never the data file).
std::string AccessLoadFileName(const std::string& dataFile);
std::string AccessLoadFileText(const WriterSettings& settings, const std::string& dataFile);
// One batch command and load file per data file (parts, then the delimiter-conflict file).
ToolText AccessLoadCommands(const WriterSettings& settings, std::vector<GeneratedFile>& files);

// The data-migrator program's command (no line end), with its banner first.
std::string DataMigratorCommand(const WriterSettings& settings);

// Copies the batch program from the program folder into the output folder when it is missing
// there or older there (modification times); names match without case. False when the program
// folder has no copy or the copy failed.
bool CopyBatchProgram(const std::string& programFolder, const std::string& outputFolder);
// The folder of the running program.
std::string RunningProgramFolder();
