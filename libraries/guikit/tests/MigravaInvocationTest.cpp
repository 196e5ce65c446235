// The migration program's command as the windowed programs build it: the API and database keys in
// the program's spelling, passwords of any letter case in the environment only, masked in the
// shown line, other typed items one argument each.
#include "MigravaInvocation.h"

#include "PasswordOptions.h"

#include <gtest/gtest.h>

namespace
{

using Environment = QList<QPair<QString, QString>>;

// Each row feeds a new invocation and checks its three results together: the arguments passed, the
// environment set and the line shown.
TEST(MigravaInvocationTest, ArgumentsEnvironmentAndEchoOfATable)
{
    const struct
    {
        const char* name;
        QString api[2];      // source, target
        QString database[2]; // source, target
        QString options;     // typed additional options
        QStringList arguments;
        Environment environment;
        QString echo; // after the program
    } cases[] = {
        {"both sides' keys as the program reads them",
         {"ODBC", "\"SYBASE CTLIB\""},
         {"Oracle", "MySQL"},
         "",
         {"/SOURCE_API=ODBC", "/SOURCE_DB=Oracle", "/TARGET_API=\"SYBASE CTLIB\"", "/TARGET_DB=MySQL"},
         {},
         "/SOURCE_API=ODBC /SOURCE_DB=Oracle /TARGET_API=\"SYBASE CTLIB\" /TARGET_DB=MySQL"},
        {"an empty value gives no key",
         {"", "ODBC"},
         {"Oracle", ""},
         "",
         {"/SOURCE_DB=Oracle", "/TARGET_API=ODBC"},
         {},
         "/SOURCE_DB=Oracle /TARGET_API=ODBC"},
        {"a typed key stays as typed",
         {"", ""},
         {"", ""},
         "/Source_API=ODBC /TRACE",
         {"/Source_API=ODBC", "/TRACE"},
         {},
         "/Source_API=ODBC /TRACE"},
        {"passwords of any case, quoted and with blanks",
         {"", ""},
         {"", ""},
         "/p=\"se cret\"\"pw\" /O=x /Tp=tgt /P2=two",
         {"/O=x"},
         {{"MIGRAVA_PASSWORD", "se cret\"pw"},
          {"MIGRAVA_TARGET_PASSWORD", "tgt"},
          {"MIGRAVA_PASSWORD2", "two"}},
         "/p=***** /O=x /Tp=***** /P2=*****"},
        {"a password given twice keeps its first value; an empty one shows empty",
         {"", ""},
         {"", ""},
         "/P=first /P=second /TP=",
         {},
         {{"MIGRAVA_PASSWORD", "first"}, {"MIGRAVA_TARGET_PASSWORD", ""}},
         "/P=***** /P=***** /TP="},
        {"names that only begin like a password are arguments",
         {"", ""},
         {"", ""},
         "/PRJF=p.xml /PX=1 /TPX=2",
         {"/PRJF=p.xml", "/PX=1", "/TPX=2"},
         {},
         "/PRJF=p.xml /PX=1 /TPX=2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MigravaInvocation run("/opt/bin/Migrava");
        // Side 0 goes first, so the source keys come before the target keys in the expected
        // arguments.
        for (const int side : {0, 1})
            run.addApiAndDatabase(side == 0, c.api[side], c.database[side]);
        // Quotes group a typed item: in /p="se cret""pw" the blank doesn't end it and the doubled
        // quote stands for one, giving se cret"pw as the value.
        run.addOptionsText(c.options);
        EXPECT_EQ(c.arguments, run.arguments());
        EXPECT_EQ(c.environment, run.environment());
        EXPECT_EQ("/opt/bin/Migrava " + c.echo, run.echo());
        for (const auto& variable : c.environment)
        {
            // Every string contains the empty string, so an empty password would fail the two
            // checks below.
            if (variable.second.isEmpty())
                continue;
            // Arguments can be seen in the system's process list, so a password may be neither
            // there nor in the shown line.
            EXPECT_FALSE(run.arguments().join(' ').contains(variable.second));
            EXPECT_FALSE(run.echo().contains(variable.second));
        }
    }
}

TEST(MigravaInvocationTest, PasswordParametersShowTheirPlaceInTheLine)
{
    // The second parameter is the program as the echo shows it, here with quotes.
    MigravaInvocation run("/p/Migrava", "\"/p/Migrava\"");
    run.add("/D=mv_pg");
    EXPECT_TRUE(run.addPassword("/P", "pw"));
    // A name that is no password option is refused and leaves no trace: "joe" is in none of the
    // results below.
    EXPECT_FALSE(run.addPassword("/U", "joe"));
    // The first text is passed on as one argument, blank included; the second is only its shown
    // form.
    run.add("/DIR=/my out", "/DIR=\"/my out\"");
    EXPECT_EQ(QStringList({"/D=mv_pg", "/DIR=/my out"}), run.arguments());
    EXPECT_EQ(Environment({{"MIGRAVA_PASSWORD", "pw"}}), run.environment());
    // The mask keeps the place of the addPassword call, between /D and /DIR, although the password
    // is no argument.
    EXPECT_EQ(QString("\"/p/Migrava\" /D=mv_pg /P=") + kPasswordMask + " /DIR=\"/my out\"", run.echo());

    // Letter case doesn't matter, but the slash does, and the whole name has to match: /PW and
    // /PRJF are not passwords.
    for (const char* name : {"/P", "/p", "/P2", "/p2", "/TP", "/tP"})
        EXPECT_FALSE(passwordVariable(QString(name)).isEmpty()) << name;
    for (const char* name : {"P", "/PW", "/T", "", "/PRJF"})
        EXPECT_TRUE(passwordVariable(QString(name)).isEmpty()) << name;
}

} // namespace
