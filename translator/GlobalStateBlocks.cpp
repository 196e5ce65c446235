// The list and map blocks of the saved global state.
#include <cstdint>

#include "DatabaseInfoVariables.h"

namespace
{

// Packs containers into byte strings and unpacks them again. Numbers take four bytes, lowest
// first; a text is its length followed by its bytes; a block is an element count followed by the
// elements. The decoders walk a block with a bounds-checked reader, fill a local container and
// hand it over only when the block is used up exactly, so a refused block leaves the caller's
// container as it was. An encoder and its decoder must change together.
void PutLength(std::string& block, size_t value)
{
    const uint32_t n = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        block += static_cast<char>((n >> shift) & 0xFF);
}

// "ab" becomes 02 00 00 00 61 62; an empty text is just four zero bytes.
void PutText(std::string& block, const std::string& text)
{
    PutLength(block, text.size());
    block += text;
}

// Holds a reference, so the block must outlive the reader. The position moves only after a bounds
// check and never passes the block's size, which keeps the size-minus-position subtractions from
// wrapping.
class BlockReader
{
public:
    explicit BlockReader(const std::string& block) : m_block(block) {}
    bool Length(uint32_t& value)
    {
        if (m_block.size() - m_at < 4)
            return false;
        value = 0;
        // Going through unsigned char stops bytes of 0x80 and above from being sign-extended over
        // the higher bits. Bytes 2C 01 00 00 give 44 + 256 = 300.
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(m_block[m_at + i])) << (8 * i);
        m_at += 4;
        return true;
    }
    bool Text(std::string& text)
    {
        uint32_t length = 0;
        // When the length is readable but the text is too short, the four length bytes are already
        // consumed, so a reader is not reused after a failure.
        if (!Length(length) || m_block.size() - m_at < length)
            return false;
        text.assign(m_block, m_at, length);
        m_at += length;
        return true;
    }
    bool AtEnd() const { return m_at == m_block.size(); }

private:
    const std::string& m_block;
    size_t m_at = 0;
};

} // namespace

std::string EncodeListBlock(const std::vector<std::string>& list)
{
    std::string block;
    PutLength(block, list.size());
    for (const std::string& text : list)
        PutText(block, text);
    return block;
}

// Entries come out in hash table order, so equal maps may give different bytes; decoding does not
// depend on the order.
std::string EncodeMapBlock(const std::unordered_map<std::string, std::string>& map)
{
    std::string block;
    PutLength(block, map.size());
    for (const auto& entry : map)
    {
        PutText(block, entry.first);
        PutText(block, entry.second);
    }
    return block;
}

bool DecodeListBlock(const std::string& block, std::vector<std::string>& list)
{
    BlockReader reader(block);
    uint32_t count = 0;
    // Each text needs at least its four length bytes, so a larger count cannot fit and is refused
    // before the loop. This is only a coarse limit: a 12-byte block passes with count 3, and the
    // third read then fails.
    if (!reader.Length(count) || count > block.size() / 4)
        return false;
    std::vector<std::string> read;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string text;
        if (!reader.Text(text))
            return false;
        read.push_back(std::move(text));
    }
    // Leftover bytes mean the count and the content disagree, so the block is refused.
    if (!reader.AtEnd())
        return false;
    list = std::move(read);
    return true;
}

bool DecodeMapBlock(const std::string& block, std::unordered_map<std::string, std::string>& map)
{
    BlockReader reader(block);
    uint32_t count = 0;
    // The smallest entry is two empty texts, eight bytes of lengths.
    if (!reader.Length(count) || count > block.size() / 8)
        return false;
    std::unordered_map<std::string, std::string> read;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string key;
        std::string value;
        if (!reader.Text(key) || !reader.Text(value))
            return false;
        // If a key occurs twice, the later value wins.
        read[key] = std::move(value);
    }
    if (!reader.AtEnd())
        return false;
    map = std::move(read);
    return true;
}

std::string EncodeCounterBlock(const std::map<std::string, int>& counters)
{
    std::string block;
    PutLength(block, counters.size());
    for (const auto& entry : counters)
    {
        PutText(block, entry.first);
        // A negative counter is stored as its 32-bit pattern, -1 as FF FF FF FF, and the decoder's
        // cast to int32_t restores the sign.
        PutLength(block, static_cast<uint32_t>(entry.second));
    }
    return block;
}

// Values are written front to back and appended in that order when read, so the stack keeps its
// orientation.
std::string EncodeIntStackBlock(const std::deque<int>& stack)
{
    std::string block;
    PutLength(block, stack.size());
    for (int value : stack)
        PutLength(block, static_cast<uint32_t>(value));
    return block;
}

std::string EncodePairBlock(const std::vector<std::pair<int32_t, int32_t>>& pairs)
{
    std::string block;
    PutLength(block, pairs.size());
    for (const auto& pair : pairs)
    {
        PutLength(block, static_cast<uint32_t>(pair.first));
        PutLength(block, static_cast<uint32_t>(pair.second));
    }
    return block;
}

bool DecodeCounterBlock(const std::string& block, std::map<std::string, int>& counters)
{
    BlockReader reader(block);
    uint32_t count = 0;
    // The smallest entry is an empty key plus its value, eight bytes.
    if (!reader.Length(count) || count > block.size() / 8)
        return false;
    std::map<std::string, int> read;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string key;
        uint32_t value = 0;
        if (!reader.Text(key) || !reader.Length(value))
            return false;
        read[key] = static_cast<int32_t>(value);
    }
    if (!reader.AtEnd())
        return false;
    counters = std::move(read);
    return true;
}

bool DecodeIntStackBlock(const std::string& block, std::deque<int>& stack)
{
    BlockReader reader(block);
    uint32_t count = 0;
    if (!reader.Length(count) || count > block.size() / 4)
        return false;
    std::deque<int> read;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t value = 0;
        if (!reader.Length(value))
            return false;
        read.push_back(static_cast<int32_t>(value));
    }
    if (!reader.AtEnd())
        return false;
    stack = std::move(read);
    return true;
}

bool DecodePairBlock(const std::string& block, std::vector<std::pair<int32_t, int32_t>>& pairs)
{
    BlockReader reader(block);
    uint32_t count = 0;
    if (!reader.Length(count) || count > block.size() / 8)
        return false;
    std::vector<std::pair<int32_t, int32_t>> read;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t first = 0;
        uint32_t second = 0;
        // The operator || evaluates left to right, so the first member is read before the second,
        // as it was written.
        if (!reader.Length(first) || !reader.Length(second))
            return false;
        read.emplace_back(static_cast<int32_t>(first), static_cast<int32_t>(second));
    }
    if (!reader.AtEnd())
        return false;
    pairs = std::move(read);
    return true;
}
