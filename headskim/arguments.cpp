#include "arguments.h"

#include "file_system.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char tool[] = "headskim";
const char usage[] = "usage: headskim [-o FILE] name.c | name.asm\n"
                     "Appends the header comment block of the source to headskim.out in this folder,\n"
                     "or to FILE with -o FILE (--output FILE).\n";

headskim_arguments answered(command_request asked, command_answer answer)
{
    headskim_arguments line;
    line.asked = asked;
    line.answer = std::move(answer);
    return line;
}

// The message on standard output, as it always was, after what was wrong
// on standard error, when that says more.
headskim_arguments refusal(std::string message, const std::string& complaint = {})
{
    return answered(command_request::refused,
                    {complaint.empty() ? "" : complaint_line(tool, complaint), std::move(message), headskim_failure});
}

// The name checks, in their order: the first that fails gives its message.
headskim_arguments read_name(const std::string& name)
{
    if (name.size() < 3)
        return refusal("bad source filename\n");
    headskim_arguments line;
    line.source.name = name;
    if (file_system::ends_in_any_case(name, ".c"))
        return line;
    if (file_system::ends_in_any_case(name, ".asm")) {
        line.source.asm_source = true;
        return line;
    }
    return refusal("must be .c or .asm file\n");
}

// The command line without its -o FILE.
headskim_arguments read_words(const std::vector<char*>& words)
{
    const std::size_t n = words.size();
    if (n == 1 && (std::strcmp(words[0], "--help") == 0 || std::strcmp(words[0], "-h") == 0))
        return answered(command_request::help, {"", usage + ("See " + manual_of(tool)) + " for the details.\n", EXIT_SUCCESS});
    if (n == 1 && std::strcmp(words[0], "--version") == 0)
        return answered(command_request::version, {"", version_text(tool), EXIT_SUCCESS});
    if (n != 1)
        return refusal("no file name !!!", std::to_string(n) + " file names given, 1 expected");
    headskim_arguments line = read_name(words[0]);
    // A refused word that looks like an option is most likely one.
    if (line.asked == command_request::refused && words[0][0] == '-')
        line.answer.complaint = complaint_line(tool, "unknown option '" + std::string(words[0]) + "'");
    return line;
}

bool is_output_option(const char* word)
{
    return std::strcmp(word, "-o") == 0 || std::strcmp(word, "--output") == 0;
}

}  // namespace

headskim_arguments read_command_line(int argc, char** argv)
{
    // -o FILE may stand before or after the source's name.
    std::string collection;
    std::vector<char*> words;
    for (int i = 1; i < argc; ++i) {
        if (!is_output_option(argv[i])) {
            words.push_back(argv[i]);
            continue;
        }
        const std::string option = argv[i];
        if (i + 1 >= argc || argv[i + 1][0] == '\0')
            return refusal("no file name !!!", "option '" + option + "' needs a file name");
        if (!collection.empty())
            return refusal("no file name !!!", "option '" + option + "' given twice");
        collection = argv[++i];
    }
    headskim_arguments line = read_words(words);
    if (!collection.empty())
        line.collection = collection;
    return line;
}
