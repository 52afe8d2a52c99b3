#include "signal_policy.h"

#include <cerrno>
#include <cstdlib>

#include <poll.h>
#include <signal.h>

namespace signal_policy {

namespace {

// Every signal whose default action ends the process and that a handler
// may catch, as POSIX and the systems name them.  A list rather than every
// number: on some systems a number that Linux leaves free is a signal
// whose default is to be ignored (SIGINFO, SIGTHR).
const int ending[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
    SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// The signals that a fault raises: a handler that returns finds the fault
// again, so the default must be back by then.
const int faults[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

bool is_fault(int signal_number)
{
    for (int fault : faults)
        if (fault == signal_number)
            return true;
    return false;
}

// Only where the default action stands.
void set_if_default(int signal_number, const struct sigaction& action)
{
    struct sigaction before;
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_DFL &&
        !(before.sa_flags & SA_SIGINFO))
        sigaction(signal_number, &action, nullptr);
}

// Every signal that would end the process and that a handler may catch.
sigset_t ending_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : ending)
        sigaddset(&set, signal_number);
#ifdef SIGRTMIN
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        sigaddset(&set, signal_number);
#endif
    return set;
}

}  // namespace

void catch_ending_signals(handler on_signal, handling how)
{
    struct sigaction action = {};
    action.sa_handler = on_signal;
    if (how == handling::holds_every_signal)
        sigfillset(&action.sa_mask);
    else
        sigemptyset(&action.sa_mask);
    struct sigaction for_fault = action;
    if (how == handling::notes_again)
        for_fault.sa_flags = SA_RESETHAND;
    for (int signal_number : ending)
        set_if_default(signal_number, is_fault(signal_number) ? for_fault : action);
#ifdef SIGRTMIN
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        set_if_default(signal_number, action);
#endif
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    set_if_default(SIGXFSZ, ignore);
}

// ppoll (POSIX.1-2024) sets the mask and waits in one step.  A fault's
// signals are held too: nothing in here can fault.
waited wait_for(int fd, short events, int timeout_ms, const volatile std::sig_atomic_t& noted)
{
    const sigset_t held = ending_set();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &held, &before);
    struct pollfd ready = {fd, events, 0};
    struct timespec most = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    int n = -1;
    // A signal whose handler only returns, one of no tool's here, ends
    // the wait without a note: it goes on.
    while (!noted && (n = ppoll(&ready, fd < 0 ? 0 : 1, timeout_ms < 0 ? nullptr : &most, &before)) < 0 &&
           errno == EINTR) {
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return noted ? waited::stopped : n > 0 ? waited::ready : n == 0 ? waited::timed_out : waited::failed;
}

void end_by(int signal_number)
{
    struct sigaction by_default = {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    sigaction(signal_number, &by_default, nullptr);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
    std::_Exit(128 + signal_number);  // not reached: the signal ends the process
}

}  // namespace signal_policy
