// The INI layer over an arbitrary file: every read of every section and key, answers within the
// buffer sizes, a CR-only file reads like its LF twin, and a value written into the file reads
// back unchanged.
#include "FuzzSupport.h"
#include "MVProfile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzz::ScratchDir() + "/profile.ini";
    fuzz::WriteFile(file, std::string(reinterpret_cast<const char*>(data), size));

    // Small buffers make every copy cut its text.
    const unsigned int small = size > 0 ? data[0] % 16 : 0;
    char buffer[512];
    for (unsigned int bufferSize : {small, static_cast<unsigned int>(sizeof buffer)})
    {
        std::memset(buffer, 'Z', sizeof buffer);
        const unsigned int n = GetPrivateProfileSectionNames(buffer, bufferSize, file.c_str());
        if (bufferSize > 0 && n >= bufferSize)
            fuzz::Fail("profile_fuzzer", "section names overran their buffer");
        if (bufferSize < sizeof buffer && buffer[bufferSize] != 'Z')
            fuzz::Fail("profile_fuzzer", "section names wrote past their buffer");
        std::memset(buffer, 'Z', sizeof buffer);
        (void)GetPrivateProfileString(nullptr, nullptr, "dflt", buffer, bufferSize, file.c_str());
        if (bufferSize < sizeof buffer && buffer[bufferSize] != 'Z')
            fuzz::Fail("profile_fuzzer", "a value wrote past its buffer");
    }

    for (const std::string& section : ReadProfileSectionNames(file))
    {
        char sectionBuffer[256];
        (void)GetPrivateProfileSection(section.c_str(), sectionBuffer, sizeof sectionBuffer, file.c_str());
        (void)GetPrivateProfileSection(section.c_str(), sectionBuffer, small, file.c_str());
        for (const std::string& key : ReadProfileKeys(section, file))
        {
            (void)ReadProfileString(section, key, "dflt", file);
            (void)GetPrivateProfileInt(section.c_str(), key.c_str(), -7, file.c_str());
            char value[64];
            (void)GetPrivateProfileString(section.c_str(), key.c_str(), "", value, small, file.c_str());
        }
    }

    // A file whose lines end in CR alone reads like its twin with LF line ends.
    const std::string content(reinterpret_cast<const char*>(data), size);
    if (content.find('\r') != std::string::npos && content.find('\n') == std::string::npos)
    {
        std::string twinText = content;
        for (char& c : twinText)
            if (c == '\r')
                c = '\n';
        const std::string twin = fuzz::ScratchDir() + "/twin.ini";
        fuzz::WriteFile(twin, twinText);
        const std::vector<std::string> sections = ReadProfileSectionNames(file);
        if (sections != ReadProfileSectionNames(twin))
            fuzz::Fail("profile_fuzzer", "a CR-only file gives other sections than its LF twin");
        for (const std::string& section : sections)
        {
            const std::vector<std::string> keys = ReadProfileKeys(section, file);
            if (keys != ReadProfileKeys(section, twin))
                fuzz::Fail("profile_fuzzer", "a CR-only file gives other keys than its LF twin");
            for (const std::string& key : keys)
                if (ReadProfileString(section, key, "", file) != ReadProfileString(section, key, "", twin))
                    fuzz::Fail("profile_fuzzer", "a CR-only file gives other values than its LF twin");
        }
    }

    // A write into the file must read back, whatever the file held before.
    const std::string written = "value 1";
    if (!WritePrivateProfileString("FuzzSection", "FuzzKey", written.c_str(), file.c_str()))
        fuzz::Fail("profile_fuzzer", "the write failed");
    const std::string read = ReadProfileString("FuzzSection", "FuzzKey", "<missing>", file);
    if (read != written)
        fuzz::Fail("profile_fuzzer", "a written value reads back as \"" + read + "\"");
    return 0;
}
