// The converter in MigravaHost: the proxy against the real host program and the real converter
// of an installation folder with fixture rules, compared with the same converter in process.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "../../../converter/tests/ConverterTestSupport.h"
#include "MVDBModule.h"
#include "ProgramRunner.h"
#include "MVDBOptionAccess.h"
#include "SQLConverterWrapper.h"
#include "TempFolder.h"

using namespace ct;

namespace
{

// Collects what the module's log functions write.
class CollectingLog final : public MVDBUnknownT<ILog>
{
public:
    void SetTraceEnabled(bool) override {}
    void Print(const char* text) override { Add(text); }
    void PrintConsole(const char* text) override { Add(text); }
    void Trace(const char* text) override { Add(text); }
    // The formatted variants end here. The text is built first and then added under the lock, so
    // the lock is not held while formatting.
    void TraceV(const char* format, va_list args) override
    {
        std::string text;
        Mve::FormatStringV(text, format, args);
        Add(text.c_str());
    }
    void TraceF(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        TraceV(format, args);
        va_end(args);
    }
    void WriteLog(const char* text) override { Add(text); }
    void SetEnabled(bool) override {}
    std::string GetTroubleshootingNotes() override { return std::string(); }
    void TraceDetail(const char* text) override { Add(text); }

    // Returns a copy taken under the lock, so the caller can search it while other threads go on
    // writing.
    std::string Text()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }

private:
    // Appends under the lock without adding a line break; a null text adds nothing.
    void Add(const char* text)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_text += text ? text : "";
    }
    std::mutex m_lock;
    std::string m_text;
};

// An installation with the host program beside its converter.
struct HostInstallation
{
    // Copies of the parser and the translator of its own: loaded in this process, they would
    // otherwise keep this folder for the other tests of the program.
    explicit HostInstallation(const fs::path& grammar = fs::path(MV_BIN_DIR) / "Grammar" / "Common")
        : installation(true, true, true, true, grammar)
    {
        fs::copy_file(fs::path(MV_BIN_DIR) / "MigravaHost", installation.Root() / "MigravaHost");
    }
    Installation installation;
};

// Built on first use and shared by the tests until the program ends, because copying an
// installation is costly. `ProgramFolder` links to its files, so no test may change or remove
// them.
HostInstallation& Main()
{
    static HostInstallation installation;
    return installation;
}

IMVDBPtr<SQLConverterWrapper> Proxy(HostInstallation& where = Main())
{
    // The path has to be set before the factory runs, because the factory starts the host. It is a
    // static setting that outlives a test, so setting it on each call also undoes a path left by
    // an earlier one.
    SQLConverterWrapper::SetHostProgram((where.installation.Root() / "MigravaHost").string());
    IMVDBPtr<IMVDBSQLConverter2> converter;
    EXPECT_EQ(0, SQLConverterWrapper::Factory("IDIMVDBSQLConverter", converter.GetVoidAddressOf()));
    // The proxy's own operations are not in the interface, hence the downcast. When the factory
    // failed the pointer is null and the result is empty, so callers check it before use.
    return IMVDBPtr<SQLConverterWrapper>(static_cast<SQLConverterWrapper*>(converter.Get()));
}

// Gives a converter both database infos and then its settings. The proxy and the in-process
// converter go through the same calls, so a later difference in results cannot come from the
// setup.
void Prepare(IMVDBSQLConverter2* converter, IMVDBDatabaseInfo2* source)
{
    EXPECT_EQ(0, converter->set_SourceDatabaseInfo(source)) << LastError(converter);
    EXPECT_EQ(0, converter->set_TargetDatabaseInfo(Info(kPostgres).Get()));
    EXPECT_EQ(0, converter->Init("<Settings/>")) << LastError(converter);
}

template <class F> bool Within(std::chrono::seconds limit, F done)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Asks once more after the deadline, so a condition that became true during the last 20 ms
    // sleep still counts.
    return done();
}

