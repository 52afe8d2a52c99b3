// 64 bytes a step in one 64-byte register: mask compares find the line
// feeds and the start bytes after them, and one AVX-512 VBMI2 byte
// expansion per 32 bytes widens the line feeds; one byte compression per
// 64 drops the carriage returns of the source.  Built with the AVX-512 F,
// BW and VBMI2 flags and BMI2.
#include "line_copy_ways.h"

#include "dos_text.h"

#include <cstdint>
#include <immintrin.h>

namespace line_copy {

namespace {

// The low 32 bytes of bytes, each line feed among them (a bit of feeds) as
// CR LF; it writes 64 bytes at out.  Each byte takes one output slot and a
// line feed one more: the slots, squeezed together, mark where the
// carriage returns go, and the byte expansion fills the rest in order.
char* widen_half(__m512i bytes, std::uint32_t feeds, char* out)
{
    const std::uint64_t firsts = 0x5555555555555555;
    std::uint64_t spread = _pdep_u64(feeds, firsts);
    std::uint64_t returns = _pext_u64(spread, firsts | spread << 1);
    _mm512_storeu_si512(out, feeds ? _mm512_mask_expand_epi8(_mm512_set1_epi8('\r'), ~returns, bytes) : bytes);
    return out + 32 + _mm_popcnt_u32(feeds);
}

// The 64 bytes, each line feed (a bit of feeds) as CR LF.
char* widen(__m512i bytes, std::uint64_t feeds, char* out)
{
    if (!feeds) {
        _mm512_storeu_si512(out, bytes);
        return out + 64;
    }
    out = widen_half(bytes, static_cast<std::uint32_t>(feeds), out);
    __m512i high_half = _mm512_maskz_alignr_epi64(0xFF, bytes, bytes, 4);
    return widen_half(high_half, static_cast<std::uint32_t>(feeds >> 32), out);
}

// The 64-byte step, with the number of start ranges fixed.
struct loop {
    template <int ranges>
    static bool run(stretch& job)
    {
        const __m512i line_feed = _mm512_set1_epi8('\n');
        __m512i low[ranges > 0 ? ranges : 1];
        __m512i span[ranges > 0 ? ranges : 1];
        for (int r = 0; r < ranges; ++r) {
            const byte_ranges::range& range = job.test.starts.ranges[r];
            low[r] = _mm512_set1_epi8(static_cast<char>(range.low));
            span[r] = _mm512_set1_epi8(static_cast<char>(range.high - range.low));
        }
        // The test of the byte after each line feed reads s + 64.
        while (job.stop - job.s >= 64 && job.end - job.s > 64) {
            __m512i bytes = _mm512_loadu_si512(job.s);
            std::uint64_t feeds = _mm512_cmpeq_epi8_mask(bytes, line_feed);
            if (ranges > 0 && feeds) {
                __m512i next = _mm512_loadu_si512(job.s + 1);
                std::uint64_t members = 0;
                for (int r = 0; r < ranges; ++r)
                    members |= _mm512_cmple_epu8_mask(_mm512_sub_epi8(next, low[r]), span[r]);
                if (std::uint64_t cut = first_stop(job, job.s, feeds & members)) {
                    widen(bytes, feeds, job.out);
                    return keep_to_cut(job, feeds, cut);
                }
            }
            job.out = widen(bytes, feeds, job.out);
            job.s += 64;
        }
        return copy_scalar(job);
    }
};

}  // namespace

bool copy_avx512(stretch& job)
{
    return by_range_count<loop>(job);
}

std::size_t clean_avx512(char* p, std::size_t n, bool& met_ctrl_z)
{
    const __m512i carriage_return = _mm512_set1_epi8('\r');
    const __m512i end_of_file = _mm512_set1_epi8(dos_text::ctrl_z);
    const char* in = p;
    const char* const end = p + n;
    // Nothing moves before the first of either byte.
    for (; end - in >= 64; in += 64) {
        __m512i bytes = _mm512_loadu_si512(in);
        if (_mm512_cmpeq_epi8_mask(bytes, carriage_return) | _mm512_cmpeq_epi8_mask(bytes, end_of_file))
            break;
    }
    char* out = p + (in - p);
    for (; end - in >= 64; in += 64) {
        __m512i bytes = _mm512_loadu_si512(in);
        if (_mm512_cmpeq_epi8_mask(bytes, end_of_file))
            break;
        std::uint64_t kept = ~_mm512_cmpeq_epi8_mask(bytes, carriage_return);
        // All 64 are stored: out is at or before in.
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(kept, bytes));
        out += _mm_popcnt_u64(kept);
    }
    // The bytes from the Ctrl-Z's 64 on, and the last few.
    return static_cast<std::size_t>(dos_text::squeeze(in, end, out, met_ctrl_z) - p);
}

}  // namespace line_copy
