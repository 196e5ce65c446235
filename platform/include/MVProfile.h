// INI files read and written the way the Windows profile functions do: sections and keys compared
// without regard to case, defaults for what is missing, other lines kept when a value is written.
#pragma once

#include <string>
#include <vector>

// While one lives, its file (named as the calls name it) is read once into memory: reads are answered
// from that copy and writes change it; `Commit` (or the end of the batch) writes the file once when a
// value changed. Many values read or saved together cost one read and one rewrite.
class ProfileBatch
{
public:
    explicit ProfileBatch(const std::string& fileName);
    ~ProfileBatch();
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;
    // Writes the file when a value changed; false when it cannot be written. Ends the batch.
    bool Commit();

private:
    std::string m_fileName;
    bool m_open = true;
};

// Copies the value (quotes and surrounding blanks removed) or the default into `buffer`; answers the
// number of characters copied. A null section lists the section names, a null key the keys of the
// section, each zero-terminated with one more zero at the end.
unsigned int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                     char* buffer, unsigned int size, const char* fileName);
// The value read as an integer (decimal, or hexadecimal after "0x"); the default when the key is missing.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName);
// Sets a value; a null value removes the key, a null key removes the section. Creates the file when
// needed. False when the file cannot be written.
bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);
// The section names, each zero-terminated, with one more zero at the end.
unsigned int GetPrivateProfileSectionNames(char* buffer, unsigned int size, const char* fileName);
// The "key=value" lines of a section, each zero-terminated, with one more zero at the end.
unsigned int GetPrivateProfileSection(const char* section, char* buffer, unsigned int size,
                                      const char* fileName);

// The same reads answering std::string values.
std::string ReadProfileString(const std::string& section, const std::string& key,
                              const std::string& defaultValue, const std::string& fileName);
std::vector<std::string> ReadProfileSectionNames(const std::string& fileName);
std::vector<std::string> ReadProfileKeys(const std::string& section, const std::string& fileName);
