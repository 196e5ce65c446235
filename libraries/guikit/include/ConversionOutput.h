// The migration program's standard output as the windowed programs show it: the text with each progress
// line rewritten in place, and one record per parse error, owned by the script being converted.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ScriptParseError
{
    std::string script; // the script as its progress line names it
    int line = 0;
    std::string token; // as the program wrote it

    bool operator==(const ScriptParseError& other) const
    {
        return script == other.script && line == other.line && token == other.token;
    }
};

class ConversionOutput
{
public:
    // Starts a run's text with `head` (the command line).
    void reset(const std::string& head);
    // Adds a chunk of output; true when the error records changed.
    bool append(const char* data, size_t length);
    void appendText(const std::string& text) { append(text.data(), text.size()); }

    // Everything to show: the finished lines and the line being written.
    std::string text() const { return m_lines + m_current; }
    // The text from byte `at` on.
    std::string textFrom(size_t at) const;
    size_t size() const { return m_lines.size() + m_current.size(); }
    // How many of the text's first bytes later output never changes: the finished lines before
    // the last progress line, which a later result line may still replace.
    size_t stableSize() const
    {
        return m_progressStart == std::string::npos ? m_lines.size() : m_progressStart;
    }
    // Counts the resets, so a reader can tell a new run's text from more of the same run.
    unsigned run() const { return m_run; }
    const std::vector<ScriptParseError>& errors() const { return m_errors; }
    // The script that errors before any progress line belong to (none by default: they are
    // dropped); kept by reset.
    void setFirstScript(const std::string& script) { m_firstScript = script; }

private:
    bool finishLine();

    std::string m_lines;                        // finished lines, each with its line feed
    std::string m_current;                      // the line being written, carriage returns applied
    bool m_rewritten = false;                   // a carriage return rewrote the current line
    bool m_pendingReturn = false;               // the last chunk ended in a carriage return
    std::string m_script;                       // the script of the last progress line
    size_t m_progressStart = std::string::npos; // where that line starts in m_lines
    std::vector<ScriptParseError> m_errors;
    unsigned m_run = 0;
    std::string m_firstScript;
};
