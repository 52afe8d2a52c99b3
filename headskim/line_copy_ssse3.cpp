// 64 bytes a step in 16-byte registers, with one SSSE3 byte shuffle per 8
// bytes to widen the line feeds, and per 8 to drop carriage returns.
// Built with -mssse3.
#include "line_copy_lanes.h"

#include "dos_text.h"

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

// For each pattern of carriage returns in 8 bytes, the shuffle that closes
// the 8 bytes up without them, and how many stay.
struct cr_drops {
    alignas(16) unsigned char order[256][16] = {};
    unsigned char kept[256] = {};
};

constexpr cr_drops make_cr_drops()
{
    cr_drops table;
    for (int returns = 0; returns < 256; ++returns) {
        int at = 0;
        for (int i = 0; i < 8; ++i)
            if (!(returns >> i & 1))
                table.order[returns][at++] = static_cast<unsigned char>(i);
        table.kept[returns] = static_cast<unsigned char>(at);
        while (at < 16)
            table.order[returns][at++] = 0x80;
    }
    return table;
}

constexpr cr_drops cr_drop = make_cr_drops();

// The 16 bytes without their carriage returns (the bits of returns), at
// out; it writes 16 bytes there, so out must be at or before where the
// bytes came from, and nothing after them be needed yet.
char* squeeze_sixteen(__m128i bytes, unsigned returns, char* out)
{
    if (!returns) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        return out + 16;
    }
    for (int half = 0; half < 2; ++half, returns >>= 8, bytes = _mm_unpackhi_epi64(bytes, bytes)) {
        const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(cr_drop.order[returns & 0xFF]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, order));
        out += cr_drop.kept[returns & 0xFF];
    }
    return out;
}

}  // namespace

bool copy_ssse3(stretch& job)
{
    return by_range_count<steps_of<range_test, widen_by_shuffles>>(job);
}

std::size_t clean_ssse3(char* p, std::size_t n, bool& met_ctrl_z)
{
    const __m128i carriage_return = _mm_set1_epi8('\r');
    const __m128i end_of_file = _mm_set1_epi8(dos_text::ctrl_z);
    const char* in = p;
    const char* const end = p + n;
    // Nothing moves before the first of either byte.
    for (; end - in >= 64; in += 64) {
        __m128i either = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i));
            either = _mm_or_si128(either, _mm_or_si128(_mm_cmpeq_epi8(bytes, carriage_return),
                                                       _mm_cmpeq_epi8(bytes, end_of_file)));
        }
        if (_mm_movemask_epi8(either))
            break;
    }
    char* out = p + (in - p);
    for (; end - in >= 16; in += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, end_of_file)))
            break;
        out = squeeze_sixteen(bytes, static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, carriage_return))), out);
    }
    // The bytes from the Ctrl-Z's 16 on, and the last few.
    return static_cast<std::size_t>(dos_text::squeeze(in, end, out, met_ctrl_z) - p);
}

}  // namespace line_copy
