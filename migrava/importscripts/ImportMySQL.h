// Writers of MySQL (and of Ingres, which shares its client's options): the mysql command, the
// LOAD DATA load files and the one mysql session of a table script's steps. mysql reads the
// password from MYSQL_PWD; no file holds one.
#pragma once

#include <string>

#include "ImportScripts.h"

// mysql or INGRES with its login. Without force the client stops at, and fails for, the first
// error; a session command takes no delimiter option.
std::string MySQLCommand(const WriterSettings& settings, WriterFamily family, bool ddl, int objectKind,
                         bool force = true, bool session = false);
// A text as the inside of a MySQL string literal: quotes and backslashes escaped.
std::string MySQLEscape(const std::string& text);
// MySQL's "--delimiter=..." option of an object kind.
std::string MySQLDelimiterOption(const WriterSettings& settings, int objectKind);
// The LOAD DATA file of a data file; a conflict file's rows end with the placeholders in place of
// the delimiters.
std::string MySQLLoadFileText(const WriterSettings& settings, const std::string& dataFile,
                              bool conflictFile = false);
// The shell functions of a table script whose mysql steps share one session (mv_step, mv_run).
std::string ShellMySQLSessionFunctions(const WriterSettings& settings, const std::string& log);
// A delimiter the mysql "delimiter" command takes as it is.
bool SessionDelimiter(const std::string& delimiter);
