// headskim's command line: one source name, with -o FILE (or --output
// FILE) to collect elsewhere; --help (or -h) or --version.
#ifndef HEADSKIM_ARGUMENTS_H
#define HEADSKIM_ARGUMENTS_H

#include <string>

// The run's source and mode.
struct source_choice {
    std::string name;  // as typed
    bool asm_source = false;
};

// What the command line asks for, with the texts the driver prints.  Its
// own name: barforge's command_line lives in the same test program.
struct headskim_arguments {
    enum kind {
        collect,  // source is set
        help,     // the usage is in answer, status 0
        version,  // the name and version are in answer, status 0
        refused,  // the message is in answer, status 255
    };
    kind asked = refused;
    source_choice source;
    std::string collection = "headskim.out";  // the file collected into
    std::string answer;     // for standard output, as it stands
    std::string complaint;  // what was wrong, for standard error first; may be empty
};

headskim_arguments read_command_line(int argc, char** argv);

#endif
