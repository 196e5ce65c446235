// Dependency ordering of object lists over real object-model objects.
#include "DependencySort.h"

#include <gtest/gtest.h>

#include <map>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"
#include "ObjectTexts.h"

namespace
{

// Checks the dependency sorts and their text report on real database objects. Make stores each
// object in a map under its name; a test then ties objects with AddDepend, picks a list by name
// with List, and compares the names that come back in order. The sorts keep a working mark on the
// objects, so several tests finish by proving that it is back to zero, even after a raised error.
// Each test gets a fresh fixture, so names and ties do not carry over.
class DependencySortTest : public ::testing::Test
{
protected:
    // Objects are created in call order, so ObjectIDs ascend with it.
    IMVDBObjectInfo* Make(const std::string& name, const std::string& kind = "View",
                          IMVDBObjectInfo* parent = nullptr)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        // Tables are created with 0 and every other kind with 28. The sorts recognise a table by
        // the "XMLName" set next, so the kind text has to be exactly "Table" in both places.
        EXPECT_EQ(database->create_new_object(object.GetAddressOf(), kind == "Table" ? 0 : 28), 0);
        ::SetOption<std::string>(object.Get(), "XMLName", &kind);
        object->set_Schema("S");
        object->set_Name(name.c_str());
        if (parent != nullptr)
        {
            // The pointer is converted to the base type first, because SetParam receives the
            // address of the pointer and works with its exact type.
            IMVDBUnknown* unknown = parent;
            ::SetParam(object.Get(), "Parent", &unknown);
        }
        // The map's smart pointer keeps the object alive after this method returns a raw pointer.
        // Making the same name again replaces the entry, so names must differ within one test.
        objects[name] = object;
        return object.Get();
    }
    // Names must have been made before: at() throws for an unknown one. A name given twice puts
    // the same object in the list twice.
    MVDBObjectInfoList List(std::initializer_list<const char*> names)
    {
        MVDBObjectInfoList list;
        for (const char* name : names)
            list.push_back(objects.at(name));
        return list;
    }
    static std::vector<std::string> Names(const MVDBObjectInfoList& list)
    {
        std::vector<std::string> names;
        for (const auto& object : list)
            names.push_back(GetObjectNameText(object.Get()));
        return names;
    }
    void ExpectStatusesClear()
    {
        for (const auto& entry : objects)
        {
            // Objects no sort touched have no status of their own.
            int status = 0;
            ::GetOption<int>(entry.second.Get(), "SortStatus", &status);
            // The name is printed on failure, since the loop covers all objects of the fixture and
            // not just those in the sorted list.
            EXPECT_EQ(status, 0) << entry.first;
        }
    }

    // Declared before the map, so it is destroyed after it: the objects are let go while the
    // database still exists.
    IMVDBPtr<CMVDBDatabaseInfo> database{new CMVDBDatabaseInfo()};
    std::map<std::string, IMVDBPtr<IMVDBObjectInfo>> objects;
};

using Texts = std::vector<std::string>;

TEST_F(DependencySortTest, OrdersChainsAndIgnoresTiesOutsideTheList)
{
    IMVDBObjectInfo* c = Make("C");
    IMVDBObjectInfo* b = Make("B");
    IMVDBObjectInfo* a = Make("A");
    IMVDBObjectInfo* outside = Make("OUT");
    IMVDBObjectInfo* excluded = Make("EX");
    Make("FREE");
    a->AddDepend(b, 0);
    b->AddDepend(c, 0);
    // OUT is never put in a sorted list, so this tie must neither add OUT to the result nor hold C
    // back.
    c->AddDepend(outside, 0);
    const bool exclude = true;
    ::SetOption<bool>(excluded, "Exclude", &exclude);
    // B depends on the excluded object, which is in the list: the tie is ignored.
    b->AddDepend(excluded, 0);
    // If B's tie to EX counted, A -> B -> EX -> A would be a cycle of type-0 ties and the third
    // sort below would raise DependError.
    excluded->AddDepend(a, 0);

    EXPECT_EQ(Names(DependencySort::SortByDepend(List({"A", "B", "C"}))), (Texts{"C", "B", "A"}));
    // No tie links these two within the list, so they keep their list order.
    EXPECT_EQ(Names(DependencySort::SortByDepend(List({"FREE", "C"}))), (Texts{"FREE", "C"}));
    // A pulls B and C in front of it, EX follows because it depends on A, and the second A keeps
    // its own place at the end.
    EXPECT_EQ(Names(DependencySort::SortByDepend(List({"A", "EX", "B", "C", "A"}))),
              (Texts{"C", "B", "A", "EX", "A"}));
    EXPECT_TRUE(DependencySort::SortByDepend({}).empty());
    ExpectStatusesClear();
}

