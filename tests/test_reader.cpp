#include "file_system.h"
#include "outline_run.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One line per top-level item: name=text, then its sub-items in brackets.
std::string dump(const pull_node* top)
{
    std::string out;
    for (const pull_node* item : chain_of(top)) {
        out += std::string(item->name) + "=" + item->text;
        if (item->children) {
            out += " [";
            for (const pull_node* sub : chain_of(item->children))
                out += std::string(sub == item->children ? "" : ", ") + sub->name + "=" + sub->text;
            out += "]";
        }
        out += "\n";
    }
    return out;
}

struct reader_case {
    const char* name;
    std::string outline;
    std::string tree;
    std::string console;
    std::vector<std::string> warnings = {};
};

class ReadingOutline : public ::testing::TestWithParam<reader_case> {};

TEST_P(ReadingOutline, Tree)
{
    menu_run run;
    pull_node* top = read_from(run, GetParam().outline);
    EXPECT_EQ(messages_of(run), GetParam().console);
    EXPECT_EQ(dump(top), GetParam().tree);
    EXPECT_EQ(run.failed(), !GetParam().console.empty());
    std::vector<std::string> warnings;
    for (const std::string& f : findings_of(run))
        if (f.find(": warning: ") != std::string::npos)
            warnings.push_back(f);
    EXPECT_EQ(warnings, GetParam().warnings);
}

const std::string ten_lines =
    "# demo menu\nFile\n    New\n    Open file\n\tQuit\nEdit\n  Undo\nHelp\n Go\n\n";
const std::string ten_lines_tree =
    "fil_pull=File [fil_new_pull=New, fil_ope_pull=Open file, fil_qui_pull=Quit]\n"
    "edi_pull=Edit [edi_und_pull=Undo]\n"
    "hel_pull=Help [hel_go_pull=Go, hel__pull=]\n";

std::string crlf(std::string s)
{
    for (std::size_t at = 0; (at = s.find('\n', at)) != std::string::npos; at += 2)
        s.insert(at, 1, '\r');
    return s;
}

