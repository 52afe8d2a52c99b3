#include "interrupt_rollback.h"

#include "collection_file.h"

#include <csignal>

#include <pthread.h>

namespace {

// The only state a signal handler can reach.
const collection_file* volatile interrupted_collection = nullptr;
pthread_t writing_thread;
struct sigaction taking_back = {};

extern "C" void take_back_and_end(int signal_number)
{
    // Every signal is held while the entry is taken back: a write there
    // past the file-size limit then fails, rather than end the process
    // before a collection that the run made is gone.
    sigset_t all, this_one;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    // Another thread (the reader's, in abort) gets here only while this
    // one may be writing: the writing thread takes the entry back, and this
    // one waits for the end.
    if (interrupted_collection && !pthread_equal(pthread_self(), writing_thread)) {
        sigaction(signal_number, &taking_back, nullptr);
        pthread_kill(writing_thread, signal_number);
        for (;;)
            sigsuspend(&all);
    }
    if (const collection_file* collection = interrupted_collection)
        collection->take_back();
    // The handler was reset to the default on entry: the signal raised
    // again ends the process as it would have, once it alone is let through.
    raise(signal_number);
    sigemptyset(&this_one);
    sigaddset(&this_one, signal_number);
    sigprocmask(SIG_UNBLOCK, &this_one, nullptr);
}

// Whether the signal's default action ends the process.  SIGKILL cannot be
// caught; the journal mends what it leaves.
bool ends_the_process(int signal_number)
{
    switch (signal_number) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
        return false;
    default:
        return true;
    }
}

}  // namespace

interrupt_rollback::interrupt_rollback(const collection_file& collection)
{
    interrupted_collection = &collection;
    writing_thread = pthread_self();
    struct sigaction& action = taking_back;
    action.sa_handler = take_back_and_end;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        struct sigaction before;
        // A signal ignored by whoever started us (nohup, a test) stays so:
        // a write past the size limit then fails and is reported.  The C
        // library keeps a few numbers for itself, and refuses them here.
        if (ends_the_process(signal_number) && sigaction(signal_number, &action, &before) == 0 &&
            before.sa_handler == SIG_IGN)
            sigaction(signal_number, &before, nullptr);
    }
}

interrupt_rollback::~interrupt_rollback()
{
    // The handler stays, but finds nothing to take back.
    interrupted_collection = nullptr;
}
