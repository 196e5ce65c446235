// Oracle writers: SQL*Plus and SQL*Loader commands, control files (checked by the SQL*Loader
// control-file checker), the table scripts through the shell checks, and the checker itself.
#include "ImportOracle.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "SqlLoaderCheck.h"
#include "ProgramRunner.h"

namespace
{

using MvMigravaTest::RunShell;

// Checks the Oracle writers: the login and options on the command lines, the text of the control
// files and the table scripts that use them. Column, Oracle and Writer build small settings that a
// test then alters. OraLoadCommands returns the commands and fills a list of control files in the
// same order, while OraControlFileText gives one control file's text directly. Most control texts
// also go through ExpectControlClean, and the last test feeds broken texts to that checker so that
// its silence elsewhere means something.
OraControlColumn Column(const std::string& name, int sqlType, long size, const std::string& targetType,
                        long display = 0)
{
    OraControlColumn c;
    c.name = c.targetName = name;
    c.sqlType = sqlType;
    c.columnSize = size;
    c.targetType = targetType;
    // Zero stands for "same as the size": NAME gets 300 for both, while ID has size 10 and display
    // width 11.
    c.displaySize = display != 0 ? display : size;
    return c;
}

OracleWriterSettings Oracle()
{
    OracleWriterSettings o;
    o.service = "orcl";
    o.hasPassword = true;
    o.control.banner = false;
    o.control.tableName = "APP.ORDERS";
    // The two text columns lie on either side of 255, the length SQL*Loader gives a character
    // field by default. NAME with 300 must be written as CHAR(300), and NOTE with 200 needs no
    // length.
    o.control.columns = {Column("ID", 4, 10, "NUMBER(10)", 11), Column("NAME", 12, 300, "VARCHAR2(300)"),
                         Column("NOTE", 12, 200, "VARCHAR2(200)")};
    return o;
}

WriterSettings Writer(const std::string& user)
{
    WriterSettings w;
    w.targetId = 1;
    w.user = user;
    w.dataFiles = {"orders.txt"};
    w.columnDelimiter = ",";
    return w;
}

// The count is of table columns to load. A FILLER field is not part of it, and neither is an
// excluded column.
void ExpectControlClean(const std::string& text, size_t columns)
{
    const std::vector<std::string> problems = CheckSqlLoaderControl(text, columns);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front() << "\n" << text;
}

} // namespace

TEST(OracleCommands, ConnectStringsReadThePasswordAtRunTime)
{
    struct Case
    {
        const char* user;
        ScriptForm form;
        const char* sqlplus;
        const char* sqlldrLogin;
    };
    // SYS in any letter case logs on AS SYSDBA. That login contains blanks, so sqlldr gets it in
    // single quotes inside the double ones. The dollar sign in "a$b" is escaped, or the shell
    // would replace $b. An empty user leaves out the login altogether.
    const Case cases[] = {
        {"scott", ScriptForm::Shell, "sqlplus \"scott/${MIGRAVA_ORACLE_PWD}@orcl\" @t_ddl.sql",
         "sqlldr userid=\"scott/${MIGRAVA_ORACLE_PWD}@orcl\" control=orders.ctl"},
        {"sYs", ScriptForm::Shell, "sqlplus \"sYs/${MIGRAVA_ORACLE_PWD}@orcl AS SYSDBA\" @t_ddl.sql",
         "sqlldr userid=\"'sYs/${MIGRAVA_ORACLE_PWD}@orcl AS SYSDBA'\" control=orders.ctl"},
        {"SYS", ScriptForm::Batch, "sqlplus.exe \"SYS/%MIGRAVA_ORACLE_PWD%@orcl AS SYSDBA\" @t_ddl.sql",
         "sqlldr.exe userid=\"'SYS/%MIGRAVA_ORACLE_PWD%@orcl AS SYSDBA'\" control=orders.ctl"},
        {"", ScriptForm::Shell, "sqlplus @t_ddl.sql", "sqlldr control=orders.ctl"},
        {"a$b", ScriptForm::Shell, "sqlplus \"a\\$b/${MIGRAVA_ORACLE_PWD}@orcl\" @t_ddl.sql",
         "sqlldr userid=\"a\\$b/${MIGRAVA_ORACLE_PWD}@orcl\" control=orders.ctl"},
    };
    for (const Case& c : cases)
    {
        WriterSettings w = Writer(c.user);
        w.form = c.form;
        const ToolText ddl = OraDDLCommand(w, Oracle(), "t", "_ddl", true);
        EXPECT_EQ(ddl.description, "the Oracle SQL*Plus utility\n\n");
        ASSERT_EQ(ddl.commands.size(), 1u);
        EXPECT_EQ(ddl.commands[0].command, c.sqlplus);
        EXPECT_TRUE(ddl.commands[0].scanLog);
        std::vector<GeneratedFile> files;
        const ToolText load = OraLoadCommands(w, Oracle(), files);
        ASSERT_EQ(load.commands.size(), 1u);
        // rfind with position 0 looks at the start only, which makes this a prefix test; the
        // options after the login are checked next.
        EXPECT_EQ(load.commands[0].command.rfind(c.sqlldrLogin, 0), 0u) << load.commands[0].command;
        EXPECT_NE(load.commands[0].command.find(" log=orders.log rows=1000 readsize=65535 bindsize=65535"),
                  std::string::npos)
            << load.commands[0].command;
    }
    // Without a password in the run there is no password part.
    OracleWriterSettings o = Oracle();
    // With neither a password nor a service, the slash and the "@" part both go and the bare user
    // name remains.
    o.hasPassword = false;
    o.service.clear();
    EXPECT_EQ(OraDDLCommand(Writer("scott"), o, "t", "", false).commands[0].command,
              "sqlplus \"scott\" @t.sql");
}