TEST_F(DependencySortTest, IndependentDependenciesGoInObjectIdOrder)
{
    IMVDBObjectInfo* first = Make("FIRST");
    IMVDBObjectInfo* second = Make("SECOND");
    IMVDBObjectInfo* top = Make("TOP");
    // Both the ties and the list name SECOND before FIRST, so only the ascending ObjectID can put
    // FIRST in front.
    top->AddDepend(second, 1);
    top->AddDepend(first, 1);
    EXPECT_EQ(Names(DependencySort::SortByDepend(List({"TOP", "SECOND", "FIRST"}))),
              (Texts{"FIRST", "SECOND", "TOP"}));
}

TEST_F(DependencySortTest, UnbreakableCyclesRaiseWithStatusesCleared)
{
    // Type-0 ties cannot be broken; negative types never find a break object (not an endless walk).
    for (const int type : {0, -2})
    {
        // Gives "N0" and "N2", so the second round does not replace the first round's objects in
        // the map.
        const std::string p = "N" + std::to_string(-type);
        IMVDBObjectInfo* a = Make(p + "A");
        IMVDBObjectInfo* b = Make(p + "B");
        IMVDBObjectInfo* c = Make(p + "C");
        a->AddDepend(b, type);
        b->AddDepend(c, type);
        c->AddDepend(a, type);
        MVDBObjectInfoList list{objects.at(p + "A"), objects.at(p + "B"), objects.at(p + "C")};
        try
        {
            DependencySort::SortByDepend(list);
            ADD_FAILURE() << "no error for type " << type;
        }
        catch (const DependError& error)
        {
            EXPECT_STREQ(error.what(), "Calculating depend error");
        }
        // The error must not leave marks behind. The second round also checks the first round's
        // objects again.
        ExpectStatusesClear();
    }
}

TEST_F(DependencySortTest, MixedCycleBreaksAtTheStrongTieAndDropsItForTheSameOwner)
{
    // A -> B -> C with type 0 and C -> A with type 1: the walk unwinds to C, which goes first.
    IMVDBObjectInfo* table = Make("T", "Table");
    IMVDBObjectInfo* a = Make("A", "Check", table);
    IMVDBObjectInfo* b = Make("B", "Check", table);
    IMVDBObjectInfo* c = Make("C", "Check", table);
    a->AddDepend(b, 0);
    b->AddDepend(c, 0);
    c->AddDepend(a, 1);
    EXPECT_EQ(Names(DependencySort::SortByDepend(List({"A", "B", "C"}))), (Texts{"C", "B", "A"}));
    int32_t type = 0;
    // The tie C -> A is gone from the model, which GetDepend reports here as 100. The type-0 tie A
    // -> B was not the one broken and still returns 0.
    EXPECT_EQ(c->GetDepend(a, &type), 100);
    EXPECT_EQ(a->GetDepend(b, &type), 0);

    // Another owner: the same order, and the tie stays.
    IMVDBObjectInfo* other = Make("T2", "Table");
    IMVDBObjectInfo* d = Make("D", "Check", table);
    IMVDBObjectInfo* e = Make("E", "Check", table);
    // F belongs to T2 while D belongs to T. The broken tie F -> D therefore joins two owners and
    // has to survive the sort.
    IMVDBObjectInfo* f = Make("F", "Check", other);
    d->AddDepend(e, 0);
    e->AddDepend(f, 0);
    f->AddDepend(d, 1);
    EXPECT_EQ(Names(DependencySort::SortByDepend(List({"D", "E", "F"}))), (Texts{"F", "E", "D"}));
    EXPECT_EQ(f->GetDepend(d, &type), 0);
    ExpectStatusesClear();
}

