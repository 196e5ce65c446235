// The log: files in a folder it creates, console echo, troubleshooting notes, trace gating,
// the closing "saved in" lines and masked secrets.
#include "MVELog.h"

#include "MVEFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Only the beginning of the note, enough to find and count it in the outputs.
const char kNote01517Start[] =
    "SQLSTATE 01517 means that you are using a database containing native language data";

// A file that cannot be opened gives "", the same as an empty one, so tests that need the
// difference check Exists first.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
        ++n;
    return n;
}

// Each test gets a folder named after the process and the test, so parallel runs do not meet. It
// is deleted before the test as well, in case an earlier run left it behind, and it is not created
// here: the log or the test does that.
class LogTest : public ::testing::Test
{
protected:
    std::string root;
    void SetUp() override
    {
        root = ::testing::TempDir() + "mve_log_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        DeletePath(root, true);
    }
    void TearDown() override { DeletePath(root, true); }
};

TEST_F(LogTest, WritesFilesIntoANewFolderAndNamesThemAtTheEnd)
{
    const std::string folder = root + "/out/logs";
    ::testing::internal::CaptureStdout();
    // The count is handled by hand here to check that the last Release returns 0. That Release
    // also writes the closing lines, so the console capture must end after it, and the notes must
    // be read before it.
    auto* log = new CLog(folder, "run.log", "run.trc", false);
    log->AddRef();
    log->Print("first line\n");
    // The first line with a known code brings its note; the second line with the same code must
    // not repeat it.
    log->Print("[IBM] SQLSTATE 01517 character could not be converted\n");
    log->Print("again: SQLSTATE 01517\n");
    log->Trace("trace only\n");
    log->TraceF("%s=%d\n", "rows", 42);
    log->TraceDetail("detail\n");
    const std::string notes = log->GetTroubleshootingNotes();
    EXPECT_EQ(0, log->Release());
    const std::string console = ::testing::internal::GetCapturedStdout();

    const std::string logPath = MakeAbsolutePath(folder, "run.log");
    const std::string tracePath = MakeAbsolutePath(folder, "run.trc");
    ASSERT_TRUE(Exists(logPath));
    ASSERT_TRUE(Exists(tracePath));

    const std::string noteBlock = std::string("\nMigrava Troubleshooting Note:\n") + kNote01517Start;
    const std::string logText = ReadFile(logPath);
    const std::string traceText = ReadFile(tracePath);
    // Console, log and trace each hold the note once, together with its heading.
    EXPECT_EQ(1u, CountOf(console, noteBlock));
    EXPECT_EQ(1u, CountOf(logText, noteBlock));
    EXPECT_EQ(1u, CountOf(traceText, noteBlock));
    EXPECT_EQ(1u, CountOf(notes, kNote01517Start));
    // The collected notes start with a line break and the note itself, without the heading used in
    // the outputs.
    EXPECT_EQ(0u, notes.find(std::string("\n") + kNote01517Start));
    EXPECT_NE(std::string::npos,
              logText.find("codepage values.\n\nFor more information, see Migrava documentation or "
                           "contact us at "));
    EXPECT_NE(std::string::npos, logText.find("\nagain: SQLSTATE 01517\n"));

    // Position 0 shows that the log has no header and that nothing is put between two printed
    // texts.
    EXPECT_EQ(0u, logText.find("first line\n[IBM] SQLSTATE 01517"));
    EXPECT_EQ(std::string::npos, logText.find("trace only"));
    // Printed text also goes to the trace, while traced text goes to neither the log nor the
    // console.
    EXPECT_NE(std::string::npos, traceText.find("first line\n"));
    EXPECT_NE(std::string::npos, traceText.find("trace only\nrows=42\n"));
    EXPECT_EQ(std::string::npos, traceText.find("detail")); // no detail tracing asked for
    EXPECT_EQ(std::string::npos, console.find("trace only"));

    // Only the end of the console text is compared, because the printed lines and the note come
    // before it.
    const std::string closing = "\nLog saved in " + logPath + "\n\nTrace saved in " + tracePath + "\n";
    ASSERT_GE(console.size(), closing.size());
    EXPECT_EQ(closing, console.substr(console.size() - closing.size()));
}

