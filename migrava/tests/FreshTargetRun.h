// A run into a fresh target database: the database created anew on PostgreSQL or MariaDB, the INI
// file naming it as the run's target, and the program run with the source's data source.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRunner.h"
#include "TestConnection.h"

namespace MvMigravaTest
{

// Drops and creates the database on the data source's server ("mv_pg" or "mv_mysql"), then
// connects target to it; empty on success, else the failure.
inline std::string CreateFreshTarget(const std::string& dsn, const std::string& database,
                                     MvTest::CTestConnection& target)
{
    const bool pg = dsn == "mv_pg";
    MvTest::CTestConnection admin;
    std::string failure = admin.Connect(dsn);
    if (failure.empty())
        failure = admin.Execute("drop database if exists " + database);
    if (failure.empty())
        failure = admin.Execute("create database " + database +
                                (pg ? " encoding 'UTF8' template template0" : " character set utf8mb4"));
    if (failure.empty())
        failure = target.ConnectWith(MvTest::TestConnectionString(dsn, MvTest::EnvText("MV_TEST_PASSWORD")) +
                                     "Database=" + database + ";");
    return failure;
}

// Writes folder/migrava.ini with the target database and runs the program in folder with the
// arguments after the source's data source and user, its output in folder/out.
inline ProgramResult RunIntoTarget(const std::filesystem::path& folder, const std::string& sourceDsn,
                                   const std::string& targetDsn, const std::string& database,
                                   const std::vector<std::string>& arguments)
{
    const bool pg = targetDsn == "mv_pg";
    std::ofstream(folder / "migrava.ini")
        << "[common]\nimport_system=UNIX\n[" << (pg ? "postgre" : "mysql")
        << "]\nhost=127.0.0.1\nport=" << MvTest::EnvText(pg ? "MV_PG_PORT" : "MV_MYSQL_PORT")
        << "\nuser=" << MvTest::EnvText("MV_TEST_USER") << "\ndatabase=" << database << "\n";
    std::vector<std::string> all = {"/D=" + sourceDsn, "/U=" + MvTest::EnvText("MV_TEST_USER"), "/DIR=out",
                                    "/INI=" + (folder / "migrava.ini").string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunProgram(MV_BIN_DIR "/Migrava", folder, all,
                      {"HOME=" + folder.string(), "MIGRAVA_PASSWORD=" + MvTest::EnvText("MV_TEST_PASSWORD")});
}

} // namespace MvMigravaTest
