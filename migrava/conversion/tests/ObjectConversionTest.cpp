// The object conversion loop and the commented source of each target.
#include "ObjectConversion.h"

#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"

TEST(CommentSQLCode, LinePrefixesAndHeaderPerTarget)
{
    struct Case
    {
        int target;
        int kind;
        bool isJava;
        const char* comment;
    };
    // Each source line gets "--" and then the target's own line mark, so a becomes ----a, -- --a
    // or //--a. Target 4 has a blank after its dashes, without which MySQL does not read them as a
    // comment. The number alone does not decide: target 24 changes from // to -- with the kind,
    // and target 7 uses // here with the Java flag set. Target 10 wraps the whole text in one
    // block comment.
    const Case cases[] = {
        {1, 6, false, "--H\n----a\n----b"},     {4, 6, false, "-- H\n-- --a\n-- --b"},
        {35, 0, false, "-- H\n-- --a\n-- --b"}, {10, 6, false, "/*H*/\n/*a\nb*/"},
        {42, 6, false, "//H\n//--a\n//--b"},    {43, 0, false, "//H\n//--a\n//--b"},
        {24, 7, false, "//H\n//--a\n//--b"},    {24, 2, false, "--H\n----a\n----b"},
        {7, 2, true, "//H\n//--a\n//--b"},
    };
    for (const Case& c : cases)
    {
        // The expected texts hold a bare line feed, so the carriage return must go.
        std::string text = "a\r\nb";
        CommentSQLCode(text, c.kind, c.isJava, "H", c.target);
        EXPECT_EQ(text, c.comment) << c.target;
    }
    // A "*/" of a HiRDB source cannot end the comment early.
    std::string text = "x /* y */ z\n-- w";
    CommentSQLCode(text, 6, false, "H", 10);
    EXPECT_EQ(text, "/*H*/\n/*x /* y * / z\n w*/");
}

namespace
{

class ConversionLoopTest : public ::testing::Test
{
protected:
    ConversionLoopTest()
    {
        // An ordinary info object stands in for the session, as the loop only reads and sets
        // options on it here.
        EXPECT_EQ(database->create_new_object(session.GetAddressOf(), 28), 0);
        ::SetParam<IMVDBOptionSet, std::string>(session.Get(), "NLS_LENGTH_SEMANTICS", &semantics);
        run.targetId = 1;
        run.session = session.Get();
        run.sourceText = [](IMVDBObjectInfo* object)
        {
            std::string text;
            ::GetParam<IMVDBObjectInfo, std::string>(object, "Source", &text);
            return text;
        };
        run.fullName = [](IMVDBObjectInfo*, int) { return std::string("HR.SEQ"); };
        // Stands in for the converter. It notes each input together with the length semantics in
        // force at that moment, as in "t1|CHAR", so the tests can see both the order of calls and
        // the option during each call.
        run.convert = [this](IMVDBObjectInfo* object, const std::string& in, std::string& out)
        {
            std::string semanticsNow;
            ::GetParam<IMVDBOptionSet, std::string>(session.Get(), "NLS_LENGTH_SEMANTICS", &semanticsNow);
            seen.push_back(in + "|" + semanticsNow);
            // With no prepared result the source is echoed. The output is filled even when the
            // call then reports a failure.
            out = converted.empty() ? in : converted;
            int fail = 0;
            ::GetParam<IMVDBObjectInfo, int>(object, "Fail", &fail);
            // Stays 0 unless the test has set "Fail" on the object.
            return fail;
        };
        run.onConvertError = [this](IMVDBObjectInfo*) { ++errors; };
    }
    IMVDBObjectInfo* Add(const std::string& kind, const std::string& source)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        EXPECT_EQ(database->create_new_object(object.GetAddressOf(), 28), 0);
        ::SetParam(object.Get(), "XMLName", &kind);
        ::SetParam(object.Get(), "Source", &source);
        // The list keeps the object after the local pointer is gone, so the returned pointer is
        // good until the list is cleared.
        list.push_back(object);
        return object.Get();
    }
    // May be called repeatedly in one test: the sources stay, and each run works on the same
    // objects with the settings of that moment.
    int Convert() { return ConvertObjectRange(run, list.begin(), list.end()); }
    static std::string Script(IMVDBObjectInfo* object)
    {
        // A start value that no test expects, to tell an object without a script from one with an
        // empty script.
        std::string text = "(none)";
        ::GetParam<IMVDBObjectInfo, std::string>(object, "TargetScript", &text);
        return text;
    }
    void SetSession(const char* name, const std::string& value)
    {
        ::SetParam<IMVDBOptionSet, std::string>(session.Get(), name, &value);
    }

