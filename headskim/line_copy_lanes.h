// What the SSE2 and SSSE3 ways share: SSE2 compares in 16-byte registers
// find the line feeds and the start bytes after them, for the 64-byte
// step; each way brings its own widening.  Everything here has internal
// linkage, so each unit keeps its own copy, built with its own flags.
#ifndef HEADSKIM_LINE_COPY_LANES_H
#define HEADSKIM_LINE_COPY_LANES_H

#include "line_copy_ways.h"

#include <cstdint>
#include <emmintrin.h>

namespace line_copy {

namespace {

// The line feeds, and the first count ranges as vectors.  With the sign bit flipped, b lies
// in a range when b - low, taken as signed, is below high - low + 1 - 128.
template <int count>
struct range_test {
    explicit range_test(const byte_ranges& set)
    {
        for (int i = 0; i < count; ++i) {
            low[i] = _mm_set1_epi8(static_cast<char>(set.ranges[i].low));
            bound[i] = _mm_set1_epi8(static_cast<char>(set.ranges[i].high - set.ranges[i].low + 1 - 128));
        }
    }

    // Bit i set where p[i] is a line feed, for the 64 bytes at p.
    static std::uint64_t line_feeds(const char* p)
    {
        const __m128i line_feed = _mm_set1_epi8('\n');
        std::uint64_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            auto lane = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feed)));
            bits |= static_cast<std::uint64_t>(lane) << (16 * i);
        }
        return bits;
    }

    // Bit i set where p[i] is in one of the ranges, for the 64 bytes at p.
    std::uint64_t members(const char* p) const
    {
        const __m128i sign = _mm_set1_epi8(static_cast<char>(0x80));
        std::uint64_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            __m128i bytes = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), sign);
            __m128i in = _mm_setzero_si128();
            for (int r = 0; r < count; ++r)
                in = _mm_or_si128(in, _mm_cmplt_epi8(_mm_sub_epi8(bytes, low[r]), bound[r]));
            bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(in))) << (16 * i);
        }
        return bits;
    }

    __m128i low[count > 0 ? count : 1];
    __m128i bound[count > 0 ? count : 1];
};

}  // namespace

}  // namespace line_copy

#endif
