#include "block_pipe_platform.h"

#include <utility>

namespace dos_text {

// Windows has no signals to hold: its console events come on a thread of
// their own, which stops the writing thread before it takes anything back.
std::thread thread_without_signals(std::function<void()> body)
{
    return std::thread(std::move(body));
}

void pass_on_signals() {}

}  // namespace dos_text
