// Fuzz target: any bytes as a saved list, map, counter, stack or pair block, and as a number text for the
// dispatch layer. Nothing may crash; a block that decodes encodes back to one that decodes the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DatabaseInfoVariables.h"
#include "MVDispatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::unordered_map<std::string, std::string> map;
    if (DecodeMapBlock(bytes, map))
    {
        std::unordered_map<std::string, std::string> again;
        if (!DecodeMapBlock(EncodeMapBlock(map), again) || again != map)
            abort();
    }
    std::vector<std::string> list;
    if (DecodeListBlock(bytes, list))
    {
        if (EncodeListBlock(list) != bytes)
            abort();
    }
    std::map<std::string, int> counters;
    if (DecodeCounterBlock(bytes, counters))
    {
        // A later equal key replaces an earlier one, so only the decoded map must come back.
        std::map<std::string, int> again;
        if (!DecodeCounterBlock(EncodeCounterBlock(counters), again) || again != counters)
            abort();
    }
    std::deque<int> stack;
    if (DecodeIntStackBlock(bytes, stack) && EncodeIntStackBlock(stack) != bytes)
        abort();
    std::vector<std::pair<int32_t, int32_t>> pairs;
    if (DecodePairBlock(bytes, pairs) && EncodePairBlock(pairs) != bytes)
        abort();
    disp::Variant value = disp::Variant::FromText(bytes);
    if (disp::ChangeType(value, disp::VarType::Int32) == disp::kOk)
    {
        disp::ChangeType(value, disp::VarType::Text);
        if (disp::ChangeType(value, disp::VarType::Double) != disp::kOk)
            abort();
    }
    return 0;
}
