// headskim: the driver.  It reads the command line, runs the phases with
// interrupting signals noted, and prints; the failures among the
// diagnostics set the status.
#include "arguments.h"
#include "console_report.h"
#include "diagnostics.h"
#include "interrupt.h"
#include "run.h"

#include <cstdio>
#include <new>

namespace {

// Prints what was found so far, unless a signal ends the run meanwhile,
// and forgets it, counting its failures: the mend's notes as soon as it
// is done, the rest at the end.
void say_so_far(diagnostics& found, std::size_t& failures)
{
    console_report report;
    add_diagnostics(report, found, false);
    failures += found.error_count();
    for (const console_report::piece& p : report.pieces)
        if (!say_unless_noted(p.text.data(), p.text.size(), p.to_errors))
            break;
    found = diagnostics();
}

}  // namespace

int main(int argc, char** argv)
{
    headskim_arguments line = read_command_line(argc, argv);
    if (line.asked != command_request::run)
        return print_report(answer_report(line.answer), headskim_failure);
    headskim_run run;
    run.source = line.source;
    run.collection_name = line.collection;
    // Noted from before the open: a signal there takes back a collection
    // just made, too.
    run.interrupted = &note_interrupts();
    diagnostics found;
    std::size_t failures = 0;
    try {
        open_files(run, found);
        // What the mend did to the collection is said at once: a signal
        // from here on ends the run without a word.
        say_so_far(found, failures);
        if (!failures && !*run.interrupted)
            append_entry(run, found);
    } catch (const std::bad_alloc&) {
        run.collection.take_back();
        found.add(diagnostic::failure, "out of memory\n");
    }
    // A whole entry stays, and the run ends by its own status.
    if (int signal_number = *run.interrupted; signal_number && !run.collection.kept()) {
        run.collection.take_back();
        run.collection.release();
        end_by(signal_number);
    }
    run.collection.release();
    say_so_far(found, failures);
    // The status says what became of the entry, whether or not its
    // messages could be printed.
    return failures ? headskim_failure : EXIT_SUCCESS;
}
