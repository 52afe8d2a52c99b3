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

// What messages call the log among a run's outputs.
const char log_role[] = "the SARIF log";

// Adds the run's SARIF log to report, on standard error, or into the log
// file opened before the run, which is put in place whole; not where it
// could not be, or must not be, opened.  Its own failure is said where
// the tool's messages go.
void add_log(console_report& report, const diagnostics& found, const command_line& line, const tool_usage& usage,
             output_file& log, std::FILE* console)
{
    if (!line.sarif && line.sarif_output.empty())
        return;
    std::string text = sarif_log(found, usage.name, working_folder());
    if (line.sarif_output.empty()) {
        report.say(true, text);
        report.errors_are_output = true;
        return;
    }
    if (!log.stream())
        return;  // said already
    if (std::fputs(text.c_str(), log.stream()) >= 0 && log.commit(line.if_changed))
        return;
    report.say(console == stderr, "Couldn't write " + terminal_safe(line.sarif_output) + ", sorry.\n");
    report.status = EXIT_FAILURE;
}

// gcc's note on each -Wno-NAME of no warning, which is taken without a
// word unless the run says a warning or an error, which that option may
// have been meant to silence: on standard error after them, as lines or
// in the log.
void note_unknown_silencers(console_report& report, diagnostics& found, const command_line& line,
                            const tool_usage& usage)
{
    if (line.unknown_silencers.empty())
        return;
    bool warned = false;
    for (const diagnostic& d : found.all())
        warned = warned || d.level == diagnostic::warning || d.level == diagnostic::error;
    if (!warned)
        return;
    for (const std::string& word : line.unknown_silencers) {
        std::string note = "unrecognized command-line option '" + word +
                           "' may have been intended to silence earlier diagnostics";
        if (!log_replaces_lines(line))
            report.say(true, complaint_line(usage.name, "note: " + note));
        found.add(diagnostic::message, note);
    }
}

// Whether name may be a file that the command line names besides, as a
// file to read or to write: a refused line says nothing of which is which.
bool names_a_given_file(const command_line& args, const std::string& name)
{
    std::vector<std::string> given = args.names;
    given.insert(given.end(), args.more_outputs.begin(), args.more_outputs.end());
    for (const std::string& other : given)
        if (!other.empty() && may_be_one_file(other, name))
            return true;
    return false;
}

// A refused command line: what was wrong, as lines or in the log, and
// then the usage.  The log is not written over a file the line names.
console_report refused(const command_line& args, const tool_usage& usage, run_watch* watch)
{
    console_report report = answer_report(answer_without_run(args, usage), !log_replaces_lines(args));
    diagnostics found;
    found.add(diagnostic::failure, args.complaint);
    if (!args.hint.empty())
        found.add(diagnostic::message, args.hint);
    output_file log;
    if (!args.sarif_output.empty() && !names_a_given_file(args, args.sarif_output) &&
        !open_output(log, args.sarif_output, found, watch ? &watch->temporaries.back() : nullptr))
        report.say(true, found.all().back().text);
    add_log(report, found, args, usage, log, stderr);
    return report;
}

// The files the run writes: what the tool writes to the file named
// second, those its options name, and the log.
std::vector<run_output> outputs_of(const command_line& args, const tool_usage& usage)
{
    std::vector<run_output> outputs = {{args.output, usage.output_for(args.output)}};
    for (std::size_t k = 0; k < usage.more_outputs.size(); ++k)
        if (!args.more_outputs[k].empty())
            outputs.push_back({args.more_outputs[k], usage.more_outputs[k].output});
    if (!args.sarif_output.empty())
        outputs.push_back({args.sarif_output, {log_role, nullptr}});
    return outputs;
}

}  // namespace

console_report run_menu_tool(const command_line& args, const tool_usage& usage, run_watch* watch)
{
    // barforge refuses barview's --serve and --port as options it does not
    // know.
    const char* foreign = usage.serves ? nullptr : args.serve ? "--serve" : args.port >= 0 ? "--port" : nullptr;
    if (foreign) {
        command_line unknown = args;
        unknown.asked = command_request::refused;
        unknown.complaint = std::string("unknown option '") + foreign + "'";
        unknown.hint.clear();
        return refused(unknown, usage, watch);
    }
    if (args.asked == command_request::refused)
        return refused(args, usage, watch);
    if (args.asked != command_request::run)
        return answer_report(answer_without_run(args, usage), true);
    menu_run run(args.outline, args.prefix, args.warnings, args.charset);

    // Open the outline and the files, build the menu, write, close: each
    // step only when all before it went well.  The outputs are put in
    // place only by a clean run, and are settled before the log is
    // written.
    run_files files;
    if (files.open(args.outline, outputs_of(args, usage), run.found(), watch)) {
        std::optional<built_menu> menu = build_menu(run, files.outline());
        if (menu)
            files.write(*menu, args.if_changed, run.found());
    }
    console_report report = reported(run.found(), files.console() == stderr, args);
    note_unknown_silencers(report, run.found(), args, usage);
    add_log(report, run.found(), args, usage, files.log(), files.console());
    return report;
}