// Signal 0 sends nothing and only tests whether the process exists. The check for a positive pid
// matters because `kill` takes 0 and negative values as process groups. A process that has ended
// but was not yet waited for still counts as alive.
bool Alive(pid_t pid)
{
    return pid > 0 && kill(pid, 0) == 0;
}

// Shared-memory sections appear as files in /dev/shm on Linux, so listing that folder shows the
// sections of all running tests and programs, not just this one's.
std::set<std::string> Sections()
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("/dev/shm"))
        if (entry.path().filename().string().rfind("MigravaSharedMemory", 0) == 0)
            names.insert(entry.path().filename().string());
    return names;
}

// Sections that appeared since `before` and whose creator has ended (tests running side by side
// hold sections of their own while they live).
std::set<std::string> LeftSections(const std::set<std::string>& before)
{
    // The creator's pid follows the prefix directly. For "MigravaSharedMemory4711_x" the number
    // starts at offset 19, and `atol` stops at the underscore and gives 4711.
    const size_t prefix = std::string("MigravaSharedMemory").size();
    const auto stale = [&]()
    {
        std::set<std::string> names;
        for (const std::string& name : Sections())
            if (before.count(name) == 0 && !Alive(static_cast<pid_t>(std::atol(name.c_str() + prefix))))
                names.insert(name);
        return names;
    };
    // A test that killed its own driver removes that section a moment later: only what stays counts.
    const std::set<std::string> first = stale();
    if (first.empty())
        return first;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::set<std::string> left;
    // A section counts only when it was stale in both looks, half a second apart. One that was
    // removed meanwhile, or that first turned up in the second look, is left out.
    for (const std::string& name : stale())
        if (first.count(name) != 0)
            left.insert(name);
    return left;
}

// The program in a folder of its own beside the converter, the session library and, when asked,
// the host.
fs::path ProgramFolder(const fs::path& folder, bool withHost)
{
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    const fs::path root = Main().installation.Root();
    // Links everything but the host, so that the host is in the folder only when the caller asked
    // for it.
    for (const auto& entry : fs::directory_iterator(root))
    {
        const std::string name = entry.path().filename().string();
        if (name != "MigravaHost")
            fs::create_symlink(entry.path(), bin / name);
    }
    // The rest of the installation (session and exporter libraries) from the build.
    for (const auto& entry : fs::directory_iterator(MV_BIN_DIR))
    {
        // Adds only shared libraries whose names are not there yet, so the installation's own
        // entries, linked first, win over those of the build.
        const std::string name = entry.path().filename().string();
        if (name != "Migrava" && name != "MigravaHost" && name != "rules" && !fs::exists(bin / name) &&
            entry.path().extension() == ".so")
            fs::create_symlink(entry.path(), bin / name);
    }
    // A real copy and not a link: the program looks for its host in its own folder, and a link
    // could be resolved to the build folder, where a host exists. The run without a host depends
    // on this.
    fs::copy_file(fs::path(MV_BIN_DIR) / "Migrava", bin / "Migrava");
    if (withHost)
        fs::copy_file(root / "MigravaHost", bin / "MigravaHost");
    return bin / "Migrava";
}

} // namespace

