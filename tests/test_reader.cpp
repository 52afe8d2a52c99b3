/*
 * Feeds outlines from memory to the reader and compares what comes back: the tree of titles and
 * items, the pool's use, the findings and the console messages. The tables of cases share one
 * path: a fresh menu_run, read_from, then a walk over the chains of nodes, flattened to strings so
 * that a mismatch prints readably. The first table covers lines, white space, NUL bytes and a full
 * pool, the second the columns, the third the charsets and byte order marks. The single tests
 * after them look at pool bytes, character counts and a failing stream.
 */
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
    // Goes two levels deep and no further: a child of a sub-item would not show in the result. An
    // empty tree gives "", which is what the cases without entries expect.
    std::string out;
    for (const pull_node* item : chain_of(top)) {
        out += std::string(item->name) + "=" + item->text;
        if (item->children) {
            out += " [";
            // The separator depends on the node's address, not on its text, since two siblings may
            // have the same name and text, as the blank lines of blank_lines_are_empty_items do.
            for (const pull_node* sub : chain_of(item->children))
                out += std::string(sub == item->children ? "" : ", ") + sub->name + "=" + sub->text;
            out += "]";
        }
        out += "\n";
    }
    return out;
}

// One outline with everything its reading must leave behind. A case that names no warnings demands
// that there be none.
struct reader_case {
    const char* name;
    std::string outline;
    std::string tree;
    // The whole console output. It also says whether the run must fail: "" stands for success, any
    // message for failure.
    std::string console;
    std::vector<std::string> warnings = {};
};

// Its cases run with a default menu_run, under which high bytes are stored as they stand: E9 stays
// E9 in both text and name.
class ReadingOutline : public ::testing::TestWithParam<reader_case> {};

// Messages are compared before the tree, but none of the checks stops the test, so a failing case
// shows all its differences at once. A case that fills the pool still compares the tree, which
// holds the entries read before the failure.
TEST_P(ReadingOutline, Tree)
{
    menu_run run;
    pull_node* top = read_from(run, GetParam().outline);
    EXPECT_EQ(messages_of(run), GetParam().console);
    EXPECT_EQ(dump(top), GetParam().tree);
    EXPECT_EQ(run.failed(), !GetParam().console.empty());
    // Findings without ": warning: " are passed over here; for these cases the console text and
    // the failed state stand for the errors.
    std::vector<std::string> warnings;
    for (const std::string& f : findings_of(run))
        if (f.find(": warning: ") != std::string::npos)
            warnings.push_back(f);
    EXPECT_EQ(warnings, GetParam().warnings);
}

// Has a comment, titles, items indented by blanks and by a tab, and a blank last line, which is no
// end mark but an empty item under Help.
const std::string ten_lines =
    "# demo menu\nFile\n    New\n    Open file\n\tQuit\nEdit\n  Undo\nHelp\n Go\n\n";
// A name is built from the first three bytes of the text, in lower case, shorter if the text is:
// Open file under File gives fil_ope_pull, Go under Help hel_go_pull. The empty item adds nothing
// between its underscores, hence hel__pull.
const std::string ten_lines_tree =
    "fil_pull=File [fil_new_pull=New, fil_ope_pull=Open file, fil_qui_pull=Quit]\n"
    "edi_pull=Edit [edi_und_pull=Undo]\n"
    "hel_pull=Help [hel_go_pull=Go, hel__pull=]\n";

// The insertion moves the line feed from at to at + 1, so the search must go on at at + 2. One
// step less would find the same line feed again and never end.
std::string crlf(std::string s)
{
    for (std::size_t at = 0; (at = s.find('\n', at)) != std::string::npos; at += 2)
        s.insert(at, 1, '\r');
    return s;
}

// Outlines with a NUL inside a literal pass their length, or the string would end there: "File\n
// Op\0en  \n Quit\n" is 20 bytes. The dropped bytes include trailing blanks and later NULs but not
// the line's end: "en  " counts 4, and so does "File" before \r\n. In nul_past_a_block_of_white,
// 1048576 + 7 blanks put the NUL in column 1048584. A text that does not fit the pool gives "Too
// many strings", a name that does not fit "Out of memory"; either way the lines after it are not
// read, so Help is missing from those trees.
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

