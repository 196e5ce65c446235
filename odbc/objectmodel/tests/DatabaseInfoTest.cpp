// The database-info container: registry, default objects, selection from the registry, cached
// query results, identifier cases, transformers, the dependency run and the release of it all.
#include <gtest/gtest.h>

#include "TestHelpers.h"

namespace
{

// A database info whose queries answer from a script: text and result per call.
class CScriptedDatabaseInfo : public CMVDBDatabaseInfo
{
public:
    // Counts first and puts the number into the answer, so a text tells which call produced it:
    // the first query "q" gives "answer q #1". The result is written even when -1 is returned,
    // which lets a test notice a failed answer being cached.
    int ExecuteDatabaseQuery(const char* query, std::string& result) override
    {
        ++calls;
        result = std::string("answer ") + query + " #" + std::to_string(calls);
        return failNext ? -1 : 0;
    }
    int calls = 0;
    // Stays in force until the test resets it; a call does not clear it.
    bool failNext = false;
};

IMVDBPtr<CMVDBDatabaseInfo> NewInfo(const DB_VERSION_INFO& version = DB_VERSION_INFO())
{
    return IMVDBPtr<CMVDBDatabaseInfo>(new CMVDBDatabaseInfo(version));
}

// Uses EXPECT and not ASSERT because gtest's ASSERT macros return without a value and so do not
// compile in a function that returns one. After a failure the test goes on with whatever pointer
// came back.
IMVDBPtr<IMVDBObjectInfo> NewObject(CMVDBDatabaseInfo* info, int kind)
{
    IMVDBPtr<IMVDBObjectInfo> object;
    EXPECT_EQ(info->create_new_object(object.GetAddressOf(), kind), 0);
    return object;
}

// One object of each of three kinds: 5 gets an empty XMLName, 0 and 17 get a name. The registry
// must hold all three without a separate registration call.
TEST(DatabaseInfo, CreateNewObjectRegistersByKind)
{
    auto info = NewInfo();
    auto plain = NewObject(info, 5);
    auto table = NewObject(info, 0);
    auto column = NewObject(info, 17);
    EXPECT_EQ(StrOption(plain, "XMLName"), "");
    EXPECT_EQ(StrOption(table, "XMLName"), "Table");
    EXPECT_EQ(StrOption(column, "XMLName"), "Column");
    EXPECT_EQ(plain->get_DatabaseInfo(), static_cast<IMVDBDatabaseInfo2*>(info.Get()));
    IMVDBDatabaseInfo2* option = nullptr;
    void* stored = nullptr;
    ASSERT_EQ(plain->GetOption("DatabaseInfo", MVDBTypeKey<IMVDBDatabaseInfo2*>(), &stored), 0);
    // GetOption yields the address of the stored value, and that value is itself a pointer, hence
    // the cast to a pointer to pointer before reading it.
    option = *static_cast<IMVDBDatabaseInfo2**>(stored);
    EXPECT_EQ(option, static_cast<IMVDBDatabaseInfo2*>(info.Get()));
    // Both casts are unchecked; they hold because the object was created as kind 17, a column.
    EXPECT_EQ(static_cast<CColumnInfoBase*>(static_cast<IMVDBColumnInfo*>(column.Get()))->get_Owner(),
              static_cast<IMVDBDatabaseInfo2*>(info.Get()));

    IMVDBPtr<IMVDBObjectInfo> found;
    ASSERT_EQ(info->get_ObjectId(IdOf(plain), found.GetAddressOf()), 0);
    EXPECT_EQ(found.Get(), plain.Get());
    EXPECT_EQ(info->GetRegisteredCount(), 3u);
}

// Follows one id through refusal of null, first entry, replacement and removal, using reference
// counts to see what the registry still holds.
TEST(DatabaseInfo, RegistryReplacesAndUnsetAnswersMinusOne)
{
    auto info = NewInfo();
    auto a = MakeObject(new CPlainObjectInfo());
    auto b = MakeObject(new CPlainObjectInfo());
    EXPECT_EQ(info->set_ObjectId(7, nullptr), -1);
    ASSERT_EQ(info->set_ObjectId(7, a), 0);
    a->Release(); // the reference set_ObjectId handed to its caller
    ASSERT_EQ(info->set_ObjectId(7, b), 0);
    b->Release();
    // AddRef returns the new count, so 2 means that replacing a by b made the registry give up its
    // reference to a.
    EXPECT_EQ(a->AddRef(), 2); // only the test's reference is left besides this one
    a->Release();

    IMVDBPtr<IMVDBObjectInfo> found;
    ASSERT_EQ(info->get_ObjectId(7, found.GetAddressOf()), 0);
    EXPECT_EQ(found.Get(), b.Get());
    found.Clear();
    // The answer is -1 whether or not the id was registered, so it says nothing about success; the
    // 100 from get_ObjectId below shows that the entry is gone.
    EXPECT_EQ(info->unset_ObjectId(7), -1);
    EXPECT_EQ(info->unset_ObjectId(7), -1);
    EXPECT_EQ(info->get_ObjectId(7, found.GetAddressOf()), 100);
    EXPECT_EQ(info->GetRegisteredCount(), 0u);
}

// Reads the list to its end. Each item arrives with a reference that is given back at once, so the
// returned pointers serve for comparing identity and stay valid only while the database info keeps
// the objects.
std::vector<IMVDBUnknown*> ListItems(IMVDBListT<IMVDBUnknown>* list)
{
    std::vector<IMVDBUnknown*> items;
    IMVDBUnknown* item = nullptr;
    while (list->get_Next(&item) == 0)
    {
        items.push_back(item);
        item->Release();
    }
    return items;
}

TEST(DatabaseInfo, ObjectsFromCacheFilterByKindAndMarks)
{
    // With kind 0 asked and the last argument false, an object is taken when NeedCreateDDL is
    // exactly "1" or NeedConvert is true. Rows 1, 4 and 5 pass; "1 " with a trailing blank and
    // "yes" do not count, and the last row fails on its kind despite both marks.
    auto info = NewInfo();
    const struct
    {
        int kind;
        const char* needCreateDdl; // null: not set
        bool needConvert;
        bool selectedAsTable; // kind 0 asked
    } objects[] = {
        {0, "1", false, true}, {0, "1 ", false, false},    {0, "yes", false, false}, {0, nullptr, true, true},
        {0, "1 ", true, true}, {0, nullptr, false, false}, {5, "1", true, false},
    };
    // Bare pointers are enough here: the smart pointer of each turn goes away, but the registry of
    // info keeps the object alive.
    std::vector<IMVDBUnknown*> all;
    std::vector<IMVDBUnknown*> tables;
    for (const auto& o : objects)
    {
        auto object = NewObject(info, o.kind);
        if (o.needCreateDdl != nullptr)
        {
            const std::string text = o.needCreateDdl;
            ::SetOption<std::string>(object.Get(), "NeedCreateDDL", &text);
        }
        ::SetOption<bool>(object.Get(), "NeedConvert", &o.needConvert);
        // Converted to the base type the list hands out, so both sides compare the same kind of
        // pointer.
        IMVDBUnknown* unknown = object.Get();
        all.push_back(unknown);
        if (o.selectedAsTable)
            tables.push_back(unknown);
    }
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    info->GetObjectsFromCache(list.GetAddressOf(), 0, false);
    ASSERT_TRUE(list);
    // Comparing vectors also fixes the order: objects must come back in the order they were
    // created.
    EXPECT_EQ(ListItems(list), tables);
    // True switches off both filters, the marks and the kind: the object of kind 5 is returned
    // too.
    info->GetObjectsFromCache(list.GetAddressOf(), 0, true);
    EXPECT_EQ(ListItems(list), all);
    // The plain object (empty XMLName) is found as kind 13, a data type as 31.
    info->GetObjectsFromCache(list.GetAddressOf(), 13, false);
    EXPECT_EQ(ListItems(list), std::vector<IMVDBUnknown*>{all.back()});
    EXPECT_EQ(info->GetObjectsFromCache(nullptr, 0, true), -4);
}

TEST(DatabaseInfo, CachedQueryKeepsSuccessfulResultsOnly)
{
    IMVDBPtr<CScriptedDatabaseInfo> info(new CScriptedDatabaseInfo());
    std::string result;
    // The failing call takes number 1. Had its answer been cached, the next call would return
    // "answer q #1" and not "#2".
    info->failNext = true;
    EXPECT_EQ(info->ExecuteDatabaseQueryCached("q", result, true), -1);
    info->failNext = false;
    EXPECT_EQ(info->ExecuteDatabaseQueryCached("q", result, true), 0);
    EXPECT_EQ(result, "answer q #2");
    EXPECT_EQ(info->ExecuteDatabaseQueryCached("q", result, true), 0);
    EXPECT_EQ(result, "answer q #2");
    // Three requests for "q" but two executions: the third was served from the cache.
    EXPECT_EQ(info->calls, 2);
    // With the last argument false the same text reaches the database both times, which raises the
    // count from 2 to 4.
    EXPECT_EQ(info->ExecuteDatabaseQueryCached("r", result, false), 0);
    EXPECT_EQ(info->ExecuteDatabaseQueryCached("r", result, false), 0);
    EXPECT_EQ(info->calls, 4);

    auto plain = NewInfo();
    result = "kept";
    // The plain class has no way to run a query and answers -3; asking twice shows that this
    // result does not change.
    EXPECT_EQ(plain->ExecuteDatabaseQueryCached("q", result, true), -3);
    EXPECT_EQ(plain->ExecuteDatabaseQueryCached("q", result, true), -3);
}

TEST(DatabaseInfo, IdentifierCasesComeFromOptionsElseTheProduct)
{
    // DBMS id 7 stores lower case, 17 is case-sensitive when quoted... per the product tables.
    auto info = NewInfo();
    int32_t identifierCase = 0;
    EXPECT_EQ(info->get_IdentifierCase(nullptr), -4);
    ASSERT_EQ(info->get_IdentifierCase(&identifierCase), 0);
    // Without an option the answer comes from the product rule, here for id 36, the one a default
    // descriptor leads to.
    EXPECT_EQ(identifierCase, GetDefaultIdentifierCase(36, -1, -1, -1));
    DB_VERSION_INFO postgres;
    postgres.primary.DbmsType = 7;
    // No option is set yet, so changing the product changes the answer.
    info->SetDbmsType(postgres);
    ASSERT_EQ(info->get_IdentifierCase(&identifierCase), 0);
    EXPECT_EQ(identifierCase, GetDefaultIdentifierCase(7, -1, -1, -1));
    // An explicit case outranks the product: 2 and 1 must survive the following SetDbmsType.
    EXPECT_EQ(info->SetIdentifierCase(2), 0);
    EXPECT_EQ(info->SetQuotedIdentifierCase(1), 0);
    info->SetDbmsType(DB_VERSION_INFO());
    ASSERT_EQ(info->get_IdentifierCase(&identifierCase), 0);
    EXPECT_EQ(identifierCase, 2);
    ASSERT_EQ(info->get_QuotedIdentifierCase(&identifierCase), 0);
    EXPECT_EQ(identifierCase, 1);
}

TEST(DatabaseInfo, QueryInterfaceAnswersTheDatabaseInfoIds)
{
    auto info = NewInfo();
    void* out = nullptr;
    for (const char* id :
         {"IDIMVDBDatabaseInfo", "IDIMVDBDatabaseInfo2", "IDIMVDBOptionSet", "IDIMVDBUnknown"})
    {
        ASSERT_EQ(info->QueryInterface(id, &out), 0) << id;
        // Every successful QueryInterface adds a reference; without this Release the info would
        // never be freed.
        info->Release();
    }
    EXPECT_EQ(info->QueryInterface("IDIMVDBDatabaseSession", &out), -1);
    EXPECT_EQ(info->QueryInterface("IDIMVDBUnknown", nullptr), -1);
}

// Builds links in several directions (index to table, table to column, column to data type), then
// lets the container go while two objects are still held outside.
TEST(DatabaseInfo, ReleasingTheContainerFreesItsLinkedObjects)
{
    // Declared outside the block so that both outlive the container.
    IMVDBPtr<IMVDBObjectInfo> survivor;
    IMVDBPtr<CPlainObjectInfo> foreign;
    {
        auto info = NewInfo();
        auto table = NewObject(info, 0);
        auto index = NewObject(info, 32);
        auto column = NewObject(info, 17);
        index->AddDepend(table, 0);
        table->AddDepend(column, 1);
        IMVDBPtr<IMVDBDataTypeInfo> type;
        static_cast<IMVDBColumnInfo*>(column.Get())->get_DataTypeInfo(type.GetAddressOf());
        for (int i = 0; i < 200; ++i) // more objects than the container keeps links for at once
            NewObject(info, 5);
        survivor = index;
        // Registered with its back pointer written as a plain option value.
        foreign = new CPlainObjectInfo();
        ASSERT_EQ(info->set_ObjectId(IdOf(foreign), foreign), 0);
        foreign->Release();
        // A bare pointer is written without the container's help, so its release has to find and
        // clear this back pointer as well.
        IMVDBDatabaseInfo2* self = info.Get();
        ::SetOption<IMVDBDatabaseInfo2*>(foreign.Get(), "DatabaseInfo", &self);
    }
    EXPECT_EQ(foreign->get_DatabaseInfo(), nullptr);
    // The container and every object but the one still held are gone (LeakSanitizer checks);
    // the survivor no longer reaches its container nor the freed table.
    EXPECT_EQ(survivor->get_DatabaseInfo(), nullptr);
    // Starts as a non-null value, so a GetOption that reports 0 without setting it cannot pass for
    // an empty option. The option must still exist and hold null.
    void* stored = reinterpret_cast<void*>(1);
    ASSERT_EQ(survivor->GetOption("DatabaseInfo", MVDBTypeKey<IMVDBDatabaseInfo2*>(), &stored), 0);
    EXPECT_EQ(*static_cast<IMVDBDatabaseInfo2**>(stored), nullptr);
    // The table was freed with the container; a dependency left in the list would point at freed
    // memory.
    EXPECT_TRUE(survivor->get_Depends()->empty());
}

TEST(DatabaseInfo, CreateObjectByKindNameSetsNamesAndXmlName)
{
    auto info = NewInfo();
    // CreateObject returns the new object's id and not a pointer, so the object is fetched from
    // the registry.
    const int id = info->CreateObject("Sequence", "s", "seq", 1);
    IMVDBPtr<IMVDBObjectInfo> object;
    ASSERT_EQ(info->get_ObjectId(id, object.GetAddressOf()), 0);
    EXPECT_EQ(StrOption(object, "XMLName"), "Sequence");
    EXPECT_EQ(TextOf(object, &IMVDBObjectInfo::get_Schema), "s");
    EXPECT_EQ(TextOf(object, &IMVDBObjectInfo::get_Name), "seq");
    EXPECT_EQ(StrOption(object, "TargetObjectCreatedInTranslator"), "1");
}

TEST(DatabaseInfo, TransformerIsLoadedOncePerResource)
{
    auto info = NewInfo();
    auto first = info->GetSQLScriptTransformer();
    auto second = info->GetTransformer(135);
    ASSERT_TRUE(first);
    // The named getter and the lookup by resource id 135 must give the same instance, and its
    // stylesheet must have been loaded once for both.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->GetStylesheetLoadCount(), 1);
    // An id without a stylesheet is reported by throwing an int, not by an empty pointer.
    EXPECT_THROW(info->GetTransformer(4242), int);
}

// Nests the index inside the table's scripts, which is what makes it depend on the table. The note
// is pasted in as it is, so callers must pass it already escaped for XML.
std::string DependencyDocument(int tableId, int indexId, const char* note)
{
    return "<ROOT><ProjectFile/><Table id=\"" + std::to_string(tableId) + "\"><SqlScripts><Index id=\"" +
           std::to_string(indexId) + "\" note=\"" + note + "\"/></SqlScripts></Table></ROOT>";
}

TEST(DatabaseInfo, MakeDependRunsTheStylesheetOnTheObjects)
{
    auto info = NewInfo();
    auto table = NewObject(info, 0);
    auto index = NewObject(info, 32);
    auto other = NewObject(info, 32);
    // The note mixes an apostrophe with escaped double quotes; it must reach the option unescaped
    // and whole, whichever quote character is used on the way.
    const std::string document = DependencyDocument(IdOf(table), IdOf(index), "it's &quot;quoted&quot;");

    ASSERT_EQ(info->MakeDepend(document.c_str(), -1), 0);
    EXPECT_EQ(LevelOf(index, table), 2);
    EXPECT_EQ(StrOption(index, "NeedDepend"), "0");
    EXPECT_EQ(StrOption(index, "Note"), "it's \"quoted\"");
    EXPECT_EQ(StrOption(table, "NeedDepend"), "1");

    // The transformer for resource 1399 is the one MakeDepend works with, so its counter shows
    // when a document is really parsed.
    auto transformer = info->GetTransformer(1399);
    // Same text with another object id: the loaded document is reused and the count stays at 1.
    ASSERT_EQ(info->MakeDepend(document.c_str(), IdOf(index)), 0);
    EXPECT_EQ(transformer->GetInputLoadCount(), 1);

    // A different text forces a second load.
    const std::string second = DependencyDocument(IdOf(table), IdOf(other), "n");
    ASSERT_EQ(info->MakeDepend(second.c_str(), -1), 0);
    EXPECT_EQ(transformer->GetInputLoadCount(), 2);
    EXPECT_EQ(LevelOf(other, table), 2);

    EXPECT_EQ(info->MakeDepend("<broken", -1), -1);
    EXPECT_EQ(info->MakeDepend(nullptr, -1), -1);
    // The last good document stays loaded: running it again needs no new load.
    ASSERT_EQ(info->MakeDepend(second.c_str(), -1), 0);
    EXPECT_EQ(transformer->GetInputLoadCount(), 2);
}

} // namespace

TEST(DatabaseInfo, FourNumberDescriptorSetsFirstAndClearsSecond)
{
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(1, -1, 10, 2));
    // Filled with zeros on purpose: none of the expected values is 0, so each of them must have
    // been written by get_DbmsVersion.
    DB_VERSION_INFO version(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(info->get_DbmsVersion(&version), 0);
    EXPECT_EQ(version, DB_VERSION_INFO(1, -1, 10, 2, -1, -1, 36, -1, -1, -1, -1, -1));

    // Built from a whole pair, the four numbers still leave the second descriptor undefined.
    auto whole = NewInfo(DB_VERSION_INFO(7, 0, 15, 1, 3, 4, 4, 0, 8, 0, 1, 2));
    whole->SetDbmsType(2, 0, 11, 0);
    ASSERT_EQ(whole->get_DbmsVersion(&version), 0);
    EXPECT_EQ(version, DB_VERSION_INFO(2, 0, 11, 0, -1, -1, 36, -1, -1, -1, -1, -1));
}
