// DB2 and HiRDB import commands: the command-line processor's connect and disconnect, the command
// that runs a DDL file, and the IMPORT and LOAD commands of the data files (one active, the other
// a comment). The password is read from MIGRAVA_DB2_PWD / MIGRAVA_HIRDB_PWD when the script runs.
#pragma once

#include <string>
#include <vector>

#include "ImportScripts.h"

// "db2 connect to ..." with log as its log; false (and nothing) when no database is set.
bool Db2ConnectCommand(const WriterSettings& settings, const std::string& log, ToolText& text);
ToolText Db2DisconnectCommand(const WriterSettings& settings, const std::string& log);
ToolText Db2DDLCommand(const WriterSettings& settings, const std::string& name, const std::string& suffix,
                       bool printTool, int objectKind);
// The IMPORT and LOAD commands of every data file (HiRDB when the target is 10).
ToolText Db2LoadCommands(const WriterSettings& settings);
ToolText HiRDBDDLCommand(const WriterSettings& settings, const std::string& name, const std::string& suffix,
                         bool printTool);
// "method L (1 11,12 17) " of a fixed-width export.
std::string Db2MethodText(const WriterSettings& settings);
// True when the conflict file's placeholders fit the one-byte coldel and chardel modifiers.
bool Db2CanLoadConflictFile(const WriterSettings& settings);
