// The shared source-schema fixtures of the test databases: SQL scripts under tests/support/fixtures,
// one per data source ("<name>_pg.sql", "<name>_mysql.sql", "<name>_sqlite.sql").
#pragma once

#include <string>
#include <vector>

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

// Loads the fixture script <name>_<suffix>.sql into database through the server's own client (psql,
// mariadb), cut into statements as RunFixtureScript cuts it, every time it is called: for stored
// code, whose statements the ODBC drivers do not all take. Gives the client's output on a failure,
// else an empty text.
std::string RunFixtureScriptWithClient(const std::string& dsn, const std::string& name,
                                       const std::string& database);

// The statements of the fixture script <name>_<suffix>.sql as RunFixtureScript runs them; empty when
// the script cannot be read.
std::vector<std::string> FixtureScriptStatements(const std::string& dsn, const std::string& name);

} // namespace MvTest
