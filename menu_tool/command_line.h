// The command line that barforge and barview share: options first, then
// the outline and the output, "-" naming standard input or output.
#ifndef MENU_TOOL_COMMAND_LINE_H
#define MENU_TOOL_COMMAND_LINE_H

#include "charset.h"
#include "console_report.h"
#include "warnings.h"

#include <cstdio>
#include <string>
#include <vector>

class built_menu;

// Writes what a tool makes of a built menu to out; false when a write
// failed.
using menu_writer = bool (*)(const built_menu& menu, std::FILE* out);

// A file that a tool writes of the built menu: what messages call it
// ("the table"), and its writer.
struct tool_output {
    const char* role;
    menu_writer write;
};

// An option by which a tool writes one more file, as barforge's
// --header FILE.
struct output_option {
    const char* option;  // "--header"
    const char* help;    // its line in --help
    tool_output output;
};

// A tool's name and its usage text, three lines; what it writes to the
// file named second on its command line, chosen by that name; and the
// options that name its other outputs, at most two, since a run writes
// at most most_outputs files, the log among them.
struct tool_usage {
    const char* name;
    const char* text;
    tool_output (*output_for)(const std::string& name) = nullptr;
    std::vector<output_option> more_outputs = {};
    bool serves = false;  // takes --serve and --port
};

struct command_line {
    command_request asked = command_request::run;  // run: build the menu from outline into output
    std::string complaint;  // "unknown option '-x'", for a refused line
    std::string hint;       // what may help with the complaint; may be empty
    warning_policy warnings;
    // Each -Wno-NAME whose NAME is no warning, once, in order: taken, as gcc
    // takes them, and named only after a warning.
    std::vector<std::string> unknown_silencers;
    bool sarif = false;        // --diagnostics-format=sarif
    std::string sarif_output;  // --sarif-output FILE; empty for none
    std::string prefix;  // --prefix NAME
    bool serve = false;  // --serve, barview's alone: the outline alone is named
    int port = -1;       // --port N with --serve; -1: none given
    input_charset charset = input_charset::cp437;  // --input-charset=NAME
    bool if_changed = false;  // --if-changed
    std::vector<std::string> more_outputs;  // what the tool's output options name, in its order; "" for none
    std::string outline;
    std::string output;
    std::vector<std::string> names;  // every file name given, on a refused line too
};

// Reads every word, so that the options that say where the diagnostics
// go count even on a line that is refused.
// more_outputs: the options that name the tool's other outputs.
command_line parse_command_line(int argc, char** argv, const std::vector<output_option>& more_outputs = {});

// Every spelling of an option that a misspelt word may have meant, the
// switches of each warning and the tool's output options among them;
// takes_value for one that a value follows, as "--prefix NAME" or
// "--prefix=NAME".
struct option_spelling {
    std::string text;
    bool takes_value;
};

std::vector<option_spelling> option_spellings(const std::vector<output_option>& outputs);

// What --help prints: the usage, then every option and warning, then
// where the manual is.
std::string help_text(const tool_usage& tool);

// What the tool answers a command line that asks for no run: for a refused
// one the complaint, on standard error, then the usage; for --help the
// usage and the options; for --version the name and the version.
command_answer answer_without_run(const command_line& line, const tool_usage& tool);

#endif
