// The program's stylesheets over a real PostgreSQL session loaded as the program loads it: the
// type mapping of the "urn:DatabaseInfo" functions, and the dependency stylesheet whose parser
// the driver hands to the session's library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <tuple>

#include "DbmsCatalog.h"
#include "MVDBOptionAccess.h"
#include "MVXslt.h"
#include "Migrava.h"
#include "MigravaTransforms.h"
#include "SessionLibrary.h"
#include "TestConnection.h"

namespace
{

// Each test gets its own connection, its own library and a session opened through that library.
// MapTypes and ColumnOption report a failed step as a text such as "no column" instead of
// asserting, so the failure shows up as the wrong value in the caller's comparison.
class SessionStylesheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MV_SKIP_WITHOUT_TEST_DATABASES();
        ASSERT_EQ("", m_db.Connect("mv_pg"));
        m_session = m_library.Connect("mv_pg", MvTest::EnvText("MV_TEST_USER"));
        ASSERT_TRUE(m_session);
        // The target has to be set before a test maps types: MySQL is why int4 is expected to
        // become INT and numeric to become NUMERIC(10,2).
        DB_VERSION_INFO target = FindDbmsByName("MySQL").version;
        ASSERT_EQ(0, (SetParam<IMVDBDatabaseSession, DB_VERSION_INFO>(m_session.Get(), "TargetDB", &target)));
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp skipped or stopped at a failed assertion, and then there
        // may be no session to disconnect.
        if (m_session)
            m_session->Disconnect();
        m_session.Clear();
    }

    // The target type of each data_type element of input through the program's type mapping.
    std::string MapTypes(const std::string& input, const std::string& options)
    {
        // The wrapper writes one mapped type and a "|" for each data_type, in document order, and
        // then the result of one direct call of the mapping range function. Two elements therefore
        // give "T1|T2|" followed by the range text.
        std::string sheet =
            "<xslt:stylesheet version=\"1.0\" xmlns:xslt=\"http://www.w3.org/1999/XSL/Transform\" "
            "xmlns:dbinfo=\"urn:DatabaseInfo\" extension-element-prefixes=\"dbinfo\">"
            "<xslt:import href=\"TypeMapping.xslt\"/><xslt:output method=\"text\"/>"
            "<xslt:template match=\"/\"><xslt:for-each select=\"//data_type\">"
            "<xslt:call-template name=\"GetTargetColumnType\"><xslt:with-param name=\"data_type\" "
            "select=\".\"/></xslt:call-template><xslt:text>|</xslt:text></xslt:for-each>"
            "<xslt:value-of select=\"dbinfo:GetDBMSToDBMSDataTypeMappingRange(0, 0, 0, 0, 'int4', '', 0, 10, "
            "0)\"/></xslt:template></xslt:stylesheet>";
        // The import has to be replaced by the text of the resource before the sheet is loaded,
        // since TypeMapping.xslt is named without any path.
        if (MigravaXslt::InlineImports(sheet) != 0)
            return "imports failed";
        const std::shared_ptr<xml::XMLTransformer> transformer = xml::CreateXMLTransformer();
        if (!transformer->LoadStylesheet(sheet))
            return "load failed: " + transformer->GetLastErrorText();
        // With empty options the parameter is not set at all, so the sheet runs with whatever it
        // does by default.
        if (!options.empty())
            transformer->SetDocumentParameter("Options", options);
        if (!transformer->LoadInput(input, "") ||
            !transformer->Transform(MigravaXslt::SessionExtensions(m_session.Get())))
            return "failed: " + transformer->GetLastErrorText();
        return transformer->GetResult();
    }

    // Finds the column's id in the dependency text, asks the session for the object with that id
    // and reads the option from it. MakeDependency has to run first. The name goes into the
    // pattern unescaped, so it must hold no regex characters.
    std::string ColumnOption(const std::string& column, const char* option)
    {
        // [^>]* cannot leave the tag, so id and name belong to the same Column element, and id has
        // to stand before name. The first column of that name wins, whatever its table.
        const std::regex pattern("<Column [^>]*id=\"([0-9]+)\"[^>]*name=\"" + column + "\"");
        std::smatch match;
        const std::string& text = Migrava::GetDependencyText();
        if (!std::regex_search(text, match, pattern))
            return "no column";
        IMVDBObjectInfo* found = nullptr;
        if (m_session->get_ObjectId(std::atoi(match[1].str().c_str()), &found) != 0 || found == nullptr)
            return "no object";
        IMVDBPtr<IMVDBObjectInfo> object;
        object.Attach(found);
        std::string value;
        ::GetOption<std::string>(object.Get(), option, &value);
        // An option that is not set comes back as an empty string, which the test of the unmapped
        // column relies on.
        return value;
    }

    MvTest::CTestConnection m_db;
    MvMigravaTest::CSessionLibrary m_library;
    // Declared after m_library, so that it is destroyed before the library even if it still holds
    // the session.
    IMVDBPtr<IMVDBDatabaseSession> m_session;
};

