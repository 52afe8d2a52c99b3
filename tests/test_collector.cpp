#include "collector.h"
#include "dos_text.h"
#include "memory_file.h"

#include "case_names.h"
#include "pseudo_random.h"
#include "stored_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

INSTANTIATE_TEST_SUITE_P(, StopTests, ::testing::Values(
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
    case_name());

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

struct copy_case {
    const char* name;
    bool asm_source;
    std::string source;
    std::string header;
};

class CopyHeader : public ::testing::TestWithParam<copy_case> {};

TEST_P(CopyHeader, CopiesUpToStop)
{
    EXPECT_EQ(collect(GetParam().source, GetParam().asm_source), GetParam().header);
}

const std::size_t block = dos_text::reader::block;
// A first line that fills the first block exactly, its line feed last.
const std::string whole_block = "/*" + std::string(block - 5, 'x') + "*/\n";
// The same edge in a CR LF source: the reader's block holds fewer bytes
// once the carriage returns are gone.
const std::string to_the_edge_crlf = "/*" + std::string(block - 9, 'x') + "*/\r\n";
// Odd first bytes on the lines around the first 64-byte edges.
const std::string odd_starts_asm = std::string(";\n\0;\n\x7f\n\x80\n\xff\n \n\t\n", 15) + std::string(40, ';') +
                                   "\n" + std::string(1, '\0') + "x\n\t.MODEL\n\x7fz\n\xfe\n";
const std::string long_comment = ";" + std::string(5000, '=') + "label" + std::string(3000, '-');
// A comment line whose 1024th byte is a label character stays one line.
const std::string comment_1024 = ";" + std::string(1022, '-') + "X" + std::string(5000, 'y');
const std::string three_blocks = "/*" + std::string(3 * block, '*') + "*/";
// A first line that leaves 3 bytes of the first block for the next line.
const std::string to_the_edge = "/*" + std::string(block - 8, 'x') + "*/\n";
const std::string to_the_edge_asm = ";" + std::string(block - 7, 'x') + "\n";

INSTANTIATE_TEST_SUITE_P(, CopyHeader, ::testing::Values(
    copy_case{"include_first", false, "#include <dos.h>\n/* late */\n", ""},
    copy_case{"indented_include_is_copied", false, "/* a */\n  #include <a.h>\n# include <b.h>\n#include <c.h>\nx\n",
              "/* a */\r\n  #include <a.h>\r\n# include <b.h>\r\n"},
    copy_case{"hash_lines_before_include", false, "#define A\n#if A\n/* # */\n#include <a.h>\n",
              "#define A\r\n#if A\r\n/* # */\r\n"},
    copy_case{"empty_line_before_label", true, "; a\n\nstart:\n; b\n", "; a\r\n\r\n"},
    copy_case{"empty_line_before_include", false, "/* a */\n\n#include <a.h>\n", "/* a */\r\n\r\n"},
    copy_case{"public_after_blanks_copied", true, "; x\n    public a\n\t\tpublic b\n\tpublic c\n; y\n",
              "; x\r\n    public a\r\n\t\tpublic b\r\n"},
    copy_case{"long_comment_line_whole", true, long_comment + "\n" + long_comment + "\ncode\n",
              long_comment + "\r\n" + long_comment + "\r\n"},
    copy_case{"label_byte_1024_in_a_comment", true, comment_1024 + "\ncode\n", comment_1024 + "\r\n"},
    copy_case{"line_of_three_blocks", false, three_blocks + "\n#include <dos.h>\nint x;\n", three_blocks + "\r\n"},
    copy_case{"include_across_the_block_edge", false, to_the_edge + "#include <a.h>\n/* late */\n",
              to_the_edge.substr(0, to_the_edge.size() - 1) + "\r\n"},
    copy_case{"public_across_the_block_edge", true, to_the_edge_asm + "\tpublic _m\n; late\n",
              to_the_edge_asm.substr(0, to_the_edge_asm.size() - 1) + "\r\n"},
    copy_case{"nul_kept_whole", false, std::string("/* a\0b */\n#include\n", 19), std::string("/* a\0b */\r\n", 11)},
    copy_case{"ctrl_z_ends_source", false, "/* a */\n/* b\x1a */\n", "/* a */\r\n/* b"},
    copy_case{"line_feed_last_in_block", false, whole_block + "#include <a.h>\n", whole_block.substr(0, block - 1) + "\r\n"},
    copy_case{"crlf_include_across_the_block_edge", false, to_the_edge_crlf + "#include <a.h>\r\n/* late */\r\n",
              to_the_edge_crlf},
    copy_case{"odd_first_bytes_copied", true, odd_starts_asm + "code\n", stored(odd_starts_asm)},
    copy_case{"crlf_source", false, "/* a */\r\n/* b */\r\n#include <x.h>\r\n", "/* a */\r\n/* b */\r\n"},
    copy_case{"include_cut_short_by_the_end", false, "/* a */\n#includ", "/* a */\r\n#includ"},
    copy_case{"public_cut_short_by_the_end", true, "; a\n\tpubli", "; a\r\n\tpubli"},
    // An editor's UTF-8 byte order mark is no part of the header and does
    // not hide the first line from the stop rule; one later on is text.
    copy_case{"bom_before_include", false, "\xEF\xBB\xBF#include <dos.h>\n/* late */\n", ""},
    copy_case{"bom_before_comment", false, "\xEF\xBB\xBF/* a */\n#include <dos.h>\n", "/* a */\r\n"},
    copy_case{"bom_before_label", true, "\xEF\xBB\xBFstart:\n; late\n", ""},
    copy_case{"bom_before_asm_comment", true, "\xEF\xBB\xBF; a\n\tpublic _m\n", "; a\r\n"},
    copy_case{"bom_alone", false, "\xEF\xBB\xBF", ""},
    copy_case{"bom_cut_short_is_text", false, "\xEF\xBB/* a */\n#include\n", "\xEF\xBB/* a */\r\n"},
    copy_case{"second_bom_is_text", false, "\xEF\xBB\xBF\xEF\xBB\xBF#include\n", "\xEF\xBB\xBF#include\r\n"},
    copy_case{"bom_on_a_later_line_is_text", false, "/* a */\n\xEF\xBB\xBF#include\n#include\n",
              "/* a */\r\n\xEF\xBB\xBF#include\r\n"}),
    case_name());

// Every pattern of line feeds in 8 bytes, and runs of them, at each
// offset of 16 bytes, in a header with no stop line: all of it is stored.
TEST(CopyHeaderLines, StoresEveryPatternOfLineFeeds)
{
    std::string text;
    for (int feeds = 0; feeds < 256; ++feeds)
        for (int i = 0; i < 8; ++i)
            text += feeds >> i & 1 ? '\n' : static_cast<char>('a' + i);
    text += std::string(200, '\n') + std::string(3, '\0') + "\n\xff\n";
    for (std::size_t lead = 0; lead < 16; ++lead) {
        std::string source = std::string(lead, '-') + text;
        EXPECT_EQ(collect(source, false), stored(source)) << lead << " bytes ahead";
    }
}

// Texts of line feeds at every density, of lines that stop the copy,
// lines that only begin as those do, and others: the copy stores every
// line up to the first that the stop rule stops at.
TEST(CopyHeaderLines, StopsAtTheFirstStopLine)
{
    const std::vector<std::string> pieces = {"#include", "#inc", "#", "\tpublic", "\tTITLE", "\tpub", "\t", ";",
                                             "x", " ", "/*", std::string(1, '\0'), "\xff", "\n", "\n", "\n"};
    pseudo_random next(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string source;
        std::size_t length = 1 + next(round % 100 == 0 ? 300000 : 400);
        std::uint32_t density = 1 + next(30);
        while (source.size() < length)
            source += next(density) == 0 ? "\n" : pieces[next(static_cast<std::uint32_t>(pieces.size()))];
        for (bool asm_source : {false, true}) {
            std::size_t stop = source.size();
            for (std::size_t at = 0; at < source.size(); at = source.find('\n', at) + 1) {
                if (stops_copy(source.data() + at, source.size() - at, asm_source)) {
                    stop = at;
                    break;
                }
                if (source.find('\n', at) == std::string::npos)
                    break;
            }
            ASSERT_EQ(collect(source, asm_source), stored(source.substr(0, stop)))
                << "round " << round << (asm_source ? ", asm" : ", C");
        }
    }
}

// A stop line whose first byte lands on every position near the edges of
// the 64-byte steps, of the writer's half block and of the reader's block,
// behind lines that might stop the copy or could not.
struct edge_case {
    const char* name;
    bool asm_source;
    std::string filler;  // a line repeated up to the stop line
    std::string stop_line;
};

class StopLineEdges : public ::testing::TestWithParam<edge_case> {};

// Filler lines that end just before offset; the last one is made longer
// to fit.
std::string lines_up_to(std::size_t offset, const std::string& filler)
{
    std::string lines;
    while (lines.size() + filler.size() <= offset)
        lines += filler;
    std::size_t left = offset - lines.size();
    if (lines.empty())
        return left ? std::string(left - 1, filler[0]) + "\n" : "";
    lines.insert(lines.size() - 1, left, 'x');
    return lines;
}

TEST_P(StopLineEdges, StopsExactlyThere)
{
    std::vector<std::size_t> offsets;
    for (std::size_t at = 0; at < 200; ++at)
        offsets.push_back(at);
    for (std::size_t at = block / 2 - 40; at < block / 2 + 8; ++at)
        offsets.push_back(at);
    for (std::size_t at = block - 8; at < block + 8; ++at)
        offsets.push_back(at);
    for (std::size_t at : offsets) {
        std::string before = lines_up_to(at, GetParam().filler);
        ASSERT_EQ(before.size(), at);
        std::string source = before + GetParam().stop_line + GetParam().filler;
        EXPECT_EQ(collect(source, GetParam().asm_source), stored(before)) << "stop line at " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(, StopLineEdges, ::testing::Values(
    edge_case{"c_after_plain_lines", false, "/\n", "#include <a.h>\n"},
    edge_case{"c_after_hash_lines", false, "#\n", "#include <a.h>\n"},
    edge_case{"c_after_longer_lines", false, "/* # a # */\n", "#include\n"},
    edge_case{"asm_label_after_comments", true, ";\n", "start:\n"},
    edge_case{"asm_public_after_tab_lines", true, "\t\n", "\tpublic _m\n"},
    edge_case{"asm_title_after_model_lines", true, "\t.MODEL ;\n", "\tTITLE m\n"}),
    case_name());

// Each of the 256 bytes first on a line, in the middle of a 64-byte step
// and just after its edge: the copy stops there exactly when the stop rule
// says so.
TEST(StopLineFirstBytes, FollowTheStopRule)
{
    for (bool asm_source : {false, true}) {
        std::string filler = asm_source ? ";\n" : "/\n";
        for (std::size_t at : {64u, 101u}) {
            std::string before = lines_up_to(at, filler);
            for (int b = 0; b < 256; ++b) {
                std::string line = std::string(1, static_cast<char>(b)) + (asm_source ? "public x\n" : "include x\n");
                if (b == '\n' || b == '\r' || b == dos_text::ctrl_z)
                    continue;
                bool stops = stops_copy(line.data(), line.size(), asm_source);
                std::string source = before + line + filler;
                EXPECT_EQ(collect(source, asm_source), stored(stops ? before : source))
                    << (asm_source ? "asm" : "C") << ", byte " << b << " at " << at;
            }
        }
    }
}

struct name_case {
    const char* name;
    std::string typed;
    std::string shown;
};

class BannerNames : public ::testing::TestWithParam<name_case> {};

TEST_P(BannerNames, HideControlBytes)
{
    EXPECT_EQ(banner_name(GetParam().typed), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(, BannerNames, ::testing::Values(
    name_case{"plain", "src/mouse.asm", "src/mouse.asm"},
    name_case{"forged_banner", "a\n\n---------************* fake.c", "a?\?---------************* fake.c"},
    name_case{"escape_sequence", "\x1b[31mred.c", "?[31mred.c"},
    name_case{"tab_cr_and_del", "a\tb\rc\x7f.c", "a?b?c?.c"},
    name_case{"unit_separator", "\x1f.c", "?.c"},
    name_case{"blank_tilde_and_high_bytes", " ~\x80\xe9\xff.c", " ~\x80\xe9\xff.c"}),
    case_name());

}  // namespace
