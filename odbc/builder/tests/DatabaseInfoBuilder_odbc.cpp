// The DatabaseInfo XML of the fixture sources: each table's body, the whole document over lists
// and over a kind mask, checked with xmllint, and a list that fails midway.
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "CODBCDatabaseSession.h"
#include "SourceFixtures.h"
#include "TestConnection.h"
#include "XMLDatabaseInfoBuilder.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <vector>
#include <unistd.h>

namespace
{

// Runs xmllint over a text with further arguments; its exit status and output.
std::pair<int, std::string> XmlLint(const std::string& xml, const std::string& arguments)
{
    // mkstemp overwrites the six X characters in place, so the path has to be a writable array;
    // each call gets a file of its own.
    char path[] = "/tmp/mv_dbinfo_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {-1, "mkstemp"};
    // The descriptor is not needed further, because the stream on the next line opens the file
    // again by name. That stream is a temporary, so the text is flushed and closed before xmllint
    // starts.
    close(fd);
    std::ofstream(path) << xml;
    // Error output is merged into standard output, so a failed check can print the reason xmllint
    // gave.
    const std::string command = "xmllint " + arguments + " " + path + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n = 0;
    // The output is read to its end before pclose, so xmllint is not cut off while writing.
    // Without a pipe the loop is skipped and the status becomes -1.
    while (pipe != nullptr && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    std::remove(path);
    return {status, output};
}

// The expression is put between single quotes for the shell, so it must not contain one itself;
// the callers quote XPath strings with double quotes. The exit status is dropped: when xmllint
// fails, its error text is returned and then differs from the expected value.
std::string XPath(const std::string& xml, const std::string& expression)
{
    std::string value = XmlLint(xml, "--xpath '" + expression + "'").second;
    // One line end from xmllint is removed, so a count printed as "3" plus a newline compares
    // equal to "3". Other line ends inside the value stay, which the comment texts below depend
    // on.
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// Hands out the first item of a list, then fails.
class CFailingList : public MVDBUnknownT<IMVDBListT<IMVDBObjectInfo>>
{
public:
    // The wrapper reads through the given list and shares its position: an item handed out here is
    // also used up for whoever else reads that list.
    explicit CFailingList(IMVDBListT<IMVDBObjectInfo>* inner) : m_inner(inner) {}
    int get_Length(int* count) override { return m_inner->get_Length(count); }
    int get_Next(IMVDBObjectInfo** item) override
    {
        // The counter goes up on each call, also on failing ones. Call one sees 0 and passes
        // through; call two sees 1, clears the item and returns -1.
        if (m_handed++ == 0)
            return m_inner->get_Next(item);
        *item = nullptr;
        return -1;
    }
    int Reset() override
    {
        // Starting over also restores the one good item, so a second pass fails at the same place
        // as the first.
        m_handed = 0;
        return m_inner->Reset();
    }
    int Add(IMVDBObjectInfo*) override { return -3; }
    int Clear() override { return -3; }
    int get_Statistics(int* first, int* second) override { return m_inner->get_Statistics(first, second); }
    int Load(const char*, const char*, const char*, bool) override { return -3; }
    int Load(const char*, const char*) override { return -3; }
    int SetTemplateNameCheck(bool) override { return 0; }

private:
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> m_inner;
    int m_handed = 0;
};

// The parameter is the name of an ODBC data source. It selects the connection and also, by
// comparison with "mv_pg", "mv_mysql" or "mv_sqlite", the expectations that differ between the
// servers.
class DatabaseInfoBuilderOdbc : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        log = new CKeptLog();
        // Installed before the session exists, so the trace also covers connecting and can be
        // shown when a check fails.
        SetGlobalLog(log.Get());
        // The source tables have to exist before a test lists them; an empty text means success.
        ASSERT_EQ(MvTest::EnsureSourceFixture(GetParam()), "");
        session = new CODBCDatabaseSession();
        session->SetDataSourceName(GetParam().c_str());
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        // The option is passed by address as a bool and set before Connect, so the session
        // connects with object precaching already off.
        const bool precache = false;
        ::SetParam(session.Get(), "PRECACHE_OBJECTS", &precache);
        ASSERT_EQ(session->Connect(), 0);
    }
    void TearDown() override
    {
        // This also runs when SetUp stopped early, with a session that may be empty. The session
        // goes first, while the log is still installed; the global pointer is then reset because
        // the log is released with the fixture object.
        session.Clear();
        SetGlobalLog(nullptr);
    }

    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> Tables()
    {
        // On PostgreSQL the fixture tables are found by their own schema and any name. The other
        // sources are searched in any schema by the name prefix, which keeps unrelated tables out.
        const char* schema = GetParam() == "mv_pg" ? MvTest::kPgFixtureSchemaA : "%";
        const std::string pattern = GetParam() == "mv_pg" ? "%" : std::string(MvTest::kFixturePrefix) + "%";
        IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
        // A failure is recorded without leaving the function, so the list may come back empty;
        // callers that go on to use it check that first.
        EXPECT_EQ(session->get_Objects(0, "", schema, pattern.c_str(), list.GetAddressOf(), 0), 0);
        return list;
    }

    // Members are destroyed in reverse order, so the log declared here outlives the session
    // declared after it.
    IMVDBPtr<CKeptLog> log;
    IMVDBPtr<CODBCDatabaseSession> session;
};

// Cases about the PostgreSQL catalog alone.
class DatabaseInfoBuilderOnPg : public DatabaseInfoBuilderOdbc
{
};

} // namespace

