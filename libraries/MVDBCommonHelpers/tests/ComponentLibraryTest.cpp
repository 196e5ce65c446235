// Loads libraries built like every deliverable through dlopen and checks their factory export,
// their exported symbols and that each keeps its own module hooks.
#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "MVDBMain.h"
#include "TestDoubles.h"
#include "fixtures/ITestComponent.h"

namespace
{

// Loads two copies of a test library on first use, keeps them loaded for the whole run, and drives
// the components their factories create. The tests share the loaded copies, so each one releases
// what it created and takes its logs out again. One test checks refused and accepted ids together
// with the count of live objects, another reads the dynamic symbol table with nm, and the last two
// pass option values and logs across the module boundary.
std::string LibraryPath(const char* copy)
{
    return std::string(MV_BIN_DIR) + "/common_testlib_" + copy + ".so";
}

// One loaded test library; never unloaded, as the system's loader never unloads. RTLD_GLOBAL is
// the harder case: a library that exported its hook functions would then bind to the other's.
struct LoadedLibrary
{
    void* handle = nullptr;
    // Stays null when the library or its export is not found.
    MVDBLIBCreateInstanceFn create = nullptr;

    explicit LoadedLibrary(const char* copy)
    {
        // RTLD_NOW resolves undefined functions during the load, so a missing one fails here and
        // not at a later call.
        handle = dlopen(LibraryPath(copy).c_str(), RTLD_NOW | RTLD_GLOBAL);
        // Looked up only after a successful load: glibc takes a null handle as RTLD_DEFAULT and
        // would search the libraries already loaded.
        if (handle != nullptr)
            create = reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(handle, "MVDBLIBCreateInstance"));
    }
};

LoadedLibrary& LibraryA()
{
    // A function-local static, so the load happens once, at the first call.
    static LoadedLibrary library("a");
    return library;
}

LoadedLibrary& LibraryB()
{
    static LoadedLibrary library("b");
    return library;
}

IMVDBPtr<ITestComponent> Create(LoadedLibrary& library)
{
    IMVDBPtr<ITestComponent> component;
    // The factory's reference goes straight into the counted pointer, with no further AddRef;
    // callers test the result for null.
    library.create(ITestComponent::GetIDI(), component.GetVoidAddressOf(), nullptr);
    return component;
}

} // namespace

TEST(ComponentLibrary, FactoryAnswersOnlyExactIdsAndLeavesNothingBehind)
{
    LoadedLibrary& library = LibraryA();
    ASSERT_NE(library.handle, nullptr) << dlerror();
    ASSERT_NE(library.create, nullptr);

    IMVDBErrorInfo* error = reinterpret_cast<IMVDBErrorInfo*>(0x1);
    EXPECT_EQ(library.create("IDIMVDBUnknown", nullptr, &error), -1);
    EXPECT_EQ(error, nullptr);

    for (const char* id : {"IDIMVDBUnknowN", "idimvdbunknown", "IDIMVDBUnknown ", "", "IDINothing"})
    {
        // Both markers are set again on every pass, so each refusal has to clear them itself.
        void* out = reinterpret_cast<void*>(0x1);
        error = reinterpret_cast<IMVDBErrorInfo*>(0x1);
        EXPECT_EQ(library.create(id, &out, &error), -1) << id;
        EXPECT_EQ(out, nullptr) << id;
        EXPECT_EQ(error, nullptr) << id;
    }
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(library.create(nullptr, &out, &error), -1);
    EXPECT_EQ(out, nullptr);

    IMVDBUnknown* unknown = nullptr;
    ASSERT_EQ(library.create("IDIMVDBUnknown", reinterpret_cast<void**>(&unknown), &error), 0);
    ASSERT_NE(unknown, nullptr);
    // The factory handed out one reference, so this makes two.
    EXPECT_EQ(unknown->AddRef(), 2);
    EXPECT_EQ(unknown->Release(), 1);

    // The one object alive is this one: the refused calls deleted theirs.
    IMVDBPtr<ITestComponent> component;
    ASSERT_EQ(unknown->QueryInterface(ITestComponent::GetIDI(), component.GetVoidAddressOf()), 0);
    EXPECT_EQ(component->GetLiveObjects(), 1);
    IMVDBPtr<IMVDBOptionSet> set;
    ASSERT_EQ(unknown->QueryInterface("IDIMVDBOptionSet", set.GetVoidAddressOf()), 0);
    // Both pointers must name the same option-set base of the one object, whichever way it was
    // reached.
    EXPECT_EQ(static_cast<IMVDBOptionSet*>(component.Get()), set.Get());
    // The count is 3 here: factory, component and set. Both pointers must let go first, or the
    // Release below would not return 0.
    set.Clear();
    component.Clear();
    EXPECT_EQ(unknown->Release(), 0);
}

TEST(ComponentLibrary, ExportsOnlyTheFactory)
{
    // Error output is merged in, so a message from nm would end up in the compared set and show in
    // the failure.
    const std::string command = "nm -D --defined-only '" + LibraryPath("a") + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> symbols;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        // The symbol name is what follows the last space of an nm line; a line without a space is
        // kept whole.
        const size_t space = text.rfind(' ');
        symbols.insert(space == std::string::npos ? text : text.substr(space + 1));
    }
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(symbols, std::set<std::string>{"MVDBLIBCreateInstance"});
}

TEST(ComponentLibrary, OptionValuesSetFromAnotherModuleAreFreedByTheSet)
{
    IMVDBPtr<ITestComponent> component = Create(LibraryA());
    ASSERT_TRUE(component);
    const std::string text = "value";
    const int number = 5;
    EXPECT_EQ(SetOption<std::string>(component.Get(), "Text", &text), 0);
    EXPECT_EQ(SetOption<int>(component.Get(), "Number", &number), 0);
    std::string read;
    EXPECT_TRUE(GetOption<std::string>(component.Get(), "Number", &read));
    // The option was stored as an int, and reading it as a string yields its decimal text.
    EXPECT_EQ(read, "5");
    // Releasing the component frees both values (a leak or a bad free shows under ASan).
}

TEST(ComponentLibrary, EachLibraryKeepsItsOwnLogAndPendingText)
{
    IMVDBPtr<ITestComponent> a = Create(LibraryA());
    IMVDBPtr<ITestComponent> b = Create(LibraryB());
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    // dlopen returns the same handle for a library that is already loaded, so different handles
    // prove that there are two.
    ASSERT_NE(LibraryA().handle, LibraryB().handle);

    IMVDBPtr<CRecordingLog> logA(new CRecordingLog);
    a->InstallLog(logA);
    a->Print("x");
    // Library b has no log yet, so A and B wait as pending text; they later reach logB joined as
    // one entry, before C.
    b->Print("A");
    b->Print("B");
    EXPECT_EQ(logA->printed, (std::vector<std::string>{"x"}));

    IMVDBPtr<CRecordingLog> logB(new CRecordingLog);
    b->InstallLog(logB);
    b->Print("C");
    b->Print("D");
    EXPECT_EQ(logB->printed, (std::vector<std::string>{"AB", "C", "D"}));
    EXPECT_EQ(logA->printed, (std::vector<std::string>{"x"}));

    // Nothing of this test module's own hooks changed.
    EXPECT_EQ(GetGlobalLog(), nullptr);

    // Each library must drop its log reference, because it stays loaded after the test; a count of
    // 1 leaves just the local pointer's.
    a->InstallLog(nullptr);
    b->InstallLog(nullptr);
    EXPECT_EQ(logA->RefCount(), 1);
    EXPECT_EQ(logB->RefCount(), 1);
}
