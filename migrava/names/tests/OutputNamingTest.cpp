// Output file names: object names made into unique file names, and the DDL file names with and
// without target-file grouping.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "IMVDBDatabaseSession.h"
#include "MVDBManager.h"
#include "MVDBOptionAccess.h"
#include "MVECodePage.h"
#include "OutputNaming.h"

namespace
{

// One given name and the file name expected for it. The rows are a sequence, not independent
// cases: FileName remembers what it produced, so moving or removing a row changes the numbers of
// later ones.
struct NameCase
{
    const char* given;
    bool keepCase;
    const char* expected;
};

TEST(FileNameTest, NamesAreCleanedAndUniqueAcrossTheRun)
{
    // The code page and the remembered names live outside the FileName objects, so both are set
    // before the first name to keep other tests from affecting the numbers.
    SetAnsiCodePage("");
    FileName::ResetNames();
    const NameCase cases[] = {
        {"Order Details", false, "order details"},
        {"CON", false, "con_"},
        {"Con", false, "con_2"},
        {"Emp", false, "emp"},
        {"EMP", false, "emp2"},
        // Numbered further: "emp2" was already produced for another given name.
        {"emp2", false, "emp22"},
        {"a.b.c", false, "ab.c"},
        {"x*y?.sql", false, "xy.sql"},
        // "ab" was produced for "a.b.c": the base's count goes on.
        {"!#ab", false, "ab2"},
        {"Zürich", false, "zürich"},
        {"Ωmega_1", true, "Ωmega_1"},
        // A dot followed by a separator starts no extension: no folder is ever named.
        {"x./sub", false, "xsub"},
        {"../../etc/passwd", false, "etcpasswd"},
        {"t.s*q/l", false, "tsql"},
        {"r.s<q>l", false, "r.sql"},
        {"Mixed", true, "Mixed"},
    };
    // "Con" cleans to "con_", which "CON" already took, so it becomes "con_2". Of several dots the
    // last one stays as the extension: "a.b.c" gives "ab.c". A separator anywhere after the dot
    // removes it: "t.s*q/l" gives "tsql", but "r.s<q>l" gives "r.sql".
    for (const NameCase& c : cases)
        EXPECT_EQ(c.expected, FileName(c.given, c.keepCase, false).GetName()) << c.given;
}

TEST(FileNameTest, SingleByteCodePageKeepsAsciiAndReplacesThreeLettersOnRequest)
{
    SetAnsiCodePage("CP1251");
    FileName::ResetNames();
    // In this code page the three bytes are Cyrillic letters that look like a, b and c. The third
    // argument asks for the Latin look-alikes; without it, as in the next check, such a letter is
    // dropped.
    EXPECT_EQ("abcx", FileName("\xE0\xE2\xF1x", true, true).GetName());
    EXPECT_EQ("x", FileName("\xE0x", true, false).GetName());
    // Puts the shared code page back for the tests that follow.
    SetAnsiCodePage("");
}

// A database session of MVDBOdbc.so, not connected: its option set carries the grouping option.
class SessionLibrary
{
public:
    SessionLibrary() : m_handle(dlopen(MV_BIN_DIR "/MVDBOdbc.so", RTLD_NOW | RTLD_LOCAL)) {}
    ~SessionLibrary()
    {
        // The session's code lies in the library, so it is released before dlclose unmaps that
        // code. Left to the member's own destructor, the release would come after the unloading.
        m_session.Clear();
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    // A copy would close the same handle a second time.
    SessionLibrary(const SessionLibrary&) = delete;
    SessionLibrary& operator=(const SessionLibrary&) = delete;

    IMVDBDatabaseSession* Session()
    {
        // Created on the first call and kept. The result is null when the library, its entry point
        // or the manager is not available, and otherwise stays owned by this object.
        if (!m_session && m_handle != nullptr)
        {
            auto create = reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(m_handle, "MVDBLIBCreateInstance"));
            IMVDBPtr<IMVDBManager2> manager;
            if (create != nullptr && create("IDIMVDBManager2", manager.GetVoidAddressOf(), nullptr) == 0)
                manager->CreateDatabaseSession(m_session.GetAddressOf());
        }
        return m_session.Get();
    }

private:
    void* m_handle;
    IMVDBPtr<IMVDBDatabaseSession> m_session;
};

TEST(PathManagerTest, GroupingNeedsDdlOnlyAndTheAllOption)
{
    // Declared before paths, so it is destroyed after it and the session outlives its user.
    SessionLibrary library;
    IMVDBDatabaseSession* session = library.Session();
    ASSERT_NE(session, nullptr);
    PathManager paths;
    const std::string all = "ALL";
    SetParam<IMVDBDatabaseSession, std::string>(session, "TARGET_FILES_GROUPING", &all);

    // With DDL only off, the option "ALL" has no effect and each kind of file keeps its own
    // suffix. A folder with or without its final slash gives one slash, and an empty folder gives
    // none.
    paths.SetDatabaseSession(session, false);
    EXPECT_FALSE(paths.IsGroupingOn());
    EXPECT_EQ("out/emp_tab.sql", paths.GetTableFileName(false, "out", "emp"));
    EXPECT_EQ("out/emp_ddl.sql", paths.GetTableFileName(true, "out/", "emp"));
    EXPECT_EQ("emp_idx.sql", paths.GetIndexesFileName("", "emp"));
    EXPECT_EQ("out/emp_cns.sql", paths.GetConstraintsFileName("out", "emp"));
    // Without grouping the caller's mode is left as it was. With grouping it becomes "a+", because
    // several writers then share one file and "w" would cut off what the others wrote.
    std::string mode = "w";
    paths.GetOpenMode(mode);
    EXPECT_EQ("w", mode);

    paths.SetDatabaseSession(session, true);
    EXPECT_TRUE(paths.IsGroupingOn());
    for (const std::string& name :
         {paths.GetTableFileName(false, "out", "emp"), paths.GetIndexesFileName("out", "dept"),
          paths.GetConstraintsFileName("out", "x")})
        EXPECT_EQ("out/db_sql_all.sql", name);
    paths.GetOpenMode(mode);
    EXPECT_EQ("a+", mode);

    const std::string other = "table";
    // IsGroupingOn follows the changed option without another SetDatabaseSession, so the option is
    // read when asked for.
    SetParam<IMVDBDatabaseSession, std::string>(session, "TARGET_FILES_GROUPING", &other);
    EXPECT_FALSE(paths.IsGroupingOn());
    paths.SetDatabaseSession(nullptr, true);
    EXPECT_FALSE(paths.IsGroupingOn());
}

} // namespace
