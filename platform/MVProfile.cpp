// INI profile functions: the file is read as lines, looked up without regard to case and, for a
// write, rewritten with every other line kept as it was (through a temporary file and a rename).
#include "MVProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <strings.h>

namespace
{
const char* const kBlanks = " \t";

std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Case folding is that of strcasecmp; callers trim the names read from the file beforehand.
bool SameName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The lines are held without their line ends. Byte order mark, line end and the state of the last
// line are kept beside them so that SaveToDisk can put them back.
struct IniFile
{
    std::vector<std::string> lines;
    std::string bom;
    std::string newline = "\n"; // the file's first line end, used when it is written back
    bool endsWithNewline = true;
};

// loaded stays false until the first Load or Save of the batch, so opening a batch does not touch
// the disk. changed tells Commit whether there is anything to write.
struct PendingFile
{
    IniFile file;
    bool loaded = false;
    bool changed = false;
};

// Files of open write batches, by the name the batch was opened with.
std::mutex g_batchMutex;
// Callers must hold g_batchMutex while they use the map. Keys are compared as plain text, so
// "a.ini" and "./a.ini" are two different batches.
std::map<std::string, PendingFile>& Batches()
{
    static std::map<std::string, PendingFile> batches;
    return batches;
}

IniFile LoadFromDisk(const char* fileName);
bool SaveToDisk(const IniFile& file, const char* fileName);

// Lines end at LF, CR LF or a lone CR.
IniFile Load(const char* fileName)
{
    // Inside a batch the file is read from disk once, and later calls get the pending copy,
    // including writes not yet saved. The caller receives its own copy, so a change takes effect
    // only through Save.
    if (fileName)
    {
        std::lock_guard<std::mutex> lock(g_batchMutex);
        auto it = Batches().find(fileName);
        if (it != Batches().end())
        {
            if (!it->second.loaded)
            {
                it->second.file = LoadFromDisk(fileName);
                it->second.loaded = true;
            }
            return it->second.file;
        }
    }
    return LoadFromDisk(fileName);
}

// In a batch this only replaces the pending copy and returns true; a disk error shows up later, in
// Commit. The lock is released before a direct write to disk.
bool Save(const IniFile& file, const char* fileName)
{
    {
        std::lock_guard<std::mutex> lock(g_batchMutex);
        auto it = Batches().find(fileName);
        if (it != Batches().end())
        {
            it->second.file = file;
            it->second.loaded = true;
            it->second.changed = true;
            return true;
        }
    }
    return SaveToDisk(file, fileName);
}

IniFile LoadFromDisk(const char* fileName)
{
    IniFile file;
    if (!fileName)
        return file;
    std::ifstream in(fileName, std::ios::binary);
    // A file that does not open gives an empty IniFile and no error, so a write to a new name
    // starts from nothing and creates the file.
    if (!in)
        return file;
    std::stringstream content;
    content << in.rdbuf();
    std::string text = content.str();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
    {
        file.bom = text.substr(0, 3);
        text.erase(0, 3);
    }
    // An empty file counts as ending with a line end, so the first entry written to it gets one.
    file.endsWithNewline = text.empty() || text.back() == '\n' || text.back() == '\r';
    bool first = true;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
        {
            file.lines.push_back(text.substr(start));
            break;
        }
        file.lines.push_back(text.substr(start, end - start));
        // CR LF is taken as one line end; otherwise the CR would end the line and the LF would add
        // an empty one.
        const size_t width = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        // The first line end found is used for the whole file when saving, so "a\r\nb\n" is
        // written back with CR LF on both lines.
        if (first)
            file.newline = text.substr(end, width);
        first = false;
        // A line end at the very end of the file adds no empty line: "a\n" is one line, "a\n\n" is
        // two.
        start = end + width;
    }
    return file;
}