INSTANTIATE_TEST_SUITE_P(, ReadingOutline, ::testing::Values(
    reader_case{"ten_line_example", ten_lines, ten_lines_tree, ""},
    reader_case{"crlf_reads_like_lf", crlf(ten_lines), ten_lines_tree, ""},
    reader_case{"empty", "", "", ""},
    reader_case{"comments_only", "# one\n#two\n#", "", ""},
    reader_case{"indented_hash_is_text", "File\n  #1 recent\n", "fil_pull=File [fil_#1 _pull=#1 recent]\n", ""},
    reader_case{"hash_inside_top_is_text", "C#\n", "c#_pull=C#\n", ""},
    reader_case{"blank_lines_are_empty_items", "File\n\n \t \n", "fil_pull=File [fil__pull=, fil__pull=]\n", ""},
    reader_case{"any_indentation_one_level", "File\n Open\n\tSave\n\t\tQuit\n",
                "fil_pull=File [fil_ope_pull=Open, fil_sav_pull=Save, fil_qui_pull=Quit]\n", ""},
    reader_case{"trailing_white_cut_inner_kept", "File \t\v\f\n  Save  As \t\n", "fil_pull=File [fil_sav_pull=Save  As]\n", ""},
    reader_case{"same_prefix_same_name", "File\nFILM\n", "fil_pull=File\nfil_pull=FILM\n", ""},
    reader_case{"digits_and_punctuation_in_name", "3-D View\n", "3-d_pull=3-D View\n", ""},
    reader_case{"high_byte_starts_top_level", "\xe9t\xe9\n", "\xe9t\xe9_pull=\xe9t\xe9\n", ""},
    reader_case{"short_prefixes", "Help\n Go\n", "hel_pull=Help [hel_go_pull=Go]\n", ""},
    reader_case{"last_line_without_line_feed", "File\n Quit", "fil_pull=File [fil_qui_pull=Quit]\n", ""},
    reader_case{"ctrl_z_ends_outline", "File\n Open\x1a\n Quit\nHelp\n", "fil_pull=File [fil_ope_pull=Open]\n", ""},
    reader_case{"nul_ends_text", std::string("File\n Op\0en  \n Quit\n", 20),
                "fil_pull=File [fil_op_pull=Op, fil_qui_pull=Quit]\n", "",
                {"2:4: warning: a NUL byte ends the text; 4 bytes after it are dropped [-Wnul-byte]"}},
    reader_case{"nul_first_is_top_level", std::string("\0File\r\n", 7), "_pull=\n", "",
                {"1:1: warning: a NUL byte ends the text; 4 bytes after it are dropped [-Wnul-byte]"}},
    reader_case{"nul_ends_a_long_line_once", "File\n A" + std::string(1, '\0') + std::string(70000, 'b') + '\0' + "\n",
                "fil_pull=File [fil_a_pull=A]\n", "",
                {"2:3: warning: a NUL byte ends the text; 70001 bytes after it are dropped [-Wnul-byte]"}},
    reader_case{"nul_in_a_comment_is_skipped", std::string("#\0\nFile\n", 8), "fil_pull=File\n", ""},
    reader_case{"indented_first_item_heads_the_bar", "  Open\n  Save\nFile\n Quit\n",
                "ope_pull=Open [ope_sav_pull=Save]\nfil_pull=File [fil_qui_pull=Quit]\n", ""},
    reader_case{"blank_first_line_heads_the_bar", "# c\n\nFile\n", "_pull=\nfil_pull=File\n", ""},
    reader_case{"a_long_line_is_one_item", "File\n " + std::string(300, 'o') + " x\n",
                "fil_pull=File [fil_ooo_pull=" + std::string(300, 'o') + " x]\n", ""},
    reader_case{"line_of_255_is_one_item", std::string(255, 'L') + "\n", "lll_pull=" + std::string(255, 'L') + "\n", ""},
    reader_case{"text_too_long_for_pool", "File\n" + std::string(8200, 't') + "\nHelp\n", "fil_pull=File\n",
                "Too many strings\n"},
    reader_case{"trailing_white_cut_before_fit", std::string(8000, 'w') + std::string(1 << 20, ' ') + "\nAfter\n",
                "www_pull=" + std::string(8000, 'w') + "\naft_pull=After\n", ""},
    reader_case{"white_then_text_past_pool", std::string(8000, 'w') + std::string(1 << 20, ' ') + "b\n", "",
                "Too many strings\n"},
    // Lines longer than the reader's block, which the reader scans a
    // block at a time.
    reader_case{"white_past_a_block_then_text", "File\n" + std::string((1 << 20) + 100, ' ') + "x \n Quit\n",
                "fil_pull=File [fil_x_pull=x, fil_qui_pull=Quit]\n", ""},
    reader_case{"text_then_white_past_a_block", "File\n x\ty" + std::string((1 << 20) + 5, ' ') + "\t\v\n Quit\n",
                "fil_pull=File [fil_x\ty_pull=x\ty, fil_qui_pull=Quit]\n", ""},
    reader_case{"inner_white_past_a_block_keeps_what_fits", "F\n a" + std::string(3 << 20, ' ') + "b\nH\n", "f_pull=F\n",
                "Too many strings\n"},
    reader_case{"nul_past_a_block_of_white", "File\n" + std::string((1 << 20) + 7, ' ') + '\0' + "abc \n Quit\n",
                "fil_pull=File [fil__pull=, fil_qui_pull=Quit]\n", "",
                {"2:1048584: warning: a NUL byte ends the text; 4 bytes after it are dropped [-Wnul-byte]"}},
    reader_case{"nul_past_a_block_of_text", "File\n " + std::string((1 << 20) + 7, 'q') + '\0' + "abc\n", "fil_pull=File\n",
                "Too many strings\n"},
    reader_case{"ctrl_z_past_a_block_of_white", "File\n y" + std::string((1 << 20) + 3, ' ') + "\x1az\n Quit\n",
                "fil_pull=File [fil_y_pull=y]\n", ""},
    // File takes 5 + 9 bytes and sets 10 aside for its frame's name; the
    // item's text leaves 6, where its name needs 13.
    reader_case{"name_does_not_fit", "File\n " + std::string(8160, 'n') + "\nHelp\n", "fil_pull=File\n",
                "Out of memory\n"}),
    case_name());

struct column_case {
    const char* name;
    std::string outline;
    std::vector<std::string> places;  // "LINE:COLUMN" of each entry, in outline order
};

