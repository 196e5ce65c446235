// The run's written objects, their import-script sections and reference lists.
#include "ObjectOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "CMVDBDatabaseInfo.h"
#include "DependencySort.h"
#include "CMVDBUnknownList.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"
#include "ObjectTexts.h"

namespace
{

// Builds a small list of objects in one database instance and checks the texts and sets made from
// it. Make fills in the parameters that the code under test reads and appends the object to list;
// Section passes that whole list with a run record to BuildShellSection. The set and reference
// tests copy the same list into an OutputObjectSet first. Expected texts are compared byte for
// byte in most section tests, so a change in spacing or line ends shows up here.
class ObjectOutputTest : public ::testing::Test
{
protected:
    // The returned pointer is borrowed: list holds the reference, so use it only while the entry
    // stays there. An empty file leaves "DDLFile" unset, and a non-zero status marks a failed
    // conversion.
    IMVDBObjectInfo* Make(const std::string& kind, const std::string& name, const std::string& file,
                          int status = 0)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(database->create_new_object(object.GetAddressOf(), 28), 0);
        ::SetParam(object.Get(), "XMLName", &kind);
        object->set_Name(name.c_str());
        if (!file.empty())
            ::SetParam(object.Get(), "DDLFile", &file);
        ::SetParam(object.Get(), "ConvertStatus", &status);
        list.push_back(object);
        return object.Get();
    }
    // Keeps the order of the objects, so comparing the result checks order as well as membership.
    static std::vector<std::string> Names(const MVDBObjectInfoList& objects)
    {
        std::vector<std::string> names;
        for (const auto& object : objects)
            names.push_back(GetObjectNameText(object.Get()));
        return names;
    }
    // The count is handed over apart from the list and need not match its length; the tests use
    // this to ask for zero objects while the list is full. The default source and target ids are 1
    // and 7.
    std::string Section(int kind, const ShellSectionStyle& style, unsigned count,
                        std::function<std::string(IMVDBObjectInfo*)> references = nullptr, int source = 1,
                        int target = 7)
    {
        ShellSectionRun run;
        run.sourceId = source;
        run.targetId = target;
        run.count = count;
        run.references = std::move(references);
        return BuildShellSection(kind, list.begin(), list.end(), style, run);
    }

    IMVDBPtr<CMVDBDatabaseInfo> database{new CMVDBDatabaseInfo()};
    MVDBObjectInfoList list;
};

// The comment prefix also goes before the separator, so the shell rule is 1 + 39 = 40 signs long.
// The batch prefix ends in a space of its own, which is why the expected batch text has two spaces
// in "rem  referenced by".
const ShellSectionStyle kShell{".sh", "./", "", std::string(39, '#'), "#", ""};
const ShellSectionStyle kCommandFile{".bat", "call ", "if errorlevel 1 goto end", std::string(62, '-'),
                                     "rem ", ""};

using Texts = std::vector<std::string>;

} // namespace

TEST_F(ObjectOutputTest, SetKeepsOneObjectPerIdInIdOrderAndSelectsKindsExactly)
{
    // Creation order gives the ids their order: v2, lower, t, v4. The lower-case "view" is there
    // to show that kind names are matched with case.
    Make("View", "v2", "");
    Make("view", "lower", "");
    Make("Table", "t", "");
    IMVDBObjectInfo* excluded = Make("View", "v4", "");
    const bool yes = true;
    ::SetParam(excluded, "Exclude", &yes);

    OutputObjectSet set;
    // Adding from the back proves that the order of All comes from the ids and not from the calls
    // to Add.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        EXPECT_TRUE(set.Add(it->Get()));
    // A second Add of the same object and an Add of null both return false and leave the size at
    // 4.
    EXPECT_FALSE(set.Add(list[0].Get()));
    EXPECT_FALSE(set.Add(nullptr));
    EXPECT_EQ(set.Size(), 4u);
    EXPECT_EQ(Names(set.All()), (Texts{"v2", "lower", "t", "v4"}));
    EXPECT_EQ(Names(set.OfKind(2)), (Texts{"v2", "v4"}));
    // Kind 17 selects every object, whatever its kind name, so even "lower" is in the result.
    EXPECT_EQ(Names(set.OfKind(17)), Names(set.All()));
    // OfKind(2) has just returned two views, but the count is 1: CountOfKind leaves out v4, which
    // is excluded, while OfKind keeps it.
    EXPECT_EQ(set.CountOfKind(2), 1u);
    EXPECT_EQ(set.CountOfKind(0), 1u);
    EXPECT_TRUE(SortObjectInfoById(list[0].Get(), list[1].Get()));
    // An object must not sort before itself; standard sorting needs such a strict order.
    EXPECT_FALSE(SortObjectInfoById(list[1].Get(), list[1].Get()));
}