// The in-process converter is the reference: return codes, error text and code, target text and
// source XML are compared with its answers and not with fixed values. The fixture rules can thus
// change without breaking the comparison.
TEST(ConverterHostTest, HostAndInProcessConverterGiveTheSameResults)
{
    IMVDBPtr<SQLConverterWrapper> proxy = Proxy();
    IMVDBPtr<IMVDBSQLConverter2> local = Main().installation.Converter();
    ASSERT_TRUE(proxy && local);
    Prepare(proxy.Get(), Info(kCommon).Get());
    Prepare(local.Get(), Info(kCommon).Get());

    // Besides a plain query the list has text outside ASCII, which shows that the bytes cross the
    // section unchanged, and an empty source.
    for (const char* source :
         {"select a from t", "select a from é where b = 'Grüße'", "select stop from t", ""})
    {
        SCOPED_TRACE(source);
        EXPECT_EQ(local->set_SourceQuery(source), proxy->set_SourceQuery(source));
        EXPECT_EQ(local->Convert(), proxy->Convert());
        int localCode = 0;
        int hostCode = 0;
        EXPECT_EQ(LastError(local.Get(), &localCode), LastError(proxy.Get(), &hostCode));
        EXPECT_EQ(localCode, hostCode);
        EXPECT_EQ(TargetText(local.Get()), TargetText(proxy.Get()));
        std::string localXml;
        // Starts different from the local text, so a proxy that leaves its output untouched is
        // caught even where the expected XML is empty.
        std::string hostXml = "x";
        EXPECT_EQ(local->get_SourceXMLQuery(localXml), proxy->get_SourceXMLQuery(hostXml));
        EXPECT_EQ(localXml, hostXml);
    }
    // Without a buffer only the needed size comes back; a small buffer gets a terminated cut.
    proxy->set_SourceQuery("select a from t");
    ASSERT_EQ(0, proxy->Convert());
    unsigned length = 0;
    EXPECT_EQ(0, proxy->get_TargetQuery(nullptr, 0, &length));
    // The length is 15, without the terminator, so a caller needs a buffer of one more.
    EXPECT_EQ(std::string("SELECT a FROM t").size(), length);
    // Five bytes hold four characters and the terminator, which gives "SELE". The buffer starts
    // filled with 'x', so text that was never copied would show.
    char cut[5] = "xxxx";
    EXPECT_EQ(0, proxy->get_TargetQuery(cut, sizeof cut, &length));
    EXPECT_STREQ("SELE", cut);

    // The translator settings reach the host and answer as the converter's own.
    IMVDBPtr<IMVDBSQLTranslatorInfo> hostInfo;
    IMVDBPtr<IMVDBSQLTranslatorInfo> localInfo;
    ASSERT_EQ(0, proxy->QueryInterface("IDIMVDBSQLTranslatorInfo", hostInfo.GetVoidAddressOf()));
    ASSERT_EQ(0, local->QueryInterface("IDIMVDBSQLTranslatorInfo", localInfo.GetVoidAddressOf()));
    EXPECT_EQ(localInfo->set_QueryName(""), hostInfo->set_QueryName(""));
    EXPECT_EQ(localInfo->set_OutputFolder("/tmp/out"), hostInfo->set_OutputFolder("/tmp/out"));
    EXPECT_EQ(localInfo->set_StatFlag(1), hostInfo->set_StatFlag(1));
    EXPECT_EQ(localInfo->set_ObjectId(12), hostInfo->set_ObjectId(12));
    EXPECT_EQ(localInfo->set_ConversionStage(2), hostInfo->set_ConversionStage(2));
    EXPECT_EQ(local->TranslatorAddParameter("p", "v", ""), proxy->TranslatorAddParameter("p", "v", ""));
    // Converts once more, because a setting could be accepted with the right code and still leave
    // the host's converter unable to work.
    proxy->set_SourceQuery("select a from t");
    EXPECT_EQ(0, proxy->Convert()) << LastError(proxy.Get());
}

TEST(ConverterHostTest, ParserErrorsArriveWithTheirDetailList)
{
    // This test needs another grammar, so it builds an installation of its own instead of using
    // the shared one. It is declared before the proxy and so outlives it, which keeps the folder
    // in place while the host runs.
    HostInstallation tiny(fs::path(MV_BIN_DIR).parent_path() / "parser/sqlparser/testbase/Grammar/Tiny");
    IMVDBPtr<SQLConverterWrapper> proxy = Proxy(tiny);
    ASSERT_TRUE(proxy);
    ASSERT_EQ(0, proxy->set_SourceDatabaseInfo(Info(kCommon).Get())) << LastError(proxy.Get());
    // The second number is what the grammar rejects. The details must name it, which shows that
    // the nested list came over from the host along with the error's code.
    proxy->set_SourceQuery("select 1 22");
    EXPECT_GT(0, proxy->Parse());
    int code = 0;
    MVDBErrorDetailList nested;
    LastError(proxy.Get(), &code, &nested);
    EXPECT_EQ(1, code);
    // Must stop the test here, since `front()` on an empty list is undefined.
    ASSERT_FALSE(nested.empty());
    EXPECT_NE(std::string::npos, nested.front().find("22")) << nested.front();
}

