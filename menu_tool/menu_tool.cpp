#include "menu_tool.h"

#include "menu.h"
#include "build.h"
#include "output_file.h"
#include "run_files.h"
#include "sarif.h"

#include <filesystem>
#include <system_error>

namespace {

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
console_report reported(const diagnostics& found, bool messages_to_errors, const command_line& line)
{
    console_report report;
    add_diagnostics(report, found, messages_to_errors, log_replaces_lines(line));
    report.status = found.error_count() == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    return report;
}

std::string working_folder()
{
    std::error_code failed;
    std::string folder = std::filesystem::current_path(failed).string();
    return failed ? std::string() : folder;
}

// Opens the file the command line names for the SARIF log, if any, before
// anything else is touched; false after the message when it cannot be
// written.  watch, when given, holds the name of its temporary.
bool open_log(const command_line& line, output_file& log, diagnostics& found, run_watch* watch)
{
    if (line.sarif_output.empty() || log.open(line.sarif_output, watch ? &watch->log_temporary : nullptr))
        return true;
    found.add(diagnostic::failure, "Couldn't open " + terminal_safe(line.sarif_output) + " to write, sorry.\n",
              line.sarif_output);
    return false;
}

// Adds the run's SARIF log to report, on standard error, or into the log
// file opened before the run, which is put in place whole.  Its own
// failure is said where the tool's messages go.
void add_log(console_report& report, const diagnostics& found, const command_line& line, const tool_usage& usage,
             output_file& log, std::FILE* console)
{
    if (!line.sarif && line.sarif_output.empty())
        return;
    std::string text = sarif_log(found, usage.name, working_folder());
    if (line.sarif_output.empty()) {
        report.say(true, text);
        return;
    }
    if (!log.stream())
        return;  // said already: it could not be opened
    if (std::fputs(text.c_str(), log.stream()) >= 0 && log.commit())
        return;
    report.say(console == stderr, "Couldn't write " + terminal_safe(line.sarif_output) + ", sorry.\n");
    report.status = EXIT_FAILURE;
}

// A refused command line: what was wrong, as lines or in the log, and
// then the usage.
console_report refused(const command_line& args, const tool_usage& usage, run_watch* watch)
{
    console_report report = answer_report(answer_without_run(args, usage), !log_replaces_lines(args));
    diagnostics found;
    found.add(diagnostic::failure, args.complaint);
    if (!args.hint.empty())
        found.add(diagnostic::message, args.hint);
    output_file log;
    if (!open_log(args, log, found, watch))
        report.say(true, found.all().back().text);
    add_log(report, found, args, usage, log, stderr);
    return report;
}

}  // namespace

console_report run_menu_tool(const command_line& args, const tool_usage& usage, menu_writer write, run_watch* watch)
{
    if (args.asked == command_request::refused)
        return refused(args, usage, watch);
    if (args.asked != command_request::run)
        return answer_report(answer_without_run(args, usage), true);
    if (!args.header.empty() && !usage.write_header) {
        command_line unknown = args;
        unknown.asked = command_request::refused;
        unknown.complaint = "unknown option '--header'";
        return refused(unknown, usage, watch);
    }
    menu_run run(args.outline, args.prefix, args.warnings, args.charset);

    // Open the log, the outline, the output and the header, build the menu,
    // write, close: each step only when all before it went well.  The
    // output is put in place only by a clean run, and is settled before the
    // log is written.
    output_file log;
    std::FILE* console = console_for(args.output);
    if (open_log(args, log, run.found(), watch)) {
        run_files files;
        if (files.open(args.outline, args.output, run.found(), watch) &&
            (args.header.empty() || files.open_header(args.header, run.found(), watch))) {
            std::optional<built_menu> menu = build_menu(run, files.outline());
            if (menu) {
                bool written = write(*menu, files.output());
                files.commit(written, args.header.empty() || usage.write_header(*menu, files.header()), run.found());
            }
        }
        console = files.console();
    }
    console_report report = reported(run.found(), console == stderr, args);
    add_log(report, run.found(), args, usage, log, console);
    return report;
}
