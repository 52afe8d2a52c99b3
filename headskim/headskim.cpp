// headskim: the driver.  It reads the command line, runs the phases with
// the interrupt rollback armed while the entry is written, and prints.
#include "collector.h"
#include "diagnostics.h"
#include "interrupt_rollback.h"
#include "run.h"

#include <cstdio>

namespace {

const int status_error = 255;

bool collect(headskim_run& run, diagnostics& found)
{
    if (!open_files(run, found))
        return false;
    interrupt_rollback armed(run.collection);
    return append_entry(run, found);
}

}  // namespace

int main(int argc, char** argv)
{
    headskim_run run;
    diagnostics found;
    command asked = read_command_line(argc, argv, run.source, found);
    bool ok = asked == command::help || asked == command::version ||
              (asked == command::collect && collect(run, found));
    run.collection.release();
    print_diagnostics(found, stdout, stderr);
    return ok ? 0 : status_error;
}
