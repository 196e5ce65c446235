// The exporter loaded by its factory and wired to a test driver in the driver's order, over a
// session on one of the test servers, with a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CODBCDatabaseSession.h"
#include "CODBCManager.h"
#include "IMVDataExporter.h"
#include "MVDBFactory.h"
#include "MVDBOptionAccess.h"
#include "MigravaTestSupport.h"
#include "ReportTestObjects.h"
#include "TestConnection.h"

namespace ExportTest
{

inline MVDBLIBCreateInstanceFn LoadFactory()
{
    static void* handle =
        dlopen((std::string(MV_BIN_DIR) + "/MVDataProcessor.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(handle, "MVDBLIBCreateInstance"))
                  : nullptr;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Records what the library prints.
class CRecordLog : public MVDBUnknownT<ILog>
{
public:
    void SetTraceEnabled(bool) override {}
    void Print(const char* text) override { printed += text; }
    void PrintConsole(const char* text) override { printed += text; }
    void Trace(const char*) override {}
    void TraceV(const char*, va_list) override {}
    void TraceF(const char*, ...) override {}
    void WriteLog(const char* text) override { printed += text; }
    void SetEnabled(bool) override {}
    std::string GetTroubleshootingNotes() override { return std::string(); }
    void TraceDetail(const char*) override {}
    std::string printed;
};

template <class Driver, class Base> class ExporterFixture : public Base
{
protected:
    // Connects the session to dsn in a fresh folder named by prefix and the test (a parameterized
    // test's "/" kept out of it: TearDown removes the one folder made here, no parent left behind).
    void Open(const std::string& dsn, const std::string& prefix)
    {
        MvMigravaTest::RemoveFoldersOfEndedRuns(prefix);
        m_folder = std::filesystem::temp_directory_path() /
                   (prefix + std::to_string(getpid()) + "_" + MvMigravaTest::TestFolderName());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        setenv("HOME", m_folder.c_str(), 1);
        ASSERT_EQ(connection.Connect(dsn), "");
        session = new CODBCDatabaseSession();
        session->SetDataSourceName(dsn.c_str());
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        ASSERT_EQ(session->Connect(), 0);
        log = new CRecordLog();
        log->AddRef();
    }
    void TearDown() override
    {
        if (exporter)
            exporter->Release();
        exporter = nullptr;
        manager.reset();
        driver.reset();
        args.reset();
        OptionRecordList::Clear();
        session.Clear();
        if (log)
            log->Release();
        log = nullptr;
        std::filesystem::remove_all(m_folder);
    }

    // The driver over the arguments (with the test's folder and INI) and the exporter wired to it
    // in the driver's order; prepare sees the driver once its parameters are set.
    void WireExporter(std::vector<std::string> arguments, const std::string& ini,
                      const std::function<void(Driver&)>& prepare = nullptr)
    {
        const std::string iniPath = (m_folder / "test.ini").string();
        std::ofstream(iniPath) << ini;
        arguments.push_back("/INI=" + iniPath);
        arguments.push_back("/DIR=" + (m_folder / "out").string());
        arguments.push_back("/OFN=t");
        OptionRecordList::Clear();
        if (exporter)
            exporter->Release();
        exporter = nullptr;
        args = std::make_unique<MvMigravaTest::CArguments>(arguments);
        driver = std::make_unique<Driver>(args->Count(), args->Vector());
        ASSERT_EQ(0, driver->SetParams());
        if (prepare)
            prepare(*driver);
        manager.reset(new CODBCManager(session.Get(), driver->get_TargetDbms(), SQL_C_CHAR, true));
        const MVDBLIBCreateInstanceFn factory = LoadFactory();
        ASSERT_NE(nullptr, factory) << dlerror();
        void* out = nullptr;
        ASSERT_EQ(0, factory("IDIMVDataExporter", &out, nullptr));
        exporter = static_cast<IMVDataExporter*>(out);
        exporter->set_ODBCManager(manager.get());
        exporter->set_Migrava(driver.get());
        exporter->set_DatabaseSession(session.Get());
        exporter->set_Trace(false);
        exporter->set_Log(log);
    }

    // Exports one table by its query; the exporter's result (a raised -1 counts as -1).
    int Export(const std::string& name, const std::string& query, bool rows = true)
    {
        table = new MvReportTest::CTestTable("", name);
        std::string text = query;
        try
        {
            return exporter->ExportData(table.Get(), rows, &text);
        }
        catch (int code)
        {
            return code;
        }
    }

    std::filesystem::path m_folder;
    MvTest::CTestConnection connection;
    IMVDBPtr<CODBCDatabaseSession> session;
    std::unique_ptr<MvMigravaTest::CArguments> args;
    std::unique_ptr<Driver> driver;
    std::unique_ptr<CODBCManager> manager;
    IMVDataExporter* exporter = nullptr;
    CRecordLog* log = nullptr;
    IMVDBPtr<MvReportTest::CTestTable> table;
};

} // namespace ExportTest