TEST(ConverterHostTest, EachRunHasItsOwnPrivateSectionRemovedAfterwards)
{
    std::string names[2];
    for (std::string& name : names)
    {
        IMVDBPtr<SQLConverterWrapper> proxy = Proxy();
        ASSERT_TRUE(proxy);
        // The name is copied while the proxy lives, since the section and its manager are gone
        // after `Clear`.
        name = proxy->GetProcessManager()->segment->GetName();
        EXPECT_EQ(0u, name.rfind("MigravaSharedMemory", 0)) << name;
        struct stat info;
        ASSERT_EQ(0, stat(("/dev/shm/" + name).c_str(), &info));
        // Only the owner may read or write the section, because the texts being converted pass
        // through it. The mask drops the file type bits from the mode.
        EXPECT_EQ(0600u, info.st_mode & 0777);
        const pid_t host = proxy->GetHostPid();
        EXPECT_TRUE(Alive(host));
        // Drops the last reference. The checks that follow do not wait, so the teardown has to
        // remove the section, end the host and collect its exit status before it returns.
        proxy.Clear();
        EXPECT_FALSE(fs::exists("/dev/shm/" + name));
        EXPECT_FALSE(Alive(host));
    }
    // Both proxies come from this same process, so the pid alone cannot make the name unique.
    EXPECT_NE(names[0], names[1]);
}

TEST(ConverterHostTest, ProcessLimitRestartsTheHostAndSendsTheSetupAgain)
{
    IMVDBPtr<SQLConverterWrapper> proxy = Proxy();
    ASSERT_TRUE(proxy);
    IMVDBPtr<IMVDBDatabaseInfo2> source = Info(kCommon);
    const std::string limit = "10";
    // The limit is an option of the source database info, so it has to be set before `Prepare`
    // hands that info to the proxy.
    SetParam<IMVDBDatabaseInfo2, std::string>(source.Get(), "CONVERTER_PROCESS_LIMIT", &limit);
    Prepare(proxy.Get(), source.Get());
    proxy->set_IniFilePath("/tmp/none.ini");
    // Throws away the codes of the setup, so that the first round sees only what `PreConvert`
    // itself sends.
    proxy->TakeSentCodes();

    std::vector<pid_t> hosts;
    for (int object = 0; object < 25; ++object)
    {
        SetParam<IMVDBSQLConverter2, int>(proxy.Get(), "ObjectCount", &object);
        // This is the call that may replace the host, judging by the `ObjectCount` set just
        // before. The codes and the pid are taken right after it, before the conversion adds
        // requests of its own.
        ASSERT_EQ(0, proxy->PreConvert());
        const std::vector<int32_t> sent = proxy->TakeSentCodes();
        const pid_t host = proxy->GetHostPid();
        if (hosts.empty() || hosts.back() != host)
        {
            hosts.push_back(host);
            if (hosts.size() > 1)
            {
                // A fresh host knows nothing, so the proxy repeats what it kept: source info (8),
                // log (5), profiler (7), target info (9), init text (12) and ini path (6). The log
                // and the profiler are sent although this test sets neither.
                EXPECT_EQ(std::vector<int32_t>({8, 5, 7, 9, 12, 6}), sent) << object;
            }
        }
        else
        {
            EXPECT_TRUE(sent.empty());
        }
        proxy->set_SourceQuery("select a from t");
        ASSERT_EQ(0, proxy->Convert()) << object << LastError(proxy.Get());
        EXPECT_EQ("SELECT a FROM t", TargetText(proxy.Get()));
        proxy->TakeSentCodes();
    }
    // With a limit of 10 the counts 0 to 24 pass it twice, so the first host is followed by two
    // more.
    EXPECT_EQ(3u, hosts.size());

    // Without a limit the host stays.
    IMVDBPtr<SQLConverterWrapper> plain = Proxy();
    Prepare(plain.Get(), Info(kCommon).Get());
    const pid_t host = plain->GetHostPid();
    // The counts 0, 12 and 24 would have crossed a limit of 10 twice, yet with no limit set the
    // pid has to stay the same.
    for (int object = 0; object < 25; object += 12)
    {
        SetParam<IMVDBSQLConverter2, int>(plain.Get(), "ObjectCount", &object);
        plain->PreConvert();
    }
    EXPECT_EQ(host, plain->GetHostPid());
}

