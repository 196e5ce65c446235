// Small text helpers the target writers share: words, double-quoted texts and password references
// for the two script forms.
#pragma once

#include <string>

#include "ImportScripts.h"

namespace importtext
{

// A text shown in a comment or an echo line: line breaks and the other control characters made "_".
inline std::string OneLine(std::string text)
{
    for (char& c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            c = '_';
    return text;
}

inline std::string JoinFolder(const std::string& folder, const std::string& name, ScriptForm form)
{
    if (folder.empty())
        return name;
    const char separator = form == ScriptForm::Shell ? '/' : '\\';
    if (folder.back() == '/' || folder.back() == '\\')
        return folder + name;
    return folder + separator + name;
}

inline bool VersionAtLeast(int major, int minor, int wantMajor, int wantMinor)
{
    if (major < 0)
        return true; // unset: the newest
    return major > wantMajor || (major == wantMajor && minor >= wantMinor);
}

// The writer family of a target id; None for a target without writers.
inline WriterFamily FamilyOf(int targetId)
{
    TargetWriterEntry entry;
    return FindTargetWriters(targetId, entry) ? entry.family : WriterFamily::None;
}

inline std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

inline bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A text with line ends as a control or command file writes them: CR dropped, LF as "\n".
inline std::string EscapedLineEnds(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    return out;
}

// One word of a command line.
inline std::string Word(const std::string& text, ScriptForm form)
{
    return form == ScriptForm::Shell ? ShellQuote(text) : BatchQuote(text);
}

// Text placed inside double quotes of a command line: nothing in it is expanded.
inline std::string InQuotes(const std::string& text, ScriptForm form)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n' || c == '\r')
            c = '_';
        if (form == ScriptForm::Shell)
        {
            if (c == '"' || c == '\\' || c == '$' || c == '`')
                out += '\\';
        }
        else if (c == '%')
            out += '%';
        else if (c == '"')
            c = '_';
        out += c;
    }
    return out;
}

// The password variable expanded when the script runs; usable inside double quotes.
inline std::string PasswordReference(int targetId, ScriptForm form)
{
    const std::string variable = PasswordVariable(targetId);
    return form == ScriptForm::Shell ? "${" + variable + "}" : "%" + variable + "%";
}

// The password as one option value: "$VAR" or "%VAR%".
inline std::string PasswordWord(int targetId, ScriptForm form)
{
    return "\"" + PasswordReference(targetId, form) + "\"";
}

// A data file name without a final ".txt" (exact case).
inline std::string WithoutTxt(const std::string& name)
{
    return EndsWith(name, ".txt") ? name.substr(0, name.size() - 4) : name;
}

// A folder and a file name joined for the script's form.
inline std::string JoinPath(const std::string& folder, const std::string& name, ScriptForm form)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/' || folder.back() == '\\')
        return folder + name;
    return folder + (form == ScriptForm::Shell ? "/" : "\\") + name;
}

} // namespace importtext