TEST_F(LogTest, EmptyTraceNameWritesNoTrace)
{
    ::testing::internal::CaptureStdout();
    {
        // The pointer releases the log at the end of the block, so the closing lines are written
        // while the capture still runs. The following tests use the same block for this reason.
        IMVDBPtr<CLog> log(new CLog(root, "only.log", "", true));
        // Switching the trace on does not create a file when the name is empty, even with detail
        // tracing asked for in the constructor.
        log->SetTraceEnabled(true);
        log->Trace("t\n");
        log->TraceF("%d\n", 1);
        log->TraceDetail("d\n");
        log->Print("p\n");
        EXPECT_EQ("", log->GetTracePath());
    }
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ("p\n\nLog saved in " + MakeAbsolutePath(root, "only.log") + "\n", console);
    EXPECT_EQ("p\n", ReadFile(root + "/only.log"));
}

TEST_F(LogTest, NotesOnlyForKnownKeysOfTheFirstMatchingPattern)
{
    CTroubleshootingHints hints;
    // Position 0 means that the answer is the note alone, without the text around the code.
    EXPECT_EQ(0u, hints.FindNote("x SQLSTATE 01517 y").find(kNote01517Start));
    EXPECT_EQ(0u, hints.FindNote("SQLSTATE0286N").find("SQLSTATE0286N means that you are creating a table"));
    EXPECT_NE(std::string::npos,
              hints.FindNote("SQLSTATE0286N").find("(at least \"<pagesize>\") in the database.\n"));
    EXPECT_EQ("", hints.FindNote("ORA-00942: table or view does not exist"));
    EXPECT_EQ("", hints.FindNote("Loader-123"));
    // The first pattern to match settles the search. It finds "SQLSTATE 42", which has no note, so
    // the later SQLSTATE0286N is not looked up although it has one.
    EXPECT_EQ("", hints.FindNote("SQLSTATE 42S02 then SQLSTATE0286N")); // pattern 1 decides: "SQLSTATE 42"
    // The code has to match as a whole: 015170 begins with the known 01517 but is another code.
    EXPECT_EQ("", hints.FindNote("SQLSTATE 015170"));
    EXPECT_EQ("", hints.FindNote(""));
    EXPECT_EQ("", hints.FindNote(nullptr));
}

TEST_F(LogTest, DisabledLogNeitherPrintsNorCollectsButStillClosesItsFiles)
{
    ::testing::internal::CaptureStdout();
    {
        IMVDBPtr<CLog> log(new CLog(root, "a.log", "a.trc", true));
        // While the log is disabled a known code leaves no note either, so nothing from this
        // stretch can show up later.
        log->SetEnabled(false);
        log->Print("SQLSTATE 01517\n");
        log->PrintConsole("c\n");
        log->Trace("t\n");
        log->WriteLog("w\n");
        EXPECT_EQ("", log->GetTroubleshootingNotes());
        // Enabled again, the detail line reaches the trace. The trace is then switched off, so
        // "w2" is found in the log only.
        log->SetEnabled(true);
        log->TraceDetail("detail\n");
        log->SetTraceEnabled(false);
        log->WriteLog("w2\n");
    }
    const std::string console = ::testing::internal::GetCapturedStdout();
    // WriteLog does not echo to the console, so just the closing lines are left. The trace is
    // named although it was switched off at the end, because its file exists.
    EXPECT_EQ("\nLog saved in " + root + "/a.log\n\nTrace saved in " + root + "/a.trc\n", console);
    EXPECT_EQ("w2\n", ReadFile(root + "/a.log"));
    EXPECT_EQ("detail\n", ReadFile(root + "/a.trc"));
}

TEST_F(LogTest, AbsoluteLogNameIsUsedAsGiven)
{
    ASSERT_EQ(1, CreateDirectoryPath(root + "/elsewhere"));
    // An absolute name is not joined to the folder given to the constructor, and the closing line
    // names this path.
    const std::string absolute = root + "/elsewhere/abs.log";
    ::testing::internal::CaptureStdout();
    {
        IMVDBPtr<CLog> log(new CLog(root + "/unused", absolute, "", false));
        log->WriteLog("x");
    }
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ("\nLog saved in " + absolute + "\n", console);
    EXPECT_EQ("x", ReadFile(absolute));
}

