// What each way's unit gives the line copy: one function over a stretch.
//
// The vector units are built for instruction sets that not every
// processor has, so they call nothing inline from a shared header (the
// linker could keep their copy for every caller): only intrinsics, their
// own unnamed-namespace helpers, and copy_scalar for what is left.
#ifndef HEADSKIM_LINE_COPY_WAYS_H
#define HEADSKIM_LINE_COPY_WAYS_H

#include "line_copy.h"

namespace line_copy {

// One stretch of a copy: the bytes from s up to stop go to out, each line
// feed as CR LF, unless a line feed whose next byte (before end, which may
// lie past stop) is one of starts ends it early.  A vector way may write
// up to overrun bytes past what it makes.  The copy leaves s and out where
// it ended and tells whether it ended early.
struct stretch {
    static constexpr int overrun = 64;
    const char* s;
    const char* stop;
    const char* end;
    char* out;
    const byte_ranges& starts;
};

bool copy_scalar(stretch& job);
bool copy_sse2(stretch& job);
bool copy_ssse3(stretch& job);
bool copy_avx512(stretch& job);

}  // namespace line_copy

#endif
