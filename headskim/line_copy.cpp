/*
 * Walks the bytes from line feed to line feed and tests a line only after writing the one before
 * it, so the first line goes out untested.
 */
#include "line_copy.h"

#include <cstring>

namespace line_copy {

std::size_t write_lines(dos_text::writer& out, const char* s, std::size_t n, const stop_test& test)
{
    const char* const end = s + n;
    for (const char* line = s; line < end && !out.failed();) {
        const void* lf = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        if (!lf) {
            // The rest of an unfinished line gets no line end.
            out.write(line, static_cast<std::size_t>(end - line));
            break;
        }
        const char* line_end = static_cast<const char*>(lf);
        out.put_line(line, static_cast<std::size_t>(line_end - line));
        line = line_end + 1;
        const auto at_hand = static_cast<std::size_t>(end - line);
        // A line feed as the last byte leaves nothing to test, and n is returned.
        if (at_hand > 0 && test.starts[static_cast<unsigned char>(*line)] &&
            (!test.stops || at_hand < test.look_ahead || test.stops(line, at_hand)))
            return out.failed() ? n : static_cast<std::size_t>(line - s);
    }
    return n;
}

}  // namespace line_copy
