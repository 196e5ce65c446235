// Object infos: ids and attributes from birth, names with the symbol replacement, dependency
// links with levels, links that never dangle, row XML and the column and data-type infos.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

#include "CColumnInfoT.h"
#include "CDataTypeInfo.h"
#include "CRowInfoT.h"
#include "MVXslt.h"
#include "TypeMapping.h"
#include "TestHelpers.h"

namespace
{

// Created before any test runs, so they are the first object infos of the process.
struct FirstObjects : ::testing::Environment
{
    // gtest runs this once before the first test. The ids checked later depend on the creation
    // order here: an object info created earlier in the process, for instance by a static
    // initialiser, would take id 1 and shift both.
    void SetUp() override
    {
        first = new CPlainObjectInfo();
        second = new CPlainObjectInfo();
    }
    void TearDown() override
    {
        first.Clear();
        second.Clear();
    }
    IMVDBPtr<CPlainObjectInfo> first;
    IMVDBPtr<CPlainObjectInfo> second;
};
// Registration happens during static initialisation, before the tests are run. gtest returns the
// same pointer and takes ownership of it, so tests may read through g_first but nothing here may
// delete it.
FirstObjects* g_first = static_cast<FirstObjects*>(::testing::AddGlobalTestEnvironment(new FirstObjects));

TEST(ObjectInfo, FirstObjectsGetIdsOneAndTwoWithIdAndNeedDependAttributes)
{
    ASSERT_TRUE(g_first->first && g_first->second);
    EXPECT_EQ(IdOf(g_first->first), 1);
    EXPECT_EQ(IdOf(g_first->second), 2);
    EXPECT_EQ(AttributeOf(g_first->first, "id"), "1");
    EXPECT_EQ(AttributeOf(g_first->second, "id"), "2");
    EXPECT_EQ(AttributeOf(g_first->first, "NeedDepend"), "1");
    // NeedDepend is held twice: as the text "1" among the attributes and as a bool in the option
    // set. Both must be there from construction.
    bool needDepend = false;
    EXPECT_TRUE(::GetOption<bool>(g_first->first.Get(), "NeedDepend", &needDepend));
    EXPECT_TRUE(needDepend);
    EXPECT_EQ(StrOption(g_first->first, "XMLName"), "");
}

TEST(ObjectInfo, KindsCarryTheirXmlNameAndAnswerTheirInterfaces)
{
    auto table = MakeObject(new CObjectInfoT<0, IMVDBObjectInfo>());
    auto dataType = MakeObject(new CDataTypeInfo());
    EXPECT_EQ(StrOption(table, "XMLName"), "Table");
    EXPECT_EQ(StrOption(dataType, "XMLName"), "DataType");

    void* out = nullptr;
    // One object has to answer all four ids, and each successful query is paired with a Release.
    // The out pointer is read back as an IMVDBDataTypeInfo whichever id was asked for, so the test
    // relies on the same address coming back for all of them.
    for (const char* id : {"IDIMVDBDataTypeInfo", "IDIMVDBObjectInfo", "IDIMVDBOptionSet", "IDIMVDBUnknown"})
    {
        EXPECT_EQ(dataType->QueryInterface(id, &out), 0) << id;
        static_cast<IMVDBUnknown*>(static_cast<IMVDBObjectInfo*>(static_cast<IMVDBDataTypeInfo*>(out)))
            ->Release();
    }
    EXPECT_EQ(dataType->QueryInterface("IDIMVDBViewInfo", &out), -1);
    // The pointer still held the last successful answer, so this shows that a refused id clears
    // it. A null out pointer is told apart from an unknown id by -4 instead of -1.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(dataType->QueryInterface("IDIMVDBObjectInfo", nullptr), -4);
}

TEST(ObjectInfo, AttributesReplaceAndMarkNeedDepend)
{
    auto object = MakeObject(new CPlainObjectInfo());
    // The option and the attribute are both switched off first. Setting the unrelated schema
    // attribute must then bring the NeedDepend attribute back to "1".
    const bool cleared = false;
    ::SetOption<bool>(object.Get(), "NeedDepend", &cleared);
    (*object->get_Attributes())["NeedDepend"] = "0";
    object->SetAttribute("schema", "dbo");
    object->SetAttribute("schema", "sales");
    EXPECT_EQ(AttributeOf(object, "schema"), "sales");
    EXPECT_EQ(AttributeOf(object, "NeedDepend"), "1");
    EXPECT_EQ(object->get_Attributes()->size(), 3u); // id, NeedDepend, schema

    // The buffer and the length start with marker values, so the checks prove that a missing
    // attribute answers 100 and writes to neither.
    char buffer[8] = "keep";
    unsigned length = 99;
    EXPECT_EQ(object->GetAttribute("missing", buffer, sizeof buffer, &length), 100);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(length, 99u);
}

TEST(ObjectInfo, NameReplacesLookAlikeCyrillicLettersOnlyWhenAsked)
{
    // "АСас" in Cyrillic, then "р" (D1 80), whose lead byte must not be touched.
    const std::string cyrillic = "\xD0\x90\xD0\xA1\xD0\xB0\xD1\x81-\xD1\x80";
    // The option matches "yes" in any of these letter cases, while "1" does not count as a yes.
    // With it on, the 11 input bytes shrink to 7: four two-byte letters become one byte each, and
    // the hyphen and the last letter stay. The last letter shares lead byte D1 with the replaced
    // D1 81, so matching has to look at the whole pair.
    const struct
    {
        const char* option; // null: not set
        std::string expected;
    } cases[] = {
        {"Yes", "ACac-\xD1\x80"}, {"YES", "ACac-\xD1\x80"}, {"yes", "ACac-\xD1\x80"},
        {nullptr, cyrillic},      {"no", cyrillic},         {"1", cyrillic},
    };
    for (const auto& c : cases)
    {
        auto object = MakeObject(new CPlainObjectInfo());
        if (c.option != nullptr)
        {
            const std::string value = c.option;
            ::SetOption<std::string>(object.Get(), "REPLACE_NON_EN_SYMBOLS", &value);
        }
        object->set_Name(cyrillic.c_str());
        // The schema gets the same text as the name and must come back unchanged even when the
        // option is on: the replacement applies to names only.
        object->set_Schema(cyrillic.c_str());
        EXPECT_EQ(TextOf(object, &IMVDBObjectInfo::get_Name), c.expected) << (c.option ? c.option : "unset");
        EXPECT_EQ(TextOf(object, &IMVDBObjectInfo::get_Schema), cyrillic);
    }
}

TEST(ObjectInfo, BodyXmlOptionIsTheStoredTextOrEmpty)
{
    auto object = MakeObject(new CObjectInfoT<2, IMVDBObjectInfo>());
    // A missing option is not an error: the call answers 0 and must overwrite the old text with an
    // empty one.
    std::string body = "stale";
    EXPECT_EQ(object->get_BodyXML_Option(body), 0);
    EXPECT_EQ(body, "");
    const std::string stored = "<Body/>";
    ::SetOption<std::string>(object.Get(), "BodyXML", &stored);
    EXPECT_EQ(object->get_BodyXML(body), 0);
    EXPECT_EQ(body, "<Body/>");
}

// One scenario run on two fresh objects. Level and set membership are stated separately because
// they can disagree: a cleared link keeps its level, and an excluded object stays in the sets
// while its level is no longer reported.
struct LinkCase
{
    const char* name;
    std::function<void(IMVDBObjectInfo* a, IMVDBObjectInfo* b)> steps;
    int aOnB; // level of "a depends on b" by GetDepend, -1 for 100
    int bOnA;
    bool aListsB; // b in a's depends-on set
    bool bListsA; // a in b's dependents set
};

TEST(ObjectInfo, DependencyLinksFollowTheirLevelRules)
{
    // One of the lambdas below captures this by reference, so it must live until the loop has run
    // them all.
    const bool yes = true;
    const LinkCase cases[] = {
        {"self link changes nothing", [](auto a, auto) { a->AddDepend(a, 1); }, -1, -1, false, false},
        {"plain link", [](auto a, auto b) { a->AddDepend(b, 2); }, 2, -1, true, true},
        {"lower opposite link wins",
         [](auto a, auto b)
         {
             // The existing opposite link has level 1 and the new one level 2. As 2 is greater
             // than 1, the new link is dropped and b still depends on a at level 1.
             b->AddDepend(a, 1);
             a->AddDepend(b, 2);
         },
         -1, 1, false, false},
        {"equal opposite link is replaced",
         [](auto a, auto b)
         {
             // On a tie the newer link wins: 1 against 1 removes b's link to a and records a's
             // link to b, so the two never depend on each other at once.
             b->AddDepend(a, 1);
             a->AddDepend(b, 1);
         },
         1, -1, true, true},
        {"higher opposite link is replaced",
         [](auto a, auto b)
         {
             b->AddDepend(a, 1);
             a->AddDepend(b, 0);
         },
         0, -1, true, true},
        {"second link keeps the higher level",
         [](auto a, auto b)
         {
             // Levels 0, 3 and 1 arrive in turn and the result is 3, so a repeated link can raise
             // the level but not lower it.
             a->AddDepend(b, 0);
             a->AddDepend(b, 3);
             a->AddDepend(b, 1);
         },
         3, -1, true, true},
        {"excluded object reports no link",
         [&](auto a, auto b)
         {
             a->AddDepend(b, 2);
             ::SetOption<bool>(b, "Exclude", &yes);
         },
         -1, -1, true, true},
        {"excluded as text reports no link",
         [](auto a, auto b)
         {
             a->AddDepend(b, 2);
             // The same option stored as the string "1" must exclude the object just as the bool
             // does.
             const std::string one = "1";
             ::SetOption<std::string>(b, "Exclude", &one);
         },
         -1, -1, true, true},
        {"remove drops the level",
         [](auto a, auto b)
         {
             a->AddDepend(b, 2);
             a->RemoveDepend(b);
         },
         -1, -1, false, false},
        {"clear keeps the level",
         [](auto a, auto b)
         {
             a->AddDepend(b, 2);
             a->ClearDepends();
         },
         2, -1, false, false},
        {"link after clear takes the larger level",
         [](auto a, auto b)
         {
             // The level 2 that survives the clear still takes part in the comparison, so linking
             // again with 1 gives 2, while both sets are filled again.
             a->AddDepend(b, 2);
             a->ClearDepends();
             a->AddDepend(b, 1);
         },
         2, -1, true, true},
    };
    for (const LinkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto a = MakeObject(new CPlainObjectInfo());
        auto b = MakeObject(new CPlainObjectInfo());
        c.steps(a.Get(), b.Get());
        EXPECT_EQ(LevelOf(a, b), c.aOnB);
        EXPECT_EQ(LevelOf(b, a), c.bOnA);
        EXPECT_EQ(a->get_Depends()->count(b.Get()) == 1, c.aListsB);
        EXPECT_EQ(b->get_DependentObjects()->count(a.Get()) == 1, c.bListsA);
    }
}

TEST(ObjectInfo, DestroyedObjectLeavesNoLinkBehind)
{
    auto a = MakeObject(new CPlainObjectInfo());
    auto c = MakeObject(new CPlainObjectInfo());
    // Kept only as a key for lookups. The object is destroyed at the end of the inner block, so
    // this pointer must not be dereferenced afterwards.
    IMVDBObjectInfo* gone = nullptr;
    {
        auto b = MakeObject(new CPlainObjectInfo());
        gone = b.Get();
        // The three links form a ring, a to b to c to a, so b has both an outgoing and an incoming
        // link when it dies. The links must not hold references, or b would outlive its block and
        // the counts below would not be 0.
        a->AddDepend(b, 1);
        b->AddDepend(c, 2);
        c->AddDepend(a, 0);
        a->ClearDepends(); // a keeps a level for b
        a->AddDepend(b, 3);
    }
    EXPECT_EQ(a->get_Depends()->count(gone), 0u);
    EXPECT_EQ(c->get_DependentObjects()->count(gone), 0u);
    // The level map is checked on its own because levels can outlast the set entries. A leftover
    // key could otherwise match a new object allocated at the same address.
    EXPECT_EQ(GetObjectLinks(a)->m_levels.count(gone), 0u);
    EXPECT_EQ(LevelOf(c, a), 0);
    // a and c still unlink cleanly (AddressSanitizer watches the rest).
    a.Clear();
    // Destroying a also has to remove it from the set of c, which depended on it.
    EXPECT_TRUE(c->get_Depends()->empty());
}

TEST(ObjectInfo, ChildObjectsAndOwnOperations)
{
    auto object = MakeObject(new CPlainObjectInfo());
    object->AddChildObject(7);
    object->AddChildObject(7);
    // Child ids form a plain list, so adding 7 twice keeps both entries.
    EXPECT_EQ(*object->get_ChildObjects(), (MVDBChildObjectList{7, 7}));
    bool flag = true;
    EXPECT_EQ(object->get_Flag(&flag), 0);
    EXPECT_FALSE(flag);
    EXPECT_EQ(object->get_Flag(nullptr), -4);
    unsigned length = 0;
    // The length pointer is the required argument: a null buffer of size 0 is accepted with it,
    // while leaving it out gives -1.
    EXPECT_EQ(object->get_Name(nullptr, 0, &length), 0);
    EXPECT_EQ(object->get_Name(nullptr, 0, nullptr), -1);
}

typedef CExecuteDatabaseInfoT<32, CMVDBUnknownList, CDataTypeInfo> CIndexRow;

// Names and values are paired by position, so the two lists should be given in the same order.
std::string RowXmlOf(const MVDBColumnNames& names, const MVDBRowValues& values)
{
    auto row = MakeObject(new CIndexRow());
    row->set_Values(values);
    row->set_ColumnNames(names);
    std::string xml;
    EXPECT_EQ(row->get_RowXml(xml), 0);
    return xml;
}

TEST(RowInfo, RowXmlEscapesValues)
{
    EXPECT_EQ(RowXmlOf({"A", "B"}, {"1", "x<y"}), "<Row A=\"1\" B=\"x&lt;y\" />");
}

TEST(RowInfo, RowXmlIsWellFormedWhateverTheNamesAndValues)
{
    // The names include ones XML forbids or restricts: punctuation, a leading digit, a repeat, a
    // space, an empty name and a prefix. The values add a form feed, which XML 1.0 does not allow,
    // and bytes that are not valid UTF-8.
    const std::string xml =
        RowXmlOf({"count(*)", "1st", "a", "a", "a b", "\xD0\x98\xD0\xBC\xD1\x8F", "", "xml:lang"},
                 {"\"q\" & 'a'", "form\ffeed",
                  "bad\xFF\xFE"
                  "utf",
                  "line\nbreak", "<", "\xD1\x82", "", "x"});
    const std::string path = ::testing::TempDir() + "objectmodel_row.xml";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before xmllint opens it.
    std::ofstream(path) << xml;
    // xmllint reports on stderr, so it is merged into the pipe to reach the failure message. The
    // tool has to be installed: without it the shell exits with a non-zero status and the test
    // fails.
    const std::string command = "xmllint --noout " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << xml << "\n" << output;
    // A Cyrillic name is legal in XML, so it must be kept as it is, next to its own value.
    EXPECT_NE(xml.find("\xD0\x98\xD0\xBC\xD1\x8F=\"\xD1\x82\""), std::string::npos) << xml;
    std::remove(path.c_str());
}

// The Result element of a document, serialised.
std::string ResultText(xmlDoc* doc)
{
    xmlBuffer* buffer = xmlBufferCreate();
    // Level 0 and format 0 add no indentation, and only the root element is dumped, so differences
    // in the XML declaration cannot affect a comparison.
    xmlNodeDump(buffer, doc, xmlDocGetRootElement(doc), 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

TEST(RowInfo, RowElementIsWhatAParserReadsFromTheRowXml)
{
    // The second row puts a real a_2 beside a repeated a, where a name made unique by a suffix
    // could collide. It also has nine names for eight values, so the text and the element must
    // agree on a column without a value. Tabs, line breaks and blanks are there because a parser
    // normalises raw white space in attributes.
    const std::pair<MVDBColumnNames, MVDBRowValues> cases[] = {
        {{"fk_name", "pktable_name", "delete_rule"}, {"fk", "p", "3"}},
        {{"count(*)", "1st", "a", "a", "a_2", "a b", "\xD0\x98\xD0\xBC\xD1\x8F", "", "xml:lang"},
         {"\"q\" & 'a' <b>", "form\ffeed", "bad\xFF\xFEutf", "tab\tline\nbreak\r\nend", "  two  blanks ",
          "\xD1\x82", "", "x"}},
    };
    for (const auto& c : cases)
    {
        auto row = MakeObject(new CIndexRow());
        row->set_Values(c.second);
        row->set_ColumnNames(c.first);
        std::string xml;
        ASSERT_EQ(row->get_RowXml(xml), 0);
        // The row text is wrapped in a Result element so that its root has the same shape as the
        // document built by hand below.
        std::shared_ptr<xmlDoc> parsed = xml::CreateXMLDocument("<Result>" + xml + "</Result>");
        ASSERT_TRUE(parsed) << xml;
        std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> built(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
        xmlNode* root = xmlNewDocNode(built.get(), nullptr, BAD_CAST "Result", nullptr);
        // Once attached, the root belongs to the document and is freed with it by xmlFreeDoc.
        xmlDocSetRootElement(built.get(), root);
        ASSERT_EQ(row->AddRowElement(root), 0);
        EXPECT_EQ(ResultText(built.get()), ResultText(parsed.get()));
    }
    // A parser takes an "xmlns" attribute for a namespace: that row stays a text.
    auto row = MakeObject(new CIndexRow());
    row->set_Values({"urn:x"});
    row->set_ColumnNames({"xmlns"});
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> built(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
    xmlNode* root = xmlNewDocNode(built.get(), nullptr, BAD_CAST "Result", nullptr);
    xmlDocSetRootElement(built.get(), root);
    EXPECT_EQ(row->AddRowElement(root), -1);
}

TEST(RowInfo, ValuesAndColumnNamesAreCopiedOut)
{
    auto row = MakeObject(new CIndexRow());
    row->set_Values({"1", "2"});
    row->set_ColumnNames({"A", "B"});
    // The old entry shows that the getter replaces the contents of the list instead of appending
    // to them.
    MVDBRowValues values{"old"};
    MVDBColumnNames names;
    EXPECT_EQ(row->get_Values(&values), 0);
    EXPECT_EQ(row->get_ColumnNames(&names), 0);
    EXPECT_EQ(values, (MVDBRowValues{"1", "2"}));
    EXPECT_EQ(names, (MVDBColumnNames{"A", "B"}));
}

TEST(ColumnInfo, ColumnNameFallsBackToTheOption)
{
    auto column = MakeObject(new CColumnInfoBase());
    const std::string option = "FromOption";
    ::SetOption<std::string>(column.Get(), "ColumnName", &option);
    char buffer[32] = {};
    unsigned length = 0;
    column->get_ColumnName(buffer, sizeof buffer, &length);
    EXPECT_STREQ(buffer, "FromOption");
    // The option is still set at this point, so the column's own name must take precedence over
    // it.
    column->m_columnName = "Own";
    column->get_ColumnName(buffer, sizeof buffer, &length);
    EXPECT_STREQ(buffer, "Own");
}

TEST(ColumnInfo, DataTypeInfoIsCreatedOnceAndSetOnlyFromADataType)
{
    auto column = MakeObject(new CColumnInfoBase());
    IMVDBPtr<IMVDBDataTypeInfo> existing;
    EXPECT_EQ(column->get_ExistingDataTypeInfo(existing.GetAddressOf()), -1);
    IMVDBPtr<IMVDBDataTypeInfo> first, second;
    // The null out pointer is reported as -4, but the type is created anyway. The next two calls
    // must then hand out one and the same object.
    EXPECT_EQ(column->get_DataTypeInfo(nullptr), -4); // still creates it
    ASSERT_EQ(column->get_DataTypeInfo(first.GetAddressOf()), 0);
    ASSERT_EQ(column->get_DataTypeInfo(second.GetAddressOf()), 0);
    EXPECT_EQ(first.Get(), second.Get());

    auto notAType = MakeObject(new CPlainObjectInfo());
    // An object that is not a data type is accepted with 0, yet it leaves the column without one:
    // the type created above is gone afterwards.
    EXPECT_EQ(column->set_DataTypeInfo(static_cast<IMVDBObjectInfo*>(notAType.Get())), 0);
    EXPECT_EQ(column->get_ExistingDataTypeInfo(existing.GetAddressOf()), -1);

    IMVDBDataTypeInfo* raw = nullptr;
    {
        auto type = MakeObject(new CDataTypeInfo());
        raw = type.Get();
        column->set_DataTypeInfo(static_cast<IMVDBDataTypeInfo*>(type.Get()));
    }
    // The column keeps the type it was given alive.
    ASSERT_EQ(column->get_ExistingDataTypeInfo(existing.GetAddressOf()), 0);
    EXPECT_EQ(existing.Get(), raw);
}

TEST(ColumnItems, NullNumbersAnswer100AndLeaveTheOutValue)
{
    IMVDBPtr<CColumnIdentityInfoT<CMVDBUnknownList>> identity(new CColumnIdentityInfoT<CMVDBUnknownList>());
    // Only Start gets a value and an indicator of 0, which marks it as present. Increment is left
    // as constructed and so counts as null.
    identity->Start = 5;
    identity->StartIndicator = 0;
    int64_t value = 42;
    EXPECT_EQ(identity->get_Increment(&value), 100);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(identity->get_Start(&value), 0);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(identity->get_Start(nullptr), -4);
}

TEST(DataTypeInfo, SizeAppliesAsLengthOrPrecisionByKind)
{
    auto text = MakeObject(new CDataTypeInfo());
    // The one Size field is read according to the type: 20 is the length of a CHAR, and 10 further
    // down is the precision of a DECIMAL. Asking for the measure that does not fit the type
    // answers 300.
    text->Values().TypeId = GetInternalTypeIdByName("CHAR");
    text->Values().Size = 20;
    text->Values().SizeKnown = true;
    int32_t value = 0;
    EXPECT_EQ(text->get_Length(&value), 0);
    EXPECT_EQ(value, 20);
    EXPECT_EQ(text->get_Precision(&value), 300);
    // The type is checked before the pointer, so the answer is 300 and not the -4 given elsewhere
    // for a null out pointer.
    EXPECT_EQ(text->get_Precision(nullptr), 300);

    auto decimal = MakeObject(new CDataTypeInfo());
    decimal->Values().TypeId = GetInternalTypeIdByName("DECIMAL");
    decimal->Values().Size = 10;
    decimal->Values().SizeKnown = true;
    decimal->Values().MaxScale = 2;
    decimal->Values().MaxScaleKnown = true;
    EXPECT_EQ(decimal->get_Length(&value), 300);
    EXPECT_EQ(decimal->get_Precision(&value), 0);
    EXPECT_EQ(value, 10);

    auto unsignedType = MakeObject(new CDataTypeInfo());
    unsignedType->Values().TypeId = GetInternalTypeIdByName("UBIGINT");
    bool isUnsigned = false;
    EXPECT_EQ(unsignedType->get_Unsigned(&isUnsigned), 0);
    EXPECT_TRUE(isUnsigned);
    EXPECT_EQ(text->get_Unsigned(&isUnsigned), 300);
}

TEST(DataTypeInfoList, WalksTheProductCatalogAndSkipsSynonyms)
{
    DB_VERSION_INFO postgres;
    postgres.primary.DbmsType = 7;
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(postgres));
    IMVDBPtr<CDataTypeInfoList> list(new CDataTypeInfoList(info));
    ASSERT_EQ(list->Load(), 0);
    // Each catalog record must be accounted for exactly once, either as an item or as a skipped
    // synonym, so the two counters have to add up to this number.
    const size_t records = GetSourceTypeList(postgres).size();
    size_t items = 0, synonyms = 0;
    for (;;)
    {
        IMVDBPtr<IMVDBDataTypeInfo> item;
        const int r = list->get_Next(item.GetAddressOf());
        if (r == 100)
            break;
        // 400 marks a synonym: no item is taken, but the list has moved on, so the loop simply
        // asks again. Only 100 means the end.
        if (r == 400)
        {
            ++synonyms;
            continue;
        }
        // This has to be an ASSERT: it leaves the test on an unexpected code, where an EXPECT
        // would let the loop go on and perhaps never reach 100.
        ASSERT_EQ(r, 0);
        ++items;
        EXPECT_EQ(StrOption(item, "XMLName"), "DataType");
        char name[128] = {};
        unsigned length = 0;
        item->get_TypeName(name, sizeof name, &length);
        EXPECT_GT(length, 0u);
    }
    EXPECT_EQ(items + synonyms, records);
    EXPECT_GT(items, 0u);
    // The list cannot be added to and answers with the COM code for "not implemented". The cast is
    // needed because the literal does not fit a signed int.
    EXPECT_EQ(list->Add(nullptr), static_cast<int>(0x80004001u));

    DB_VERSION_INFO none;
    // No type catalog exists for this product number, so Load itself answers 300 instead of giving
    // an empty list.
    none.primary.DbmsType = 999;
    IMVDBPtr<CDataTypeInfoList> empty(
        new CDataTypeInfoList(IMVDBPtr<CMVDBDatabaseInfo>(new CMVDBDatabaseInfo(none))));
    EXPECT_EQ(empty->Load(), 300);
}

} // namespace
