// The conversion command over the real migration program: the arguments and environment the
// program gets, the output and parse-error records of a run, stopping, pausing and terminating a
// run, and the failures that start nothing.
#include "Commander.h"
#include "Conversion.h"
#include "Edit.h"
#include "MVEFile.h"
#include "MVEProcess.h"
#include "MessageCapture.h"
#include "StopConversion.h"
#include "SkipWhenMissing.h"
#include "TempFolder.h"
#include "TestFolder.h"
#include "UserFolders.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Where the stop event of the run with process id `pid` lies.
fs::path StopEventFile(qint64 pid)
{
    // On Linux the C library keeps a named semaphore NAME as the file sem.NAME in /dev/shm, so the
    // tests can look for the event as a file.
    return "/dev/shm/sem.MigravaStopEvent." + std::to_string(pid);
}

// Before main (threads cannot change their mount namespace): the stop event of these tests lives
// in a /dev/shm of their own, so no other migration run on the machine sees their requests.
const bool g_privateShm = []
{
    // The steps run from left to right and end at the first failure, which makes SetUp() skip the
    // tests. The recursive private mount must come before the tmpfs one; with shared propagation
    // the new /dev/shm would also show up outside this namespace.
    return geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777") == 0;
}();

void Write(const fs::path& path, const std::string& text)
{
    // The parent folders are made first because ofstream creates none. The unnamed stream closes
    // at the end of its statement, so the text is written out before a program is started on it.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A /proc file of a process as its zero-separated items.
std::vector<std::string> ProcItems(pid_t pid, const char* file)
{
    const std::string text = MvTest::ReadFileBytes("/proc/" + std::to_string(pid) + "/" + file);
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(text);
    // getline() removes the zero after each item, so "a\0b\0" gives two items with no empty one at
    // the end, while an empty argument in the middle is kept.
    while (std::getline(in, item, '\0'))
        items.push_back(item);
    return items;
}

// The "State:" value of /proc/<pid>/status ("T (stopped)", "S (sleeping)" ...).
std::string ProcState(pid_t pid)
{
    std::istringstream in(MvTest::ReadFileBytes("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(in, line))
    {
        // Six is the length of "State:"; the search starts behind it and skips the tab, so the
        // returned text begins with the state letter.
        if (line.rfind("State:", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", 6));
    }
    // An empty answer means that no state line was found, which GroupStopped() takes as a process
    // that is gone.
    return std::string();
}

// The processes whose group is `group`.
std::vector<pid_t> GroupMembers(pid_t group)
{
    std::vector<pid_t> members;
    for (const auto& entry : fs::directory_iterator("/proc"))
    {
        const std::string name = entry.path().filename().string();
        // Only the entries of /proc whose names are all digits are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = MvTest::ReadFileBytes(entry.path() / "stat");
        // The command name stands in parentheses and may itself hold blanks or a ")", so the
        // fields are counted from the last one. From "42 (a) b) S 1 42" the text after it is "S 1
        // 42": state, parent and group.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        long parent = 0;
        long pgrp = 0;
        fields >> state >> parent >> pgrp;
        if (pgrp == group)
            members.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return members;
}

// Each process of the group stopped (or gone): a group stop reaches the members one by one.
bool GroupStopped(pid_t group)
{
    // A group without members also counts as stopped, so a true answer shows a pause only while
    // the program is known to be running.
    for (pid_t member : GroupMembers(group))
    {
        const std::string state = ProcState(member);
        // Z is a process that has ended but was not yet collected by its parent; it can no longer
        // stop, so waiting for a T would never finish.
        if (!state.empty() && state[0] != 'T' && state[0] != 'Z')
            return false;
    }
    return true;
}

QStringList Paths(const std::vector<fs::path>& paths)
{
    QStringList list;
    for (const fs::path& path : paths)
        list << QString::fromStdString(path.string());
    return list;
}

// Fixture of the run tests. Each test gets its own folder tree, and the helpers write scripts, set
// up a conversion and wait for it. The waits keep Qt's event loop turning, so the signals of the
// process reach the conversion meanwhile.
class ConversionRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the private /dev/shm, the stop events would lie in the folder that the whole
        // machine shares.
        if (!g_privateShm)
            MV_SKIP_MISSING("root, for a /dev/shm of the tests' own");
        ASSERT_FALSE(m_folder.Path().empty());
        ASSERT_TRUE(fs::exists(MV_BIN_DIR "/Migrava"));
    }

    // The registry is shared by the whole process, so it goes after each test and the next one
    // gets a new conversion and an unpaused flag. For a test that never asked for it, this does
    // nothing.
    void TearDown() override { Commander::destroyInstance(); }

    // `count` small view scripts in a folder of their own.
    std::vector<fs::path> ManyScripts(const char* folder, int count)
    {
        std::vector<fs::path> files;
        for (int i = 1; i <= count; ++i)
        {
            files.push_back(m_folder.Path() / folder / ("s" + std::to_string(i) + ".sql"));
            // The number goes into the file name, the view name and the selected value, so s2.sql
            // creates v2 with the value 2 and no two scripts define the same view.
            Write(files.back(),
                  "CREATE VIEW v" + std::to_string(i) + " AS SELECT " + std::to_string(i) + " AS a;\n");
        }
        return files;
    }

    // A conversion set up for PostgreSQL to MySQL into `out`.
    static void Prepare(Conversion& conversion, const std::vector<fs::path>& files, const fs::path& out,
                        const QString& extra = QString())
    {
        conversion.setProgramFolder(MV_BIN_DIR);
        conversion.setSourceConversion("PostgreSQL");
        conversion.setTargetConversion("MySQL");
        conversion.setOutputDir(QString::fromStdString(out.string()));
        conversion.setExtraOptions("/D=FIXED " + extra);
        // Needed before each run, because start() empties the list once it has used it.
        conversion.setFiles(Paths(files));
    }

    static bool WaitEnded(Conversion& conversion, int milliseconds)
    {
        // This is true at once for a conversion that never started, so the tests also check the
        // output or the files of the run.
        return QTest::qWaitFor([&] { return conversion.state() == QProcess::NotRunning; }, milliseconds);
    }

    static bool WaitOutput(Conversion& conversion, const char* text, int milliseconds = 60000)
    {
        // Searches everything collected since the run began, so a text that arrived before the
        // wait is found too.
        return QTest::qWaitFor([&] { return conversion.standardOutput().contains(text); }, milliseconds);
    }

    MvTest::CTempFolder m_folder{"mvconv."};
    // Declared after m_folder because it is built from that folder's path; members are created in
    // the order of declaration and destroyed in reverse.
    MvTest::CUserFolders m_user{m_folder.Path()};
};

// Pauses the running program and reads its arguments and environment from /proc. The names hold
// blanks, a double quote, a backslash and letters outside ASCII, and ten files are the most that
// still go on the command line.
TEST_F(ConversionRunTest, ArgumentsArriveWholeAndThePasswordOnlyInTheEnvironment)
{
    const fs::path source = m_folder.Path() / "src dir ";
    std::vector<fs::path> files;
    for (const char* name : {"blank name.sql", "q\"uote.sql", "back\\slash.sql", "ünï cödé.sql", "f5.sql",
                             "f6.sql", "f7.sql", "f8.sql", "f9.sql", "f10.sql"})
    {
        files.push_back(source / name);
        Write(files.back(), "CREATE VIEW v AS SELECT 1 AS a;\n");
    }
    const fs::path out = m_folder.Path() / "out \"x\" " / "y";
    Conversion& conversion = *Commander::instance()->conversion();
    // Inside the quotes the blank belongs to the value and the doubled quote stands for one, so
    // the password is se cret"pw.
    Prepare(conversion, files, out, "/P=\"se cret\"\"pw\" /TRACE");
    {
        // The log has the shown line, never the password.
        const MessageCapture log;
        conversion.execute();
        EXPECT_TRUE(log.messages().join('\n').contains("/P=***** /TRACE"))
            << log.messages().join('\n').toStdString();
        EXPECT_FALSE(log.messages().join('\n').contains("cret"));
    }
    ASSERT_EQ(QProcess::Running, conversion.state()) << conversion.standardOutput().constData();
    // Pausing keeps the program from ending, and its /proc entry from vanishing, while the test
    // reads it. False is the answer after a pause.
    ASSERT_FALSE(Commander::instance()->togglePause());
    const pid_t pid = conversion.processId();
    EXPECT_TRUE(QTest::qWaitFor([&] { return GroupStopped(pid); }, 5000));
    const std::vector<std::string> args = ProcItems(pid, "cmdline");
    const std::vector<std::string> environment = ProcItems(pid, "environ");
    EXPECT_TRUE(Commander::instance()->togglePause());

    std::string list;
    for (const fs::path& file : files)
    {
        std::string quoted = file.string();
        // Steps two places on, past the inserted quote and the one that was found, so the same
        // quote is not met again: q"uote becomes q""uote.
        for (size_t at = 0; (at = quoted.find('"', at)) != std::string::npos; at += 2)
            quoted.insert(at, 1, '"');
        list += (list.empty() ? "" : "| ") + quoted;
    }
    // No /P item stands between /D=FIXED and /TRACE, although the options named one; the
    // environment check below finds the password instead.
    const std::vector<std::string> expected{MV_BIN_DIR "/Migrava",
                                            "/F=\"" + list + "\"",
                                            "/DIR=\"" + m_folder.Path().string() + "/out \"\"x\"\" /y\"",
                                            "/SOURCE=PostgreSQL",
                                            "/TARGET=MySQL",
                                            "/D=FIXED",
                                            "/TRACE"};
    EXPECT_EQ(expected, args);
    EXPECT_NE(environment.end(),
              std::find(environment.begin(), environment.end(), "MIGRAVA_PASSWORD=se cret\"pw"));
    const QByteArray shown = conversion.standardOutput();
    // The echo starts with the program's path and shows the masked password at the place where the
    // option was given.
    EXPECT_TRUE(shown.startsWith(QByteArray(MV_BIN_DIR "/Migrava /F=\"")));
    EXPECT_TRUE(shown.contains(" /D=FIXED /P=***** /TRACE")) << shown.constData();
    EXPECT_FALSE(shown.contains("cret"));

    // The program reads "\\" in its list as a folder separator; the other names come out whole.
    ASSERT_TRUE(WaitEnded(conversion, 120000));
    for (const char* name : {"blank name.sql", "q\"uote.sql", "ünï cödé.sql", "f10.sql"})
        EXPECT_TRUE(fs::exists(out / name)) << name << conversion.standardOutput().constData();
}

// Eleven files make ten separators, one more than the command line takes, so the list has to
// arrive through ffile.txt. Both runs are stopped just long enough to read their arguments and are
// then killed; their results do not matter here.
TEST_F(ConversionRunTest, ElevenFilesTravelInTheListFileWithTheChosenOptions)
{
    const std::vector<fs::path> files = ManyScripts("src", 11);
    const fs::path tables = m_folder.Path() / "ddl dir" / "tables.sql";
    Write(tables, "CREATE TABLE t (a int);\n");
    Conversion conversion;
    Prepare(conversion, files, m_folder.Path() / "out",
            QString("/TBLDDL=\"%1\" /TRACE").arg(QString::fromStdString(tables.string())));
    // Replaces the source that Prepare() set. The display name differs from the key passed to the
    // program, which is why the expected argument reads NonStopSQLMX.
    conversion.setSourceConversion("NonStop SQL/MX");
    // Empty values remove their keys, so of these two calls only the API appears among the
    // arguments.
    conversion.setSourceConversionOption("ODBC", "");
    conversion.setTargetConversionOption("", "");
    conversion.execute();
    ASSERT_EQ(QProcess::Running, conversion.state()) << conversion.standardOutput().constData();
    ASSERT_TRUE(conversion.signalGroup(SIGSTOP));
    // The program's arguments are in /proc once it stops: the spawn returns while exec still sets them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return GroupStopped(conversion.processId()); }, 5000));
    const std::vector<std::string> args = ProcItems(conversion.processId(), "cmdline");
    // A kill also ends a stopped process, so the program need not be resumed first.
    conversion.kill();
    ASSERT_TRUE(WaitEnded(conversion, 10000));

    const std::string listFile = GetProductFolder() + "ffile.txt";
    EXPECT_EQ(m_folder.Path().string() + "/Corvane/Migrava 6.0/ffile.txt", listFile);
    std::string list;
    for (const fs::path& file : files)
        list += (list.empty() ? "" : "| ") + file.string();
    // The file holds the bare list; the quoting is applied only to the path that follows /FF.
    EXPECT_EQ(list, MvTest::ReadFileBytes(listFile));
    const std::vector<std::string> expected{MV_BIN_DIR "/Migrava",
                                            "/FF=\"" + listFile + "\"",
                                            "/DIR=\"" + (m_folder.Path() / "out").string() + "\"",
                                            "/SOURCE=NonStopSQLMX",
                                            "/TARGET=MySQL",
                                            "/SOURCE_API=ODBC",
                                            "/TBLDDL=\"" + tables.string() + "\"",
                                            "/D=FIXED",
                                            "/TRACE"};
    EXPECT_EQ(expected, args);

    // Without the option, the source folder's tables_ddl.sql, copied into the system encoding.
    const fs::path sourceFolder = m_folder.Path() / "src";
    // The bytes ff fe mark UTF-16 with the low byte first, and c, r, é and a line feed follow. The
    // length of 10 must be given, since the text holds zero bytes. The literal is in two parts
    // because the c would otherwise be read as another hex digit of \xfe.
    Write(sourceFolder / "tables_ddl.sql", std::string("\xff\xfe"
                                                       "c\0r\0\xe9\0\n\0",
                                                       10));
    const fs::path run = m_folder.Path() / "run";
    fs::create_directories(run);
    // The slash at the end is needed, as tablesDdlPath() adds the file name without one.
    conversion.setSourceFolder(QString::fromStdString(sourceFolder.string() + "/"));
    conversion.setRunFolder(QString::fromStdString(run.string()));
    conversion.setExtraOptions("/D=FIXED");
    conversion.setFiles(Paths({files[0]}));
    conversion.execute();
    ASSERT_EQ(QProcess::Running, conversion.state()) << conversion.standardOutput().constData();
    ASSERT_TRUE(conversion.signalGroup(SIGSTOP));
    EXPECT_TRUE(QTest::qWaitFor([&] { return GroupStopped(conversion.processId()); }, 5000));
    const std::vector<std::string> second = ProcItems(conversion.processId(), "cmdline");
    conversion.kill();
    ASSERT_TRUE(WaitEnded(conversion, 10000));
    // The eight are the program, /F, /DIR, /SOURCE, /TARGET, /SOURCE_API, /TBLDDL and /D, which
    // puts /TBLDDL at index 6. The directions and the API still hold from the first run.
    ASSERT_EQ(8u, second.size());
    EXPECT_EQ("/TBLDDL=\"" + (run / "tables_ddl.sql").string() + "\"", second[6]);
    // The copy has lost the byte order mark, and é has become its two UTF-8 bytes c3 a9.
    EXPECT_EQ("cr\xc3\xa9\n", MvTest::ReadFileBytes(run / "tables_ddl.sql"));
}

// Converts two good scripts and two broken ones in one run, and expects a record for each broken
// one while all four still produce a file.
TEST_F(ConversionRunTest, ParseErrorsBecomeRecordsOfTheirScripts)
{
    std::vector<fs::path> files;
    for (const char* name : {"1_view.sql", "2_broken.sql", "3_function.sql", "4_broken.sql"})
    {
        files.push_back(m_folder.Path() / "src" / name);
        // The scripts are copied into the test's own folder, so the run does not work on the
        // originals.
        Write(files.back(), MvTest::ReadFileBytes(fs::path(MV_TEST_DIR "/tests/scripts") / name));
    }
    const fs::path out = m_folder.Path() / "out";
    Conversion conversion;
    Prepare(conversion, files, out);
    QSignalSpy errorsChanged(&conversion, &Conversion::errorsChanged);
    conversion.execute();
    ASSERT_TRUE(WaitEnded(conversion, 120000));
    const QList<ConversionError> errors = conversion.errors();
    ASSERT_EQ(2, errors.size()) << conversion.standardOutput().constData();
    EXPECT_EQ("2_broken.sql", errors[0].script);
    EXPECT_EQ(2, errors[0].line);
    EXPECT_EQ(")", errors[0].token);
    EXPECT_EQ("Unexpected token ')'", errors[0].message);
    EXPECT_EQ("4_broken.sql", errors[1].script);
    EXPECT_EQ(3, errors[1].line);
    EXPECT_EQ(";", errors[1].token);
    // start() sends no signal when the list is already empty, so both signals come from errors
    // read during the run.
    EXPECT_EQ(2, errorsChanged.count());

    const QString shown = QString::fromUtf8(conversion.standardOutput());
    for (const char* name : {"1_view.sql", "2_broken.sql", "3_function.sql", "4_broken.sql"})
    {
        EXPECT_EQ(1, shown.count(QString("Converting file (%1)...").arg(name))) << name;
        EXPECT_TRUE(fs::exists(out / name)) << name;
    }
    EXPECT_FALSE(shown.contains('\r'));
    EXPECT_NE(std::string::npos, MvTest::ReadFileBytes(out / "3_function.sql").find("add_one"));
}

// Stops a run of 300 scripts partway and follows the file of its stop event: absent before the
// request, there after it, and gone once the conversion is destroyed.
TEST_F(ConversionRunTest, StopEndsALongRunOrderly)
{
    const std::vector<fs::path> files = ManyScripts("many", 300);
    auto conversion = std::make_unique<Conversion>();
    Prepare(*conversion, files, m_folder.Path() / "out");
    conversion->execute();
    // Past the first scripts (the first loads the parser) a request is seen at the next script.
    ASSERT_TRUE(WaitOutput(*conversion, " 4 of 300)", 180000)) << conversion->standardOutput().constData();
    const qint64 pid = conversion->processId();
    EXPECT_FALSE(fs::exists(StopEventFile(pid)));

    // The spy is set up before the stop, so that no prompt can go uncounted.
    QSignalSpy prompts(conversion.get(), &Conversion::showTerminateDialog);
    QElapsedTimer clock;
    clock.start();
    conversion->stop();
    // The event of this run only, made by the stop.
    struct stat info = {};
    ASSERT_EQ(0, stat(StopEventFile(pid).c_str(), &info));
    // The mask leaves out the file type bits; 0600 means that only the owner may read and write
    // the event.
    EXPECT_EQ(0600u, info.st_mode & 0777);
    // The request is seen when the script in hand is done: on a loaded machine one takes seconds.
    EXPECT_TRUE(WaitOutput(*conversion, "Terminated by user", 30000))
        << conversion->standardOutput().constData();
    EXPECT_TRUE(WaitEnded(*conversion, 20000));
    // Taken once the program has ended, so it covers the script in hand and shows below whether a
    // prompt could have been due.
    const qint64 ended = clock.elapsed();
    // The last script was not reached, so the request ended the run and not the end of the list.
    EXPECT_FALSE(conversion->standardOutput().contains("300 of 300"));
    // A program that ends before the stopper's 3 s are up gets no prompt, now or later; one whose
    // script in hand outlasted them (a loaded machine) gets the one prompt the stopper gives.
    QTest::qWait(3500);
    // The limit lies half a second under the 3 s. An end close to them may fall on either side, so
    // the other branch accepts no prompt or one.
    if (ended < 2500)
    {
        EXPECT_EQ(0, prompts.count()) << ended << " ms";
    }
    else
    {
        EXPECT_LE(prompts.count(), 1) << ended << " ms";
    }
    // The file is looked for only after the conversion has gone, since that is when it must have
    // disappeared.
    conversion.reset();
    EXPECT_FALSE(fs::exists(StopEventFile(pid)));
}

// The prompt comes once per stop request, and only for a process still running 3 s later.
TEST_F(ConversionRunTest, StopperPromptsOnlyForAProcessStillRunning)
{
    // A sleep of 1 s is over before the 3 s are up and gets no prompt. One of 30 s is still
    // running then, and its two stop requests together give a single prompt.
    const struct
    {
        const char* seconds;
        int stops;
        int prompts;
    } cases[] = {{"1", 1, 0}, {"30", 2, 1}};
    for (const auto& c : cases)
    {
        ChildProcess process;
        StopConversion stopper;
        QSignalSpy prompts(&stopper, &StopConversion::showTerminationDialog);
        stopper.stop(&process); // not started: nothing
        // sleep knows nothing of the stop event, so it runs for its full time unless terminate()
        // ends it.
        ASSERT_TRUE(process.start("/bin/sleep", {c.seconds}));
        for (int i = 0; i < c.stops; ++i)
            stopper.stop(&process);
        QTest::qWait(3500);
        EXPECT_EQ(c.prompts, prompts.count()) << c.seconds;
        // In the first case the process has already ended, so this also covers a terminate with
        // nothing left to end.
        stopper.terminate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 5000));
        // A second wait of the same length shows that no prompt follows the end of the process.
        QTest::qWait(3500);
        EXPECT_EQ(c.prompts, prompts.count()) << c.seconds;
    }
}

// Pauses, resumes, stops and terminates one run while another migration program works beside it.
// The started program leads its own group, so its process id serves as the group id in the checks.
TEST_F(ConversionRunTest, APausedRunGetsOnePromptAndTerminateLeavesNoProcessOfItsGroup)
{
    const std::vector<fs::path> files = ManyScripts("many", 300);
    Commander* commander = Commander::instance();
    Conversion& conversion = *commander->conversion();
    QSignalSpy prompts(&conversion, &Conversion::showTerminateDialog);
    Prepare(conversion, files, m_folder.Path() / "out");
    conversion.execute();
    ASSERT_TRUE(WaitOutput(conversion, " 4 of 300)", 180000)) << conversion.standardOutput().constData();
    const pid_t pid = conversion.processId();

    // A migration program of someone else, in a group of its own.
    Mve::MVEProcess other;
    // With a group of its own, this program must stay untouched by the signals sent to the
    // conversion's group.
    other.SetNewProcessGroup(true);
    other.SetStreams(Mve::MVStream::Null, Mve::MVStream::Null, Mve::MVStream::Null);
    other.Start({MV_BIN_DIR "/Migrava", "/D=FIXED", "/SOURCE=PostgreSQL", "/TARGET=MySQL",
                 "/F=" + (m_folder.Path() / "many").string() + "/*.sql",
                 "/DIR=" + (m_folder.Path() / "other").string()});

    EXPECT_FALSE(commander->togglePause());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProcState(pid) == "T (stopped)"; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return GroupStopped(pid); }, 5000));
    EXPECT_NE('T', ProcState(other.GetPid())[0]);
    EXPECT_TRUE(commander->togglePause());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProcState(pid)[0] != 'T'; }, 5000));
    // Paused again so that the program cannot act on the stop request; it is certain to be still
    // there when the 3 s are up.
    EXPECT_FALSE(commander->togglePause());
    EXPECT_TRUE(QTest::qWaitFor([&] { return GroupStopped(pid); }, 5000));

    // Two requests in a row have to share one prompt.
    conversion.stop();
    conversion.stop();
    QTest::qWait(3500);
    EXPECT_EQ(1, prompts.count());
    EXPECT_TRUE(commander->isConversionRunning());
    // Has to work on a group that is still stopped, and to end its children along with the
    // program.
    conversion.terminate();
    ASSERT_TRUE(WaitEnded(conversion, 5000));
    EXPECT_FALSE(commander->isConversionRunning());
    EXPECT_TRUE(GroupMembers(pid).empty());
    // The other program is ended by the test itself so that it does not outlive it, and Wait()
    // then collects it.
    other.Kill(SIGKILL);
    other.Wait();

    // The next run starts unpaused and converts all its files.
    const std::vector<fs::path> few = ManyScripts("few", 3);
    Prepare(conversion, few, m_folder.Path() / "out2");
    conversion.execute();
    // The last run ended while paused, when the flag was false. A false answer here means that
    // this call paused, so the start of the run had set the flag back to true.
    EXPECT_FALSE(commander->togglePause());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProcState(conversion.processId()) == "T (stopped)"; }, 5000));
    EXPECT_TRUE(commander->togglePause());
    ASSERT_TRUE(WaitEnded(conversion, 120000));
    EXPECT_TRUE(conversion.standardOutput().contains("3 Ok")) << conversion.standardOutput().constData();
    for (const char* name : {"s1.sql", "s2.sql", "s3.sql"})
        EXPECT_TRUE(fs::exists(m_folder.Path() / "out2" / name)) << name;

    // Done here instead of in TearDown(), so that the check after it sees the event file gone; the
    // later call then finds nothing to destroy.
    Commander::destroyInstance();
    EXPECT_FALSE(fs::exists(StopEventFile(pid)));
}

