// 64 bytes a step in 16-byte registers, with one SSSE3 byte shuffle per 8
// bytes to widen the line feeds, and per 8 to drop carriage returns.
// Built with -mssse3.
#include "line_copy_lanes.h"
#include "line_copy_shuffles.h"

#include "dos_text.h"

#include <cstdint>

namespace line_copy {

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
