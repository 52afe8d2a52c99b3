#include "run_guard.h"

#include "run_files.h"
#include "signal_policy.h"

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
    for (const output_target::temporary_watch& temporary : watch.temporaries)
        if (const char* name = temporary.load())
            unlink(name);
    signal_policy::end_by(signal_number);
}

}  // namespace

run_watch& arm_run_guard()
{
    signal_policy::catch_ending_signals(remove_and_end, signal_policy::handling::holds_every_signal);
    return watch;
}
