// Identity columns of Oracle target tables: the sequence and trigger statements.
#include "OraIdentity.h"

#include <gtest/gtest.h>

namespace
{

// Gives the tests their common starting point, an identity column ID of dbo.T with the banner off.
// It returns a fresh copy, so a test changes only the fields it is about and whatever differs from
// the plain script comes from that change. Start, increment and source product stay at the
// struct's own defaults, which the plain script shows as START WITH 1 and INCREMENT BY 1.
OraIdentitySettings Table()
{
    OraIdentitySettings s;
    s.tableTarget = "dbo.T";
    s.schema = "dbo";
    s.table = "T";
    s.columnTarget = "ID";
    s.banner = false;
    s.targetDatabase = "Oracle";
    return s;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(OraIdentity, SequenceAndTriggerStatements)
{
    const OraIdentityScript plain = BuildOraIdentityScript(Table());
    // The whole text is compared, so blank lines and the "/" lines count too. The DROP runs only
    // after DBA_SEQUENCES shows the sequence, because Oracle raises an error when a missing one is
    // dropped, and it goes through EXECUTE IMMEDIATE because PL/SQL takes no DDL directly.
    EXPECT_EQ(
        plain.script,
        "-- Create a sequence and trigger to implement the identity column\n-- For table dbo.T for Oracle\n"
        "-- Create sequence statement\n\n"
        "DECLARE\n drop_stmt VARCHAR2(300);\n seq_status number(1,0);\nBEGIN\n drop_stmt := 'DROP SEQUENCE "
        "dbo.MGS_T_ID';\n SELECT count(*) INTO seq_status FROM DBA_SEQUENCES WHERE SEQUENCE_NAME = "
        "UPPER('MGS_T_ID') AND SEQUENCE_OWNER = UPPER('dbo');\nIF  seq_status = 1 THEN\n EXECUTE IMMEDIATE "
        "drop_stmt;\nEND IF;\nEND;\n/\n\n CREATE SEQUENCE dbo.MGS_T_ID INCREMENT BY 1 START WITH 1;\n\n"
        "-- Create trigger statement\n\n"
        "CREATE OR REPLACE TRIGGER dbo.MGT_T_ID\n  BEFORE INSERT ON dbo.T\n  REFERENCING NEW AS NEW OLD AS "
        "OLD\n  FOR EACH ROW\nwhen (NEW.ID is null)\nBEGIN\n  SELECT dbo.MGS_T_ID.NEXTVAL INTO :NEW.ID FROM "
        "DUAL;\nEND;\n/\n\nEXIT;\n\n");

    struct Case
    {
        const char* what;
        std::function<void(OraIdentitySettings&)> change;
        // Substrings of the script, not whole statements, so a case pins only what its setting
        // changes.
        std::vector<std::string> present, absent;
    };
    // The start is the maximum plus the increment, 500 + 1 = 501. 9007199254740993 is 2^53 + 1,
    // which a double cannot hold, so the sum has to be made on the decimal text. Seed 0 needs
    // MINVALUE 0 because an ascending Oracle sequence has a minimum of 1 by default.
    const Case cases[] = {
        {"maximum 500", [](OraIdentitySettings& s) { s.maximum = "500"; }, {"START WITH 501;"}, {"MINVALUE"}},
        {"maximum beyond doubles",
         [](OraIdentitySettings& s) { s.maximum = "9007199254740993"; },
         {"START WITH 9007199254740994;"},
         {}},
        {"seed 0", [](OraIdentitySettings& s) { s.start = "0"; }, {"START WITH 0 MINVALUE 0;"}, {}},
        {"negative increment",
         [](OraIdentitySettings& s)
         {
             // A descending Oracle sequence has a default maximum of -1, so a start of -1 is
             // accepted without further bounds.
             s.start = "-1";
             s.increment = "-1";
         },
         {"INCREMENT BY -1 START WITH -1;"},
         {"MINVALUE"}},
        {"nocache", [](OraIdentitySettings& s) { s.noCache = true; }, {"START WITH 1 NOCACHE;"}, {}},
        {"Informix",
         [](OraIdentitySettings& s) { s.sourceId = 6; },
         {"when (NEW.ID is null OR NEW.ID = 0)"},
         {}},
        {"without trigger",
         [](OraIdentitySettings& s) { s.withoutTrigger = true; },
         {"CREATE SEQUENCE"},
         {"TRIGGER"}},
        {"empty schema",
         [](OraIdentitySettings& s) { s.emptySchema = true; },
         {"'DROP SEQUENCE MGS_T_ID'", "CREATE OR REPLACE TRIGGER MGT_T_ID\n", "SELECT MGS_T_ID.NEXTVAL"},
         {"SEQUENCE_OWNER", "dbo.MGS"}},
        {"output schema",
         [](OraIdentitySettings& s)
         {
             // With no schema of its own the table is named bare, and so is the sequence; the
             // output schema serves only to look up the owner.
             s.schema.clear();
             s.tableTarget = "T";
             s.outSchema = "APP";
         },
         {"AND SEQUENCE_OWNER = UPPER('APP')", "CREATE SEQUENCE MGS_T_ID "},
         {}},
        {"no exit", [](OraIdentitySettings& s) { s.exitCommand = false; }, {"/\n\n"}, {"EXIT"}},
        {"apostrophe",
         [](OraIdentitySettings& s)
         {
             // The name stands inside SQL literals here, so its apostrophe must be doubled: o'b
             // becomes o''b.
             s.table = "o'b";
             s.tableTarget = "dbo.\"o'b\"";
         },
         {"'DROP SEQUENCE dbo.MGS_o''b_ID'", "UPPER('MGS_o''b_ID')"},
         {}},
    };
    for (const Case& c : cases)
    {
        OraIdentitySettings s = Table();
        c.change(s);
        const OraIdentityScript out = BuildOraIdentityScript(s);
        for (const std::string& part : c.present)
            EXPECT_TRUE(Has(out.script, part)) << c.what << ": " << part << "\n" << out.script;
        for (const std::string& part : c.absent)
            EXPECT_FALSE(Has(out.script, part)) << c.what << ": " << part << "\n" << out.script;
    }
}

TEST(OraIdentity, PostgresSerialReusesItsSequence)
{
    OraIdentitySettings s = Table();
    s.sourceId = 7;
    s.schema = "public";
    s.tableTarget = "public.t";
    // A sequence that is already there is read by the trigger as it is, so the script must not
    // create another.
    s.existingSequence = "public.t_id_seq";
    OraIdentityScript out = BuildOraIdentityScript(s);
    EXPECT_FALSE(Has(out.script, "CREATE SEQUENCE"));
    EXPECT_TRUE(Has(out.script, "END;\n\n/\nSHOW ERRORS;\nEXIT;\n"));
    EXPECT_EQ(out.triggerSchema, "public");
    // The trigger's name is built from the table field, still "T", and not from the "public.t" of
    // the target name.
    EXPECT_EQ(out.triggerName, "MGT_T_ID");
    EXPECT_TRUE(Has(out.triggerText, "SELECT public.t_id_seq.NEXTVAL INTO :NEW.ID FROM DUAL;\nEND;\n"));
    EXPECT_FALSE(Has(out.triggerText, "EXIT"));
    // The "/" and EXIT are SQL*Plus commands, not SQL, so they belong to the script and stay out
    // of the trigger's own text.
    EXPECT_FALSE(Has(out.triggerText, "/\n"));
    // Without a sequence of its own the script creates one and ends with SHOW ERRORS.
    s.existingSequence.clear();
    // The settings carry over from step to step: emptySchema stays set for the checks below, where
    // the sequence is bare but the trigger is still qualified with public.
    s.emptySchema = true;
    out = BuildOraIdentityScript(s);
    EXPECT_TRUE(Has(out.script, "\nSET DEFINE OFF\n\nDECLARE"));
    EXPECT_TRUE(
        Has(out.script, "CREATE SEQUENCE MGS_T_ID INCREMENT BY 1 START WITH 1;\n\n-- Create trigger"));
    EXPECT_TRUE(Has(out.script, "FROM DUAL;\nEND;\n\n/\nSHOW ERRORS;\nEXIT;\n"));
    EXPECT_EQ(out.triggerSchema, "public"); // a PostgreSQL trigger keeps its schema

    // With the trigger as an object of its own the script keeps the sequence alone, and no "/"
    // runs CREATE SEQUENCE a second time; a reused sequence leaves nothing to run.
    s.triggerObject = true;
    out = BuildOraIdentityScript(s);
    EXPECT_FALSE(Has(out.script, "TRIGGER"));
    EXPECT_TRUE(Has(out.script, "START WITH 1;\n\n\nSHOW ERRORS;\nEXIT;\n"));
    EXPECT_FALSE(Has(out.script, "\n/\nSHOW ERRORS"));
    EXPECT_TRUE(Has(out.triggerText, "CREATE OR REPLACE TRIGGER public.MGT_T_ID\n"));
    s.existingSequence = "public.t_id_seq";
    // With neither a sequence nor a trigger to write, the closing SHOW ERRORS and EXIT go as well.
    EXPECT_EQ(BuildOraIdentityScript(s).script, "");
}

TEST(OraIdentity, SequenceNamesOfColumnDefaults)
{
    struct Case
    {
        const char* text;
        bool found;
        const char* schema;
        const char* name;
    };
    // Two levels of quoting are undone in turn: '' within the literal gives one apostrophe, then
    // "" within a quoted identifier gives one quote. Unquoted names fold to lower case as in
    // PostgreSQL, T_ID_SEQ to t_id_seq, while quoted ones keep their case. A literal without its
    // closing quote counts as not found.
    const Case cases[] = {
        {"nextval('t_id_seq'::regclass)", true, "", "t_id_seq"},
        {"nextval('s2.t_id_seq'::regclass)", true, "s2", "t_id_seq"},
        {"nextval('\"o''b_id_seq\"'::regclass)", true, "", "o'b_id_seq"},
        {"nextval('\"My Schema\".\"Seq\"\"x\"'::regclass)", true, "My Schema", "Seq\"x"},
        {"nextval('T_ID_SEQ'::regclass)", true, "", "t_id_seq"},
        {"now()", false, "", ""},
        {"nextval('broken", false, "", ""},
    };
    for (const Case& c : cases)
    {
        std::string schema, name;
        EXPECT_EQ(SequenceOfDefault(c.text, schema, name), c.found) << c.text;
        // The two output strings are compared only after a find; their content after a false
        // result is not pinned.
        if (c.found)
        {
            EXPECT_EQ(schema, c.schema) << c.text;
            EXPECT_EQ(name, c.name) << c.text;
        }
    }
}
