#include "menu_tool.h"

#include "menu.h"
#include "build.h"
#include "run_files.h"
#include "sarif.h"

namespace {

tool_report answered(const answer& a)
{
    tool_report report;
    if (!a.complaint.empty())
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

// The run's diagnostics for the console: the tool's own lines where its
// messages go, warnings and errors on standard error, as lines or as one
// SARIF log.  Nothing else goes to standard error beside a log, which holds
// the tool's own lines too.
tool_report reported(const diagnostics& found, bool messages_to_errors, const command_line& line,
                     const tool_usage& usage)
{
    tool_report report;
    for (const diagnostic& d : found.all()) {
        if (!is_console_line(d)) {
            if (!line.sarif)
                append_located_line(piece_for(report, true, found), d);
        } else if (!(line.sarif && messages_to_errors)) {
            piece_for(report, messages_to_errors, found) += d.text;
        }
    }
    if (line.sarif)
        report.pieces.push_back({true, sarif_log(found, usage.name)});
    report.status = found.error_count() == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    return report;
}

}  // namespace

tool_report run_menu_tool(const command_line& args, const tool_usage& usage, menu_writer write, run_watch* watch)
{
    if (args.asked != command_line::run)
        return answered(answer_without_run(args, usage));
    if (!args.header.empty() && !usage.write_header) {
        command_line refused = args;
        refused.asked = command_line::refused;
        refused.complaint = "unknown option '--header'";
        return answered(answer_without_run(refused, usage));
    }
    menu_run run(args.outline, args.prefix, args.warnings);

    // Open, build the menu, write, close: each step only when all before it
    // went well.  The output is put in place only by a clean run.
    run_files files;
    if (files.open(args.outline, args.output, run.found(), watch) &&
        (args.header.empty() || files.open_header(args.header, run.found(), watch))) {
        std::optional<built_menu> menu = build_menu(run, files.outline());
        if (menu) {
            bool written = write(*menu, files.output());
            files.commit(written, args.header.empty() || usage.write_header(*menu, files.header()), run.found());
        }
    }
    return reported(run.found(), files.console() == stderr, args, usage);
}