// Takes the tables one at a time through GetTable, without Build, so each body has to be a
// well-formed document in itself.
TEST_P(DatabaseInfoBuilderOdbc, EveryTableBodyIsWellFormedWithItsSectionsInOrder)
{
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list = Tables();
    ASSERT_TRUE(list);
    CXMLDatabaseInfoBuilder builder(session.Get());
    int tables = 0;
    bool weird = false;
    for (;;)
    {
        IMVDBPtr<IMVDBObjectInfo> table;
        // An error code ends the loop just like the end of the list does; the count after the loop
        // catches a list that stops before three tables.
        if (list->get_Next(table.GetAddressOf()) != 0 || !table)
            break;
        ++tables;
        std::string xml;
        ASSERT_EQ(builder.GetTable(table.Get(), xml, false), 0);
        const auto lint = XmlLint(xml, "--noout");
        EXPECT_EQ(lint.first, 0) << lint.second << "\n" << xml;
        // Each section must start after the one before it. The search begins with 0, which no
        // section can hold because the table's own start tag comes first.
        size_t last = 0;
        for (const char* section :
             {"<Columns>", "<ForeignKeys>", "<Indexes>", "<PrimaryKeys>", "<UniqueConstraints>",
              "<CheckConstraints>", "<Comments>", "<SqlScripts>"})
        {
            const size_t at = xml.find(section);
            // All eight sections are required for each table, including those that would be empty.
            // The test stops here, as a missing section would put npos into last and make the
            // following order checks meaningless.
            ASSERT_NE(at, std::string::npos) << section << " in " << xml;
            EXPECT_GT(at, last) << section;
            last = at;
        }
        EXPECT_NE(xml.find("<Column "), std::string::npos) << xml;
        EXPECT_NE(xml.find(" completeName=\""), std::string::npos) << xml;
        // The name is searched in its escaped form, with the quotes as entities and the accented
        // letter as its two UTF-8 bytes. The hex escape ends before the "i", which is no hex
        // digit. The last quote closes the attribute, so the name must end there.
        if (xml.find("O&apos;Brien &quot;W\xC3\xA9ird&quot;\"") != std::string::npos)
            weird = true;
    }
    EXPECT_GE(tables, 3);
    EXPECT_TRUE(weird) << "the table with a quote, a space and a non-ASCII letter";
}

