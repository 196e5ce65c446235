// The run-wide scripts as the driver writes them from its settings and INI file.
#include "ImportScriptsDriver.h"

#include <sys/stat.h>

#include "BatchFileCheck.h"
#include "CMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"
#include "MigravaTestSupport.h"
#include "OptionRecordList.h"
#include "ReportTestObjects.h"
#include "SkipWhenMissing.h"

namespace
{

// A table answering its foreign keys (kind 28) with their reference attributes.
class KeyedTable : public MvReportTest::CTestTable
{
public:
    using CTestTable::CTestTable;
    // The key's own side is fixed to s.t, so a call chooses just the table it refers to; the same
    // pair may be added twice, which the references test uses for its duplicate.
    void AddKey(const std::string& refSchema, const std::string& refTable)
    {
        IMVDBPtr<MvReportTest::CTestObject> key(new MvReportTest::CTestObject("ForeignKey", "s", "fk"));
        key->SetAttribute("fk_schema", "s");
        key->SetAttribute("fk_table", "t");
        key->SetAttribute("ref_schema", refSchema.c_str());
        key->SetAttribute("ref_table", refTable.c_str());
        m_keys->Add(static_cast<IMVDBObjectInfo*>(key.Get()));
    }
    // Kind 28 is answered from m_keys and other kinds go to the base table. The list is handed out
    // with an added reference, so that the caller's release leaves the one m_keys holds.
    int get_Objects(int32_t kind, IMVDBListT<IMVDBUnknown>** list) override
    {
        if (kind != 28)
            return CTestTable::get_Objects(kind, list);
        *list = m_keys.Get();
        (*list)->AddRef();
        return 0;
    }

private:
    // Created together with the table, so a table without keys answers an empty list and not a
    // null pointer.
    IMVDBPtr<CMVDBUnknownList> m_keys{new CMVDBUnknownList()};
};

// Binary mode keeps CR LF visible to the checks. A file that cannot be opened gives an empty text,
// so a test that some word is absent needs a second check that the file was written.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Tests write an INI file, read a command line through ReadWith, let the driver write its scripts
// and then look at the files in Out().
class ImportScriptsDriverTest : public MvMigravaTest::DriverTest
{
protected:
    // A subfolder of its own, which a test can delete or walk without touching the rest of
    // m_folder.
    std::filesystem::path Out() const { return m_folder / "out"; }
    // Completes the test's arguments: {"/GCMD=a.sh"} becomes /D=x /TARGET=PostgreSQL /DIR=<out>
    // /GCMD=a.sh. A test for another target has to call Read itself and create the folder first.
    int ReadWith(std::vector<std::string> args)
    {
        // Needed on each call, because the loops delete the folder between their cases.
        std::filesystem::create_directories(Out());
        bool source = false;
        // The search at position 0 is a prefix test. Neither /DIR= nor /D2= starts with "/D=", so
        // the comparison tests still get the default source.
        for (const std::string& arg : args)
            source = source || arg.rfind("/D=", 0) == 0;
        args.insert(args.begin(), {"/TARGET=PostgreSQL", "/DIR=" + Out().string()});
        // Inserted last and in front, so /D=x becomes the first argument; the export-and-import
        // check further down expects it right after the program name.
        if (!source)
            args.insert(args.begin(), "/D=x");
        return Read(args);
    }
    bool Has(const char* name) const { return std::filesystem::exists(Out() / name); }
};

} // namespace

