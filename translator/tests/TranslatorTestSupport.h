// Shared pieces of the translator tests: a rule folder in a fresh temporary folder, a recording
// log, and small stylesheet texts.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MVDBModule.h"
#include "MVPackedContainer.h"

namespace tt
{

// Gives a test its own folder for rule files and removes the whole tree when the object ends.
// Paths given to its methods are relative to that folder.
class RuleFolder
{
public:
    RuleFolder()
    {
        // The array must be writable, because mkdtemp replaces the six X characters in place and
        // returns the same buffer. The name is then copied into m_root, which outlives the array.
        char pattern[] = "/tmp/mvtranslator.XXXXXX";
        const char* made = mkdtemp(pattern);
        m_root = made != nullptr ? made : "/tmp";
    }
    ~RuleFolder() { std::filesystem::remove_all(m_root); }
    // Two objects with the same m_root would both remove it, and the first to end would take the
    // files from the other.
    RuleFolder(const RuleFolder&) = delete;
    RuleFolder& operator=(const RuleFolder&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }

    void Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path path = Path(relative);
        // An output stream does not create folders, so "a/b.xsl" needs "a" to exist first. The
        // temporary stream below closes at the end of its statement, so a later Read sees the full
        // text.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void WritePacked(const std::string& relative, const std::string& text, char flag = '0') const
    {
        Write(relative, MVPacked::PackResource(text, flag));
    }
    // A file that cannot be opened gives an empty string, the same as an empty file; Exists tells
    // the two apart.
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(Path(relative), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }

private:
    std::string m_root;
};

// Keeps what arrives through Print, Trace, TraceV and TraceF in one list, in call order. The
// remaining output calls are dropped, so a test cannot count them.
class RecordingLog : public MVDBUnknownT<ILog>
{
public:
    std::vector<std::string> traced;

    void SetTraceEnabled(bool) override {}
    void Print(const char* text) override { traced.emplace_back(text); }
    void PrintConsole(const char*) override {}
    void Trace(const char* text) override { traced.emplace_back(text); }
    void TraceV(const char* format, va_list args) override
    {
        // Longer messages are cut to 4095 characters plus the terminator, so Count cannot find
        // text beyond that point.
        char text[4096];
        std::vsnprintf(text, sizeof text, format, args);
        traced.emplace_back(text);
    }
    void TraceF(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        TraceV(format, args);
        va_end(args);
    }
    void WriteLog(const char*) override {}
    void SetEnabled(bool) override {}
    std::string GetTroubleshootingNotes() override { return std::string(); }
    void TraceDetail(const char*) override {}

    // Counts lines, not occurrences: a line holding the part twice adds one. An empty part matches
    // every line.
    int Count(const std::string& part) const
    {
        int n = 0;
        for (const std::string& line : traced)
            if (line.find(part) != std::string::npos)
                ++n;
        return n;
    }
};

// Installs a recording log in this module for the lifetime of the object.
class LogScope
{
public:
    LogScope() : m_log(new RecordingLog) { SetGlobalLog(m_log.Get()); }
    // Runs before m_log is destroyed, so the global log is cleared while the recorder still
    // exists. It sets null instead of the previous log, so an inner scope leaves an outer one
    // uninstalled.
    ~LogScope() { SetGlobalLog(nullptr); }
    RecordingLog& operator*() { return *m_log.Get(); }
    RecordingLog* operator->() { return m_log.Get(); }
    RecordingLog* Get() { return m_log.Get(); }

private:
    IMVDBPtr<RecordingLog> m_log;
};

constexpr const char* kXsltOpen =
    "<xslt:stylesheet version=\"1.0\" xmlns:xslt=\"http://www.w3.org/1999/XSL/Transform\" "
    "xmlns:db=\"urn:DatabaseInfo\" exclude-result-prefixes=\"db\">";
constexpr const char* kXsltClose = "</xslt:stylesheet>";
constexpr const char* kIdentityTemplate =
    "<xslt:template match=\"@*|node()\"><xslt:copy><xslt:apply-templates select=\"@*|node()\"/></xslt:copy>"
    "</xslt:template>";

// The body must use the xslt prefix for its instructions, since that is the one the opening tag
// declares.
inline std::string Stylesheet(const std::string& body)
{
    return std::string(kXsltOpen) + body + kXsltClose;
}

inline std::string Identity()
{
    return Stylesheet(kIdentityTemplate);
}

} // namespace tt
