#include "interrupt.h"

#include "signal_policy.h"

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

void end_by(int signal_number)
{
    signal_policy::end_by(signal_number);
}
