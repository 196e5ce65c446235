// SQL Server and Sybase import commands, the bcp format file and the format-file and command-file
// checkers.
#include "ImportSqlServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "BatchFileCheck.h"
#include "BcpFormatCheck.h"
#include "NamedFiles.h"

namespace
{

// Common starting point for the SQL Server and the Sybase tests, which then change the fields they
// are about. The user has a password, and there is one data file and no conflict file, so a load
// gives one command unless a test adds files.
WriterSettings MsSql()
{
    WriterSettings s;
    s.targetId = 2;
    s.targetMajor = 10;
    s.host = "srv";
    s.user = "sa";
    s.passwordGiven = true;
    s.database = "sales";
    s.tableName = "dbo.orders";
    s.outputName = "orders";
    s.dataFiles = {"orders.txt"};
    s.columns = {{"id", 4, 11, 10, "INT", false, "", 0}, {"note", 12, 40, 40, "VARCHAR(40)", false, "", 0}};
    return s;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(SqlServerWriters, DDLCommandPerVersionAndLogin)
{
    struct Case
    {
        int major;
        std::string user;
        bool password, trusted;
        std::string database, expected;
    };
    // Major version 8 gets isql with the password in -P, version 10 gets sqlcmd with it in the
    // environment, and the unknown version -1 is treated like the newer one. A trusted connection
    // or an empty user gives -E, and trusted wins even when user and password are set. A user
    // without a password leaves isql a bare -P at the very end. An empty database drops -d.
    const Case cases[] = {
        {10, "sa", true, false, "sales",
         "SQLCMDPASSWORD=\"${MIGRAVA_MSSQL_PWD}\" sqlcmd -i t_tab.sql -b -U sa -d sales -S srv"},
        {8, "sa", true, false, "sales",
         "isql -i t_tab.sql -n -b -U sa -P \"${MIGRAVA_MSSQL_PWD}\" -d sales -S srv"},
        {8, "", false, false, "my-db", "isql -i t_tab.sql -n -b -E -d '[my-db]' -S srv"},
        {10, "sa", true, true, "my db", "sqlcmd -i t_tab.sql -b -E -d 'my db' -S srv"},
        {8, "sa", false, false, "sales", "isql -i t_tab.sql -n -b -U sa -d sales -S srv -P"},
        {-1, "", false, false, "", "sqlcmd -i t_tab.sql -b -E -S srv"},
    };
    for (const Case& c : cases)
    {
        // Fresh settings per case, so no field leaks from one row of the table to the next.
        WriterSettings s = MsSql();
        s.targetMajor = c.major;
        s.user = c.user;
        s.passwordGiven = c.password;
        s.trustedConnection = c.trusted;
        s.database = c.database;
        const ToolText text = SqlServerDDLCommand(s, "t", "_tab", true);
        ASSERT_EQ(text.commands.size(), 1u);
        EXPECT_EQ(text.commands[0].command, c.expected) << c.major << " " << c.database;
        EXPECT_EQ(text.description, "the Microsoft ISQL utility\n\n");
    }
    // The command file form sets sqlcmd's variable from ours.
    WriterSettings s = MsSql();
    // Both lines belong to one command string: the variable has to be set before sqlcmd.exe
    // starts. The quotes enclose name and value together, so they don't become part of the
    // password.
    s.form = ScriptForm::Batch;
    EXPECT_EQ(SqlServerDDLCommand(s, "t", "_tab", false).commands[0].command,
              "set \"SQLCMDPASSWORD=%MIGRAVA_MSSQL_PWD%\"\nsqlcmd.exe -i t_tab.sql -b -U sa -d sales -S srv");
}

TEST(SqlServerWriters, BcpCommandsQuoteDatabaseAndTableAndLoadTheConflictFile)
{
    struct Case
    {
        std::string database, table, user;
        bool password;
        int format;
        std::string expected;
    };
    // A table without a schema keeps an empty owner part, sales..orders, while dbo.orders is
    // joined as it is. A hyphen in the database name brings brackets; the name with a blank goes
    // without them and with -q. Format 0 passes the comma as -t, format 2 a tab, and format 1 has
    // no -t at all. An empty user turns into -T, and a user without a password gets a bare -P.
    const Case cases[] = {
        {"sales", "dbo.orders", "sa", true, 0,
         "bcp sales.dbo.orders in orders.txt -f orders.fmt -e orders.err -t, '-r\\n' -E -U sa -P "
         "\"${MIGRAVA_MSSQL_PWD}\" -S srv -b1000 -k"},
        {"my-db", "dbo.orders", "", false, 0,
         "bcp '[my-db].dbo.orders' in orders.txt -f orders.fmt -e orders.err -t, '-r\\n' -E -T -S srv -b1000 "
         "-k"},
        {"my db", "dbo.orders", "sa", false, 2,
         "bcp 'my db.dbo.orders' in orders.txt -f orders.fmt -e orders.err '-t\\t' '-r\\n' -E -q -U sa -S "
         "srv "
         "-b1000 -P -k"},
        {"sales", "orders", "", false, 1,
         "bcp sales..orders in orders.txt -f orders.fmt -e orders.err '-r\\n' -E -T -S srv -b1000 -k"},
    };
    for (const Case& c : cases)
    {
        WriterSettings s = MsSql();
        s.database = c.database;
        s.tableName = c.table;
        s.user = c.user;
        s.passwordGiven = c.password;
        s.outputFormat = c.format;
        // Receives the format file text that goes with the commands; it is new for each case so
        // that the count of one below holds.
        std::vector<GeneratedFile> files;
        const ToolText text = SqlServerLoadCommands(s, files);
        ASSERT_EQ(text.commands.size(), 1u);
        EXPECT_EQ(text.commands[0].command, c.expected) << c.database;
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].name, "orders.fmt");
    }
    // Command file form: the object in double quotes.
    WriterSettings s = MsSql();
    // The Windows command interpreter doesn't treat single quotes as quoting, so the shell form's
    // quotes can't be reused here.
    s.form = ScriptForm::Batch;
    s.database = "my-db";
    std::vector<GeneratedFile> files;
    EXPECT_TRUE(
        Has(SqlServerLoadCommands(s, files).commands[0].command, "bcp.exe \"[my-db].dbo.orders\" in"));
    // Two parts and a conflict file: three commands, the last with the placeholders and its own
    // format file.
    s = MsSql();
    // Both data files share orders.fmt because their delimiters are the same. The conflict file
    // ends its fields and rows with placeholders, so it needs a format file of its own. Error
    // files follow the data file's name, which gives orders2.err and orders_del.err.
    s.dataFiles = {"orders.txt", "orders2.txt"};
    s.conflictFiles = {"orders_del.txt"};
    // The vector still holds the file from the batch call, which would upset the count of two
    // below.
    files.clear();
    const ToolText text = SqlServerLoadCommands(s, files);
    ASSERT_EQ(text.commands.size(), 3u);
    EXPECT_TRUE(Has(text.commands[1].command, " in orders2.txt -f orders.fmt -e orders2.err"));
    EXPECT_TRUE(Has(text.commands[2].command,
                    " in orders_del.txt -f orders_del.fmt -e orders_del.err -t__MIGRAVA_CDEL__ "
                    "-r__MIGRAVA_LDEL__ -E"));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].name, "orders_del.fmt");
    // The second argument is the row terminator, quotes included, that the last column line must
    // carry.
    EXPECT_EQ(bcpcheck::Check(files[1].text, "\"__MIGRAVA_LDEL__\""), "");
    EXPECT_TRUE(Has(files[1].text, "\"__MIGRAVA_CDEL__\""));
}

