// The INI layer over an arbitrary file: every read of every section and key, answers within the
// buffer sizes, and a value written into the file reads back unchanged.
#include "FuzzSupport.h"
#include "MVProfile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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

    // A write into the file must read back, whatever the file held before.
    const std::string written = "value 1";
    if (!WritePrivateProfileString("FuzzSection", "FuzzKey", written.c_str(), file.c_str()))
        fuzz::Fail("profile_fuzzer", "the write failed");
    const std::string read = ReadProfileString("FuzzSection", "FuzzKey", "<missing>", file);
    if (read != written)
        fuzz::Fail("profile_fuzzer", "a written value reads back as \"" + read + "\"");
    return 0;
}
