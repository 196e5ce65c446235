// The runner's arguments as the options stand: connection options only with a data source, the
// passwords only in the environment, the directions' command-line codes, quoted paths, the default
// INI file only when it exists, additional options one argument each.
#include "MigravaCli.h"

#include "PluginFiles.h"
#include "TempFolder.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

using Options = QMap<QString, QString>;
using Environment = QList<QPair<QString, QString>>;

TEST(MigravaCliTest, ArgumentTableOfTheOptions)
{
    const MvTest::CTempFolder home("mvpcli.");
    const MvTest::CUserFolders user(home.Path());
    // The blank and the quotes in the path test that /F= passes it on unchanged as one argument;
    // the paths of /PRJF= and /INI= are expected in quotes instead.
    const QString f = "/tmp/my \"doc\".sql";
    const QStringList head{"/F=" + f, "/DIR=/out/"};
    const struct
    {
        const char* name;
        QPair<QString, QString> pair;
        // Without a /D value the login is dropped: joe and pw appear nowhere. With one, /U stays
        // an argument and /P turns into MIGRAVA_PASSWORD. The keys SD, SDC and FD give no
        // argument.
        Options migration;
        // The order doesn't follow the map: QMap would sort the blank key first, then /INI=, then
        // /PRJF=, but the typed options are expected between /PRJF= and /INI=.
        QStringList tail; // after /F, /DIR, /SOURCE, /TARGET
        // A name with a slash or WSM loses its blanks and slash: NonStop SQL/MX becomes
        // NonStopSQLMX. As a target, C# becomes CS.
        QStringList directions;
        // Passwords typed among the additional options are taken out as well: /P2=two goes to
        // MIGRAVA_PASSWORD2, and the value of /TP= loses its quotes.
        Environment environment;
    } cases[] = {
        {"no /D: no /U, no password",
         {"PostgreSQL", "MySQL"},
         {{"/U", "joe"}, {"/P", "pw"}},
         {},
         {"/SOURCE=PostgreSQL", "/TARGET=MySQL"},
         {}},
        {"empty data source",
         {"PostgreSQL", "MySQL"},
         {{"/D", ""}, {"/U", "joe"}, {"/P", "pw"}},
         {},
         {"/SOURCE=PostgreSQL", "/TARGET=MySQL"},
         {}},
        {"data source",
         {"PostgreSQL", "MySQL"},
         {{"/D", "mv_pg"}, {"/U", "joe"}, {"/P", "se cret"}, {"SD", "mv_pg"}, {"SDC", "1"}, {"FD", ""}},
         {"/D=mv_pg", "/U=joe"},
         {"/SOURCE=PostgreSQL", "/TARGET=MySQL"},
         {{"MIGRAVA_PASSWORD", "se cret"}}},
        {"C# target", {"C#", "C#"}, {}, {}, {"/SOURCE=C#", "/TARGET=CS"}, {}},
        {"codes of names with a slash or WSM",
         {"NonStop SQL/MX", "Progress WSM"},
         {},
         {},
         {"/SOURCE=NonStopSQLMX", "/TARGET=ProgressWSM"},
         {}},
        {"quoted paths, options one argument each, typed passwords",
         {"PostgreSQL", "MySQL"},
         {{"/PRJF=", "/p/my proj.xml"}, {"/INI=", "/p/my.ini"}, {" ", " /TRACE /O=x /P2=two /TP=\"t p\""}},
         {"/PRJF=\"/p/my proj.xml\"", "/TRACE", "/O=x", "/INI=\"/p/my.ini\""},
         {"/SOURCE=PostgreSQL", "/TARGET=MySQL"},
         {{"MIGRAVA_PASSWORD2", "two"}, {"MIGRAVA_TARGET_PASSWORD", "t p"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MigravaCli cli;
        cli.setSourceFile(f);
        cli.setOption("/DIR=", "/out/");
        cli.setConversion(c.pair);
        cli.setMigrationOptions(c.migration);
        const MigravaCli::Invocation run = cli.invocation();
        EXPECT_EQ(head + c.directions + c.tail, run.arguments);
        EXPECT_EQ(c.environment, run.environment);
        for (const auto& variable : c.environment)
        {
            // Neither the arguments nor the echoed command line may hold a password; cases without
            // one skip the loop.
            EXPECT_FALSE(run.arguments.join(' ').contains(variable.second));
            EXPECT_FALSE(run.echo.contains(variable.second));
        }
    }

    // The API's code keeps its quotes; the source's "C#" stays.
    MigravaCli cli;
    cli.setConversion({"C#", "MySQL"});
    cli.setConversionOption("Sybase CTLIB", "", true);
    cli.setMigrationOptions({{"/D", "mv_pg"}, {"/P", "pw"}});
    const MigravaCli::Invocation run = cli.invocation();
    // value() gives an empty string for a missing index, so a list that is too short fails the
    // check instead of stopping the program.
    EXPECT_EQ("/SOURCE=C#", run.arguments.value(2));
    EXPECT_TRUE(run.arguments.filter("/SOURCE_API=").value(0).contains('"'))
        << run.arguments.join(' ').toStdString();
    // Five stars stand for the two letters of pw: the mask doesn't follow the password's length.
    EXPECT_TRUE(run.echo.contains("/P=*****")) << run.echo.toStdString();
    // No password given shows none: the mask would claim one.
    cli.setMigrationOptions({{"/D", "mv_pg"}, {"/P", ""}});
    EXPECT_TRUE(cli.invocation().echo.contains("/P= ")) << cli.invocation().echo.toStdString();
    EXPECT_FALSE(cli.invocation().echo.contains("/P=*")) << cli.invocation().echo.toStdString();

    // An emptied entry goes; the default INI file only once it exists.
    cli.setMigrationOptions({{"/D", "mv_pg"}, {"/PRJF=", "/x.xml"}});
    EXPECT_EQ(1, cli.invocation().arguments.filter("/PRJF=").size());
    cli.setMigrationOptions({{"/D", "mv_pg"}, {"/PRJF=", ""}});
    EXPECT_TRUE(cli.invocation().arguments.filter("/PRJF=").isEmpty());
    EXPECT_TRUE(cli.invocation().arguments.filter("/INI=").isEmpty());
    ASSERT_TRUE(QDir().mkpath(userProductFolder()));
    QFile ini(iniFilePath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    // The invocation is put together anew on each call, so the empty file just created shows up
    // without the options being set again.
    EXPECT_EQ(QStringList{"/INI=" + iniFilePath()}, cli.invocation().arguments.filter("/INI="));
}

// Recorded output of a run: a rewritten progress line, an error before any script line, a Cyrillic
// message, a second script with an error.
const char kRecorded[] = "Migrava 1.0\nline 2 - unexpected token 'early'\n"
                         "Converting file (a.sql)...\rConverting file (a.sql)...Ok\n"
                         "Привет, мир\nConverting file (b.sql)...\n"
                         "Parser error: line 12 - unexpected token ')'\n"
                         "\rConverting file (b.sql)...Failed\nTotal: 2 script(s)\n";

TEST(MigravaCliTest, OutputReadInChunksEqualsOutputReadWhole)
{
    const MvTest::CTempFolder home("mvpout.");
    const MvTest::CUserFolders user(home.Path());
    const QByteArray recorded(kRecorded);
    QString whole;
    QList<ConversionError> wholeErrors;
    // The whole text comes first and sets the reference. The small sizes then cut through lines
    // and, with size 1 at the least, through the two-byte UTF-8 letters of the Cyrillic message.
    for (int chunk : {int(recorded.size()), 1, 3, 7})
    {
        SCOPED_TRACE(chunk);
        MigravaCli cli;
        // The program can't be started from a folder that doesn't exist, so the output under test
        // comes from feedOutput() alone, after the message about the failed start.
        cli.setProgramFolder("/nonexistent");
        cli.setSourceFile("/src/x.sql");
        cli.start(QString());
        const QString head = cli.standardOutput();
        ASSERT_TRUE(head.contains("Can't start")) << head.toStdString();
        // A view that keeps the fixed part and replaces the rest.
        QString view;
        int shown = 0;
        for (int at = 0; at < recorded.size(); at += chunk)
        {
            cli.feedOutput(recorded.mid(at, chunk));
            // Text already counted as fixed must stay so, otherwise the view would have kept
            // characters that change later.
            ASSERT_LE(shown, cli.fixedOutputLength());
            // Keeps the first shown characters and takes the rest anew, so an unfinished progress
            // line is replaced instead of repeated.
            view = view.left(shown) + cli.standardOutputFrom(shown);
            shown = cli.fixedOutputLength();
        }
        EXPECT_EQ(cli.standardOutput(), view);
        const QString text = cli.standardOutput();
        EXPECT_TRUE(text.contains("Привет, мир\n"));
        // The carriage return makes the second progress text overwrite the first, which leaves one
        // line ending in Ok.
        EXPECT_EQ(1, text.count("Converting file (a.sql)...Ok\n"));
        EXPECT_FALSE(text.contains("Converting file (a.sql)...\n"));
        const QList<ConversionError> errors = cli.errors();
        ASSERT_EQ(2, errors.size());
        // The first error comes before any script line, so it is given to the source file, named
        // without its folder.
        EXPECT_EQ("x.sql", errors[0].script);
        EXPECT_EQ(2, errors[0].line);
        EXPECT_EQ("b.sql", errors[1].script);
        EXPECT_EQ(12, errors[1].line);
        // The leading label and line number are cut off and the first letter is raised.
        EXPECT_EQ("Unexpected token ')'", errors[1].message);
        if (whole.isEmpty())
        {
            whole = text;
            wholeErrors = errors;
        }
        EXPECT_EQ(whole, text);
    }
}

} // namespace
