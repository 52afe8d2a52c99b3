#include "collector.h"
#include "dos_text.h"
#include "memory_file.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct args_case {
    const char* name;
    std::vector<std::string> words;  // after the program name
    int result;
    const char* console;
    int asm_mode;
};

class CommandLine : public ::testing::TestWithParam<args_case> {};

TEST_P(CommandLine, AcceptsOneCOrAsmName)
{
    reset_collector();
    std::vector<std::string> words = {"headskim"};
    words.insert(words.end(), GetParam().words.begin(), GetParam().words.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(&w[0]);
    ::testing::internal::CaptureStdout();
    int result = check_args(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), GetParam().console);
    EXPECT_EQ(result, GetParam().result);
    if (result == 0) {
        EXPECT_EQ(asm_mode, GetParam().asm_mode);
        EXPECT_STREQ(collect_name, "headskim.out");
    } else {
        EXPECT_EQ(collect_name, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::Values(
    args_case{"no_word", {}, 1, "no file name !!!", 0},
    args_case{"two_words", {"a.c", "b.c"}, 1, "no file name !!!", 0},
    args_case{"one_byte", {"c"}, 1, "bad source filename\n", 0},
    args_case{"dot_c_alone", {".c"}, 1, "bad source filename\n", 0},
    args_case{"three_bytes_c", {"x.c"}, 0, "", 0},
    args_case{"three_bytes_other", {"x.h"}, 1, "must be .c or .asm file\n", 0},
    args_case{"dot_asm_alone", {".asm"}, 0, "", 1},
    args_case{"asm_source", {"mouse.asm"}, 0, "", 1},
    args_case{"with_folder", {"src/dos/mouse.c"}, 0, "", 0},
    args_case{"capital_c", {"MAIN.C"}, 1, "must be .c or .asm file\n", 0},
    args_case{"capital_asm", {"MOUSE.ASM"}, 1, "must be .c or .asm file\n", 0},
    args_case{"header", {"menu.h"}, 1, "must be .c or .asm file\n", 0},
    args_case{"include_file", {"macros.inc"}, 1, "must be .c or .asm file\n", 0},
    args_case{"cpp", {"main.cpp"}, 1, "must be .c or .asm file\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct stop_case {
    const char* name;
    std::string line;
    bool stops_c;
    bool stops_asm;
};

class StopTests : public ::testing::TestWithParam<stop_case> {};

TEST_P(StopTests, LookAtTheLineStartOnly)
{
    const std::string& line = GetParam().line;
    EXPECT_EQ(stops_copy(line.data(), line.size(), false), GetParam().stops_c);
    EXPECT_EQ(stops_copy(line.data(), line.size(), true), GetParam().stops_asm);
}

INSTANTIATE_TEST_SUITE_P(Cases, StopTests, ::testing::Values(
    stop_case{"include", "#include <stdio.h>\n", true, true},
    stop_case{"includes_word", "#includes\n", true, true},
    stop_case{"bare_include", "#include", true, true},
    stop_case{"short_hash_line", "#inc\n", false, true},
    stop_case{"indented_include", "  #include <dos.h>\n", false, false},
    stop_case{"blank_after_hash", "# include <dos.h>\n", false, true},
    stop_case{"capital_include", "#INCLUDE <dos.h>\n", false, true},
    stop_case{"comment", "/* mouse */\n", false, true},
    stop_case{"semicolon_comment", "; mouse driver\n", false, false},
    stop_case{"lone_semicolon", ";\n", false, false},
    stop_case{"empty_line", "\n", false, false},
    stop_case{"label", "start:\n", false, true},
    stop_case{"tab_public", "\tpublic\t_mouse\n", false, true},
    stop_case{"tab_public_glued", "\tpublicity\n", false, true},
    stop_case{"two_tabs_public", "\t\tpublic _mouse\n", false, false},
    stop_case{"blanks_public", "    public _mouse\n", false, false},
    stop_case{"tab_PUBLIC", "\tPUBLIC _mouse\n", false, false},
    stop_case{"tab_TITLE", "\tTITLE mouse\n", false, true},
    stop_case{"tab_title", "\ttitle mouse\n", false, true},
    stop_case{"tab_Title", "\tTitle mouse\n", false, false},
    stop_case{"tab_model", "\t.MODEL LARGE\n", false, false},
    stop_case{"nul_first", std::string("\0code\n", 6), false, false},
    stop_case{"del_first", "\x7f" "code\n", false, false},
    stop_case{"high_byte_first", "\xe9t\xe9\n", false, false},
    stop_case{"tilde_first", "~x\n", false, true},
    stop_case{"bang_first", "!x\n", false, true},
    stop_case{"nul_inside_word", std::string("#incl\0ude\n", 10), false, true},
    stop_case{"nothing", "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

std::string collect(const std::string& source, bool asm_source)
{
    input_bytes in(source);
    output_bytes out;
    dos_text::reader reader(in.get());
    dos_text::writer writer(out.get());
    copy_header(reader, writer, asm_source);
    writer.flush();
    return out.text();
}

TEST(CopyHeader, LongLinesAreTestedAndCopiedWhole)
{
    // A comment line whose 1024th byte is a label character stays one line.
    std::string long_comment = ";" + std::string(1022, '-') + "X" + std::string(5000, 'y') + "\n";
    EXPECT_EQ(collect(long_comment + "code\n", true), long_comment.substr(0, long_comment.size() - 1) + "\r\n");
    std::string long_c = "/*" + std::string(3 * dos_text::reader::block, '*') + "*/\n";
    EXPECT_EQ(collect(long_c + "#include <dos.h>\nint x;\n", false), long_c.substr(0, long_c.size() - 1) + "\r\n");
}

TEST(CopyHeader, KeepsNulAndStopsAtCtrlZ)
{
    std::string with_nul("/* a\0b */\n#include\n", 19);
    EXPECT_EQ(collect(with_nul, false), std::string("/* a\0b */\r\n", 11));
    EXPECT_EQ(collect("/* a */\n/* b\x1a */\n", false), "/* a */\r\n/* b");
    EXPECT_EQ(collect("/* a */\r\n/* b */\r\n#include <x.h>\r\n", false), "/* a */\r\n/* b */\r\n");
}

}  // namespace
