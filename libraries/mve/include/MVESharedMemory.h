// A named shared-memory segment holding named blocks, and the request channel two processes
// hold over it: a fixed event record per serving side, counters polled with short spins.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <sys/types.h>

#include "MVEBuffer.h"

namespace Mve
{

static_assert(std::atomic<int32_t>::is_always_lock_free, "shared counters need lock-free 32-bit atomics");
static_assert(sizeof(std::atomic<int32_t>) == 4, "shared counters are 32-bit fields");

// The index entry of a named block: its length and where its bytes lie (manager address + place - 8).
struct BoostBufInfo
{
    uint32_t length;
    int32_t place;
};
static_assert(sizeof(BoostBufInfo) == 8, "BoostBufInfo is an 8-byte record");

// "MemoryIsUsed": who is attached to a segment and who created it.
struct MemoryIsUsedRecord
{
    std::atomic<int32_t> users;  // processes attached
    std::atomic<int32_t> probes; // Create calls elsewhere that found the segment in use
    std::atomic<int32_t> lock;   // guards users and probes: 1 free, 0 held
    int32_t creatorPid;          // the process that created the segment
};
static_assert(sizeof(MemoryIsUsedRecord) == 16, "MemoryIsUsed is a 16-byte record");

// The fixed record of one channel: the request of the client and the two counters.
struct EventRecord
{
    char text[128];                // request text, at most 127 bytes and a NUL
    int32_t code;                  // request code; 0 ends the server's loop
    char payloadName[128];         // name of the payload block
    std::atomic<int32_t> requests; // posted by the client, taken by the server
    std::atomic<int32_t> replies;  // posted by the server, taken by the client
};
static_assert(sizeof(EventRecord) == 268, "EventRecord is a 268-byte record");

// Answers whether the other side of a wait still lives; an empty check means "always".
using MVPeerCheck = std::function<bool()>;

// Counting semaphore in shared memory: Post adds one; Wait takes one, spinning (yield, then 1 ms
// sleeps) while the value is 0. Wait answers false, without taking, once `peerAlive` says the peer
// that should post is gone.
void SharedPost(std::atomic<int32_t>& counter);
bool SharedWait(std::atomic<int32_t>& counter, const MVPeerCheck& peerAlive = MVPeerCheck());

// True when process `pid` exists (a zombie counts as existing).
bool IsProcessAlive(pid_t pid);

// A named segment of named blocks. Block operations throw MVException* (-990 no segment,
// -989 write failed, -988 read failed).
class MVESharedMemory
{
public:
    virtual ~MVESharedMemory() = default;
    // Creates a new segment of `size` bytes under `name`, or `name` followed by 1, 2 ... when
    // that name belongs to a live process.
    virtual bool Create(const char* name, unsigned size) = 0;
    // Attaches to the existing segment `name`.
    virtual bool Open(const char* name) = 0;
    // Detaches; the last user, or the creator, removes the segment's name (users still attached
    // keep their view of it).
    virtual void Close() = 0;
    // The block `name` with room for `length` bytes (contents kept only when it was big enough).
    virtual void* AllocateBlock(unsigned length, const char* name) = 0;
    // The block `name`, or null.
    virtual void* FindBlock(const char* name) = 0;
    virtual void RemoveBlock(const char* name) = 0;
    // The buffer's bytes (its size) become the block's content.
    virtual BoostBufInfo* WriteBuffer(MVBuffer* buffer, const char* name) = 0;
    virtual BoostBufInfo* WriteBlock(const void* data, unsigned length, const char* name) = 0;
    // The buffer resized to the block's length and filled with its bytes; false when there is no block.
    virtual bool ReadBuffer(MVBuffer* buffer, const char* name) = 0;
    // `*length` holds the destination's room on entry and the block's length on return; false when
    // there is no block or the block does not fit (nothing copied then).
    virtual bool ReadBlock(void* destination, int* length, const char* name) = 0;
    virtual void WriteText(const std::string& text, const char* name) = 0;
    virtual bool ReadText(std::string& text, const char* name) = 0;
    virtual bool IsOpen() = 0;
};

// The segment over Boost.Interprocess shared memory, mode 0600.
class MVBoostSharedMemory : public MVESharedMemory
{
public:
    MVBoostSharedMemory();
    // Destroys a segment object still held without touching the users count.
    ~MVBoostSharedMemory() override;

