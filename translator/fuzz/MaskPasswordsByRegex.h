// The two regular expressions the trace's password masking once ran: the reference its plain scan
// must equal, for the unit test and the fuzz harness.
#pragma once

#include <regex>
#include <string>

inline std::string MaskPasswordsByRegex(const std::string& text)
{
    static const std::regex element("(<(PWD2?)(\\s[^>]*)?>)[^<]*(</PWD2?>)", std::regex::icase);
    static const std::regex attribute("(\\b(PWD2?)\\s*=\\s*)(\"[^\"]*\"|'[^']*')", std::regex::icase);
    return std::regex_replace(std::regex_replace(text, element, "$1*****$4"), attribute, "$1\"*****\"");
}
