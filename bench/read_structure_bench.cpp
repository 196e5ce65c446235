// Builds the DatabaseInfo XML of one schema's tables over a data source with precaching on and
// prints "<milliseconds> <queries> <bytes> <CPU milliseconds of this process>". Run by
// bench/read-structure.sh.
//   mv_read_structure_bench <dsn> <schema>   (MV_TEST_USER, MV_TEST_PASSWORD: the login;
//   MV_BENCH_TRACE, MV_BENCH_XML: files for the trace and the document)
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <map>
#include <string>

#include "CODBCDatabaseSession.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

// Counts the cursors the session opens (one a query).
class CCountingLog : public MVDBUnknownT<ILog>
{
public:
    void SetTraceEnabled(bool) override {}
    void Print(const char*) override {}
    void PrintConsole(const char*) override {}
    void Trace(const char* text) override { Count(text); }
    // Only a query's opening line is formatted unless the whole trace is asked for: a program
    // with its trace off formats nothing either.
    void TraceV(const char* format, va_list args) override
    {
        if (trace == nullptr && std::strncmp(format, kMark, sizeof kMark - 1) != 0)
            return;
        char buffer[256];
        std::vsnprintf(buffer, sizeof buffer, format, args);
        Count(buffer);
    }
    void TraceF(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        TraceV(format, args);
        va_end(args);
    }
    void WriteLog(const char*) override {}
    void SetEnabled(bool) override {}
    std::string GetTroubleshootingNotes() override { return std::string(); }
    void TraceDetail(const char*) override {}

    long queries = 0;
    std::map<std::string, long> byList;
    std::FILE* trace = nullptr;

private:
    // "Open ODBC Cursor for <list>..." starts a query ("FINISHED Open ..." ends it).
    static constexpr char kMark[] = "\nOpen ODBC Cursor for ";

    void Count(const char* text)
    {
        if (trace != nullptr)
            std::fputs(text, trace);
        if (std::strncmp(text, kMark, sizeof kMark - 1) != 0)
            return;
        const std::string line = text;
        const size_t start = sizeof kMark - 1;
        ++queries;
        ++byList[line.substr(start, line.find_first_of(" .", start) - start)];
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <dsn> <schema>\n", argv[0]);
        return 2;
    }
    IMVDBPtr<CCountingLog> log(new CCountingLog());
    // MV_BENCH_TRACE=<file>: the session's trace goes there too.
    if (const char* path = std::getenv("MV_BENCH_TRACE"))
        log->trace = std::fopen(path, "w");
    SetGlobalLog(log.Get());
    const char* user = std::getenv("MV_TEST_USER");
    const char* password = std::getenv("MV_TEST_PASSWORD");
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName(argv[1]);
    session->SetUserName(user != nullptr ? user : "");
    session->SetPassword(password != nullptr ? password : "");
    const bool precache = true;
    ::SetParam(session.Get(), "PRECACHE_OBJECTS", &precache);
    if (session->Connect() != 0)
    {
        std::fprintf(stderr, "cannot connect to %s\n", argv[1]);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> tables;
    if (session->get_Objects(0, "", argv[2], "%", tables.GetAddressOf(), 0) != 0 || !tables)
    {
        std::fprintf(stderr, "cannot list the tables of %s\n", argv[2]);
        return 1;
    }
    CXMLDatabaseInfoBuilder builder(session.Get());
    const int built = builder.Build(tables.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, false);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
    const long cpuMs = static_cast<long>((std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC);
    std::printf("%ld %ld %zu %ld\n", ms, log->queries, builder.get_Xml().size(), cpuMs);
    // MV_BENCH_XML=<file>: the document goes there (to compare two builds of the program).
    if (const char* path = std::getenv("MV_BENCH_XML"))
        if (std::FILE* file = std::fopen(path, "w"))
        {
            std::fwrite(builder.get_Xml().data(), 1, builder.get_Xml().size(), file);
            std::fclose(file);
        }
    for (const auto& list : log->byList)
        std::fprintf(stderr, "%8ld %s\n", list.second, list.first.c_str());
    session.Clear();
    SetGlobalLog(nullptr);
    if (log->trace != nullptr)
        std::fclose(log->trace);
    return built == 0 ? 0 : 1;
}
