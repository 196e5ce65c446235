// The source-schema fixtures of the test databases.
#include "SourceFixtures.h"

#include <map>
#include <mutex>

#include "FixtureScript.h"

namespace MvTest
{

std::vector<std::string> SourceFixtureTables(const std::string& dsn)
{
    // The last name is two adjacent literals because the "c" of "code" is a hexadecimal digit and
    // would be read as part of the \xAF escape.
    if (dsn == "mv_pg")
        return {"mv_src_a.O'Brien \"W\xC3\xA9ird\"",
                "mv_src_a.k_child",
                "mv_src_a.k_parent",
                "mv_src_a.t_big",
                "mv_src_a.t_serial",
                "mv_src_a.t_types",
                "mv_src_a.with space",
                "mv_src_b.k_ref",
                "mv_src_b.t_other",
                "mv_src_b.\xC3\x9Cn\xC3\xAF"
                "code"};
    if (dsn == "mv_mysql")
        return {
            "fx O'Brien \"W\xC3\xA9ird\"", "fx with space", "fx_big", "fx_child", "fx_parent", "fx_types"};
    if (dsn == "mv_sqlite")
        return {"fx O'Brien \"W\xC3\xA9ird\"", "fx with space", "fx_child", "fx_parent", "fx_types"};
    return {};
}

// Runs the "Source" script at most once per data source in a process. A failure is kept too: later
// calls return the same text without trying again.
std::string EnsureSourceFixture(const std::string& dsn)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> created;
    // Held while the script runs, so a second thread waits for the finished fixture and does not
    // start its own.
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = created.find(dsn);
    if (found != created.end())
        return found->second;
    CTestConnection connection;
    std::string failure = connection.Connect(dsn);
    if (failure.empty())
        failure = RunFixtureScript(connection, dsn, "Source");
    created[dsn] = failure;
    return failure;
}

} // namespace MvTest