TEST_F(SessionStylesheetTest, TargetColumnTypesComeFromTheTypeMappingForTheSessionTarget)
{
    // Sizes are not part of the name; the internal type picks the user's entries.
    const std::string input =
        "<Types>"
        "<data_type><t><T>int4</T></t></data_type>"
        "<data_type><t><T>varchar</T><length>20</length></t></data_type>"
        "<data_type><t><T>numeric</T><precision>10</precision><scale>2</scale></t></data_type>"
        "<data_type><t><T>int4</T><MVDBType>INTEGER</MVDBType></t></data_type>"
        "</Types>";
    // Only the start of the element is given. The tests look for the whole text at position 0, so
    // attributes after precision are free to change.
    const std::string range = "<DataType name=\"INT4\" type=\"INTEGER\" precision=\"10\"";
    std::string result = MapTypes(input, "");
    EXPECT_EQ(0u, result.find("INT|VARCHAR(20)|NUMERIC(10,2)|INT|" + range)) << result;
    // The first entry that maps the column wins; a column no entry maps keeps its default type.
    const std::string options = "<Options><DatabaseInfo DbmsType=\"7\"><ResolvedDataTypes>"
                                "<DataType name=\"numeric\" target=\"DECIMAL(30,6)\"/>"
                                "<DataType name=\"int4\" target=\"BIGINT\"/>"
                                "<DataType name=\"int4\" target=\"SMALLINT\"/>"
                                "<DataType name=\"int4\" type=\"SMALLINT\" target=\"TINYINT\"/>"
                                "</ResolvedDataTypes></DatabaseInfo></Options>";
    // The first int4 column takes BIGINT, the earlier of two matching entries. The last one has
    // the internal type INTEGER: the entry for SMALLINT does not fit it, and neither do the
    // entries without a type, so it stays INT. DECIMAL(30,6) replaces the column's own 10,2, and
    // varchar has no entry.
    result = MapTypes(input, options);
    EXPECT_EQ(0u, result.find("BIGINT|VARCHAR(20)|DECIMAL(30,6)|INT|" + range)) << result;
}

TEST_F(SessionStylesheetTest, TheDependencyStylesheetParsesInTheSessionLibrary)
{
    // Only this test uses the schema: the fixture's tests run side by side.
    for (const char* sql : {"DROP SCHEMA IF EXISTS mv_h30dep CASCADE", "CREATE SCHEMA mv_h30dep",
                            "CREATE TABLE mv_h30dep.emp (emp_id int, name varchar(20))",
                            "CREATE SEQUENCE mv_h30dep.emp_seq INCREMENT BY 5"})
        ASSERT_EQ("", m_db.Execute(sql));
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> tables;
    ASSERT_EQ(0, m_session->get_Objects(0, "", "mv_h30dep", "%", tables.GetAddressOf(), 0));
    // The project ties the sequence to emp.emp_id. That link is the only thing that can make the
    // column an identity, as the table itself declares a plain int.
    const std::string project =
        "<Sequences><Sequence schema=\"mv_h30dep\" name=\"emp_seq\" "
        "MapToIdentityTable=\"mv_h30dep.emp\" MapToIdentityColumn=\"emp_id\"/></Sequences>";
    // The test grammar stands in for PostgreSQL's: its tree names the increment.
    ASSERT_EQ(
        0, MigravaXslt::MakeDependency(m_session.Get(), tables.Get(), project, -1, MV_MIGRAVA_TEST_PARSER));
    // The 5 comes from INCREMENT BY 5 in the sequence's definition and reaches emp_id through the
    // project's mapping. The column "name" has no mapping and must stay without the option.
    EXPECT_EQ("1", ColumnOption("emp_id", "IsIdentity"));
    EXPECT_EQ("5", ColumnOption("emp_id", "IdentityInc"));
    EXPECT_EQ("", ColumnOption("name", "IsIdentity"));
    // An assertion that fails earlier skips this drop; the drop at the start of the test then
    // clears what was left.
    m_db.Execute("DROP SCHEMA IF EXISTS mv_h30dep CASCADE");
}

