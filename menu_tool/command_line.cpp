#include "command_line.h"

#include "diagnostics.h"
#include "names.h"
#include "output_file.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

bool starts_with(const std::string& word, const char* lead)
{
    return word.compare(0, std::char_traits<char>::length(lead), lead) == 0;
}

// -Wno-NAME and -Werror=NAME; false for a word of that form whose NAME is
// no warning, and for any other word.
bool take_warning_option(const std::string& word, warning_policy& policy)
{
    const char no[] = "-Wno-", as_error[] = "-Werror=";
    bool off = starts_with(word, no);
    if (!off && !starts_with(word, as_error))
        return false;
    std::optional<warning> w = warning_named(word.substr(off ? sizeof no - 1 : sizeof as_error - 1));
    if (!w)
        return false;
    if (off)
        policy.turn_off(*w);
    else
        policy.make_error(*w);
    return true;
}

// Takes one option word (and the word after it for "--prefix NAME");
// returns the complaint, or "" when the option was taken.
std::string take_option(int argc, char** argv, int& i, command_line& line)
{
    const std::string word = argv[i];
    if (word == "--help" || word == "-h")
        line.asked = command_line::help;
    else if (word == "--version")
        line.asked = command_line::version;
    else if (word == "-Werror")
        line.warnings.make_all_errors();
    else if (take_warning_option(word, line.warnings))
        ;
    else if (word == "--diagnostics-format=sarif" || word == "--diagnostics-format=text")
        line.sarif = word == "--diagnostics-format=sarif";
    else if (word == "--prefix" && i + 1 < argc)
        line.prefix = argv[++i];
    else if (starts_with(word, "--prefix="))
        line.prefix = word.substr(9);
    else if (word == "--prefix")
        return "option '--prefix' needs a NAME";
    else if (word == "--header" && i + 1 < argc)
        line.header = argv[++i];
    else if (starts_with(word, "--header="))
        line.header = word.substr(9);
    else if (word == "--header")
        return "option '--header' needs a FILE";
    else
        return "unknown option '" + word + "'";
    if (starts_with(word, "--prefix") && !is_c_identifier(line.prefix))
        return "--prefix '" + line.prefix + "' is not a C identifier";
    return "";
}

std::string names_complaint(std::size_t given)
{
    if (given == 0)
        return "no file names given, 2 expected";
    return std::to_string(given) + (given == 1 ? " file name given" : " file names given") + ", 2 expected";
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

}  // namespace

command_line parse_command_line(int argc, char** argv)
{
    command_line line;
    std::vector<std::string> names;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (options_end || !names.empty() || word == "-" || word.empty() || word[0] != '-') {
            names.push_back(word);
        } else if (word == "--") {
            options_end = true;
        } else if (std::string complaint = take_option(argc, argv, i, line); !complaint.empty()) {
            line.asked = command_line::refused;
            line.complaint = complaint;
            return line;
        }
    }
    if (line.asked != command_line::run)
        return line;
    if (names.size() != 2) {
        line.asked = command_line::refused;
        line.complaint = names_complaint(names.size());
        return line;
    }
    line.outline = names[0];
    line.output = names[1];
    // The header goes beside the tables, never into the same stream.
    if (!line.header.empty() && (line.header == line.output || names_standard_output(line.header))) {
        line.asked = command_line::refused;
        line.complaint = "--header '" + line.header + "' must name a file other than the output";
    }
    return line;
}

answer answer_without_run(const command_line& line, const tool_usage& tool)
{
    if (line.asked == command_line::version)
        return {"", std::string(tool.name) + " " + TOOLS_VERSION + "\n", EXIT_SUCCESS};
    if (line.asked == command_line::refused)
        return {std::string(tool.name) + ": " + terminal_safe(line.complaint) + "\n", tool.text, EXIT_FAILURE};
    return {"",
            std::string(tool.text) +
                "Options, before the file names:\n"
                "   --prefix NAME  start every generated identifier with NAME_\n" +
                (tool.write_header ? "   --header FILE  write to FILE a C header that declares the root\n" : "") +
                "   -Werror        fail, writing nothing, when there is a warning\n"
                "   -Werror=NAME   fail, writing nothing, when there is a warning NAME\n"
                "   -Wno-NAME      leave out the warning NAME\n"
                "   --diagnostics-format=sarif\n"
                "                  write warnings and errors to standard error as one SARIF log\n"
                "   -h, --help     print this text\n"
                "   --version      print the version\n"
                "A name of - means standard input or standard output.\n"
                "Warnings:" + warning_list() + "\n" +
                "The manual: man " + tool.name + "\n",
            EXIT_SUCCESS};
}