TEST(SqlServerWriters, FormatFileLengthsTerminatorsAndNames)
{
    WriterSettings s = MsSql();
    // This holds a real tab, which must come out as backslash and t in the format file. The line
    // delimiter is already given in its escaped form.
    s.columnDelimiter = "\t|";
    s.lineDelimiterText = "\\r\\n";
    s.tableDDL =
        "CREATE TABLE dbo.orders (\n  id INT,\n  [a\\b] VARCHAR (12 ),\n  note VARCHAR(40),\n"
        "  body VARCHAR(MAX),\n  [my col] NVARCHAR(MAX),\n  amount DECIMAL(10,2),\n  stamp DATETIME2(3)\n)";
    // The widths differ from the DDL on purpose, to show which one wins. For note, 80 yields to
    // VARCHAR(40); for [a\b], 99 yields to the 12 in "VARCHAR (12 )", blanks and all. Both MAX
    // columns come out as 0. For amount the DDL's 10 is a precision, so the column's 12 stays, and
    // stamp likewise keeps 27 rather than 3.
    s.columns = {
        {"id", 4, 11, 10, "INT", false, "", 0},
        {"[a\\b]", 12, 99, 99, "VARCHAR(12)", false, "", 0},
        {"note", 12, 80, 80, "VARCHAR(40)", false, "", 0},
        {"body", -1, 2147483647, 2147483647, "VARCHAR(MAX)", false, "", 0},
        {"[my col]", -9, 70, 70, "NVARCHAR(MAX)", false, "", 0},
        {"amount", 3, 12, 10, "DECIMAL(10,2)", false, "", 0},
        {"stamp", 93, 27, 27, "DATETIME2(3)", false, "", 0},
    };
    const std::string text = BcpFormatFileText(s, s.columnDelimiter, s.lineDelimiterText, false);
    EXPECT_EQ(bcpcheck::Check(text, "\"\\r\\n\""), "") << text;
    // The second line counts the columns, and each column line repeats its position as host and
    // server order. The last line alone has the row terminator in place of the column delimiter.
    // Names lose their brackets, and the blank in "my col" becomes an underscore.
    EXPECT_EQ(
        text,
        "6.0\n7\n"
        "1      SQLCHAR      0       11     \"\\t|\"                         1                id\n"
        "2      SQLCHAR      0       12     \"\\t|\"                         2                a\\b\n"
        "3      SQLCHAR      0       40     \"\\t|\"                         3                note\n"
        "4      SQLCHAR      0       0      \"\\t|\"                         4                body\n"
        "5      SQLCHAR      0       0      \"\\t|\"                         5                my_col\n"
        "6      SQLCHAR      0       12     \"\\t|\"                         6                amount\n"
        "7      SQLCHAR      0       27     \"\\r\\n\"                        7                stamp\n");
    // A name that only begins another column's name, or a regex look-alike, finds nothing.
    EXPECT_EQ(BcpColumnLength(s, {"not", 12, 5, 5, "VARCHAR(5)", false, "", 0}), 5);
    // Taken as a pattern, a.b would match the column [a\b] and give 12; compared as plain text it
    // finds nothing, so the column's own 5 is used.
    EXPECT_EQ(BcpColumnLength(s, {"a.b", 12, 5, 5, "VARCHAR(5)", false, "", 0}), 5);
    // A date or time type's precision in the DDL is no length: the column keeps its text's width.
    s.tableDDL += "\n  placed DATETIME2(6),\n  at time(3)\n";
    // A value such as 2026-01-02 03:04:05.678 takes 23 characters, and its time part alone takes
    // 12. Reading the 6 or the 3 of the DDL as a length would cut these values short.
    EXPECT_EQ(BcpColumnLength(s, {"placed", 93, 23, 23, "TIMESTAMP(3)", false, "", 0}), 23);
    EXPECT_EQ(BcpColumnLength(s, {"at", 92, 12, 12, "TIME(3)", false, "", 0}), 12);
    // Tab-separated and fixed-width terminators; long character types.
    s.outputFormat = 2;
    // Format 2 uses a tab even though a comma is passed as the delimiter.
    EXPECT_TRUE(Has(BcpFormatFileText(s, ",", "\\n", false), "\"\\t\""));
    s.outputFormat = 1;
    EXPECT_EQ(bcpcheck::Check(BcpFormatFileText(s, ",", "\\n", false), "\"\\n\""), "");
    // Without DDL the length has to come from the column itself. A width of 9000 and the long
    // types give 0; the checker rejects a length of 9000 as well, as the next test shows.
    s.tableDDL.clear();
    EXPECT_EQ(BcpColumnLength(s, {"c", 12, 9000, 9000, "VARCHAR(9000)", false, "", 0}), 0);
    EXPECT_EQ(BcpColumnLength(s, {"c", 12, 70, 70, "TEXT", false, "", 0}), 0);
    s.sourceId = 0;
    EXPECT_EQ(BcpColumnLength(s, {"c", -98, 70, 70, "XML", false, "", 0}), 0);
    s.maxLongData = 4000;
    // The same kind of column as before but with its flag set: the limit from maxLongData replaces
    // the width of 70.
    EXPECT_EQ(BcpColumnLength(s, {"g", 12, 70, 70, "VARCHAR(70)", true, "", 0}), 4000);
}

