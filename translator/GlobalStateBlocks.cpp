// The list and map blocks of the saved global state.
#include <cstdint>

#include "DatabaseInfoVariables.h"

namespace
{

void PutLength(std::string& block, size_t value)
{
    const uint32_t n = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        block += static_cast<char>((n >> shift) & 0xFF);
}

void PutText(std::string& block, const std::string& text)
{
    PutLength(block, text.size());
    block += text;
}

class BlockReader
{
public:
    explicit BlockReader(const std::string& block) : m_block(block) {}
    bool Length(uint32_t& value)
    {
        if (m_block.size() - m_at < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(m_block[m_at + i])) << (8 * i);
        m_at += 4;
        return true;
    }
    bool Text(std::string& text)
    {
        uint32_t length = 0;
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
    if (!reader.AtEnd())
        return false;
    list = std::move(read);
    return true;
}

bool DecodeMapBlock(const std::string& block, std::unordered_map<std::string, std::string>& map)
{
    BlockReader reader(block);
    uint32_t count = 0;
    if (!reader.Length(count) || count > block.size() / 8)
        return false;
    std::unordered_map<std::string, std::string> read;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string key;
        std::string value;
        if (!reader.Text(key) || !reader.Text(value))
            return false;
        read[key] = std::move(value);
    }
    if (!reader.AtEnd())
        return false;
    map = std::move(read);
    return true;
}
