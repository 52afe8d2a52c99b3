// barforge outline.txt menu.c: the run driver.
#include "barforge.h"
#include "build.h"
#include "command_line.h"
#include "dos_text.h"
#include "emitter.h"
#include "run_files.h"

#include <cstdio>
#include <cstdlib>

const tool_usage usage = {"barforge", "Usage: barforge infile.txt outfile.c\n"
                          "   creates a c file with menu data structures suggested by\n"
                          "   what's in infile.txt\n"};

int main(int argc, char** argv)
{
    // Check the arguments.
    command_line args;
    bool usable = parse_command_line(argc, argv, args);
    if (!usable || args.help || args.version)
        return answer_without_run(usable, args, usage);
    menu_run run(args.outline);
    run.prefix = args.prefix;

    // Open, build the menu, emit, close: each step only when all before it
    // went well, and under -Werror only without warnings.  The table is
    // put in place only by a clean run.
    run_files files;
    bool ok = files.open(args.outline, args.output, run.found);
    ok = ok && build_menu(run, files.outline());
    ok = ok && !(args.warnings_fail && run.found.any(diagnostic::warning));
    if (ok) {
        dos_text::writer table(files.output());
        emit_tables(run, table);
        ok = files.commit(table.flush(), run.found);
    }

    print_diagnostics(run.found, files.console(), stderr);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
