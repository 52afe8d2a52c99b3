#include "command_line.h"

#include "diagnostics.h"
#include "names.h"
#include "output_file.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

bool starts_with(const std::string& word, const char* lead)
{
    return word.compare(0, std::char_traits<char>::length(lead), lead) == 0;
}

// The warning switches, as gcc takes them: -Werror, -Wno-error,
// -Werror=NAME, -Wno-error=NAME, -Wno-NAME, -WNAME, -Wall, -Wextra, -w.
// false for a word of none of these forms, or whose NAME is no warning;
// but a -Wno-NAME of no warning is taken, as gcc takes it, and noted.
bool take_warning_option(const std::string& word, command_line& line)
{
    warning_policy& policy = line.warnings;
    if (word == "-Werror" || word == "-Wno-error") {
        policy.make_all_errors(word == "-Werror");
        return true;
    }
    // Every warning starts on, so these leave each as it is.
    if (word == "-Wall" || word == "-Wextra")
        return true;
    if (word == "-w") {
        policy.leave_all_out();
        return true;
    }
    struct form {
        const char* lead;
        void (warning_policy::*apply)(warning);
    };
    // The longer leads first: -Wno-error=NAME is no -Wno-NAME.
    static const form forms[] = {
        {"-Werror=", &warning_policy::make_error},
        {"-Wno-error=", &warning_policy::make_no_error},
        {"-Wno-", &warning_policy::turn_off},
        {"-W", &warning_policy::turn_on},
    };
    for (const form& f : forms) {
        if (!starts_with(word, f.lead))
            continue;
        std::string name = word.substr(std::char_traits<char>::length(f.lead));
        std::optional<warning> w = warning_named(name);
        if (w) {
            (policy.*f.apply)(*w);
            return true;
        }
        if (f.apply != &warning_policy::turn_off || name.empty())
            return false;
        std::vector<std::string>& unknown = line.unknown_silencers;
        if (std::find(unknown.begin(), unknown.end(), word) == unknown.end())
            unknown.push_back(word);
        return true;
    }
    return false;
}

// How many letters must be added, dropped, changed or swapped with the
// next to make a into b.
std::size_t edit_distance(const std::string& a, const std::string& b)
{
    // Three rows of the table: the one before last, the last, this one.
    std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        last[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t changed = last[j - 1] + (a[i - 1] != b[j - 1]);
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, changed});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        before.swap(last);
        last.swap(row);
    }
    return last[b.size()];
}

}  // namespace

std::vector<option_spelling> option_spellings(const std::vector<output_option>& outputs)
{
    std::vector<option_spelling> all = {
        {"--prefix", true}, {"--sarif-output", true}, {"--input-charset", true}, {"--port", true},
        {"--diagnostics-format=sarif", false}, {"--diagnostics-format=text", false},
        {"--if-changed", false}, {"--serve", false}, {"--help", false}, {"--version", false},
        {"-Werror", false}, {"-Wno-error", false}, {"-Wall", false}, {"-Wextra", false},
    };
    for (const output_option& o : outputs)
        all.push_back({o.option, true});
    for (const char* lead : {"-W", "-Wno-", "-Werror=", "-Wno-error="})
        for (const warning_entry& e : warning_table)
            all.push_back({lead + std::string(e.name), false});
    return all;
}