TEST(OracleCommands, EveryPartAndTheConflictFileGetACommandAndControlFile)
{
    WriterSettings w = Writer("scott");
    w.dataFiles = {"orders.txt", "orders1.txt", "orders2.txt"};
    w.conflictFiles = {"orders_del.txt"};
    w.importDir = "/data/in";
    // The load option concerns the first file alone, so the loop runs once without an option and
    // once with one.
    for (const char* option : {"", "truncate"})
    {
        OracleWriterSettings o = Oracle();
        o.control.loadOption = option;
        o.conflictColumnTerminator = "__C__";
        // The placeholder is given with the line end that follows it in the data. The result
        // spells that end as a backslash and an n, and the CR is gone: the INFILE line shows
        // '__L__\n'.
        o.conflictRecordTerminator = OraPlaceholderTerminator("__L__\r\n");
        std::vector<GeneratedFile> files;
        const ToolText load = OraLoadCommands(w, o, files);
        EXPECT_EQ(load.description, "the Oracle SQL*Loader utility\n\n");
        ASSERT_EQ(load.commands.size(), 4u);
        ASSERT_EQ(files.size(), 4u);
        const char* const controls[] = {"orders.ctl", "orders1.ctl", "orders2.ctl", "orders_del.ctl"};
        for (size_t i = 0; i < 4; ++i)
        {
            // Commands and control files are paired by index, and each control file takes its name
            // from its data file.
            EXPECT_EQ(files[i].name, controls[i]);
            EXPECT_NE(load.commands[i].command.find(std::string("control=") + controls[i]),
                      std::string::npos);
            ExpectControlClean(files[i].text, 3);
            // Every file after the first must append. A second TRUNCATE would empty the table
            // again and lose the rows of the parts already loaded.
            const bool append = files[i].text.find("\nAPPEND\n") != std::string::npos;
            EXPECT_EQ(append, i > 0) << i;
            EXPECT_EQ(files[i].text.find("\nTRUNCATE\n") != std::string::npos, i == 0 && *option != '\0');
        }
        EXPECT_NE(files[1].text.find("INFILE '/data/in/orders1.txt'\n"), std::string::npos) << files[1].text;
        // The conflict file ends its records with the line placeholder; a non-Oracle source keeps
        // the column delimiter.
        EXPECT_NE(files[3].text.find("INFILE '/data/in/orders_del.txt' \"str '__L__\\n'\"\n"),
                  std::string::npos)
            << files[3].text;
        EXPECT_NE(files[3].text.find("TERMINATED BY ','"), std::string::npos);
    }
    // Just the lower-case ending ".txt" is cut; other endings and ".TXT" stay in the name.
    EXPECT_EQ(OraControlBaseName("t.csv"), "t.csv");
    EXPECT_EQ(OraControlBaseName("t.txt"), "t");
    EXPECT_EQ(OraControlBaseName("t.TXT"), "t.TXT");
}

