// Name lists without a server: how names split and which become templates, per product, and the
// fresh infos a plain name gives when no search runs.
#include "ObjectTestSupport.h"

#include "CODBCTemplateList.h"

#include <gtest/gtest.h>

namespace
{
using namespace ObjectTest;

// Empty pieces between bars are dropped, so a leading, trailing or doubled bar adds no name.
// Blanks stay part of a name, and a null text gives an empty list just as an empty one does.
TEST(TemplateNames, NameTextsSplitAtRunsOfBars)
{
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"|A||B|", {"A", "B"}}, {"A|B", {"A", "B"}}, {"||| A |  B", {" A ", "B"}}, {"|", {}}, {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitTemplateNames(c.first), c.second) << c.first;
    EXPECT_TRUE(SplitTemplateNames(nullptr).empty());
}

TEST(TemplateNames, PartsAndTemplatesPerProduct)
{
    struct Case
    {
        const char* name;
        int32_t dbms;
        const char* schema;
        const char* object;
        bool template_;
    };
    // The first dot outside quotes or brackets splits, and the rest stays whole: a.b.c gives
    // schema a and object b.c. A leading dot is skipped before that, so .b.c gives b and c, while
    // .b leaves the schema empty.
    const Case cases[] = {
        {"EMP%", 1, "", "EMP%", true},
        {"EMP", 1, "", "EMP", true},  // Oracle: no schema searches every schema
        {"EMP", 4, "", "EMP", false}, // MySQL has no schemas
        {"SCOTT.EMP", 1, "SCOTT", "EMP", false},
        {"a.b.c", 7, "a", "b.c", false},
        {".b", 4, "", "b", false},
        {".b.c", 7, "b", "c", false},
        {"\"A.B\".\"C\"", 1, "A.B", "C", false}, // Oracle loses its double quotes
        {"\"A.B\".\"C\"", 7, "\"A.B\"", "\"C\"", false},
        {"[a.x].[b]", 2, "[a.x]", "[b]", false}, // SQL Server keeps its brackets
        {"`a.x`.b", 4, "`a.x`", "b", false},
        {"x.y", 17, "x", "y", false},
        {"y", 12, "", "y", false}, // Access has no schemas
        {"y", 36, "", "y", false},
    };
    for (const Case& c : cases)
    {
        std::string schema;
        std::string object;
        // Either answer makes a name a template. EMP for product 1 has no wildcard, yet it must be
        // searched because its schema is open; EMP% is caught by CheckTemplateName.
        const bool allSchemas = SplitTemplateName(c.name, c.dbms, schema, object);
        EXPECT_EQ(schema, c.schema) << c.name << " " << c.dbms;
        EXPECT_EQ(object, c.object) << c.name << " " << c.dbms;
        std::string pattern;
        EXPECT_EQ(allSchemas || CheckTemplateName(c.name, pattern), c.template_) << c.name << " " << c.dbms;
    }
    std::string pattern;
    // A star comes back as a percent sign, the form the pattern is searched with.
    EXPECT_TRUE(CheckTemplateName("EMP*", pattern));
    EXPECT_EQ(pattern, "EMP%");
    EXPECT_TRUE(CheckTemplateName("*", pattern));
    EXPECT_EQ(pattern, "%");
    // An underscore alone does not make a template, so names such as EMP_1 stay plain.
    EXPECT_FALSE(CheckTemplateName("EMP_1", pattern));
    EXPECT_FALSE(CheckTemplateName(nullptr, pattern));
}

// name|schema of every item.
std::vector<std::string> Items(CODBCDatabaseSession* session, int kind, const char* names, int flags,
                               int* result)
{
    std::vector<std::string> items;
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    *result = session->get_Objects(kind, names, list.GetAddressOf(), flags);
    // A failure and a missing list both give no items; the code goes back through result, so a
    // test can check the two separately.
    if (*result < 0 || !list)
        return items;
    // The schema comes first, so a name without one starts with the bar, as in "|EMP".
    for (const auto& item : Drain(list.Get()))
        items.push_back(SchemaOf(item.Get()) + "|" + NameOf(item.Get()));
    return items;
}

TEST(TemplateLists, PlainNamesWithoutSearchGiveFreshCachedInfos)
{
    struct Case
    {
        const char* what;
        int32_t dbms;
        const char* names;
        int isTemplate; // OBJECT_NAME_IS_TEMPLATE, -1 unset
        int result;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"MySQL plain name", 4, "|EMP|", -1, 0, {"|EMP"}},
        {"Oracle schema and name", 1, "SCOTT.EMP", -1, 0, {"SCOTT|EMP"}},
        {"Oracle quoted parts", 1, "\"A.B\".\"C\"", -1, 0, {"A.B|C"}},
        {"star kept when names are no templates", 4, "EMP*", 0, 0, {"|EMP*"}},
        {"a.b.c", 7, "a.b.c", -1, 0, {"a|b.c"}},
        {"the same name twice gives two infos", 4, "E|E", -1, 0, {"|E", "|E"}},
        // A template on a session that cannot search: nothing found, nothing made, the search's code.
        {"Oracle name without schema", 1, "EMP", -1, -1, {}},
        {"template", 4, "EMP*", -1, -1, {}},
        {"no names", 4, "||", -1, -1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IMVDBPtr<CODBCDatabaseSession> session = Offline(Product(c.dbms, -1, 19));
        // Any connection the session asks for is a fake, so a template search fails with a code
        // instead of reaching a server.
        session->SetApiFactoryForTests([](const std::string&)
                                       { return std::make_shared<CDatabaseApiFake>(); });
        // With -1 the parameter is left alone and the session's default decides. The star case
        // sets 0, which turns EMP* into a literal name that gets an info like any other.
        if (c.isTemplate >= 0)
            ::SetParam(session.Get(), "OBJECT_NAME_IS_TEMPLATE", &c.isTemplate);
        int result = 0;
        EXPECT_EQ(Items(session.Get(), 0, c.names, 0, &result), c.items);
        // Codes of zero and above are folded to 0, so a case expects either plain success or one
        // exact negative code.
        EXPECT_EQ(result < 0 ? result : 0, c.result);
    }
}

TEST(TemplateLists, AFreshInfoIsCachedForTheNextRequest)
{
    IMVDBPtr<CODBCDatabaseSession> session = Offline(Product(1, -1, 19));
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> first;
    // The schema is given, so this is a plain name and its info is made from the text without a
    // search.
    ASSERT_GE(session->get_Objects(2, "SCOTT.V", first.GetAddressOf(), 0), 0);
    const auto items = Drain(first.Get());
    ASSERT_EQ(items.size(), 1u);
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
    ASSERT_EQ(session->GetCachedObjects(2, "", "SCOTT", "V", cached.GetAddressOf(), 0), 0);
    IMVDBPtr<IMVDBUnknown> entry;
    ASSERT_EQ(cached->get_Next(entry.GetAddressOf()), 0);
    IMVDBPtr<IMVDBObjectInfo> info;
    entry->QueryInterface(IMVDBObjectInfo::GetIDI(), info.GetVoidAddressOf());
    // Comparing pointers shows that the cache holds the very object the list gave out, not another
    // one with the same name.
    EXPECT_EQ(info.Get(), items[0].Get());
    // A kind without a template list.
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> none;
    EXPECT_EQ(session->get_Objects(17, "X", none.GetAddressOf(), 0), -3);
}

} // namespace
