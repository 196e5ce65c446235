// The interfaces of MVDBOdbc keep their operations in the fixed slot order that clients in other
// modules call them by; operations of our own come after them or on interfaces of their own.
#include <gtest/gtest.h>

#include "CMVDBDatabaseInfo.h"
#include "CacheStreams.h"
#include "IMVDBDatabaseSession.h"
#include "MVDBManager.h"
#include "MVDBSlotIndex.h"

namespace
{

// Short names for the macros below, which repeat the interface in front of the operation.
typedef IMVDBDatabaseInfo2 DI;
typedef IMVDBDatabaseSession DS;
typedef IMVDBObjectInfo OI;

// MVDBSlotMismatches takes the slot of the first entry and expects the others to follow without a
// gap; its text is empty when they do. Here QueryInterface is slot 3 and CreateDatabaseSession
// slot 7. Inserting or reordering a virtual method shifts the ones after it, and a client built
// against the old order would then call the wrong operation.
TEST(InterfaceSlots, ManagerKeepsItsOrder)
{
    EXPECT_EQ("", MVDBSlotMismatches(
                      3, {MVDB_SLOT(IMVDBManager, QueryInterface), MVDB_SLOT(IMVDBManager, Reserved1),
                          MVDB_SLOT(IMVDBManager, Reserved2), MVDB_SLOT(IMVDBManager, GetError),
                          MVDB_SLOT(IMVDBManager, CreateDatabaseSession)}));
    // GetError is slot 6 in the first manager interface too, so calls through either type use the
    // same slots.
    EXPECT_EQ("", MVDBSlotMismatches(6, {MVDB_SLOT(IMVDBManager2, GetError),
                                         MVDB_SLOT(IMVDBManager2, CreateDatabaseSession)}));
}

// The list runs without a gap from slot 9 to 51. Its last entry, get_NormalizeName, is also the
// first one that the session test checks, so a method added in the middle would move the session's
// slots as well.
TEST(InterfaceSlots, DatabaseInfoFollowsTheOptionSet)
{
    // get_Objects has two overloads, so its plain address would be ambiguous; MVDB_SLOT_OF spells
    // out the member pointer type to pick one. They take slots 43 and 44 in this order.
    EXPECT_EQ("",
              MVDBSlotMismatches(
                  9, {MVDB_SLOT(DI, get_BodyXML),
                      MVDB_SLOT(DI, GetDbmsVersionPtr),
                      MVDB_SLOT(DI, get_DbmsVersion),
                      MVDB_SLOT(DI, GetDatabaseName),
                      MVDB_SLOT(DI, GetDbmsName),
                      MVDB_SLOT(DI, GetDataSourceNameText),
                      MVDB_SLOT(DI, GetDriverName),
                      MVDB_SLOT(DI, GetDriverVersion),
                      MVDB_SLOT(DI, GetOdbcVersion),
                      MVDB_SLOT(DI, GetDatabaseNameText),
                      MVDB_SLOT(DI, GetCatalogName),
                      MVDB_SLOT(DI, GetDbmsNameText),
                      MVDB_SLOT(DI, GetDbmsVersionText),
                      MVDB_SLOT(DI, get_DataTypes),
                      MVDB_SLOT(DI, get_IdentifierCase),
                      MVDB_SLOT(DI, GetIdentifierQuoteText),
                      MVDB_SLOT(DI, ExecuteDatabaseQueryCached),
                      MVDB_SLOT(DI, GetProcedureCallObject),
                      MVDB_SLOT(DI, CallProcedure),
                      MVDB_SLOT(DI, get_QuotedIdentifierCase),
                      MVDB_SLOT(DI, GetDefaultSchemaText),
                      MVDB_SLOT(DI, GetTransformer),
                      MVDB_SLOT(DI, GetSQLScriptTransformer),
                      MVDB_SLOT(DI, create_new_object),
                      MVDB_SLOT(DI, CreateObject),
                      MVDB_SLOT(DI, SetInputStream),
                      MVDB_SLOT(DI, GetInputStream),
                      MVDB_SLOT(DI, SetOutputStream),
                      MVDB_SLOT(DI, GetOutputStream),
                      MVDB_SLOT(DI, SetEmulatedDbmsName),
                      MVDB_SLOT(DI, set_ObjectId),
                      MVDB_SLOT(DI, get_ObjectId),
                      MVDB_SLOT(DI, MakeDepend),
                      MVDB_SLOT(DI, AddObjectsToCache),
                      MVDB_SLOT_OF(DI, get_Objects,
                                   int(DI::*)(int32_t, const char*, IMVDBListT<IMVDBObjectInfo>**, int32_t)),
                      MVDB_SLOT_OF(DI, get_Objects,
                                   int(DI::*)(int32_t, const char*, const char*, const char*,
                                              IMVDBListT<IMVDBObjectInfo>**, int32_t)),
                      MVDB_SLOT(DI, GetObjectsFromCache),
                      MVDB_SLOT(DI, GetCachedObjects),
                      MVDB_SLOT(DI, AddIdentifierTarget),
                      MVDB_SLOT(DI, GetIdentifierTarget),
                      MVDB_SLOT(DI, AddIdentifierType),
                      MVDB_SLOT(DI, GetIdentifierType),
                      MVDB_SLOT(DI, get_NormalizeName)}));
    // The first interface ends where the second begins.
    EXPECT_EQ(MVDBSlotIndex(&IMVDBDatabaseInfo::GetDefaultSchemaText), 29);
}

// The session's further operations start at slot 52 and end with ExecuteTableQueryCached at 78.
// Listing get_NormalizeName first, at 51, ties this range to the one of the database info, so a
// gap between the two would show here.
TEST(InterfaceSlots, SessionFollowsTheDatabaseInfo)
{
    // The three GetQuery overloads take slots 72, 73 and 74. The member pointer type written out
    // for each decides which slot is looked up.
    EXPECT_EQ(
        "",
        MVDBSlotMismatches(
            51,
            {MVDB_SLOT(DS, get_NormalizeName),
             MVDB_SLOT(DS, SetSpareText),
             MVDB_SLOT(DS, SetDataSourceName),
             MVDB_SLOT(DS, SetCatalogName),
             MVDB_SLOT(DS, SetUserName),
             MVDB_SLOT(DS, SetPassword),
             MVDB_SLOT(DS, Connect),
             MVDB_SLOT(DS, Disconnect),
             MVDB_SLOT(DS, set_Log),
             MVDB_SLOT(DS, set_Profiler),
             MVDB_SLOT(DS, get_ErrorInfo),
             MVDB_SLOT(DS, set_ErrorInfo),
             MVDB_SLOT(DS, ExecuteDirect),
             MVDB_SLOT(DS, GetTableTerm),
             MVDB_SLOT(DS, set_DbmsVersion),
             MVDB_SLOT(DS, GetApi),
             MVDB_SLOT(DS, AllocateStatement),
             MVDB_SLOT(DS, GetEnvironmentHandle),
             MVDB_SLOT(DS, GetConnectionHandle),
             MVDB_SLOT(DS, GetODBCInfo),
             MVDB_SLOT(DS, SetCurCatalog),
             MVDB_SLOT_OF(DS, GetQuery,
                          int(DS::*)(std::string&, int, const char*, const char*, const char*, const char*)),
             MVDB_SLOT_OF(DS, GetQuery, int(DS::*)(std::string&, int, const char*, const char*, bool)),
             MVDB_SLOT_OF(DS, GetQuery, int(DS::*)(std::string&, int, const char*)),
             MVDB_SLOT(DS, CacheSystemTables),
             MVDB_SLOT(DS, GetTableRowCount),
             MVDB_SLOT(DS, StreamResults),
             MVDB_SLOT(DS, ExecuteTableQueryCached)}));
}

// The common object operations take slots 9 to 27, ending with get_ChildObjects. The kind
// interfaces continue from that end, so an operation added here would move theirs.
TEST(InterfaceSlots, ObjectInfoServesBothBodyNamesInOneSlot)
{
    EXPECT_EQ("", MVDBSlotMismatches(
                      9, {MVDB_SLOT(OI, get_BodyXML), MVDB_SLOT(OI, get_Catalog), MVDB_SLOT(OI, get_Schema),
                          MVDB_SLOT(OI, get_Name), MVDB_SLOT(OI, set_Catalog), MVDB_SLOT(OI, set_Schema),
                          MVDB_SLOT(OI, set_Name), MVDB_SLOT(OI, SetAttribute), MVDB_SLOT(OI, GetAttribute),
                          MVDB_SLOT(OI, get_DatabaseInfo), MVDB_SLOT(OI, get_Attributes),
                          MVDB_SLOT(OI, get_Depends), MVDB_SLOT(OI, get_DependentObjects),
                          MVDB_SLOT(OI, RemoveDepend), MVDB_SLOT(OI, AddDepend), MVDB_SLOT(OI, GetDepend),
                          MVDB_SLOT(OI, ClearDepends), MVDB_SLOT(OI, AddChildObject),
                          MVDB_SLOT(OI, get_ChildObjects)}));
    // get_BodyXML_Option is the same operation under the object infos' name: no slot of its own.
    EXPECT_EQ(MVDBSlotIndex(&OI::get_BodyXML_Option), -1);
    // Operations of the classes come after the interface: destructor, trailing operation, ...
    EXPECT_EQ(MVDBSlotIndex(&CPlainObjectInfo::GetStrOption), 31);
}

// Operations of a kind start at 28, one behind get_ChildObjects. The ranges of the kinds overlap
// in number: slot 28 is get_TypeName for a data type and get_ColumnName for a column. A slot
// number therefore means something only together with the right interface.
TEST(InterfaceSlots, KindInterfacesFollowTheObjectInfo)
{
    typedef IMVDBDataTypeInfo T;
    EXPECT_EQ("", MVDBSlotMismatches(28, {MVDB_SLOT(T, get_TypeName), MVDB_SLOT(T, get_DataType),
                                          MVDB_SLOT(T, get_TypeText), MVDB_SLOT(T, get_Length),
                                          MVDB_SLOT(T, get_Precision), MVDB_SLOT(T, get_MinScale),
                                          MVDB_SLOT(T, get_MaxScale), MVDB_SLOT(T, get_FixedPrecScale),
                                          MVDB_SLOT(T, get_CreateParams), MVDB_SLOT(T, get_Unsigned),
                                          MVDB_SLOT(T, get_IntervalPrecision),
                                          MVDB_SLOT(T, get_FurtherValue1), MVDB_SLOT(T, get_FurtherValue2)}));
    typedef IMVDBColumnInfo C;
    // This list starts at 27, one earlier than the others, to show that get_ChildObjects comes
    // directly before get_ColumnName.
    EXPECT_EQ(
        "", MVDBSlotMismatches(27, {MVDB_SLOT(C, get_ChildObjects), MVDB_SLOT(C, get_ColumnName),
                                    MVDB_SLOT(C, get_DataTypeInfo), MVDB_SLOT(C, get_DefaultValue),
                                    MVDB_SLOT(C, get_IdentityGenerated), MVDB_SLOT(C, get_IdentityCycle),
                                    MVDB_SLOT(C, get_ExistingDataTypeInfo), MVDB_SLOT(C, set_DataTypeInfo)}));
    typedef IMVDBExecuteDatabaseInfo E;
    EXPECT_EQ(
        "", MVDBSlotMismatches(28, {MVDB_SLOT(E, get_Values), MVDB_SLOT(E, get_ColumnNames),
                                    MVDB_SLOT(E, get_RowXml), MVDB_SLOT(E, get_DataTypeInfo),
                                    MVDB_SLOT(E, get_ExistingDataTypeInfo), MVDB_SLOT(E, set_DataTypeInfo)}));
    typedef IMVDBTableInfo TI;
    // The CreateObjects overloads differ in their second parameter and hold slots 30 and 31.
    EXPECT_EQ("", MVDBSlotMismatches(
                      28, {MVDB_SLOT(TI, get_ObjectsFromCash), MVDB_SLOT(TI, get_Objects),
                           MVDB_SLOT_OF(TI, CreateObjects, int(TI::*)(int32_t, const char*)),
                           MVDB_SLOT_OF(TI, CreateObjects, int(TI::*)(int32_t, IMVDBListT<IMVDBUnknown>*))}));
    // Views, stored procedures and functions have one checked operation each, in the same slot 28.
    EXPECT_EQ("", MVDBSlotMismatches(28, {MVDB_SLOT(IMVDBViewInfo, get_ViewDependencies)}));
    EXPECT_EQ("",
              MVDBSlotMismatches(28, {MVDB_SLOT(IMVDBStoredProcedureInfo, get_StoredProcedureDependencies)}));
    EXPECT_EQ("", MVDBSlotMismatches(28, {MVDB_SLOT(IMVDBFunctionInfo, get_FunctionDependencies)}));
    // The kinds without operations of their own end where the object info ends.
    for (int slot : {MVDBSlotIndex(&IMVDBSynonymInfo::get_ChildObjects),
                     MVDBSlotIndex(&IMVDBUserAccountInfo::get_ChildObjects),
                     MVDBSlotIndex(&IMVDBSequenceInfo::get_ChildObjects),
                     MVDBSlotIndex(&IMVDBTriggerInfo::get_ChildObjects),
                     MVDBSlotIndex(&IMVDBPackageInfo::get_ChildObjects),
                     MVDBSlotIndex(&IMVDBUserDefinedTypeInfo::get_ChildObjects),
                     MVDBSlotIndex(&IMVDBMacroInfo::get_ChildObjects),
                     MVDBSlotIndex(&IMVDBExceptionInfo::get_ChildObjects),
                     MVDBSlotIndex(&IMVDBEventInfo::get_ChildObjects)})
        EXPECT_EQ(slot, 27);
}

// Column items do not carry the object operations, so their own start at slot 4 and not at 28. For
// the identity item that gives get_ColumnName 4 up to get_Cycle 10.
TEST(InterfaceSlots, ColumnItemsFollowTheBase)
{
    typedef IMVDBColumnDefaultValueInfo D;
    EXPECT_EQ("", MVDBSlotMismatches(4, {MVDB_SLOT(D, get_ColumnName), MVDB_SLOT(D, get_DefaultValue)}));
    typedef IMVDBColumnIdentityInfo I;
    EXPECT_EQ("", MVDBSlotMismatches(4, {MVDB_SLOT(I, get_ColumnName), MVDB_SLOT(I, get_Start),
                                         MVDB_SLOT(I, get_Increment), MVDB_SLOT(I, get_Generated),
                                         MVDB_SLOT(I, get_MinValue), MVDB_SLOT(I, get_MaxValue),
                                         MVDB_SLOT(I, get_Cycle)}));
    // This item has no column name in front, so get_MaxValue is slot 4 here but slot 9 in the
    // identity item above.
    EXPECT_EQ("", MVDBSlotMismatches(4, {MVDB_SLOT(IMVDBColumnIdentityMaxInfo, get_MaxValue)}));
}

// IMVDBListT<Item> is a separate class for each item type, so the order is checked per instance.
// The slots run from get_Length at 4 to get_Statistics at 9.
template <class Item> std::string ListSlotMismatches()
{
    typedef IMVDBListT<Item> L;
    return MVDBSlotMismatches(4, {MVDB_SLOT(L, get_Length), MVDB_SLOT(L, get_Next), MVDB_SLOT(L, Reset),
                                  MVDB_SLOT(L, Add), MVDB_SLOT(L, Clear), MVDB_SLOT(L, get_Statistics)});
}

// The check covers the item types named here; a list of a further item type needs a line of its
// own.
TEST(InterfaceSlots, ListsOfEveryItemKeepTheirOrder)
{
    EXPECT_EQ("", ListSlotMismatches<IMVDBUnknown>());
    EXPECT_EQ("", ListSlotMismatches<IMVDBObjectInfo>());
    EXPECT_EQ("", ListSlotMismatches<IMVDBColumnInfo>());
    EXPECT_EQ("", ListSlotMismatches<IMVDBColumnDefaultValueInfo>());
    EXPECT_EQ("", ListSlotMismatches<IMVDBColumnIdentityInfo>());
    EXPECT_EQ("", ListSlotMismatches<IMVDBColumnIdentityMaxInfo>());
    EXPECT_EQ("", ListSlotMismatches<IMVDBDataTypeInfo>());
    EXPECT_EQ("", ListSlotMismatches<IMVDBExecuteDatabaseInfo>());
}

// Nothing comes before the streams' own operations: Read and Write are slot 0, FindSection and
// BeginSection slot 1. A virtual destructor or a base operation declared ahead of them would shift
// both.
TEST(InterfaceSlots, RecordAndReplayStreamsStartAtTheFirstSlot)
{
    EXPECT_EQ("", MVDBSlotMismatches(
                      0, {MVDB_SLOT(ICacheInputStream, Read), MVDB_SLOT(ICacheInputStream, FindSection)}));
    EXPECT_EQ("", MVDBSlotMismatches(0, {MVDB_SLOT(ICacheOutputStream, Write),
                                         MVDB_SLOT(ICacheOutputStream, BeginSection)}));
}

// The identifier facts are reached by their id from the info object. Adding them as methods in the
// database info would have moved the fixed slots behind them.
TEST(InterfaceSlots, IdentifierFactsAreAnInterfaceOfTheirOwn)
{
    IMVDBPtr<CMVDBDatabaseInfo> info(
        new CMVDBDatabaseInfo(DB_VERSION_INFO(5, -1, 9, 6, -1, -1, 36, -1, -1, -1, -1, -1)));
    IMVDBPtr<IMVDBIdentifierInfo> facts;
    // This is an ASSERT because the calls below go through facts, which holds no object after a
    // failed request.
    ASSERT_EQ(info->QueryInterface("IDIMVDBIdentifierInfo", facts.GetVoidAddressOf()), 0);
    EXPECT_EQ(GetDatabaseDbmsVersion(facts).primary.DbmsType, 5);
    int identifierCase = 0;
    int32_t direct = 0;
    EXPECT_EQ(facts->get_IdentifierCase(&identifierCase), 0);
    EXPECT_EQ(info->get_IdentifierCase(&direct), 0);
    // Compared with the owner's own answer and not with a constant, so the test does not depend on
    // which case is reported for this product.
    EXPECT_EQ(identifierCase, direct);
    // It shares the owner's count and ids.
    IMVDBPtr<IMVDBUnknown> back;
    EXPECT_EQ(facts->QueryInterface("IDIMVDBDatabaseInfo2", back.GetVoidAddressOf()), 0);
    // The info pointer is cast to IMVDBDatabaseInfo2 first: an object with several bases can have
    // a different address for each base, and here plain addresses are compared.
    EXPECT_EQ(static_cast<void*>(back.Get()),
              static_cast<void*>(static_cast<IMVDBDatabaseInfo2*>(info.Get())));
}

} // namespace
