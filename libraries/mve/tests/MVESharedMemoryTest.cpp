// Tests of the shared-memory segment's blocks, naming and clean-up, and of the channel within one
// process (the two-process tests are with the process manager's).
#include "MVESharedMemory.h"
#include "TestPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace Mve;

TEST(MVBoostSharedMemory, BlocksKeepTheirAllocationWhenShorterAndMoveWhenLonger)
{
    MVBoostSharedMemory segment;
    ASSERT_TRUE(segment.Create(UniqueName("blocks").c_str(), 1 << 20));

    const std::string longText(300, 'x');
    // This first write sets the size of the allocation that the shorter text is expected to reuse.
    segment.WriteBlock(longText.data(), 300, "b");
    void* first = segment.FindBlock("b");
    // Three bytes fit into the recorded 300, so the block stays where it is and only its length
    // and content change.
    BoostBufInfo* info = segment.WriteBlock("abc", 3, "b");
    EXPECT_EQ(info->length, 3u);
    EXPECT_EQ(segment.FindBlock("b"), first);
    MVBuffer buffer;
    ASSERT_TRUE(segment.ReadBuffer(&buffer, "b"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data), static_cast<size_t>(buffer.size)), "abc");

    // 100 bytes fit the old allocation but exceed the recorded length: a new block.
    const std::string hundred(100, 'y');
    segment.WriteBlock(hundred.data(), 100, "b");
    ASSERT_TRUE(segment.ReadBuffer(&buffer, "b"));
    EXPECT_EQ(buffer.size, 100);
    EXPECT_EQ(std::memcmp(buffer.data, hundred.data(), 100), 0);

    // ReadBlock copies only into room that is big enough, and always says the length.
    char room[200];
    // The length goes in as the room available and comes out as the block's size: 50 is too little
    // for 100 bytes, so nothing is copied and 100 comes back.
    int length = 50;
    EXPECT_FALSE(segment.ReadBlock(room, &length, "b"));
    EXPECT_EQ(length, 100);
    // Set again before each call because the previous one has overwritten it with the block's
    // size.
    length = sizeof(room);
    ASSERT_TRUE(segment.ReadBlock(room, &length, "b"));
    EXPECT_EQ(length, 100);
    EXPECT_EQ(std::memcmp(room, hundred.data(), 100), 0);
    length = sizeof(room);
    EXPECT_FALSE(segment.ReadBlock(room, &length, "missing"));
    EXPECT_FALSE(segment.ReadBuffer(&buffer, "missing"));

    // An empty buffer makes an empty block.
    MVBuffer empty;
    EXPECT_EQ(segment.WriteBuffer(&empty, "e")->length, 0u);
    ASSERT_TRUE(segment.ReadBuffer(&buffer, "e"));
    EXPECT_EQ(buffer.size, 0);

    std::string text;
    // The explicit length of 8 keeps the part after the zero byte; without it the string would end
    // after "with".
    segment.WriteText(std::string("with\0nul", 8), "t");
    ASSERT_TRUE(segment.ReadText(text, "t"));
    EXPECT_EQ(text, std::string("with\0nul", 8));
    EXPECT_FALSE(segment.ReadText(text, "none"));

    segment.RemoveBlock("b");
    EXPECT_EQ(segment.FindBlock("b"), nullptr);
    segment.RemoveBlock("b"); // nothing to remove is no error
    segment.Close();
}

TEST(MVBoostSharedMemory, OutOfSegmentMemoryIsAWriteError)
{
    MVBoostSharedMemory segment;
    ASSERT_TRUE(segment.Create(UniqueName("small").c_str(), 64 * 1024));
    // One MiB cannot fit into a segment of 64 KiB, whatever the segment's own bookkeeping takes.
    std::vector<char> big(1 << 20, 'z');
    try
    {
        segment.WriteBlock(big.data(), static_cast<unsigned>(big.size()), "big");
        FAIL() << "no error";
    }
    catch (MVException* e)
    {
        MVExceptionPtr owned(e);
        EXPECT_EQ(e->GetCode(), -989);
        EXPECT_STREQ(e->GetMessage(), "cannot write to shared memory: big");
        EXPECT_STREQ(e->GetFile(), "MVESharedMemory");
    }
    // The failed write must not leave a name that points to no data.
    EXPECT_EQ(segment.FindBlock("big"), nullptr);
    segment.Close();
}

