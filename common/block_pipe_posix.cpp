#include "block_pipe_platform.h"

#include <csignal>
#include <ctime>
#include <utility>

#include <pthread.h>

namespace dos_text {

namespace {

// The thread that made this one, where this one was made without signals.
thread_local bool made_without_signals = false;
thread_local pthread_t its_writer;

}  // namespace

// The thread starts with the mask of the one that made it: every signal
// is held while it is made, so none can reach it even at its first step.
std::thread thread_without_signals(std::function<void()> body)
{
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
        std::thread made([body = std::move(body), writer = pthread_self()] {
            made_without_signals = true;
            its_writer = writer;
            body();
        });
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return made;
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        throw;
    }
}

// A signal sent to a thread that holds it would wait there unseen, and go
// when the thread ends.
void pass_on_signals()
{
    if (!made_without_signals)
        return;
    sigset_t all;
    sigfillset(&all);
    const timespec now = {0, 0};
    for (int signal_number; (signal_number = sigtimedwait(&all, nullptr, &now)) > 0;)
        pthread_kill(its_writer, signal_number);
}

}  // namespace dos_text