    IMVDBPtr<CMVDBDatabaseInfo> database{new CMVDBDatabaseInfo()};
    IMVDBPtr<IMVDBObjectInfo> session;
    const std::string semantics = "CHAR";
    MVDBObjectInfoList list;
    ObjectConversionRun run;
    std::vector<std::string> seen;
    std::string converted;
    int errors = 0;
};

} // namespace

TEST_F(ConversionLoopTest, EmptyTextsAreSkippedAndFailuresDoNotStopTheLoop)
{
    IMVDBObjectInfo* empty = Add("View", "");
    const std::string old = "old";
    ::SetParam(empty, "TargetScript", &old);
    // The literal is split because a hex escape takes all hex digits that follow, and the 1 would
    // become part of it. The two bytes are a no-break space, which the marked script shows as a
    // plain blank.
    IMVDBObjectInfo* failing = Add("View", "select\xC2\xA0"
                                           "1");
    const int fail = 5;
    ::SetParam(failing, "Fail", &fail);
    IMVDBObjectInfo* fine = Add("Function", "f");
    // One failure makes the whole result -1, yet the function behind it is still converted.
    EXPECT_EQ(Convert(), -1);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(Script(empty), "old");
    // A failed object's script is marked, never the source passing for its conversion.
    EXPECT_EQ(Script(failing), "/* Migrava: not converted (conversion failed): select 1 */");
    EXPECT_EQ(Script(fine), "f");
    // Only the failing view and the function reach the converter; the view without text keeps its
    // old script.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ConversionLoopTest, TablesAfterADropTableEntryConvertWithoutLengthSemantics)
{
    Add("Table", "t1");
    // It has no source, so it never reaches the converter, but it changes how the tables behind it
    // are converted: t2 sees an empty option where t1 saw CHAR.
    Add("DropTable", "");
    Add("Table", "t2");
    int depends = 0;
    run.makeDepend = [&](int) { ++depends; };
    EXPECT_EQ(Convert(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"t1|CHAR", "t2|"}));
    EXPECT_EQ(depends, 2);
    // The loop clears the option only for its own time; afterwards the session must hold the old
    // value again.
    std::string after;
    ::GetParam<IMVDBOptionSet, std::string>(session.Get(), "NLS_LENGTH_SEMANTICS", &after);
    EXPECT_EQ(after, "CHAR");
}

TEST_F(ConversionLoopTest, SequenceDropIsConvertedWithTheSourceAndTheCommentGoesBetween)
{
    // The option is named for tables but also makes the loop put a drop statement in front of a
    // sequence's source, with the name from run.fullName.
    SetSession("GENERATE_DROP_TABLE", "1");
    IMVDBObjectInfo* sequence = Add("Sequence", "create sequence s");
    converted = "DROP SEQUENCE HR.SEQ;\nCREATE SEQUENCE HR.SEQ;";
    run.trace = true;
    Convert();
    EXPECT_EQ(seen[0], "DROP SEQUENCE HR.SEQ;\ncreate sequence s|CHAR");
    // The converted text is cut in front of CREATE SEQUENCE, and the commented source goes into
    // the gap. It shows the source without the added drop statement.
    EXPECT_EQ(
        Script(sequence),
        "DROP SEQUENCE HR.SEQ;\n\n--Commented source\n----create sequence s\n\nCREATE SEQUENCE HR.SEQ;");
    // The same object runs again with only this flag changed: both statements now stay together
    // and the comment follows them.
    run.commentedSourceAtEnd = true;
    Convert();
    EXPECT_EQ(
        Script(sequence),
        "DROP SEQUENCE HR.SEQ;\nCREATE SEQUENCE HR.SEQ;\n--Commented source\n----create sequence s\n\n");

    // HiRDB: no drop statement, but the text is still split before CREATE SEQUENCE.
    run.targetId = 10;
    run.trace = false;
    seen.clear();
    converted = "x;\nCREATE SEQUENCE S;";
    // Cutting and joining the text again must not change it when there is no comment to put
    // between.
    Convert();
    EXPECT_EQ(seen[0], "create sequence s|CHAR");
    EXPECT_EQ(Script(sequence), "x;\nCREATE SEQUENCE S;");

    // A first import into PostgreSQL meets no sequence to drop: from a PostgreSQL or MySQL source
    // the drop is conditional.
    run.targetId = 7;
    for (const auto& [source, drop] :
         std::vector<std::pair<int, std::string>>{{4, "DROP SEQUENCE IF EXISTS HR.SEQ;\n"},
                                                  {7, "DROP SEQUENCE IF EXISTS HR.SEQ;\n"},
                                                  {1, "DROP SEQUENCE HR.SEQ;\n"}})
    {
        run.sourceId = source;
        seen.clear();
        Convert();
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(0u, seen.at(0).rfind(drop, 0)) << source << ": " << seen[0];
    }
}

