// The byte loop: every processor's way, and the tail of the others.
#include "line_copy_ways.h"

namespace line_copy {

bool copy_scalar(stretch& job)
{
    const char* s = job.s;
    char* out = job.out;
    bool cut = false;
    for (; s < job.stop; ++s) {
        if (*s != '\n') {
            *out++ = *s;
            continue;
        }
        *out++ = '\r';
        *out++ = '\n';
        if (job.end - s > 1 && job.test.starts.has(static_cast<unsigned char>(s[1])) && line_stops(job, s + 1)) {
            ++s;
            cut = true;
            break;
        }
    }
    job.s = s;
    job.out = out;
    return cut;
}

}  // namespace line_copy