TEST_P(DatabaseInfoBuilderOdbc, DocumentOverListsAndOverAKindMask)
{
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> tables = Tables();
    ASSERT_TRUE(tables);
    CXMLDatabaseInfoBuilder builder(session.Get());
    // Only the first of the twelve list positions is filled; each of the others is absent and must
    // leave no trace in the document.
    ASSERT_EQ(builder.Build(tables.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, false),
              0);
    const std::string xml = builder.get_Xml();
    const auto lint = XmlLint(xml, "--noout");
    ASSERT_EQ(lint.first, 0) << lint.second << "\n" << xml.substr(0, 4000);
    // The error text must be well-formed whether or not it has entries; that it is empty is
    // required only of the build by mask further down.
    EXPECT_EQ(XmlLint(builder.get_Errors(), "--noout").first, 0) << builder.get_Errors();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix: nothing, not even an XML declaration, may come before the root element.
    EXPECT_EQ(xml.rfind("<DatabaseInfo DatabaseName=\"", 0), 0u);
    EXPECT_NE(xml.find("<DataTypes><DataType "), std::string::npos);
    EXPECT_NE(xml.find("<Tables><Table "), std::string::npos);
    // An absent list writes no section.
    EXPECT_EQ(xml.find("<Views>"), std::string::npos);

    if (GetParam() == "mv_pg")
    {
        // The start value lies above 2147483647, the largest signed 32-bit number, so a value
        // squeezed through such an integer on its way would show up here.
        const std::string column = "//Table[@name=\"t_big\"]/Columns/Column[@name=\"id\"]";
        EXPECT_EQ(XPath(xml, "string(" + column + "/@identity_start)"), "3000000001")
            << XPath(xml, column) << log->trace.substr(0, 20000);
        const std::string types = "//Table[@name=\"t_types\"]/Columns/Column";
        EXPECT_EQ(XPath(xml, "string(" + types + "[@name=\"c_num\"]/DataType/@completeName)"),
                  "NUMERIC(10,2)");
        EXPECT_EQ(XPath(xml, "string(" + types + "[@name=\"c_int\"]/@nullable)"), "0");
        EXPECT_EQ(XPath(xml, "string(" + types + "[@name=\"c_int\"]/@default)"), "5");
        EXPECT_EQ(XPath(xml, "string(" + types + "[@name=\"id\"]/@identity_inc)"), "5");
        // The name with a space goes through the document unchanged and unquoted, with its schema
        // in a separate attribute.
        EXPECT_EQ(XPath(xml, "string(//Table[@name=\"with space\"]/@schema)"), "mv_src_a");
        // The table's parts are its script objects, with their names, columns, rules and texts whole.
        const std::string child = "//Table[@name=\"k_child\"]/SqlScripts/";
        EXPECT_EQ(XPath(xml, "count(" + child + "ForeignKey)"), "3");
        EXPECT_EQ(XPath(xml, "string(" + child + "ForeignKey[@fk_name=\"k_child_parent_fk\"]/@delete)"),
                  "CASCADE");
        EXPECT_EQ(XPath(xml, "string(" + child + "ForeignKey[@fk_name=\"k_child_up_fk\"]/@deferrability)"),
                  "5");
        EXPECT_EQ(XPath(xml, "string(" + child + "PrimaryKey/REFERENCE/@column)"), "id");
        // In this entry index_type carries the condition of a partial index as text. The ">" is
        // escaped in the document and comes back plain through XPath.
        EXPECT_EQ(XPath(xml, "string(" + child + "Index[@name=\"k_child_partial_ux\"]/@index_type)"),
                  "pa > 0");
        // For an index on an expression, the first ON element is marked with expr="yes".
        EXPECT_EQ(XPath(xml, "string(" + child + "Index[@name=\"k_child_expr_ix\"]/ON[1]/@expr)"), "yes");
        // An empty column attribute picks the comment on the table itself, not one on a column.
        // The clause keeps the apostrophe doubled, as in an SQL literal. Its line break survives
        // only if written as a character reference, because an XML parser turns a raw newline in
        // an attribute into a space.
        EXPECT_EQ(XPath(xml, "string(" + child + "Comment[@column=\"\"]/@clause)"),
                  "child''s rows\nsecond line");
        EXPECT_EQ(XPath(xml, "count(//Table[@name=\"k_parent\"]/SqlScripts/CheckConstraint)"), "2");
    }
    if (GetParam() == "mv_mysql")
    {
        const std::string child = "//Table[@name=\"fx_child\"]/SqlScripts/";
        EXPECT_EQ(XPath(xml, "count(" + child + "ForeignKey)"), "2");
        // XPath counts from 1, so ON[2] is the second column of the index, the one with descending
        // order.
        EXPECT_EQ(XPath(xml, "string(" + child + "Index[@name=\"fx_child_multi_ix\"]/ON[2]/@order)"), "DESC");
        EXPECT_EQ(XPath(xml, "string(" + child + "Comment[@column=\"note\"]/@clause)"),
                  "it''s a note\nsecond line");
    }

    // The mask is 1 + 4 = 5, tables and views, and the builder now asks the session for the lists
    // itself. The same builder is used again, so nothing of the first document or its errors may
    // remain.
    ASSERT_EQ(builder.Build((1u << 0) | (1u << 2), true), 0);
    const std::string masked = builder.get_Xml();
    EXPECT_EQ(XmlLint(masked, "--noout").first, 0) << masked.substr(0, 4000);
    EXPECT_NE(masked.find("<Tables><Table "), std::string::npos);
    // Views are read on MariaDB and PostgreSQL; SQLite does not list them (300): no section, no error.
    if (GetParam() != "mv_sqlite")
        EXPECT_NE(masked.find("<Views><View id=\""), std::string::npos) << masked;
    else
        EXPECT_EQ(masked.find("<Views>"), std::string::npos) << masked;
    // An exact comparison: a kind that the source does not support must not leave an entry either.
    EXPECT_EQ(builder.get_Errors(), "<Errors></Errors>");
    EXPECT_EQ(masked.find("<Columns>"), std::string::npos) << "brief";
}

