// 64 bytes a step in two 32-byte registers: AVX2 compares find the line
// feeds and the start bytes after them, and the SSSE3 shuffles widen the
// line feeds 8 bytes at a time; the carriage returns are found 32 bytes
// at a time and dropped by the same kind of shuffle.  Built with -mavx2.
#include "line_copy_shuffles.h"
#include "line_copy_ways.h"

#include "dos_text.h"

#include <cstdint>
#include <immintrin.h>

namespace line_copy {

namespace {

// The line feeds, and the first count ranges as vectors.  With the sign
// bit flipped, b lies in a range when b - low, taken as signed, is below
// high - low + 1 - 128.
template <int count>
struct range_test {
    explicit range_test(const byte_ranges& set)
    {
        for (int i = 0; i < count; ++i) {
            low[i] = _mm256_set1_epi8(static_cast<char>(set.ranges[i].low));
            bound[i] = _mm256_set1_epi8(static_cast<char>(set.ranges[i].high - set.ranges[i].low + 1 - 128));
        }
    }

    // Bit i set where p[i] is a line feed, for the 64 bytes at p.
    static std::uint64_t line_feeds(const char* p)
    {
        const __m256i line_feed = _mm256_set1_epi8('\n');
        return mask_of(p, [&](__m256i bytes) { return _mm256_cmpeq_epi8(bytes, line_feed); });
    }

    // Bit i set where p[i] is in one of the ranges, for the 64 bytes at p.
    std::uint64_t members(const char* p) const
    {
        const __m256i sign = _mm256_set1_epi8(static_cast<char>(0x80));
        return mask_of(p, [&](__m256i bytes) {
            bytes = _mm256_xor_si256(bytes, sign);
            __m256i in = _mm256_setzero_si256();
            for (int r = 0; r < count; ++r)
                in = _mm256_or_si256(in, _mm256_cmpgt_epi8(bound[r], _mm256_sub_epi8(bytes, low[r])));
            return in;
        });
    }

    // Bit i set where test is true of p[i], for the 64 bytes at p.
    template <class test>
    static std::uint64_t mask_of(const char* p, test is)
    {
        auto low_half = static_cast<unsigned>(_mm256_movemask_epi8(is(load(p))));
        auto high_half = static_cast<unsigned>(_mm256_movemask_epi8(is(load(p + 32))));
        return low_half | static_cast<std::uint64_t>(high_half) << 32;
    }

    static __m256i load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

    __m256i low[count > 0 ? count : 1];
    __m256i bound[count > 0 ? count : 1];
};

}  // namespace

bool copy_avx2(stretch& job)
{
    return by_range_count<steps_of<range_test, widen_by_shuffles>>(job);
}

std::size_t clean_avx2(char* p, std::size_t n, bool& met_ctrl_z)
{
    const __m256i carriage_return = _mm256_set1_epi8('\r');
    const __m256i end_of_file = _mm256_set1_epi8(dos_text::ctrl_z);
    auto load = [](const char* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); };
    const char* in = p;
    const char* const end = p + n;
    // Nothing moves before the first of either byte.
    for (; end - in >= 64; in += 64) {
        __m256i low = load(in), high = load(in + 32);
        __m256i either = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(low, carriage_return), _mm256_cmpeq_epi8(low, end_of_file)),
            _mm256_or_si256(_mm256_cmpeq_epi8(high, carriage_return), _mm256_cmpeq_epi8(high, end_of_file)));
        if (_mm256_movemask_epi8(either))
            break;
    }
    char* out = p + (in - p);
    for (; end - in >= 32; in += 32) {
        __m256i bytes = load(in);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, end_of_file)))
            break;
        auto returns = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, carriage_return)));
        if (!returns) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
            out += 32;
            continue;
        }
        out = squeeze_sixteen(_mm256_castsi256_si128(bytes), returns & 0xFFFF, out);
        out = squeeze_sixteen(_mm256_extracti128_si256(bytes, 1), returns >> 16, out);
    }
    // The bytes from the Ctrl-Z's 32 on, and the last few.
    return static_cast<std::size_t>(dos_text::squeeze(in, end, out, met_ctrl_z) - p);
}

}  // namespace line_copy
