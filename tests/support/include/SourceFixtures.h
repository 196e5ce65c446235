// The source-schema fixtures on the test databases: tables of every common column type, arrays,
// json, defaults, identities of each kind and names with a quote, a space and non-ASCII letters.
// Every test program that reads a source's structure uses these; the scripts
// fixtures/Source_pg.sql, Source_mysql.sql and Source_sqlite.sql hold them and are extended there.
#pragma once

#include <string>
#include <vector>

#include "TestConnection.h"

namespace MvTest
{

// PostgreSQL: the two fixture schemas.
constexpr const char* kPgFixtureSchemaA = "mv_src_a";
constexpr const char* kPgFixtureSchemaB = "mv_src_b";
// MariaDB and SQLite: the fixture tables' names begin with this.
constexpr const char* kFixturePrefix = "fx";

// Creates the fixture of a data source ("mv_pg", "mv_mysql", "mv_sqlite") through its fixture
// script, once per process and version of the script; empty on success, else the failure.
std::string EnsureSourceFixture(const std::string& dsn);

// The fixture's tables: "schema.table" on PostgreSQL, "table" elsewhere.
std::vector<std::string> SourceFixtureTables(const std::string& dsn);

} // namespace MvTest