TEST(ConverterHostTest, KilledHostFailsTheObjectAndTheNextOneConverts)
{
    IMVDBPtr<SQLConverterWrapper> proxy = Proxy();
    ASSERT_TRUE(proxy);
    Prepare(proxy.Get(), Info(kCommon).Get());
    // A long text keeps the host busy while it is killed (during or just before the conversion).
    std::string text = "select a";
    for (int i = 0; i < 3000; ++i)
        text += ", c" + std::to_string(i);
    text += " from t";
    // No delay aims at a kill before or at the start of the conversion, 30 ms at one in the middle
    // of it. The exact moment is up to the scheduler, so the code below accepts either outcome.
    for (int delay : {0, 30})
    {
        SCOPED_TRACE(delay);
        // Also brings the host back when the round before ended with `continue` and its host was
        // killed after the conversion.
        ASSERT_EQ(0, proxy->PreConvert());
        const pid_t host = proxy->GetHostPid();
        ASSERT_TRUE(Alive(host));
        proxy->set_SourceQuery(text.c_str());
        std::thread killer(
            [host, delay]()
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                kill(host, SIGKILL);
            });
        const auto start = std::chrono::steady_clock::now();
        const int result = proxy->Convert();
        // The thread has to be joined before the `continue` below, since destroying a joinable
        // thread ends the program.
        killer.join();
        if (result >= 0)
            continue; // the conversion ended before the signal: the next call sees the death
        EXPECT_EQ(-1, result);
        // The proxy must notice that the host died and give up, instead of waiting for a reply
        // that cannot come.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        const std::string error = LastError(proxy.Get());
        EXPECT_NE(std::string::npos, error.find("signal 9")) << error;
        // Other calls keep failing and do not start a host by themselves. A new one has not seen
        // the source query, so the restart is left to `PreConvert`, at the start of an object.
        EXPECT_EQ(-1, proxy->Parse());

        ASSERT_EQ(0, proxy->PreConvert());
        EXPECT_NE(host, proxy->GetHostPid());
        proxy->set_SourceQuery("select a from t");
        ASSERT_EQ(0, proxy->Convert()) << LastError(proxy.Get());
        EXPECT_EQ("SELECT a FROM t", TargetText(proxy.Get()));
    }
    // Killed between objects: the next request fails at once, the next object converts.
    const pid_t host = proxy->GetHostPid();
    kill(host, SIGKILL);
    // The signal takes effect at some point after `kill` returns, and the host may still answer a
    // request until then. The call is therefore repeated until it fails.
    ASSERT_TRUE(
        Within(std::chrono::seconds(5), [&]() { return proxy->set_SourceQuery("select a from t") == -1; }));
    EXPECT_NE(std::string::npos, LastError(proxy.Get()).find("signal 9"));
    proxy->PreConvert();
    proxy->set_SourceQuery("select a from t");
    EXPECT_EQ(0, proxy->Convert()) << LastError(proxy.Get());
}

TEST(ConverterHostTest, MissingHostProgramFailsTheFactoryWithItsReason)
{
    IMVDBPtr<CollectingLog> log(new CollectingLog());
    // The factory has no converter to ask for an error, so the reason goes to the global log,
    // which is caught here.
    SetGlobalLog(log.Get());
    SQLConverterWrapper::SetHostProgram("/nonexistent/MigravaHost");
    void* out = nullptr;
    EXPECT_EQ(-1, SQLConverterWrapper::Factory("IDIMVDBSQLConverter", &out));
    // The factory leaves the output null on failure, so a caller has nothing to release. A null
    // output address, tried next, is refused with -1 as well.
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(-1, SQLConverterWrapper::Factory("IDIMVDBSQLConverter", nullptr));
    // Takes the collector out of the global log before the local pointer releases it at the end of
    // the test.
    SetGlobalLog(nullptr);
    EXPECT_NE(std::string::npos,
              log->Text().find(
                  "Can't create sql converter process: resource unavailable: /nonexistent/MigravaHost"))
        << log->Text();
}