// The other tests lean on these checkers returning an empty string, so here each one must also
// report a fault when there is one.
TEST(SqlServerWriters, TheCheckersFindFaults)
{
    const std::string good = "6.0\n1\n1      SQLCHAR      0       5      \"\\n\"      1      a\n";
    EXPECT_EQ(bcpcheck::Check(good, "\"\\n\""), "");
    const std::pair<std::string, std::string> bad[] = {
        {"7.0\n1\n1 SQLCHAR 0 5 \"\\n\" 1 a\n", "no version line 6.0"},
        {"6.0\n2\n1 SQLCHAR 0 5 \"\\n\" 1 a\n", "column count 2 but 1 lines"},
        {"6.0\n1\n2 SQLCHAR 0 5 \"\\n\" 1 a\n", "line 3: host order 2"},
        {"6.0\n1\n1 SQLCHAR 0 9000 \"\\n\" 1 a\n", "line 3: length 9000"},
        {"6.0\n1\n1 SQLCHAR 0 5 \"\\q\" 1 a\n", "line 3: terminator \"\\q\""},
        {"6.0\n1\n1 SQLCHAR 0 5 \"\\n\" 1 a b\n", "line 3: 8 fields"},
        {"6.0\n1\n1 SQLCHAR 0 5 \",\" 1 a\n", "line 3: row terminator \",\""},
    };
    for (const auto& c : bad)
        EXPECT_EQ(bcpcheck::Check(c.first, "\"\\n\""), c.second);
    EXPECT_EQ(batchcheck::Check("@echo off\r\ngoto end\r\n:end\r\n"), "");
    // The offset counts from 0: "@echo off" fills 0 to 8, so the lone line feed is at 9.
    EXPECT_EQ(batchcheck::Check("@echo off\ngoto end\r\n:end\r\n"), "a line end without CR at 9");
    EXPECT_EQ(batchcheck::Check("if %1==x goto create_idx\r\n:end\r\n"), "goto create_idx has no label");

    // Named files: present under the import folder or "." (a backslash escaped in SQL text), or not.
    namespace fs = std::filesystem;
    // The process id keeps test processes that run side by side out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("mv_named_" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "t.txt") << "1\n";
    // On disk the second name reads .\\t.txt, which stands for .\t.txt inside a SQL string. Both
    // statements therefore point to the t.txt written above: one through the import folder /imp,
    // the other through the current folder.
    std::ofstream(folder / "t.ldi") << "LOAD TABLE t FROM '/imp/t.txt';\nINPUT FROM '.\\\\t.txt';\n";
    EXPECT_EQ(MvMigravaTest::MissingNamedFiles(folder, "t", "/imp"), "");
    // t.err and t.log don't exist either but are not reported, being files that the commands
    // write. out/t.txt is reported for its folder, though a t.txt exists.
    std::ofstream(folder / "t.sh") << "bcp t in t2.txt -f t.fmt -e t.err >> t.log\nsqlcmd -i out/t.txt\n";
    EXPECT_EQ(MvMigravaTest::MissingNamedFiles(folder, "t", "/imp"),
              "t.sh: names t2.txt, which is not in the output folder\n"
              "t.sh: names t.fmt, which is not in the output folder\n"
              "t.sh: names out/t.txt outside the import folder\n");
    // Reached even when a check above fails, because EXPECT_EQ does not leave the test.
    fs::remove_all(folder);
}

