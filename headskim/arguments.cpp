#include "arguments.h"

#include "collector.h"

#include <cstring>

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

}  // namespace

headskim_arguments read_command_line(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        headskim_arguments line;
        line.asked = headskim_arguments::help;
        line.answer = "usage: headskim name.c | name.asm\n"
                      "Appends the header comment block of the source to headskim.out in this folder.\n"
                      "See man headskim for the details.\n";
        return line;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        headskim_arguments line;
        line.asked = headskim_arguments::version;
        line.answer = std::string("headskim ") + TOOLS_VERSION + "\n";
        return line;
    }
    std::string collection = "headskim.out";
    if (argc == 4 && (std::strcmp(argv[1], "-o") == 0 || std::strcmp(argv[1], "--output") == 0)) {
        collection = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc != 2)
        return refusal("no file name !!!",
                       "headskim: " + std::to_string(argc < 1 ? 0 : argc - 1) + " file names given, 1 expected\n");
    headskim_arguments line = read_name(argv[1]);
    // A refused word that looks like an option is most likely one.
    if (line.asked == headskim_arguments::refused && argv[1][0] == '-')
        line.complaint = "headskim: unknown option '" + shown_name(argv[1]) + "'\n";
    line.collection = collection;
    return line;
}