// One password comes from the INI file and another from the command line. Both contain "secret",
// so a single search over the output finds either of them.
TEST_F(ImportScriptsDriverTest, PostgresRunWritesThePasswordCheckAndTheNamedScript)
{
    WriteIni("[postgre]\nhost=db.example\nuser=mv\nport=5433\ndatabase=shop\npwd=inifile-secret\n");
    ASSERT_EQ(0, ReadWith({"/TP=cmd-secret", "/GCMD=all.sh"}));
    Driver().CreateGeneralScripts();
    ASSERT_TRUE(Has("password_info.sh"));
    ASSERT_TRUE(Has("all.sh"));
    ASSERT_TRUE(Has("create_lang.sh"));
    // LanguageSqlText gives the OR REPLACE form from 9.0 on and for the version -1, -1; for 8.4 it
    // would be a plain CREATE LANGUAGE.
    EXPECT_EQ(ReadAll(Out() / "create_lang.sql"), "CREATE OR REPLACE LANGUAGE plpgsql;\n");
    const std::string language = ReadAll(Out() / "create_lang.sh");
    // The INI values reappear as options. With -w psql does not ask for a password, which would
    // block an unattended run, and ON_ERROR_STOP=1 makes it stop at the first SQL error.
    EXPECT_NE(language.find(
                  "psql -w -v ON_ERROR_STOP=1 -h db.example -U mv -p 5433 -d shop --file create_lang.sql"),
              std::string::npos)
        << language;
    const std::string all = ReadAll(Out() / "all.sh");
    // The leading dot runs the check in the current shell and not in a child, so a variable it
    // exports is still set for the steps that follow.
    EXPECT_NE(all.find(". ./password_info.sh"), std::string::npos) << all;
    // st_mode holds the file type as well, so the mask 0777 cuts it down to the permission bits.
    struct stat info = {};
    ASSERT_EQ(stat((Out() / "all.sh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // Walks the folder instead of a list of names, so a script added to the driver later is
    // checked for passwords too.
    for (const auto& entry : std::filesystem::directory_iterator(Out()))
    {
        const std::string text = ReadAll(entry.path());
        EXPECT_EQ(text.find("secret"), std::string::npos) << entry.path();
    }
}

// Three parts share the output folder: a table of settings, the section a setting is read from,
// and the contents of the Windows files. Each run starts from an emptied folder.
TEST_F(ImportScriptsDriverTest, WhatIsWrittenPerSetting)
{
    struct Case
    {
        const char* what;
        const char* ini;
        std::vector<std::string> args;
        // Files that must and must not exist after the run; a file in neither list is not checked.
        std::vector<std::string> present, absent;
    };
    // "Yes please" shows that the trusted setting need not be exactly "Yes". With it the password
    // check is left out while the named script is still written.
    const Case cases[] = {
        // One run-wide script needs two objects or a name; the password check comes anyway.
        {"no objects", "", {}, {"password_info.sh"}, {"migrava_all.sh", "create_lang.sh"}},
        {"trusted",
         "[postgre]\ntrusted_connection=Yes please\n",
         {"/GCMD=a.sh"},
         {"a.sh"},
         {"password_info.sh"}},
        {"no command files", "", {"/NOCMD", "/GCMD=a.sh"}, {}, {"a.sh", "password_info.sh"}},
        {"windows",
         "",
         {"/IMPS=windows", "/P=src-secret"},
         {"migrava_all.bat", "password_info.bat", "create_lang.bat", "migrava_exp_imp.bat"},
         {"migrava_all.sh"}},
        {"fixed data source",
         "",
         {"/IMPS=windows", "/D=FIXED", "/SOURCE=PostgreSQL"},
         {"password_info.bat"},
         {"migrava_all.bat"}},
    };
    for (const Case& c : cases)
    {
        // A file left by the case before could satisfy "present" or break "absent".
        std::filesystem::remove_all(Out());
        WriteIni(c.ini);
        ASSERT_EQ(0, ReadWith(c.args)) << c.what;
        Driver().CreateGeneralScripts();
        for (const std::string& name : c.present)
            EXPECT_TRUE(Has(name.c_str())) << c.what << ": " << name;
        for (const std::string& name : c.absent)
            EXPECT_FALSE(Has(name.c_str())) << c.what << ": " << name;
    }
    // The trusted setting is read from the writer's own section.
    for (const auto& [section, check] : {std::pair<const char*, bool>{"vpostgres", false}, {"postgre", true}})
    {
        std::filesystem::remove_all(Out());
        // Read is called directly here because the target is not PostgreSQL, so the folder
        // ReadWith would create has to be made first.
        std::filesystem::create_directories(Out());
        WriteIni(std::string("[") + section + "]\ntrusted_connection=Yes\n");
        ASSERT_EQ(0, Read({"/TARGET=vPostgres", "/D=x", "/DIR=" + Out().string(), "/GCMD=a.sh"}));
        Driver().CreateGeneralScripts();
        // The named script appears with either section, so a missing password check comes from the
        // setting and not from a run that wrote nothing.
        EXPECT_TRUE(Has("a.sh")) << section;
        EXPECT_EQ(check, Has("password_info.sh")) << section;
    }
    // The export-and-import file repeats the run without its passwords; CR LF line ends.
    std::filesystem::remove_all(Out());
    // Replaces the INI file of the loop above, whose trusted setting would otherwise still apply.
    WriteIni("");
    ASSERT_EQ(0, ReadWith({"/IMPS=windows", "/P=src-secret", "/U=me"}));
    Driver().CreateGeneralScripts();
    const std::string expImp = ReadAll(Out() / "migrava_exp_imp.bat");
    EXPECT_EQ(expImp.find("secret"), std::string::npos) << expImp;
    // Looks for the option itself, so an empty or masked password option would fail as well.
    EXPECT_EQ(expImp.find("/P"), std::string::npos) << expImp;
    EXPECT_NE(expImp.find("/U=me"), std::string::npos) << expImp;
    // Starting with CR LF, the search wants the command at the beginning of its own line, with the
    // arguments in the order ReadWith passed them.
    EXPECT_NE(expImp.find("\r\nMigrava.exe /D=x"), std::string::npos) << expImp;
    // An empty result from the batch check means that it has nothing to report.
    EXPECT_EQ("", batchcheck::Check(expImp)) << expImp;
    const std::string all = ReadAll(Out() / "migrava_all.bat");
    EXPECT_NE(all.find("call  \"password_info.bat\"\r\n"), std::string::npos) << all;
}

// The second database's options lose their digit on the way: /D2 and /U2 become /D and /U of the
// comparison command, and /P2 is dropped.
TEST_F(ImportScriptsDriverTest, ComparisonBatchLineHoldsNoPassword)
{
    ASSERT_EQ(0, ReadWith({"/IMPS=windows", "/D2=second", "/U2=u2", "/P2=two-secret"}));
    Driver().CreateGeneralScripts();
    const std::string text = ReadAll(Out() / "migrava_all.bat");
    // The second password reaches MigravaBatch as MIGRAVA_PASSWORD when the file runs.
    EXPECT_EQ(text.find("set \"MIGRAVA_PASSWORD=%MIGRAVA_PASSWORD2%\" & \""), 0u) << text;
    // The environment set before the "&" is inherited by this program, so the command line itself
    // need not carry the password.
    EXPECT_NE(text.find("MigravaBatch.exe\" /D=second /U=u2 /SF=\""), std::string::npos) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    EXPECT_EQ(text.find("/P"), std::string::npos) << text;
}

// On UNIX the comparison's script is a shell script; names that would change the command stay words.
TEST_F(ImportScriptsDriverTest, ComparisonShellScriptQuotesTheSecondDatabaseAndHoldsNoPassword)
{
    // The blank, semicolon, $( ) and apostrophe would each split or change an unquoted shell
    // command.
    ASSERT_EQ(0, ReadWith({"/IMPS=unix", "/D2=my dsn;$(x)", "/U2=it's", "/P2=two-secret"}));
    Driver().CreateGeneralScripts();
    const std::string text = ReadAll(Out() / "migrava_all.sh");
    // An apostrophe closes the quoted word, is added escaped and reopens it, so it's becomes
    // 'it'\''s'. The assignment in front puts the password in the command's environment, and exec
    // makes the script's exit code that of the command.
    EXPECT_NE(text.find("MIGRAVA_PASSWORD=\"$MIGRAVA_PASSWORD2\" exec ./MigravaBatch '/D=my dsn;$(x)' "
                        "'/U=it'\\''s' /SF=migrava_report.sql\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    const std::string path = (Out() / "migrava_all.sh").string();
    // With -n the shell parses the script without running it. The path goes in unquoted, so the
    // test folder's name must not hold blanks.
    for (const std::string& command : {"sh -n " + path, "shellcheck -S warning " + path})
        EXPECT_EQ(0, std::system(command.c_str())) << command << "\n" << text;
}

// An object the driver writes gets its own import script through the run's frame.
TEST_F(ImportScriptsDriverTest, WrittenObjectsGetTheirImportScripts)
{
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo());
    IMVDBPtr<IMVDBObjectInfo> view;
    ASSERT_EQ(database->create_new_object(view.GetAddressOf(), 28), 0);
    const std::string kind = "View", script = "CREATE VIEW \"my v\" AS SELECT 1;";
    ::SetParam(view.Get(), "XMLName", &kind);
    ::SetParam(view.Get(), "TargetScript", &script);
    // The same object is written in both forms, so the differences checked below come from the
    // form alone.
    for (const char* system : {"UNIX", "Windows"})
    {
        std::filesystem::remove_all(Out());
        ASSERT_EQ(0, ReadWith({std::string("/IMPS=") + system}));
        // Set up after the settings are read and before the object is written, since WriteObject
        // is the call that produces the script.
        Driver().UseImportScriptFrame();
        ASSERT_EQ(Driver().WriteObject(view.Get(), "my v", "", "my v", ""), 0);
        const bool unix = std::string(system) == "UNIX";
        const std::filesystem::path path = Out() / (unix ? "my v.sh" : "my v.bat");
        const std::string text = ReadAll(path);
        // The redirection order matters: 2>&1 after >> sends errors into the log as well. The
        // blank in the name makes both forms quote it, each in its own style.
        EXPECT_NE(text.find(unix ? "--file 'my v.sql' >> 'my v.log' 2>&1"
                                 : "--file \"my v.sql\" >> \"my v.log\" 2>&1"),
                  std::string::npos)
            << text;
        // The batch echo would print quotes as part of the message, so only the shell form has
        // them.
        EXPECT_NE(text.find(unix ? "echo 'Importing view my v to PostgreSQL"
                                 : "echo Importing view my v to PostgreSQL"),
                  std::string::npos)
            << text;
        if (unix)
        {
            struct stat info = {};
            ASSERT_EQ(stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0755u);
            // The file name holds a blank, so the path is quoted here.
            EXPECT_EQ(std::system(("sh -n '" + path.string() + "'").c_str()), 0);
        }
        else
            EXPECT_NE(text.find("\r\n"), std::string::npos);
    }
}

// The tables a table's foreign keys refer to, sorted and once each; a self-reference is left out.
TEST_F(ImportScriptsDriverTest, ReferencedTablesLineOfACommandFile)
{
    ASSERT_EQ(0, ReadWith({"/IMPS=windows"}));
    IMVDBPtr<KeyedTable> table(new KeyedTable("s", "t"));
    // With the self-reference as the sole key there is nothing to list, and the whole line is left
    // out.
    table->AddKey("s", "t");
    MVDBObjectInfoList objects{IMVDBPtr<IMVDBObjectInfo>(static_cast<IMVDBObjectInfo*>(table.Get()))};
    // Text already in the buffer must not show up in the result.
    std::string text = "stale";
    EXPECT_EQ(Driver().GetRefTablesString(text, objects), "");
    table->AddKey("s", "p");
    table->AddKey("a", "b");
    table->AddKey("s", "p");
    // The keys arrive as s.t, s.p, a.b, s.p and leave as a.b, s.p. The line ends in a bare LF, the
    // form BuildGeneralScript is given in tableReferences.
    EXPECT_EQ(Driver().GetRefTablesString(text, objects), "rem\tReferences: a.b, s.p\n");
}

// The writers of these targets learn only that a password is set; their commands expand the
// section's variable when the script runs.
TEST_F(ImportScriptsDriverTest, LoginSettingsOfSqlServerAndDb2CarryNoPassword)
{
    struct Case
    {
        const char* target;
        const char* ini;
        const char* variable;
    };
    // The odd values have a purpose: a batch_size of 0 must come out as 1000, and the yes and no
    // of DB2 must become booleans.
    const Case cases[] = {
        {"/TARGET=MSSQL",
         "[mssql]\nserver_name=srv\nuser=sa\ndatabase=shop\npwd=inifile-secret\nmax_errors=5\n"
         "batch_size=0\n",
         "MIGRAVA_MSSQL_PWD"},
        {"/TARGET=DB2",
         "[db2]\nuser=db2inst1\ndatabase=SHOP\npwd=inifile-secret\nuse_load_command=yes\n"
         "load_from_client=no\n",
         "MIGRAVA_DB2_PWD"},
    };
    for (const Case& c : cases)
    {
        WriteIni(c.ini);
        std::filesystem::create_directories(Out());
        // The password is set in both places, so neither way may carry its text into the settings'
        // scripts.
        ASSERT_EQ(0, Read({"/D=x", c.target, "/DIR=" + Out().string(), "/TP=cmd-secret"}));
        const WriterSettings s = Driver().GetImportWriterSettings();
        EXPECT_TRUE(s.passwordGiven) << c.target;
        EXPECT_EQ(s.user, s.targetId == 2 ? "sa" : "db2inst1");
        // A file name is all the object needs for a script that contains the login.
        ObjectScriptSettings object;
        object.fileName = "v";
        std::string text;
        ASSERT_TRUE(BuildObjectScript(object, s, text));
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        // Together with the check above: the script has a way to log in, but through the
        // variable's name.
        EXPECT_NE(text.find(c.variable), std::string::npos) << text;
        if (s.targetId == 2)
        {
            EXPECT_EQ(s.maxErrors, "5");
            EXPECT_EQ(s.batchSize, 1000);
        }
        else
        {
            EXPECT_TRUE(s.useLoadCommand);
            EXPECT_FALSE(s.loadFromClient);
        }
    }
}

// The MYSQL and INGRES options CHARACTER_SET and ENABLE_LOCAL_LOAD reach the writers.
TEST_F(ImportScriptsDriverTest, MySqlOptionsReachTheWriters)
{
    struct Case
    {
        const char* target;
        const char* ini;
        bool local;
        const char* characterSet;
    };
    // Yes and 1 both switch the local load on; No and a missing option leave it off.
    const Case cases[] = {
        {"MySQL", "", false, ""},
        {"MySQL", "[mysql]\nENABLE_LOCAL_LOAD=Yes\nCHARACTER_SET=latin1\n", true, "latin1"},
        {"MySQL", "[mysql]\nENABLE_LOCAL_LOAD=No\n", false, ""},
        {"Ingres", "[ingres]\nENABLE_LOCAL_LOAD=1\nCHARACTER_SET=utf8\n", true, "utf8"},
    };
    for (const Case& c : cases)
    {
        // The option list is static and outlives a run, so options of the row before could
        // otherwise leak into this one.
        OptionRecordList::Clear();
        WriteIni(c.ini);
        ASSERT_EQ(0, Read({"/D=x", std::string("/TARGET=") + c.target, "/DIR=" + Out().string()})) << c.ini;
        const WriterSettings s = Driver().GetImportWriterSettings();
        EXPECT_EQ(s.enableLocalLoad, c.local) << c.ini;
        EXPECT_EQ(s.characterSet, c.characterSet) << c.ini;
        // Adding a data file to a copy of the driver's settings shows that the two options also
        // change the generated command and load text.
        WriterSettings load = s;
        load.dataFiles = {"t.txt"};
        std::vector<GeneratedFile> files;
        const ToolText text = LoadCommands(load, files);
        ASSERT_EQ(text.commands.size(), 1u);
        EXPECT_EQ(text.commands[0].command.find(" --local-infile") != std::string::npos, c.local);
        // An empty setting is written as utf8mb4 for MySQL. The Ingres row names its character
        // set, since that target gets no clause without one.
        const std::string set = *c.characterSet != '\0' ? c.characterSet : "utf8mb4";
        EXPECT_NE(files[0].text.find(" CHARACTER SET " + set + "\n"), std::string::npos) << files[0].text;
    }
}

// The batch form copies the launcher beside the scripts unless "uselaunch" says no.
TEST_F(ImportScriptsDriverTest, TheBatchFormCopiesTheLauncherAsMigravaImp)
{
    const std::filesystem::path launcher = std::filesystem::path(MV_BIN_DIR) / "MVDBLaunch";
    // The launcher is a separate program, so a build without it skips the test instead of failing.
    if (!std::filesystem::exists(launcher))
        MV_SKIP_MISSING("MVDBLaunch is not built");
    struct Case
    {
        const char* ini;
        std::vector<std::string> args;
        bool copied;
    };
    // The last row has no copy because its run writes shell scripts, not because of the INI
    // setting.
    const Case cases[] = {
        {"", {"/IMPS=windows", "/GCMD=all.bat"}, true},
        {"[common]\nuselaunch=yes\n", {"/IMPS=windows", "/GCMD=all.bat"}, true},
        {"[common]\nuselaunch=No\n", {"/IMPS=windows", "/GCMD=all.bat"}, false},
        {"", {"/GCMD=all.sh"}, false},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove_all(Out());
        WriteIni(c.ini);
        ASSERT_EQ(0, ReadWith(c.args)) << c.ini;
        Driver().CreateGeneralScripts();
        // Stops the test when the copy is missing, as the checks below read it.
        ASSERT_EQ(Has("migrava_imp"), c.copied) << c.ini;
        if (!c.copied)
            continue;
        EXPECT_EQ(ReadAll(Out() / "migrava_imp"), ReadAll(launcher));
        struct stat info = {};
        ASSERT_EQ(stat((Out() / "migrava_imp").c_str(), &info), 0);
        // The copy has to stay a program, so its owner's execute bit is tested besides its bytes.
        EXPECT_NE(info.st_mode & 0100, 0u);
    }
    // An old copy is replaced.
    std::ofstream(Out() / "migrava_imp") << "old";
    // The stream above closes at the end of its statement, so "old" is on disk before the run. The
    // INI file is still the empty one of the last case, which allows the copy.
    ASSERT_EQ(0, ReadWith({"/IMPS=windows", "/GCMD=all.bat"}));
    Driver().CreateGeneralScripts();
    EXPECT_EQ(ReadAll(Out() / "migrava_imp"), ReadAll(launcher));
}