TEST_F(ObjectOutputTest, SectionsForBothScriptTypes)
{
    // One object for each outcome: p gets a call, bad gets a commented-out call because of status
    // 3, and nofile gets no line at all since it has no file to run.
    Make("StoredProcedure", "p", "out/hr_p.sql");
    Make("StoredProcedure", "bad", "out/hr_bad.sql", 3);
    Make("StoredProcedure", "nofile", "");
    // The spaces and the line end around the names must be trimmed away, and the empty answer for
    // other objects must give no "referenced by" line.
    const auto refs = [](IMVDBObjectInfo* object)
    { return GetObjectNameText(object) == "p" ? std::string("  hr.v1, hr.v2 \n") : std::string(); };

    // A code-object step tries every object and names each failure for the script's end, whose
    // later steps still run; a failed conversion stays a comment.
    EXPECT_EQ(Section(6, kShell, 3, refs),
              "echo Importing stored procedures ordered by dependency \\(3 stored procedures\\)\n\n"
              "./\"hr_p.sh\" || mv_code_failed \"stored procedures\" \"stored procedure p (hr_p.sh)\"\n"
              "# referenced by hr.v1, hr.v2\n"
              "# (Converter error) ./\"hr_bad.sh\"\n"
              "\n#" +
                  std::string(39, '#') + "\n");
    // The flag mv_failed is emptied before the first call, so a failure left by an earlier section
    // is not counted here. However many calls fail, the kind is added to mv_failures once, after
    // the last call. The count of 1 also switches the heading to the singular.
    EXPECT_EQ(Section(6, kCommandFile, 1, refs),
              "echo Importing stored procedures ordered by dependency (1 stored procedure)\n\n"
              "set mv_failed=\n"
              "call \"hr_p.bat\"\nif errorlevel 1 set mv_failed=1\n"
              "rem  referenced by hr.v1, hr.v2\n"
              "rem (Converter error) call \"hr_bad.bat\"\n"
              "if defined mv_failed set \"mv_failures=%mv_failures% stored procedures;\"\n"
              "\nrem " +
                  std::string(62, '-') + "\n");
    // Any other step stops at its first failure.
    EXPECT_EQ(Section(5, kShell, 3, refs),
              "echo Importing sequences ordered by dependency \\(3 sequences\\)\n\n"
              "./\"hr_p.sh\" || mv_end 1\n"
              "# referenced by hr.v1, hr.v2\n"
              "# (Converter error) ./\"hr_bad.sh\"\n"
              "\n#" +
                  std::string(39, '#') + "\n");
    // Without the flag, the style's own "if errorlevel 1 goto end" follows the call, so the first
    // failure leaves the script.
    EXPECT_EQ(Section(5, kCommandFile, 1, refs),
              "echo Importing sequences ordered by dependency (1 sequence)\n\n"
              "call \"hr_p.bat\"\nif errorlevel 1 goto end\n"
              "rem  referenced by hr.v1, hr.v2\n"
              "rem (Converter error) call \"hr_bad.bat\"\nif errorlevel 1 goto end\n"
              "\nrem " +
                  std::string(62, '-') + "\n");
    // Nothing at all for a zero count or an empty range.
    EXPECT_EQ(Section(6, kShell, 0), "");
    // A positive count does not help when the range is empty: no heading is written for a section
    // without objects.
    ShellSectionRun run;
    run.count = 5;
    EXPECT_EQ(BuildShellSection(6, list.end(), list.end(), kShell, run), "");
}

