// What each way's unit gives the line copy: one function over a stretch,
// and for the AVX2 and AVX-512 ways one that cleans the reader's blocks.
//
// The vector units are built for instruction sets that not every
// processor has, so they call no inline function of external linkage
// (the linker could keep their copy for every caller): only intrinsics,
// unnamed-namespace helpers, of which each unit keeps its own copy, and
// copy_scalar or dos_text::squeeze for what is left.
#ifndef HEADSKIM_LINE_COPY_WAYS_H
#define HEADSKIM_LINE_COPY_WAYS_H

#include "line_copy.h"

#include <cstdint>

namespace line_copy {

// One stretch of a copy: the bytes from s up to stop go to out, each line
// feed as CR LF, unless a line feed whose next line (whose bytes before
// end, which may lie past stop, are at hand) stops it by test.  A vector way may write
// up to overrun bytes past what it makes.  The copy leaves s and out where
// it ended and tells whether it ended early.
struct stretch {
    static constexpr int overrun = 64;
    const char* s;
    const char* stop;
    const char* end;
    char* out;
    const stop_test& test;
};

bool copy_scalar(stretch& job);
bool copy_sse2(stretch& job);
bool copy_ssse3(stretch& job);
bool copy_avx2(stretch& job);
bool copy_avx512(stretch& job);

// The reader's cleaning of a block (dos_text::clean_block), where a way
// does it faster than the portable one.
std::size_t clean_avx2(char* p, std::size_t n, bool& met_ctrl_z);
std::size_t clean_avx512(char* p, std::size_t n, bool& met_ctrl_z);

namespace {

// Whether the line at line, whose first byte is one of the starts, stops
// the copy.
inline bool line_stops(const stretch& job, const char* line)
{
    const auto n = static_cast<std::size_t>(job.end - line);
    return !job.test.stops || n < job.test.look_ahead || job.test.stops(line, n);
}

// Of the line feeds in cut, which the 64 bytes at s hold and each of which
// a start byte follows, the first whose line stops the copy and those
// after it; 0 where no line stops it.
inline std::uint64_t first_stop(const stretch& job, const char* s, std::uint64_t cut)
{
    for (; cut; cut &= cut - 1)
        if (line_stops(job, s + __builtin_ctzll(cut) + 1))
            return cut;
    return 0;
}

// After a vector way has widened 64 bytes at s, whose line feeds are the
// bits of feeds, into out: keeps what it made of the bytes up to the
// first line feed of cut, and ends the stretch there.  The widening keeps
// the bytes in order, so that is those bytes and a carriage return for
// each line feed among them.
inline bool keep_to_cut(stretch& job, std::uint64_t feeds, std::uint64_t cut)
{
    const int at = __builtin_ctzll(cut);
    const std::uint64_t up_to_cut = (std::uint64_t{2} << at) - 1;
    job.out += at + 1 + __builtin_popcountll(feeds & up_to_cut);
    job.s += at + 1;
    return true;
}

// The 64-byte step of the ways whose finder<ranges>, made from the start
// ranges, gives the bits of the line feeds (line_feeds) and of the start
// bytes (members) among the 64 bytes at p, and whose widen(s, feeds, out)
// stores the 64 bytes at s with each line feed (a bit of feeds) as CR LF,
// reading up to reads_past bytes past them (at least 16, for the start
// test) and writing up to 64 past what it makes.
template <template <int> class finder, char* (*widen)(const char*, std::uint64_t, char*), int reads_past = 16>
struct steps_of {
    template <int ranges>
    static bool run(stretch& job)
    {
        const finder<ranges> find(job.test.starts);
        while (job.stop - job.s >= 64 && job.end - job.s > 64 + reads_past) {
            std::uint64_t feeds = find.line_feeds(job.s);
            std::uint64_t cut = ranges > 0 && feeds ? feeds & find.members(job.s + 1) : 0;
            if (cut)
                cut = first_stop(job, job.s, cut);
            char* made = widen(job.s, feeds, job.out);
            if (cut)
                return keep_to_cut(job, feeds, cut);
            job.out = made;
            job.s += 64;
        }
        return copy_scalar(job);
    }
};

// A way's loop::run<ranges>, with the number of start ranges fixed, so
// that each count gets a loop of its own.
template <class loop>
bool by_range_count(stretch& job)
{
    switch (job.test.starts.count) {
    case 0: return loop::template run<0>(job);
    case 1: return loop::template run<1>(job);
    case 2: return loop::template run<2>(job);
    case 3: return loop::template run<3>(job);
    default: return loop::template run<4>(job);
    }
}

}  // namespace


}  // namespace line_copy

#endif