// An outline and where its entries' texts start. The line numbers count comments and blank lines
// too: after "# c", File is at 2:1.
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
    // Takes a title before its items, which is the order of the lines in the outline and so that
    // of the expected places.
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

// The outline read in a charset: the tree, with texts in the bytes the
// host shows, and every warning and error with its line and column.
struct charset_case {
    const char* name;
    // What the run is told to read. A mark at the start of the outline goes before it: with EF BB
    // BF the text is read as UTF-8 even where this says cp437.
    input_charset charset;
    std::string outline;
    std::string tree;
    // Compared whole and in order, unlike the warnings of reader_case, so an unexpected error or
    // warning fails the case as well.
    std::vector<std::string> findings = {};
};

class Charset : public ::testing::TestWithParam<charset_case> {};

// The tree is checked even where errors are expected: a bad character does not stop the reading
// but leaves question marks in the text, and the lines after it are still read.
TEST_P(Charset, Reads)
{
    menu_run run("-", "", {}, GetParam().charset);
    pull_node* top = read_from(run, GetParam().outline);
    EXPECT_EQ(dump(top), GetParam().tree);
    EXPECT_EQ(findings_of(run), GetParam().findings);
    // Derived from the expected findings, so that a case need not say it twice: one error makes
    // the run fail, while warnings alone leave it successful.
    bool errors = false;
    for (const std::string& f : GetParam().findings)
        errors |= f.find(": error: ") != std::string::npos;
    EXPECT_EQ(run.failed(), errors);
    // Charset errors are reported as findings with a place; nothing may reach the console besides.
    EXPECT_EQ(messages_of(run), "");
}

const auto utf8 = input_charset::utf8;
const auto cp437 = input_charset::cp437;
// U+FEFF in UTF-8. It is a mark only as the first three bytes of the outline; on a later line it
// is a character that code page 437 lacks.
const std::string bom = "\xEF\xBB\xBF";
// The same words in both charsets, 15 bytes here and 13 below: C3 A9 becomes 82, and C3 A8 becomes
// 8A.
const std::string legere_utf8 = "Ouvrir l\xc3\xa9g\xc3\xa8re";
const std::string legere_cp437 = "Ouvrir l\x82g\x8are";
const std::string utf16 = "the outline is saved as UTF-16; save it as UTF-8 or code page 437";
// Starts at the colon, so that a case puts its own LINE:COLUMN before it.
const std::string looks_utf8 = ": warning: the outline looks like UTF-8, but is read as code page 437, so the host "
                               "shows other characters here; read it with --input-charset=utf-8 [-Wutf8-outline]";
// For characters of several bytes, which std::string's count and char constructor cannot repeat. A
// count of zero or less gives "".
std::string repeated(const std::string& s, int n)
{
    std::string out;
    while (n-- > 0)
        out += s;
    return out;
}