TEST_P(DatabaseInfoBuilderOdbc, AKindMaskChoosesTheSections)
{
    CXMLDatabaseInfoBuilder builder(session.Get());
    // With no bit set the document still has its DataTypes section, and that section is the root's
    // only child.
    ASSERT_EQ(builder.Build(0u, true), 0);
    const std::string typesOnly = builder.get_Xml();
    EXPECT_EQ(XmlLint(typesOnly, "--noout").first, 0);
    EXPECT_EQ(XPath(typesOnly, "count(/DatabaseInfo/*)"), "1");
    EXPECT_EQ(XPath(typesOnly, "count(/DatabaseInfo/DataTypes)"), "1");

    ASSERT_EQ(builder.Build(0x1u, true), 0);
    const std::string tables = builder.get_Xml();
    EXPECT_EQ(XmlLint(tables, "--noout").first, 0);
    // Child 1 is DataTypes, so the first section chosen by the mask is child 2.
    EXPECT_EQ(XPath(tables, "name(/DatabaseInfo/*[2])"), "Tables");
    // The closing quote ties the match to the end of an attribute value, and the short ending fits
    // both t_types and fx_types, so one check serves the sources with either name.
    EXPECT_NE(tables.find("_types\""), std::string::npos);

    // Exceptions are a kind no source here lists: no section and no error entry.
    ASSERT_EQ(builder.Build(0x8000u, true), 0);
    EXPECT_EQ(XPath(builder.get_Xml(), "count(/DatabaseInfo/*)"), "1");
    EXPECT_EQ(builder.get_Errors(), "<Errors></Errors>");

    std::string one;
    // A pattern that matches nothing is a success with empty text, not an error. Mode 1 asks for
    // the listing without bodies.
    EXPECT_EQ(builder.GetObjectsXmlByKind(0, one, 1, "%", "no_such_table"), 0);
    EXPECT_EQ(one, "");
}

// Sections only the kind-mask form writes, user accounts and user-defined types, before the
// sequences as the mask's order has them.
TEST_P(DatabaseInfoBuilderOnPg, AKindMaskWritesTypesAndSequences)
{
    // A second connection creates the objects after the session has connected. They can appear in
    // the document only if the lists are read when Build asks for them, not at Connect.
    MvTest::CTestConnection server;
    ASSERT_EQ(server.Connect("mv_pg"), "");
    // The schema is dropped first, so that leftovers of an interrupted run do not make the CREATE
    // statements fail.
    for (const char* statement :
         {"DROP SCHEMA IF EXISTS mv_h22_mask CASCADE", "CREATE SCHEMA mv_h22_mask",
          "CREATE TYPE mv_h22_mask.\"P t\" AS (x integer)", "CREATE SEQUENCE mv_h22_mask.sq START 7"})
        ASSERT_EQ(server.Execute(statement), "") << statement;
    CXMLDatabaseInfoBuilder builder(session.Get());
    // The bits 4, 5 and 12 give 16 + 32 + 4096 = 4144: user accounts, sequences and user-defined
    // types.
    ASSERT_EQ(builder.Build((1u << 4) | (1u << 5) | (1u << 12), true), 0);
    const std::string xml = builder.get_Xml();
    // The text has been copied, so the schema can go before the checks, and a failed expectation
    // below does not leave it on the server.
    EXPECT_EQ(server.Execute("DROP SCHEMA mv_h22_mask CASCADE"), "");
    EXPECT_EQ(XmlLint(xml, "--noout").first, 0) << xml.substr(0, 4000);
    // Kind 12 stands before kind 5 here: sections follow the builder's own order, not the bit
    // numbers.
    EXPECT_EQ(XPath(xml, "name(/DatabaseInfo/*[2])"), "UserAccounts");
    EXPECT_EQ(XPath(xml, "name(/DatabaseInfo/*[3])"), "UserDefinedTypes");
    EXPECT_EQ(XPath(xml, "name(/DatabaseInfo/*[4])"), "Sequences");
    // DataTypes plus the three chosen sections, so no further section slipped in.
    EXPECT_EQ(XPath(xml, "count(/DatabaseInfo/*)"), "4");
    // The server's roles, the test user's among them.
    EXPECT_EQ(XPath(xml, "count(//UserAccounts/*[@name=\"" + MvTest::EnvText("MV_TEST_USER") + "\"])"), "1");
    // The type name has a capital letter and a space, so it also shows that the name is neither
    // folded to lower case nor cut.
    EXPECT_EQ(XPath(xml, "count(//UserDefinedTypes/*[@schema=\"mv_h22_mask\" and @name=\"P t\"])"), "1");
    EXPECT_EQ(XPath(xml, "count(//Sequences/*[@schema=\"mv_h22_mask\" and @name=\"sq\"])"), "1");
    EXPECT_EQ(builder.get_Errors(), "<Errors></Errors>");
}

