// The copy of a header's lines into the collection: every line feed
// widened to CR LF, stopping after the first line feed whose next byte
// could begin a stop line.  One pass does both, so that the stop test
// costs next to nothing beside the copy, whatever the lines hold.
//
// The pass is written once per instruction set, each in its own unit
// built for it (line_copy_<way>.cpp), and the run takes the fastest way
// the processor has.  All ways give the same bytes.
#ifndef HEADSKIM_LINE_COPY_H
#define HEADSKIM_LINE_COPY_H

#include "dos_text.h"

#include <cstddef>

namespace line_copy {

// A set of bytes held as a few closed ranges, the form in which the
// vector ways test a whole stretch of them at once.
struct byte_ranges {
    struct range {
        unsigned char low, high;
    };
    static constexpr int most = 4;
    range ranges[most] = {};
    int count = 0;

    constexpr bool has(unsigned char b) const
    {
        for (int i = 0; i < count; ++i)
            if (b >= ranges[i].low && b <= ranges[i].high)
                return true;
        return false;
    }
};

// The whole test of the line after a line feed: a line whose first byte
// is one of starts stops the copy, unless stops, given the n bytes of it
// at hand, says it does not.  Fewer than look_ahead bytes at hand cannot
// tell, and stop the copy, for the caller to look further.
struct stop_test {
    byte_ranges starts;
    std::size_t look_ahead = 0;
    bool (*stops)(const char* line, std::size_t n) = nullptr;
};

// How line feeds are found and widened: a byte at a time; or 64 bytes a
// step, with the bytes between line feeds copied 16 at a time (SSE2), with
// a byte shuffle per 8 (SSSE3, and AVX2, which finds the line feeds 32
// bytes at a time and moves 64 bytes at once where they hold one at most),
// or with a byte expansion per 32 (AVX-512 VBMI2).
enum class way { scalar, sse2, ssse3, avx2, avx512 };
constexpr way every_way[] = {way::scalar, way::sse2, way::ssse3, way::avx2, way::avx512};
const char* name_of(way how);
// Whether this build has the way and the processor can run it.
bool processor_has(way how);
// The fastest way that processor_has, asked once.
way chosen_way();

// The reader's cleaning of each block of the source (its carriage returns
// dropped, a Ctrl-Z ending it) done the same way, in one pass over the
// block: the same bytes as dos_text::clean_block.
dos_text::block_cleaner cleaner_of(way how = chosen_way());

// Writes n bytes to out, each line feed as CR LF, up to and including the
// first line feed whose next line (among the n) stops the copy by test;
// returns how many it took (all n once a write has failed).
std::size_t write_lines(dos_text::writer& out, const char* s, std::size_t n, const stop_test& test,
                        way how = chosen_way());

}  // namespace line_copy

#endif