// "[name]" lines: the name, or false for any other line.
bool SectionName(const std::string& line, std::string& name)
{
    const std::string t = Trim(line);
    if (t.empty() || t[0] != '[')
        return false;
    // Text behind the bracket is ignored and a missing bracket takes the rest of the line: "[ a ]
    // x" and "[a" both give "a".
    const size_t close = t.find(']');
    name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// "key=value" lines of a section (comments starting with ';' are not keys).
bool KeyValue(const std::string& line, std::string& key, std::string& value)
{
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[')
        return false;
    // The first equals sign splits the line, so "a=b=c" has the key "a" and the value "b=c". A
    // line without one is not a key. A ';' further along stays part of the value.
    const size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// Index range [begin, end) of the first section of that name; begin is its header line.
bool FindSection(const IniFile& file, const std::string& section, size_t& begin, size_t& end)
{
    std::string name;
    for (size_t i = 0; i < file.lines.size(); ++i)
    {
        if (!SectionName(file.lines[i], name) || !SameName(name, section))
            continue;
        begin = i;
        end = i + 1;
        // The section runs to the next header or the end of the file. For the lines "[a]", "x=1",
        // "[b]" and the section "a", begin is 0 and end is 2. name is reused here as scratch
        // space.
        while (end < file.lines.size() && !SectionName(file.lines[end], name))
            ++end;
        return true;
    }
    return false;
}

// The first matching key of the section wins. The value is trimmed but keeps its quotes, and
// lineIndex, an index into file.lines, is set only on success.
bool FindValue(const IniFile& file, const std::string& section, const std::string& key, std::string& value,
               size_t* lineIndex = nullptr)
{
    size_t begin = 0, end = 0;
    if (!FindSection(file, section, begin, end))
        return false;
    std::string k, v;
    for (size_t i = begin + 1; i < end; ++i)
    {
        if (KeyValue(file.lines[i], k, v) && SameName(k, key))
        {
            value = v;
            if (lineIndex)
                *lineIndex = i;
            return true;
        }
    }
    return false;
}

std::string StripQuotes(const std::string& value)
{
    // Removes one pair of equal quotes. The length test keeps a single quote character from being
    // taken as both ends of a pair.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

unsigned int CopyOne(const std::string& text, char* buffer, unsigned int size)
{
    if (!buffer || size == 0)
        return 0;
    // Keeps one byte for the closing zero, which the returned length leaves out: "abcdef" with a
    // size of 5 gives "abcd" and 4.
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<unsigned int>(n);
}

// A list of zero-terminated texts ending in one more zero; cut to size - 2 when it does not fit.
unsigned int CopyList(const std::vector<std::string>& items, char* buffer, unsigned int size)
{
    if (!buffer || size == 0)
        return 0;
    std::string all;
    for (const std::string& item : items)
    {
        all += item;
        all += '\0';
    }
    // The items "a" and "bc" take 5 bytes with their zeros, so they need a size of 6 and the call
    // returns 5.
    if (all.size() + 1 <= size)
    {
        std::memcpy(buffer, all.data(), all.size());
        buffer[all.size()] = 0;
        // An empty list has no item to supply the first of the two closing zeros, so both are
        // written here.
        if (all.empty() && size > 1)
            buffer[1] = 0;
        return static_cast<unsigned int>(all.size());
    }
    if (size < 2)
    {
        buffer[0] = 0;
        return 0;
    }
    // With a size of 5 the same list is cut to "a", a zero and "b", followed by two zeros, and the
    // call returns 3.
    std::memcpy(buffer, all.data(), size - 2);
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

// Creates "<path>.mvtmp<pid>.<n>" exclusively (never through a link) with mode 0600.
int CreatePrivateTemp(const std::string& path, std::string& temp)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temp = path + ".mvtmp" + std::to_string(getpid()) + "." + std::to_string(++counter);
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name already in use is worth another try with the next number; any other error
        // would come back again, so it ends the search.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool SaveToDisk(const IniFile& file, const char* fileName)
{
    // A linked file is rewritten where the link points, the link stays.
    std::string path = fileName;
    // realpath fails for a file that does not exist yet, and then the name is used as given. It
    // allocates its result, which has to be freed.
    if (char* resolved = realpath(fileName, nullptr))
    {
        path = resolved;
        std::free(resolved);
    }
    std::string text = file.bom;
    for (size_t i = 0; i < file.lines.size(); ++i)
    {
        text += file.lines[i];
        // The last line gets a line end only if the file had one there, so an edit elsewhere does
        // not add it.
        if (i + 1 < file.lines.size() || file.endsWithNewline)
            text += file.newline;
    }
    // The temporary file is new, ours alone and 0600 from its first byte: it may hold a password.
    std::string temp;
    // The temporary file lies beside the target, so the rename below stays within one directory.
    const int fd = CreatePrivateTemp(path, temp);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < text.size())
    {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // interrupted call is repeated.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // An existing file keeps its mode; the text is whole before the mode opens up.
    struct stat st;
    // A file that did not exist before has no mode to copy and stays at 0600.
    if (done == text.size() && stat(path.c_str(), &st) == 0)
        fchmod(fd, st.st_mode & 07777);
    // close comes first in the test so that it runs in either case, and its own error counts as a
    // failed write. The target has not been touched yet, so removing the temporary file leaves the
    // old content in place.
    if (close(fd) != 0 || done != text.size())
    {
        unlink(temp.c_str());
        return false;
    }
    // The rename swaps the file in one step, so a reader opens either the old text or the complete
    // new one.
    if (std::rename(temp.c_str(), path.c_str()) != 0)
    {
        unlink(temp.c_str());
        return false;
    }
    return true;
}
} // namespace

ProfileBatch::ProfileBatch(const std::string& fileName) : m_fileName(fileName)
{
    std::lock_guard<std::mutex> lock(g_batchMutex);
    // Indexing adds an unloaded entry, or leaves an existing one as it is. The first of the
    // sharing batches to commit writes the copy and removes it; the others then find no entry and
    // have nothing to write.
    Batches()[m_fileName]; // a batch opened inside another of the same file shares its copy
}

// Writes what is still pending but drops the result; a caller that must know about a failure calls
// Commit itself first.
ProfileBatch::~ProfileBatch()
{
    Commit();
}

bool ProfileBatch::Commit()
{
    if (!m_open)
        return true;
    // Marks the batch as done whatever the outcome, so a second Commit or the destructor does not
    // write again.
    m_open = false;
    PendingFile pending;
    {
        std::lock_guard<std::mutex> lock(g_batchMutex);
        auto it = Batches().find(m_fileName);
        if (it == Batches().end())
            return true;
        // The copy is taken out under the lock and written after it is released, so a slow disk
        // does not hold up other files. From here on, Load and Save for this name go to the disk
        // again.
        pending = std::move(it->second);
        Batches().erase(it);
    }
    return !pending.changed || SaveToDisk(pending.file, m_fileName.c_str());
}

// Names come in file order, and a section that occurs twice is listed twice.
std::vector<std::string> ReadProfileSectionNames(const std::string& fileName)
{
    const IniFile file = Load(fileName.c_str());
    std::vector<std::string> names;
    std::string name;
    for (const std::string& line : file.lines)
        if (SectionName(line, name))
            names.push_back(name);
    return names;
}

std::vector<std::string> ReadProfileKeys(const std::string& section, const std::string& fileName)
{
    const IniFile file = Load(fileName.c_str());
    std::vector<std::string> keys;
    size_t begin = 0, end = 0;
    // Only the first section of that name is listed; a missing one gives an empty list, the same
    // as a section without keys.
    if (!FindSection(file, section, begin, end))
        return keys;
    std::string k, v;
    for (size_t i = begin + 1; i < end; ++i)
        if (KeyValue(file.lines[i], k, v))
            keys.push_back(k);
    return keys;
}

std::string ReadProfileString(const std::string& section, const std::string& key,
                              const std::string& defaultValue, const std::string& fileName)
{
    const IniFile file = Load(fileName.c_str());
    std::string value;
    // A key that is present with an empty value returns that empty value, not the default.
    if (FindValue(file, section, key, value))
        return StripQuotes(value);
    // Trailing spaces of the default are cut, while tabs and leading spaces stay.
    const size_t last = defaultValue.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : defaultValue.substr(0, last + 1);
}

// A null section lists the section names and a null key lists the keys of the section, both in the
// form CopyList writes. With both given, a single value is copied.
unsigned int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                     char* buffer, unsigned int size, const char* fileName)
{
    if (!fileName)
        return CopyOne(std::string(), buffer, size);
    if (!section)
        return CopyList(ReadProfileSectionNames(fileName), buffer, size);
    if (!key)
        return CopyList(ReadProfileKeys(section, fileName), buffer, size);
    return CopyOne(ReadProfileString(section, key, defaultValue ? defaultValue : "", fileName), buffer, size);
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName)
{
    if (!section || !key || !fileName)
        return defaultValue;
    const IniFile file = Load(fileName);
    std::string value;
    if (!FindValue(file, section, key, value))
        return defaultValue;
    // Quotes come off first, so "12" in quotes reads as 12.
    value = StripQuotes(value);
    const char* text = value.c_str();
    const bool hex = (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'));
    // Reading stops at the first character that does not fit: "12abc" gives 12, "0x1F" gives 31,
    // and a text without a number gives 0. The default is used only when the key is missing.
    return static_cast<int>(std::strtoll(hex ? text + 2 : text, nullptr, hex ? 16 : 10));
}

// Edits a copy of the file and passes it to Save, so inside a batch nothing reaches the disk yet.
// A null key deletes the section and a null value deletes the key; deleting something that is not
// there succeeds without a write.
bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName)
{
    if (!fileName || !section)
        return !section && !key && !value; // all null only flushes, which has nothing to do here
    IniFile file = Load(fileName);
    size_t begin = 0, end = 0;
    const bool hasSection = FindSection(file, section, begin, end);

    if (!key)
    {
        // Removes the header and everything up to the next header, comments and blank lines
        // included.
        if (hasSection)
            file.lines.erase(file.lines.begin() + static_cast<long>(begin),
                             file.lines.begin() + static_cast<long>(end));
        return hasSection ? Save(file, fileName) : true;
    }

    std::string old;
    size_t at = 0;
    if (hasSection && FindValue(file, section, key, old, &at))
    {
        if (!value)
            file.lines.erase(file.lines.begin() + static_cast<long>(at));
        else
        {
            // Keeps the key as written in the file.
            const std::string& line = file.lines[at];
            // Blanks around the equals sign are not kept: "Name = x" with the new value "y"
            // becomes "Name=y". The new text is complete before the assignment replaces the string
            // that line refers to.
            file.lines[at] = Trim(line.substr(0, line.find('='))) + "=" + value;
        }
        return Save(file, fileName);
    }
    if (!value)
        return true;

    const std::string entry = std::string(key) + "=" + value;
    if (hasSection)
    {
        // After the section's last non-blank line, so blank lines before the next section stay there.
        size_t insertAt = end;
        // For "[a]", "x=1", a blank line and "[b]", end is 3 and the entry goes in at 2. The lower
        // bound keeps it behind the header when the section holds only blank lines.
        while (insertAt > begin + 1 && Trim(file.lines[insertAt - 1]).empty())
            --insertAt;
        file.lines.insert(file.lines.begin() + static_cast<long>(insertAt), entry);
    }
    else
    {
        // Separates the new section from the text before it by one blank line, unless the file is
        // empty or already ends with one.
        if (!file.lines.empty() && !Trim(file.lines.back()).empty())
            file.lines.emplace_back();
        file.lines.push_back(std::string("[") + section + "]");
        file.lines.push_back(entry);
        file.endsWithNewline = true;
    }
    return Save(file, fileName);
}

unsigned int GetPrivateProfileSectionNames(char* buffer, unsigned int size, const char* fileName)
{
    return CopyList(fileName ? ReadProfileSectionNames(fileName) : std::vector<std::string>(), buffer, size);
}

// Entries are rebuilt from the trimmed key and value, so comments and blanks around the equals
// sign are gone. Quotes stay, unlike in ReadProfileString. A missing section gives an empty list.
unsigned int GetPrivateProfileSection(const char* section, char* buffer, unsigned int size,
                                      const char* fileName)
{
    std::vector<std::string> entries;
    if (section && fileName)
    {
        const IniFile file = Load(fileName);
        size_t begin = 0, end = 0;
        if (FindSection(file, section, begin, end))
        {
            std::string k, v;
            for (size_t i = begin + 1; i < end; ++i)
                if (KeyValue(file.lines[i], k, v))
                    entries.push_back(k + "=" + v);
        }
    }
    return CopyList(entries, buffer, size);
}
