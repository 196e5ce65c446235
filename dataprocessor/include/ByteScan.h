// Finding the first byte of a small set in a text, sixteen bytes at a time where the machine has
// SSE2: the writers' escape and quote scans spend most of their time on bytes that need nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A set of bytes: every byte below `below`, every byte from `from` on, and up to eight bytes of
// their own. Built once; Find is the hot part.
class ByteSet
{
public:
    // below 0 and from 256 leave the ranges empty.
    ByteSet(int below, int from, const char* bytes, size_t count)
    {
        for (int c = 0; c < 256; ++c)
            m_member[c] = c < below || c >= from;
        for (size_t i = 0; i < count && i < 8; ++i)
        {
            m_bytes[i] = static_cast<unsigned char>(bytes[i]);
            m_member[m_bytes[i]] = true;
        }
        // Unused places repeat the first byte of the set, so that every compare is a real one.
        const unsigned char fill = count > 0 ? m_bytes[0] : 0;
        for (size_t i = count; i < 8; ++i)
            m_bytes[i] = fill;
        m_count = count < 8 ? count : 8;
        m_below = below;
        m_from = from;
#if defined(__SSE2__)
        for (size_t i = 0; i < 8; ++i)
            m_vbytes[i] = _mm_set1_epi8(static_cast<char>(m_bytes[i]));
        m_vbelow = _mm_set1_epi8(static_cast<char>(below > 0 ? below - 1 : 0));
        m_vfrom = _mm_set1_epi8(static_cast<char>(from < 256 ? from : 255));
#endif
    }

    bool Contains(unsigned char c) const
    {
        return m_member[c];
    }

    // The first byte of the set in [p, end), or end.
    const char* Find(const char* p, const char* end) const
    {
#if defined(__SSE2__)
        while (end - p >= 16)
        {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            __m128i hit = _mm_setzero_si128();
            if (m_below > 0)
                hit = _mm_cmpeq_epi8(_mm_min_epu8(v, m_vbelow), v);
            if (m_from < 256)
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_max_epu8(v, m_vfrom), v));
            // All eight places: unused ones repeat a byte of the set.
            const __m128i b01 = _mm_or_si128(_mm_cmpeq_epi8(v, m_vbytes[0]), _mm_cmpeq_epi8(v, m_vbytes[1]));
            const __m128i b23 = _mm_or_si128(_mm_cmpeq_epi8(v, m_vbytes[2]), _mm_cmpeq_epi8(v, m_vbytes[3]));
            const __m128i b45 = _mm_or_si128(_mm_cmpeq_epi8(v, m_vbytes[4]), _mm_cmpeq_epi8(v, m_vbytes[5]));
            const __m128i b67 = _mm_or_si128(_mm_cmpeq_epi8(v, m_vbytes[6]), _mm_cmpeq_epi8(v, m_vbytes[7]));
            if (m_count > 0)
                hit = _mm_or_si128(hit, _mm_or_si128(_mm_or_si128(b01, b23), _mm_or_si128(b45, b67)));
            const int mask = _mm_movemask_epi8(hit);
            if (mask != 0)
                return p + __builtin_ctz(static_cast<unsigned>(mask));
            p += 16;
        }
#endif
        while (p < end && !m_member[static_cast<unsigned char>(*p)])
            ++p;
        return p;
    }

private:
#if defined(__SSE2__)
    __m128i m_vbytes[8];
    __m128i m_vbelow;
    __m128i m_vfrom;
#endif
    bool m_member[256];
    unsigned char m_bytes[8];
    size_t m_count = 0;
    int m_below = 0;
    int m_from = 256;
};
