// Test support for the object readers: sessions on the test databases and offline, the body text
// of an info, and a file of ordered record sections (key, bytes) that records and replays lists.
#pragma once

#include "ListTestSupport.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace ObjectTest
{

inline IMVDBPtr<CODBCDatabaseSession> Connected(const char* dsn)
{
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName(dsn);
    session->SetUserName(EnvText("MV_TEST_USER").c_str());
    session->SetPassword(EnvText("MV_TEST_PASSWORD").c_str());
    if (session->Connect() != 0)
        return IMVDBPtr<CODBCDatabaseSession>();
    return session;
}

inline IMVDBPtr<CODBCDatabaseSession> Offline(const DB_VERSION_INFO& version)
{
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->set_DbmsVersion(&version);
    return session;
}

inline DB_VERSION_INFO Product(int32_t dbms, int32_t subType, int32_t major)
{
    DB_VERSION_INFO v;
    v.primary.DbmsType = dbms;
    v.primary.SubType = subType;
    v.primary.MajorVersion = major;
    return v;
}

inline std::string XmlUnescape(const std::string& text)
{
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        bool done = false;
        for (const auto& e : entities)
        {
            const size_t n = strlen(e.first);
            if (text.compare(i, n, e.first) == 0)
            {
                out += e.second;
                i += n;
                done = true;
                break;
            }
        }
        if (!done)
            out += text[i++];
    }
    return out;
}

inline std::string NameOf(IMVDBObjectInfo* info)
{
    char name[1024] = {0};
    unsigned length = 0;
    info->get_Name(name, sizeof(name), &length);
    return name;
}

inline std::string SchemaOf(IMVDBObjectInfo* info)
{
    char schema[1024] = {0};
    unsigned length = 0;
    info->get_Schema(schema, sizeof(schema), &length);
    return schema;
}

inline std::string BodyXmlOf(IMVDBObjectInfo* info)
{
    std::string xml;
    ::GetOption<std::string>(info, "BodyXML", &xml);
    return xml;
}

// The text of the info's <Body> element, unescaped.
inline std::string BodyOf(IMVDBObjectInfo* info)
{
    const std::string xml = BodyXmlOf(info);
    const size_t open = xml.find("<Body");
    if (open == std::string::npos)
        return std::string();
    const size_t start = xml.find('>', open) + 1;
    const size_t end = xml.find("</Body>", start);
    return XmlUnescape(xml.substr(start, end - start));
}

// Every item of a list (the list is drained); a negative code ends the walk and is kept in result.
inline std::vector<IMVDBPtr<IMVDBObjectInfo>> Drain(IMVDBListT<IMVDBObjectInfo>* list, int* result = nullptr)
{
    std::vector<IMVDBPtr<IMVDBObjectInfo>> items;
    int code = 0;
    for (;;)
    {
        IMVDBPtr<IMVDBObjectInfo> item;
        code = list->get_Next(item.GetAddressOf());
        if (code != 0)
            break;
        if (item)
            items.push_back(item);
    }
    if (result != nullptr)
        *result = code;
    return items;
}

// Name -> body of the objects of a kind in one schema, read with bodies.
inline std::map<std::string, std::string> Bodies(CODBCDatabaseSession* session, int kind, const char* schema,
                                                 int* result)
{
    std::map<std::string, std::string> bodies;
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
    *result = session->get_Objects(kind, "", schema, "%", list.GetAddressOf(), 1 | 16);
    if (*result != 0 || !list)
        return bodies;
    for (const auto& item : Drain(list.Get(), result))
        bodies[NameOf(item.Get())] = BodyOf(item.Get());
    if (*result == 100)
        *result = 0;
    return bodies;
}

// Sections in the order they were begun, each under its key; written to and read from a file as
// (key length, key, byte count, bytes) records. A replay runs the lists in the order of the
// recording, so it reads the values in file order: a list's FindSection enters the next section
// when that section is its own, and values an outer list wrote after an inner list began its
// section are read back from there, where they were written.
class CSectionFile : public std::iostream, public ICacheInputStream, public ICacheOutputStream
{
public:
    CSectionFile() : std::iostream(nullptr) {}

    void Write(const void* buffer, uint64_t count) override
    {
        if (!m_sections.empty())
            m_sections.back().second.append(static_cast<const char*>(buffer), count);
    }
    void BeginSection(const char* key) override { m_sections.emplace_back(key, std::string()); }

    // Reads on in file order; a section begun by another load is entered only by its FindSection.
    uint64_t Read(void* buffer, uint64_t count) override
    {
        if (!m_entered)
            return 0;
        const std::string& bytes = m_sections[m_section].second;
        const uint64_t n = std::min<uint64_t>(count, bytes.size() - m_position);
        bytes.copy(static_cast<char*>(buffer), n, m_position);
        m_position += n;
        return n;
    }
    bool FindSection(const char* key) override
    {
        if (m_keys.empty())
            for (const auto& section : m_sections)
                m_keys.insert(section.first);
        if (m_keys.count(key) == 0)
            return false;
        if (!m_entered)
        {
            if (!m_sections.empty() && m_sections[0].first == key)
                m_entered = true;
        }
        else if (m_position == m_sections[m_section].second.size() && m_section + 1 < m_sections.size() &&
                 m_sections[m_section + 1].first == key)
        {
            ++m_section;
            m_position = 0;
        }
        return true;
    }

    std::string Bytes() const
    {
        std::string out;
        for (const auto& section : m_sections)
        {
            AppendCount(out, section.first.size());
            out += section.first;
            AppendCount(out, section.second.size());
            out += section.second;
        }
        return out;
    }
    bool Save(const std::string& path) const
    {
        std::ofstream file(path, std::ios::binary);
        const std::string bytes = Bytes();
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(file);
    }
    // False for a file that does not hold whole records.
    bool Load(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return Parse(text.str());
    }
    bool Parse(const std::string& bytes)
    {
        m_sections.clear();
        m_keys.clear();
        m_section = 0;
        m_position = 0;
        m_entered = false;
        size_t at = 0;
        while (at < bytes.size())
        {
            uint64_t keyLength = 0;
            uint64_t length = 0;
            if (!ReadCount(bytes, at, keyLength) || bytes.size() - at < keyLength)
                return false;
            std::string key = bytes.substr(at, keyLength);
            at += keyLength;
            if (!ReadCount(bytes, at, length) || bytes.size() - at < length)
                return false;
            m_sections.emplace_back(std::move(key), bytes.substr(at, length));
            at += length;
        }
        return true;
    }
    std::vector<std::pair<std::string, std::string>>& Sections() { return m_sections; }

private:
    static void AppendCount(std::string& out, uint64_t count)
    {
        for (int i = 0; i < 8; ++i)
            out += static_cast<char>((count >> (8 * i)) & 0xFF);
    }
    static bool ReadCount(const std::string& bytes, size_t& at, uint64_t& count)
    {
        if (bytes.size() - at < 8)
            return false;
        count = 0;
        for (int i = 7; i >= 0; --i)
            count = (count << 8) | static_cast<unsigned char>(bytes[at + i]);
        at += 8;
        return true;
    }

    std::vector<std::pair<std::string, std::string>> m_sections;
    std::set<std::string> m_keys;
    size_t m_section = 0;
    size_t m_position = 0;
    bool m_entered = false;
};

} // namespace ObjectTest