TEST(MVBoostSharedMemory, AnEntryReachingOutsideTheSegmentIsAReadError)
{
    MVBoostSharedMemory segment;
    ASSERT_TRUE(segment.Create(UniqueName("outside").c_str(), 65536));
    BoostBufInfo* entry = segment.WriteBlock("abc", 3, "b");
    // A length of 1 GiB in a segment of 65536 bytes: the entry's start is still valid, so only a
    // check of its end can catch this.
    entry->length = 1u << 30; // as a confused peer might leave it
    MVBuffer buffer;
    try
    {
        segment.ReadBuffer(&buffer, "b");
        // Unlike FAIL, this lets the test go on to the second damaged entry.
        ADD_FAILURE() << "read past the segment";
    }
    catch (MVException* e)
    {
        MVExceptionPtr owned(e);
        EXPECT_EQ(e->GetCode(), -988);
        EXPECT_STREQ(e->GetMessage(), "cannot read from shared memory: b");
    }
    // The length is made valid again so that the next error can come only from the place.
    entry->length = 3;
    entry->place = -1000000;
    try
    {
        // Looking up a block already checks its place, before any byte is read.
        segment.FindBlock("b");
        ADD_FAILURE() << "a block before the segment";
    }
    catch (MVException* e)
    {
        MVExceptionPtr owned(e);
        EXPECT_EQ(e->GetCode(), -988);
    }
    segment.Close();
}

TEST(MVBoostSharedMemory, EveryBlockOperationAfterCloseRaisesNotInitialized)
{
    MVBoostSharedMemory segment;
    ASSERT_TRUE(segment.Create(UniqueName("closed").c_str(), 65536));
    segment.Close();
    EXPECT_FALSE(segment.IsOpen());
    EXPECT_EQ(segment.GetName(), "");
    MVBuffer buffer;
    std::string text;
    int length = 0;
    // The targets for reading are valid objects, so the closed segment is the only reason for an
    // error.
    const std::vector<std::function<void()>> operations = {
        [&] { segment.AllocateBlock(4, "a"); },
        [&] { segment.FindBlock("a"); },
        [&] { segment.RemoveBlock("a"); },
        [&] { segment.WriteBuffer(&buffer, "a"); },
        [&] { segment.WriteBlock("x", 1, "a"); },
        [&] { segment.ReadBuffer(&buffer, "a"); },
        [&] { segment.ReadBlock(&text, &length, "a"); },
        [&] { segment.WriteText("x", "a"); },
        [&] { segment.ReadText(text, "a"); },
    };
    for (size_t i = 0; i < operations.size(); ++i)
    {
        try
        {
            operations[i]();
            // The failure is recorded and the loop goes on, so one run names each operation that
            // does not raise.
            ADD_FAILURE() << "operation " << i << " raised nothing";
        }
        catch (MVException* e)
        {
            MVExceptionPtr owned(e);
            EXPECT_EQ(e->GetCode(), -990) << i;
            // Nothing follows the colon, although each call names the block "a".
            EXPECT_STREQ(e->GetMessage(), "shared memory not initialized: ") << i;
        }
    }
}