TEST(OracleControlFile, ClausesTerminatorsAndLengths)
{
    struct Case
    {
        const char* terminator;
        const char* fields;
    };
    // "0x" followed by a pair of hexadecimal digits becomes a hexadecimal literal, so 0x7C gives
    // x'7C'. With no digits, or with a single one as in 0x9, the text is taken as it stands and
    // quoted.
    const Case cases[] = {
        {"0x7C", "FIELDS TERMINATED BY x'7C' OPTIONALLY ENCLOSED BY '\"' TRAILING NULLCOLS\n"},
        {"0x", "FIELDS TERMINATED BY '0x' OPTIONALLY ENCLOSED BY '\"' TRAILING NULLCOLS\n"},
        {"0x9", "FIELDS TERMINATED BY '0x9' OPTIONALLY ENCLOSED BY '\"' TRAILING NULLCOLS\n"},
        {"|", "FIELDS TERMINATED BY '|' OPTIONALLY ENCLOSED BY '\"' TRAILING NULLCOLS\n"},
    };
    OracleWriterSettings o = Oracle();
    // Zero is not "off" here: the expected OPTIONS clause below reads direct=true, joined by a
    // comma to the text of optionsClause.
    o.control.direct = 0;
    o.control.optionsClause = "skip=1";
    o.control.unrecoverable = true;
    o.control.characterSet = "utf8";
    o.control.lengthSemantics = "character";
    for (const Case& c : cases)
    {
        const std::string text = OraControlFileText(o.control, "orders.txt", c.terminator, "\\n", false);
        ExpectControlClean(text, 3);
        EXPECT_NE(text.find(c.fields), std::string::npos) << text;
    }
    const std::string text = OraControlFileText(o.control, "orders.txt", ",", "\\n", false);
    // The whole text is compared, which fixes the order of the clauses as well as their wording.
    // The settings are normalised on the way: "utf8" becomes UTF8 and "character" becomes CHAR.
    EXPECT_EQ(text, "-- Control file for Oracle SQL Loader\n"
                    "OPTIONS(direct=true,skip=1)\n"
                    "UNRECOVERABLE\n"
                    "LOAD DATA\n"
                    "CHARACTERSET UTF8\n"
                    "LENGTH SEMANTICS CHAR\n"
                    "INFILE 'orders.txt'\n"
                    "INTO TABLE APP.ORDERS\n"
                    "FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY '\"' TRAILING NULLCOLS\n"
                    "(ID,\n NAME CHAR(300),\n NOTE)\n");
    // A last column that is not exported leaves no separator; the TAB format's tab is x'09'.
    o.control.columns.back().excluded = true;
    // This format also drops the OPTIONALLY ENCLOSED BY clause, as the expected FIELDS line shows.
    o.control.outputFormat = 2;
    // The terminator is now \r\n and the last argument true, and the INFILE line gains a "str"
    // clause. The calls above, with \n and false, have none.
    const std::string tab = OraControlFileText(o.control, "orders.txt", "\t", "\\r\\n", true);
    ExpectControlClean(tab, 2);
    EXPECT_NE(tab.find("INFILE 'orders.txt' \"str '\\r\\n'\"\n"), std::string::npos) << tab;
    EXPECT_NE(tab.find("FIELDS TERMINATED BY x'09' TRAILING NULLCOLS\n(ID,\n NAME CHAR(300))\n"),
              std::string::npos)
        << tab;
    // Windows control files end their lines with CR LF.
    o.control.crlf = true;
    const std::string crlf = OraControlFileText(o.control, "orders.txt", ",", "\\n", false);
    EXPECT_NE(crlf.find("LOAD DATA\r\n"), std::string::npos);
    ExpectControlClean(crlf, 2);
}

