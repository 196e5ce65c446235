// Object selections, the converter's statement marker, and the structure read of a table list.
#include "ObjectLists.h"

#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBOptionAccess.h"
#include "ObjectTexts.h"

// The marker depends on the subtype as well as the target: type 3 gives the plain marker with
// subtype 1 and the one with a leading semicolon with subtype 3.
TEST(ObjectLists, InternalDelimiterPerTarget)
{
    struct Case
    {
        int target, subType;
        const char* marker;
    };
    const Case cases[] = {{0, -1, "--MigravaSD"}, {2, -1, "--MigravaSD"}, {3, 1, "--MigravaSD"},
                          {5, -1, "--MigravaSD"}, {3, 3, ";--MigravaSD"}, {1, -1, ";--MigravaSD"},
                          {7, -1, ";--MigravaSD"}};
    // The target and subtype are printed on a mismatch, since all the cases share one line.
    for (const Case& c : cases)
        EXPECT_EQ(GetTargetInternalDelimeter(c.target, c.subType), c.marker) << c.target << " " << c.subType;
}

TEST(ObjectLists, SelectionByKindNameAndConvertStatus)
{
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo());
    MVDBObjectInfoList list;
    // The lower-case "view" must not be selected: kinds compare by exact case.
    for (const char* kind : {"View", "view", "Table", "View"})
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        ASSERT_EQ(database->create_new_object(object.GetAddressOf(), 28), 0);
        const std::string xmlName = kind;
        ::SetParam(object.Get(), "XMLName", &xmlName);
        // The number is the list size before the object is added, which gives View0, view1, Table2
        // and View3.
        object->set_Name((xmlName + std::to_string(list.size())).c_str());
        list.push_back(object);
    }
    const MVDBObjectInfoList views = GetObjectList(list, "View");
    // Fatal on a mismatch, because the next lines index the result.
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(GetObjectNameText(views[0].Get()), "View0");
    EXPECT_EQ(GetObjectNameText(views[1].Get()), "View3");

    // An object without a status does not count as converted; of the two values set below, 0 does
    // and 2 does not.
    EXPECT_FALSE(ConvertStatusOkP(list[0].Get()));
    const int ok = 0, failed = 2;
    ::SetParam(list[0].Get(), "ConvertStatus", &ok);
    ::SetParam(list[1].Get(), "ConvertStatus", &failed);
    EXPECT_TRUE(ConvertStatusOkP(list[0].Get()));
    EXPECT_FALSE(ConvertStatusOkP(list[1].Get()));
    EXPECT_FALSE(ConvertStatusOkP(nullptr));
}

// The tables a DB2 for i pass walks next: those the source still marks for DDL or conversion.
TEST(ObjectLists, MarkedCachedObjectsAreTheKindsObjectsStillToConvert)
{
    IMVDBPtr<CMVDBDatabaseInfo> database(new CMVDBDatabaseInfo());
    // Either mark is enough for selection. The view carries both and must still be left out
    // because of its kind, while "0" must work like a mark that was never set.
    const struct
    {
        const char* name;
        const char* kind;
        const char* needDdl; // nullptr: not set
        bool needConvert;
    } objects[] = {{"ddl", "Table", "1", false},
                   {"convert", "Table", nullptr, true},
                   {"done", "Table", "0", false},
                   {"view", "View", "1", true},
                   {"plain", "Table", nullptr, false}};
    for (const auto& o : objects)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        ASSERT_EQ(database->create_new_object(object.GetAddressOf(), 28), 0);
        const std::string xmlName = o.kind;
        ::SetParam(object.Get(), "XMLName", &xmlName);
        // The parameter is left unset for null, so that "missing" and "0" are tested separately.
        if (o.needDdl)
        {
            const std::string needDdl = o.needDdl;
            ::SetParam(object.Get(), "NeedCreateDDL", &needDdl);
        }
        ::SetParam(object.Get(), "NeedConvert", &o.needConvert);
        object->set_Name(o.name);
    }
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> tables = MarkedCachedObjects(database.Get(), 0);
    ASSERT_TRUE(tables);
    std::string names;
    IMVDBPtr<IMVDBObjectInfo> item;
    while (tables->get_Next(item.GetAddressOf()) == 0 && item)
    {
        names += GetObjectNameText(item.Get()) + " ";
        // Releases the object before the pointer receives the next one.
        item.Clear();
    }
    EXPECT_EQ("ddl convert ", names);
    // A null database gives an empty list and not a null pointer; its first get_Next answers 100,
    // the end of the list.
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> none = MarkedCachedObjects(nullptr, 0);
    ASSERT_TRUE(none);
    EXPECT_EQ(100, none->get_Next(item.GetAddressOf()));
}
