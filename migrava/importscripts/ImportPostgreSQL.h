// Writers of PostgreSQL and its family (EnterpriseDB, Greenplum, vPostgres): the psql command, the
// \COPY load files and the one psql session of a table script's steps. psql reads the password
// from PGPASSWORD (or a password file); no file holds one.
#pragma once

#include <string>

#include "ImportScripts.h"

// The psql command before its file option: it never prompts (-w) and stops at the first error.
std::string PsqlCommand(const WriterSettings& settings, bool withPort);
// The \COPY load file of a data file; csv reads empty fields as NULL and double-quoted fields.
std::string PostgresLoadFileText(const WriterSettings& settings, const std::string& dataFile, bool csv);
// A file name as one psql meta-command argument.
std::string PsqlFileWord(const std::string& name);
// The shell functions of a table script whose psql steps share one session (mv_step, mv_run).
std::string ShellSessionFunctions(const WriterSettings& settings, const std::string& log);
// The shell function of a table script whose data parts load side by side (mv_parts).
std::string ShellPartFunctions(const WriterSettings& settings, const std::string& log);
