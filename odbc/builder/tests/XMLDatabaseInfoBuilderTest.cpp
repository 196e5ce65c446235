// Column and data-type elements of the DatabaseInfo XML over objects made here: attributes and
// their conditions, escaping, repeated columns, identity starts and names that are no XML names.
#include <gtest/gtest.h>

#include "CColumnInfoT.h"
#include "CMVDBDatabaseInfo.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

// The defaults describe a column whose XML has neither a nullable nor a default attribute, so a
// test sets only the fields it is about.
struct ColumnSpec
{
    std::string name = "C";
    // With 2 MakeColumn sets no Nullable parameter at all; another value is handed on as it
    // stands.
    int nullable = 2;
    std::string defaultValue;
    bool identity = false;
    // Start and maximum are text so that an empty string can mean "not set", which no number
    // could. MakeColumn looks at them only when identity is true.
    std::string start;
    std::string max;
    int repeat = 0;
};

IMVDBPtr<CColumnInfoBase> MakeColumn(const ColumnSpec& spec)
{
    IMVDBPtr<CColumnInfoBase> column(new CColumnInfoBase());
    column->m_columnName = spec.name;
    column->m_defaultValue = spec.defaultValue;
    if (spec.nullable != 2)
        ::SetParam(column.Get(), "Nullable", &spec.nullable);
    if (spec.identity)
    {
        ::SetParam(column.Get(), "IsIdentity", &spec.identity);
        if (!spec.start.empty())
        {
            // The cases below go up to 5000000000, so this needs a 64-bit long; with a 32-bit one
            // std::stol would throw std::out_of_range.
            const long start = std::stol(spec.start);
            ::SetParam(column.Get(), "IdentityStart", &start);
        }
        if (!spec.max.empty())
        {
            const long max = std::stol(spec.max);
            ::SetParam(column.Get(), "IdentityMax", &max);
        }
    }
    IMVDBPtr<CDataTypeInfo> type(new CDataTypeInfo());
    CDataTypeValues& v = type->Values();
    v.TypeName = "varchar";
    v.TypeId = 1;
    v.Size = 20;
    v.SizeKnown = true;
    v.CreateParams = "LENGTH";
    // The repeat count reaches the builder through this field of the data type, not through the
    // column.
    v.FurtherValue2 = spec.repeat;
    column->set_DataTypeInfo(static_cast<IMVDBDataTypeInfo*>(type.Get()));
    return column;
}

// The return code is checked with EXPECT because ASSERT cannot be used in a function that returns
// a value; after a failure the caller still gets whatever text was written.
std::string ColumnXml(CXMLDatabaseInfoBuilder& builder, const ColumnSpec& spec)
{
    IMVDBPtr<CColumnInfoBase> column = MakeColumn(spec);
    std::string out;
    EXPECT_EQ(builder.GetTableColumn(static_cast<IMVDBColumnInfo*>(column.Get()), out), 0);
    return out;
}

// The search goes on one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(DatabaseInfoBuilder, ColumnAttributesAndTheirConditions)
{
    CXMLDatabaseInfoBuilder builder;
    ColumnSpec plain;
    const std::string text = ColumnXml(builder, plain);
    EXPECT_EQ(text.find(" nullable="), std::string::npos) << text;
    EXPECT_EQ(text.find(" default="), std::string::npos);
    // The type name was set in lower case; both attributes are expected in upper case.
    EXPECT_NE(text.find("<DataType name=\"VARCHAR\" type=\"VARCHAR\" length=\"20\" createParams=\"LENGTH\""),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("precision="), std::string::npos);

    ColumnSpec notNull;
    notNull.nullable = 0;
    // The form feed is expected to vanish and the 0x10 to become a replacement word, as XML 1.0
    // allows neither character even when escaped. The hex escape ends at '<', which is no hex
    // digit.
    notNull.defaultValue = "a\fb\x10<'\"&>";
    const std::string escaped = ColumnXml(builder, notNull);
    EXPECT_NE(
        escaped.find(
            " nullable=\"0\" default=\"abMIGRAVA_DATA_LINK_ESCAPE_REPLACER&lt;&apos;&quot;&amp;&gt;\">"),
        std::string::npos)
        << escaped;

    // A missing column is reported by the return code. The name only serves as an output string
    // here and is not used again.
    EXPECT_EQ(builder.GetTableColumn(nullptr, notNull.name), -1);
}

TEST(DatabaseInfoBuilder, RepeatedColumnsAreNamedWithTheirNumber)
{
    CXMLDatabaseInfoBuilder builder;
    ColumnSpec spec;
    spec.repeat = 3;
    const std::string text = ColumnXml(builder, spec);
    EXPECT_EQ(Count(text, "<Column "), 3u) << text;
    // The closing quote belongs to the search text, so "C@2" and "C@3" are not counted: the first
    // column keeps its plain name and numbering starts at 2.
    EXPECT_EQ(Count(text, "name=\"C\""), 1u);
    EXPECT_EQ(Count(text, "name=\"C@2\""), 1u);
    EXPECT_EQ(Count(text, "name=\"C@3\""), 1u);
}

