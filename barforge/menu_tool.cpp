#include "menu_tool.h"

#include "barforge.h"
#include "build.h"
#include "run_files.h"

#include <cstdlib>

int run_menu_tool(const command_line& args, bool usable, const tool_usage& usage, menu_writer write,
                  run_watch* watch)
{
    // Check the arguments.
    if (!usable || args.help || args.version)
        return answer_without_run(usable, args, usage);
    menu_run run(args.outline);
    run.prefix = args.prefix;

    // Open, build the menu, write, close: each step only when all before it
    // went well, and under -Werror only without warnings.  The output is
    // put in place only by a clean run.
    run_files files;
    bool ok = files.open(args.outline, args.output, run.found, watch);
    ok = ok && build_menu(run, files.outline());
    ok = ok && !(args.warnings_fail && run.found.any(diagnostic::warning));
    ok = ok && files.commit(write(run, files.output()), run.found);

    print_diagnostics(run.found, files.console(), stderr);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