TEST_F(LogTest, UncreatableLogFileIsReportedAndTheConsoleStillWorks)
{
    ASSERT_EQ(1, CreateDirectoryPath(root));
    // A plain file in the folder's place makes the creation fail for every user, root included,
    // which removed permissions would not do.
    std::ofstream(root + "/file") << "x"; // a file where the folder should be
    ::testing::internal::CaptureStdout();
    {
        IMVDBPtr<CLog> log(new CLog(root + "/file", "x.log", "x.trc", false));
        log->Print("still here\n");
    }
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, console.find("\n\nError: Creating log file\nOS Error: ")) << console;
    // The failure is reported once, for the log file, and not again for the trace. No closing line
    // may name a file that was never created.
    EXPECT_EQ(std::string::npos, console.find("Creating trace file"));
    EXPECT_NE(std::string::npos, console.find("\nstill here\n"));
    EXPECT_EQ(std::string::npos, console.find("saved in"));
}

TEST_F(LogTest, SecretsAreMaskedEverywhere)
{
    ::testing::internal::CaptureStdout();
    {
        IMVDBPtr<CLog> log(new CLog(root, "s.log", "s.trc", true));
        log->AddSecret("pa55word");
        // An empty secret must have no effect, since an empty text is found at every position.
        log->AddSecret("");
        log->Print("connect /P=pa55word ok\n");
        // Masking works on the formatted text and covers each occurrence. The mask is five
        // asterisks for a secret of eight characters, so it does not show the length.
        log->TraceF("PWD=%s;PWD=%s\n", "pa55word", "pa55word");
        log->TraceDetail("pa55word\n");
    }
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, console.find("connect /P=***** ok\n"));
    EXPECT_EQ("connect /P=***** ok\n", ReadFile(root + "/s.log"));
    EXPECT_EQ("connect /P=***** ok\nPWD=*****;PWD=*****\n*****\n", ReadFile(root + "/s.trc"));
    EXPECT_EQ(std::string::npos, console.find("pa55word"));
}

TEST_F(LogTest, TraceStateFollowsTheTraceFileAndBothSwitches)
{
    ::testing::internal::CaptureStdout();
    {
        // QueryInterface adds a reference, which the helper has to release again; otherwise the
        // log would outlive the block and write its closing lines too late.
        const auto written = [](CLog& log)
        {
            void* out = nullptr;
            EXPECT_EQ(0, log.QueryInterface(ILogTraceState::GetIDI(), &out));
            auto* state = static_cast<ILogTraceState*>(out);
            const bool result = state->IsTraceWritten();
            state->Release();
            return result;
        };
        IMVDBPtr<CLog> traced(new CLog(root, "t.log", "t.trc", false));
        EXPECT_TRUE(written(*traced));
        traced->SetTraceEnabled(false);
        EXPECT_FALSE(written(*traced));
        // The trace switch is turned on again first, so the false that follows comes from
        // SetEnabled alone.
        traced->SetTraceEnabled(true);
        traced->SetEnabled(false);
        EXPECT_FALSE(written(*traced));
        // Without a trace file nothing is written, whatever the switch says.
        IMVDBPtr<CLog> plain(new CLog(root, "p.log", "", false));
        plain->SetTraceEnabled(true);
        EXPECT_FALSE(written(*plain));
    }
    ::testing::internal::GetCapturedStdout();
}

TEST_F(LogTest, QueryInterface)
{
    ::testing::internal::CaptureStdout();
    {
        IMVDBPtr<CLog> log(new CLog(root, "q.log", "", false));
        void* out = &out;
        EXPECT_EQ(-1, log->QueryInterface("IDILog", nullptr));
        EXPECT_EQ(0, log->QueryInterface("IDILog", &out));
        // A void pointer carries no type, so it must be exactly the address of the ILog base for
        // the cast back to be valid.
        EXPECT_EQ(static_cast<ILog*>(log.Get()), out);
        static_cast<ILog*>(out)->Release();
        // Interface names are compared with case. The variable still holds the earlier pointer, so
        // the null shows that a failed query clears it.
        EXPECT_EQ(-1, log->QueryInterface("IDIlog", &out));
        EXPECT_EQ(nullptr, out);
        EXPECT_EQ(0, log->QueryInterface("IDIMVDBUnknown", &out));
        static_cast<IMVDBUnknown*>(out)->Release();
    }
    ::testing::internal::GetCapturedStdout();
}

} // namespace
