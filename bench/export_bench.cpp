// Exports one table to CSV and prints "<rows> <ms> <peak RSS kB>":
//   mv_export_bench migrava <dsn> <table> <target> <folder>   the driver's export sequence through
//                                                             MVDataProcessor.so
//   mv_export_bench bare <dsn> <table> <file>                 a bare ODBC client: columns bound in
//                                                             blocks of rows, the same CSV
// The password comes from MV_TEST_PASSWORD, the user from MV_TEST_USER.
#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "CODBCDatabaseSession.h"
#include "CODBCManager.h"
#include "ConnectionText.h"
#include "CObjectInfoT.h"
#include "IMVDataExporter.h"
#include "MVDBFactory.h"
#include "MVDBOptionAccess.h"
#include "Migrava.h"

namespace
{

// Times one "select * from <table>" export in either of two ways and prints a RESULT line of the
// same shape for both. One way connects a session, sets up a driver from command-line texts made
// here, loads the exporter from its shared library and gives it the manager, driver and session
// before ExportData. The other fetches blocks of rows into bound buffers and writes the CSV
// itself. Both clocks start after the login, so connecting isn't counted, while the memory figure
// is the peak of the whole process, or -1 when /proc doesn't show it.
long PeakRssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The number follows the six characters of the label: for "VmHWM:   5120 kB" atol skips the
    // blanks, stops at the unit and gives 5120.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

std::string Env(const char* name)
{
    // An unset variable becomes an empty string, since a std::string must not be built from a null
    // pointer.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The driver with two answers fixed: the output file is the path in file whatever number is asked
// for, and a name comes back untranslated, a null one as empty text.
class BenchDriver : public Migrava
{
public:
    using Migrava::Migrava;
    std::string file;
    std::string GetOutputDataFileFullName(int) override { return file; }
    int GetTranslatedName(std::string& text, const char* name, const char*, int) override
    {
        text = name ? name : "";
        return 0;
    }
};

// A table that carries a name and no child objects. Both ways of asking for children end in
// get_Objects, which ignores the kind, hands back a null list and returns a nonzero code.
class BenchTable : public CObjectInfoT<0, IMVDBTableInfo>
{
public:
    explicit BenchTable(const char* name) { set_Name(name); }
    int get_ObjectsFromCash(int32_t, IMVDBListT<IMVDBUnknown>** list) override
    {
        return get_Objects(0, list);
    }
    int get_Objects(int32_t, IMVDBListT<IMVDBUnknown>** list) override
    {
        if (list)
            *list = nullptr;
        return 300;
    }
    int CreateObjects(int32_t, const char*) override { return -3; }
    int CreateObjects(int32_t, IMVDBListT<IMVDBUnknown>*) override { return -3; }
};

int RunMigrava(const char* dsn, const char* table, const char* target, const std::string& folder)
{
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName(dsn);
    session->SetUserName(Env("MV_TEST_USER").c_str());
    session->SetPassword(Env("MV_TEST_PASSWORD").c_str());
    if (session->Connect() != 0)
        return 2;
    std::string hex = "HEX";
    SetParam(session.Get(), "DATA_LOAD_FORMAT", &hex);
    // argv below points into these strings, so the vector must not grow or go away while the
    // driver may still read its arguments. The first entry stands where a program's name would.
    std::vector<std::string> texts = {
        "Migrava",        "/D=x",       std::string("/TARGET=") + target, "/OF=CSV",
        "/DIR=" + folder, "/OFN=bench", "/INI=" + folder + "/bench.ini"};
    // The unnamed stream creates the file named by /INI, empty, and closes it at the end of the
    // statement, before SetParams runs.
    std::ofstream(folder + "/bench.ini") << "";
    std::vector<char*> argv;
    for (std::string& t : texts)
        argv.push_back(t.data());
    // Ends the array with a null as main's argv does; the count passed to the driver comes from
    // texts and so leaves it out.
    argv.push_back(nullptr);
    BenchDriver driver(static_cast<int>(texts.size()), argv.data());
    if (driver.SetParams() != 0)
        return 2;
    // GetOutputDataFileFullName returns this path, so it has to be set before ExportData.
    driver.file = folder + "/bench.csv";
    CODBCManager manager(session.Get(), driver.get_TargetDbms(), SQL_C_CHAR, true);
    // RTLD_NOW resolves the functions at load, so a missing one gives a null handle here and not a
    // failure in the middle of the timed export.
    void* library = dlopen((std::string(MV_BIN_DIR) + "/MVDataProcessor.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    // dlsym isn't called with a null handle: glibc takes that as the default search scope and
    // would look through the libraries already loaded.
    auto factory = library
                       ? reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(library, "MVDBLIBCreateInstance"))
                       : nullptr;
    void* out = nullptr;
    if (!factory || factory("IDIMVDataExporter", &out, nullptr) != 0)
        return 2;
    auto* exporter = static_cast<IMVDataExporter*>(out);
    exporter->set_ODBCManager(&manager);
    exporter->set_Migrava(&driver);
    exporter->set_DatabaseSession(session.Get());
    exporter->set_Trace(false);
    IMVDBPtr<BenchTable> info(new BenchTable(table));
    std::string query = std::string("select * from ") + table;
    const auto start = std::chrono::steady_clock::now();
    // A code thrown as an int counts as the result like a returned one. The RESULT line is printed
    // either way, and only the exit status tells whether r was 0.
    int r = -1;
    try
    {
        r = exporter->ExportData(info.Get(), true, &query);
    }
    catch (int code)
    {
        r = code;
    }
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
    // The count is read from the table object after the export and stays 0 if the parameter isn't
    // there.
    int rows = 0;
    GetParam<IMVDBObjectInfo, int>(info.Get(), "RowsCount", &rows);
    exporter->Release();
    // The leading newline starts RESULT on a line of its own even when the output before it ended
    // in mid-line.
    std::printf("\nRESULT %d %ld %ld\n", rows, ms, PeakRssKb());
    return r == 0 ? 0 : 1;
}

// Writes one value as CSV: quoted when it holds a delimiter, a quote or a line break.
void WriteCsvValue(FILE* out, const char* v, size_t length)
{
    // The scan stops at the first character that calls for quotes; a value without one is written
    // in a single call. Otherwise inner quotes are doubled, so a"b becomes "a""b".
    bool quote = false;
    for (size_t i = 0; i < length && !quote; ++i)
        quote = v[i] == ',' || v[i] == '"' || v[i] == '\n' || v[i] == '\r';
    if (!quote)
    {
        std::fwrite(v, 1, length, out);
        return;
    }
    std::fputc('"', out);
    for (size_t i = 0; i < length; ++i)
    {
        if (v[i] == '"')
            std::fputc('"', out);
        std::fputc(v[i], out);
    }
    std::fputc('"', out);
}

int Bare(const char* dsn, const char* table, const char* file)
{
    // Each column gets 256 slots of 8192 bytes, 2 MiB in all, so memory grows with the number of
    // columns and not with the rows.
    constexpr SQLULEN kBlock = 256;
    constexpr SQLLEN kWidth = 8192;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // The ODBC version must be set before a connection handle is allocated from the environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const std::string user = Env("MV_TEST_USER");
    const std::string password = Env("MV_TEST_PASSWORD");
    // The same connection the session makes: a psqlODBC data source without UseDeclareFetch streams.
    const std::string streaming = StreamingConnectionText(dsn, user, password);
    // An empty text means a plain connection by data source name and login. With
    // SQL_DRIVER_NOPROMPT the driver fails rather than opening a dialog when something is lacking.
    const SQLRETURN connected = streaming.empty()
                                    ? SQLConnect(dbc, (SQLCHAR*)dsn, SQL_NTS, (SQLCHAR*)user.c_str(), SQL_NTS,
                                                 (SQLCHAR*)password.c_str(), SQL_NTS)
                                    : SQLDriverConnect(dbc, nullptr, (SQLCHAR*)streaming.c_str(), SQL_NTS,
                                                       nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(connected))
        return 2;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    const std::string query = std::string("select * from ") + table;
    // Starting before SQLExecDirect puts the server's work on the query into the time.
    const auto start = std::chrono::steady_clock::now();
    if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)query.c_str(), SQL_NTS)))
        return 2;
    SQLSMALLINT count = 0;
    SQLNumResultCols(stmt, &count);
    // Column-wise binding of kBlock rows a fetch.
    SQLULEN fetched = 0;
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlock), 0);
    // Each SQLFetch writes the number of rows it got through this pointer, so fetched must outlive
    // the last fetch.
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    const size_t columns = static_cast<size_t>(count);
    std::vector<std::vector<char>> buffers(columns, std::vector<char>(kBlock * kWidth));
    std::vector<std::vector<SQLLEN>> lengths(columns, std::vector<SQLLEN>(kBlock));
    // ODBC numbers columns from 1. The buffer length given here is also the step from one row's
    // value to the next, which is why row r is read at r * kWidth.
    for (size_t k = 0; k < columns; ++k)
        SQLBindCol(stmt, static_cast<SQLUSMALLINT>(k + 1), SQL_C_CHAR, buffers[k].data(), kWidth,
                   lengths[k].data());
    FILE* out = std::fopen(file, "wb");
    if (!out)
        return 2;
    // setvbuf has to come before anything is written to the stream.
    std::setvbuf(out, nullptr, _IOFBF, 1 << 20);
    long rows = 0;
    while (SQL_SUCCEEDED(SQLFetch(stmt)))
    {
        // The last block may be short: 600 rows arrive as 256, 256 and 88, and slots past fetched
        // hold no rows of this block.
        for (SQLULEN r = 0; r < fetched; ++r)
        {
            for (size_t k = 0; k < columns; ++k)
            {
                if (k)
                    std::fputc(',', out);
                const SQLLEN length = lengths[k][r];
                // The comma is already out, so a NULL leaves an empty field and later columns keep
                // their places.
                if (length == SQL_NULL_DATA)
                    continue;
                // A value cut to fit can report a length larger than its slot: 10000 becomes 8191,
                // as the slot's last byte is the terminator.
                const size_t shown = static_cast<size_t>(std::min<SQLLEN>(length, kWidth - 1));
                WriteCsvValue(out, buffers[k].data() + r * kWidth, shown);
            }
            std::fputc('\n', out);
            ++rows;
        }
    }
    // Closing flushes the buffer, so the last part of the writing is in the time as well.
    std::fclose(out);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
    std::printf("\nRESULT %ld %ld %ld\n", rows, ms, PeakRssKb());
    // Handles go in the reverse order of their making; a connection must be disconnected before
    // its handle is freed.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "migrava") == 0)
        return RunMigrava(argv[2], argv[3], argv[4], argv[5]);
    if (argc == 5 && std::strcmp(argv[1], "bare") == 0)
        return Bare(argv[2], argv[3], argv[4]);
    std::fprintf(
        stderr,
        "usage: mv_export_bench migrava <dsn> <table> <target> <folder> | bare <dsn> <table> <file>\n");
    return 2;
}