TEST_F(SessionStylesheetTest, ProjectTargetNamesAreRegisteredAndScriptsCached)
{
    std::string sheet;
    ASSERT_EQ(0, MigravaXslt::LoadResource(sheet, 120));
    const std::shared_ptr<xml::XMLTransformer> transformer = xml::CreateXMLTransformer();
    ASSERT_TRUE(transformer->LoadStylesheet(sheet));
    const std::string project =
        "<DatabaseInfo><SelectedObjects><Tables><Table schema=\"s\" name=\"O'Brien\" target=\"obrien\">"
        "<Columns><Column name=\"c'1\" target=\"col1\"/><Column name=\"c2\"/></Columns>"
        "<Constraints><PrimaryKey name=\"pk\" target=\"pk_t\"/><ReferencesConstraint name=\"fk\" "
        "target=\"fk_t\"/></Constraints><Indexes><Index name=\"ix\" target=\"ix_t\"/></Indexes></Table>"
        "<Table name=\"gone\" target=\"kept\" Exclude=\"1\"/></Tables>"
        "<Aliases><Alias schema=\"s\" name=\"al\" target=\"al_t\"/></Aliases>"
        "<Scripts><Script name=\"x_sql\" file=\"/src/x.sql\"/></Scripts></SelectedObjects></DatabaseInfo>";
    const auto run = [&](const char* kind)
    {
        // One transformer serves every run, so it is reset before the kind and the input are set
        // again. The extensions carry the session, which is where the names are registered.
        transformer->Reset();
        EXPECT_TRUE(transformer->SetTextParameter("obj_type", kind));
        EXPECT_TRUE(transformer->LoadInput(project, ""));
        EXPECT_TRUE(transformer->Transform(MigravaXslt::SessionExtensions(m_session.Get())))
            << transformer->GetLastErrorText();
        return transformer->GetResult();
    };
    // The excluded table "gone" is missing from the list, yet its target is still found below:
    // Exclude affects the list and not the registration. Columns, keys, indexes and aliases are
    // registered by this run for tables too.
    EXPECT_EQ("s.O'Brien| ", run("table"));
    // Tables by schema and name; their columns, keys and indexes with the table as the fourth text.
    for (const auto& [kind, schema, name, table, target] :
         {std::make_tuple(0, "s", "O'Brien", "", "obrien"), std::make_tuple(0, "", "gone", "", "kept"),
          std::make_tuple(17, "s", "c'1", "O'Brien", "col1"),
          std::make_tuple(21, "s", "pk", "O'Brien", "pk_t"),
          std::make_tuple(23, "s", "fk", "O'Brien", "fk_t"),
          std::make_tuple(32, "s", "ix", "O'Brien", "ix_t"), std::make_tuple(37, "s", "al", "", "al_t")})
    {
        std::string found;
        EXPECT_EQ(0, m_session->GetIdentifierTarget(kind, "", schema, name, table, found)) << name;
        EXPECT_EQ(target, found);
    }
    std::string none;
    // Column c2 has no target in the project, so nothing was registered for it and the lookup
    // fails with -1.
    EXPECT_EQ(-1, m_session->GetIdentifierTarget(17, "", "s", "c2", "O'Brien", none));
    // A script is made once and found by its name, with its file.
    EXPECT_EQ("x_sql| ", run("script"));
    EXPECT_EQ("x_sql| ", run("script"));
    // The underscore in "x_sql" is a wildcard in SQL name patterns, so the parameter is set to 0
    // before the lookup by that name.
    const int isTemplate = 0;
    SetParam<IMVDBDatabaseSession, int>(m_session.Get(), "OBJECT_NAME_IS_TEMPLATE", &isTemplate);
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> scripts;
    ASSERT_EQ(0, m_session->get_Objects(13, "x_sql", scripts.GetAddressOf(), 5 | 32));
    std::vector<std::string> files;
    IMVDBObjectInfo* raw = nullptr;
    while (scripts->get_Next(&raw) == 0 && raw != nullptr)
    {
        IMVDBPtr<IMVDBObjectInfo> script;
        script.Attach(raw);
        const auto* attributes = script->get_Attributes();
        // A script without the attribute adds "?", so it fails the comparison below instead of
        // being passed over.
        files.push_back(attributes != nullptr && attributes->count("file") != 0 ? attributes->at("file")
                                                                                : "?");
    }
    // Exactly one entry is expected: a second script made by the repeated run would add another
    // file.
    EXPECT_EQ(std::vector<std::string>{"/src/x.sql"}, files);
}

} // namespace
