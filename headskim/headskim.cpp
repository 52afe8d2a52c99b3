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

void collect(headskim_run& run, diagnostics& found)
{
    open_files(run, found);
    if (!found.error_count() && !*run.interrupted)
        append_entry(run, found);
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
    try {
        collect(run, found);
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
    console_report report;
    add_diagnostics(report, found, false);
    report.status = found.error_count() ? headskim_failure : EXIT_SUCCESS;
    // The status says what became of the entry, whether or not its
    // messages could be printed.
    return print_report(report, report.status);
}
