/*
 * Runs outlines through build_from on a menu_run and compares what findings_of gives with exact
 * texts, so wording, place, order and number of findings are all fixed. The first two suites cover
 * sizes, wrapping and empty entries, one with an eye to the numbers and the other to the places.
 * The pool suite fills the string pool until a line no longer fits. The last tests prepare a
 * warning_policy before the run, which decides whether a finding is left out, stays a warning or
 * becomes an error that fails the build.
 */
#include "case_names.h"
#include "outline_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Shared by MenuChecks and Places. warnings is the full list in the expected order; an empty one
// means that the outline must stay quiet.
struct check_case {
    const char* name;
    std::string outline;
    std::vector<std::string> warnings;
};

class MenuChecks : public ::testing::TestWithParam<check_case> {};

TEST_P(MenuChecks, WarnOncePerPlace)
{
    menu_run run;
    // Warnings alone must not stop the build, however many there are.
    EXPECT_TRUE(build_from(run, GetParam().outline));
    EXPECT_EQ(findings_of(run), GetParam().warnings);
}

// Four leading spaces make each line an item and put its text at column 5, which the height
// warnings name. A title has to come before them, as the first entry of an outline is a title even
// when indented.
std::string items(int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "    Item " + std::to_string(i) + "\n";
    return s;
}

// One title per line, each made of its own letter: 'a' for the first, 'w' for the 23rd. n must not
// pass 26, or the characters run beyond 'z'.
std::string titles(int n, std::size_t length)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::string(length, static_cast<char>('a' + i)) + "\n";
    return s;
}

