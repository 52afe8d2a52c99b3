#include "menu_tool.h"

#include "barforge.h"
#include "build.h"
#include "output_file.h"
#include "run_files.h"
#include "sarif.h"

#include <filesystem>
#include <system_error>

namespace {

tool_report answered(const answer& a, bool complaint_said)
{
    tool_report report;
    if (complaint_said && !a.complaint.empty())
        report.pieces.push_back({true, a.complaint});
    report.pieces.push_back({false, a.text});
    report.status = a.status;
    return report;
}

// The piece of report that text joins: the last one when it goes to the
// same stream, so that a run of lines is printed at once (standard error
// takes each piece as a write of its own).  A new piece has room for all
// of found, so that it is not copied as it grows (unless escapes make
// it longer).
std::string& piece_for(tool_report& report, bool to_errors, const diagnostics& found)
{
    if (report.pieces.empty() || report.pieces.back().to_errors != to_errors) {
        std::size_t most = 0;
        for (const diagnostic& d : found.all())
            most += located_length_hint(d);
        report.pieces.push_back({to_errors, {}});
        report.pieces.back().text.reserve(most);
    }
    return report.pieces.back().text;
}

// The log goes to standard error in place of the lines, unless a file
// takes it.
bool log_replaces_lines(const command_line& line)
{
    return line.sarif && line.sarif_output.empty();
}

// The run's diagnostics for the console: the tool's own lines where its
// messages go, warnings and errors on standard error, as lines or as one
// SARIF log.  Nothing else goes to standard error beside a log, which holds
// the tool's own lines too.
tool_report reported(const diagnostics& found, bool messages_to_errors, const command_line& line)
{
    tool_report report;
    bool lines = !log_replaces_lines(line);
    for (const diagnostic& d : found.all()) {
        if (!is_console_line(d)) {
            if (lines)
                append_located_line(piece_for(report, true, found), d);
        } else if (lines || !messages_to_errors) {
            piece_for(report, messages_to_errors, found) += d.text;
        }
    }
    report.status = found.error_count() == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    return report;
}

std::string working_folder()
{
    std::error_code failed;
    std::string folder = std::filesystem::current_path(failed).string();
    return failed ? std::string() : folder;
}

// Adds the run's SARIF log to report, on standard error or in the file the
// command line names, which is written whole or not at all.  watch, when
// given, holds the name of that file's temporary while it is written.
void add_log(tool_report& report, const diagnostics& found, const command_line& line, const tool_usage& usage,
             std::FILE* console, run_watch* watch)
{
    if (!line.sarif && line.sarif_output.empty())
        return;
    std::string log = sarif_log(found, usage.name, working_folder());
    if (line.sarif_output.empty()) {
        report.pieces.push_back({true, log});
        return;
    }
    output_file file;
    bool written = file.open(line.sarif_output, watch ? &watch->temporary : nullptr) &&
                   std::fputs(log.c_str(), file.stream()) >= 0 && file.commit();
    if (written)
        return;
    report.pieces.push_back({console == stderr, "Couldn't write " + terminal_safe(line.sarif_output) + ", sorry.\n"});
    report.status = EXIT_FAILURE;
}

// A refused command line: what was wrong, as lines or in the log, and
// then the usage.
tool_report refused(const command_line& args, const tool_usage& usage, run_watch* watch)
{
    tool_report report = answered(answer_without_run(args, usage), !log_replaces_lines(args));
    diagnostics found;
    found.add(diagnostic::failure, args.complaint);
    if (!args.hint.empty())
        found.add(diagnostic::message, args.hint);
    add_log(report, found, args, usage, stderr, watch);
    return report;
}

}  // namespace

tool_report run_menu_tool(const command_line& args, const tool_usage& usage, menu_writer write, run_watch* watch)
{
    if (args.asked == command_line::refused)
        return refused(args, usage, watch);
    if (args.asked != command_line::run)
        return answered(answer_without_run(args, usage), true);
    menu_run run(args.outline, args.prefix, args.warnings);

    // Open, build the menu, write, close: each step only when all before it
    // went well.  The output is put in place only by a clean run, and is
    // settled before the log is written.
    std::FILE* console;
    {
        run_files files;
        if (files.open(args.outline, args.output, run.found(), watch)) {
            std::optional<built_menu> menu = build_menu(run, files.outline());
            if (menu)
                files.commit(write(*menu, files.output()), run.found());
        }
        console = files.console();
    }
    tool_report report = reported(run.found(), console == stderr, args);
    add_log(report, run.found(), args, usage, console, watch);
    return report;
}