// Types of the PostgreSQL catalog.
TEST_P(DatabaseInfoBuilderOnPg, SourceTypesMapToTargetDataTypes)
{
    CXMLDatabaseInfoBuilder builder(session.Get());
    DB_VERSION_INFO mysql;
    mysql.primary.DbmsType = 4;
    mysql.primary.SubType = -1;
    mysql.primary.MajorVersion = 5;
    mysql.primary.MinorVersion = 1;
    std::string out;
    // The empty canonical name makes the builder look it up. The numbers are length 0, precision
    // 10 and scale 0, and a result of 0 or more counts as success.
    ASSERT_GE(builder.GetDBMSToDBMSDataTypeMapping(mysql, "int4", "", 0, 10, 0, out), 0);
    // The result is a row of DataType elements without a common root, which is not a document; the
    // r element is added only so that xmllint can read it.
    EXPECT_EQ(XmlLint("<r>" + out + "</r>", "--noout").first, 0) << out;
    EXPECT_NE(out.find("<DataType name=\"INT4\" type=\"INTEGER\" precision=\"10\""), std::string::npos)
        << out;
    ASSERT_GE(builder.GetDBMSToDBMSDataTypeMapping(mysql, "numeric", "", 0, 10, 2, out), 0);
    EXPECT_EQ(XmlLint("<r>" + out + "</r>", "--noout").first, 0) << out;
    EXPECT_NE(out.find("<DataType "), std::string::npos) << out;

    // The target's types first, then the source's own, with the column's precision and scale.
    EXPECT_NE(out.find("precision=\"10\" minScale=\"0\" maxScale=\"2\""), std::string::npos) << out;
    // The source's own record comes last, after the target types, so last() selects it by
    // position.
    EXPECT_EQ(XPath("<r>" + out + "</r>", "string(/r/DataType[last()]/@name)"), "NUMERIC") << out;
    // Both sides are strings and compare character by character. That is enough here: "0" and "1"
    // fail, while "2" and also "10", which extends "1", are greater.
    EXPECT_GT(XPath("<r>" + out + "</r>", "count(/r/DataType)"), "1") << out;

    // A builder made without a session has no source product to map from, so it must answer -4
    // instead of using the session.
    CXMLDatabaseInfoBuilder detached;
    EXPECT_EQ(detached.GetDBMSToDBMSDataTypeMapping(mysql, "int4", "", 0, 10, 0, out), -4);
}

TEST_P(DatabaseInfoBuilderOdbc, AListFailingMidwayLeavesNoDocument)
{
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> tables = Tables();
    ASSERT_TRUE(tables);
    // The first table is delivered normally and the second request fails, so the builder has
    // already begun the section when the error arrives.
    IMVDBPtr<CFailingList> failing(new CFailingList(tables.Get()));
    CXMLDatabaseInfoBuilder builder(session.Get());
    EXPECT_EQ(builder.Build(failing.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, true),
              -1);
    // What was written before the failure is thrown away too, so a caller cannot mistake half a
    // document for a whole one.
    EXPECT_EQ(builder.get_Xml(), "");
    // The reason is kept in the error text, which must itself be well-formed and name the section
    // whose list failed.
    EXPECT_EQ(XmlLint(builder.get_Errors(), "--noout").first, 0);
    EXPECT_NE(
        builder.get_Errors().find("<ErrorInfo Code=\"-1\" Description=\"Cannot retrieve list of Tables.\""),
        std::string::npos)
        << builder.get_Errors();
}

