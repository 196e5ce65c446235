// Table parts built from row texts (indexes and keys in C++, the other kinds by the library's
// stylesheets through the XSLT layer): the script objects created inside the table's "SqlScripts"
// child.
#include "ListTestSupport.h"

#include "CODBCTableInfo.h"
#include "SkipWhenMissing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// One created object as "XMLName attr=value ..." with its children in brackets.
std::string Describe(IMVDBDatabaseInfo2* session, int32_t id)
{
    // Works depth first through the session: ids are resolved to objects here, and the same
    // function is called again for every child id. An id the session can't resolve yields "?", so
    // a dangling child shows up in the compared text instead of ending the test.
    IMVDBObjectInfo* raw = nullptr;
    if (session->get_ObjectId(id, &raw) != 0)
        return "?";
    IMVDBPtr<IMVDBObjectInfo> object;
    object.Attach(raw);
    std::string xmlName;
    ::GetParam(object.Get(), "XMLName", &xmlName);
    std::string text = xmlName;
    // The id is left out because expected texts couldn't name it without depending on how many
    // objects the session made before. The remaining attributes follow the container's own order,
    // which the expected strings in this file list alphabetically; attributes with empty values
    // are still printed, as in "index_type= ".
    for (const auto& attribute : *object->get_Attributes())
        if (attribute.first != "id" && attribute.first != "NeedDepend")
            text += " " + attribute.first + "=" + attribute.second;
    const MVDBChildObjectList* children = object->get_ChildObjects();
    if (!children->empty())
    {
        text += " [";
        // The separator is chosen from the last character written: straight after "[" there is
        // none, later children get "; ". Two columns thus read "[REFERENCE column=a; REFERENCE
        // column=b]".
        for (const int32_t child : *children)
            text += (text.back() == '[' ? "" : "; ") + Describe(session, child);
        text += "]";
    }
    return text;
}

class TablePartStylesheetsTest : public ::testing::Test
{
protected:
    // Replaces the fixture's session with a fresh one for the given product, so objects and cached
    // rules of an earlier case can't be seen by the next. It has to run before NewTable, which
    // creates its table in the current session.
    void Product(int32_t dbms, int32_t subType = -1)
    {
        session = new CODBCDatabaseSession();
        DB_VERSION_INFO version;
        version.primary.DbmsType = dbms;
        version.primary.SubType = subType;
        version.primary.MajorVersion = 10;
        session->set_DbmsVersion(&version);
    }

    // Makes an empty table in the current session and gives it only the schema and name that row
    // texts are matched against and scripts are labelled with. The dynamic_cast gives null if the
    // session creates some other class for type 0.
    IMVDBPtr<CODBCTableInfo> NewTable(const char* schema, const char* name)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        EXPECT_EQ(session->create_new_object(object.GetAddressOf(), 0), 0);
        object->set_Schema(schema);
        object->set_Name(name);
        return IMVDBPtr<CODBCTableInfo>(dynamic_cast<CODBCTableInfo*>(object.Get()));
    }

    // The objects inside the table's "SqlScripts" child, in creation order.
    std::vector<std::string> Scripts(CODBCTableInfo* table)
    {
        // Stays empty both when the table has no "SqlScripts" child and when that child holds
        // nothing, so tests that expect no objects accept either state.
        std::vector<std::string> scripts;
        for (const int32_t id : *table->get_ChildObjects())
        {
            IMVDBObjectInfo* raw = nullptr;
            if (session->get_ObjectId(id, &raw) != 0)
                continue;
            IMVDBPtr<IMVDBObjectInfo> child;
            child.Attach(raw);
            std::string xmlName;
            ::GetParam(child.Get(), "XMLName", &xmlName);
            if (xmlName != "SqlScripts")
                continue;
            for (const int32_t script : *child->get_ChildObjects())
                scripts.push_back(Describe(session.Get(), script));
        }
        return scripts;
    }

    // Shared by NewTable and Scripts; ids are looked up in it, so a table must be read back before
    // Product replaces the session it came from.
    IMVDBPtr<CODBCDatabaseSession> session;
};

// One run of CreateObjects on table S.T: the product to imitate, the row text to feed in and the
// full description of each script object that must result, in creation order.
struct StylesheetCase
{
    const char* label;
    int32_t dbms;
    int32_t subType;
    // Selects the part the rows describe. In the cases below 21 is a primary key, 22 foreign keys,
    // 24 unique constraints, 25 check constraints, 26 comments, 29 rules and 32 indexes.
    int32_t kind;
    const char* rows;
    std::vector<std::string> expected;
};

