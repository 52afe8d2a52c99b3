// 64 bytes a step in two 32-byte registers: AVX2 compares find the line
// feeds and the start bytes after them, and the SSSE3 shuffles widen the
// line feeds 8 bytes at a time.  Built with -mavx2.
#include "line_copy_shuffles.h"
#include "line_copy_ways.h"

#include <cstdint>
#include <immintrin.h>

namespace line_copy {

namespace {

// Bit i set where b is true of the byte at p + i, for the 64 bytes at p.
template <class test>
std::uint64_t mask_of(const char* p, test b)
{
    auto low = static_cast<unsigned>(_mm256_movemask_epi8(b(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)))));
    auto high =
        static_cast<unsigned>(_mm256_movemask_epi8(b(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)))));
    return low | static_cast<std::uint64_t>(high) << 32;
}

template <int ranges>
bool copy(stretch& job)
{
    // With the sign bit flipped, b lies in a range when b - low, taken as
    // signed, is below high - low + 1 - 128.
    const __m256i line_feed = _mm256_set1_epi8('\n');
    const __m256i sign = _mm256_set1_epi8(static_cast<char>(0x80));
    __m256i low[ranges > 0 ? ranges : 1];
    __m256i bound[ranges > 0 ? ranges : 1];
    for (int r = 0; r < ranges; ++r) {
        const byte_ranges::range& range = job.test.starts.ranges[r];
        low[r] = _mm256_set1_epi8(static_cast<char>(range.low));
        bound[r] = _mm256_set1_epi8(static_cast<char>(range.high - range.low + 1 - 128));
    }
    auto is_line_feed = [&](__m256i bytes) { return _mm256_cmpeq_epi8(bytes, line_feed); };
    auto is_start = [&](__m256i bytes) {
        bytes = _mm256_xor_si256(bytes, sign);
        __m256i in = _mm256_setzero_si256();
        for (int r = 0; r < ranges; ++r)
            in = _mm256_or_si256(in, _mm256_cmpgt_epi8(bound[r], _mm256_sub_epi8(bytes, low[r])));
        return in;
    };
    // The widening reads up to 16 bytes past the 64.
    while (job.stop - job.s >= 64 && job.end - job.s > 80) {
        std::uint64_t feeds = mask_of(job.s, is_line_feed);
        std::uint64_t cut = ranges > 0 && feeds ? feeds & mask_of(job.s + 1, is_start) : 0;
        if (cut)
            cut = first_stop(job, job.s, cut);
        char* made = widen_by_shuffles(job.s, feeds, job.out);
        if (cut)
            return keep_to_cut(job, feeds, cut);
        job.out = made;
        job.s += 64;
    }
    return copy_scalar(job);
}

}  // namespace

bool copy_avx2(stretch& job)
{
    switch (job.test.starts.count) {
    case 0: return copy<0>(job);
    case 1: return copy<1>(job);
    case 2: return copy<2>(job);
    case 3: return copy<3>(job);
    default: return copy<4>(job);
    }
}

}  // namespace line_copy