TEST(ConverterHostTest, HostEndsWithTheProgramThatStartedIt)
{
    int pipeFds[2];
    ASSERT_EQ(0, pipe(pipeFds));
    // Worked out before the fork, so that the shared installation is built in this process and not
    // a second time in the child.
    const std::string host = (Main().installation.Root() / "MigravaHost").string();
    // The child plays the driver. It has to be a process of its own, because the test is about
    // killing the program that started the host.
    const pid_t driver = fork();
    ASSERT_NE(-1, driver);
    if (driver == 0)
    {
        close(pipeFds[0]);
        SQLConverterWrapper::SetHostProgram(host);
        IMVDBPtr<IMVDBSQLConverter2> converter;
        SQLConverterWrapper::Factory("IDIMVDBSQLConverter", converter.GetVoidAddressOf());
        auto* proxy = static_cast<SQLConverterWrapper*>(converter.Get());
        const pid_t child = proxy ? proxy->GetHostPid() : 0;
        // Sent as a whole 128-byte block, so the parent knows how much to read without a length in
        // front.
        char name[128] = "";
        if (proxy)
            std::snprintf(name, sizeof name, "%s", proxy->GetProcessManager()->segment->GetName().c_str());
        (void)!write(pipeFds[1], &child, sizeof child);
        (void)!write(pipeFds[1], name, sizeof name);
        // Keeps the driver and its host running until the parent kills it. Should `pause` return,
        // `_exit` leaves without running the test program's exit handlers in the child.
        pause();
        _exit(0);
    }
    // With its own copy of the write end closed, the parent gets end of file and not an endless
    // wait if the child dies before writing.
    close(pipeFds[1]);
    pid_t child = 0;
    char name[128] = "";
    ASSERT_EQ(static_cast<ssize_t>(sizeof child), read(pipeFds[0], &child, sizeof child));
    ASSERT_EQ(static_cast<ssize_t>(sizeof name), read(pipeFds[0], name, sizeof name));
    close(pipeFds[0]);
    ASSERT_TRUE(Alive(child));
    // SIGKILL lets no destructor run, so nobody tells the host to stop and it has to find out for
    // itself that its driver is gone.
    kill(driver, SIGKILL);
    int status = 0;
    waitpid(driver, &status, 0);
    // The killed driver could not remove its section.
    name[sizeof name - 1] = '\0';
    if (name[0] != '\0')
        fs::remove(fs::path("/dev/shm") / name);
    EXPECT_TRUE(Within(std::chrono::seconds(5), [&]() { return !Alive(child); }));
}

