#include "run_guard.h"

#include "run_files.h"

#include <csignal>
#include <initializer_list>
#include <unistd.h>

namespace {

// The only state the signal handler reaches.
run_watch watch;

// Every signal is blocked while it runs, so that a second one, even the
// same signal again, cannot end the process before the file is gone.  The
// handler stays in place until then: one reset on entry (SA_RESETHAND)
// would leave a moment before the mask takes hold in which a second
// signal, such as the one timeout sends to the whole group just after the
// first, finds the default action and ends the run with the file still
// there.
extern "C" void remove_and_end(int signal_number)
{
    for (const file_system::temporary_watch* temporary : {&watch.temporary, &watch.header_temporary, &watch.log_temporary})
        if (const char* name = temporary->load())
            unlink(name);
    // Raised again under the default action and unblocked, the signal
    // ends the process as it would have.
    struct sigaction by_default = {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    sigaction(signal_number, &by_default, nullptr);
    raise(signal_number);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
}

// Every signal whose default action ends the process and that a handler
// may catch.
const int terminating[] = {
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

// Only where the default action stands: a signal that whoever started us
// ignores stays ignored, and a handler set before us (a sanitizer's) stays.
void catch_if_default(int signal_number, const struct sigaction& action)
{
    struct sigaction before;
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_DFL &&
        !(before.sa_flags & SA_SIGINFO))
        sigaction(signal_number, &action, nullptr);
}

}  // namespace

run_watch& arm_run_guard()
{
    struct sigaction action = {};
    action.sa_handler = remove_and_end;
    action.sa_flags = 0;
    sigfillset(&action.sa_mask);
    for (int signal_number : terminating)
        catch_if_default(signal_number, action);
#ifdef SIGRTMIN
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        catch_if_default(signal_number, action);
#endif
    // A write past the file-size limit then fails with EFBIG, and the
    // run reports it as any failed write.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    catch_if_default(SIGXFSZ, ignore);
    return watch;
}