TEST(OracleControlFile, FixedPositionsLobFillersAndDates)
{
    OracleWriterSettings o = Oracle();
    o.control.outputFormat = 1;
    // The positions follow from the widths: ID takes its display width 11 and fills 1 to 11, CODE
    // with 5 fills 12 to 16, and AT fills 17 to 35. That is 19 characters and not its declared 26,
    // because a DATE holds no fraction and the ".FF" is cut from the mask.
    o.control.columns = {Column("ID", 4, 10, "NUMBER(10)", 11), Column("CODE", 1, 5, "CHAR(5)"),
                         Column("AT", 93, 26, "DATE", 26)};
    // A column that must not be null gets a DECODE that puts a blank in place of NULL, so a row
    // with an empty CODE can still be loaded.
    o.control.columns[1].nullable = false;
    o.control.decodeNullChar = true;
    o.control.datetimeFormat = "YYYY-MM-DD HH24:MI:SS.FF";
    std::string text = OraControlFileText(o.control, "t.txt", ",", "\\n", false);
    ExpectControlClean(text, 3);
    EXPECT_NE(
        text.find(
            "FIELDS \n(ID POSITION (1:11),\n CODE POSITION (12:16) \"DECODE (:CODE,NULL,' ',:CODE)\",\n "
            "AT POSITION (17:35) DATE \"YYYY-MM-DD HH24:MI:SS\")\n"),
        std::string::npos)
        << text;
    // Gaps and a narrower sign column.
    o.control.fixColumnGaps = 2;
    // ID loses the place for its sign and ends at 10. The gap of two leaves 11 and 12 free, so
    // CODE starts at 13 and ends at 17.
    o.control.fixSpaceForSign = 1;
    text = OraControlFileText(o.control, "t.txt", ",", "\\n", false);
    ExpectControlClean(text, 3);
    EXPECT_NE(text.find("ID POSITION (1:10),\n CODE POSITION (13:17)"), std::string::npos) << text;

    // LOB columns read from their own files: the filler comes first, enclosure is per field.
    o = Oracle();
    OraControlColumn doc = Column("a very long document column name", -1, 0, "CLOB");
    // The target name has blanks and stays quoted in the control file. The filler name is made
    // without them: the 27 letters plus FILE would be 31 characters, so it is cut to 30 and ends
    // in FIL.
    doc.targetName = "\"a very long document column name\"";
    doc.lob = true;
    OraControlColumn note = Column("NOTE", 12, 20, "VARCHAR2(20)");
    o.control.columns = {Column("ID", 4, 10, "NUMBER(10)", 11), doc, note};
    text = OraControlFileText(o.control, "t.txt", ",", "\\n", false);
    // Four fields are written for three columns, since the filler only carries the name of the
    // LOB's file.
    ExpectControlClean(text, 3);
    EXPECT_NE(
        text.find(
            "FIELDS TERMINATED BY ',' TRAILING NULLCOLS\n(ID,\n AVERYLONGDOCUMENTCOLUMNNAMEFIL FILLER "
            "OPTIONALLY ENCLOSED BY '\"',\n \"a very long document column name\" LOBFILE "
            "(AVERYLONGDOCUMENTCOLUMNNAMEFIL) TERMINATED BY EOF NULLIF AVERYLONGDOCUMENTCOLUMNNAMEFIL='',\n "
            "NOTE OPTIONALLY ENCLOSED BY '\"')\n"),
        std::string::npos)
        << text;
    // Values kept in the data file: one field with its length.
    o.control.lobInside = true;
    // No filler and no LOBFILE now: the value itself is in the data file, and CHAR(65535) keeps it
    // from being held to the default length.
    text = OraControlFileText(o.control, "t.txt", ",", "\\n", false);
    ExpectControlClean(text, 3);
    EXPECT_NE(text.find(" \"a very long document column name\" CHAR(65535) OPTIONALLY ENCLOSED BY '\"',"),
              std::string::npos)
        << text;
}