TEST(SybaseWriters, DDLCommandsPerSubtype)
{
    struct Case
    {
        int subType, major;
        std::string database, expected;
    };
    // The subtype picks the tool and the way to connect. Subtypes 0 and 1 use isql with -D and -S,
    // subtype 3 uses dbisql with host and port, and subtype 2 uses dbisql for version 9 but isql
    // for version 8. "my db.db" is passed as dbf= instead of dbn=, and its quotes are escaped
    // because the whole connection string is already in double quotes, where the shell still
    // expands the password variable.
    const Case cases[] = {
        {1, 15, "sales", "isql -i t_tab.sql -U sa -P \"${MIGRAVA_SYBASE_PWD}\" -D sales -S srv"},
        {0, 15, "my db", "isql -i t_tab.sql -U sa -P \"${MIGRAVA_SYBASE_PWD}\" -D '[my db]' -S srv"},
        {3, 16, "sales",
         "dbisql -q -host localhost -port 2638 -c \"uid=sa;pwd=${MIGRAVA_SYBASE_PWD};dbn=sales;\" -d GO "
         "-onerror "
         "continue -nogui t_tab.sql"},
        {2, 9, "my db.db",
         "dbisql -q -nogui -c \"uid=sa;pwd=${MIGRAVA_SYBASE_PWD};dbf=\\\"[my "
         "db.db]\\\";eng=srv;CommLinks=tcpip\" "
         "-d GO t_tab.sql"},
        {2, 8, "sales",
         "isql -q -s \"dbclient srv\" -c \"uid=sa;pwd=${MIGRAVA_SYBASE_PWD};dbn=sales;eng=srv\" -d GO "
         "t_tab.sql"},
    };
    for (const Case& c : cases)
    {
        WriterSettings s = MsSql();
        s.targetId = 3;
        s.targetSubType = c.subType;
        s.targetMajor = c.major;
        s.database = c.database;
        // Set for each case, but it appears just in the subtype 3 command.
        s.port = "2638";
        const ToolText text = SybaseDDLCommand(s, "t", "_tab", true);
        EXPECT_EQ(text.commands[0].command, c.expected) << c.subType;
        EXPECT_EQ(text.description, "the Sybase ISQL utility\n\n");
    }
}

