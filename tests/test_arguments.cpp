/*
 * Checks in-process how headskim's command line is read, without running the tool. Each row of two
 * tables holds the words after the program name and what should come back. read_words turns those
 * words into an argument count and vector for read_command_line, and the test body compares the
 * result with the row. The first table covers the source name and the answers to help, version and
 * refused lines; the second covers the option that names the collection.
 */
#include "arguments.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const auto collect = command_request::run;
const auto refused = command_request::refused;

// asm_source is compared only where result is collect, so the other rows carry false there as
// filler. The answer and the complaint are compared for every row, and both are empty when the
// line is accepted.
struct args_case {
    const char* name;
    std::vector<std::string> words;  // after the program name
    command_request result;
    std::string answer;
    std::string complaint;
    bool asm_source;
};

// The command line of these words after the program's name.
headskim_arguments read_words(std::vector<std::string> words)
{
    // words is a copy, so the row stays as it was. The name goes in before any pointer is taken,
    // since inserting can move the strings.
    words.insert(words.begin(), "headskim");
    std::vector<char*> argv;
    // By reference, because argv must point into words itself; a pointer into a loop copy would
    // dangle at the next turn.
    for (std::string& w : words)
        argv.push_back(&w[0]);
    return read_command_line(static_cast<int>(argv.size()), argv.data());
}

class CommandLine : public ::testing::TestWithParam<args_case> {};

TEST_P(CommandLine, AcceptsOneName)
{
    headskim_arguments line = read_words(GetParam().words);
    EXPECT_EQ(line.asked, GetParam().result);
    EXPECT_EQ(line.answer.text, GetParam().answer);
    EXPECT_EQ(line.answer.complaint, GetParam().complaint);
    // A refused line ends with 255, while help, version and a run all leave 0.
    EXPECT_EQ(line.answer.status, GetParam().result == refused ? 255 : 0);
    // Holds for refused rows too: no row of this table gives an output option, so the default name
    // stands.
    EXPECT_EQ(line.collection, "headskim.out");
    // A refused line, help or version has no source to compare. Each collect row here has exactly
    // one word, so words[0] is the name.
    if (GetParam().result == collect) {
        EXPECT_EQ(line.source.name, GetParam().words[0]);
        EXPECT_EQ(line.source.asm_source, GetParam().asm_source);
    }
}

const std::string usage = "usage: headskim [-o FILE] name.c | name.asm\n"
                          "Appends the header comment block of the source to headskim.out in this folder,\n"
                          "or to FILE with -o FILE (--output FILE).\n"
#ifdef _WIN32
                          "See doc\\headskim.txt in the tools' folder for the details.\n";
#else
                          "See man headskim for the details.\n";
#endif
const std::string version = std::string("headskim ") + TOOLS_VERSION + "\n";

