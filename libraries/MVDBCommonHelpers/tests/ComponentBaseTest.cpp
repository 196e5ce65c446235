// The component base: reference counting, interface lookup by exact id, the counted pointer,
// the factory steps and error info with its copy-out contract.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "MVDBMain.h"

namespace
{

// Drives small counted objects through their lives and checks return values, reference counts and
// destructor runs. The two local classes raise this shared counter when destroyed, so a test can
// tell that an object is gone without touching freed memory; each test that reads the counter sets
// it to zero first. Objects come from new with a count of zero, and the Release that returns to
// zero deletes them. The error info test instead reads fixed texts back through buffers of several
// sizes.
int g_destroyed = 0;

class CPlain : public MVDBUnknownT<IMVDBUnknown>
{
public:
    ~CPlain() override { ++g_destroyed; }
    int Count() const { return m_refCount; }
};

class COptions : public MVDBOptionSet
{
public:
    ~COptions() override { ++g_destroyed; }
};

} // namespace

TEST(ComponentBase, CountsReferencesAndDestroysAtZero)
{
    g_destroyed = 0;
    CPlain* object = new CPlain;
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(g_destroyed, 0);
    // The count went 0, 1, 2, 1 and now 0, so this call deletes the object; only the counter may
    // be read afterwards.
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(g_destroyed, 1);
}

TEST(ComponentBase, QueryInterfaceMatchesIdsExactly)
{
    g_destroyed = 0;
    CPlain* object = new CPlain;
    EXPECT_EQ(object->QueryInterface("IDIMVDBUnknown", nullptr), -4);
    EXPECT_EQ(object->Count(), 0);

    // Near misses: one letter in another case, one character short, one too many, then empty and
    // null.
    const char* const ids[] = {"IDIMVDBunknown", "IDIMVDBUnknow", "IDIMVDBUnknownX", "", nullptr};
    for (const char* id : ids)
    {
        // Starts non-null, so the null check below proves that the refused call cleared it.
        void* out = object;
        EXPECT_EQ(object->QueryInterface(id, &out), -1) << (id ? id : "(null)");
        EXPECT_EQ(out, nullptr);
    }
    void* out = nullptr;
    ASSERT_EQ(object->QueryInterface("IDIMVDBUnknown", &out), 0);
    EXPECT_EQ(out, static_cast<IMVDBUnknown*>(object));
    // The single reference comes from the successful lookup; the refused ones added none, so one
    // Release destroys the object.
    EXPECT_EQ(object->Count(), 1);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(g_destroyed, 1);

    // A class that adds an id answers it and every id below it with the same pointer.
    COptions* options = new COptions;
    void* asSet = nullptr;
    void* asUnknown = nullptr;
    ASSERT_EQ(options->QueryInterface("IDIMVDBOptionSet", &asSet), 0);
    ASSERT_EQ(options->QueryInterface("IDIMVDBUnknown", &asUnknown), 0);
    EXPECT_EQ(asSet, asUnknown);
    // The refusal overwrites asSet but drops no reference: the two earlier lookups still count,
    // hence 1 and then 0 below.
    EXPECT_EQ(options->QueryInterface("IDIMVDBErrorInfo", &asSet), -1);
    EXPECT_EQ(asSet, nullptr);
    EXPECT_EQ(options->Release(), 1);
    EXPECT_EQ(options->Release(), 0);
    EXPECT_EQ(g_destroyed, 2);
}

TEST(ComponentBase, CountedPointerTakesAndDropsReferences)
{
    g_destroyed = 0;
    CPlain* first = new CPlain;
    CPlain* second = new CPlain;
    {
        IMVDBPtr<CPlain> p(first);
        EXPECT_EQ(first->Count(), 1);
        IMVDBPtr<CPlain> copy = p;
        EXPECT_EQ(first->Count(), 2);
        p = first; // reassigning the same object keeps it alive
        EXPECT_EQ(first->Count(), 2);
        p = second;
        EXPECT_EQ(first->Count(), 1);
        EXPECT_EQ(second->Count(), 1);
        // Moving takes the pointer over without AddRef, so first stays at 1 and copy is left
        // empty; at the end of the block moved and p each release the last reference to their
        // object.
        IMVDBPtr<CPlain> moved = std::move(copy);
        EXPECT_EQ(copy.Get(), nullptr);
        EXPECT_EQ(first->Count(), 1);
    }
    EXPECT_EQ(g_destroyed, 2);
}

TEST(ComponentBase, FactoryDeletesTheObjectWhenTheIdIsRefused)
{
    g_destroyed = 0;
    // A non-null marker that is never dereferenced; it shows that the factory clears the error
    // pointer even when it refuses the call.
    IMVDBErrorInfo* error = reinterpret_cast<IMVDBErrorInfo*>(0x1);
    EXPECT_EQ(MVDBCreateInstanceT<CPlain>("IDIMVDBUnknown", nullptr, &error), -1);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(g_destroyed, 0); // nothing was created

    void* out = nullptr;
    // CPlain answers only the base id, so an object is created, refuses the lookup and is deleted,
    // which raises the counter to 1.
    EXPECT_EQ(MVDBCreateInstanceT<CPlain>("IDIMVDBOptionSet", &out, &error), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(g_destroyed, 1);

    ASSERT_EQ(MVDBCreateInstanceT<CPlain>("IDIMVDBUnknown", &out, &error), 0);
    EXPECT_EQ(static_cast<IMVDBUnknown*>(out)->Release(), 0);
    EXPECT_EQ(g_destroyed, 2);
}

TEST(ErrorInfo, CopiesTextsOutByTheTwoCallContract)
{
    IMVDBPtr<IMVDBErrorInfo> info(new CMVDBErrorInfo(-7, "0123456789", nullptr));

    struct Case
    {
        unsigned size;
        const char* buffer; // expected contents; null: untouched
        unsigned length;
    };
    // The text has ten characters: size 0 only reports the full length, 11 just fits it with its
    // terminator, and 10 cuts it to nine.
    const Case cases[] = {
        {0, nullptr, 10},     {11, "0123456789", 10}, {20, "0123456789", 10},
        {10, "012345678", 9}, {5, "0123", 4},         {1, "", 0},
    };
    for (const Case& c : cases)
    {
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        unsigned length = 99;
        EXPECT_EQ(info->get_Description(buffer, c.size, &length), 0) << c.size;
        EXPECT_EQ(length, c.length) << c.size;
        if (c.buffer == nullptr)
            EXPECT_EQ(buffer[0], '#');
        else
            EXPECT_STREQ(buffer, c.buffer) << c.size;
    }

    char buffer[4] = "abc";
    EXPECT_EQ(info->get_Description(buffer, sizeof buffer, nullptr), -1);
    EXPECT_STREQ(buffer, "abc");
    unsigned length = 99;
    // The null given to the constructor as native text reads back as an empty string of length 0.
    EXPECT_EQ(info->get_NativeInfo(buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(length, 0u);
    EXPECT_STREQ(buffer, "");

    int code = 0;
    EXPECT_EQ(info->get_Code(nullptr), -4);
    EXPECT_EQ(info->get_Code(&code), 0);
    EXPECT_EQ(code, -7);
    MVDBErrorDetailList* list = nullptr;
    EXPECT_EQ(info->get_List(&list), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());

    IMVDBPtr<IMVDBUnknown> unknown;
    EXPECT_EQ(info->QueryInterface("IDIMVDBUnknown", unknown.GetVoidAddressOf()), 0);
    EXPECT_EQ(info->QueryInterface("IDIMVDBErrorInfo", nullptr), -4);
}