namespace {

// The option that word most likely misspells, as gcc finds it: the
// fewest edits, and no more than a third of the longer spelling; "" for
// none that close.  An option that takes a value is matched by what
// stands before a "=" too.
std::string closest_option(const std::string& word, const std::vector<output_option>& outputs)
{
    const std::string lead = word.substr(0, word.find('='));
    std::string closest;
    std::size_t fewest = 0;
    for (const option_spelling& option : option_spellings(outputs)) {
        for (const std::string* typed : {&word, &lead}) {
            if (typed == &lead && !option.takes_value)
                continue;
            std::size_t edits = edit_distance(*typed, option.text);
            if (edits * 3 <= std::max(typed->size(), option.text.size()) && (closest.empty() || edits < fewest)) {
                closest = option.text;
                fewest = edits;
            }
        }
    }
    return closest;
}

std::string unknown_option(const std::string& word, const std::vector<output_option>& outputs)
{
    std::string meant = closest_option(word, outputs);
    return "unknown option '" + word + "'" + (meant.empty() ? "" : "; did you mean '" + meant + "'?");
}

// The complaint about a --prefix NAME, or "" for a good one.  C keeps the
// names that begin with "_" for itself.
std::string prefix_complaint(const std::string& prefix)
{
    if (!is_c_identifier(prefix))
        return "--prefix '" + prefix + "' is not a C identifier";
    if (prefix[0] == '_')
        return "--prefix '" + prefix + "' would begin every identifier with '_', which C reserves";
    return "";
}

// The complaint about a --port N, or "" for a good one, which is set.
std::string port_complaint(const std::string& word, int& port)
{
    long n = 0;
    for (char c : word) {
        n = c >= '0' && c <= '9' && n <= 65535 ? n * 10 + (c - '0') : 65536;
    }
    if (word.empty() || n > 65535)
        return "--port '" + word + "' is not a port number, 0 to 65535";
    port = static_cast<int>(n);
    return "";
}

// Takes the word after an option that needs one, as in "--prefix NAME",
// or the rest of "--prefix=NAME"; false when the option has no value.
bool take_value(int argc, char** argv, int& i, const char* option, std::string& value)
{
    const std::string word = argv[i];
    const std::size_t length = std::char_traits<char>::length(option);
    if (word == option && i + 1 < argc) {
        value = argv[++i];
        return true;
    }
    if (word.size() > length && starts_with(word, option) && word[length] == '=') {
        value = word.substr(length + 1);
        return true;
    }
    return false;
}

// --input-charset=NAME (or --input-charset NAME), as gcc's
// -finput-charset: true when word is that option, with the complaint, if
// any, in complaint.
bool take_charset_option(int argc, char** argv, int& i, command_line& line, std::string& complaint)
{
    const char option[] = "--input-charset";
    std::string name;
    if (!take_value(argc, argv, i, option, name)) {
        if (argv[i] != std::string(option))
            return false;
        complaint = "option '--input-charset' needs a NAME: utf-8 or cp437";
        return true;
    }
    if (std::optional<input_charset> charset = input_charset_named(name))
        line.charset = *charset;
    else
        complaint = "--input-charset '" + name + "' is neither utf-8 nor cp437";
    return true;
}

// Takes one option word (and the word after it for "--prefix NAME" and
// "--sarif-output FILE"); returns the complaint, or "" when the option was
// taken.
std::string take_option(int argc, char** argv, int& i, command_line& line, const std::vector<output_option>& outputs)
{
    const std::string word = argv[i];
    std::string port;
    std::string complaint;
    if (take_charset_option(argc, argv, i, line, complaint))
        return complaint;
    if (word == "--help" || word == "-h")
        line.asked = command_request::help;
    else if (word == "--version")
        line.asked = command_request::version;
    else if (take_warning_option(word, line))
        ;
    else if (word == "--diagnostics-format=sarif" || word == "--diagnostics-format=text")
        line.sarif = word == "--diagnostics-format=sarif";
    else if (take_value(argc, argv, i, "--sarif-output", line.sarif_output))
        return line.sarif_output.empty() ? "option '--sarif-output' needs a FILE" : "";
    else if (word == "--sarif-output")
        return "option '--sarif-output' needs a FILE";
    else if (take_value(argc, argv, i, "--prefix", line.prefix))
        return prefix_complaint(line.prefix);
    else if (word == "--prefix")
        return "option '--prefix' needs a NAME";
    else if (word == "--if-changed")
        line.if_changed = true;
    else if (word == "--serve")
        line.serve = true;
    else if (take_value(argc, argv, i, "--port", port))
        return port_complaint(port, line.port);
    else if (word == "--port")
        return "option '--port' needs a number";
    else
        return unknown_option(word, outputs);
    return "";
}

// Takes an option that names one of the tool's other outputs, with its
// FILE; false for a word that is none of them.
bool take_output_option(int argc, char** argv, int& i, const std::vector<output_option>& outputs,
                        command_line& line, std::string& complaint)
{
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const std::string option = outputs[k].option;
        std::string& file = line.more_outputs[k];
        if (take_value(argc, argv, i, outputs[k].option, file) || argv[i] == option) {
            if (file.empty())
                complaint = "option '" + option + "' needs a FILE";
            return true;
        }
    }
    return false;
}

std::string names_complaint(std::size_t given, std::size_t expected)
{
    const std::string wanted = ", " + std::to_string(expected) + " expected";
    if (given == 0)
        return "no file names given" + wanted;
    return std::to_string(given) + (given == 1 ? " file name given" : " file names given") + wanted;
}

// " bar-width, drop-down-height, ..." with a line break where it grows long.
std::string warning_list()
{
    std::string list, row;
    for (std::size_t i = 0; i < warning_count; ++i) {
        std::string item = std::string(" ") + warning_name(static_cast<warning>(i)) + (i + 1 < warning_count ? "," : ".");
        if (row.size() + item.size() > 70) {
            list += row + "\n  ";
            row.clear();
        }
        row += item;
    }
    return list + row;
}

// The --help lines of the options that name the tool's other outputs.
std::string more_outputs_help(const tool_usage& tool)
{
    std::string help;
    for (const output_option& o : tool.more_outputs)
        help += o.help;
    return help;
}

}  // namespace

