// A result-set reader on a session connected to one of the test data sources, with the shared
// fixture scripts loaded through the test connection.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CODBCDatabaseSession.h"
#include "CODBCManager.h"
#include "FixtureScript.h"
#include "TestConnection.h"

namespace ReaderTest
{

using Value = std::optional<std::string>;

class ReaderFixture : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        ASSERT_EQ(connection.Connect(GetParam()), "");
        ASSERT_EQ(MvTest::RunFixtureScript(connection, GetParam(), "TypeData"), "");
        session = new CODBCDatabaseSession();
        session->SetDataSourceName(GetParam().c_str());
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        ASSERT_EQ(session->Connect(), 0);
    }
    void TearDown() override
    {
        manager.reset();
        session.Clear();
    }

    // A reader for a target product (36 undefined) and major version.
    CODBCManager& Reader(int targetDbms = 36, int targetMajor = -1, int charType = SQL_C_CHAR)
    {
        DB_VERSION_INFO target;
        target.primary.DbmsType = targetDbms;
        target.primary.MajorVersion = targetMajor;
        manager.reset(new CODBCManager(session.Get(), target, charType, true));
        return *manager;
    }

    // The whole value of a long column of the current row, read piece by piece.
    Value ReadLong(RSColumnDesc& column, std::vector<SQLLEN>* pieces = nullptr)
    {
        std::string value;
        for (;;)
        {
            const SQLRETURN rc = manager->SQLGetData(&column, -1, nullptr, false);
            EXPECT_GE(rc, 0) << manager->GetErrorMessage();
            if (rc < 0 || rc == SQL_NO_DATA)
                return value;
            if (column.Indicator == SQL_NULL_DATA)
                return std::nullopt;
            EXPECT_LE(column.Indicator, kLobPieceSize);
            if (pieces != nullptr)
                pieces->push_back(column.Indicator);
            value.append(reinterpret_cast<const char*>(column.Buffer), static_cast<size_t>(column.Indicator));
            if (rc == SQL_SUCCESS)
                return value;
        }
    }

    // Every row of a query, each value as the reader gives it.
    std::vector<std::vector<Value>> ReadRows(const std::string& query, bool formatFloats = true,
                                             const char* timestampMask = nullptr,
                                             const char* dateMask = nullptr, const char* timeMask = nullptr)
    {
        EXPECT_EQ(manager->SQLExecDirect(query.c_str()), 0) << manager->GetErrorMessage();
        EXPECT_GE(manager->CreateColumnDesc(nullptr, 36, ""), 0) << manager->GetErrorMessage();
        EXPECT_EQ(manager->BindColumnsToChar(nullptr, formatFloats, timestampMask, dateMask, timeMask), 0)
            << manager->GetErrorMessage();
        return FetchRows();
    }

    // Every row of the bound result, which is closed after.
    std::vector<std::vector<Value>> FetchRows()
    {
        std::vector<std::vector<Value>> rows;
        for (SQLRETURN rc = manager->SQLFetch(); rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
             rc = manager->SQLFetch())
        {
            std::vector<Value> row;
            for (RSColumnDesc& column : manager->Columns)
            {
                // Wide text turns to UTF-8 here, as the exporter has it.
                column.RowDone = false;
                if (!column.IsLob)
                    column.UpdateData();
                if (column.IsLob)
                    row.push_back(ReadLong(column));
                else if (column.Indicator == SQL_NULL_DATA)
                    row.push_back(std::nullopt);
                else
                    row.push_back(std::string(reinterpret_cast<const char*>(column.Buffer),
                                              static_cast<size_t>(column.Indicator)));
            }
            rows.push_back(row);
        }
        manager->CloseStatement();
        manager->FreeStatementResources(false);
        return rows;
    }

    MvTest::CTestConnection connection;
    IMVDBPtr<CODBCDatabaseSession> session;
    std::unique_ptr<CODBCManager> manager;
};

} // namespace ReaderTest
