// Object XML for the rules over an object source shaped like the database-info builder's lists.
#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "RuleObjectXml.h"

namespace
{

// One log shared by the fake source and the fake database info, so a test can see which lists were
// requested and which queries ran. Both hold it by reference; the fixture owns it.
struct Calls
{
    std::vector<std::string> lists;   // kind|mode|schema|name
    std::vector<std::string> queries; // as run on the database info
};

class CListedSource : public IRuleObjectSource
{
public:
    explicit CListedSource(Calls& calls) : m_calls(calls) {}
    int GetObjectsXmlByKind(int kind, std::string& out, int mode, const std::string& schema,
                            const std::string& name) override
    {
        m_calls.lists.push_back(std::to_string(kind) + "|" + std::to_string(mode) + "|" + schema + "|" +
                                name);
        // Returns success and leaves the output untouched: the listing works but finds no object.
        // The callers turn that into their GetBody error texts.
        if (name == "missing")
            return 0;
        // The same function name in two schemas, one with a raw apostrophe and one with an entity,
        // so an escape that is skipped or applied twice shows up in the result.
        if (kind == 7 && mode == 1)
            out = "<Functions><Function schema=\"O'Brien\" name=\"f\"/><Function schema=\"a&amp;b\" "
                  "name=\"f\"/></Functions>";
        else if (kind == 2)
            out = "<Views><View schema=\"s\" name=\"v\"><Body>\n  select 1 &amp;lt; 2 &amp; "
                  "3\n</Body></View></Views>";
        else if (kind == 10)
            out = "<Rules><Rule schema=\"s\" name=\"r\" rule_clause=\"@v &gt; 0\"/></Rules>";
        return 0;
    }
    std::string GetRoutineParamsQuery(const std::string& schema, const std::string& name) override
    {
        return "params " + schema + "|" + name;
    }

private:
    Calls& m_calls;
};

class CQueriedInfo : public CMVDBDatabaseInfo
{
public:
    CQueriedInfo(Calls& calls)
        : CMVDBDatabaseInfo(DB_VERSION_INFO(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1)), m_calls(calls)
    {
    }
    int ExecuteDatabaseQuery(const char* query, std::string& result) override
    {
        m_calls.queries.push_back(query);
        result = "<Row position=\"1\" name=\"a\"/>";
        return 0;
    }

private:
    Calls& m_calls;
};

class RuleObjectXmlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The factory captures the fixture, so TearDown must remove it before the fixture is
        // destroyed.
        SetRuleObjectSourceFactory([this](IMVDBDatabaseInfo2*)
                                   { return std::unique_ptr<IRuleObjectSource>(new CListedSource(calls)); });
    }
    void TearDown() override { SetRuleObjectSourceFactory(nullptr); }

    // Declared before info, whose initialiser takes a reference to it. Members are destroyed in
    // reverse order, so the log outlives info.
    Calls calls;
    IMVDBPtr<CQueriedInfo> info{new CQueriedInfo(calls)};
};

} // namespace

TEST_F(RuleObjectXmlTest, QualifiedObjectsCarryTheirParametersAndEscapeOnce)
{
    EXPECT_EQ(
        "<Objects><Object type=\"Function\" database=\"\" schema=\"O&apos;Brien\" name=\"f\"><Row "
        "position=\"1\" "
        "name=\"a\"/></Object><Object type=\"Function\" database=\"\" schema=\"a&amp;b\" name=\"f\"><Row "
        "position=\"1\" name=\"a\"/></Object></Objects>",
        BuildQualifiedObjectsXml("Function", "F", info.Get()));
    // The name goes in as F and is listed as f, with % standing for any schema.
    EXPECT_EQ(std::vector<std::string>({"7|1|%|f"}), calls.lists) << "names in the form the database stores";
    // One parameter query per listed function, in list order, with names unescaped: a&amp;b in the
    // list becomes a&b here and a&amp;b again in the result.
    EXPECT_EQ(std::vector<std::string>({"params O'Brien|f", "params a&b|f"}), calls.queries);
}

TEST_F(RuleObjectXmlTest, BodiesOfObjectsAndRules)
{
    // Exactly one level of escaping comes off the parsed body: &amp;lt; ends as &lt;, not as a
    // bare less-than sign. The surrounding line breaks and blanks are trimmed.
    EXPECT_EQ("select 1 &lt; 2 & 3", GetObjectBodyXml("View", "s", "v", info.Get()));
    EXPECT_EQ("@v > 0", GetObjectBodyXml("Rule", "s", "r", info.Get()));
    EXPECT_EQ("Error GetBody schema='s' object='missing'",
              GetObjectBodyXml("View", "s", "missing", info.Get()));
    EXPECT_EQ("<Error>GetBody</Error>", GetObjectXml("View", "s", "missing", info.Get()));
}

TEST_F(RuleObjectXmlTest, ErrorTextsWithoutInfoOrSession)
{
    EXPECT_EQ("<Error>GetDbInfoSource</Error>", GetObjectXml("View", "s", "v", nullptr));
    EXPECT_EQ("Error GetDbInfoSource", GetObjectBodyXml("View", "s", "v", nullptr));
    EXPECT_EQ("<Error>GetDbInfoSource</Error>", BuildQualifiedObjectsXml("Function", "f", nullptr));
    // The null check comes before a source is created, so nothing was listed.
    EXPECT_TRUE(calls.lists.empty());
    SetRuleObjectSourceFactory(nullptr);
    EXPECT_EQ("<Error>QueryInterface</Error>", GetObjectXml("View", "s", "v", info.Get()));
    EXPECT_EQ("Error QueryInterface", GetObjectBodyXml("View", "s", "v", info.Get()));
}