TEST_F(ObjectOutputTest, SectionSkipsExcludedAndPostgresTriggerFunctionsAndCountsJavaOutForNonStop)
{
    // Each of the three functions takes another path: ex is excluded, tf is a trigger function,
    // and j has a Java file.
    IMVDBObjectInfo* excluded = Make("Function", "ex", "ex.sql");
    IMVDBObjectInfo* trigger = Make("Function", "tf", "tf.sql");
    Make("Function", "j", "J.JAVA");
    const bool yes = true;
    ::SetParam(excluded, "Exclude", &yes);
    ::SetParam(trigger, "TRIGGER_FUNCTION", &yes);
    // A PostgreSQL trigger function goes into its triggers, except where the target's triggers call it.
    const std::string fromPostgres = Section(7, kShell, 3, nullptr, 7, 1);
    EXPECT_EQ(fromPostgres.find("ex.sh"), std::string::npos);
    EXPECT_EQ(fromPostgres.find("tf.sh"), std::string::npos);
    // A Java file is called under its own name; the others have their extension replaced by that
    // of the style.
    EXPECT_NE(fromPostgres.find("./\"J.JAVA\""), std::string::npos);
    // Its echo line counts what it lists; a section of trigger functions alone is none.
    EXPECT_NE(fromPostgres.find("\\(2 functions\\)"), std::string::npos) << fromPostgres;
    // The range from the second to the third position holds tf alone. With nothing left to list,
    // the result is an empty text and not a heading with a count of zero.
    ShellSectionRun alone;
    alone.sourceId = 7;
    alone.targetId = 1;
    alone.count = 1;
    EXPECT_EQ(BuildShellSection(7, list.begin() + 1, list.begin() + 2, kShell, alone), "");
    // Leaving tf out takes both conditions. Here source and target are both 7, and in the next
    // line the source is 1; in either case tf is listed.
    EXPECT_NE(Section(7, kShell, 3, nullptr, 7, 7).find("./\"tf.sh\""), std::string::npos);
    EXPECT_NE(Section(7, kShell, 3, nullptr, 1).find("./\"tf.sh\""), std::string::npos);

    // For target 24 the Java function is taken off the given count: 2 - 1 = 1 gives "1 function",
    // and with a count of 1 the result is 0 and the section disappears.
    ShellSectionRun run;
    run.targetId = 24;
    run.count = 2;
    EXPECT_NE(BuildShellSection(7, list.begin(), list.end(), kShell, run).find("\\(1 function\\)"),
              std::string::npos);
    run.count = 1;
    EXPECT_EQ(BuildShellSection(7, list.begin(), list.end(), kShell, run), "");
}

