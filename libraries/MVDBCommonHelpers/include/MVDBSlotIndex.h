// The slot of a virtual operation in its interface's table of operations, read from a pointer to
// the member. Clients in other modules call operations by slot alone, so the tests check every
// interface's slots against its fixed order with this.
#pragma once

#include <cstddef>
#include <cstring>

// Itanium C++ ABI (g++ and clang on Linux): a pointer to a virtual member function holds
// 1 + the byte offset of its slot and a zero this-adjustment. g++ 12 refuses to read those bits
// in a constant expression (__builtin_bit_cast rejects member pointers), so this runs at run time.
// -1 for a non-virtual member or one reached through an adjusted base.
template <class C, class F> int MVDBSlotIndex(F C::*member)
{
    static_assert(sizeof(member) == 2 * sizeof(std::ptrdiff_t), "member pointers of the Itanium C++ ABI");
    std::ptrdiff_t words[2];
    std::memcpy(words, &member, sizeof words);
    if ((words[0] & 1) == 0 || words[1] != 0)
        return -1;
    return static_cast<int>((words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

#include <initializer_list>
#include <string>

// One operation of an interface and the slot it has.
struct MVDBSlot
{
    const char* name;
    int index;
};

#define MVDB_SLOT(Interface, Operation)                                                                      \
    MVDBSlot                                                                                                 \
    {                                                                                                        \
#Operation, MVDBSlotIndex(&Interface::Operation)                                                     \
    }
// For an overloaded operation: the member pointer type names the form.
#define MVDB_SLOT_OF(Interface, Operation, MemberType)                                                       \
    MVDBSlot                                                                                                 \
    {                                                                                                        \
#Operation, MVDBSlotIndex(static_cast <MemberType>(&Interface::Operation))                           \
    }

// Lists every operation that does not sit at first + its position, with the slot it has;
// empty when all of them are in order.
inline std::string MVDBSlotMismatches(int first, std::initializer_list<MVDBSlot> slots)
{
    std::string mismatches;
    int expected = first;
    for (const MVDBSlot& slot : slots)
    {
        if (slot.index != expected)
            mismatches += std::string(slot.name) + " is in slot " + std::to_string(slot.index) + ", not " +
                          std::to_string(expected) + "\n";
        ++expected;
    }
    return mismatches;
}
