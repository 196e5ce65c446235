// The list and map blocks of the saved global state.
#include <cstdint>
#include <mutex>
#include <utility>

#include "DatabaseInfoVariables.h"
#include "MVDBMain.h"
#include "MVEException.h"
#include "MVESharedMemory.h"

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

namespace
{

const char* const kListNames[] = {"g_Files"};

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
    int32_t index = 0;
    {
        VariableMaps& maps = Variables();
        std::lock_guard<std::mutex> lock(maps.lock);
        files = EncodeListBlock(maps.files);
        filesStr = EncodeMapBlock(maps.filesStr);
        local = EncodeMapBlock(maps.local);
        copy = EncodeMapBlock(maps.copy);
        index = maps.curIndex;
    }
    const std::pair<const char*, const std::string*> blocks[] = {{kListNames[0], &files},
                                                                 {"g_FilesStr", &filesStr},
                                                                 {"g_variableMap", &local},
                                                                 {"g_variableMapCopy", &copy}};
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
            if (!DecodeListBlock(block, files))
            {
                LogTraceF("\nTranslator> Load global state [%s] refused: the block runs past its end", name);
                return false;
            }
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            maps.files = std::move(files);
        }
        const std::pair<const char*, std::unordered_map<std::string, std::string> VariableMaps::*> maps[] = {
            {"g_FilesStr", &VariableMaps::filesStr},
            {"g_variableMap", &VariableMaps::local},
            {"g_variableMapCopy", &VariableMaps::copy}};
        for (const auto& entry : maps)
        {
            name = entry.first;
            if (!memory.ReadText(block, name))
                continue;
            std::unordered_map<std::string, std::string> read;
            if (!DecodeMapBlock(block, read))
            {
                LogTraceF("\nTranslator> Load global state [%s] refused: the block runs past its end", name);
                return false;
            }
            VariableMaps& variables = Variables();
            std::lock_guard<std::mutex> lock(variables.lock);
            variables.*(entry.second) = std::move(read);
        }
        name = "g_nCurIndex";
        unsigned char bytes[4] = {0, 0, 0, 0};
        int length = 4;
        if (memory.FindBlock(name) != nullptr)
        {
            if (!memory.ReadBlock(bytes, &length, name) || length != 4)
            {
                LogTraceF("\nTranslator> Load global state [%s] refused: %d bytes", name, length);
                return false;
            }
            uint32_t value = 0;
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
