#include "interrupt.h"

#include "signal_policy.h"

#include <algorithm>
#include <cerrno>

#include <limits.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The note the run reads between its writes.
volatile std::sig_atomic_t noted = 0;

extern "C" void note_signal(int signal_number)
{
    if (!noted)
        noted = signal_number;
}

}  // namespace

const volatile std::sig_atomic_t& note_interrupts()
{
    // Every wait of the run ends at the note, even one that would begin a
    // moment after it (signal_policy::wait_for); installed without
    // SA_RESTART, so that no other call starts again.  A signal repeated
    // (timeout sends its signal to the tool and then to its group) is
    // noted again, and the entry still goes; a fault's handler goes with
    // its first signal, so that the fault ends the process when it comes
    // again.
    signal_policy::catch_ending_signals(note_signal, signal_policy::handling::notes_again);
    return noted;
}

// Each write waits first, in the wait that the note ends, and takes no
// more than poll's readiness promises room for: a pipe's PIPE_BUF bytes.
bool say_unless_noted(const char* text, std::size_t n, bool to_errors)
{
    const int fd = to_errors ? STDERR_FILENO : STDOUT_FILENO;
    while (n > 0) {
        if (signal_policy::wait_for(fd, POLLOUT, -1, noted) != signal_policy::waited::ready)
            return false;
        ssize_t done = write(fd, text, std::min<std::size_t>(n, PIPE_BUF));
        if (done < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        if (done > 0) {
            text += done;
            n -= static_cast<std::size_t>(done);
        }
    }
    return true;
}

void end_by(int signal_number)
{
    signal_policy::end_by(signal_number);
}