TEST_P(DatabaseInfoBuilderOdbc, CommentsAreLeftOutWhenNotConverted)
{
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> tables = Tables();
    IMVDBPtr<IMVDBObjectInfo> table;
    // The first table is enough, since a full body otherwise has a Comments section for each
    // table, even one without comments.
    ASSERT_EQ(tables->get_Next(table.GetAddressOf()), 0);
    // The option is changed on a session that is already connected and must take effect for a body
    // written afterwards.
    const bool off = false;
    ::SetParam(session.Get(), "CONVERT_COMMENTS", &off);
    CXMLDatabaseInfoBuilder builder(session.Get());
    std::string xml;
    ASSERT_EQ(builder.GetTable(table.Get(), xml, false), 0);
    EXPECT_EQ(xml.find("<Comments>"), std::string::npos);
    // The section after Comments must still be there, so the option removes just that one and does
    // not cut the body short.
    EXPECT_NE(xml.find("<SqlScripts>"), std::string::npos);
}

namespace
{

// Each column of a table body as one line: its attributes, then its DataType's, by name.
std::vector<std::string> ColumnLines(const std::string& xml)
{
    std::vector<std::string> lines;
    // NONET forbids network access while parsing. A text that cannot be parsed gives no lines,
    // which then differ from the expected ones.
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "t.xml", "UTF-8", XML_PARSE_NONET);
    if (doc == nullptr)
        return lines;
    const auto attributes = [](xmlNode* node)
    {
        // The map orders the attributes by name, so their order in the document has no influence
        // on the comparison.
        std::map<std::string, std::string> sorted;
        for (xmlAttr* a = node->properties; a != nullptr; a = a->next)
        {
            // The call returns a copy that must be freed, or null for an attribute without
            // content, which is why null becomes an empty text below.
            xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
            const std::string name = reinterpret_cast<const char*>(a->name);
            // These three attributes are left out of the lines, so the comparison does not notice
            // a change in them.
            if (name != "id" && name != "NeedDepend" && name != "UserType")
                sorted[name] = value != nullptr ? reinterpret_cast<const char*>(value) : "";
            xmlFree(value);
        }
        std::string text;
        // Each pair starts with a space, so a line begins with one too: " name=c_char nullable=1".
        for (const auto& kv : sorted)
            text += " " + kv.first + "=" + kv.second;
        return text;
    };
    // Only direct children of the root named Columns are visited, so elements deeper inside other
    // sections cannot add lines.
    for (xmlNode* section = xmlDocGetRootElement(doc)->children; section != nullptr; section = section->next)
        if (section->type == XML_ELEMENT_NODE && xmlStrcmp(section->name, BAD_CAST "Columns") == 0)
            for (xmlNode* column = section->children; column != nullptr; column = column->next)
            {
                // Text nodes, such as white space between elements, also stand in this list and
                // are skipped.
                if (column->type != XML_ELEMENT_NODE)
                    continue;
                std::string line = attributes(column);
                // The type follows after a bar, giving " name=c_date nullable=1 |
                // completeName=DATE ...". A column with several DataType children would get one
                // such part for each.
                for (xmlNode* type = column->children; type != nullptr; type = type->next)
                    if (type->type == XML_ELEMENT_NODE && xmlStrcmp(type->name, BAD_CAST "DataType") == 0)
                        line += " |" + attributes(type);
                lines.push_back(line);
            }
    // The lines hold copies of the values, so the tree can be freed before they are returned.
    xmlFreeDoc(doc);
    return lines;
}

} // namespace

