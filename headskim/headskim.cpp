// headskim: the driver.  It reads the command line, runs the phases with
// the interrupt rollback armed while the entry is written, and prints.
#include "arguments.h"
#include "diagnostics.h"
#include "interrupt_rollback.h"
#include "run.h"

#include <cstdio>
#include <new>

namespace {

const int status_error = 255;

bool collect(headskim_run& run, diagnostics& found)
{
    // Armed before the open: a signal there (a file-size limit that the
    // journal's record meets) takes back a collection just made, too.
    interrupt_rollback armed(run.collection);
    return open_files(run, found) && append_entry(run, found);
}

// Whether the answer reached standard output whole.
bool answered(const std::string& answer)
{
    std::fputs(answer.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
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
    diagnostics found;
    bool ok = false;
    bool out_of_memory = false;
    try {
        ok = collect(run, found);
    } catch (const std::bad_alloc&) {
        // Nothing of the entry may stay: the rollback is no longer armed.
        run.collection.take_back();
        out_of_memory = true;
    }
    run.collection.release();
    print_diagnostics(found, stdout, stderr);
    if (out_of_memory)
        std::fputs("out of memory\n", stdout);
    return ok ? 0 : status_error;
}
