// Named shared-memory segment over Boost.Interprocess and the request channel held in it.
// The counters in the segment are the only synchronisation between the two processes.
#include "MVESharedMemory.h"

#include "MVDBModule.h"

#include <boost/interprocess/managed_shared_memory.hpp>
#include <boost/interprocess/permissions.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <ctime>
#include <new>
#include <random>
#include <thread>

#include <sched.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

namespace bip = boost::interprocess;

namespace Mve
{

// Lets two processes pass named blocks of bytes, and requests with their answers, through one
// shared segment. A block is reached by name through a small entry holding its length and its
// place relative to the segment manager, so each process can work out the address in its own
// mapping. A users record in the segment counts the attached processes and names the creator,
// which lets a later Create tell a leftover segment from a live one. For the channel, the manager
// must create its record before a client connects, and two counters in that record make both sides
// take turns.
static const char* const kSource = "MVESharedMemory";
static const char* const kUsersBlock = "MemoryIsUsed";
// Candidate names tried by Create before it gives up ("name", "name1" ... "name999").
static const int kMaxCandidates = 1000;
// Turns a wait yields the processor before it sleeps 1 ms per turn.
static const unsigned kYieldTurns = 200;

struct MVBoostSharedMemory::Impl
{
    // Create and Open share this constructor: the arguments go straight to managed_shared_memory,
    // and the first one, create_only or open_only, picks the mode.
    template <class... Args> explicit Impl(Args&&... args) : segment(std::forward<Args>(args)...) {}
    bip::managed_shared_memory segment;
};

// Adds one to the counter and wakes nobody, since waiters poll. The default memory order makes
// what was written before the post visible to the process that takes it, so data must be written
// first and posted last.
void SharedPost(std::atomic<int32_t>& counter)
{
    counter.fetch_add(1);
}

// Takes one post if there is one and never brings the counter below zero. With a count of 1 and
// two takers, one swaps 1 for 0; the other's failed exchange reloads 0 into value, which ends its
// loop with false.
static bool TryTake(std::atomic<int32_t>& counter)
{
    int32_t value = counter.load();
    while (value > 0)
    {
        if (counter.compare_exchange_weak(value, value - 1))
            return true;
    }
    return false;
}

// Blocks until a post is taken (true) or the peer is found dead with nothing left to take (false).
// With an empty peerAlive there is no way out but a post.
bool SharedWait(std::atomic<int32_t>& counter, const MVPeerCheck& peerAlive)
{
    // Yielding for the first 2 ms catches a reply that takes a moment without a 1 ms sleep.
    const auto sleepFrom = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    bool yielding = true;
    for (unsigned turn = 0;; ++turn)
    {
        if (TryTake(counter))
            return true;
        // The clock is read once in 64 turns while yielding, to keep the spin cheap. Once yielding
        // is false it stays false, and from then on the peer is checked on each turn, about once a
        // millisecond.
        if (yielding && turn % 64 == 0)
            yielding = std::chrono::steady_clock::now() < sleepFrom;
        if (peerAlive && (!yielding || turn % 64 == 0) && !peerAlive())
            return TryTake(counter); // a post made just before the peer ended still counts
        if (yielding)
            sched_yield();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool IsProcessAlive(pid_t pid)
{
    // Zero and negative values mean process groups to kill, so they must not reach it. They also
    // cover the 0 that GetCreatorPid answers when there is no users record.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only checks that the process exists. A failure other than
    // ESRCH, such as EPERM for another user's process, still means that it exists.
    return kill(pid, 0) == 0 || errno != ESRCH;
}

// The binary semaphore guarding the users record's counts. The counts are atomic on their own, so
// a lock left held by a process killed inside it is taken over after a while instead of hanging
// every later user.
namespace
{
class UsersLock
{
public:
    // The lock is 1 when free and 0 when held. The constructor yields for the first 200 turns,
    // then sleeps 1 ms per turn, and after 2 seconds in all proceeds as the holder whatever the
    // value is, so it always returns.
    explicit UsersLock(MemoryIsUsedRecord* users) : m_users(users)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (unsigned turn = 0;; ++turn)
        {
            int32_t expected = 1;
            if (m_users->lock.compare_exchange_weak(expected, 0))
                return;
            if (turn < kYieldTurns)
            {
                sched_yield();
                continue;
            }
            if (std::chrono::steady_clock::now() > giveUp)
            {
                m_users->lock.store(0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Stores 1 instead of adding 1, so that two releases after a takeover still leave 1 and not 2,
    // which the exchange from 1 to 0 could never take.
    ~UsersLock() { m_users->lock.store(1); }
    UsersLock(const UsersLock&) = delete;
    UsersLock& operator=(const UsersLock&) = delete;

private:
    MemoryIsUsedRecord* m_users;
};

// What Create finds under a candidate name.
enum class Candidate
{
    Free,    // no segment of that name
    Stale,   // a segment whose creator is gone
    Present, // a sized segment of this user, to be looked into
    InUse    // a live segment, one being created, or one this user cannot open
};

// Finds the users record without going through the class, because Probe has only a bare segment.
// Null means that the entry is missing or too short, as in a segment whose creator has not yet
// allocated the record.
MemoryIsUsedRecord* UsersRecordOf(bip::managed_shared_memory& segment)
{
    BoostBufInfo* entry = segment.find<BoostBufInfo>(kUsersBlock).first;
    if (!entry || entry->length < sizeof(MemoryIsUsedRecord))
        return nullptr;
    char* manager = reinterpret_cast<char*>(segment.get_segment_manager());
    return reinterpret_cast<MemoryIsUsedRecord*>(manager + entry->place - 8);
}

// Only segments of this user that have been sized are opened: opening waits for a segment's
// set-up to end, which a foreign or half-made one would never do.
Candidate Inspect(const std::string& name)
{
    // Looks at the file behind the segment without opening it; on Linux, POSIX shared memory
    // appears under /dev/shm.
    struct stat info;
    if (stat(("/dev/shm/" + name).c_str(), &info) != 0)
        return errno == ENOENT ? Candidate::Free : Candidate::InUse;
    // A size of 0 is the moment between the creation of the object and its sizing, so it counts as
    // in use rather than as a leftover.
    if (info.st_uid != geteuid() || info.st_size == 0)
        return Candidate::InUse;
    return Candidate::Present;
}

// Decides whether Create may use a name. An unclear state is answered as InUse, so that Create
// moves on to the next name and does not remove a segment that may still be live.
Candidate Probe(const std::string& name)
{
    const Candidate seen = Inspect(name);
    if (seen != Candidate::Present)
        return seen;
    try
    {
        bip::managed_shared_memory segment(bip::open_only, name.c_str());
        MemoryIsUsedRecord* users = UsersRecordOf(segment);
        if (!users)
            return Candidate::InUse;
        {
            // The inner block releases the lock while the segment is still mapped; the destructor
            // of the lock writes into the segment.
            UsersLock lock(users);
            users->probes.fetch_add(1);
        }
        return IsProcessAlive(users->creatorPid) ? Candidate::InUse : Candidate::Stale;
    }
    catch (const bip::interprocess_exception& e)
    {
        return e.get_error_code() == bip::not_found_error ? Candidate::Free : Candidate::InUse;
    }
    catch (...)
    {
        return Candidate::InUse;
    }
}
} // namespace

MVBoostSharedMemory::MVBoostSharedMemory() = default;

MVBoostSharedMemory::~MVBoostSharedMemory() = default;

// Closes what is open, then tries name, name1, name2 and so on until one is free or stale. The
// name really taken is kept in m_name and may differ from the one asked for. False means a bad
// argument, a failure to create, or no usable name among the candidates.
bool MVBoostSharedMemory::Create(const char* name, unsigned size)
{
    MV_PROFILE_SCOPE("MVBoostSharedMemory::Create");
    Close();
    // Block places are 32-bit offsets.
    if (!name || !*name || size > static_cast<unsigned>(INT32_MAX))
        return false;
    for (int n = 0; n < kMaxCandidates; ++n)
    {
        const std::string candidate = n == 0 ? std::string(name) : std::string(name) + std::to_string(n);
        const Candidate found = Probe(candidate);
        if (found == Candidate::InUse)
            continue;
        // Removing the stale name first is needed because create_only fails on a name that exists.
        // If another process takes the name in between, the already_exists_error below moves on to
        // the next candidate.
        if (found == Candidate::Stale)
            bip::shared_memory_object::remove(candidate.c_str());
        try
        {
            m_segment = std::make_unique<Impl>(bip::create_only, candidate.c_str(), size, nullptr,
                                               bip::permissions(0600));
        }
        catch (const bip::interprocess_exception& e)
        {
            if (e.get_error_code() == bip::already_exists_error)
                continue; // another process took the name first
            return false;
        }
        catch (...)
        {
            return false;
        }
        // The members are set before the users block is allocated, since AllocateBlock requires an
        // open segment and reports errors with m_name.
        m_name = candidate;
        m_size = size;
        m_creator = true;
        try
        {
            auto* users =
                static_cast<MemoryIsUsedRecord*>(AllocateBlock(sizeof(MemoryIsUsedRecord), kUsersBlock));
            // The creator counts as the first user. m_users is set last, so until then this object
            // does not treat the record as usable.
            users->users.store(1);
            users->probes.store(0);
            users->lock.store(1);
            users->creatorPid = static_cast<int32_t>(getpid());
            m_users = users;
        }
        catch (MVException* e)
        {
            // MVException is thrown by pointer, so the catcher owns it and must delete it. The
            // rest undoes the creation, so the object is closed again and no segment without a
            // users record stays behind.
            delete e;
            m_segment.reset();
            bip::shared_memory_object::remove(candidate.c_str());
            m_name.clear();
            m_size = 0;
            m_creator = false;
            return false;
        }
        return true;
    }
    return false;
}

// Attaches to an existing segment and adds this process to its users. Opening the name that is
// already open succeeds without counting again, so a single Close still balances it. Another name
// closes the current segment first, even if the new one then cannot be opened.
bool MVBoostSharedMemory::Open(const char* name)
{
    MV_PROFILE_SCOPE("MVBoostSharedMemory::Open");
    if (!name)
        return false;
    if (m_segment && m_name == name)
        return true;
    Close();
    if (Inspect(name) != Candidate::Present)
        return false;
    try
    {
        m_segment = std::make_unique<Impl>(bip::open_only, name);
    }
    catch (...)
    {
        return false;
    }
    m_name = name;
    m_size = static_cast<unsigned>(m_segment->segment.get_size());
    m_users = UsersRecordOf(m_segment->segment);
    // A segment without a users record can still be used; it is just not counted, and Close then
    // skips the count as well.
    if (m_users)
    {
        UsersLock lock(m_users);
        m_users->users.fetch_add(1);
    }
    return true;
}

// Detaches and resets all members, so a second call does nothing. The name is removed by the last
// user or by the creator, whichever closes first. Removal takes away only the name: processes
// still attached keep their mapping.
void MVBoostSharedMemory::Close()
{
    MV_PROFILE_SCOPE("MVBoostSharedMemory::Close");
    try
    {
        bool last = false;
        if (m_segment && m_users)
        {
            UsersLock lock(m_users);
            // fetch_sub answers the old count: 2 gives 1 and others remain, 1 gives 0 and this was
            // the last user.
            last = m_users->users.fetch_sub(1) - 1 <= 0;
        }
        // The record lives in the mapping, so the pointer is dropped before the segment is
        // unmapped. The lock above has been released by then for the same reason.
        m_users = nullptr;
        m_segment.reset();
        // A child killed while attached never takes itself off: its creator's close must not
        // leave the segment behind.
        if (last || m_creator)
            bip::shared_memory_object::remove(m_name.c_str());
    }
    catch (const std::exception& error)
    {
        // Close runs from the destructor too: a failed detach is traced, the handles are dropped.
        LogTraceF("\nShared memory %s: closing failed: %s", m_name.c_str(), error.what());
    }
    catch (...)
    {
        LogTraceF("\nShared memory %s: closing failed", m_name.c_str());
    }
    m_segment.reset();
    m_users = nullptr;
    m_name.clear();
    m_size = 0;
    m_creator = false;
}

// Answers 0 when nothing is open or the segment has no users record, which IsProcessAlive takes as
// not alive.
pid_t MVBoostSharedMemory::GetCreatorPid() const
{
    return m_users ? static_cast<pid_t>(m_users->creatorPid) : 0;
}

bool MVBoostSharedMemory::IsOpen()
{
    return m_segment != nullptr;
}

void MVBoostSharedMemory::Require(int line) const
{
    if (!m_segment)
        ThrowMVException(-990, kSource, line, "shared memory not initialized: %s", m_name.c_str());
}

// Sets back the count that Probe raises, so probes holds the number of probes since a block
// operation last came through here. Before Create has set m_users this does nothing.
void MVBoostSharedMemory::MarkInUse()
{
    if (m_users)
        m_users->probes.store(0);
}

// Turns an entry's place into an address in this process. The place is the distance from the
// segment manager plus 8: bytes at manager + 1000 are stored as 1008, and subtracting 8 leads back
// to them.
void* MVBoostSharedMemory::BlockOf(const BoostBufInfo* entry) const
{
    char* manager = reinterpret_cast<char*>(m_segment->segment.get_segment_manager());
    return manager + entry->place - 8;
}

// Answers null for a name that does not exist and throws for an entry whose bytes fall outside the
// segment, so callers can tell absent from damaged.
BoostBufInfo* MVBoostSharedMemory::FindEntry(const char* name, int line)
{
    BoostBufInfo* entry = nullptr;
    try
    {
        entry = m_segment->segment.find<BoostBufInfo>(name).first;
    }
    catch (...)
    {
        ThrowMVException(-988, kSource, line, "cannot read from shared memory: %s", name);
    }
    if (!entry)
        return nullptr;
    // The entry is the other process's word: its bytes must lie within the segment.
    const char* base = static_cast<const char*>(m_segment->segment.get_address());
    const char* block = static_cast<const char*>(BlockOf(entry));
    const size_t size = m_segment->segment.get_size();
    // The order of the tests matters: the offset is known to be within the size before it is
    // subtracted, so the unsigned difference cannot wrap. In a segment of 65536 bytes, a block at
    // offset 65000 may be at most 536 long.
    if (block < base || static_cast<size_t>(block - base) > size || entry->length > size - (block - base))
        ThrowMVException(-988, kSource, line, "cannot read from shared memory: %s", name);
    return entry;
}

// Creates the named block, or reuses it when its recorded length is enough, then records the new
// length. With copy false the bytes are left as they are, so the caller must fill them. A failure
// inside the try block leaves as one MVException, -989.
BoostBufInfo* MVBoostSharedMemory::Store(const void* data, unsigned length, const char* name, bool copy,
                                         int line)
{
    Require(line);
    MarkInUse();
    if (!name)
        ThrowMVException(-989, kSource, line, "cannot write to shared memory: %s", "");
    try
    {
        bip::managed_shared_memory& segment = m_segment->segment;
        char* manager = reinterpret_cast<char*>(segment.get_segment_manager());
        // An empty block still gets one byte, so its entry has a real address and can be freed
        // like the others.
        const size_t room = std::max<size_t>(length, 1);
        BoostBufInfo* entry = segment.find<BoostBufInfo>(name).first;
        if (!entry)
        {
            void* bytes = segment.allocate(room);
            try
            {
                entry = segment.construct<BoostBufInfo>(name)(
                    BoostBufInfo{length, static_cast<int32_t>(static_cast<char*>(bytes) - manager + 8)});
            }
            catch (...)
            {
                // Without an entry nothing could find these bytes again, so they are given back
                // before the error goes on.
                segment.deallocate(bytes);
                throw;
            }
        }
        else if (entry->length < length)
        {
            // The new bytes first, so a failed allocation leaves the old block in place.
            void* bytes = segment.allocate(room);
            // The old block must be freed before place is overwritten, because BlockOf computes
            // its address from place.
            segment.deallocate(BlockOf(entry));
            entry->place = static_cast<int32_t>(static_cast<char*>(bytes) - manager + 8);
        }
        // Shrinking keeps the block but forgets its former size: after writes of 100 and then 10
        // bytes, a write of 50 allocates anew because 10 is less than 50.
        entry->length = length;
        if (copy && length > 0)
            std::memcpy(BlockOf(entry), data, length);
        return entry;
    }
    catch (...)
    {
        ThrowMVException(-989, kSource, line, "cannot write to shared memory: %s", name);
    }
}

void* MVBoostSharedMemory::AllocateBlock(unsigned length, const char* name)
{
    MV_PROFILE_SCOPE("MVBoostSharedMemory::AllocateBlock");
    return BlockOf(Store(nullptr, length, name, false, __LINE__));
}

// The pointer refers straight into the mapping. It goes stale when the block is removed, when a
// longer write moves it, or when the segment is closed.
void* MVBoostSharedMemory::FindBlock(const char* name)
{
    MV_PROFILE_SCOPE("MVBoostSharedMemory::FindBlock");
    Require(__LINE__);
    MarkInUse();
    if (!name)
        return nullptr;
    BoostBufInfo* entry = FindEntry(name, __LINE__);
    return entry ? BlockOf(entry) : nullptr;
}

void MVBoostSharedMemory::RemoveBlock(const char* name)
{
    MV_PROFILE_SCOPE("MVBoostSharedMemory::RemoveBlock");
    Require(__LINE__);
    MarkInUse();
    if (!name)
        return;
    try
    {
        bip::managed_shared_memory& segment = m_segment->segment;
        BoostBufInfo* entry = segment.find<BoostBufInfo>(name).first;
        if (!entry)
            return;
        // The bytes go before the entry, since their address is computed from it. A name that is
        // not there is simply ignored.
        segment.deallocate(BlockOf(entry));
        segment.destroy<BoostBufInfo>(name);
    }
    catch (...)
    {
        ThrowMVException(-989, kSource, __LINE__, "cannot write to shared memory: %s", name);
    }
}

BoostBufInfo* MVBoostSharedMemory::WriteBuffer(MVBuffer* buffer, const char* name)
{
    MV_PROFILE_SCOPE("MVBoostSharedMemory::WriteBuffer");
    // A missing or empty buffer is written as a block of length 0, not skipped, so that an earlier
    // content cannot be read back in its place.
    const bool empty = !buffer || buffer->size <= 0 || !buffer->data;
    return Store(empty ? nullptr : buffer->data, empty ? 0 : static_cast<unsigned>(buffer->size), name, true,
                 __LINE__);
}

BoostBufInfo* MVBoostSharedMemory::WriteBlock(const void* data, unsigned length, const char* name)
{
    MV_PROFILE_SCOPE("MVBoostSharedMemory::WriteBlock");
    return Store(data, data ? length : 0, name, true, __LINE__);
}

// False means that there is no such block; an empty block gives true and a buffer resized to 0.
bool MVBoostSharedMemory::ReadBuffer(MVBuffer* buffer, const char* name)
{
    MV_PROFILE_SCOPE("MVBoostSharedMemory::ReadBuffer");
    Require(__LINE__);
    MarkInUse();
    if (!name || !buffer)
        return false;
    BoostBufInfo* entry = FindEntry(name, __LINE__);
    if (!entry)
        return false;
    buffer->Resize(entry->length);
    if (entry->length > 0)
        std::memcpy(buffer->data, BlockOf(entry), entry->length);
    return true;
}

// On entry length holds the room at destination, on return the real length of the block, even when
// it did not fit. With room for 16 bytes and a block of 40, the call answers false and sets 40, so
// the caller can retry with enough room. If the block is absent, length is left alone.
bool MVBoostSharedMemory::ReadBlock(void* destination, int* length, const char* name)
{
    MV_PROFILE_SCOPE("MVBoostSharedMemory::ReadBlock");
    Require(__LINE__);
    MarkInUse();
    if (!name || !length)
        return false;
    BoostBufInfo* entry = FindEntry(name, __LINE__);
    if (!entry)
        return false;
    const int room = *length;
    *length = static_cast<int>(entry->length);
    if (room < 0 || entry->length > static_cast<unsigned>(room))
        return false;
    if (entry->length > 0)
    {
        if (!destination)
            return false;
        std::memcpy(destination, BlockOf(entry), entry->length);
    }
    return true;
}

void MVBoostSharedMemory::WriteText(const std::string& text, const char* name)
{
    MV_PROFILE_SCOPE("MVBoostSharedMemory::WriteText");
    // The text is stored without a terminating NUL. ReadText takes its length from the entry, so
    // NUL characters inside the text survive.
    Store(text.data(), static_cast<unsigned>(text.size()), name, true, __LINE__);
}

bool MVBoostSharedMemory::ReadText(std::string& text, const char* name)
{
    MV_PROFILE_SCOPE("MVBoostSharedMemory::ReadText");
    Require(__LINE__);
    MarkInUse();
    if (!name)
        return false;
    BoostBufInfo* entry = FindEntry(name, __LINE__);
    if (!entry)
        return false;
    text.assign(static_cast<const char*>(BlockOf(entry)), entry->length);
    return true;
}

// ---- channel ----

// A NUL-terminated copy of a fixed text field the peer wrote.
static std::string FieldText(const char (&field)[128])
{
    // At most 127 characters are looked at, so a field without a NUL is not read beyond its end.
    return std::string(field, strnlen(field, sizeof(field) - 1));
}

// Removes the payload and record blocks if the segment is still open. The segment object must
// outlive this one, because it is asked here whether it is open.
MVEventManager::~MVEventManager()
{
    MV_PROFILE_SCOPE("MVEventManager::~MVEventManager");
    if (!segment || !record || !segment->IsOpen())
        return;
    try
    {
        // The payload's name is copied first: it lies in the record, whose own block is removed
        // below.
        const std::string payload = FieldText(record->payloadName);
        record = nullptr;
        segment->RemoveBlock(payload.c_str());
        segment->RemoveBlock(recordName.c_str());
    }
    catch (MVException* e)
    {
        delete e;
    }
}

// Sets up the record with both counters at 0, so the first Send of a client waits until Serve
// announces itself.
void MVEventManager::Create(MVBoostSharedMemory* owner, const char* name)
{
    MV_PROFILE_SCOPE("MVEventManager::Create");
    segment = owner;
    void* block = owner->AllocateBlock(sizeof(EventRecord), name);
    // AllocateBlock does not clear the bytes, and a reused block would still hold an earlier
    // record.
    std::memset(block, 0, sizeof(EventRecord));
    record = new (block) EventRecord;
    recordName = name;
    record->code = 0;
    record->requests.exchange(0);
    record->replies.exchange(0);
    // The payload block's name must not meet another record's in this segment.
    std::random_device random;
    std::string payload;
    do
    {
        payload =
            Format("mv_tmp%x%x", static_cast<unsigned>(std::time(nullptr)), static_cast<unsigned>(random()));
    } while (owner->FindBlock(payload.c_str()));
    // The name is at most 22 characters, six for the prefix and up to eight for each hex number,
    // so it fits the field of 128 with its NUL.
    std::memcpy(record->payloadName, payload.c_str(), payload.size() + 1);
}

// Answers requests until code 0 arrives (true) or the client is found dead (false). The first post
// tells the client that the server is ready. Without a record it returns true at once.
bool MVEventManager::Serve()
{
    MV_PROFILE_SCOPE("MVEventManager::Serve");
    if (!record)
        return true;
    SharedPost(record->replies);
    for (;;)
    {
        if (!SharedWait(record->requests, peerAlive))
            return false;
        // The code is copied because the callback receives the record and may change it, and code
        // 0 must still end the loop.
        const int32_t code = record->code;
        bool failed = false;
        try
        {
            if (callback)
                callback(record, userData);
        }
        catch (MVException* e)
        {
            delete e;
            failed = true;
        }
        catch (...)
        {
            failed = true;
        }
        // The end request gets no posts, as Send does not wait for an answer to code 0.
        if (code == 0)
            return true;
        if (failed)
        {
            // The client must not read its own request back as the answer.
            try
            {
                segment->WriteBlock(nullptr, 0, FieldText(record->payloadName).c_str());
            }
            catch (MVException* e)
            {
                // The error is dropped so that the posts below still happen; otherwise a client
                // would wait on for a server that is alive but silent.
                delete e;
            }
        }
        // Two posts per request: the first releases the Send that waits for its answer, the second
        // is the ready mark for the next Send. Replies thus goes from 0 to 2, the waiting client
        // takes it to 1, and the next Send takes it to 0.
        SharedPost(record->replies);
        SharedPost(record->replies);
    }
}

// Null means that the record was not found or could not be read. Send then answers false, and
// Connect may be tried again later.
EventRecord* MVEventClient::Connect(MVBoostSharedMemory* owner, const char* name)
{
    MV_PROFILE_SCOPE("MVEventClient::Connect");
    segment = owner;
    record = nullptr;
    if (!owner || !name)
        return nullptr;
    try
    {
        record = static_cast<EventRecord*>(owner->FindBlock(name));
    }
    catch (MVException* e)
    {
        delete e;
    }
    return record;
}

// Sends one request and, unless the code is 0, waits for its answer, which replaces the content of
// payload. False covers a missing connection, a dead server and errors in the segment.
bool MVEventClient::Send(int code, const char* text, MVBuffer* payload)
{
    MV_PROFILE_SCOPE("MVEventClient::Send");
    if (!record || !segment)
        return false;
    try
    {
        // The ready mark must be taken before the record is touched, since until then the server
        // may still be working on the previous request.
        if (!SharedWait(record->replies, peerAlive))
            return false;
        record->code = code;
        const char* source = text ? text : "";
        // Text too long for the field is cut to leave room for the NUL.
        const size_t length = strnlen(source, sizeof(record->text) - 1);
        std::memcpy(record->text, source, length);
        record->text[length] = '\0';
        const std::string payloadName = FieldText(record->payloadName);
        segment->WriteBuffer(payload, payloadName.c_str());
        // Posted only after code, text and payload are written, so the server sees a complete
        // request.
        SharedPost(record->requests);
        if (code == 0)
            return true;
        if (!SharedWait(record->replies, peerAlive))
            return false;
        if (payload)
            segment->ReadBuffer(payload, payloadName.c_str());
        return true;
    }
    catch (MVException* e)
    {
        delete e;
        return false;
    }
    catch (...)
    {
        return false;
    }
}

} // namespace Mve
