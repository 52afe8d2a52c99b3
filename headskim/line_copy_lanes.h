// The 64-byte step in 16-byte registers that the SSE2 and SSSE3 ways
// share: SSE2 compares find the line feeds and the start bytes after
// them; each way brings its own widening.  Everything here has internal
// linkage, so each unit keeps its own copy, built with its own flags.
#ifndef HEADSKIM_LINE_COPY_LANES_H
#define HEADSKIM_LINE_COPY_LANES_H

#include "line_copy_ways.h"

#include <cstdint>
#include <emmintrin.h>

namespace line_copy {

namespace {

// Bit i set where p[i] is a line feed, for the 64 bytes at p.
std::uint64_t line_feeds(const char* p)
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

// The first count ranges as vectors.  With the sign bit flipped, b lies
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

// The 64-byte step, with widen(s, feeds, out) storing the 64 bytes at s
// with each line feed (a bit of feeds) as CR LF.  widen may read up to 16
// bytes past the 64, and write up to 64 past what it makes.
template <int ranges, class widening>
bool copy_lanes(stretch& job, widening widen)
{
    const range_test<ranges> starting(job.test.starts);
    while (job.stop - job.s >= 64 && job.end - job.s > 80) {
        std::uint64_t feeds = line_feeds(job.s);
        std::uint64_t cut = ranges > 0 && feeds ? feeds & starting.members(job.s + 1) : 0;
        if (cut)
            cut = first_stop(job, job.s, cut);
        char* made = widen(job.s, feeds, job.out);
        if (cut)
            return keep_to_cut(job, feeds, cut);
        job.out = made;
        job.s += 64;
    }
    return copy_scalar(job);
}

template <class widening>
bool copy_lanes(stretch& job, widening widen)
{
    switch (job.test.starts.count) {
    case 0: return copy_lanes<0>(job, widen);
    case 1: return copy_lanes<1>(job, widen);
    case 2: return copy_lanes<2>(job, widen);
    case 3: return copy_lanes<3>(job, widen);
    default: return copy_lanes<4>(job, widen);
    }
}

}  // namespace

}  // namespace line_copy

#endif