// Of two programs that stop runs, the second still stops its run after the first has gone.
TEST_F(ConversionRunTest, TheSecondOfTwoCommandersStillStopsItsRun)
{
    auto first = std::make_unique<Conversion>();
    Conversion second;
    // Gone before the second conversion starts its run, so whatever stopping needs must not depend
    // on the first one.
    first.reset();

    Prepare(second, ManyScripts("many", 300), m_folder.Path() / "out");
    second.execute();
    ASSERT_TRUE(WaitOutput(second, " 4 of 300)", 180000)) << second.standardOutput().constData();
    second.stop();
    EXPECT_TRUE(WaitOutput(second, "Terminated by user", 30000)) << second.standardOutput().constData();
    EXPECT_TRUE(WaitEnded(second, 20000));
}

// Tries an empty file list, an empty destination and a folder without the program. In the last
// part one of two names cannot be listed, and the run goes ahead with the other.
TEST_F(ConversionRunTest, FailuresStartNoProcess)
{
    const fs::path script = m_folder.Path() / "a.sql";
    Write(script, "CREATE VIEW v AS SELECT 1 AS a;\n");
    Conversion conversion;
    conversion.setProgramFolder(MV_BIN_DIR);
    QSignalSpy changed(&conversion, &Conversion::standardOutputChanged);

    conversion.setOutputDir("/tmp/out");
    conversion.setFiles({});
    conversion.execute();
    // The message quotes the list and the folder in that order, so the empty pair of quotes is the
    // list.
    EXPECT_EQ("Incorrect source file or destination path '' '/tmp/out'", conversion.standardOutput());
    EXPECT_EQ(QProcess::NotRunning, conversion.state());

    conversion.setOutputDir("");
    conversion.setFiles(Paths({script}));
    conversion.execute();
    EXPECT_EQ(QString("Incorrect source file or destination path '%1' ''").arg(script.c_str()).toUtf8(),
              conversion.standardOutput());
    // One signal for each refused run: start() publishes its message and returns before it builds
    // a command line.
    EXPECT_EQ(2, changed.count());

    // Without the program beside the commander.
    conversion.setProgramFolder(QString::fromStdString(m_folder.Path().string()));
    conversion.setOutputDir(QString::fromStdString((m_folder.Path() / "out").string()));
    conversion.setFiles(Paths({script}));
    // The spy is made after the two refusals, so it counts just the attempt that really tries to
    // start the program.
    QSignalSpy failed(&conversion, &ChildProcess::errorOccurred);
    conversion.execute();
    EXPECT_EQ(QProcess::NotRunning, conversion.state());
    EXPECT_EQ(1, failed.count());
    EXPECT_TRUE(conversion.standardOutput().contains(
        QString("Can't start %1/Migrava").arg(m_folder.Path().c_str()).toUtf8()))
        << conversion.standardOutput().constData();

    // A name the list cannot carry is named and left out.
    conversion.setProgramFolder(MV_BIN_DIR);
    // The bar separates the entries of the list, so setFiles() puts this name aside.
    const fs::path odd = m_folder.Path() / "a|b.sql";
    Write(odd, "CREATE VIEW w AS SELECT 1 AS a;\n");
    conversion.setExtraOptions("/D=FIXED");
    conversion.setSourceConversion("PostgreSQL");
    conversion.setTargetConversion("MySQL");
    conversion.setFiles(Paths({odd, script}));
    conversion.execute();
    // Holds as soon as execute() returns, because start() writes the note before it starts the
    // program.
    EXPECT_TRUE(conversion.standardOutput().contains(odd.c_str()));
    ASSERT_TRUE(WaitEnded(conversion, 120000));
    // One file and not two, since the name with the bar never reached the program.
    EXPECT_TRUE(conversion.standardOutput().contains("1 Ok")) << conversion.standardOutput().constData();
}