TEST_F(ConversionLoopTest, MarkersDelimitersPrimaryKeysAndScripts)
{
    IMVDBObjectInfo* view = Add("View", "v");
    run.targetId = 2;
    run.statementDelimiter = "\nGO";
    // Each mark is replaced by the delimiter, here on a line of its own, and a semicolon in front
    // of it stays: "a;" is followed by GO, and so is "b".
    converted = "a;--MigravaSD\nb--MigravaSD";
    Convert();
    EXPECT_EQ(Script(view), "a;\nGO\nb\nGO");
    run.targetId = 7;
    // With a plain semicolon as delimiter the marks just disappear: "a;" keeps its own semicolon
    // and "b" gets none.
    run.statementDelimiter = ";";
    converted = "a;--MigravaSD\nb--MigravaSD";
    Convert();
    EXPECT_EQ(Script(view), "a;\nb");
    // DB2 ends with ";" where the bare mark is its own: one semicolon, never two.
    run.targetId = 0;
    converted = "a;--MigravaSD\nb--MigravaSD";
    Convert();
    EXPECT_EQ(Script(view), "a;\nb;");

    // SAP HANA rewrites the last semicolon when only blanks follow it.
    run.targetId = 30;
    run.statementDelimiter = "\n/";
    SetSession("USE_STATEMENT_DELIMITER", "1");
    // Only the last semicolon becomes the delimiter; the one behind x and the trailing blanks and
    // line end stay.
    converted = "x; y;  \r\n";
    Convert();
    EXPECT_EQ(Script(view), "x; y\n/  \r\n");
    // Here y follows the last semicolon, so nothing is replaced.
    converted = "x; y";
    Convert();
    EXPECT_EQ(Script(view), "x; y");

    // Releases the view, whose pointer must not be used from here on.
    list.clear();
    IMVDBObjectInfo* key = Add("PrimaryKey", "pk");
    IMVDBObjectInfo* script = Add("Script", "s");
    // Back to echoing the source, so each script below shows its own text.
    converted.clear();
    run.targetId = 1;
    run.trace = true;
    Convert();
    // The key gets a heading and, with the trace on, its commented source; the script object gets
    // neither. Target 10 below writes the key without a heading.
    EXPECT_EQ(Script(key), "-- Primary key\n\n\n--Commented source\n----pk\n\npk");
    EXPECT_EQ(Script(script), "s");
    run.targetId = 10;
    run.trace = false;
    Convert();
    EXPECT_EQ(Script(key), "pk");
}

// A script's routines reach the mariadb client between DELIMITER lines; its other statements and
// a routine without inner statements keep the plain delimiter.
TEST_F(ConversionLoopTest, MySqlScriptRoutinesCarryDelimiterLines)
{
    IMVDBObjectInfo* script = Add("Script", "s");
    IMVDBObjectInfo* view = Add("View", "v");
    run.targetId = 4;
    // One text covers each case in turn: a table, a procedure behind a comment, a function without
    // a semicolon inside, and a trigger. Both the script and the view get it from the converter.
    converted = "CREATE TABLE t (a INT);--MigravaSD\n-- note\nCREATE DEFINER=`u`@`%` PROCEDURE p() BEGIN "
                "SELECT 1; END;--MigravaSD\ncreate function f() returns int return 1;--MigravaSD\n"
                "CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.a = 1; END;--MigravaSD";
    Convert();
    // The DELIMITER line stands in front of the comment that belongs to the procedure, and the
    // semicolon behind END gives way to the // line. The empty line after "DELIMITER ;" comes from
    // the line end that followed the mark in the source.
    EXPECT_EQ(Script(script),
              "CREATE TABLE t (a INT);\nDELIMITER //\n-- note\nCREATE DEFINER=`u`@`%` PROCEDURE "
              "p() BEGIN SELECT 1; END\n//\nDELIMITER ;\n\ncreate function f() returns int "
              "return 1;\nDELIMITER //\nCREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW "
              "BEGIN SET NEW.a = 1; END\n//\nDELIMITER ;\n");
    // An object's own file gets its delimiter from the writer.
    EXPECT_EQ(Script(view).find("DELIMITER"), std::string::npos);
}

