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

char* squeeze_ssse3(const char* in, const char* end, char* out, bool& met_ctrl_z)
{
    const __m128i carriage_return = _mm_set1_epi8('\r');
    const __m128i end_of_file = _mm_set1_epi8(dos_text::ctrl_z);
    for (; end - in >= 16; in += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, end_of_file)))
            break;
        out = squeeze_sixteen(bytes, static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, carriage_return))), out);
    }
    // The bytes from the Ctrl-Z's 16 on, and the last few.
    return dos_text::squeeze(in, end, out, met_ctrl_z);
}

}  // namespace line_copy
