// The migration program's output: progress lines and parse errors.
#include "ConversionOutput.h"

#include <algorithm>
#include <cstdlib>

namespace
{

const char* const kProgressPrefixes[] = {"Converting file (", "Collecting statistics for file ("};
const char kErrorText[] = " - unexpected token ";

// The script a progress line names ("Converting file (a.sql)...Ok"); false for another line.
bool ProgressScript(const std::string& line, std::string& script)
{
    for (const char* prefix : kProgressPrefixes)
    {
        const std::string p(prefix);
        if (line.compare(0, p.size(), p) != 0)
            continue;
        const size_t end = line.rfind(")...");
        if (end == std::string::npos || end < p.size())
            return false;
        script = line.substr(p.size(), end - p.size());
        return true;
    }
    return false;
}

// "line <n> - unexpected token <token>", the token optionally in single quotes, ending at a quote,
// at "Failed" or at the end of the line.
bool ParseErrorLine(const std::string& line, int& number, std::string& token)
{
    const size_t textLength = sizeof(kErrorText) - 1;
    size_t at = 0;
    while ((at = line.find(kErrorText, at)) != std::string::npos)
    {
        const size_t digitsEnd = at;
        size_t digits = at;
        while (digits > 0 && line[digits - 1] >= '0' && line[digits - 1] <= '9')
            --digits;
        at += textLength;
        if (digits == digitsEnd || digitsEnd - digits > 9 || digits < 5 ||
            line.compare(digits - 5, 5, "line ") != 0)
            continue;
        size_t start = at;
        if (start < line.size() && line[start] == '\'')
            ++start;
        if (start >= line.size())
            continue;
        size_t end = std::min(line.find('\'', start + 1), line.find("Failed", start + 1));
        if (end == std::string::npos)
            end = line.size();
        number = std::atoi(line.substr(digits, digitsEnd - digits).c_str());
        token = line.substr(start, end - start);
        return true;
    }
    return false;
}

} // namespace

void ConversionOutput::reset(const std::string& head)
{
    m_lines.clear();
    m_current.clear();
    m_rewritten = false;
    m_pendingReturn = false;
    m_script = m_firstScript;
    m_progressStart = std::string::npos;
    m_errors.clear();
    ++m_run;
    appendText(head);
}

std::string ConversionOutput::textFrom(size_t at) const
{
    if (at >= m_lines.size())
        return m_current.substr(std::min(at - m_lines.size(), m_current.size()));
    return m_lines.substr(at) + m_current;
}

bool ConversionOutput::append(const char* data, size_t length)
{
    bool changed = false;
    for (size_t i = 0; i < length; ++i)
    {
        const char c = data[i];
        if (m_pendingReturn)
        {
            m_pendingReturn = false;
            // A carriage return not ending a line starts the line again, as on a terminal.
            if (c != '\n')
            {
                m_current.clear();
                m_rewritten = true;
            }
        }
        if (c == '\r')
            m_pendingReturn = true;
        else if (c == '\n')
            changed = finishLine() || changed;
        else
            m_current += c;
    }
    return changed;
}

bool ConversionOutput::finishLine()
{
    std::string script;
    const bool progress = ProgressScript(m_current, script);
    if (progress && m_rewritten && script == m_script && m_progressStart != std::string::npos)
    {
        // The result of a file's progress line replaces the line it announced, also when the
        // program's messages came in between.
        const size_t end = m_lines.find('\n', m_progressStart);
        m_lines.replace(m_progressStart, end - m_progressStart, m_current);
    }
    else
    {
        if (progress)
        {
            m_script = script;
            m_progressStart = m_lines.size();
        }
        m_lines += m_current;
        m_lines += '\n';
    }
    bool changed = false;
    int number = 0;
    std::string token;
    if (!progress && ParseErrorLine(m_current, number, token) &&
        (m_progressStart != std::string::npos || !m_script.empty()))
    {
        m_errors.push_back({m_script, number, token});
        changed = true;
    }
    m_current.clear();
    m_rewritten = false;
    return changed;
}
