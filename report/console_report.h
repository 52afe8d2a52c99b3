// What a tool says on its console, in the one shape both tool families
// share: the phases and the command line build a report, and main alone
// prints it, with print_report.
#ifndef REPORT_CONSOLE_REPORT_H
#define REPORT_CONSOLE_REPORT_H

#include "diagnostics.h"

#include <cstdlib>
#include <string>
#include <vector>

// What a command line asks of a tool.
enum class command_request {
    run,      // do the tool's work
    help,     // -h, --help
    version,  // --version
    refused,  // the line was wrong, and the complaint says how
};

// What a tool answers a command line that asks for no run.
struct command_answer {
    std::string complaint;  // for standard error, complaint_line's; may be empty
    std::string text;       // for standard output, as it stands
    int status = EXIT_SUCCESS;
};

// The one form of a complaint about a command line, "TOOL: TEXT\n", with
// the text shown safely.
std::string complaint_line(const char* tool, const std::string& text);
// What --version prints: "TOOL VERSION\n".
std::string version_text(const char* tool);
// Where --help sends a reader, the manual that the platform has: "man
// TOOL", or on Windows the text that the archive carries in its doc folder.
std::string manual_of(const char* tool);

// The console lines of a run, in order, and its exit status.
struct console_report {
    struct piece {
        bool to_errors;  // standard error, else standard output
        std::string text;
    };
    std::vector<piece> pieces;
    int status = EXIT_SUCCESS;
    // Standard error carries an output, such as a SARIF log, whose loss
    // fails the run as standard output's does.
    bool errors_are_output = false;

    // The text that what goes to one stream next joins: the last piece's
    // when that goes to the same stream, so that a run of lines is printed
    // at once (standard error takes each piece as a write of its own).
    std::string& piece_for(bool to_errors);
    void say(bool to_errors, const std::string& text) { piece_for(to_errors) += text; }
};

// The answer as a report: the complaint, unless standard error is taken
// by something else, then the text.
console_report answer_report(const command_answer& answer, bool complaint_said = true);

// Adds the diagnostics to report: the tool's own lines to standard output,
// or to standard error when messages_to_errors, and the warnings and
// errors to standard error in the form compilers and editors know.  With
// errors_taken, nothing goes to standard error: a log there holds it all.
void add_diagnostics(console_report& report, const diagnostics& found, bool messages_to_errors,
                     bool errors_taken = false);

// For main: prints the report and gives its status, or failure_status
// when standard output (or standard error, where it carries an output)
// could not take what was printed.
int print_report(const console_report& report, int failure_status = EXIT_FAILURE);

#endif
