// The copy of a header's lines into the collection: every line feed
// widened to CR LF, stopping after the first line feed whose next line
// could stop the copy.  memchr finds the line feeds and the writer copies
// the lines between them, so a long line costs what a plain copy costs.
#ifndef HEADSKIM_LINE_COPY_H
#define HEADSKIM_LINE_COPY_H

#include "dos_text.h"

#include <cstddef>

namespace line_copy {

// The test of the line after a line feed: a line whose first byte is one
// of starts stops the copy, unless stops, given the n bytes of it at
// hand, says it does not.  Fewer than look_ahead bytes at hand cannot
// tell, and stop the copy, for the caller to look further.
struct stop_test {
    bool starts[256] = {};
    std::size_t look_ahead = 0;
    bool (*stops)(const char* line, std::size_t n) = nullptr;
};

// Writes n bytes to out, each line feed as CR LF, up to and including the
// first line feed whose next line (among the n) stops the copy by test;
// returns how many it took (all n once a write has failed).
std::size_t write_lines(dos_text::writer& out, const char* s, std::size_t n, const stop_test& test);

}  // namespace line_copy

#endif
