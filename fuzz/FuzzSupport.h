// Shared pieces of the fuzz harnesses: a failed check that the fuzzer reports as a crash, a
// scratch folder for readers that take file names, and an XML well-formedness test.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz
{

// Ends the run with the message: the fuzzer saves the input as a crash.
[[noreturn]] inline void Fail(const char* harness, const std::string& what)
{
    std::fprintf(stderr, "\n%s: check failed: %s\n", harness, what.c_str());
    std::abort();
}

inline void NoXmlErrors(void*, const char*, ...) {}

// A scratch folder of the process, removed at exit (under /dev/shm when it exists).
inline const std::string& ScratchDir()
{
    static const std::string dir = []
    {
        const char* base = access("/dev/shm", W_OK) == 0
                               ? "/dev/shm"
                               : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        std::string pattern = std::string(base) + "/mv_fuzz_XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr)
            Fail("fuzz", "cannot create a scratch folder");
        static std::string removeCommand = "rm -rf '" + pattern + "'";
        std::atexit([] { (void)std::system(removeCommand.c_str()); });
        return pattern;
    }();
    return dir;
}

inline bool WriteFile(const std::string& path, const std::string& content)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    return std::fclose(file) == 0 && ok;
}

// Parses xml as a document: true when well-formed; text then receives all its character data.
inline bool ParseXml(const std::string& xml, std::string* text)
{
    static const bool quiet = []
    {
        xmlSetGenericErrorFunc(nullptr, &NoXmlErrors);
        return true;
    }();
    (void)quiet;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "tree.xml", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (doc == nullptr)
        return false;
    if (text != nullptr)
    {
        xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc));
        *text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
    }
    xmlFreeDoc(doc);
    return true;
}

} // namespace fuzz