class TextColumns : public ::testing::TestWithParam<column_case> {};

// Each entry's column is that of its text's first character, every byte
// before it one column, counted from 1.
TEST_P(TextColumns, StartAtTheText)
{
    menu_run run;
    std::vector<std::string> places;
    for (const pull_node* title : chain_of(read_from(run, GetParam().outline))) {
        places.push_back(std::to_string(title->line) + ":" + std::to_string(title->column));
        for (const pull_node* item : chain_of(title->children))
            places.push_back(std::to_string(item->line) + ":" + std::to_string(item->column));
    }
    EXPECT_EQ(places, GetParam().places);
}

INSTANTIATE_TEST_SUITE_P(, TextColumns, ::testing::Values(
    column_case{"titles_stand_in_the_first", "File\nHelp\n", {"1:1", "2:1"}},
    column_case{"a_tab_is_one_column", "# c\nFile\n\tOpen\n \t Save\n    Quit\n", {"2:1", "3:2", "4:4", "5:5"}},
    column_case{"the_other_white_bytes_too", "File\n\v\f Open\n", {"1:1", "2:4"}},
    column_case{"a_carriage_return_is_no_column", "File\r\n  Open\r\n", {"1:1", "2:3"}},
    column_case{"a_blank_line_at_its_end", "File\n\n   \n  \t", {"1:1", "2:1", "3:4", "4:4"}},
    column_case{"indented_first_line", "   Open\nFile\n", {"1:4", "2:1"}},
    column_case{"a_high_byte_is_one_column", "File\n \xe9t\xe9\n", {"1:1", "2:2"}},
    column_case{"white_past_a_block", "File\n" + std::string((1 << 20) + 100, ' ') + "x\n Quit\n",
                {"1:1", "2:" + std::to_string((1 << 20) + 101), "3:2"}},
    column_case{"white_alone_past_a_block", "File\n" + std::string((1 << 20) + 100, ' ') + "\n",
                {"1:1", "2:" + std::to_string((1 << 20) + 101)}}),
    case_name());

// Each byte after a run of white space long enough for the vector scan,
// with text after it: only tab, line feed, vertical tab, form feed, carriage return and space
// are white.
TEST(ReadingOutlineBytes, OnlyTheSixWhiteBytesAreCut)
{
    for (int b = 1; b < 256; ++b) {
        if (b == '\n' || b == '\r' || b == 0x1a)
            continue;
        SCOPED_TRACE(b);
        bool white = b == ' ' || (b >= 9 && b <= 13);
        menu_run run;
        std::string after = std::string(1, static_cast<char>(b)) + std::string(40, ' ') + "x";
        pull_node* top = read_from(run, "File\n" + std::string(37, ' ') + after + "\n");
        ASSERT_NE(top, nullptr);
        ASSERT_NE(top->children, nullptr);
        EXPECT_EQ(std::string(top->children->text), white ? "x" : after);
    }
}

TEST(ReadingOutlineFailure, AReadErrorEndsTheInputWithItsMessage)
{
    menu_run run("menus/");
    std::FILE* dir = file_system::open_for_reading(".");
    ASSERT_NE(dir, nullptr);
    read_outline(run, dir);
    EXPECT_TRUE(run.failed());
    EXPECT_EQ(messages_of(run), "Couldn't read menus/, sorry.\n");
    EXPECT_EQ(run.tree().head(), nullptr);
    std::fclose(dir);
}

TEST(ReadingOutlineFailure, PoolHoldsTextThenNameInOutlineOrder)
{
    menu_run run;
    read_outline(run, input_bytes(ten_lines).get());
    EXPECT_FALSE(run.failed());
    const char expected[] =
        "File\0fil_pull\0New\0fil_new_pull\0Open file\0fil_ope_pull\0Quit\0fil_qui_pull\0"
        "Edit\0edi_pull\0Undo\0edi_und_pull\0Help\0hel_pull\0Go\0hel_go_pull\0\0hel__pull";
    // The first text stands at the start of the pool.
    ASSERT_EQ(run.pool().used(), 144u);
    EXPECT_EQ(std::string(run.tree().head()->text, 144), std::string(expected, sizeof expected));
}

}  // namespace
