// Byte images of the saved global state, its eight values carried to another process, and
// version records among typed options.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "CMVDBDatabaseInfo.h"
#include "DatabaseInfoVariables.h"
#include "MVDBOptionAccess.h"
#include "MVESharedMemory.h"
#include "RuleProfiling.h"
#include "RuleTextOperations.h"
#include "TranslatorTestSupport.h"

namespace
{

// Builds the expected bytes by hand, four per value with the lowest byte first, so the tests do
// not lean on the encoders they check. The cast to unsigned makes the shift well defined for
// negatives: -5 becomes FB FF FF FF.
std::string Ints(std::initializer_list<int32_t> values)
{
    std::string bytes;
    for (int32_t value : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF);
    return bytes;
}

// Replaces all eight values at once. The inner block ends before the profile lock is taken, so the
// two locks are held one after the other and never nested.
void SetState(std::vector<std::string> files, std::unordered_map<std::string, std::string> filesStr,
              std::map<std::string, int> counters, std::deque<int> stack,
              std::unordered_map<std::string, std::string> local,
              std::unordered_map<std::string, std::string> copy,
              std::vector<std::pair<int32_t, int32_t>> cursors, int32_t index)
{
    VariableMaps& maps = Variables();
    {
        std::lock_guard<std::mutex> lock(maps.lock);
        maps.files = std::move(files);
        maps.filesStr = std::move(filesStr);
        maps.local = std::move(local);
        maps.copy = std::move(copy);
        maps.refCursors = std::move(cursors);
        maps.curIndex = index;
    }
    RuleProfileState& profiles = RuleProfiles();
    std::lock_guard<std::mutex> lock(profiles.lock);
    profiles.points = std::move(counters);
    profiles.stack = std::move(stack);
}

// The whole state as one comparable text.
std::string StateText()
{
    std::string text;
    VariableMaps& maps = Variables();
    {
        std::lock_guard<std::mutex> lock(maps.lock);
        text += EncodeListBlock(maps.files) + "|" + EncodePairBlock(maps.refCursors) + "|" +
                std::to_string(maps.curIndex) + "|";
        for (auto* map : {&maps.filesStr, &maps.local, &maps.copy})
        {
            // An unordered map has no fixed iteration order, so the entries are sorted first;
            // otherwise equal states could give different texts.
            for (const auto& entry : std::map<std::string, std::string>(map->begin(), map->end()))
                text += entry.first + "=" + entry.second + ";";
            text += "|";
        }
    }
    RuleProfileState& profiles = RuleProfiles();
    std::lock_guard<std::mutex> lock(profiles.lock);
    return text + "|" + EncodeCounterBlock(profiles.points) + "|" + EncodeIntStackBlock(profiles.stack);
}

} // namespace

// Blocks start with a count. Strings carry their own length in front, while integers are written
// bare.
TEST(GlobalStateBlockTest, ByteImages)
{
    EXPECT_EQ(Ints({0}), EncodeListBlock({}));
    // One entry: count 1, key length 1, "a", value length 2, "bc", 15 bytes in all.
    EXPECT_EQ(Ints({1, 1}) + "a" + Ints({2}) + "bc", EncodeMapBlock({{"a", "bc"}}));
    EXPECT_EQ(Ints({1, 1}) + "a" + Ints({-5}), EncodeCounterBlock({{"a", -5}}));
    EXPECT_EQ(Ints({3, 1, 2, 3}), EncodeIntStackBlock({1, 2, 3}));
    // The count is of pairs, not integers: 2, then the four numbers 0, 2, 1, 1.
    EXPECT_EQ(Ints({2, 0, 2, 1, 1}), EncodePairBlock({{0, 2}, {1, 1}}));
    EXPECT_EQ(Ints({0}), EncodePairBlock({}));

    std::deque<int> stack;
    ASSERT_TRUE(DecodeIntStackBlock(Ints({3, 1, 2, 3}), stack));
    EXPECT_EQ(3, stack.back());
    EXPECT_EQ(1, stack.front());
    // A length of 3000 does not fit in one byte (B8 0B 00 00), so this fails if only the lowest
    // byte is read back.
    const std::string key(3000, 'k');
    std::map<std::string, int> counters;
    ASSERT_TRUE(DecodeCounterBlock(EncodeCounterBlock({{key, 9}, {"b", 1}}), counters));
    EXPECT_EQ(9, counters.at(key));

    // Short, overlong and negative counts or lengths are refused, the target unchanged.
    std::vector<std::pair<int32_t, int32_t>> pairs = {{7, 7}};
    // In turn: two pairs promised but three integers present, a negative count, one integer left
    // over after the pair, and too few bytes for a count. The last needs its explicit length, as
    // the literal holds a zero byte.
    const std::string refused[] = {Ints({2, 0, 2, 1}), Ints({-1}), Ints({1, 0, 2, 3}),
                                   std::string("\x01\0", 2)};
    for (const std::string& block : refused)
        EXPECT_FALSE(DecodePairBlock(block, pairs));
    // The extra parentheses keep the macro from splitting its argument at the commas of the type.
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{7, 7}}), pairs);
    counters = {{"kept", 1}};
    // The key length is negative here; in the next block it claims five bytes where one remains.
    EXPECT_FALSE(DecodeCounterBlock(Ints({1, -1}) + "a" + Ints({1}), counters));
    EXPECT_FALSE(DecodeCounterBlock(Ints({1, 5}) + "a", counters));
    EXPECT_EQ(1u, counters.count("kept"));
    stack = {4};
    EXPECT_FALSE(DecodeIntStackBlock(Ints({2, 1}), stack));
    EXPECT_EQ(std::deque<int>{4}, stack);
}