TEST_F(ConversionLoopTest, MySqlScriptDelimitersFollowTheStatementBehindItsComments)
{
    struct Case
    {
        const char* statement;
        bool delimited;
    };
    // The wrapped statements show what may stand before the routine's keyword: comments, blanks or
    // tabs, OR REPLACE, a DEFINER clause and AGGREGATE, in any letter case.
    const Case cases[] = {
        {"-- a\n# b\n/* c; */\n  CREATE PROCEDURE p() BEGIN SELECT 1; END;", true},
        {"create or replace definer = `u`@`%`  aggregate function f() returns int begin return 1; end;",
         true},
        {"CREATE\tEVENT e ON SCHEDULE EVERY 1 DAY DO BEGIN DELETE FROM t; DELETE FROM u; END;", true},
        {"CREATE OR REPLACE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.a = 1; END;", true},
        // Not a routine: another statement, a longer word, a comment never closed, no blank.
        {"CREATE TABLE t (a INT); INSERT INTO t VALUES (1);", false},
        {"CREATE FUNCTIONS f() BEGIN SELECT 1; END;", false},
        {"/* CREATE PROCEDURE p() BEGIN SELECT 1; END;", false},
        {"-- CREATE PROCEDURE p() BEGIN SELECT 1; END;", false},
        {"CREATEPROCEDURE p() BEGIN SELECT 1; END;", false},
        {"SELECT 1; CREATE PROCEDURE p() BEGIN SELECT 1; END;", false},
    };
    IMVDBObjectInfo* script = Add("Script", "s");
    run.targetId = 4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.statement);
        // The mark closes the statement; the same script object is converted anew for each case.
        converted = std::string(c.statement) + "--MigravaSD";
        Convert();
        EXPECT_EQ(Script(script).find("DELIMITER //\n") != std::string::npos, c.delimited) << Script(script);
    }

    // pg_dump writes a run of comment lines before each statement; a long run is read in one pass.
    std::string comments;
    // Makes 40000 comment lines. Each name line has semicolons and the word FUNCTION in it,
    // neither of which may count as part of a statement.
    for (int line = 0; line < 20000; ++line)
        comments += "--\n-- Name: f" + std::to_string(line) + "; Type: FUNCTION; Schema: public\n";
    // The same comments stand before a routine and before a table, so only the statement behind
    // them can decide.
    converted = comments + "CREATE FUNCTION f() RETURNS INT BEGIN RETURN 1; END;--MigravaSD" + comments +
                "CREATE TABLE t (a INT);--MigravaSD";
    Convert();
    const std::string text = Script(script);
    EXPECT_EQ(text.find("DELIMITER //\n--\n-- Name: f0;"), 0u);
    EXPECT_NE(text.find("RETURN 1; END\n//\nDELIMITER ;\n--\n-- Name: f0;"), std::string::npos);
    // Starting at 1 skips the line found at position 0: the table's statement must not be wrapped.
    EXPECT_EQ(text.find("DELIMITER //", 1), std::string::npos);
}

TEST_F(ConversionLoopTest, AnObjectNoTargetCanTakeBecomesItsMarkedCommentWithoutTheConverter)
{
    // The source has all that could break the enclosing comment: a comment end, two dashes, a line
    // end and the delimiter mark. In the script they become "* /", "- -", a blank and nothing.
    IMVDBObjectInfo* internal =
        Add("Function", "CREATE FUNCTION f(text) RETURNS int /*f_1*/ AS 'textlen' -- x\n--MigravaSD");
    const std::string reason = "function in internal";
    ::SetParam(internal, "NotConvertible", &reason);
    Add("Function", "g");
    run.targetId = 4;
    // An object known to be unconvertible is no failure, so the result stays 0.
    EXPECT_EQ(Convert(), 0);
    EXPECT_EQ(Script(internal),
              "/* Migrava: not converted (function in internal): CREATE FUNCTION f(text) RETURNS int "
              "/*f_1* / AS 'textlen' - - x */");
    // Only g was given to the converter.
    EXPECT_EQ(seen, std::vector<std::string>{"g|CHAR"});
}