TEST_F(DependencySortTest, LongChainSortsWithoutDeepRecursion)
{
    // One recursive call per object would go 100000 levels deep here.
    const int count = 100000;
    MVDBObjectInfoList list;
    IMVDBObjectInfo* previous = nullptr;
    for (int i = 0; i < count; ++i)
    {
        IMVDBObjectInfo* object = Make("N" + std::to_string(i));
        if (previous != nullptr)
            object->AddDepend(previous, 0);
        // Each object depends on the one made just before it, so N0 is the only one without a tie.
        previous = object;
    }
    // The last object first: the whole chain is walked from it.
    for (int i = count; i-- > 0;)
        list.push_back(objects.at("N" + std::to_string(i)));
    const MVDBObjectInfoList sorted = DependencySort::SortByDepend(list);
    ASSERT_EQ(sorted.size(), static_cast<size_t>(count));
    EXPECT_EQ(GetObjectNameText(sorted.front().Get()), "N0");
    EXPECT_EQ(GetObjectNameText(sorted.back().Get()), "N99999");
}

TEST_F(DependencySortTest, TablesAreFollowedByTheirObjects)
{
    IMVDBObjectInfo* t1 = Make("T1", "Table");
    IMVDBObjectInfo* t2 = Make("T2", "Table");
    IMVDBObjectInfo* f = Make("F", "ForeignKey", t1);
    IMVDBObjectInfo* ix = Make("IX", "Index", t1);
    IMVDBObjectInfo* loose = Make("LOOSE");
    f->AddDepend(t1, 0);
    // F belongs to T1 but also needs T2, so it may not come out until T2 has.
    f->AddDepend(t2, 0);
    ix->AddDepend(t1, 0);
    (void)loose;
    // T1 is followed by IX alone and F waits for T2. LOOSE belongs to no table and is left out, so
    // five objects go in and four come out.
    EXPECT_EQ(Names(DependencySort::SortByTables(List({"T1", "F", "IX", "T2", "LOOSE"}))),
              (Texts{"T1", "IX", "T2", "F"}));
    ExpectStatusesClear();
}

TEST_F(DependencySortTest, SameOwnerCycleInTablePassesEnds)
{
    IMVDBObjectInfo* t = Make("T", "Table");
    IMVDBObjectInfo* a = Make("A", "Check", t);
    IMVDBObjectInfo* b = Make("B", "Check", t);
    IMVDBObjectInfo* c = Make("C", "Check", t);
    a->AddDepend(t, 0);
    a->AddDepend(b, 0);
    b->AddDepend(c, 0);
    // Closes the cycle A -> B -> C -> A with type-0 ties only, which SortByDepend would refuse
    // with DependError.
    c->AddDepend(a, 0);
    const Texts sorted = Names(DependencySort::SortByTables(List({"T", "A", "B", "C"})));
    // Only the count and the leading table are checked, since the order inside the cycle is not
    // what matters: the passes must end without losing or doubling an object.
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted.front(), "T");
    ExpectStatusesClear();
}

TEST_F(DependencySortTest, ViewDependReportLines)
{
    IMVDBObjectInfo* view = Make("V");
    IMVDBObjectInfo* t1 = Make("T1", "Table");
    IMVDBObjectInfo* t2 = Make("T2", "Table");
    IMVDBObjectInfo* column = Make("C", "Column", t1);
    view->AddDepend(t1, 0);
    view->AddDepend(t2, 2);
    // The record is 17 characters long, so 33 blanks fill it up to the 50 where the ties begin.
    const std::string record = " (View, S.V,  ): ";
    const std::string expected = record + std::string(50 - record.size(), ' ');
    const std::string report = DependencySort::ViewDepend(List({"V"}));
    ASSERT_EQ(report.substr(0, 50), expected);
    const std::string ties = report.substr(50);
    // Either order of the two ties is accepted; each shows kind, name and tie type.
    EXPECT_TRUE(ties == " (Table, S.T1, 0 ),  (Table, S.T2, 2 )\n" ||
                ties == " (Table, S.T2, 2 ),  (Table, S.T1, 0 )\n")
        << ties;
    // A child is named by its outermost parent.
    EXPECT_EQ(DependencySort::GetOutObjectName(column), "S.T1");
}

} // namespace
