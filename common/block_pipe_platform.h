// The platform's part of the block pipe: block_pipe.cpp puts it together
// once; block_pipe_posix.cpp or block_pipe_win32.cpp gives it.
#ifndef BLOCK_PIPE_PLATFORM_H
#define BLOCK_PIPE_PLATFORM_H

#include <functional>
#include <thread>

namespace dos_text {

// A thread running body that takes no signal.
std::thread thread_without_signals(std::function<void()> body);
// On that thread: a signal sent to it alone, which it holds, goes on to
// the thread that made it, as though sent there.
void pass_on_signals();

}  // namespace dos_text

#endif