TEST(MVBoostSharedMemory, LiveNameGivesNextNumberAndCreatorsCloseRemovesItMode0600)
{
    const std::string name = UniqueName("live");
    MVBoostSharedMemory first;
    MVBoostSharedMemory second;
    MVBoostSharedMemory opener;
    ASSERT_TRUE(first.Create(name.c_str(), 65536));
    EXPECT_EQ(first.GetName(), name);
    EXPECT_EQ(first.GetCreatorPid(), getpid());
    struct stat info;
    ASSERT_EQ(stat(("/dev/shm/" + name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Many probes of a live segment never take it over.
    for (int i = 0; i < 12; ++i)
    {
        ASSERT_TRUE(second.Create(name.c_str(), 65536));
        EXPECT_EQ(second.GetName(), name + "1");
        // Closing frees the numbered name again, so each round gets the same "1".
        second.Close();
    }
    EXPECT_FALSE(ShmExists(name + "1"));

    first.WriteBlock("kept", 4, "data");
    ASSERT_TRUE(opener.Open(name.c_str()));
    EXPECT_TRUE(opener.Open(name.c_str())); // the same name again is no second user
    std::string text;
    ASSERT_TRUE(opener.ReadText(text, "data"));
    EXPECT_EQ(text, "kept");
    // Closed while the opener is still attached, to separate the life of the name from that of the
    // mapped memory.
    first.Close();
    // The creator's close removes the name; an attached user keeps its view.
    EXPECT_FALSE(ShmExists(name));
    ASSERT_TRUE(opener.ReadText(text, "data"));
    EXPECT_EQ(text, "kept");
    opener.Close();
    // With the name gone, a new open fails even though the same object could read the segment a
    // moment ago.
    EXPECT_FALSE(opener.Open(name.c_str()));
}

TEST(MVEventChannel, CodeZeroIsServedOnceWithoutReplyAndTextsAreCut)
{
    MVBoostSharedMemory segment;
    ASSERT_TRUE(segment.Create(UniqueName("channel").c_str(), 1 << 20));
    // Filled by the serving thread and read by the test only after the join, so it needs no lock.
    struct Seen
    {
        std::vector<int> codes;
        std::vector<std::string> texts;
        MVBoostSharedMemory* segment;
    } seen{{}, {}, &segment};
    MVEventManager server;
    server.Create(&segment, "Server");
    // The lambda captures nothing and gets its state through userData. Both are set before the
    // serving thread starts.
    server.callback = [](EventRecord* record, void* data)
    {
        auto* s = static_cast<Seen*>(data);
        s->codes.push_back(record->code);
        s->texts.emplace_back(record->text);
        const std::string reply = "reply";
        // Written for code 0 too, which is how the test can tell that the client does not fetch a
        // reply to that code.
        s->segment->WriteBlock(reply.data(), 5, record->payloadName);
        return 0;
    };
    server.userData = &seen;
    // Serve returns true once the request with code 0 has been handled, which lets the join below
    // finish.
    std::thread serving([&] { EXPECT_TRUE(server.Serve()); });

    MVEventClient client;
    ASSERT_NE(client.Connect(&segment, "Server"), nullptr);
    MVBuffer payload;
    // The text of 300 characters arrives as 127. The payload is still empty when sent and holds
    // the reply afterwards.
    ASSERT_TRUE(client.Send(5, std::string(300, 't').c_str(), &payload));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(payload.data), static_cast<size_t>(payload.size)), "reply");
    payload.Resize(3);
    std::memcpy(payload.data, "req", 3);
    // Code 0 ends the serving. The null text arrives as an empty one, and the payload keeps "req"
    // instead of the callback's "reply".
    ASSERT_TRUE(client.Send(0, nullptr, &payload));
    // Has to come before the checks on the recorded codes and texts, which the other thread may
    // still be writing.
    serving.join();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(payload.data), static_cast<size_t>(payload.size)), "req");
    ASSERT_EQ(seen.codes, (std::vector<int>{5, 0}));
    EXPECT_EQ(seen.texts[0], std::string(127, 't'));
    EXPECT_EQ(seen.texts[1], "");

    MVEventClient unconnected;
    EXPECT_EQ(unconnected.Connect(&segment, "NoSuchRecord"), nullptr);
    EXPECT_FALSE(unconnected.Send(1, "x", &payload));
    segment.Close();
}

TEST(MVEventChannel, WaitGivesUpWhenThePeerIsGoneButTakesAPostMadeBefore)
{
    std::atomic<int32_t> counter{0};
    const auto start = std::chrono::steady_clock::now();
    // The counter is 0 and the function says that the peer is gone, so nothing could ever end the
    // wait.
    EXPECT_FALSE(SharedWait(counter, [] { return false; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    SharedPost(counter);
    // The post is taken although the peer is reported gone, and taking it brings the counter from
    // 1 back to 0.
    EXPECT_TRUE(SharedWait(counter, [] { return false; }));
    EXPECT_EQ(counter.load(), 0);

    std::thread poster(
        [&]
        {
            // The delay lets the wait below begin first, so that it is normally woken by the post
            // and does not merely find it.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            SharedPost(counter);
        });
    EXPECT_TRUE(SharedWait(counter));
    poster.join();
}
