// headskim: the driver.  It reads the command line, runs the phases with
// interrupting signals noted, and prints; the failures among the
// diagnostics set the status.
#include "arguments.h"
#include "diagnostics.h"
#include "interrupt.h"
#include "run.h"

#include <cstdio>
#include <new>

namespace {

const int status_error = 255;

// Whether the answer reached standard output whole.
bool answered(const std::string& answer)
{
    std::fputs(answer.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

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
    std::fputs(line.complaint.c_str(), stderr);
    if (line.asked != headskim_arguments::collect) {
        bool ok = answered(line.answer) && line.asked != headskim_arguments::refused;
        return ok ? 0 : status_error;
    }
    headskim_run run;
    run.source = line.source;
    run.collection_name = line.collection;
    // Noted from before the open: a signal there (a file-size limit that
    // the journal's record meets) takes back a collection just made, too.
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
    print_diagnostics(found, stdout, stderr);
    return found.error_count() ? status_error : 0;
}