TEST_F(ConversionLoopTest, ACodeObjectTheTargetGrammarCannotReadGoesOutMarked)
{
    run.targetId = 4;
    std::vector<std::string> judged;
    // Stands in for the target's parser: it returns an empty string for a text it can read and
    // otherwise the place where it stopped.
    run.readBack = [&](const std::string& text)
    {
        judged.push_back(text);
        return text.find("DISTINCT ON") != std::string::npos ? std::string("from \"SELECT DISTINCT ON\"")
                                                             : std::string();
    };
    IMVDBObjectInfo* unread = Add("View", "CREATE VIEW v AS SELECT DISTINCT ON (a) a FROM t;");
    IMVDBObjectInfo* read = Add("Function", "CREATE FUNCTION f() RETURNS INT RETURN 1;");
    // Has the same words that make the view fail, to show that a table is not read back at all.
    IMVDBObjectInfo* table = Add("Table", "CREATE TABLE t (a INT) DISTINCT ON;");
    IMVDBObjectInfo* marked =
        Add("Trigger", "CREATE TRIGGER tr /* Migrava: not converted (x): y */ DISTINCT ON");
    // A text the grammar cannot read is marked in the script but does not turn the run into a
    // failed one.
    EXPECT_EQ(Convert(), 0);
    // The mark gives a fixed reason; the place returned by readBack is not in it.
    EXPECT_EQ(Script(unread),
              "/* Migrava: not converted (text the target grammar could not read): CREATE VIEW v AS"
              " SELECT DISTINCT ON (a) a FROM t; */");
    EXPECT_EQ(Script(read), "CREATE FUNCTION f() RETURNS INT RETURN 1;");
    // Tables are no code; a text already marked is named by its own mark.
    EXPECT_EQ(Script(table), "CREATE TABLE t (a INT) DISTINCT ON;");
    EXPECT_EQ(Script(marked), "CREATE TRIGGER tr /* Migrava: not converted (x): y */ DISTINCT ON");
    // Only the view and the function were read back.
    EXPECT_EQ(judged.size(), 2u);
}

// The accounts step creates an account only where the target lacks it; the texts of the targets
// the step does not take accounts to stay as converted.
TEST_F(ConversionLoopTest, AccountsTheImportTakesAreCreatedOnlyWhenMissing)
{
    IMVDBObjectInfo* account = Add("UserAccount", "CREATE ROLE \"a\";");
    // The name stands in two forms: a without its quotes for the comparison with rolname, which
    // holds the bare name, and "a" with them for the notice. The dollar quotes $mv$ and $n$ let
    // the statement and the name stand inside without doubling any quotes.
    const std::string pgGuarded = "DO $mv$BEGIN IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = "
                                  "$n$a$n$) THEN RAISE NOTICE 'Migrava: role % exists already: kept', "
                                  "$n$\"a\"$n$; ELSE CREATE ROLE \"a\"; END IF; END$mv$;";
    // Source and target decide together: 7 to 7 is guarded, while 4 to 7 and 7 to 4 leave the text
    // alone. For MySQL, IF NOT EXISTS turns the error for an existing account into a warning, and
    // the SELECT behind it gives its note only if the warning count is above 0.
    const struct
    {
        int source, target;
        const char* text;
        std::string script;
    } cases[] = {
        {7, 7, "CREATE ROLE \"a\";", pgGuarded},
        {7, 8, "CREATE ROLE \"a\";", pgGuarded},
        {9, 32, "CREATE ROLE \"a\";", pgGuarded},
        {4, 4, "CREATE USER 'u'@'h';",
         "CREATE USER IF NOT EXISTS 'u'@'h';\nSELECT 'Migrava: account ''u''@''h'' exists already: kept' AS "
         "Note "
         "FROM DUAL WHERE @@warning_count > 0;"},
        {7, 4, "CREATE ROLE \"a\";", "CREATE ROLE \"a\";"},
        {4, 7, "CREATE ROLE \"a\";", "CREATE ROLE \"a\";"},
        {7, 1, "CREATE ROLE \"a\";", "CREATE ROLE \"a\";"},
        {28, 1, "CREATE USER \"a\";", "CREATE USER \"a\";"},
    };
    run.statementDelimiter = ";";
    for (const auto& c : cases)
    {
        // The one account object is converted again for each pair, and its script is replaced each
        // time.
        run.sourceId = c.source;
        run.targetId = c.target;
        converted = c.text;
        Convert();
        EXPECT_EQ(Script(account), c.script) << c.source << " to " << c.target;
    }
}
