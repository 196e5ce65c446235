// Regular-expression matcher over PCRE2: one pattern, one subject, capture groups by number.
#pragma once

#include <string>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;

class CRegex
{
public:
    // Compiles the pattern (case-sensitive, not anchored); a bad pattern never matches.
    explicit CRegex(const std::string& pattern);
    ~CRegex();
    CRegex(const CRegex&) = delete;
    CRegex& operator=(const CRegex&) = delete;

    // Searches the subject from its start; false when there is no match.
    bool Match(const std::string& subject);
    // Text of group n (0: the whole match); empty when the group took no part. Throws the text
    // "Wrong group." (const char*) when the last match has no group n.
    std::string GetGroup(int n) const;

    bool IsCompiled() const { return m_code != nullptr; }

private:
    pcre2_real_code_8* m_code = nullptr;
    pcre2_real_match_data_8* m_matchData = nullptr;
    pcre2_real_match_context_8* m_context = nullptr; // the match limits
    std::string m_pattern;
    std::string m_subject;
    bool m_matched = false;
};