// Every column of the fixture's types table as the test created it: name, nullability, default,
// identity, type with its sizes and the complete type text.
TEST_P(DatabaseInfoBuilderOdbc, EveryColumnOfTheTypesTableIsWhatTheFixtureCreated)
{
    const bool pg = GetParam() == "mv_pg";
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    // The table is asked for by its exact name instead of a prefix, so the first item of the list
    // is the one compared.
    ASSERT_EQ(session->get_Objects(0, "", pg ? MvTest::kPgFixtureSchemaA : "%", pg ? "t_types" : "fx_types",
                                   list.GetAddressOf(), 0),
              0);
    IMVDBPtr<IMVDBObjectInfo> table;
    ASSERT_EQ(list->get_Next(table.GetAddressOf()), 0);
    CXMLDatabaseInfoBuilder builder(session.Get());
    std::string xml;
    ASSERT_EQ(builder.GetTable(table.Get(), xml, false), 0);
    const std::vector<std::string> lines = ColumnLines(xml);
    // All lines are joined for the failure message, which then shows the full actual result in
    // readable form.
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    // One entry stands for one column; neighbouring string pieces join into one entry until a
    // comma, so a lost comma would merge two columns. In the identity entries identity_start is
    // one more than identity_max whatever the increment is: 105 gives 106 with increment 5, and 2
    // gives 3 with increment 1.
    std::vector<std::string> expected;
    if (GetParam() == "mv_pg")
        expected = {
            " identity_generated=ALWAYS identity_inc=5 identity_max=105 identity_max_value= "
            "identity_min_value= identity_start=106 name=id nullable=0 | completeName=INTEGER "
            "createParams=INT4 fixedPrecScale=No maxScale=0 minScale=0 name=INTEGER precision=32 "
            "type=INTEGER",
            " name=c_char nullable=1 | completeName=CHAR(10) createParams=CHAR length=10 name=CHAR type=CHAR",
            " default='it''s'::character varying name=c_varchar nullable=1 | completeName=VARCHAR(20) "
            "createParams=VARCHAR length=20 name=VARCHAR type=VARCHAR",
            " name=c_text nullable=1 | completeName=TEXT createParams=TEXT name=TEXT type=LONG VARCHAR",
            " default=1.50 name=c_num nullable=1 | completeName=NUMERIC(10,2) createParams=NUMERIC "
            "fixedPrecScale=No maxScale=2 minScale=2 name=NUMERIC precision=10 type=NUMERIC",
            " default=5 name=c_int nullable=0 | completeName=INTEGER createParams=INT4 fixedPrecScale=No "
            "maxScale=0 minScale=0 name=INTEGER precision=32 type=INTEGER",
            " name=c_big nullable=1 | completeName=BIGINT createParams=INT8 fixedPrecScale=No maxScale=0 "
            "minScale=0 name=BIGINT precision=64 type=BIGINT",
            " name=c_small nullable=1 | completeName=SMALLINT createParams=INT2 fixedPrecScale=No maxScale=0 "
            "minScale=0 name=SMALLINT precision=16 type=SMALLINT",
            " name=c_real nullable=1 | completeName=REAL createParams=FLOAT4 fixedPrecScale=No name=REAL "
            "precision=24 type=REAL",
            " name=c_double nullable=1 | completeName=DOUBLE PRECISION createParams=FLOAT8 fixedPrecScale=No "
            "name=DOUBLE PRECISION precision=53 type=DOUBLE",
            " default=true name=c_bool nullable=1 | completeName=BOOLEAN createParams=BOOL name=BOOLEAN "
            "type=BIT",
            " name=c_date nullable=1 | completeName=DATE createParams=DATE name=DATE type=DATE",
            // A time's fraction digits stand as maxScale (the catalog's name keeps none).
            " default=CURRENT_TIMESTAMP name=c_ts nullable=1 | completeName=TIMESTAMP createParams=TIMESTAMP "
            "maxScale=3 name=TIMESTAMP type=TIMESTAMP",
            " name=c_tstz nullable=1 | completeName=TIMESTAMP createParams=TIMESTAMPTZ maxScale=6 "
            "name=TIMESTAMP type=TIMESTAMP",
            " name=c_time nullable=1 | completeName=TIME createParams=TIME maxScale=6 name=TIME type=TIME",
            " name=c_bytea nullable=1 | completeName=BYTEA createParams=BYTEA name=BYTEA type=LONG VARBINARY",
            " name=c_uuid nullable=1 | completeName=UUID createParams=UUID name=UUID type=UUID",
            " name=c_json nullable=1 | completeName=TEXT createParams=JSON name=TEXT type=LONG VARCHAR",
            " name=c_jsonb nullable=1 | completeName=TEXT createParams=JSONB name=TEXT type=LONG VARCHAR",
            " name=c_numarr nullable=1 | completeName=NUMERIC(10,2)[] createParams=NUMERIC()[] "
            "fixedPrecScale=No leading_precision=2 maxScale=2 minScale=2 name=NUMERIC()[] precision=10 "
            "type=NUMERIC()[]",
            " name=c_vcarr nullable=1 | completeName=CHARACTER VARYING(20)[] createParams=CHARACTER "
            "VARYING()[] length=20 name=CHARACTER VARYING()[] type=CHARACTER VARYING()[]",
            " name=c_intarr nullable=1 | completeName=INTEGER[] createParams=INTEGER[] name=INTEGER[] "
            "type=INTEGER[]",
        };
    else if (GetParam() == "mv_mysql")
        expected = {
            // MariaDB's driver reports an AUTO_INCREMENT column nullable; its key makes it NOT NULL.
            " identity_generated=BY DEFAULT identity_inc=1 identity_max=2 identity_max_value= "
            "identity_min_value= identity_start=3 name=id nullable=1 | completeName=INT createParams=INT "
            "fixedPrecScale=No maxScale=0 minScale=0 name=INT precision=10 type=INTEGER",
            " name=c_char nullable=1 | completeName=CHAR(10) createParams=CHAR length=10 name=CHAR type=CHAR",
            " default='it''s' name=c_varchar nullable=1 | completeName=VARCHAR(20) createParams=VARCHAR "
            "length=20 name=VARCHAR type=VARCHAR",
            " name=c_text nullable=1 | completeName=TEXT createParams=TEXT length=65535 name=TEXT type=LONG "
            "VARCHAR",
            " default=1.50 name=c_num nullable=1 | completeName=DECIMAL(10,2) createParams=DECIMAL "
            "fixedPrecScale=No maxScale=2 minScale=2 name=DECIMAL precision=10 type=DECIMAL",
            " default=5 name=c_int nullable=0 | completeName=INT createParams=INT fixedPrecScale=No "
            "maxScale=0 minScale=0 name=INT precision=10 type=INTEGER",
            " name=c_big nullable=1 | completeName=BIGINT createParams=BIGINT fixedPrecScale=No maxScale=0 "
            "minScale=0 name=BIGINT precision=19 type=BIGINT",
            " name=c_date nullable=1 | completeName=DATE createParams=DATE length=10 name=DATE type=DATE",
            " default=CURRENT_TIMESTAMP name=c_ts nullable=1 | completeName=DATETIME createParams=DATETIME "
            "fixedPrecScale=No name=DATETIME precision=19 type=TIMESTAMP",
            " name=c_json nullable=1 | completeName=LONGTEXT createParams=LONGTEXT length=-1 name=LONGTEXT "
            "type=LONG VARCHAR",
            // The driver's one-character column: the values stand beside it.
            " default='a' name=c_enum nullable=1 values='a','b' | completeName=NATIONAL CHAR(1) "
            "createParams=ENUM length=1 name=NATIONAL CHAR type=WCHAR",
        };
    else
        // The SQLite driver reports the rowid key nullable and without identity, "NULL" for a
        // missing default and 10 decimal digits for every type; "VARCHAR()" has no catalog
        // record that would fill in its length.
        expected = {
            " default=NULL name=id nullable=1 | completeName=INTEGER createParams=INTEGER fixedPrecScale=No "
            "maxScale=10 minScale=10 name=INTEGER precision=9 type=INTEGER",
            " default='abc' name=c_varchar nullable=1 | completeName=VARCHAR createParams=VARCHAR() "
            "fixedPrecScale=No maxScale=10 minScale=10 name=VARCHAR() precision=20 type=VARCHAR",
            " default=NULL name=c_num nullable=1 | completeName=NUMERIC createParams=NUMERIC() "
            "fixedPrecScale=No maxScale=2 minScale=2 name=NUMERIC() precision=10 type=NUMERIC",
            " default=5 name=c_int nullable=0 | completeName=INT createParams=INT fixedPrecScale=No "
            "maxScale=10 minScale=10 name=INT precision=9 type=INTEGER",
            " default=NULL name=c_text nullable=1 | completeName=TEXT createParams=TEXT fixedPrecScale=No "
            "maxScale=10 minScale=10 name=TEXT precision=0 type=LONG VARCHAR",
            " default=NULL name=c_date nullable=1 | completeName=DATE createParams=DATE fixedPrecScale=No "
            "maxScale=10 minScale=10 name=DATE precision=0 type=DATE",
            " default=NULL name=c_blob nullable=1 | completeName=BLOB createParams=BLOB fixedPrecScale=No "
            "maxScale=10 minScale=10 name=BLOB precision=0 type=BINARY",
        };
    // Comparing whole vectors also fixes the number of columns and their order in the table.
    EXPECT_EQ(lines, expected) << all;
}

// The test name's ending is the parameter without its first three characters, so "mv_pg" becomes
// "pg". The endings must differ from each other and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sources, DatabaseInfoBuilderOdbc,
                         ::testing::Values("mv_pg", "mv_mysql", "mv_sqlite"),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         { return info.param.substr(3); });
// The derived fixture needs its own instantiation, and with this single value its tests run
// against PostgreSQL only. The prefix Sources can be used twice because the suites differ.
INSTANTIATE_TEST_SUITE_P(Sources, DatabaseInfoBuilderOnPg, ::testing::Values("mv_pg"),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         { return info.param.substr(3); });
