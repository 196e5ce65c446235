// SQL Server and Sybase import commands: isql, sqlcmd and dbisql for DDL files, bcp with its
// format files and the Sybase load statements for data files. Passwords are read from
// MIGRAVA_MSSQL_PWD / MIGRAVA_SYBASE_PWD when the script runs (sqlcmd gets it as SQLCMDPASSWORD).
#pragma once

#include <string>
#include <vector>

#include "ImportScripts.h"

// The command that runs name + suffix + ".sql" with isql (before version 9) or sqlcmd.
ToolText SqlServerDDLCommand(const WriterSettings& settings, const std::string& name,
                             const std::string& suffix, bool printTool);
// One bcp command per data file (the conflict file last) and their format files.
ToolText SqlServerLoadCommands(const WriterSettings& settings, std::vector<GeneratedFile>& files);

// The bcp non-XML format file of the current table: columnTerminator is the raw delimiter (it is
// written C-escaped), lineTerminator is already escaped ("\\r\\n").
std::string BcpFormatFileText(const WriterSettings& settings, const std::string& columnTerminator,
                              const std::string& lineTerminator, bool conflict);
// NAME.fmt, or NAME_del.fmt for the delimiter-conflict file.
std::string BcpFormatFileName(const std::string& outputName, bool conflict);
// The host length of a column: its display size, 0 for long types and the length its target DDL
// declares.
long BcpColumnLength(const WriterSettings& settings, const LoadColumn& column);

// The Sybase DDL command: isql, or dbisql for Adaptive Server Anywhere and IQ.
ToolText SybaseDDLCommand(const WriterSettings& settings, const std::string& name, const std::string& suffix,
                          bool printTool);
// bcp commands, or for Adaptive Server Anywhere and IQ the load-statement commands and their files.
ToolText SybaseLoadCommands(const WriterSettings& settings, std::vector<GeneratedFile>& files);
// The load-statement file of a data file (INPUT INTO or LOAD INTO TABLE) with its raw delimiters.
std::string SybaseLoadFileText(const WriterSettings& settings, const std::string& dataFile,
                               const std::string& columnDelimiter, const std::string& lineDelimiter);