// Looks up each registered command, then two numbers with no command behind them, and reads the
// debug lines that result.
TEST_F(ConversionRunTest, RegistryHoldsTheConversionEditorAndCommandLineOnly)
{
    Commander* commander = Commander::instance();
    EXPECT_EQ(commander, Commander::instance());
    EXPECT_NE(nullptr, dynamic_cast<Conversion*>(commander->getCommand(CONVERSION_COMMAND)));
    EXPECT_NE(nullptr, commander->getCommand(COMMAND_LINE_COMMAND));
    auto* editor = dynamic_cast<Edit*>(commander->getCommand(EDITOR_COMMAND));
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(editor->isEditable());
    EXPECT_EQ(nullptr, editor->codeEdit());
    EXPECT_FALSE(commander->isConversionRunning());
    MessageCapture capture;
    // Nothing is registered under 1 or 2, so each call answers null and logs one line.
    EXPECT_EQ(nullptr, commander->getCommand(static_cast<CommandType>(1)));
    EXPECT_EQ(nullptr, commander->getCommand(static_cast<CommandType>(2)));
    // Compares the whole capture, so any other debug line since it began would fail the test too.
    EXPECT_EQ(QStringList({"debug: Unknown command 1", "debug: Unknown command 2"}), capture.messages());
    // "Process" is not beside this program.
    commander->getCommand(COMMAND_LINE_COMMAND)->execute();
    EXPECT_TRUE(capture.messages().last().startsWith("debug: Not found:"));
    QStringList names;
    commander->conversion()->directionNames(names);
    // The number follows the direction table, so adding or removing a direction name there changes
    // it.
    EXPECT_EQ(73, names.size());
}

} // namespace
