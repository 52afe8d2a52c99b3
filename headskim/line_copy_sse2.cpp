// 64 bytes a step in 16-byte registers with SSE2 alone, which every
// x86-64 has: the bytes between two line feeds go out 16 at a time, and
// each line feed as CR LF after them.
#include "line_copy_lanes.h"

#include <cstdint>

namespace line_copy {

namespace {

void store_16(char* out, const char* s)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
}

// The 16 bytes at lane, each line feed (a bit of feeds) as CR LF; it
// reads up to 15 bytes past them and writes up to 16 past what it makes.
char* widen_lane(const char* lane, unsigned feeds, char* out)
{
    const char* from = lane;
    for (; feeds; feeds &= feeds - 1) {
        const char* line_feed = lane + __builtin_ctz(feeds);
        store_16(out, from);
        out += line_feed - from;
        out[0] = '\r';
        out[1] = '\n';
        out += 2;
        from = line_feed + 1;
    }
    store_16(out, from);
    return out + (lane + 16 - from);
}

char* widen(const char* s, std::uint64_t feeds, char* out)
{
    for (int i = 0; i < 4; ++i, feeds >>= 16)
        out = widen_lane(s + 16 * i, static_cast<unsigned>(feeds & 0xFFFF), out);
    return out;
}

}  // namespace

bool copy_sse2(stretch& job)
{
    return by_range_count<steps_of<range_test, widen>>(job);
}

}  // namespace line_copy