    MVBoostSharedMemory(const MVBoostSharedMemory&) = delete;
    MVBoostSharedMemory& operator=(const MVBoostSharedMemory&) = delete;

    bool Create(const char* name, unsigned size) override;
    bool Open(const char* name) override;
    void Close() override;
    void* AllocateBlock(unsigned length, const char* name) override;
    void* FindBlock(const char* name) override;
    void RemoveBlock(const char* name) override;
    BoostBufInfo* WriteBuffer(MVBuffer* buffer, const char* name) override;
    BoostBufInfo* WriteBlock(const void* data, unsigned length, const char* name) override;
    bool ReadBuffer(MVBuffer* buffer, const char* name) override;
    bool ReadBlock(void* destination, int* length, const char* name) override;
    void WriteText(const std::string& text, const char* name) override;
    bool ReadText(std::string& text, const char* name) override;
    bool IsOpen() override;

    // The name the segment was created or opened under (empty when closed).
    std::string GetName() const { return m_name; }
    unsigned GetSize() const { return m_size; }
    // The pid of the process that created the open segment (0 when unknown).
    pid_t GetCreatorPid() const;

private:
    struct Impl; // the Boost managed segment

    void Require(int line) const;
    void MarkInUse();
    BoostBufInfo* FindEntry(const char* name, int line);
    void* BlockOf(const BoostBufInfo* entry) const;
    BoostBufInfo* Store(const void* data, unsigned length, const char* name, bool copy, int line);

    std::string m_name;
    unsigned m_size = 0;
    [[maybe_unused]] int32_t m_reserved = 0;
    bool m_creator = false; // this object created the segment
    MemoryIsUsedRecord* m_users = nullptr;
    std::unique_ptr<Impl> m_segment;
};

// What the server runs for each request: reads the request from the record's payload block and
// writes the reply into the same block.
using MVEventCallback = int (*)(EventRecord* record, void* userData);

// The serving side of a channel.
class MVEventManager
{
public:
    MVEventManager() = default;
    // Removes the payload block and the record, when they exist.
    virtual ~MVEventManager();

    MVEventManager(const MVEventManager&) = delete;
    MVEventManager& operator=(const MVEventManager&) = delete;

    // Creates and initialises the record `name` in `segment` (not owned).
    void Create(MVBoostSharedMemory* segment, const char* name);
    // Serves requests until code 0 has been served; at once when there is no record. Ends
    // early (false) when the peer check says the clients' process is gone.
    bool Serve();

    MVEventCallback callback = nullptr;
    void* userData = nullptr;
    EventRecord* record = nullptr;
    std::string recordName;
    MVBoostSharedMemory* segment = nullptr;
    MVPeerCheck peerAlive; // the clients' process still lives (empty: serve until code 0)
};

// The client side of a channel.
class MVEventClient
{
public:
    MVEventClient() = default;
    virtual ~MVEventClient() = default;

    MVEventClient(const MVEventClient&) = delete;
    MVEventClient& operator=(const MVEventClient&) = delete;

    // Looks the record `name` up in `segment` (not owned); the record or null.
    EventRecord* Connect(MVBoostSharedMemory* segment, const char* name);
    // One request; on return `payload` holds the reply (unless code is 0). False when not connected,
    // when anything failed, or when the server's process ended before answering.
    bool Send(int code, const char* text, MVBuffer* payload);

    EventRecord* record = nullptr;
    MVBoostSharedMemory* segment = nullptr;
    MVPeerCheck peerAlive; // the server's process still lives (empty: wait as long as it takes)
};

} // namespace Mve
