// The SSSE3 widening, one byte shuffle per 8 bytes, which the SSSE3 and
// AVX2 ways share.  Internal linkage: each unit keeps its own copy, built
// with its own flags.
#ifndef HEADSKIM_LINE_COPY_SHUFFLES_H
#define HEADSKIM_LINE_COPY_SHUFFLES_H

#include <cstdint>
#include <tmmintrin.h>

namespace line_copy {

namespace {

// For each pattern of line feeds in 8 bytes, the shuffle that spreads the
// 8 bytes out with a carriage return (index 8, from the upper half of the
// shuffled register) before each line feed, and how many it adds.
struct crlf_shuffles {
    alignas(16) unsigned char order[256][16] = {};
    unsigned char added[256] = {};
};

constexpr crlf_shuffles make_crlf_shuffles()
{
    crlf_shuffles table;
    for (int feeds = 0; feeds < 256; ++feeds) {
        int at = 0;
        for (int i = 0; i < 8; ++i) {
            if (feeds >> i & 1) {
                table.order[feeds][at++] = 8;
                ++table.added[feeds];
            }
            table.order[feeds][at++] = static_cast<unsigned char>(i);
        }
        while (at < 16)
            table.order[feeds][at++] = 0x80;
    }
    return table;
}

constexpr crlf_shuffles crlf_shuffle = make_crlf_shuffles();

// The 8 bytes in the low half of bytes, each line feed (a bit of feeds)
// as CR LF; it writes 16 bytes at out.
char* widen_eight(__m128i bytes, unsigned feeds, char* out)
{
    const __m128i with_returns = _mm_unpacklo_epi64(bytes, _mm_set1_epi8('\r'));
    const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(crlf_shuffle.order[feeds]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(with_returns, order));
    return out + 8 + crlf_shuffle.added[feeds];
}

// The 64 bytes at s, each line feed (a bit of feeds) as CR LF.
char* widen_by_shuffles(const char* s, std::uint64_t feeds, char* out)
{
    for (int i = 0; i < 4; ++i, feeds >>= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * i));
        if (!(feeds & 0xFFFF)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
            out += 16;
            continue;
        }
        out = widen_eight(bytes, feeds & 0xFF, out);
        out = widen_eight(_mm_unpackhi_epi64(bytes, bytes), feeds >> 8 & 0xFF, out);
    }
    return out;
}

}  // namespace

}  // namespace line_copy

#endif
