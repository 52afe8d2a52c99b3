// 64 bytes a step in 16-byte registers, with one SSSE3 byte shuffle per 8
// bytes to widen the line feeds.  Built with -mssse3.
#include "line_copy_lanes.h"
#include "line_copy_shuffles.h"

#include <cstdint>

namespace line_copy {

bool copy_ssse3(stretch& job)
{
    return by_range_count<steps_of<range_test, widen_by_shuffles>>(job);
}

}  // namespace line_copy