TEST(GlobalStateBlockTest, AllEightValuesReachAnotherProcessInOrder)
{
    // The process id keeps test runs going on at the same time from sharing a segment name.
    const std::string name = "mv_state_eight_" + std::to_string(::getpid());
    Mve::MVBoostSharedMemory memory;
    ASSERT_TRUE(memory.Create(name.c_str(), 1 << 16));
    SetState({"f1", "f2"}, {{"f1", "converted"}}, {{"p", 3}}, {1, 2, 3}, {{"g_MGRVA_VAR_DEL_a", "1"}},
             {{"c", "2"}}, {{0, 2}, {1, 1}}, 5);
    // Taken before the fork, so the child inherits the text to compare with.
    const std::string saved = StateText();
    ASSERT_TRUE(SaveGlobalState(memory));
    std::string block;
    ASSERT_TRUE(memory.ReadText(block, "g_refcursorstack"));
    EXPECT_EQ(Ints({2, 0, 2, 1, 1}), block);
    ASSERT_TRUE(memory.ReadText(block, "g_pstack"));
    EXPECT_EQ(Ints({3, 1, 2, 3}), block);

    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0)
    {
        // The child starts with a copy of the parent's state. Clearing it first means a match can
        // only come from the shared memory.
        SetState({}, {}, {}, {}, {}, {}, {}, 0);
        Mve::MVBoostSharedMemory opened;
        // The order matters: the state is compared before RefCursorStep runs, so the step cannot
        // influence the comparison.
        const bool same = opened.Open(name.c_str()) && LoadGlobalState(opened) && StateText() == saved &&
                          RefCursorStep("ELSE") == 1;
        // Leaves without running destructors or exit handlers inherited from the parent; the exit
        // code is the only result passed back.
        _exit(same ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // The exit code has meaning only after a normal exit, so a child ended by a signal fails as
    // well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // Only "g_nCurIndex" present: nothing else changes.
    Mve::MVBoostSharedMemory lone;
    const std::string loneName = name + "_lone";
    ASSERT_TRUE(lone.Create(loneName.c_str(), 1 << 12));
    const std::string index = Ints({42});
    lone.WriteBlock(index.data(), 4, "g_nCurIndex");
    ASSERT_TRUE(LoadGlobalState(lone));
    // Builds the expected text with index 42, then sets the same state with index 5. The load must
    // change that one value and leave the other seven.
    SetState({"f1", "f2"}, {{"f1", "converted"}}, {{"p", 3}}, {1, 2, 3}, {{"g_MGRVA_VAR_DEL_a", "1"}},
             {{"c", "2"}}, {{0, 2}, {1, 1}}, 42);
    const std::string expected = StateText();
    SetState({"f1", "f2"}, {{"f1", "converted"}}, {{"p", 3}}, {1, 2, 3}, {{"g_MGRVA_VAR_DEL_a", "1"}},
             {{"c", "2"}}, {{0, 2}, {1, 1}}, 5);
    ASSERT_TRUE(LoadGlobalState(lone));
    EXPECT_EQ(expected, StateText());

    // A truncated or negative-length block stops the load there; later values stay.
    tt::LogScope log;
    // Two pairs are promised and one is there; the counter block below gives a key length of -3.
    memory.WriteText(Ints({2, 0, 2}), "g_refcursorstack");
    memory.WriteText(Ints({1, -3}), "g_pprof");
    SetState({}, {}, {{"kept", 1}}, {}, {}, {}, {{9, 9}}, 1);
    EXPECT_FALSE(LoadGlobalState(memory));
    EXPECT_EQ(1, log->Count("[g_pprof] refused"));
    {
        // The scope releases the lock before SetState takes the same mutex again, which would
        // otherwise block on itself.
        RuleProfileState& profiles = RuleProfiles();
        std::lock_guard<std::mutex> lock(profiles.lock);
        EXPECT_EQ(1u, profiles.points.count("kept"));
    }
    // The state is shared by the whole process, so it is emptied for the tests that follow.
    SetState({}, {}, {}, {}, {}, {}, {}, 0);
    lone.Close();
    memory.Close();
}

// A version record written over an option that holds an integer keeps the integer, traced.
TEST(TypedOptionTest, VersionRecordsKeepOptionsOfAnotherType)
{
    IMVDBPtr<CMVDBDatabaseInfo> info(
        new CMVDBDatabaseInfo(DB_VERSION_INFO(2, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1)));
    const int number = 7;
    ASSERT_EQ(0, (SetOption<int>(info.Get(), "VERSION_SLOT", &number)));
    tt::LogScope log;
    const DB_VERSION_INFO version(7, -1, 15, 0, -1, -1, 36, -1, -1, -1, -1, -1);
    EXPECT_NE(0, (SetOption<DB_VERSION_INFO>(info.Get(), "VERSION_SLOT", &version)));
    // Starts at 0, so the 7 can only have come from the stored option.
    int read = 0;
    ASSERT_TRUE((GetOption<int>(info.Get(), "VERSION_SLOT", &read)));
    EXPECT_EQ(7, read);
    EXPECT_EQ(1, log->Count("FAILED to set typed option. Unsupported option type"));

    // A new option of that type takes the whole record.
    EXPECT_EQ(0, (SetOption<DB_VERSION_INFO>(info.Get(), "VERSION_NEW", &version)));
    DB_VERSION_INFO back;
    ASSERT_TRUE((GetOption<DB_VERSION_INFO>(info.Get(), "VERSION_NEW", &back)));
    // Compares the full bytes of the record, so a field lost on the way in or out shows up.
    EXPECT_EQ(0, std::memcmp(&version, &back, sizeof back));
}
