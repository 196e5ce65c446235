// The source-schema fixtures on the test databases: tables of every common column type, arrays,
// json, defaults, identities of each kind and names with a quote, a space and non-ASCII letters.
// Every test program that reads a source's structure uses these and extends them here.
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

// The statements that create the fixture of a data source ("mv_pg", "mv_mysql", "mv_sqlite"),
// dropping what an earlier run left.
std::vector<std::string> SourceFixtureStatements(const std::string& dsn);

// Creates the fixture once per process and data source; empty on success, else the failure.
std::string EnsureSourceFixture(const std::string& dsn);

// The fixture's tables: "schema.table" on PostgreSQL, "table" elsewhere.
std::vector<std::string> SourceFixtureTables(const std::string& dsn);

} // namespace MvTest
