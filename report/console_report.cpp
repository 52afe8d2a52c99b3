/*
 * Turns answers and diagnostics into an ordered list of text pieces, each marked for standard
 * output or standard error. Nothing is written until print_report goes through the list, and the
 * exit status depends on that writing too.
 */
#include "console_report.h"

#include <cstdio>

std::string complaint_line(const char* tool, const std::string& text)
{
    std::string line = std::string(tool) + ": ";
    append_terminal_safe(line, text);
    line += '\n';
    return line;
}

std::string version_text(const char* tool)
{
    return std::string(tool) + " " + TOOLS_VERSION + "\n";
}

std::string manual_of(const char* tool)
{
#ifdef _WIN32
    return std::string("doc\\") + tool + ".txt in the tools' folder";
#else
    return std::string("man ") + tool;
#endif
}

std::string& console_report::piece_for(bool to_errors)
{
    // Text for the same stream joins the last piece, and a change of stream starts a new one,
    // which keeps the order between the two.
    if (pieces.empty() || pieces.back().to_errors != to_errors)
        pieces.push_back({to_errors, {}});
    return pieces.back().text;
}

console_report answer_report(const command_answer& answer, bool complaint_said)
{
    console_report report;
    if (complaint_said && !answer.complaint.empty())
        report.say(true, answer.complaint);
    report.say(false, answer.text);
    report.status = answer.status;
    return report;
}

void add_diagnostics(console_report& report, const diagnostics& found, bool messages_to_errors, bool errors_taken)
{
    for (const diagnostic& d : found.all()) {
        if (!is_console_line(d)) {
            // Once the errors are taken, located lines are dropped, and the other lines stay only
            // if they go to standard output.
            if (!errors_taken)
                append_located_line(report.piece_for(true), d);
        } else if (!errors_taken || !messages_to_errors) {
            report.say(messages_to_errors, d.text);
        }
    }
}

int print_report(const console_report& report, int failure_status)
{
    for (const console_report::piece& p : report.pieces) {
        // The tools' own lines come first where both streams are one.
        if (p.to_errors)
            std::fflush(stdout);
        std::fputs(p.text.c_str(), p.to_errors ? stderr : stdout);
    }
    // A flush can succeed after an earlier write has failed, so the stream's error mark is checked
    // as well.
    bool printed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (report.errors_are_output)
        printed = std::fflush(stderr) == 0 && !std::ferror(stderr) && printed;
    return printed ? report.status : failure_status;
}