TEST_F(ObjectOutputTest, AwkwardFileNamesStayOneWordAndTheShellScriptParses)
{
    // These names hold the characters that end or extend a word in one of the two script
    // languages: command substitution, quotes, a variable, an ampersand and a line break. The last
    // name is the plain case.
    const char* awkward[] = {"a$(touch pwned).sql", "b`id`.sql",       "c\"q'.sql",
                             "d%PATH%&x.sql",       "e\nrm -rf x.sql", "plain.sql"};
    for (const char* name : awkward)
        Make("View", name, std::string("out/") + name);
    const auto refs = [](IMVDBObjectInfo* object) {
        return JoinReferenceNames({GetObjectNameText(object), "x&y", "50%"}, "#");
    };
    // Inside double quotes the shell still acts on $, the backquote and the double quote, so these
    // get a backslash; the single quote needs none. A line break cannot stay in a call and becomes
    // an underscore.
    const std::string shell = Section(2, kShell, 6, refs);
    for (const char* call :
         {"./\"a\\$(touch pwned).sh\" || mv_code_failed \"views\" \"view a\\$(touch pwned).sql "
          "(a\\$(touch pwned).sh)\"\n",
          "./\"b\\`id\\`.sh\" || mv_code_failed \"views\" \"view b\\`id\\`.sql (b\\`id\\`.sh)\"\n",
          "./\"c\\\"q'.sh\" || mv_code_failed \"views\" \"view c\\\"q'.sql (c\\\"q'.sh)\"\n",
          "./\"e_rm -rf x.sh\" || mv_code_failed \"views\" \"view e_rm -rf x.sql (e_rm -rf x.sh)\"\n"})
        EXPECT_NE(shell.find(call), std::string::npos) << call;
    // In a comment the line break becomes a space. If it stayed, the rest of the name would begin
    // a new line and be run as a command.
    EXPECT_NE(shell.find("# referenced by e rm -rf x.sql, x&y, 50%\n"), std::string::npos);

    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X
    // characters.
    char folder[] = "/tmp/mv_section_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/import.sh";
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the commands below read it.
    std::ofstream(path) << "#!/bin/sh\n" << shell;
    // With -n the shell only parses the script and runs none of its calls. The second command
    // needs shellcheck on the machine; if it is absent, the exit status is not 0 and the test
    // fails.
    for (const std::string& command : {"sh -n " + path, "shellcheck -S error " + path})
    {
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << shell;
    }
    // The file has to go first, since rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);

    const std::string commands = Section(2, kCommandFile, 6);
    // Batch files expand %NAME% even inside quotes, so each percent sign is doubled, while the
    // ampersand can stay as it is between quotes. The double quote in the next name would end the
    // word and becomes an underscore.
    EXPECT_NE(commands.find("call \"d%%PATH%%&x.bat\"\n"), std::string::npos);
    EXPECT_NE(commands.find("call \"c_q'.bat\"\n"), std::string::npos);
    // Without quotes the operators need a caret each. The carriage return and the line feed turn
    // into one space each, hence the two spaces before "h".
    EXPECT_EQ(SafeScriptComment("a&b|c<d>e^f%g\r\nh", "rem "), "a^&b^|c^<d^>e^^f%%g  h");
}