TEST(DatabaseInfoBuilder, IdentityStartIsTheLargerOfStartAndMaximumPlusOne)
{
    struct Case
    {
        const char* start;
        const char* max;
        const char* expected;
    };
    // With start 1 and maximum 100, 100 + 1 = 101 wins; start 500 beats 101; without a maximum the
    // start stays. The last two rows go beyond 32 bits.
    const Case cases[] = {
        {"1", "100", "101"},
        {"500", "100", "500"},
        {"1", "", "1"},
        {"1", "3000000000", "3000000001"},
        {"5000000000", "3000000000", "5000000000"},
    };
    CXMLDatabaseInfoBuilder builder;
    for (const Case& c : cases)
    {
        ColumnSpec spec;
        spec.identity = true;
        spec.start = c.start;
        spec.max = c.max;
        IMVDBPtr<CColumnInfoBase> column = MakeColumn(spec);
        std::string out;
        ASSERT_EQ(builder.GetTableColumn(static_cast<IMVDBColumnInfo*>(column.Get()), out), 0);
        EXPECT_NE(out.find(std::string(" identity_start=\"") + c.expected + "\" identity_inc=\"1\""),
                  std::string::npos)
            << c.start << "/" << c.max << ": " << out;
        // The call also changes its input: the computed start is written back to the column, so
        // the parameter no longer holds the value that MakeColumn set.
        std::string stored;
        ::GetParam(column.Get(), "IdentityStart", &stored);
        EXPECT_EQ(stored, c.expected);
    }
}

TEST(DatabaseInfoBuilder, NamesThatAreNoXmlNamesGoToTheErrorList)
{
    CXMLDatabaseInfoBuilder builder;
    IMVDBPtr<CColumnInfoBase> column = MakeColumn(ColumnSpec());
    column->SetAttribute("bad key", "1");
    column->SetAttribute("<x", "2");
    column->SetAttribute("good", "3");
    std::string out;
    ASSERT_EQ(builder.GetTableColumn(static_cast<IMVDBColumnInfo*>(column.Get()), out), 0);
    // A bad name costs only its own attribute: the call still returns 0 and the good attribute is
    // written.
    EXPECT_EQ(out.find("bad key"), std::string::npos) << out;
    EXPECT_EQ(out.find("<x"), std::string::npos) << out;
    EXPECT_NE(out.find("good=\"3\" "), std::string::npos) << out;
    EXPECT_NE(builder.get_Errors().find("The attribute key is no XML name: bad key"), std::string::npos)
        << builder.get_Errors();

    IMVDBPtr<CPlainObjectInfo> plain(new CPlainObjectInfo());
    const std::string element = "Sql Script";
    ::SetParam(plain.Get(), "XMLName", &element);
    ASSERT_EQ(builder.PlainObjectToXml(static_cast<IMVDBObjectInfo*>(plain.Get()), out), 0);
    // The string still held the column's XML from above, so the empty result shows that it is
    // replaced and not appended to.
    EXPECT_EQ(out, "");
    EXPECT_NE(builder.get_Errors().find("The XMLName is no XML name: Sql Script"), std::string::npos);

    // The last name is a capital U with diaeresis in UTF-8, so letters outside ASCII are accepted.
    for (const char* name : {"Table", "_a", "a-b.c", "\xC3\x9C"})
        EXPECT_TRUE(CXMLDatabaseInfoBuilder::IsXmlName(name)) << name;
    // Stricter than the XML grammar, which allows a colon in a name; names that begin with "xml"
    // are reserved there.
    for (const char* name : {"", "1a", "a b", "a:b", "xmlThing", "a\"b"})
        EXPECT_FALSE(CXMLDatabaseInfoBuilder::IsXmlName(name)) << name;
}

TEST(DatabaseInfoBuilder, ATableWithoutAttributesHasTwoBlanksBeforeItsSchema)
{
    CXMLDatabaseInfoBuilder builder;
    IMVDBPtr<CPlainObjectInfo> table(new CPlainObjectInfo());
    // Cleared so that nothing can stand between the two blanks that the exact comparison below
    // expects.
    table->get_Attributes()->clear();
    table->set_Schema("s");
    table->set_Name("n");
    std::string out;
    ASSERT_EQ(builder.GetTable(static_cast<IMVDBObjectInfo*>(table.Get()), out, true), 0);
    EXPECT_EQ(out, "<Table  schema=\"s\" name=\"n\"></Table>");
}
