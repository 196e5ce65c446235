// Rule folders beside the library, rule-file fallbacks, packed rule files and the import merge.
#include "RuleFiles.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "MVPackedContainer.h"

namespace
{

// Atomic because it is read without taking g_folderMutex, which guards only g_hostOverride.
std::atomic<unsigned char> g_ravantorParent{0};
std::mutex g_folderMutex;
std::string g_hostOverride;

// Both markers end with the opening quote of href, so the reference starts right after a hit.
// Another spacing or attribute order is not recognised.
constexpr const char* kImportMarker = "<xslt:import href=\"";
constexpr const char* kIncludeMarker = "<xslt:include href=\"";
constexpr size_t kMaxImportDepth = 32;

// Files being merged, outermost first (one chain per thread).
thread_local std::vector<std::string> t_mergeStack;
// The reference that could not be merged, kept here so that it survives the return through the
// nested calls.
thread_local std::string t_failedFile;

std::string LibraryFolder()
{
    // Asks the loader which binary contains this very function, so the folder does not depend on
    // the working directory. "." is the fallback when there is no answer or no folder in it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr)
        return ".";
    std::string path = info.dli_fname;
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Normalise(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Reads a candidate; packed content is unpacked. 0, -1 (absent) or -2 (damaged container).
int ReadCandidate(std::string& text, const std::string& path)
{
    std::string raw;
    if (ReadWholeFile(raw, path) != 0)
        return -1;
    // The first character decides: "<" means plain text and anything else is taken as packed. An
    // empty file is accepted as an empty text.
    if (!raw.empty() && raw[0] != '<')
    {
        std::string content;
        if (MVPacked::UnpackResource(raw, content) < 0)
            return -2;
        raw.swap(content);
    }
    // The caller's text is replaced only here, so a failed candidate leaves it as it was.
    text.swap(raw);
    return 0;
}

std::vector<std::string> StylesheetCandidates(const std::string& path)
{
    // Order is priority. "main.xslt" is tried as main.xslt, main.xslt_, main.crs, main.crs_,
    // main.cr and main.cr_.
    const size_t dot = path.find_last_of('.');
    const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    return {path, path + "_", stem + ".crs", stem + ".crs_", stem + ".cr", stem + ".cr_"};
}

bool Exists(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

void SetRavantorParent(unsigned char flag)
{
    g_ravantorParent = flag;
}

unsigned char IsRavantorParent()
{
    return g_ravantorParent;
}

const char* GetRulesFolderName()
{
    return IsRavantorParent() ? "rules_KRT" : "rules";
}

std::string GetRuleHostFolder()
{
    {
        // The inner block releases the lock before the library lookup, and returning a copy keeps
        // callers off the guarded string.
        std::lock_guard<std::mutex> lock(g_folderMutex);
        if (!g_hostOverride.empty())
            return g_hostOverride;
    }
    return LibraryFolder();
}

// An empty folder removes the override, and the library's own folder is used again.
void SetRuleHostFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_hostOverride = folder;
}

// Looks at the disk on every call, and a plain file of that name counts as missing. The answer
// selects the folder in GetRulePath and the reference form in InlineXsltFileImports.
bool RulesFolderMissing()
{
    const std::string path = GetRuleHostFolder() + "/" + GetRulesFolderName();
    struct stat st
    {
    };
    return stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

std::string GetRulePath(const std::string& name)
{
    // With host "/opt/mv", the name "ora\main.xslt" becomes "/opt/mv/rules/ora/main.xslt", or
    // "/opt/mv/crs/ora/main.xslt" when the rules folder is missing.
    const char* folder = RulesFolderMissing() ? "crs" : GetRulesFolderName();
    return GetRuleHostFolder() + "/" + folder + "/" + Normalise(name);
}

bool WriteWholeFile(const std::string& path, const std::string& text, mode_t mode)
{
    // O_NOFOLLOW makes the open fail if the last path component is a link. mode matters only when
    // the file is created. Truncation happens at once, so a later failure leaves a shortened file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        return false;
    size_t done = 0;
    bool written = true;
    while (written && done < text.size())
    {
        // write may take only part of the data, so done moves by what was accepted. An interrupted
        // call is repeated, and a return of 0 counts as failure so the loop cannot spin.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        written = n > 0 || (n < 0 && errno == EINTR);
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && written;
}

int ReadWholeFile(std::string& text, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    struct stat st
    {
    };
    // Opening a directory as a stream can succeed on Linux, so it has to be ruled out separately.
    if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return 0;
}

// Tries only the name and the name with "_", without the .crs and .cr names. A damaged packed file
// ends the search with -1, the same code as a missing one.
int ReadRuleFile(std::string& text, const std::string& name)
{
    const std::string path = GetRulePath(name);
    for (const std::string& candidate : {path, path + "_"})
    {
        const int result = ReadCandidate(text, candidate);
        if (result == 0)
            return 0;
        if (result == -2)
            return -1;
    }
    return -1;
}

int LoadRuleStylesheet(std::string& text, const std::string& name)
{
    // Cleared first, so after a failure the caller holds an empty text and not an earlier
    // stylesheet.
    text.clear();
    for (const std::string& candidate : StylesheetCandidates(GetRulePath(name)))
    {
        const int result = ReadCandidate(text, candidate);
        if (result == 0)
            return 0;
        if (result == -2)
            return -1; // a damaged packed file is no stylesheet, and no fallback stands in for it
    }
    return -1;
}

// Looks at the first candidate that can be read. flag is set only if that one is packed and its
// header parses, while 0 is returned either way, so the caller must give flag a starting value.
int CheckPackedRuleFile(char& flag, const std::string& name)
{
    for (const std::string& candidate : StylesheetCandidates(GetRulePath(name)))
    {
        if (!Exists(candidate))
            continue;
        std::string raw;
        if (ReadWholeFile(raw, candidate) != 0)
            continue;
        if (!raw.empty() && raw[0] != '<')
        {
            size_t size = 0;
            size_t offset = 0;
            char header = 0;
            if (MVPacked::ParsePackedHeader(raw, size, header, offset))
                flag = header;
        }
        return 0;
    }
    return -1;
}

// Replaces each marked element with the content of its stylesheet, building the result in output.
// text changes only on success; any failure returns early and leaves it alone.
int InlineXsltFileImports(std::string& text, const char* marker)
{
    const std::string mark = marker;
    std::string output;
    size_t position = 0;
    const bool packed = RulesFolderMissing();
    for (;;)
    {
        const size_t found = text.find(mark, position);
        if (found == std::string::npos)
        {
            output.append(text, position, std::string::npos);
            text.swap(output);
            return 0;
        }
        output.append(text, position, found - position);
        const size_t start = found + mark.size();
        const size_t quote = text.find('"', start);
        if (quote == std::string::npos)
            return -1;
        std::string reference = text.substr(start, quote - start);
        // With a rules folder present, "common.xslt" is read as ".Precompiled/common.xslt"; in the
        // "crs" folder references are used as written.
        if (!packed)
        {
            if (reference.find(".crs") != std::string::npos)
                reference = ".Precompiled/" + reference;
            if (reference.find(".xslt") != std::string::npos)
                reference = ".Precompiled/" + reference;
        }
        const std::string key = GetRulePath(reference);
        // A file already on the chain would import itself for ever. The outermost text is not on
        // the stack, so a loop through it is caught one round later: A imports B, B imports A, and
        // the second B is refused.
        if (std::find(t_mergeStack.begin(), t_mergeStack.end(), key) != t_mergeStack.end() ||
            t_mergeStack.size() >= kMaxImportDepth)
        {
            t_failedFile = reference;
            return -1;
        }
        std::string loaded;
        const int result = LoadRuleStylesheet(loaded, reference);
        if (result != 0)
        {
            t_failedFile = reference;
            return result;
        }
        // An XML declaration is allowed only at the very start of a document, so it cannot stay in
        // the middle. 21 is the length of exactly this spelling.
        for (size_t at; (at = loaded.find("<?xml version=\"1.0\"?>")) != std::string::npos;)
            loaded.erase(at, 21);
        // The imported start tag is removed (a comment would break on a "--" inside it).
        const size_t tag = loaded.find("<xslt:stylesheet");
        // Namespace declarations on the removed tag go with it, so the importing stylesheet must
        // declare the prefixes that the imported one uses.
        if (tag != std::string::npos)
        {
            const size_t close = loaded.find('>', tag);
            if (close != std::string::npos)
                loaded.erase(tag, close + 1 - tag);
        }
        for (size_t at; (at = loaded.find("</xslt:stylesheet>")) != std::string::npos;)
            loaded.erase(at, 18);
        // The key must be on the stack while the nested imports run, and it comes off before the
        // result is tested so that a failure leaves the stack balanced.
        t_mergeStack.push_back(key);
        const int nested = InlineRuleImports(loaded, nullptr);
        t_mergeStack.pop_back();
        if (nested != 0)
            return nested;
        output += loaded;
        // Skips the rest of the import element. Only one tag is skipped, so the element must be
        // self-closing.
        const size_t end = text.find('>', quote + 1);
        if (end == std::string::npos)
            return -1;
        position = end + 1;
    }
}

int InlineRuleImports(std::string& text, std::string* failedFile)
{
    // Only the outermost call clears the name; a nested one would otherwise wipe what the chain
    // has recorded.
    if (t_mergeStack.empty())
        t_failedFile.clear();
    // Both passes work on a copy, so the caller's text is never left half merged when the includes
    // fail after the imports succeeded.
    std::string work = text;
    int result = InlineXsltFileImports(work, kImportMarker);
    if (result == 0)
        result = InlineXsltFileImports(work, kIncludeMarker);
    if (result == 0)
        text.swap(work);
    if (failedFile != nullptr)
        *failedFile = t_failedFile;
    return result;
}
