#include "run_guard.h"

#include "run_files.h"

#include <cstdlib>
#include <new>

namespace {

// Held back while the run goes on, and given back once the heap is
// exhausted, so that there is still room to throw and to unwind.
void* reserve = nullptr;
const std::size_t reserve_size = 16 * 1024;

void give_back_reserve()
{
    std::free(reserve);
    reserve = nullptr;
    throw std::bad_alloc();
}

int out_of_memory(const run_watch& watch)
{
    std::fputs("Out of memory\n", watch.console);
    return EXIT_FAILURE;
}

}  // namespace

int run_guarded(int argc, char** argv, const tool_usage& usage)
{
    run_watch& watch = arm_run_guard();
    // Without the reserve there would be no room even to throw.
    reserve = std::malloc(reserve_size);
    if (!reserve)
        return out_of_memory(watch);
    std::set_new_handler(give_back_reserve);
    try {
        command_line args = parse_command_line(argc, argv, usage.more_outputs);
        // From here on, out of memory is said where the tool's messages
        // go, never into an output on standard output.
        watch.console = console_for(args.output);
        return print_report(run_menu_tool(args, usage, &watch));
    } catch (const std::bad_alloc&) {
        // Unwinding has closed the files and removed the temporary output.
        return out_of_memory(watch);
    }
}
