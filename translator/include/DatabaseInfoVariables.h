// Process-wide rule variables: local and global texts, node sets held as documents, file paths.
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A node set kept by a variable: a deep copy under a "SQL" root, so it outlives the transform
// that passed it in. Readers hand out the root's children and hold the document.
using HeldNodes = std::shared_ptr<xmlDoc>;

struct VariableMaps
{
    std::mutex lock; // held per access, never across a transform
    std::unordered_map<std::string, std::string> local;
    std::unordered_map<std::string, std::string> global;
    std::unordered_map<std::string, HeldNodes> localXml;
    std::unordered_map<std::string, HeldNodes> globalXml;
    std::unordered_map<std::string, std::string> localXmlFiles;
    std::unordered_map<std::string, std::string> globalXmlFiles;
    std::unordered_map<std::string, std::string> copy;
    unsigned long globalValueTotal = 0;
    unsigned long globalXmlTotal = 0;
    // State of the query-conversion functions, carried with the saved state.
    std::vector<std::string> files;
    std::unordered_map<std::string, std::string> filesStr;
    int32_t curIndex = 0;
    std::vector<std::pair<int32_t, int32_t>> refCursors; // index on entry, highest reached
};

VariableMaps& Variables();

// The report of counting variables of a group: classes, variables, enumerations, functions.
std::string ExtractStatistics(const std::unordered_map<std::string, std::string>& variables,
                              const std::string& group);

// Blocks of the saved global state (32-bit little-endian counts and lengths, texts without a
// terminator). List: count, then each length and bytes. Map: count, then key length, key, value
// length, value per entry.
std::string EncodeListBlock(const std::vector<std::string>& list);
std::string EncodeMapBlock(const std::unordered_map<std::string, std::string>& map);
// False, the target unchanged, when a count or length runs past the block's end or bytes are left.
bool DecodeListBlock(const std::string& block, std::vector<std::string>& list);
bool DecodeMapBlock(const std::string& block, std::unordered_map<std::string, std::string>& map);

// Profile counters (count, then key text and 32-bit value per entry in key order), the profile
// stack and the reference-cursor pairs (count, then the integers from the bottom).
std::string EncodeCounterBlock(const std::map<std::string, int>& counters);
std::string EncodeIntStackBlock(const std::deque<int>& stack);
std::string EncodePairBlock(const std::vector<std::pair<int32_t, int32_t>>& pairs);
bool DecodeCounterBlock(const std::string& block, std::map<std::string, int>& counters);
bool DecodeIntStackBlock(const std::string& block, std::deque<int>& stack);
bool DecodePairBlock(const std::string& block, std::vector<std::pair<int32_t, int32_t>>& pairs);

namespace Mve
{
class MVESharedMemory;
}
// Writes the saved state into the segment: "g_Files", "g_FilesStr", "g_pprof", "g_pstack",
// "g_variableMap", "g_variableMapCopy", "g_refcursorstack" and the 4 bytes of "g_nCurIndex", in
// that order. False (traced) when the
// segment refused a block; the blocks before it stay written.
bool SaveGlobalState(Mve::MVESharedMemory& memory);
// Reads the same names in the same order; an absent name leaves its state. A block that does not
// decode stops the load there (traced), its state unchanged. False then or on a segment failure.
bool LoadGlobalState(Mve::MVESharedMemory& memory);