INSTANTIATE_TEST_SUITE_P(, Charset, ::testing::Values(
    charset_case{"utf8_letters", utf8, "Fichier\n  " + legere_utf8 + "\n", "fic_pull=Fichier [fic_ouv_pull=" + legere_cp437 + "]\n"},
    charset_case{"utf8_boxes_blocks_sharp_s", utf8, "\xe2\x95\x94\xe2\x96\x88 \xc3\x9f\n \xe2\x96\x91\xe2\x94\x80\n",
                 "\xc9\xdb _pull=\xc9\xdb \xe1 [\xc9\xdb _\xb0\xc4_pull=\xb0\xc4]\n"},
    charset_case{"utf8_ascii_as_ever", utf8, ten_lines, ten_lines_tree},
    charset_case{"utf8_glyph_of_byte_1", utf8, "\xe2\x98\xbaHi\n", "\x01hi_pull=\x01Hi\n"},
    charset_case{"cp437_bytes_as_they_stand", cp437, "Fichier\n  " + legere_cp437 + "\n",
                 "fic_pull=Fichier [fic_ouv_pull=" + legere_cp437 + "]\n"},
    // Errors, at the column of the character, counted in characters.
    charset_case{"euro_not_in_code_page", utf8, "File\n  Euro \xe2\x82\xac x\n Quit\n",
                 "fil_pull=File [fil_eur_pull=Euro ? x, fil_qui_pull=Quit]\n",
                 {"2:8: error: U+20AC is not in code page 437"}},
    charset_case{"column_counts_characters", utf8, "File\n \xc3\xa9\xc3\xa9\xc3\xa9\xe2\x82\xac\n",
                 "fil_pull=File [fil_\x82\x82\x82_pull=\x82\x82\x82?]\n", {"2:5: error: U+20AC is not in code page 437"}},
    charset_case{"tab_is_one_column", utf8, "File\n\t\xce\xb2\n", "fil_pull=File [fil_?_pull=?]\n",
                 {"2:2: error: U+03B2 is not in code page 437"}},
    charset_case{"overlong", utf8, "File\n\t\xc0\xafz\n", "fil_pull=File [fil_??z_pull=??z]\n",
                 {"2:2: error: bytes C0 AF are not UTF-8"}},
    charset_case{"cut_short_at_the_line_end", utf8, "File\n ab\xe2\x82\n", "fil_pull=File [fil_ab?_pull=ab??]\n",
                 {"2:4: error: bytes E2 82 are not UTF-8"}},
    charset_case{"cut_short_by_a_letter", utf8, "F\xe2\x82x\n", "f??_pull=F??x\n", {"1:2: error: bytes E2 82 are not UTF-8"}},
    charset_case{"surrogate", utf8, "File\n \xed\xa0\x80\n", "fil_pull=File [fil_???_pull=???]\n",
                 {"2:2: error: bytes ED A0 80 are not UTF-8"}},
    charset_case{"stray_after_a_character", utf8, "File\n \xc3\xa9\x80\n", "fil_pull=File [fil_\x82?_pull=\x82?]\n",
                 {"2:3: error: byte 80 is not UTF-8"}},
    charset_case{"first_of_each_line", utf8, "A\xe2\x82\xac\xe2\x82\xac\n \xff\xe2\x82\xac\n",
                 "a??_pull=A?? [a??_??_pull=??]\n",
                 {"1:2: error: U+20AC is not in code page 437", "2:2: error: byte FF is not UTF-8"}},
    // The byte order marks.
    charset_case{"utf8_bom_means_utf8", cp437, bom + "File\n " + legere_utf8 + "\n",
                 "fil_pull=File [fil_ouv_pull=" + legere_cp437 + "]\n"},
    charset_case{"utf8_bom_with_the_option", utf8, bom + "File\n " + legere_utf8 + "\n",
                 "fil_pull=File [fil_ouv_pull=" + legere_cp437 + "]\n"},
    charset_case{"utf8_bom_before_a_comment", cp437, bom + "# menus\nFile\n", "fil_pull=File\n"},
    charset_case{"utf8_bom_before_an_item", cp437, bom + "  Open\n", "ope_pull=Open\n"},
    charset_case{"utf8_bom_columns_after_it", cp437, bom + "\xe2\x82\xac\n", "?_pull=?\n",
                 {"1:1: error: U+20AC is not in code page 437"}},
    charset_case{"utf8_bom_alone", cp437, bom, ""},
    charset_case{"utf8_bom_cut_short_is_text", cp437, "\xEF\xBB" "File\n", "\xef\xbb" "f_pull=\xEF\xBB" "File\n"},
    charset_case{"utf8_bom_on_line_2", utf8, "File\n \xEF\xBB\xBFx\n", "fil_pull=File [fil_?x_pull=?x]\n",
                 {"2:2: error: U+FEFF is not in code page 437"}},
    charset_case{"utf16_little_endian", cp437, "\xFF\xFE" + std::string("F\0i\0l\0e\0\n\0", 10), "",
                 {"1:1: error: " + utf16}},
    charset_case{"utf16_big_endian", cp437, "\xFE\xFF" + std::string("\0F\0i\0l\0e\0\n", 10), "", {"1:1: error: " + utf16}},
    charset_case{"utf16_with_the_option", utf8, "\xFF\xFE" + std::string("F\0\n\0", 4), "", {"1:1: error: " + utf16}},
    charset_case{"utf16_mark_alone", cp437, "\xFF\xFE", "", {"1:1: error: " + utf16}},
    // UTF-8 read as code page 437: one warning, at the first character.
    charset_case{"utf8_read_as_cp437_warns_once", cp437, "File\n  " + legere_utf8 + "\n  \xc3\xa9\n",
                 "fil_pull=File [fil_ouv_pull=" + legere_utf8 + ", fil_\xc3\xa9_pull=\xc3\xa9]\n", {"2:11" + looks_utf8}},
    charset_case{"utf8_box_read_as_cp437", cp437, "\xe2\x95\x94\n", "\xe2\x95\x94_pull=\xe2\x95\x94\n", {"1:1" + looks_utf8}},
    charset_case{"cp437_text_quiet", cp437, "Fichier\n  " + legere_cp437 + "\n  \xc9\xcd\xbb\n",
                 "fic_pull=Fichier [fic_ouv_pull=" + legere_cp437 + ", fic_\xc9\xcd\xbb_pull=\xc9\xcd\xbb]\n"},
    charset_case{"quiet_after_no_utf8", cp437, "l\xc3\xa9g\n \x82\n",
                 "l\xc3\xa9_pull=l\xc3\xa9g [l\xc3\xa9_\x82_pull=\x82]\n"},
    charset_case{"quiet_for_utf8_in_comments", cp437, "# l\xc3\xa9g\xc3\xa8re\nFile\n", "fil_pull=File\n"},
    // The pool counts the stored bytes, not the UTF-8 read.
    charset_case{"utf8_line_fits_as_cp437", utf8, "F\n " + repeated("\xe2\x96\x88", 5000) + "\n",
                 "f_pull=F [f_\xdb\xdb\xdb_pull=" + std::string(5000, '\xdb') + "]\n"}),
    case_name());

