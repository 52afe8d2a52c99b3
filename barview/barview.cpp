// barview outline.txt preview.svg: draws the menu that barforge would
// generate, to see it before the host application is built.
#include "barforge.h"
#include "build.h"
#include "command_line.h"
#include "preview.h"
#include "run_files.h"

#include <cstdio>
#include <cstdlib>

const tool_usage usage = {"barview", "Usage: barview infile.txt outfile.svg\n"
                         "   draws the menu suggested by\n"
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

    // Open, build the menu as barforge does, draw, close.
    run_files files;
    bool ok = files.open(args.outline, args.output, run.found);
    ok = ok && build_menu(run, files.outline());
    ok = ok && !(args.warnings_fail && run.found.any(diagnostic::warning));
    if (ok) {
        write_preview(files.output(), run.menu_root);
        ok = files.commit(!std::ferror(files.output()), run.found);
    }

    print_diagnostics(run.found, files.console(), stderr);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