// The expected numbers follow from three sums. A title takes 6 pixels a byte plus 18, and the
// first starts at x 6: 49 bytes end at 6 + 312 = 318, 50 at 324. A drop-down ends 6 pixels a byte
// of its widest item plus 4 to the right of its title's start: behind a title of 40 bytes "Ab"
// starts at 264, so an item of 10 bytes gives 328. Its foot lies at 8 pixels an item plus 10: 23
// items reach 194, 24 reach 202.
INSTANTIATE_TEST_SUITE_P(, MenuChecks, ::testing::Values(
    check_case{"fits", "File\n Open\n Quit\nHelp\n", {}},
    check_case{"eight_titles", "Aaaa\nBbbb\nCccc\nDddd\nEeee\nFfff\nGggg\nHhhh\n",
               {"8:1: warning: title \"Hhhh\" ends at x 342, past the bar's 320 [-Wbar-width]"}},
    check_case{"bar_ends_at_318", std::string(49, 'w') + "\n", {}},
    check_case{"bar_ends_at_324", std::string(50, 'w') + "\n",
               {"1:1: warning: title \"" + std::string(50, 'w') + "\" ends at x 324, past the bar's 320 [-Wbar-width]"}},
    check_case{"thirty_items", "File\n" + items(30),
               {"25:5: warning: drop-down of \"File\" ends at y 250, past the screen's 200 [-Wdrop-down-height]"}},
    check_case{"twenty_three_items_fit", "File\n" + items(23), {}},
    check_case{"twenty_four_items_do_not", "# menu\nFile\n" + items(24),
               {"26:5: warning: drop-down of \"File\" ends at y 202, past the screen's 200 [-Wdrop-down-height]"}},
    check_case{"wide_drop_down_near_the_edge", std::string(40, 'w') + "\nAb\n " + std::string(10, 'i') + "\n",
               {"3:2: warning: drop-down of \"Ab\" ends at x 328, past the screen's 320 [-Wdrop-down-width]"}},
    // 22 titles of 254 bytes reach x 33930: the 23rd wraps to -31606.
    check_case{"bar_wraps_at_the_23rd_title", titles(23, 254),
               [] {
                   std::vector<std::string> w;
                   // Each title takes 6 * 254 + 18 = 1542 pixels, so the first ends at 1548 and
                   // the 22nd at 33930. The 22nd starts at 32388, which still fits in 16 bits, so
                   // it gets the width warning with its full end and no wrap warning.
                   for (int i = 0; i <= 21; ++i)
                       w.push_back(std::to_string(i + 1) + ":1: warning: title \"" +
                                   std::string(254, static_cast<char>('a' + i)) + "\" ends at x " +
                                   std::to_string(6 + 1542 * (i + 1)) + ", past the bar's 320 [-Wbar-width]");
                   // The 23rd would start at 33930, beyond the 32767 that a signed 16-bit number
                   // holds. It gets the wrap warning alone, with no bar-width warning beside it.
                   w.push_back("23:1: warning: a position or size of \"" + std::string(254, 'w') +
                               "\" does not fit in 16 bits and wraps [-Wwrap]");
                   return w;
               }()},
    // 6 * 6003 = 36018 pixels: the title's width wraps.
    check_case{"six_thousand_byte_title_wraps", std::string(6000, 'w') + "\n",
               {"1:1: warning: text of 6000 bytes is longer than the 509 that every C89 compiler must accept [-Wlong-text]",
                "1:1: warning: a position or size of \"" + std::string(6000, 'w') + "\" does not fit in 16 bits and wraps [-Wwrap]"}},
    check_case{"text_of_509_is_fine", "T\n " + std::string(509, 'i') + "\n",
               {"2:2: warning: drop-down of \"T\" ends at x 3064, past the screen's 320 [-Wdrop-down-width]"}},
    check_case{"text_of_510_is_too_long", std::string(510, 't') + "\n",
               {"1:1: warning: text of 510 bytes is longer than the 509 that every C89 compiler must accept [-Wlong-text]",
                "1:1: warning: title \"" + std::string(510, 't') + "\" ends at x 3084, past the bar's 320 [-Wbar-width]"}},
    // 513 bytes as typed, 507 as the literal holds them.
    check_case{"length_as_the_host_sees_it", "T\n " + std::string(505, 'a') + "\\x41\\102\n",
               {"2:2: warning: drop-down of \"T\" ends at x 3088, past the screen's 320 [-Wdrop-down-width]"}},
    check_case{"blank_lines", "File\n Open\n\n  \t\nHelp\n",
               {"3:1: warning: a blank line makes an empty item [-Wempty-item]",
                "4:4: warning: a blank line makes an empty item [-Wempty-item]"}},
    check_case{"blank_first_line", "# menu\n\nFile\n", {"2:1: warning: a blank line makes an empty first title [-Wempty-item]"}},
    check_case{"no_titles", "# nothing yet\n", {"1:1: warning: the outline has no titles, so the bar is empty [-Wempty-outline]"}},
    check_case{"no_titles_even_empty", "", {"1:1: warning: the outline has no titles, so the bar is empty [-Wempty-outline]"}},
    // Said in line order: past the right at the widest item, line 3,
    // past the bottom at the 24th item, a blank line, and there before
    // that item's own warning.
    check_case{"drop_down_findings_in_line_order",
               std::string(40, 'w') + "\nAb\n " + std::string(10, 'i') + "\n" + items(22) + "\n" + items(3),
               {"3:2: warning: drop-down of \"Ab\" ends at x 328, past the screen's 320 [-Wdrop-down-width]",
                "26:1: warning: drop-down of \"Ab\" ends at y 226, past the screen's 200 [-Wdrop-down-height]",
                "26:1: warning: a blank line makes an empty item [-Wempty-item]"}},
    // Every item of a drop-down is as wide, and runs off with it; the
    // widest sets that width.
    check_case{"drop_down_at_its_widest_item", std::string(40, 'w') + "\nAb\n a\n " + std::string(10, 'i') + "\n",
               {"4:2: warning: drop-down of \"Ab\" ends at x 328, past the screen's 320 [-Wdrop-down-width]"}}),
    case_name());

// Adds nothing between the copies, so the line must bring its own newline.
std::string repeated(const std::string& line, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += line;
    return s;
}

class Places : public ::testing::TestWithParam<check_case> {};

// Each kind of warning at the line and column of the entry that causes it,
// and all of them in the order of their places, the reader's beside the
// checks'.
TEST_P(Places, AtTheCause)
{
    menu_run run;
    build_from(run, GetParam().outline);
    EXPECT_EQ(findings_of(run), GetParam().warnings);
}

// Sixty bytes pass 320 at once: as the first title they end at 6 + 360 + 18 = 384, as an item
// under the first title at 6 + 360 + 4 = 370.
const std::string w60(60, 'w');