// Stored, the 8200 characters take one byte each, half of the 16400 read, and that is still more
// than the pool has room for.
TEST(ReadingCharsetPool, AUtf8LinePastThePoolIsTooLong)
{
    menu_run run("-", "", {}, input_charset::utf8);
    read_from(run, "F\n " + repeated("\xc3\xa9", 8200) + "\n");
    EXPECT_EQ(messages_of(run), "Too many strings\n");
}

// 15000 bytes of UTF-8 and 5000 of code page 437 must leave the pool equally full. The title G
// after the long line shows that both readings went on past it.
TEST(ReadingCharsetPool, TheSameLineInCodePage437IsTheSameSize)
{
    menu_run cp437_run, utf8_run("-", "", {}, input_charset::utf8);
    read_from(cp437_run, "F\n " + std::string(5000, '\xdb') + "\nG\n");
    read_from(utf8_run, "F\n " + repeated("\xe2\x96\x88", 5000) + "\nG\n");
    EXPECT_EQ(utf8_run.pool().used(), cp437_run.pool().used());
    EXPECT_FALSE(utf8_run.failed());
}

// The text has a tab, a blank, l, a letter of two bytes, g and a block of three: 6 characters in
// UTF-8, 9 bytes in code page 437. A caller may count a line piece by piece, so a character cut in
// two must count in exactly one of the pieces.
TEST(CharactersIn, CountCharactersOfTheCharset)
{
    EXPECT_EQ(characters_in("", input_charset::utf8), 0);
    EXPECT_EQ(characters_in("\t l\xc3\xa9g\xe2\x96\x88", input_charset::utf8), 6);
    EXPECT_EQ(characters_in("\t l\xc3\xa9g\xe2\x96\x88", input_charset::cp437), 9);
    // Cut inside a character, the pieces add up to the whole.
    EXPECT_EQ(characters_in("l\xc3", input_charset::utf8) + characters_in("\xa9\xe2\x96", input_charset::utf8) +
                  characters_in("\x88x", input_charset::utf8),
              4);
}

