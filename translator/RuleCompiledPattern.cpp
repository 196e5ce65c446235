// One PCRE2 pattern in UTF mode, searched from any offset.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "RuleTextOperations.h"

// Compiles once for many searches. A failed compile leaves m_code null, with the library's message
// in m_error and the pattern offset in m_errorOffset, and Find then returns false.
CompiledPattern::CompiledPattern(const std::string& pattern, uint32_t options)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(), options | PCRE2_UTF,
                           &error, &offset, nullptr);
    if (m_code == nullptr)
    {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        m_error = reinterpret_cast<const char*>(message);
        m_errorOffset = static_cast<int>(offset);
        return;
    }
    m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
}

CompiledPattern::~CompiledPattern()
{
    if (m_data != nullptr)
        pcre2_match_data_free(m_data);
    if (m_code != nullptr)
        pcre2_code_free(m_code);
}

// Gives the match as byte offsets, end exclusive. A search overwrites m_data, so two threads must
// not search one object at once.
bool CompiledPattern::Find(const std::string& subject, size_t from, size_t& start, size_t& end,
                           uint32_t options)
{
    // An offset equal to the size is allowed, since an empty match can still succeed at the end.
    if (m_code == nullptr || from > subject.size())
        return false;
    const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), from,
                               options, m_data, nullptr);
    // Negative means no match or an error such as invalid UTF-8; both give false and leave start
    // and end unchanged.
    if (rc < 0)
        return false;
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(m_data);
    start = vector[0];
    end = vector[1];
    return true;
}