TEST(SybaseWriters, BcpOrLoadStatements)
{
    WriterSettings s = MsSql();
    s.targetId = 3;
    s.targetSubType = 1;
    s.columnDelimiter = "|";
    s.columnDelimiterText = "|";
    s.lineDelimiterText = "\\n";
    s.hasIdentity = true;
    s.tableName = "orders";
    s.conflictFiles = {"orders_del.txt"};
    std::vector<GeneratedFile> files;
    ToolText text = SybaseLoadCommands(s, files);
    EXPECT_EQ(text.description, "the Sybase BCP utility\n\n");
    // One command for the data file and one for the conflict file. With -c and the terminators on
    // the command line no format file is needed, so files stays empty.
    ASSERT_EQ(text.commands.size(), 2u);
    EXPECT_EQ(text.commands[0].command,
              "bcp sales..orders in orders.txt -c '-t|' '-r\\n' -e orders.err -E -J iso_1 "
              "-U sa -P \"${MIGRAVA_SYBASE_PWD}\" -S srv -b1000");
    EXPECT_TRUE(Has(text.commands[1].command, "-t__MIGRAVA_CDEL__ -r__MIGRAVA_LDEL__"));
    EXPECT_TRUE(files.empty());
    // IQ: no bcp; one LOAD file per data file.
    s.targetSubType = 3;
    // Stands in for the row end in the conflict file's LOAD statement, while the normal data file
    // ends its rows with the line delimiter, written there as \x0a.
    s.linePlaceholder = "LDEL";
    s.columns = {
        {"a", 4, 5, 5, "", false, "", 0}, {"b", 4, 5, 5, "", false, "", 0}, {"c", 4, 5, 5, "", false, "", 0}};
    s.importDir = "/data/in";
    text = SybaseLoadCommands(s, files);
    EXPECT_EQ(text.description, "the Sybase LOAD INTO command\n\n");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "orders.ldi");
    EXPECT_EQ(files[1].name, "orders_del.ldi");
    // Columns a and b name the delimiter that follows them. The last column, c, names none,
    // because the row delimiter ends it. The data file is given with importDir in front.
    EXPECT_EQ(files[0].text,
              "LOAD INTO TABLE orders (a '|' NULL ('null'),b '|' NULL ('null'),c NULL ('null')) \n "
              "USING CLIENT FILE '/data/in/orders.txt' \n FORMAT ASCII\n ESCAPES OFF\nDELIMITED BY "
              "'\\x0a'\n;");
    // The conflict file's rows end at its placeholders.
    EXPECT_TRUE(Has(files[1].text, "(a '__MIGRAVA_CDEL__' NULL ('null'),"));
    EXPECT_TRUE(Has(files[1].text, "DELIMITED BY 'LDEL'"));
    for (const ToolCommand& command : text.commands)
        EXPECT_FALSE(Has(command.command, "bcp"));
    // Anywhere: INPUT names the delimiter; the conflict file is named, not loaded.
    s.targetSubType = 2;
    // The writer reports through this pointer, so the vector has to live until the call below
    // returns.
    std::vector<std::string> warnings;
    s.warnings = &warnings;
    files.clear();
    text = SybaseLoadCommands(s, files);
    // No load file is made for orders_del.txt. Instead the user learns of it twice: by an echo
    // line in the script's note and by one entry in warnings.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].text, "INPUT INTO orders \n FROM  'orders.txt' \n FORMAT ASCII \n DELIMITED BY '|'");
    ASSERT_EQ(text.commands.size(), 1u);
    EXPECT_EQ(text.note, "\necho 'Warning: the delimiter-conflict file orders_del.txt is not loaded: INPUT "
                         "INTO reads rows ended by line ends'\n");
    ASSERT_EQ(warnings.size(), 1u);
}