// Refused words of one or two bytes get "bad source filename", longer ones the message about .c or
// .asm, and an unknown option adds a complaint to that. A leading dash alone refuses nothing:
// -old.c is a source. The count is checked ahead of help, so --help with a name is refused.
// Control bytes in a complaint come out in octal: ESC is 27, which is 0, 3, 3 and so prints as
// \033.
INSTANTIATE_TEST_SUITE_P(, CommandLine, ::testing::Values(
    args_case{"no_word", {}, refused, "no file name !!!", "headskim: 0 file names given, 1 expected\n", false},
    args_case{"two_words", {"a.c", "b.c"}, refused, "no file name !!!", "headskim: 2 file names given, 1 expected\n",
              false},
    args_case{"one_byte", {"c"}, refused, "bad source filename\n", "", false},
    args_case{"dot_c_alone", {".c"}, refused, "bad source filename\n", "", false},
    args_case{"three_bytes_c", {"x.c"}, collect, "", "", false},
    args_case{"three_bytes_other", {"x.h"}, refused, "must be .c or .asm file\n", "", false},
    args_case{"dot_asm_alone", {".asm"}, collect, "", "", true},
    args_case{"asm_source", {"mouse.asm"}, collect, "", "", true},
    args_case{"with_folder", {"src/dos/mouse.c"}, collect, "", "", false},
    args_case{"capital_c", {"MAIN.C"}, collect, "", "", false},
    args_case{"capital_asm", {"MOUSE.ASM"}, collect, "", "", true},
    args_case{"mixed_case_asm", {"Mouse.Asm"}, collect, "", "", true},
    args_case{"mixed_case_asm_inside", {"mouse.aSM"}, collect, "", "", true},
    args_case{"blank_and_capital_c", {"MENU BAR.C"}, collect, "", "", false},
    args_case{"dot_capital_asm_alone", {".ASM"}, collect, "", "", true},
    args_case{"capital_header", {"MENU.H"}, refused, "must be .c or .asm file\n", "", false},
    args_case{"capital_cpp", {"MAIN.CPP"}, refused, "must be .c or .asm file\n", "", false},
    args_case{"capital_c_no_dot", {"MAINC"}, refused, "must be .c or .asm file\n", "", false},
    args_case{"header", {"menu.h"}, refused, "must be .c or .asm file\n", "", false},
    args_case{"include_file", {"macros.inc"}, refused, "must be .c or .asm file\n", "", false},
    args_case{"cpp", {"main.cpp"}, refused, "must be .c or .asm file\n", "", false},
    args_case{"help", {"--help"}, command_request::help, usage, "", false},
    args_case{"short_help", {"-h"}, command_request::help, usage, "", false},
    args_case{"version", {"--version"}, command_request::version, version, "", false},
    args_case{"help_and_a_name", {"--help", "x.c"}, refused, "no file name !!!",
              "headskim: 2 file names given, 1 expected\n", false},
    args_case{"short_unknown_option", {"-x"}, refused, "bad source filename\n", "headskim: unknown option '-x'\n",
              false},
    args_case{"long_unknown_option", {"--verbose"}, refused, "must be .c or .asm file\n",
              "headskim: unknown option '--verbose'\n", false},
    args_case{"unknown_option_with_control_bytes", {"-\033[2J\a.h"}, refused, "must be .c or .asm file\n",
              "headskim: unknown option '-\\033[2J\\007.h'\n", false},
    args_case{"dash_name_of_a_source", {"-old.c"}, collect, "", "", false}),
    case_name());

// source and collection stay empty in refused rows, where the test does not look at them.
struct output_case {
    const char* name;
    std::vector<std::string> words;
    command_request result;
    std::string source, collection, complaint;
};

class OutputOption : public ::testing::TestWithParam<output_case> {};

TEST_P(OutputOption, NamesTheCollection)
{
    headskim_arguments line = read_words(GetParam().words);
    EXPECT_EQ(line.asked, GetParam().result);
    EXPECT_EQ(line.answer.complaint, GetParam().complaint);
    // Past this point the line was accepted; only then are the two names compared.
    if (GetParam().result != collect)
        return;
    EXPECT_EQ(line.source.name, GetParam().source);
    EXPECT_EQ(line.collection, GetParam().collection);
}

// The word after the option is its value and does not count as a source: "-o a" alone gives 0
// names, and "a.c -o a b.c" gives 2. An empty value is refused just as an absent one is, and the
// complaint repeats the option as it was spelled.
INSTANTIATE_TEST_SUITE_P(, OutputOption, ::testing::Values(
    output_case{"short_first", {"-o", "all.txt", "x.c"}, collect, "x.c", "all.txt", ""},
    output_case{"long_last", {"x.asm", "--output", "out/all.txt"}, collect, "x.asm", "out/all.txt", ""},
    output_case{"a_file_named_like_a_source", {"-o", "y.c", "x.c"}, collect, "x.c", "y.c", ""},
    output_case{"no_file", {"x.c", "-o"}, refused, "", "", "headskim: option '-o' needs a file name\n"},
    output_case{"empty_file", {"--output", "", "x.c"}, refused, "", "", "headskim: option '--output' needs a file name\n"},
    output_case{"twice", {"-o", "a", "-o", "b", "x.c"}, refused, "", "", "headskim: option '-o' given twice\n"},
    output_case{"no_source", {"-o", "a"}, refused, "", "", "headskim: 0 file names given, 1 expected\n"},
    output_case{"two_sources", {"a.c", "-o", "a", "b.c"}, refused, "", "",
                "headskim: 2 file names given, 1 expected\n"}),
    case_name());

}  // namespace
