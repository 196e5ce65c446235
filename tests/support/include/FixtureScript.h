// The shared source-schema fixtures of the test databases: SQL scripts under tests/support/fixtures,
// one per data source ("<name>_pg.sql", "<name>_mysql.sql", "<name>_sqlite.sql").
#pragma once

#include <string>

#include "TestConnection.h"

namespace MvTest
{

// "pg", "mysql" or "sqlite" for the test data sources mv_pg, mv_mysql and mv_sqlite.
std::string FixtureSuffix(const std::string& dsn);

// Loads the fixture script <name>_<suffix>.sql into the data source unless this version of it is
// loaded already, statement by statement (a statement ends with a line that ends with ";"; lines
// starting with "--" are comments). Safe while other test programs load or read it: the tables of
// a fixture are for reading only. Gives the first failure's text, or an empty text.
std::string RunFixtureScript(CTestConnection& connection, const std::string& dsn, const std::string& name);

} // namespace MvTest
