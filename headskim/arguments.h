// headskim's command line: one source name, with -o FILE (or --output
// FILE) to collect elsewhere; --help (or -h) or --version.
#ifndef HEADSKIM_ARGUMENTS_H
#define HEADSKIM_ARGUMENTS_H

#include "console_report.h"

#include <string>

// The run's source and mode.
struct source_choice {
    std::string name;  // as typed
    bool asm_source = false;
};

// The status of a run that failed, a refused command line included.
constexpr int headskim_failure = 255;

// What the command line asks for.  Its own name: barforge's command_line
// lives in the same test program.
struct headskim_arguments {
    command_request asked = command_request::run;  // run: collect source
    source_choice source;
    std::string collection = "headskim.out";  // the file collected into
    // For a line that asks for no run: the usage, the version, or for a
    // refused one the message, status 255.
    command_answer answer;
};

headskim_arguments read_command_line(int argc, char** argv);


#endif