TEST_F(TablePartStylesheetsTest, RowTextsBecomeTheScriptObjectsOfTheTable)
{
    // Several expectations hold derived values. The second DB2 "IX" has another qualifier and
    // becomes "IX1", and Informix "1abc" gains the prefix "idx_". For the foreign key, "a, b" and
    // "c,d" are split and trimmed, then paired as a with c and b with d, while row F0 is dropped
    // because its fktable_name is OTHER, not T. Interbase replaces "value", in either letter case,
    // by the column name with a space on both sides, so "value > 0" turns into " a  > 0" with two
    // spaces before the sign.
    const StylesheetCase cases[] = {
        {"DB2 index names repeated with another qualifier",
         MVDB_DB_DB2,
         0,
         32,
         "<Result><Row index_qualifier=\"A\" index_name=\"IX\" non_unique=\"0\" column_name=\"C1\" "
         "asc_or_desc=\"A\"/>"
         "<Row index_qualifier=\"B\" index_name=\"IX\" non_unique=\"1\" column_name=\"C2\" "
         "asc_or_desc=\"D\"/></Result>",
         {"Index clustered=NONCLUSTERED index_type= name=IX object=T schema=S unique=yes [ON name=C1 "
          "order=ASC]",
          "Index clustered=NONCLUSTERED index_type= name=IX1 object=T schema=S unique=no [ON name=C2 "
          "order=DESC]"}},
        {"Informix index named with a digit",
         MVDB_DB_INFORMIX,
         -1,
         32,
         "<Result><Row index_name=\"1abc\" non_unique=\"1\" column_name=\"c\"/></Result>",
         {"Index clustered=NONCLUSTERED index_type= name=idx_1abc object=T schema=S unique=no [ON name=c]"}},
        {"foreign keys of another table are left out, multi_ columns pair by position",
         MVDB_DB_UNKNOWN,
         -1,
         22,
         "<Result><Row fk_name=\"F0\" pktable_name=\"P\" fktable_name=\"OTHER\" fkcolumn_name=\"x\"/>"
         "<Row fk_name=\"F1\" pk_name=\"PK\" pktable_name=\"P\" fktable_name=\"T\" update_rule=\"0\" "
         "delete_rule=\"2\" "
         "multi_fkcolumn_name=\"a, b\" multi_pkcolumn_name=\"c,d\"/></Result>",
         {"ForeignKey delete=SET NULL enforced= fk_name=F1 fk_schema= fk_table=T no_check_option= object=T "
          "pk_name=PK "
          "ref_schema= ref_table=P schema=S update=CASCADE [REFERENCE column=a ref_column=c; REFERENCE "
          "column=b "
          "ref_column=d]"}},
        {"Access primary key rows of another index add no column",
         MVDB_DB_ACCESS,
         -1,
         21,
         "<Result><Row table_name=\"T\" pk_name=\"PrimaryKey\" column_name=\"id\" index_name=\"PrimaryKey\"/>"
         "<Row table_name=\"T\" pk_name=\"PrimaryKey\" column_name=\"x\" index_name=\"other\"/></Result>",
         {"PrimaryKey name=PrimaryKey object=T schema=S [REFERENCE column=id]"}},
        {"unique constraints group their columns",
         MVDB_DB_UNKNOWN,
         -1,
         24,
         "<Result><Row constraint_name=\"U\" column_name=\"a\"/><Row constraint_name=\"U\" "
         "column_name=\"b\"/></Result>",
         {"UniqueConstraint name=U object=T schema=S [REFERENCE column=a; REFERENCE column=b]"}},
        {"check clauses of one constraint are joined",
         MVDB_DB_UNKNOWN,
         -1,
         25,
         "<Result><Row constraint_name=\"C\" check_clause=\"a &gt; \"/><Row constraint_name=\"C\" "
         "check_clause=\"0\"/>"
         "</Result>",
         {"CheckConstraint clause=a > 0 column_name= name=C object=T schema=S"}},
        {"an apostrophe in a comment is doubled",
         MVDB_DB_UNKNOWN,
         -1,
         26,
         "<Result><Row column=\"c\" comments=\"it's\"/></Result>",
         {"Comment clause=it''s column=c object=T schema=S"}},
        {"Interbase rules become check constraints",
         MVDB_DB_INTERBASE,
         -1,
         29,
         "<Result><Row column=\"a\" rule_clause=\"value &gt; 0\"/><Row column=\"b\" rule_clause=\"VALUE &lt; "
         "9\"/>"
         "</Result>",
         {"CheckConstraint clause= a  > 0 name=T_Chk object=T schema=S",
          "CheckConstraint clause= b  < 9 name=T_Chk2 object=T schema=S"}},
        {"rows without Row elements create nothing", MVDB_DB_UNKNOWN, -1, 32, "<Result></Result>", {}},
    };
    // Rows that hold no Row element still have to return 0; only the list of scripts is empty
    // then.
    for (const StylesheetCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        Product(c.dbms, c.subType);
        IMVDBPtr<CODBCTableInfo> table = NewTable("S", "T");
        ASSERT_EQ(table->CreateObjects(c.kind, c.rows), 0);
        EXPECT_EQ(Scripts(table.Get()), c.expected);
    }
}

