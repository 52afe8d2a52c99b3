// 64 bytes a step in two 32-byte registers: AVX2 compares find the line
// feeds and the start bytes after them, 64-byte moves widen the line feed
// where 64 bytes hold one at most and the SSSE3 shuffles where they hold
// more, and byte blends drop the carriage returns of the source.  Built
// with -mavx2.
#include "line_copy_shuffles.h"
#include "line_copy_ways.h"

#include "dos_text.h"

#include <cstdint>
#include <immintrin.h>

namespace line_copy {

namespace {

__m256i load(const char* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

void store(char* at, __m256i bytes)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), bytes);
}

void move_64(char* to, const char* from)
{
    store(to, load(from));
    store(to + 32, load(from + 32));
}

// Bit i set where byte i of low, then of high, has its top bit set.
std::uint64_t mask_64(__m256i low, __m256i high)
{
    return static_cast<unsigned>(_mm256_movemask_epi8(low)) |
           static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(high))) << 32;
}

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
        return mask_64(is(load(p)), is(load(p + 32)));
    }

    __m256i low[count > 0 ? count : 1];
    __m256i bound[count > 0 ? count : 1];
};

// In a 32-byte register, the bytes from index from on.
__m256i from_on(int from)
{
    const __m256i index = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                           21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    return _mm256_cmpgt_epi8(index, _mm256_set1_epi8(static_cast<char>(from - 1)));
}

// The 64 bytes at in without their carriage returns (the bits of returns),
// at out, which is at or before in, where the last stores ended: from the
// output byte where each return was on, the bytes come one further along,
// a blend with the bytes loaded that much further on.  None or one takes
// no branch on which.  It reads up to 64 bytes past the 64 and writes 64
// at out.
char* squeeze_64(const char* in, std::uint64_t returns, char* out)
{
    __m256i low = load(in), high = load(in + 32);
    int dropped = 0;
    if (!(returns & (returns - 1))) {
        // None shifts from 64 on.
        const int from = __builtin_ctzll(returns | std::uint64_t{1} << 63) + (returns == 0);
        low = _mm256_blendv_epi8(low, load(in + 1), from_on(from));
        high = _mm256_blendv_epi8(high, load(in + 33), from_on(from - 32));
        dropped = returns != 0;
    } else {
        for (; returns; returns &= returns - 1) {
            const int from = __builtin_ctzll(returns) - dropped++;
            low = _mm256_blendv_epi8(low, load(in + dropped), from_on(from));
            high = _mm256_blendv_epi8(high, load(in + 32 + dropped), from_on(from - 32));
        }
    }
    store(out, low);
    store(out + 32, high);
    return out + 64 - dropped;
}

// The 64 bytes at s, each line feed (a bit of feeds) as CR LF.  Most text
// has no line feed or one in 64 bytes: the 64 go out in one move, and for
// one, after a carriage return in its place, the bytes from the line feed
// on in a second.  More take the shuffles.  It reads up to 64 bytes past
// the 64.  Called for every 64 bytes, it is kept in the loop.
[[gnu::always_inline]] inline char* widen(const char* s, std::uint64_t feeds, char* out)
{
    if (feeds & (feeds - 1))
        return widen_by_shuffles(s, feeds, out);
    move_64(out, s);
    if (!feeds)
        return out + 64;
    const int at = __builtin_ctzll(feeds);
    out[at] = '\r';
    move_64(out + at + 1, s + at);
    return out + 65;
}

}  // namespace

bool copy_avx2(stretch& job)
{
    return by_range_count<steps_of<range_test, widen, 64>>(job);
}

std::size_t clean_avx2(char* p, std::size_t n, bool& met_ctrl_z)
{
    const __m256i carriage_return = _mm256_set1_epi8('\r');
    const __m256i end_of_file = _mm256_set1_epi8(dos_text::ctrl_z);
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
    for (; end - in >= 128; in += 64) {
        __m256i low = load(in), high = load(in + 32);
        if (_mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(low, end_of_file), _mm256_cmpeq_epi8(high, end_of_file))))
            break;
        out = squeeze_64(in, mask_64(_mm256_cmpeq_epi8(low, carriage_return), _mm256_cmpeq_epi8(high, carriage_return)), out);
    }
    // The last bytes, and those from a Ctrl-Z's 64 on.
    return static_cast<std::size_t>(dos_text::squeeze(in, end, out, met_ctrl_z) - p);
}

}  // namespace line_copy
