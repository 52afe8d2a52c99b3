// The command line that barforge and barview share: options first, then
// the outline and the output, "-" naming standard input or output.
#ifndef BARFORGE_COMMAND_LINE_H
#define BARFORGE_COMMAND_LINE_H

#include <cstdio>
#include <string>

struct command_line {
    bool help = false;
    bool version = false;
    bool warnings_fail = false;  // -Werror
    std::string prefix;          // --prefix NAME
    std::string outline;
    std::string output;
};

// False when the words do not make a usable command line: an unknown
// option, a --prefix that is no C identifier, or not exactly two names.
bool parse_command_line(int argc, char** argv, command_line& line);

// A tool's name and its usage text, three lines.
struct tool_usage {
    const char* name;
    const char* text;
};

// Answers a command line that asks for no run: prints the usage text for
// an unusable one, the usage and options for --help, the version for
// --version; returns the exit status.
int answer_without_run(bool usable, const command_line& line, const tool_usage& tool);

#endif
