// PCRE2-backed matcher with capture groups.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "CRegex.h"

#include "MVDBModule.h"

namespace
{

// Bounds on one match, so that a pattern that backtracks on a long subject gives up (no match)
// instead of running on.
constexpr uint32_t kMatchLimit = 10000000;
constexpr uint32_t kDepthLimit = 100000;

// Returns null when the context cannot be allocated; pcre2_match accepts that and then applies its
// default limits.
pcre2_match_context* LimitedContext()
{
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    if (context != nullptr)
    {
        pcre2_set_match_limit(context, kMatchLimit);
        pcre2_set_depth_limit(context, kDepthLimit);
    }
    return context;
}

} // namespace

CRegex::CRegex(const std::string& pattern) : m_pattern(pattern)
{
    MV_PROFILE_SCOPE("CRegex::CRegex");
    int error = 0;
    PCRE2_SIZE offset = 0;
    // A pattern that does not compile raises no error here: m_code stays null and each Match
    // returns false. The length is passed, so a zero byte can be part of the pattern.
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(m_pattern.c_str()), m_pattern.size(), 0, &error,
                           &offset, nullptr);
    if (m_code)
        m_matchData = pcre2_match_data_create_from_pattern(m_code, nullptr);
    m_context = LimitedContext();
}

CRegex::~CRegex()
{
    MV_PROFILE_SCOPE("CRegex::~CRegex");
    // The PCRE2 free functions accept null, so a failed compile or allocation needs no test here.
    pcre2_match_context_free(m_context);
    pcre2_match_data_free(m_matchData);
    pcre2_code_free(m_code);
}

bool CRegex::Match(const std::string& subject)
{
    MV_PROFILE_SCOPE("CRegex::Match");
    // The match data holds only offsets, so the subject is copied for GetGroup to cut from after
    // the caller's string is gone.
    m_subject = subject;
    m_matched = false;
    if (!m_code || !m_matchData)
        return false;
    const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(m_subject.c_str()), m_subject.size(), 0,
                               0, m_matchData, m_context);
    // Negative results cover both "no match" and errors such as a limit being reached; the caller
    // sees false for either.
    m_matched = rc >= 0;
    return m_matched;
}

std::string CRegex::GetGroup(int n) const
{
    MV_PROFILE_SCOPE("CRegex::GetGroup");
    uint32_t groups = 0;
    if (m_code)
        pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &groups);
    // Group 0 is the whole match, so a pattern with two groups allows 0 to 2. The exception is a
    // plain string literal, which a handler for std::exception does not catch.
    if (!m_matched || n < 0 || static_cast<uint32_t>(n) > groups ||
        static_cast<uint32_t>(n) >= pcre2_get_ovector_count(m_matchData))
        throw "Wrong group.";
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(m_matchData);
    const PCRE2_SIZE start = vector[2 * n];
    const PCRE2_SIZE end = vector[2 * n + 1];
    // A group that took no part gives an empty string: "(a)|(b)" on "b" leaves group 1 unset.
    if (start == PCRE2_UNSET || end == PCRE2_UNSET || end < start)
        return std::string();
    return m_subject.substr(start, end - start);
}
