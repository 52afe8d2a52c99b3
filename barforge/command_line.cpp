/*
 * Sorts the words into options and file names in one pass, then judges them together. Command
 * lines that start no run are answered here too, with an exit status that also reports whether the
 * text got out.
 */
#include "command_line.h"

#include "names.h"

#include <vector>

bool parse_command_line(int argc, char** argv, command_line& line)
{
    std::vector<std::string> names;
    bool options_end = false;
    bool prefixed = false;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        // The first name ends the options, so in "a.txt -Werror" the second word is the output
        // name. An empty word counts as a name, and is tested before word[0] is looked at.
        if (options_end || names.size() > 0 || word == "-" || word.empty() || word[0] != '-') {
            names.push_back(word);
        } else if (word == "--") {
            options_end = true;
        } else if (word == "--help") {
            line.help = true;
        } else if (word == "--version") {
            line.version = true;
        } else if (word == "-Werror") {
            line.warnings_fail = true;
        } else if (word == "--prefix" && i + 1 < argc) {
            // Takes the next word whatever it looks like. A --prefix with nothing after it matches
            // no branch and is refused.
            line.prefix = argv[++i];
            prefixed = true;
        } else if (word.compare(0, 9, "--prefix=") == 0) {
            line.prefix = word.substr(9);
            prefixed = true;
        } else {
            return false;
        }
    }
    // Comes before the count of names, so --help alone is usable; an unknown option has already
    // returned false.
    if (line.help || line.version)
        return true;
    // The prefixed flag tells "--prefix=", whose empty name is refused, from no prefix at all.
    if (names.size() != 2 || (prefixed && !is_c_identifier(line.prefix)))
        return false;
    line.outline = names[0];
    line.output = names[1];
    return true;
}

namespace {

// An answer that never reached standard output is no success.
int written_out()
{
    // The flush brings out errors still waiting in the buffer, and ferror remembers those of
    // earlier writes.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int answer_without_run(bool usable, const command_line& line, const tool_usage& tool)
{
    // The version wins when --help is given as well.
    if (usable && line.version) {
        std::printf("%s %s\n", tool.name, TOOLS_VERSION);
        return written_out();
    }
    std::fputs(tool.text, stdout);
    if (!usable)
        return 1;
    std::printf("Options, before the file names:\n"
                "   --prefix NAME  start every generated identifier with NAME_\n"
                "   -Werror        fail, writing nothing, when there is a warning\n"
                "   --help         print this text\n"
                "   --version      print the version\n"
                "A name of - means standard input or standard output.\n"
                "The manual: man %s\n",
                tool.name);
    return written_out();
}