// Columns count from 1 and a tab is one column, so an item behind two tabs is at column 3. A blank
// entry's place is behind its white space: " \t " is three bytes, hence column 4. At one place the
// reader's finding comes before the checks', as at 5:2 in the last case. Outlines with a NUL byte
// give their length, since a plain literal would end at it: "File\n", the NUL, "x" and "\n" make
// 8.
INSTANTIATE_TEST_SUITE_P(, Places, ::testing::Values(
    // The third item, of 60 bytes, sets the drop-down's width.
    check_case{"drop_down_width_at_the_widest_item", "File\n  Open\n  Save\n  " + w60 + "\n  Quit\n",
               {"4:3: warning: drop-down of \"File\" ends at x 370, past the screen's 320 [-Wdrop-down-width]"}},
    check_case{"drop_down_height_at_the_item_past_the_foot", "File\n" + repeated("\tItem\n", 24),
               {"25:2: warning: drop-down of \"File\" ends at y 202, past the screen's 200 [-Wdrop-down-height]"}},
    check_case{"bar_width_at_an_indented_first_title", "  " + w60 + "\n",
               {"1:3: warning: title \"" + w60 + "\" ends at x 384, past the bar's 320 [-Wbar-width]"}},
    check_case{"bar_width_at_the_title_that_crosses", "File\nEdit\n" + w60 + "\nHelp\n",
               {"3:1: warning: title \"" + w60 + "\" ends at x 468, past the bar's 320 [-Wbar-width]",
                "4:1: warning: title \"Help\" ends at x 510, past the bar's 320 [-Wbar-width]"}},
    // 6 * 5500 + 3 pixels: the widest item's width wraps, every item's
    // with it, and the drop-down's.
    check_case{"wrap_at_the_widest_item", "T\n a\n  " + std::string(5500, 'i') + "\n b\n",
               {"2:2: warning: a position or size of \"a\" does not fit in 16 bits and wraps [-Wwrap]",
                "3:3: warning: drop-down of \"T\" does not fit in 16 bits and wraps [-Wwrap]",
                "3:3: warning: text of 5500 bytes is longer than the 509 that every C89 compiler must accept [-Wlong-text]",
                "3:3: warning: a position or size of \"" + std::string(5500, 'i') +
                    "\" does not fit in 16 bits and wraps [-Wwrap]",
                "4:2: warning: a position or size of \"b\" does not fit in 16 bits and wraps [-Wwrap]"}},
    check_case{"long_text_at_its_item", "T\n\t\t" + std::string(510, 'x') + "\n",
               {"2:3: warning: drop-down of \"T\" ends at x 3070, past the screen's 320 [-Wdrop-down-width]",
                "2:3: warning: text of 510 bytes is longer than the 509 that every C89 compiler must accept [-Wlong-text]"}},
    check_case{"empty_item_past_its_white_space", "File\n \t \n", {"2:4: warning: a blank line makes an empty item [-Wempty-item]"}},
    check_case{"empty_title_at_its_nul", std::string("File\n\0x\n", 8),
               {"2:1: warning: a NUL byte ends the text; 1 byte after it is dropped [-Wnul-byte]",
                "2:1: warning: an empty title [-Wempty-item]"}},
    check_case{"nul_byte_at_the_nul", std::string("File\n  Op\0en\n", 13),
               {"2:5: warning: a NUL byte ends the text; 2 bytes after it are dropped [-Wnul-byte]"}},
    check_case{"empty_outline_at_the_first_place", "# only a comment\n# and another\n",
               {"1:1: warning: the outline has no titles, so the bar is empty [-Wempty-outline]"}},
    // The reader says the NUL bytes as it meets them, before any check.
    check_case{"the_reader_and_the_checks_in_one_order",
               "File\n\n" + std::string(" Op\0x\n", 6) + w60 + "\n" + std::string(" \0\n", 3),
               {"2:1: warning: a blank line makes an empty item [-Wempty-item]",
                "3:4: warning: a NUL byte ends the text; 1 byte after it is dropped [-Wnul-byte]",
                "4:1: warning: title \"" + w60 + "\" ends at x 426, past the bar's 320 [-Wbar-width]",
                "5:2: warning: a NUL byte ends the text; 0 bytes after it are dropped [-Wnul-byte]",
                "5:2: warning: a blank line makes an empty item [-Wempty-item]"}}),
    case_name());

struct pool_case {
    const char* name;
    std::string outline;
    // Tells which step ran out of room: a text that does not fit gives "Too many strings", a name
    // that does not fit gives "Out of memory".
    std::string messages;
    std::vector<std::string> findings;
};

class PoolFull : public ::testing::TestWithParam<pool_case> {};

// The pool holds each text and name as the reader meets them, and a
// frame's name for each title; the outline outgrows it at the line whose
// needs pass its 8191 bytes, which is said once, there.
TEST_P(PoolFull, AtTheLineThatOutgrewIt)
{
    menu_run run("menu.txt");
    // An empty findings list means that the build must succeed; any entry means that it must fail.
    EXPECT_EQ(build_from(run, GetParam().outline).has_value(), GetParam().findings.empty());
    EXPECT_EQ(messages_of(run), GetParam().messages);
    std::vector<std::string> errors;
    // These outlines draw warnings too, such as bar-width for the 409 titles that fit the pool, so
    // only the errors are picked out.
    for (const std::string& f : findings_of(run))
        if (f.find(": error: ") != std::string::npos)
            errors.push_back(f);
    EXPECT_EQ(errors, GetParam().findings);
    // Here the warnings count as well: each finding must carry the file name given to the run.
    for (const diagnostic& d : run.found().all())
        EXPECT_EQ(d.file, "menu.txt");
}

