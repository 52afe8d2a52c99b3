// The run that barforge and barview share, from the command line to the
// exit status; they differ only in what they write of the menu.
#ifndef BARFORGE_MENU_TOOL_H
#define BARFORGE_MENU_TOOL_H

#include "command_line.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class built_menu;
struct run_watch;

// Writes what the tool makes of a built menu to out; false when a write
// failed.
using menu_writer = bool (*)(const built_menu& menu, std::FILE* out);

// What a run leaves for main to print, in order, and its exit status.
struct tool_report {
    struct piece {
        bool to_errors;  // standard error, else standard output
        std::string text;
    };
    std::vector<piece> pieces;
    int status = EXIT_SUCCESS;
};

// Answers a command line that asks for no run, or opens, builds the
// menu, writes it, closes, and reports what was found.  watch, when
// given, is kept up to date for the driver's last resorts.
tool_report run_menu_tool(const command_line& args, const tool_usage& usage, menu_writer write,
                          run_watch* watch = nullptr);

// For main: prints the report and gives the exit status, a failure when
// standard output could not take what was printed.
inline int print_report(const tool_report& report)
{
    for (const tool_report::piece& p : report.pieces) {
        // The tools' own lines come first where both streams are one.
        if (p.to_errors)
            std::fflush(stdout);
        std::fputs(p.text.c_str(), p.to_errors ? stderr : stdout);
    }
    bool printed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    return printed ? report.status : EXIT_FAILURE;
}

#endif