TEST_F(ObjectOutputTest, ReferringObjectsFollowRealTiesAndTheListBreaksEveryTenNames)
{
    IMVDBObjectInfo* function = Make("Function", "f", "f.sql");
    IMVDBObjectInfo* view = Make("View", "v", "v.sql");
    Make("Table", "t", "t.sql");
    IMVDBObjectInfo* view2 = Make("View", "w", "w.sql");
    // The ties form a chain: w depends on v, and v depends on f. The table t has no tie and must
    // not turn up in any list.
    view->AddDepend(function, 0);
    view2->AddDepend(view, 0);
    OutputObjectSet set;
    for (const auto& object : list)
        set.Add(object.Get());
    // Only v is named for f. w reaches f through v, and an indirect tie does not count.
    EXPECT_EQ(Names(GetReferringObjects(set, function)), (Texts{"v"}));
    EXPECT_EQ(Names(GetReferringObjects(set, view)), (Texts{"w"}));
    EXPECT_TRUE(GetReferringObjects(set, view2).empty());

    std::vector<std::string> names;
    for (int i = 1; i <= 25; ++i)
        names.push_back("n" + std::to_string(i));
    // With 25 names the line breaks after the 10th and the 20th, giving two line ends and three
    // lines. Each new line repeats the comment prefix and a tab, so the script does not run the
    // names as commands.
    const std::string text = JoinReferenceNames(names, "rem ");
    EXPECT_NE(text.find("n10, \nrem \tn11, "), std::string::npos);
    EXPECT_NE(text.find("n20, \nrem \tn21, "), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(text.substr(text.size() - 8), "n24, n25");
    EXPECT_EQ(JoinReferenceNames({}, "#"), "");
}

// The reference lists agree with the dependency sort of each pair: direct ties only, an excluded
// object refers to nothing and is referred to by nothing.
TEST_F(ObjectOutputTest, ReferringObjectsAgreeWithTheSortOfEachPair)
{
    IMVDBObjectInfo* a = Make("View", "a", "a.sql");
    IMVDBObjectInfo* b = Make("View", "b", "b.sql");
    IMVDBObjectInfo* c = Make("View", "c", "c.sql");
    IMVDBObjectInfo* d = Make("View", "d", "d.sql");
    IMVDBObjectInfo* e = Make("View", "e", "e.sql");
    // c is tied to a directly and also through b, so it must appear once for a. d is tied to a
    // only through c and must not appear for a.
    b->AddDepend(a, 0);
    c->AddDepend(a, 0);
    c->AddDepend(b, 0);
    d->AddDepend(c, 0);
    d->AddDepend(e, 0);
    const bool excluded = true;
    ::SetParam(e, "Exclude", &excluded);
    OutputObjectSet set;
    for (const auto& object : list)
        set.Add(object.Get());
    for (IMVDBObjectInfo* object : {a, b, c, d, e})
    {
        Texts expected;
        for (const auto& other : list)
        {
            if (other.Get() == object)
                continue;
            // The object under test goes last on purpose. The sort moves it away from the back
            // only if the other object depends on it: {b, a} becomes a, b and names b as referring
            // to a, while {a, b} stays as it is and names nothing.
            const MVDBObjectInfoList pair{other, IMVDBPtr<IMVDBObjectInfo>(object)};
            if (DependencySort::SortByDepend(pair).back().Get() != object)
                expected.push_back(GetObjectNameText(other.Get()));
        }
        EXPECT_EQ(Names(GetReferringObjects(set, object)), expected) << GetObjectNameText(object);
    }
    EXPECT_EQ(Names(GetReferringObjects(set, a)), (Texts{"b", "c"}));
    // d does depend on e, yet the list is empty because e is excluded.
    EXPECT_TRUE(GetReferringObjects(set, e).empty());
}

TEST(ObjectFileMode, TargetImportSystemAndGrouping)
{
    // Ids 7 and 32, or a second argument of 2, choose binary mode, which keeps line ends as they
    // are written; otherwise the mode is text. Grouping overrides this choice with "a+", because
    // "w+" would empty the shared file for each object.
    EXPECT_EQ(ObjectFileOpenMode(7, 1, false), "w+b");
    EXPECT_EQ(ObjectFileOpenMode(32, 1, false), "w+b");
    EXPECT_EQ(ObjectFileOpenMode(1, 2, false), "w+b");
    EXPECT_EQ(ObjectFileOpenMode(1, 1, false), "w+t");
    EXPECT_EQ(ObjectFileOpenMode(7, 1, true), "a+");
}

namespace
{

// A list of objects walked once from Reset.
class ObjectList : public CMVDBListT<IMVDBObjectInfo>
{
public:
    explicit ObjectList(MVDBObjectInfoList items) : m_items(std::move(items)) {}
    // Returns 0 with a reference that the caller must release, or 100 at the end of the list,
    // where item is left untouched.
    int get_Next(IMVDBObjectInfo** item) override
    {
        if (m_cursor >= m_items.size())
            return 100;
        *item = m_items[m_cursor++].Get();
        (*item)->AddRef();
        return 0;
    }
    int Reset() override
    {
        m_cursor = 0;
        return 0;
    }

private:
    MVDBObjectInfoList m_items;
    size_t m_cursor = 0;
};

} // namespace

TEST_F(ObjectOutputTest, FlatListPutsChildrenAfterTheirObjectAndStartsFromTheTop)
{
    IMVDBObjectInfo* view = Make("View", "v", "");
    IMVDBObjectInfo* drop = Make("DropTable", "drop_v", "");
    IMVDBObjectInfo* function = Make("Function", "f", "");
    int dropId = -1;
    ::GetParam(drop, "ObjectID", &dropId);
    // The child is tied to the view by its id alone and is not put into the list below, so the
    // function has to look it up.
    view->get_ChildObjects()->push_back(dropId);
    IMVDBPtr<ObjectList> objects(
        new ObjectList({IMVDBPtr<IMVDBObjectInfo>(view), IMVDBPtr<IMVDBObjectInfo>(function)}));
    // One step moves the cursor past v. The expected result still starts with v, which holds only
    // if FlattenObjectList calls Reset first. The Release gives back the reference taken by
    // get_Next.
    IMVDBObjectInfo* first = nullptr;
    ASSERT_EQ(objects->get_Next(&first), 0);
    first->Release();
    EXPECT_EQ(Names(FlattenObjectList(objects.Get())), (Texts{"v", "drop_v", "f"}));
    // A null list counts as an empty one.
    EXPECT_TRUE(FlattenObjectList(nullptr).empty());
}
