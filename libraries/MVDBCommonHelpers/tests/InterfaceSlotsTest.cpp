// The base interfaces keep their operations in the fixed slot order that clients in other modules
// call them by.
#include <gtest/gtest.h>

#include "ILog.h"
#include "IProfiler.h"
#include "MVDBErrorInfo.h"
#include "MVDBOptionSet.h"
#include "MVDBSlotIndex.h"

// Compares the positions of interface operations with fixed lists, so that moving, inserting or
// removing a virtual operation fails here. MVDBSlotMismatches takes the slot of the first listed
// operation and expects each later one in the next slot; empty text means that all of them
// matched. The last test asks MVDBSlotIndex directly about operations that the implementation
// templates add after the interface.
TEST(InterfaceSlots, BaseInterfacesKeepTheirOrder)
{
    EXPECT_EQ("", MVDBSlotMismatches(0, {MVDB_SLOT(IMVDBUnknown, AddRef), MVDB_SLOT(IMVDBUnknown, Release),
                                         MVDB_SLOT(IMVDBUnknown, Destroy),
                                         MVDB_SLOT(IMVDBUnknown, QueryInterface)}));
    // The count starts at 3 because QueryInterface follows AddRef, Release and Destroy at 0 to 2.
    // GetOption is therefore 4 and get_BodyXML is 9.
    EXPECT_EQ("", MVDBSlotMismatches(
                      3, {MVDB_SLOT(IMVDBOptionSet, QueryInterface), MVDB_SLOT(IMVDBOptionSet, GetOption),
                          MVDB_SLOT(IMVDBOptionSet, SetOption), MVDB_SLOT(IMVDBOptionSet, HasOption),
                          MVDB_SLOT(IMVDBOptionSet, GetOptionType), MVDB_SLOT(IMVDBOptionSet, IsEmpty),
                          MVDB_SLOT(IMVDBOptionSet, get_BodyXML)}));
    EXPECT_EQ("", MVDBSlotMismatches(
                      3, {MVDB_SLOT(IMVDBErrorInfo, QueryInterface), MVDB_SLOT(IMVDBErrorInfo, get_List),
                          MVDB_SLOT(IMVDBErrorInfo, get_Code), MVDB_SLOT(IMVDBErrorInfo, get_Description),
                          MVDB_SLOT(IMVDBErrorInfo, get_NativeInfo)}));
}

TEST(InterfaceSlots, LogAndProfilerKeepTheirOrder)
{
    // The list starts at 4, after the four base operations, so SetTraceEnabled is 4 and
    // TraceDetail is 13.
    EXPECT_EQ("", MVDBSlotMismatches(
                      4, {MVDB_SLOT(ILog, SetTraceEnabled), MVDB_SLOT(ILog, Print),
                          MVDB_SLOT(ILog, PrintConsole), MVDB_SLOT(ILog, Trace), MVDB_SLOT(ILog, TraceV),
                          MVDB_SLOT(ILog, TraceF), MVDB_SLOT(ILog, WriteLog), MVDB_SLOT(ILog, SetEnabled),
                          MVDB_SLOT(ILog, GetTroubleshootingNotes), MVDB_SLOT(ILog, TraceDetail)}));
    // Reserved has to stay in the list: it occupies slot 17 and keeps GetMemoryBlocksReport at 18.
    EXPECT_EQ("", MVDBSlotMismatches(
                      4, {MVDB_SLOT(IProfiler, RegisterPoint), MVDB_SLOT(IProfiler, EnterPoint),
                          MVDB_SLOT(IProfiler, LeavePoint), MVDB_SLOT(IProfiler, SaveSnapshot),
                          MVDB_SLOT(IProfiler, GetReportSinceSnapshot), MVDB_SLOT(IProfiler, GetCallStack),
                          MVDB_SLOT(IProfiler, StartTimer), MVDB_SLOT(IProfiler, FormatTimer),
                          MVDB_SLOT(IProfiler, GetTimerMs), MVDB_SLOT(IProfiler, TrackComObject),
                          MVDB_SLOT(IProfiler, GetComObjectsReport), MVDB_SLOT(IProfiler, TrackMemoryBlock),
                          MVDB_SLOT(IProfiler, UntrackMemoryBlock), MVDB_SLOT(IProfiler, Reserved),
                          MVDB_SLOT(IProfiler, GetMemoryBlocksReport)}));
}

TEST(InterfaceSlots, ImplementationOperationsComeAfterTheInterface)
{
    // The destructor (two entries) and the trailing operation follow the last interface operation.
    EXPECT_EQ(MVDBSlotIndex(&MVDBUnknownT<IMVDBErrorInfo>::ReservedOperation), 10);
    // The option set interface ends at slot 9 and the destructor takes 10 and 11. One more entry
    // fits at 12, which puts GetStrOption at 13.
    EXPECT_EQ(MVDBSlotIndex(&MVDBOptionSetT<IMVDBOptionSet>::GetStrOption), 13);
    // A non-virtual member has no slot.
    EXPECT_EQ(MVDBSlotIndex(&MVDBOptionSetT<IMVDBOptionSet>::ClearOptions), -1);
}