command_line parse_command_line(int argc, char** argv, const std::vector<output_option>& more_outputs)
{
    command_line line;
    line.more_outputs.resize(more_outputs.size());
    std::vector<std::string> names;
    std::string option_after_names;  // the first word after a name that reads as an option
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        bool option = !options_end && word != "-" && !word.empty() && word[0] == '-';
        if (option && names.empty() && word == "--") {
            options_end = true;
            continue;
        }
        if (!option || !names.empty()) {
            if (option && option_after_names.empty())
                option_after_names = word;
            names.push_back(word);
            continue;
        }
        // Only the first complaint is said, but the rest of the line is
        // read still.
        std::string complaint;
        if (!take_output_option(argc, argv, i, more_outputs, line, complaint))
            complaint = take_option(argc, argv, i, line, more_outputs);
        if (!complaint.empty() && line.complaint.empty())
            line.complaint = complaint;
    }
    line.names = names;
    if (!line.complaint.empty())
        line.asked = command_request::refused;
    if (line.asked != command_request::run)
        return line;
    const std::size_t expected = line.serve ? 1 : 2;
    if (line.port >= 0 && !line.serve) {
        line.asked = command_request::refused;
        line.complaint = "--port goes with --serve alone";
        return line;
    }
    if (names.size() != expected) {
        line.asked = command_request::refused;
        line.complaint = names_complaint(names.size(), expected);
        if (!option_after_names.empty())
            line.hint = "options come before the file names, and '" + option_after_names + "' stands after them";
        return line;
    }
    // An empty name names no file, though a run would try to make one.
    if (names[0].empty() || (!line.serve && names[1].empty())) {
        line.asked = command_request::refused;
        line.complaint = names[0].empty() ? "the outline's name is empty" : "the output's name is empty";
        return line;
    }
    if (line.serve) {
        line.outline = names[0];
        // The page is served, and the outline read again and again.
        if (names_standard_output(line.outline)) {
            line.asked = command_request::refused;
            line.complaint = "--serve reads the outline again at each save, so it must be a file, not '-'";
        } else if (line.sarif || !line.sarif_output.empty()) {
            line.asked = command_request::refused;
            line.complaint = "--serve shows the diagnostics on the page and standard error, in no SARIF log";
            line.sarif = false;
            line.sarif_output.clear();
        }
        return line;
    }
    line.outline = names[0];
    line.output = names[1];
    // Standard output takes the output or the tool's own messages, never
    // another output.
    for (std::size_t k = 0; k < more_outputs.size(); ++k) {
        if (!line.more_outputs[k].empty() && names_standard_output(line.more_outputs[k])) {
            line.asked = command_request::refused;
            line.complaint = std::string(more_outputs[k].option) + " '" + line.more_outputs[k] +
                             "' must name a file other than the output";
        }
    }
    return line;
}

std::string help_text(const tool_usage& tool)
{
    return std::string(tool.text) +
        "Options, before the file names:\n"
        "   --prefix NAME  start every generated identifier with NAME_\n" +
        more_outputs_help(tool) +
        (tool.serves ? "   --serve        name the outline alone: serve its page on 127.0.0.1 and draw\n"
                       "                  it again at each save, until Ctrl-C\n"
                       "   --port N       serve on port N, 0 for any free one; without it 8437 or the\n"
                       "                  next free one\n"
                     : "") +
        "   -WNAME         give the warning NAME, as every warning is unless turned off\n"
        "   -Wno-NAME      leave out the warning NAME\n"
        "   -Werror        make every warning an error: the run fails and writes nothing\n"
        "   -Werror=NAME   make the warning NAME an error\n"
        "   -Wno-error, -Wno-error=NAME\n"
        "                  take that back, for every warning or for NAME; the later wins\n"
        "   -Wall, -Wextra taken as gcc's: every warning is on unless turned off\n"
        "   -w             leave out every warning, whatever else is said\n"
        "   --input-charset=NAME\n"
        "                  read the outline as utf-8 or as cp437, the default\n"
        "   --diagnostics-format=sarif\n"
        "                  write warnings and errors to standard error as one SARIF log\n"
        "   --sarif-output=FILE\n"
        "                  write that log to FILE, and the lines to standard error still\n"
        "   --if-changed   leave an output untouched when its bytes would stay the same\n"
        "   -h, --help     print this text\n"
        "   --version      print the version\n"
        "A name of - means standard input or standard output.\n"
        "Warnings:" + warning_list() + "\n" +
        "The manual: " + manual_of(tool.name) + "\n";
}

command_answer answer_without_run(const command_line& line, const tool_usage& tool)
{
    if (line.asked == command_request::version)
        return {"", version_text(tool.name), EXIT_SUCCESS};
    if (line.asked == command_request::refused) {
        std::string said = complaint_line(tool.name, line.complaint);
        if (!line.hint.empty())
            said += complaint_line(tool.name, line.hint);
        return {said, tool.text, EXIT_FAILURE};
    }
    return {"", help_text(tool), EXIT_SUCCESS};
}
