#include "arguments.h"

#include "collector.h"

#include <cstring>
#include <vector>

namespace {

bool ends_with(const std::string& name, const char* suffix)
{
    std::size_t n = std::strlen(suffix);
    return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
}

headskim_arguments refusal(std::string answer, std::string complaint = {})
{
    headskim_arguments line;
    line.answer = std::move(answer);
    line.complaint = std::move(complaint);
    return line;
}

// The name checks, in their order: the first that fails gives its message.
headskim_arguments read_name(const std::string& name)
{
    if (name.size() < 3)
        return refusal("bad source filename\n");
    headskim_arguments line;
    line.asked = headskim_arguments::collect;
    line.source.name = name;
    if (ends_with(name, ".c"))
        return line;
    if (ends_with(name, ".asm")) {
        line.source.asm_source = true;
        return line;
    }
    return refusal("must be .c or .asm file\n");
}

// The command line without its -o FILE.
headskim_arguments read_words(const std::vector<char*>& words)
{
    const std::size_t n = words.size();
    if (n == 1 && (std::strcmp(words[0], "--help") == 0 || std::strcmp(words[0], "-h") == 0)) {
        headskim_arguments line;
        line.asked = headskim_arguments::help;
        line.answer = "usage: headskim [-o FILE] name.c | name.asm\n"
                      "Appends the header comment block of the source to headskim.out in this folder,\n"
                      "or to FILE with -o FILE (--output FILE).\n"
                      "See man headskim for the details.\n";
        return line;
    }
    if (n == 1 && std::strcmp(words[0], "--version") == 0) {
        headskim_arguments line;
        line.asked = headskim_arguments::version;
        line.answer = std::string("headskim ") + TOOLS_VERSION + "\n";
        return line;
    }
    if (n != 1)
        return refusal("no file name !!!", "headskim: " + std::to_string(n) + " file names given, 1 expected\n");
    headskim_arguments line = read_name(words[0]);
    // A refused word that looks like an option is most likely one.
    if (line.asked == headskim_arguments::refused && words[0][0] == '-')
        line.complaint = "headskim: unknown option '" + shown_name(words[0]) + "'\n";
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
            return refusal("no file name !!!", "headskim: option '" + option + "' needs a file name\n");
        if (!collection.empty())
            return refusal("no file name !!!", "headskim: option '" + option + "' given twice\n");
        collection = argv[++i];
    }
    headskim_arguments line = read_words(words);
    if (!collection.empty())
        line.collection = collection;
    return line;
}
