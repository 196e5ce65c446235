// The saved global state in a process manager's shared memory: the blocks in their order, read
// back with every count and length checked against the block.
#include <cstdint>
#include <mutex>
#include <utility>

#include "DatabaseInfoVariables.h"
#include "MVDBMain.h"
#include "MVEException.h"
#include "MVESharedMemory.h"
#include "RuleProfiling.h"

namespace
{

// Saving encodes the rule profiles and variable maps into local strings under their locks, then
// writes them to shared memory with no lock held. Loading goes through the same block names in the
// same order, decodes each into a local container and moves it into place under the owner's lock.
// A block that cannot be read as present is skipped and its state kept. Loading commits block by
// block, so a refusal or exception leaves the earlier blocks already replaced.
const char* const kListNames[] = {"g_Files"};

// Takes ownership of the caught exception: the message is logged before the delete, as its text
// may belong to the object. The constant false lets callers return the result directly.
bool SegmentFailure(Mve::MVException* error, const char* action, const char* name)
{
    LogTraceF("\nTranslator> %s global state [%s] failed: %s", action, name,
              error != nullptr ? error->GetMessage() : "");
    delete error;
    return false;
}

} // namespace

bool SaveGlobalState(Mve::MVESharedMemory& memory)
{
    std::string files;
    std::string filesStr;
    std::string local;
    std::string copy;
    std::string counters;
    std::string profileStack;
    std::string cursors;
    int32_t index = 0;
    {
        // The two locks are taken in separate scopes, one after the other and never together, so
        // no lock order arises between them. Profiles and variables are therefore two separate
        // snapshots.
        RuleProfileState& profiles = RuleProfiles();
        std::lock_guard<std::mutex> lock(profiles.lock);
        counters = EncodeCounterBlock(profiles.points);
        profileStack = EncodeIntStackBlock(profiles.stack);
    }
    {
        VariableMaps& maps = Variables();
        std::lock_guard<std::mutex> lock(maps.lock);
        files = EncodeListBlock(maps.files);
        filesStr = EncodeMapBlock(maps.filesStr);
        local = EncodeMapBlock(maps.local);
        copy = EncodeMapBlock(maps.copy);
        cursors = EncodePairBlock(maps.refCursors);
        index = maps.curIndex;
    }
    // The table points at the local strings above, which must stay alive and unchanged until the
    // loop has written them.
    const std::pair<const char*, const std::string*> blocks[] = {
        {kListNames[0], &files},       {"g_FilesStr", &filesStr}, {"g_pprof", &counters},
        {"g_pstack", &profileStack},   {"g_variableMap", &local}, {"g_variableMapCopy", &copy},
        {"g_refcursorstack", &cursors}};
    // Declared outside the try so that the handler can log which block was being written.
    const char* name = "";
    try
    {
        for (const auto& block : blocks)
        {
            name = block.first;
            memory.WriteText(*block.second, name);
        }
        name = "g_nCurIndex";
        unsigned char bytes[4];
        // The index is written as four raw bytes, lowest first, so 258 becomes 02 01 00 00. The
        // cast to unsigned makes the shifts well defined for a negative index.
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<unsigned char>((static_cast<uint32_t>(index) >> (8 * i)) & 0xFF);
        memory.WriteBlock(bytes, 4, name);
    }
    catch (Mve::MVException* error)
    {
        return SegmentFailure(error, "Save", name);
    }
    return true;
}

bool LoadGlobalState(Mve::MVESharedMemory& memory)
{
    const char* name = "";
    try
    {
        std::string block;
        name = "g_Files";
        if (memory.ReadText(block, name))
        {
            std::vector<std::string> files;
            // Decoding happens before the lock is taken, so the lock covers only the move.
            if (!DecodeListBlock(block, files))
            {
                LogTraceF("\nTranslator> Load global state [%s] refused: the block runs past its end", name);
                return false;
            }
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            maps.files = std::move(files);
        }
        // Captures the name by reference, so it logs whichever block is current when it is called.
        auto refused = [&name]
        {
            LogTraceF("\nTranslator> Load global state [%s] refused: the block runs past its end", name);
            return false;
        };
        // The member pointer selects which map to replace, so one lambda serves all three text
        // maps. It returns true also when there is no block to read, and false only when decoding
        // is refused; exceptions pass to the outer handler.
        auto readMap =
            [&](const char* blockName, std::unordered_map<std::string, std::string> VariableMaps::*member)
        {
            name = blockName;
            if (!memory.ReadText(block, name))
                return true;
            std::unordered_map<std::string, std::string> read;
            if (!DecodeMapBlock(block, read))
                return refused();
            VariableMaps& variables = Variables();
            std::lock_guard<std::mutex> lock(variables.lock);
            variables.*member = std::move(read);
            return true;
        };
        if (!readMap("g_FilesStr", &VariableMaps::filesStr))
            return false;
        name = "g_pprof";
        if (memory.ReadText(block, name))
        {
            std::map<std::string, int> read;
            if (!DecodeCounterBlock(block, read))
                return refused();
            RuleProfileState& profiles = RuleProfiles();
            std::lock_guard<std::mutex> lock(profiles.lock);
            profiles.points = std::move(read);
        }
        name = "g_pstack";
        if (memory.ReadText(block, name))
        {
            std::deque<int> read;
            if (!DecodeIntStackBlock(block, read))
                return refused();
            RuleProfileState& profiles = RuleProfiles();
            std::lock_guard<std::mutex> lock(profiles.lock);
            profiles.stack = std::move(read);
        }
        // A refused first map ends the load before the second is read.
        if (!readMap("g_variableMap", &VariableMaps::local) ||
            !readMap("g_variableMapCopy", &VariableMaps::copy))
            return false;
        name = "g_refcursorstack";
        if (memory.ReadText(block, name))
        {
            std::vector<std::pair<int32_t, int32_t>> read;
            if (!DecodePairBlock(block, read))
                return refused();
            VariableMaps& variables = Variables();
            std::lock_guard<std::mutex> lock(variables.lock);
            variables.refCursors = std::move(read);
        }
        name = "g_nCurIndex";
        unsigned char bytes[4] = {0, 0, 0, 0};
        int length = 4;
        // Presence is tested first, so an absent index keeps the current one, while a present
        // block that cannot be read or is not four bytes long is refused.
        if (memory.FindBlock(name) != nullptr)
        {
            if (!memory.ReadBlock(bytes, &length, name) || length != 4)
            {
                LogTraceF("\nTranslator> Load global state [%s] refused: %d bytes", name, length);
                return false;
            }
            uint32_t value = 0;
            // Reverses the byte order used when saving: 02 01 00 00 gives 2 + 256 = 258.
            for (int i = 0; i < 4; ++i)
                value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
            VariableMaps& variables = Variables();
            std::lock_guard<std::mutex> lock(variables.lock);
            variables.curIndex = static_cast<int32_t>(value);
        }
    }
    catch (Mve::MVException* error)
    {
        return SegmentFailure(error, "Load", name);
    }
    return true;
}