TEST(OracleControlFile, NamesFormatsAndBufferSizes)
{
    // Names stay within 30 characters. 25 letters plus _FILE just fit; with 26 the underscore
    // before FILE goes. If the name is still too long, its own underscores go too, and what
    // remains is cut at 30, as in the last row, where nothing of FILE is left.
    const std::pair<const char*, const char*> fillers[] = {
        {"doc", "DOC_FILE"},
        {"my doc", "MY_DOC_FILE"},
        {"abcdefghijklmnopqrstuvwxy", "ABCDEFGHIJKLMNOPQRSTUVWXY_FILE"},
        {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZFILE"},
        {"a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p", "ABCDEFGHIJKLMNOPFILE"},
        {"abcdefghijklmnopqrstuvwxyz0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
    };
    for (const auto& f : fillers)
        EXPECT_EQ(OraFillerName(f.first), f.second);
    // The mask covers the units from the first to the last one named. The digits in FRACTION(3) do
    // not show in it, and a type without a qualifier gets the full range.
    const std::pair<const char*, const char*> qualifiers[] = {
        {"DATETIME HOUR TO MINUTE", "HH24:MI"},
        {"DATETIME YEAR TO DAY", "SYYYY-MM-DD"},
        {"DATETIME YEAR TO FRACTION(3)", "SYYYY-MM-DD HH24:MI:SS.FF"},
        {"DATETIME MINUTE TO SECOND", "MI:SS"},
        {"DATETIME", "SYYYY-MM-DD HH24:MI:SS.FF"},
    };
    for (const auto& q : qualifiers)
        EXPECT_EQ(InformixDateTimeFormat(q.first), q.second);
    // The size is held between 65535 and 1048576, so 70000 passes unchanged. A large second
    // argument lifts the upper bound: 2000000 gives 2001024, which is 1024 more.
    EXPECT_EQ(OraBufferSize(100, 0), 65535);
    EXPECT_EQ(OraBufferSize(70000, 0), 70000);
    EXPECT_EQ(OraBufferSize(2000000, 0), 1048576);
    EXPECT_EQ(OraBufferSize(2000000, 2000000), 2001024);

    // An Informix DATETIME column gets its qualifier's format.
    OracleWriterSettings o = Oracle();
    o.control.sourceId = 6;
    OraControlColumn at = Column("AT", 93, 5, "TIMESTAMP", 5);
    // The column's own qualifier must win over the general datetimeFormat set below, so the field
    // is written with HH24:MI.
    at.informixType = "DATETIME HOUR TO MINUTE";
    o.control.columns = {at};
    o.control.datetimeFormat = "YYYY-MM-DD HH24:MI:SS";
    const std::string text = OraControlFileText(o.control, "t.txt", ",", "\\n", false);
    EXPECT_NE(text.find("(AT TIMESTAMP \"HH24:MI\")"), std::string::npos) << text;
}

TEST(OracleScripts, TableScriptsPassTheShellChecks)
{
    char name[] = "/tmp/mv_oracle_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    // With this user the login carries AS SYSDBA and nested quotes, so the shell checks see the
    // harder quoting.
    WriterSettings w = Writer("sys");
    w.dataFiles = {"orders.txt", "orders1.txt"};
    w.conflictFiles = {"orders_del.txt"};
    // The table script builder gets the Oracle options through this pointer in the writer
    // settings.
    w.oracle = std::make_shared<OracleWriterSettings>(Oracle());
    TableScriptSettings table;
    table.name = "orders";
    table.tableTargetName = "APP.ORDERS";
    table.targetName = "Oracle";
    table.banner = false;
    table.hasIndexes = table.hasConstraints = true;
    int n = 0;
    for (int sequence : {kClean, kFast, kReady})
        for (ScriptForm form : {ScriptForm::Shell, ScriptForm::Batch})
        {
            w.form = form;
            table.sequence = sequence;
            std::string text;
            std::vector<GeneratedFile> files;
            ASSERT_TRUE(BuildTableScript(table, w, text, files));
            // One control file for each data file: two parts and one conflict file.
            EXPECT_EQ(files.size(), 3u);
            const std::string script =
                "s" + std::to_string(++n) + (form == ScriptForm::Shell ? ".sh" : ".bat");
            // The control files are not written to the folder, because the checks below parse the
            // script and do not run it.
            ASSERT_TRUE(WriteScriptFile(folder, script, text));
            if (form == ScriptForm::Shell)
            {
                const std::string path = folder + "/" + script;
                std::string output;
                EXPECT_EQ(RunShell("sh -n " + path, &output), 0) << output;
                EXPECT_EQ(RunShell("dash -n " + path, &output), 0) << output;
                EXPECT_EQ(RunShell("shellcheck -S error -s sh " + path, &output), 0) << output;
                struct stat info = {};
                ASSERT_EQ(stat(path.c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 0777, 0755u);
            }
            EXPECT_NE(text.find("MIGRAVA_ORACLE_PWD"), std::string::npos);
        }
    // A failed ASSERT above returns before this line, so the folder then stays behind with its
    // scripts.
    ASSERT_EQ(std::system(("rm -rf " + folder).c_str()), 0);
}

TEST(SqlLoaderCheck, FindsTheFaultsOfBrokenControlFiles)
{
    // The positions 1:2 and 3:4 touch without overlapping, so this text also marks the edge of the
    // overlap rule; 1:4 and 4:6 below share position 4 and must be reported.
    const std::string good =
        "LOAD DATA\nINFILE 't.txt'\nINTO TABLE T\nFIELDS TERMINATED BY ',' TRAILING NULLCOLS\n"
        "(A POSITION (1:2),\n B POSITION (3:4))\n";
    EXPECT_TRUE(CheckSqlLoaderControl(good, 2).empty());
    EXPECT_EQ(SqlLoaderFields(good).size(), 2u);
    struct Case
    {
        const char* text;
        size_t columns;
        const char* problem;
    };
    // Each text breaks one rule and names a fragment of the message expected for it. The filler
    // name, for instance, has 31 characters, and x'7' has one digit where a byte needs two. In the
    // fourth row the text is sound but has two fields for a column count of 1.
    const Case cases[] = {
        {"INFILE 't.txt'\nLOAD DATA\nINTO TABLE T\nFIELDS TERMINATED BY ','\n(A)\n", 1,
         "clause out of order"},
        {"LOAD DATA\nINFILE 't.txt\nINTO TABLE T\nFIELDS TERMINATED BY ','\n(A)\n", 1, "quote"},
        {"LOAD DATA\nINFILE 't.txt'\nINTO TABLE T\nFIELDS TERMINATED BY ','\n(A CHAR(3)\n", 1, "parenthes"},
        {"LOAD DATA\nINFILE 't.txt'\nINTO TABLE T\nFIELDS TERMINATED BY ','\n(A,\n B)\n", 1,
         "field definitions"},
        {"LOAD DATA\nINFILE 't.txt'\nINTO TABLE T\nFIELDS \n(A POSITION (1:4),\n B POSITION (4:6))\n", 2,
         "POSITION overlaps"},
        {"LOAD DATA\nINFILE 't.txt'\nINTO TABLE T\nFIELDS TERMINATED BY "
         "','\n(ABCDEFGHIJKLMNOPQRSTUVWXYZ_FILE "
         "FILLER,\n A LOBFILE (ABCDEFGHIJKLMNOPQRSTUVWXYZ_FILE) TERMINATED BY EOF)\n",
         1, "FILLER name"},
        {"LOAD DATA\nINFILE 't.txt'\nINTO TABLE T\nFIELDS TERMINATED BY x'7'\n(A)\n", 1, "hexadecimal"},
        {"LOAD DATA\nINTO TABLE T\nFIELDS TERMINATED BY ','\n(A)\n", 1, "missing"},
        {"LOAD DATA\nINFILE 't.txt'\nINTO TABLE T\nFIELDS TRAILING NULLCOLS TERMINATED BY ','\n(A)\n", 1,
         "TRAILING NULLCOLS"},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::string> problems = CheckSqlLoaderControl(c.text, c.columns);
        bool found = false;
        // One matching message is enough, since a single fault may lead the checker to report
        // further problems.
        for (const std::string& p : problems)
            found = found || p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << c.problem << " in\n" << c.text;
    }
}
