// A PostgreSQL database of one test's own on the test server, so that what the test writes and
// reads cannot meet another test's schemas at any -j: made fresh, optionally filled, and dropped
// at the end. UseInDataSources points the test's ODBC data sources at it for this process and the
// programs it starts.
#pragma once

#include <string>
#include <vector>

#include "TempFolder.h"

namespace MvTest
{

class COwnPgDatabase
{
public:
    // name: the database's name as it stands (OwnName gives one of the running test's own).
    explicit COwnPgDatabase(std::string name);
    // Restores ODBCINI and drops the database, closing what is still connected to it.
    ~COwnPgDatabase();
    COwnPgDatabase(const COwnPgDatabase&) = delete;
    COwnPgDatabase& operator=(const COwnPgDatabase&) = delete;

    // Makes the database fresh and runs the statements in it; the failure's text, or empty.
    std::string Create(const std::vector<std::string>& statements = {});

    // Sets ODBCINI to a copy of its file in which every PostgreSQL data source reads this database,
    // or, when a name is given, only a new data source of that name (a copy of mv_pg's); the
    // failure's text, or empty. The programs the test starts read the copy; this process's driver
    // manager keeps what it read of a name before, so here a new name (or ConnectionString) reaches
    // the database.
    std::string UseInDataSources(const std::string& dsn = std::string());

    // A connection string for CTestConnection::ConnectWith that reaches this database.
    std::string ConnectionString() const;

    const std::string Name;

private:
    CTempFolder m_folder{"mv_own_odbc."};
    std::string m_oldIni;
    bool m_created = false;
};

// The INI text with every section whose driver is PostgreSQL's reading the database, or, when dsn is
// not empty, the text as it stands and a copy of the mv_pg section so named reading it.
std::string PgDataSourcesIn(const std::string& ini, const std::string& database, const std::string& dsn);

} // namespace MvTest
