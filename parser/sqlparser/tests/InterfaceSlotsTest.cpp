// The parser interface and the caller's error interface keep the fixed slot order that clients in
// other modules call them by.
#include <gtest/gtest.h>

#include "IMVDBError.h"
#include "IMVDBSQLParser.h"
#include "MVDBSlotIndex.h"

// Callers reach these methods through the vtable of a library loaded at run time, so the position
// of each virtual method is part of the binary contract. A virtual method inserted before Parse,
// for example, would make a client built against the earlier order call the wrong function without
// any link error.
TEST(InterfaceSlots, ParserKeepsItsOrder)
{
    typedef IMVDBSQLParser P;
    // The list must follow the declaration order; an empty result string means that no slot
    // differs.
    EXPECT_EQ("", MVDBSlotMismatches(3, {MVDB_SLOT(P, QueryInterface), MVDB_SLOT(P, set_DatabaseInfo),
                                         MVDB_SLOT(P, get_DatabaseInfo), MVDB_SLOT(P, set_Log),
                                         MVDB_SLOT(P, set_Mode), MVDB_SLOT(P, set_Query), MVDB_SLOT(P, Parse),
                                         MVDB_SLOT(P, ParseToString), MVDB_SLOT(P, get_ParseResult),
                                         MVDB_SLOT(P, get_SerialText), MVDB_SLOT(P, set_ConvertingObject),
                                         MVDB_SLOT(P, get_ConvertingObject), MVDB_SLOT(P, get_LastError),
                                         MVDB_SLOT(P, SetGrammarFlag)}));
}

TEST(InterfaceSlots, ErrorObjectKeepsItsOrder)
{
    typedef IMVDBError E;
    // GetErrorMessage is overloaded, so its bare name can't select one member. MVDB_SLOT_OF
    // therefore takes the exact member pointer type, and each overload is checked in its own
    // place.
    EXPECT_EQ("",
              MVDBSlotMismatches(3, {MVDB_SLOT(E, QueryInterface),
                                     MVDB_SLOT_OF(E, GetErrorMessage, void(E::*)(char*, uint16_t, uint16_t*)),
                                     MVDB_SLOT_OF(E, GetErrorMessage, const char* (E::*)()),
                                     MVDB_SLOT(E, SetSystemError), MVDB_SLOT(E, SetErrorMessage)}));
}
