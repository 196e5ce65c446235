// The check constraints of a SQLite table, read from its CREATE TABLE text (sqlite_master.sql):
// SQLite's catalog pragmas give columns, keys and indexes but no checks.
#pragma once

#include <string>
#include <vector>

struct SqliteCheckConstraint
{
    std::string name;   // the CONSTRAINT name as written (quotes removed); empty when unnamed
    std::string column; // the column a column constraint stands on; empty for a table constraint
    std::string clause; // the condition between the CHECK's parentheses, as written
};

// Every CHECK of a CREATE TABLE statement in the order written; none for a text that is no
// CREATE TABLE with a column list (CREATE TABLE ... AS SELECT, a cut or garbled text).
std::vector<SqliteCheckConstraint> SqliteCheckConstraints(const std::string& createTable);

// The checks with a name each: an unnamed check is named as PostgreSQL names it
// (<table>_<column>_check, <table>_check), with a number where the name is taken, as a name
// written twice is the second time.
std::vector<SqliteCheckConstraint> SqliteNamedCheckConstraints(const std::string& table,
                                                               const std::string& createTable);