TEST(ConverterHostRunTest, FixedRunConvertsInTheHostAndLeavesNoSection)
{
    const MvTest::CTempFolder owned("mvhostrun.");
    const fs::path folder = owned.Path();
    Write(folder / "src" / "a.sql", "select a from t;\n");
    // This setting is what makes the program convert through the host process.
    Write(folder / "multi.ini", "[COMMON]\nMULTIPROCESSING=Yes\n");
    const auto args = [&](const std::string& out)
    {
        return std::vector<std::string>{"/D=FIXED",
                                        "/SOURCE=MSSQL",
                                        "/TARGET=PostgreSQL",
                                        "/F=" + (folder / "src").string() + "/*.*",
                                        "/DIR=" + out,
                                        "/TRACE",
                                        "/INI=" + (folder / "multi.ini").string()};
    };
    // Taken before the first run, so that sections left by other programs are not blamed on this
    // one.
    const std::set<std::string> before = Sections();
    const fs::path program = ProgramFolder(folder / "with", true);
    const auto run =
        MvMigravaTest::RunProgram(program.string(), folder, args("host"), {"HOME=" + folder.string()});
    EXPECT_EQ(0, run.exitCode) << run.output;
    // The converter's own trace lines come back through the host's callbacks.
    const std::string trace = MvMigravaTest::ReadWhole(folder / "host" / "migrava.trc");
    EXPECT_NE(std::string::npos, trace.find("Converting 1 stage")) << trace.substr(0, 2000);
    EXPECT_EQ(std::set<std::string>(), LeftSections(before));

    const fs::path lone = ProgramFolder(folder / "without", false);
    // Without the host the run has to fail, and not fall back on converting in its own process.
    // The path in the trace shows that the host is looked for beside the program that runs.
    const auto failed =
        MvMigravaTest::RunProgram(lone.string(), folder, args("nohost"), {"HOME=" + folder.string()});
    EXPECT_EQ(255, failed.exitCode) << failed.output;
    EXPECT_NE(std::string::npos, MvMigravaTest::ReadWhole(folder / "nohost" / "migrava.trc")
                                     .find("Can't create sql converter process: resource unavailable: " +
                                           (folder / "without" / "bin" / "MigravaHost").string()));
    EXPECT_EQ(std::set<std::string>(), LeftSections(before));
}

namespace
{

// Every file under a folder by its relative path, but the log, the trace and the report pages
// (times, process ids).
std::map<std::string, std::string> OutputFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        const std::string path = fs::relative(entry.path(), folder).string();
        if (entry.is_regular_file() && name != "migrava.log" && name != "migrava.trc" &&
            path.rfind("reports/", 0) != 0)
            files[path] = MvMigravaTest::ReadWhole(entry.path());
    }
    return files;
}

} // namespace

TEST(ConverterHostRunTest, FixedRunWritesTheSameFilesInTheHostAsInProcess)
{
    const MvTest::CTempFolder owned("mvhostsame.");
    const fs::path folder = owned.Path();
    Write(folder / "src" / "tables.sql", "CREATE TABLE t (a INT NOT NULL, b VARCHAR(10) DEFAULT 'x');\n"
                                         "CREATE VIEW v AS SELECT a, b FROM t WHERE a > 1;\n");
    Write(folder / "src" / "query.sql", "select a, b from t where b like 'O''Brien%' order by 2;\n");
    Write(folder / "src" / "broken.sql", "select from where ;\n");
    Write(folder / "src" / "empty.sql", "");
    Write(folder / "multi.ini", "[COMMON]\nMULTIPROCESSING=Yes\n");
    Write(folder / "single.ini", "[COMMON]\nMULTIPROCESSING=No\n");
    const fs::path program = ProgramFolder(folder / "with", true);
    // Both runs use the same program and sources and differ only in the ini file and the output
    // folder, so any difference in the files comes from where the conversion ran.
    for (const char* form : {"multi", "single"})
    {
        const auto run = MvMigravaTest::RunProgram(
            program.string(), folder,
            {"/D=FIXED", "/SOURCE=MSSQL", "/TARGET=PostgreSQL", "/F=" + (folder / "src").string() + "/*.*",
             "/DIR=" + (folder / form).string(), "/INI=" + (folder / (std::string(form) + ".ini")).string()},
            {"HOME=" + folder.string()});
        // The empty script has no body to convert: it fails, and so does the run, either way.
        EXPECT_EQ(255, run.exitCode) << form << "\n" << run.output;
    }
    const auto inHost = OutputFiles(folder / "multi");
    EXPECT_EQ(OutputFiles(folder / "single"), inHost);
    // Each script with text gives its converted file, named as the script.
    std::set<std::string> converted;
    // Two runs that both wrote nothing would also be equal, so the expected files are checked by
    // name. The broken script still gives a file with text, while the empty one must not.
    for (const auto& [path, text] : inHost)
        for (const char* script : {"tables", "query", "broken", "empty"})
            if (path == std::string(script) + ".sql" && !text.empty())
                converted.insert(script);
    EXPECT_EQ(std::set<std::string>({"broken", "query", "tables"}), converted);
}