// "T0" to "T99999": "T0" takes 3 + 8 ("t0_pull") + 9 ("rt0_pull") bytes,
// "T10" 4 + 9 + 10 and "T100" 5 + 9 + 10, so 10 * 20 + 90 * 23 + 246 * 24
// = 8174 bytes hold 346 titles, and the 347th needs 24 more.
std::string numbered_titles(int n)
{
    // The growing numbers raise a title's need from 20 bytes to 23 and then 24, so the full pool
    // falls at title 347.
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "T" + std::to_string(i) + "\n";
    return s;
}

// The message says 8192 while the cases count to 8191, so a total of 8192 already fails: the
// indented title's 8173 bytes plus 9 and 10 for its names.
const std::string pool_full = ": error: the string pool's 8192 bytes are full";

// The same pool can run out at different steps of a line. With 8160 F the title and its names take
// 8161 + 9 + 10 = 8180 of 8191 bytes; "ab" takes 3 of the remaining 11, and the item's name finds
// no room in the 8 left. With 8170 F just 1 byte is left, and already the item's text fails.
INSTANTIATE_TEST_SUITE_P(, PoolFull, ::testing::Values(
    pool_case{"text_too_long", "File\n" + std::string(8200, 't') + "\nHelp\n", "Too many strings\n", {"2:1" + pool_full}},
    // "&F" takes 3 bytes, "&f_pull" 8 and "r&f_pull" 9: 409 titles take
    // 8180 bytes.
    pool_case{"titles_that_just_fit", repeated("&F\n", 409), "", {}},
    pool_case{"frame_name_does_not_fit", repeated("&F\n", 410), "Out of memory\n", {"410:1" + pool_full}},
    // The reader would have room for the names of 744 titles, had their
    // frames' names no need of it.
    pool_case{"said_once_at_line_410", repeated("&F\n", 800), "Out of memory\n", {"410:1" + pool_full}},
    // 8171 + 9 + 10 bytes for the title leave 1: the item's text does not
    // fit beside its title's frame name.
    pool_case{"text_past_a_frame_set_aside", std::string(8170, 'F') + "\n ab\n", "Too many strings\n",
              {"2:2" + pool_full}},
    pool_case{"item_name_does_not_fit", std::string(8160, 'F') + "\n\t\tab\n", "Out of memory\n",
              {"2:3" + pool_full}},
    pool_case{"a_hundred_thousand_titles", numbered_titles(100000), "Out of memory\n", {"347:1" + pool_full}},
    pool_case{"indented_first_title", "   " + std::string(8172, 'F') + "\n", "Out of memory\n",
              {"1:4" + pool_full}}),
    case_name());

struct policy_case {
    const char* name;
    // Makes its calls on a fresh policy; their order stands for the order of the options.
    std::function<void(warning_policy&)> options;
    std::vector<std::string> findings;
    // False exactly where findings holds an error.
    bool built;
};

class WarningPolicy : public ::testing::TestWithParam<policy_case> {};

// A title past the bar and two blank items, as each policy treats them.
TEST_P(WarningPolicy, TurnsOffOrIntoErrors)
{
    warning_policy policy;
    GetParam().options(policy);
    menu_run run("menu.txt", "", policy);
    EXPECT_EQ(build_from(run, std::string(60, 'w') + "\n \n \n").has_value(), GetParam().built);
    EXPECT_EQ(findings_of(run), GetParam().findings);
}

const std::string wide_title = "title \"" + std::string(60, 'w') + "\" ends at x 384, past the bar's 320";
const std::string wide = "1:1: warning: " + wide_title + " [-Wbar-width]";
// The tag changes together with the level: -Werror= for an error, plain -W for a warning.
const std::string wide_error = "1:1: error: " + wide_title + " [-Werror=bar-width]";
const std::string blank2 = "2:2: warning: a blank line makes an empty item [-Wempty-item]";
const std::string blank3 = "3:2: warning: a blank line makes an empty item [-Wempty-item]";

