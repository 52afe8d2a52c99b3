#include "interrupt.h"

#include <cstdlib>

#include <signal.h>

namespace {

volatile std::sig_atomic_t noted = 0;

extern "C" void note_signal(int signal_number)
{
    noted = signal_number;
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

const volatile std::sig_atomic_t& note_interrupts()
{
    struct sigaction action = {};
    action.sa_handler = note_signal;
    // Without SA_RESTART a call that waits (a read of a FIFO source)
    // returns, and the run sees the note.  The handler goes with its first
    // signal: a fault (SIGSEGV and the like) then ends the process when it
    // comes again, and a second Ctrl-C does not wait for the take-back.
    action.sa_flags = SA_RESETHAND;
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
    return noted;
}

void end_by(int signal_number)
{
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    sigset_t this_one;
    sigemptyset(&this_one);
    sigaddset(&this_one, signal_number);
    sigprocmask(SIG_UNBLOCK, &this_one, nullptr);
    raise(signal_number);
    std::_Exit(128 + signal_number);  // not reached: each noted signal ends the process
}