TEST_F(TablePartStylesheetsTest, RulesAreCreatedOnceAndBoundToEachTable)
{
    Product(MVDB_DB_MSSQL);
    const char* rows = "<Result><Row constraint_schema=\"dbo\" constraint_name=\"r\" column=\"c\" "
                       "rule_clause=\"@v &gt; 0\"/></Result>";
    IMVDBPtr<CODBCTableInfo> first = NewTable("dbo", "T1");
    IMVDBPtr<CODBCTableInfo> second = NewTable("dbo", "T2");
    // Both tables receive the same rule text. The first call creates the rule and a binding, the
    // second has to find the existing rule and add only its own binding.
    ASSERT_EQ(first->CreateObjects(29, rows), 0);
    ASSERT_EQ(second->CreateObjects(29, rows), 0);
    EXPECT_EQ(Scripts(first.Get()),
              std::vector<std::string>{
                  "RuleBinding column=c constraint_name=r constraint_schema=dbo object=T1 schema=dbo"});
    EXPECT_EQ(Scripts(second.Get()),
              std::vector<std::string>{
                  "RuleBinding column=c constraint_name=r constraint_schema=dbo object=T2 schema=dbo"});
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> rules;
    // Looks the rule up by schema and name in the session, since it isn't among either table's
    // scripts. A length of 1 shows that the second table made no duplicate.
    ASSERT_EQ(session->GetCachedObjects(10, "", "dbo", "r", rules.GetAddressOf(), 0), 0);
    int length = 0;
    rules->get_Length(&length);
    EXPECT_EQ(length, 1);
    IMVDBPtr<IMVDBUnknown> item;
    rules->get_Next(item.GetAddressOf());
    IMVDBPtr<IMVDBObjectInfo> rule;
    // The list hands out items as IMVDBUnknown, so the object interface must be queried before the
    // id can be read and passed to Describe.
    item->QueryInterface(IMVDBObjectInfo::GetIDI(), rule.GetVoidAddressOf());
    int32_t id = 0;
    ::GetParam(rule.Get(), "ObjectID", &id);
    // constraint_table_name is still T1: the later call for T2 left the shared rule as it was.
    EXPECT_EQ(Describe(session.Get(), id),
              "Rule clause=@v > 0 constraint_schema_name=dbo constraint_table_name=T1 object=r schema=dbo");
}

TEST_F(TablePartStylesheetsTest, TableNamesWithQuotesKeepTheirForeignKeys)
{
    Product(MVDB_DB_POSTGRESQL);
    // Holds both kinds of quote, so it can't be written as a single XPath 1.0 string literal, plus
    // a two-byte UTF-8 letter. Foreign key rows are kept only if fktable_name equals the table
    // name, so a name damaged on the way would lose the key.
    const std::string name = "O'Brien \"W\xC3\xA9ird\"";
    IMVDBPtr<CODBCTableInfo> table = NewTable("s", name.c_str());
    const std::string rows =
        "<Result><Row fk_name=\"fk\" pktable_name=\"p\" fktable_name=\"O'Brien &quot;W\xC3\xA9ird&quot;\" "
        "fkcolumn_name=\"a\" pkcolumn_name=\"b\"/></Result>";
    ASSERT_EQ(table->CreateObjects(22, rows.c_str()), 0);
    const std::vector<std::string> scripts = Scripts(table.Get());
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_NE(scripts[0].find("fk_table=" + name), std::string::npos) << scripts[0];
    EXPECT_NE(scripts[0].find("[REFERENCE column=a ref_column=b]"), std::string::npos) << scripts[0];
}