INSTANTIATE_TEST_SUITE_P(, WarningPolicy, ::testing::Values(
    policy_case{"by_default_all_warn", [](warning_policy&) {}, {wide, blank2, blank3}, true},
    policy_case{"one_off", [](warning_policy& p) { p.turn_off(warning::empty_item); }, {wide}, true},
    policy_case{"one_an_error", [](warning_policy& p) { p.make_error(warning::bar_width); },
                {wide_error, blank2, blank3}, false},
    policy_case{"all_errors_but_one_off",
                [](warning_policy& p) {
                    p.make_all_errors(true);
                    // Turning one warning off outweighs making all of them errors, so only the two
                    // blank items are left.
                    p.turn_off(warning::bar_width);
                },
                {"2:2: error: a blank line makes an empty item [-Werror=empty-item]",
                 "3:2: error: a blank line makes an empty item [-Werror=empty-item]"},
                false},
    policy_case{"the_later_option_wins",
                [](warning_policy& p) {
                    p.make_error(warning::empty_item);
                    // Each warning is judged by the last call about it: empty_item ends up off,
                    // bar_width on and an error.
                    p.turn_off(warning::empty_item);
                    p.turn_off(warning::bar_width);
                    p.make_error(warning::bar_width);
                },
                {wide_error}, false},
    policy_case{"turned_off_and_on_again",
                [](warning_policy& p) {
                    p.turn_off(warning::bar_width);
                    p.turn_on(warning::bar_width);
                    p.turn_off(warning::empty_item);
                },
                {wide}, true},
    policy_case{"all_errors_but_one",
                [](warning_policy& p) {
                    p.make_no_error(warning::empty_item);
                    // Comes later but does not undo the exemption: what was set for one warning
                    // stands against the setting for all.
                    p.make_all_errors(true);
                },
                {wide_error, blank2, blank3}, false},
    policy_case{"all_errors_taken_back",
                [](warning_policy& p) {
                    p.make_all_errors(true);
                    p.make_all_errors(false);
                },
                {wide, blank2, blank3}, true},
    // What is said of one warning stands against -Wno-error, as in gcc.
    policy_case{"error_outlasts_no_error",
                [](warning_policy& p) {
                    p.make_error(warning::bar_width);
                    p.make_all_errors(false);
                },
                {wide_error, blank2, blank3}, false},
    policy_case{"error_taken_back",
                [](warning_policy& p) {
                    p.make_error(warning::bar_width);
                    // Takes back the error only; the warning itself stays on.
                    p.make_no_error(warning::bar_width);
                },
                {wide, blank2, blank3}, true},
    policy_case{"error_turns_a_warning_on",
                [](warning_policy& p) {
                    p.turn_off(warning::bar_width);
                    // make_error alone undoes turn_off, with no turn_on needed.
                    p.make_error(warning::bar_width);
                },
                {wide_error, blank2, blank3}, false},
    // -w leaves every warning out, the ones made errors too, whatever
    // comes before it or after it.
    policy_case{"w_beats_the_errors",
                [](warning_policy& p) {
                    p.make_all_errors(true);
                    p.make_error(warning::bar_width);
                    p.leave_all_out();
                },
                {}, true},
    policy_case{"w_beats_what_comes_after",
                [](warning_policy& p) {
                    p.leave_all_out();
                    // None of these three calls may bring a finding back, and with no error left
                    // the build succeeds.
                    p.turn_on(warning::empty_item);
                    p.make_error(warning::bar_width);
                    p.make_all_errors(true);
                },
                {}, true}),
    case_name());

// A warning the reader makes an error hides no check after it: every
// finding is said, and the run fails.
TEST(WarningErrors, AnErrorWhileReadingHidesNoLaterCheck)
{
    warning_policy policy;
    // nul_byte is found while reading, before the checks run, so it shows whether an error at that
    // stage would cut the run short.
    policy.make_error(warning::nul_byte);
    menu_run run("menu.txt", "", policy);
    // The length 7 counts the NUL. The dropped "x" takes no room in the bar: "File" takes 4 * 6 +
    // 18 = 42 pixels, so the wide title ends at 6 + 42 + 378 = 426.
    EXPECT_FALSE(build_from(run, std::string("File\0x\n", 7) + " \n" + std::string(60, 'w') + "\n"));
    EXPECT_EQ(findings_of(run),
              (std::vector<std::string>{
                  "1:5: error: a NUL byte ends the text; 1 byte after it is dropped [-Werror=nul-byte]",
                  "2:2: warning: a blank line makes an empty item [-Wempty-item]",
                  "3:1: warning: title \"" + std::string(60, 'w') + "\" ends at x 426, past the bar's 320 [-Wbar-width]"}));
}

}  // namespace