// A NUL's column counts the characters before it as the outline is read:
// a UTF-8 sequence is one, a byte of code page 437 one.
TEST(TextColumnsCharset, CountTheCharactersBeforeANul)
{
    const std::string outline = std::string("File\n  l\xc3\xa9g\xc3\xa8re\0x\n", 18);
    for (input_charset charset : {input_charset::utf8, input_charset::cp437}) {
        menu_run run("-", "", {}, charset);
        read_from(run, outline);
        // Read as code page 437, this outline can also draw the warning that it looks like UTF-8,
        // so only the NUL's finding is kept, cut down to its LINE:COLUMN.
        std::vector<std::string> nul;
        for (const std::string& f : findings_of(run))
            if (f.find("[-Wnul-byte]") != std::string::npos)
                nul.push_back(f.substr(0, f.find(": warning")));
        EXPECT_EQ(nul, std::vector<std::string>{charset == input_charset::utf8 ? "2:9" : "2:11"});
    }
}

// Each byte after a run of white space long enough for the vector scan,
// with text after it: only tab, line feed, vertical tab, form feed, carriage return and space
// are white.
TEST(ReadingOutlineBytes, OnlyTheSixWhiteBytesAreCut)
{
    // Starts at 1 because a NUL ends the text, which other cases cover.
    for (int b = 1; b < 256; ++b) {
        // A line feed would end the line and 1A the outline, so x would no longer belong to the
        // same item. The carriage return is left out with them.
        if (b == '\n' || b == '\r' || b == 0x1a)
            continue;
        SCOPED_TRACE(b);
        bool white = b == ' ' || (b >= 9 && b <= 13);
        menu_run run;
        // If the byte is white, the 37 blanks before it, the byte and the 40 after it are one run,
        // and the text is "x". If not, the text starts at the byte and keeps the 40 blanks as
        // inner ones. The indentation also makes '#' text here instead of a comment.
        std::string after = std::string(1, static_cast<char>(b)) + std::string(40, ' ') + "x";
        pull_node* top = read_from(run, "File\n" + std::string(37, ' ') + after + "\n");
        // These two must stop the test, since the line after them goes through both pointers.
        ASSERT_NE(top, nullptr);
        ASSERT_NE(top->children, nullptr);
        EXPECT_EQ(std::string(top->children->text), white ? "x" : after);
    }
}

TEST(ReadingOutlineFailure, AReadErrorEndsTheInputWithItsMessage)
{
    menu_run run("menus/");
    // A folder serves as a stream that opens but cannot be read, which gives a read error without
    // a special file.
    std::FILE* dir = file_system::open_for_reading(".");
    ASSERT_NE(dir, nullptr);
    read_outline(run, dir);
    EXPECT_TRUE(run.failed());
    // The message has the name given to the run, not the "." that was opened: the reader knows the
    // stream only by that name.
    EXPECT_EQ(messages_of(run), "Couldn't read menus/, sorry.\n");
    EXPECT_EQ(run.tree().head(), nullptr);
    // read_outline leaves the stream open, so closing it is up to the caller.
    std::fclose(dir);
}

TEST(ReadingOutlineFailure, PoolHoldsTextThenNameInOutlineOrder)
{
    menu_run run;
    // The temporary input_bytes lives until the end of this statement, so its stream is valid for
    // the whole call.
    read_outline(run, input_bytes(ten_lines).get());
    EXPECT_FALSE(run.failed());
    // Each text is followed by its entry's name, both ended by a NUL. The two NULs before
    // hel__pull are the end of hel_go_pull and the whole of the empty text. No name of a frame,
    // such as rfil_pull, is among them after reading.
    const char expected[] =
        "File\0fil_pull\0New\0fil_new_pull\0Open file\0fil_ope_pull\0Quit\0fil_qui_pull\0"
        "Edit\0edi_pull\0Undo\0edi_und_pull\0Help\0hel_pull\0Go\0hel_go_pull\0\0hel__pull";
    // The first text stands at the start of the pool.
    ASSERT_EQ(run.pool().used(), 144u);
    // Compares raw memory past the first text's own end, so the size is asserted first. The
    // array's closing NUL ends the last name, which makes sizeof 144 too: 72 bytes for File and
    // its items, 32 for Edit's, 40 for Help's.
    EXPECT_EQ(std::string(run.tree().head()->text, 144), std::string(expected, sizeof expected));
}

}  // namespace
