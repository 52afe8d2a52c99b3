#include "interrupt.h"

#include "signal_policy.h"

namespace {

// The note the run reads between its writes.
volatile std::sig_atomic_t noted = 0;

extern "C" void note_signal(int signal_number)
{
    noted = signal_number;
}

}  // namespace

const volatile std::sig_atomic_t& note_interrupts()
{
    // Installed without SA_RESTART, so that a call that waits (a read of a
    // FIFO source) returns and the run sees the note.  The handler goes
    // with its first signal: a fault (SIGSEGV and the like) then ends the
    // process when it comes again, and a second Ctrl-C does not wait for
    // the take-back.
    signal_policy::catch_ending_signals(note_signal, signal_policy::handling::once);
    return noted;
}

void end_by(int signal_number)
{
    signal_policy::end_by(signal_number);
}
