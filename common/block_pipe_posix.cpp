#include "block_pipe.h"

#include <csignal>
#include <utility>

#include <pthread.h>

namespace dos_text {

// The thread starts with the mask of the one that made it: every signal
// is held while it is made, so none can reach it even at its first step.
std::thread thread_without_signals(std::function<void()> body)
{
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
        std::thread made(std::move(body));
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return made;
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        throw;
    }
}

}  // namespace dos_text
