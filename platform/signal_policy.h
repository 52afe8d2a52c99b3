// How every tool meets the POSIX signals that would end it, in one place:
// it catches them with a handler of its own where their default action
// stands, and leaves alone what whoever started it chose: a signal
// ignored stays ignored, and a handler installed before the run (a
// sanitizer's, a host's) is kept.  A write past the file-size limit is a
// failed write with its message, not a signal: SIGXFSZ is ignored where
// its default action stands.  Windows has none of these signals; each tool
// there has a console control handler of its own.
#ifndef PLATFORM_SIGNAL_POLICY_H
#define PLATFORM_SIGNAL_POLICY_H

#include <csignal>

namespace signal_policy {

using handler = void (*)(int signal_number);  // an extern "C" function

enum class handling {
    holds_every_signal,  // every signal is blocked while the handler runs
    notes_again,         // a repeated signal finds the handler still there;
                         // a fault's (SIGSEGV and the like) goes with the
                         // first, so that the fault ends the process
};

// Installs on_signal, as handling says, for every signal whose default
// action ends the process and that a handler may catch, wherever that
// default stands; and ignores SIGXFSZ where its default stands.
void catch_ending_signals(handler on_signal, handling how);

// What a wait came to.
enum class waited { ready, timed_out, stopped, failed };

// Waits until the descriptor fd is ready for events (poll's POLLIN,
// POLLOUT), or only for the time where fd is negative, for at most
// timeout_ms milliseconds (with no end where negative); stopped once a
// handler has set noted, whether before the wait or during it.  The
// signals that would end the process are held from before noted is looked
// at, and the wait itself lets them in, atomically: none can be noted
// between the look and the wait, and so none is missed by a wait that
// then lasts for ever.  The process's signal mask is as before on return.
waited wait_for(int fd, short events, int timeout_ms, const volatile std::sig_atomic_t& noted);

// Ends the process by signal_number as its default action would, so that
// make sees an interrupted command; from a handler too.
[[noreturn]] void end_by(int signal_number);

}  // namespace signal_policy

#endif