TEST_F(TablePartStylesheetsTest, ForeignKeyRuleCodesNameTheirRulesAndNoOtherCodeNamesOne)
{
    Product(MVDB_DB_POSTGRESQL);
    // Codes 0 to 4 have names, and anything else must give an empty one. The last entries contain
    // "=" and "|" to catch a lookup that searches a joined text such as "0=CASCADE|1=RESTRICT" for
    // a substring rather than comparing whole codes.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "CASCADE"},   {"1", "RESTRICT"}, {"2", "SET NULL"}, {"3", "NO ACTION"}, {"4", "SET DEFAULT"},
        {"", ""},           {"5", ""},         {"01", ""},        {"=", ""},          {"0=CASCADE|1", ""},
        {"|1=RESTRICT", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        IMVDBPtr<CODBCTableInfo> table = NewTable("s", "t");
        const std::string rows =
            std::string("<Result><Row fk_name=\"fk\" pktable_name=\"p\" fktable_name=\"t\" "
                        "fkcolumn_name=\"a\" pkcolumn_name=\"b\" delete_rule=\"") +
            c.first + "\" update_rule=\"" + c.first + "\"/></Result>";
        ASSERT_EQ(table->CreateObjects(22, rows.c_str()), 0);
        const std::vector<std::string> scripts = Scripts(table.Get());
        ASSERT_EQ(scripts.size(), 1u);
        // The text after the value is part of the search, so an empty rule is really tested:
        // "delete= enforced=" doesn't occur in "delete=CASCADE enforced=".
        EXPECT_NE(scripts[0].find(std::string("delete=") + c.second + " enforced="), std::string::npos)
            << scripts[0];
        EXPECT_NE(scripts[0].find(std::string("update=") + c.second + " ["), std::string::npos) << scripts[0];
    }
}

TEST_F(TablePartStylesheetsTest, MalformedRowsOrUnknownKindsFail)
{
    Product(MVDB_DB_UNKNOWN);
    IMVDBPtr<CODBCTableInfo> table = NewTable("S", "T");
    // The Row element is never closed, so this text isn't well-formed XML; the next call has valid
    // XML but a kind that isn't handled.
    EXPECT_EQ(table->CreateObjects(32, "<Result><Row index_name=\"x\"></Result>"), -1);
    EXPECT_EQ(table->CreateObjects(17, "<Result></Result>"), -1);
    EXPECT_EQ(table->CreateObjects(32, static_cast<const char*>(nullptr)), -1);
    // A failed call must leave no partly built scripts behind.
    EXPECT_TRUE(Scripts(table.Get()).empty());
}

TEST(TableInfoParamText, EscapesForStylesheetParameters)
{
    // The apostrophe is escaped twice, so one round of XML decoding still leaves "&apos;", while
    // the other markup characters are escaped once. Of the two control characters, which XML 1.0
    // forbids, 0x0C disappears and 0x10 becomes a marker word.
    EXPECT_EQ(CODBCTableInfo::EscapeXmlParamText("O'Brien & <\"x\">\x0C\x10"),
              "O&amp;apos;Brien &amp; &lt;&quot;x&quot;&gt;MIGRAVA_DATA_LINK_ESCAPE_REPLACER");
}

} // namespace

namespace
{

TEST(TablePartStylesheetFiles, CompileWithAnIndependentProcessor)
{
    // The shell's exit status tells whether the tool is on the path; without it the test is
    // skipped rather than failed.
    if (std::system("command -v xsltproc > /dev/null 2>&1") != 0)
        MV_SKIP_MISSING("xsltproc is not installed");
    const std::string folder = std::string(MV_SOURCE_DIR) + "/resources/tableparts/";
    const std::string rows = ::testing::TempDir() + "table_part_rows.xml";
    FILE* file = std::fopen(rows.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // An empty result is enough input, because only the exit status is checked: each stylesheet
    // must parse and run, whatever it writes.
    std::fputs("<Result></Result>\n", file);
    std::fclose(file);
    for (const char* name :
         {"UniqueConstraints", "CheckConstraints", "Comments", "RuleBindings", "DefaultBindings"})
    {
        const std::string command =
            "xsltproc '" + folder + name + ".xslt' '" + rows + "' > /dev/null 2> /dev/null";
        // A non-fatal check, so one broken stylesheet doesn't hide the others and the temporary
        // file is still removed. The name is printed because the tool's own messages are
        // discarded.
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
    }
    std::remove(rows.c_str());
}

} // namespace
