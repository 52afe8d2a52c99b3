/*
 * Checks the warnings and errors found while a menu is built from a text outline, and how a
 * warning policy changes them. Tables of outlines and expected findings drive the two
 * parameterized suites, and single tests cover a full string pool and an error met while reading.
 * Each test makes a menu_run, builds an outline into it with build_from, and only then reads what
 * the run gathered through findings_of, in places also messages_of. The expected coordinates are
 * written out as plain numbers, so a change to the layout's character size or margins means
 * working these rows out again.
 */
#include "case_names.h"
#include "outline_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct check_case {
    const char* name;
    // Unindented lines are titles and indented ones are items of the title above. A line starting
    // with # adds nothing to the menu but still counts in the line numbers.
    std::string outline;
    // The whole list in the order it is said, each entry with its line, severity, text and option
    // tag. An empty list means that nothing at all may be found.
    std::vector<std::string> warnings;
};

class MenuChecks : public ::testing::TestWithParam<check_case> {};

TEST_P(MenuChecks, WarnOncePerPlace)
{
    menu_run run;
    // Every row here must still build, since a warning alone does not fail a run under the default
    // policy.
    EXPECT_TRUE(build_from(run, GetParam().outline));
    // Comparing whole vectors makes a repeated, missing or misplaced warning fail the row, not
    // just a wrong text.
    EXPECT_EQ(findings_of(run), GetParam().warnings);
}

// Numbered from 1, with the line feed after the last one too, so more lines can be appended
// directly, as the line order row does.
std::string items(int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "    Item " + std::to_string(i) + "\n";
    return s;
}

// Each title repeats its own letter from 'a' on, so a finding shows which title it means: the 23rd
// is all 'w'. More than 26 titles would run past 'z'.
std::string titles(int n, std::size_t length)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::string(length, static_cast<char>('a' + i)) + "\n";
    return s;
}

// The expected numbers follow from 6 pixels a character. A title takes 18 more and the bar starts
// at 6, so 49 characters end at 6 + 294 + 18 = 318 and 50 at 324. A drop-down is its longest item
// plus 4 wide: behind a 40 character title it starts at 264, and 10 characters end at 264 + 60 + 4
// = 328. Its bottom is at 10 plus 8 for each item, so 23 items end at 194 and 24 at 202. The
// height warning stands at the line of the first item past the screen, not the last.
INSTANTIATE_TEST_SUITE_P(, MenuChecks, ::testing::Values(
    check_case{"fits", "File\n Open\n Quit\nHelp\n", {}},
    check_case{"eight_titles", "Aaaa\nBbbb\nCccc\nDddd\nEeee\nFfff\nGggg\nHhhh\n",
               {"8: warning: title \"Hhhh\" ends at x 342, past the bar's 320 [-Wbar-width]"}},
    check_case{"bar_ends_at_318", std::string(49, 'w') + "\n", {}},
    check_case{"bar_ends_at_324", std::string(50, 'w') + "\n",
               {"1: warning: title \"" + std::string(50, 'w') + "\" ends at x 324, past the bar's 320 [-Wbar-width]"}},
    check_case{"thirty_items", "File\n" + items(30),
               {"25: warning: drop-down of \"File\" ends at y 250, past the screen's 200 [-Wdrop-down-height]"}},
    check_case{"twenty_three_items_fit", "File\n" + items(23), {}},
    check_case{"twenty_four_items_do_not", "# menu\nFile\n" + items(24),
               {"26: warning: drop-down of \"File\" ends at y 202, past the screen's 200 [-Wdrop-down-height]"}},
    check_case{"wide_drop_down_near_the_edge", std::string(40, 'w') + "\nAb\n " + std::string(10, 'i') + "\n",
               {"3: warning: drop-down of \"Ab\" ends at x 328, past the screen's 320 [-Wdrop-down-width]"}},
    // 22 titles of 254 bytes reach x 33930: the 23rd wraps to -31606.
    check_case{"bar_wraps_at_the_23rd_title", titles(23, 254),
               [] {
                   std::vector<std::string> w;
                   // Each title is 6 * 254 + 18 = 1542 wide, so even the first ends at 1548, past
                   // the bar. The last one here, i = 21, ends at 6 + 1542 * 22 = 33930.
                   for (int i = 0; i <= 21; ++i)
                       w.push_back(std::to_string(i + 1) + ": warning: title \"" +
                                   std::string(254, static_cast<char>('a' + i)) + "\" ends at x " +
                                   std::to_string(6 + 1542 * (i + 1)) + ", past the bar's 320 [-Wbar-width]");
                   // The title that wraps gets this warning alone, with no bar-width one, as its
                   // end is no longer a meaningful position.
                   w.push_back("23: warning: a position or size of \"" + std::string(254, 'w') +
                               "\" does not fit in 16 bits and wraps [-Wwrap]");
                   return w;
               }()},
    // 6 * 6003 = 36018 pixels: the title's width wraps.
    check_case{"six_thousand_byte_title_wraps", std::string(6000, 'w') + "\n",
               {"1: warning: text of 6000 bytes is longer than the 509 that every C89 compiler must accept [-Wlong-text]",
                "1: warning: a position or size of \"" + std::string(6000, 'w') + "\" does not fit in 16 bits and wraps [-Wwrap]"}},
    check_case{"text_of_509_is_fine", "T\n " + std::string(509, 'i') + "\n",
               {"2: warning: drop-down of \"T\" ends at x 3064, past the screen's 320 [-Wdrop-down-width]"}},
    check_case{"text_of_510_is_too_long", std::string(510, 't') + "\n",
               {"1: warning: text of 510 bytes is longer than the 509 that every C89 compiler must accept [-Wlong-text]",
                "1: warning: title \"" + std::string(510, 't') + "\" ends at x 3084, past the bar's 320 [-Wbar-width]"}},
    // 513 bytes as typed, 507 as the literal holds them.
    check_case{"length_as_the_host_sees_it", "T\n " + std::string(505, 'a') + "\\x41\\102\n",
               {"2: warning: drop-down of \"T\" ends at x 3088, past the screen's 320 [-Wdrop-down-width]"}},
    check_case{"blank_lines", "File\n Open\n\n  \t\nHelp\n",
               {"3: warning: a blank line makes an empty item [-Wempty-item]",
                "4: warning: a blank line makes an empty item [-Wempty-item]"}},
    check_case{"blank_first_line", "# menu\n\nFile\n", {"2: warning: a blank line makes an empty first title [-Wempty-item]"}},
    check_case{"no_titles", "# nothing yet\n", {"1: warning: the outline has no titles, so the bar is empty [-Wempty-outline]"}},
    check_case{"no_titles_even_empty", "", {"1: warning: the outline has no titles, so the bar is empty [-Wempty-outline]"}},
    // Items 2 and 3 are the widest; the first item that runs off is the
    // first of all, since every item of a drop-down is as wide.
    // Said in line order: past the right at the first item, past the
    // bottom at the 24th, and there before that item's own warning.
    check_case{"drop_down_findings_in_line_order",
               std::string(40, 'w') + "\nAb\n " + std::string(10, 'i') + "\n" + items(22) + "\n" + items(3),
               {"3: warning: drop-down of \"Ab\" ends at x 328, past the screen's 320 [-Wdrop-down-width]",
                "26: warning: drop-down of \"Ab\" ends at y 226, past the screen's 200 [-Wdrop-down-height]",
                "26: warning: a blank line makes an empty item [-Wempty-item]"}},
    check_case{"wide_drop_down_at_its_first_item", std::string(40, 'w') + "\nAb\n a\n " + std::string(10, 'i') + "\n",
               {"3: warning: drop-down of \"Ab\" ends at x 328, past the screen's 320 [-Wdrop-down-width]"}}),
    case_name());

TEST(MenuChecksPool, AFullPoolIsAnErrorAtItsLine)
{
    menu_run run("menu.txt");
    // The second title is by itself longer than the whole pool, so it cannot fit however little
    // \"File\" took before it. The text is also far over 509 bytes, yet the error is the only
    // finding expected.
    EXPECT_FALSE(build_from(run, "File\n" + std::string(8200, 't') + "\nHelp\n"));
    EXPECT_EQ(messages_of(run), "Too many strings\n");
    EXPECT_EQ(findings_of(run), std::vector<std::string>{"2: error: the string pool's 8192 bytes are full"});
    // The strings from findings_of carry no file name, so the name given to the run is checked on
    // the finding itself.
    EXPECT_EQ(run.found().all().back().file, "menu.txt");
}

// The reader fills the pool with a name at line 745; the layout then finds
// no room for the first title's frame name.  Both say their message, and
// the pool's error stands once, where it filled.
TEST(MenuChecksPool, AFullPoolIsOneErrorWhereItFilled)
{
    std::string outline;
    // 800 titles are more than the pool can hold, so it fills while there are still lines left to
    // read.
    for (int i = 0; i < 800; ++i)
        outline += "&F\n";
    menu_run run("menu.txt");
    EXPECT_FALSE(build_from(run, outline));
    EXPECT_EQ(messages_of(run), "Out of memory\nOut of memory\n");
    EXPECT_EQ(findings_of(run), std::vector<std::string>{"745: error: the string pool's 8192 bytes are full"});
}

struct policy_case {
    const char* name;
    // Applies the options in the order a command line would give them; several rows depend on that
    // order.
    std::function<void(warning_policy&)> options;
    std::vector<std::string> findings;
    // False in just those rows whose findings include an error.
    bool built;
};

class WarningPolicy : public ::testing::TestWithParam<policy_case> {};

// A title past the bar and two blank items, as each policy treats them.
TEST_P(WarningPolicy, TurnsOffOrIntoErrors)
{
    warning_policy policy;
    // The options are applied before the run is made, so the run is given a finished policy.
    GetParam().options(policy);
    menu_run run("menu.txt", "", policy);
    // The title ends at 6 + 360 + 18 = 384, and each line holding one space is a blank item under
    // it.
    EXPECT_EQ(build_from(run, std::string(60, 'w') + "\n \n \n").has_value(), GetParam().built);
    EXPECT_EQ(findings_of(run), GetParam().findings);
}

const std::string wide_title = "title \"" + std::string(60, 'w') + "\" ends at x 384, past the bar's 320";
const std::string wide = "1: warning: " + wide_title + " [-Wbar-width]";
// Becoming an error changes both the severity word and the tag, from -W to -Werror=; the text
// between stays the same.
const std::string wide_error = "1: error: " + wide_title + " [-Werror=bar-width]";
const std::string blank2 = "2: warning: a blank line makes an empty item [-Wempty-item]";
const std::string blank3 = "3: warning: a blank line makes an empty item [-Wempty-item]";

INSTANTIATE_TEST_SUITE_P(, WarningPolicy, ::testing::Values(
    policy_case{"by_default_all_warn", [](warning_policy&) {}, {wide, blank2, blank3}, true},
    policy_case{"one_off", [](warning_policy& p) { p.turn_off(warning::empty_item); }, {wide}, true},
    policy_case{"one_an_error", [](warning_policy& p) { p.make_error(warning::bar_width); },
                {wide_error, blank2, blank3}, false},
    policy_case{"all_errors_but_one_off",
                [](warning_policy& p) {
                    p.make_all_errors(true);
                    // A warning turned off is not said at all, even when all warnings are errors,
                    // so only the blank items fail this run.
                    p.turn_off(warning::bar_width);
                },
                {"2: error: a blank line makes an empty item [-Werror=empty-item]",
                 "3: error: a blank line makes an empty item [-Werror=empty-item]"},
                false},
    policy_case{"the_later_option_wins",
                [](warning_policy& p) {
                    // The two warnings get the same pair of options in opposite orders: empty_item
                    // ends up off, bar_width ends up on and an error.
                    p.make_error(warning::empty_item);
                    p.turn_off(warning::empty_item);
                    p.turn_off(warning::bar_width);
                    p.make_error(warning::bar_width);
                },
                {wide_error}, false},
    policy_case{"turned_off_and_on_again",
                [](warning_policy& p) {
                    p.turn_off(warning::bar_width);
                    // Turning it on again brings it back as a plain warning, so the run still
                    // builds.
                    p.turn_on(warning::bar_width);
                    p.turn_off(warning::empty_item);
                },
                {wide}, true},
    policy_case{"all_errors_but_one",
                [](warning_policy& p) {
                    // Given before make_all_errors and still in force after it: the exception for
                    // one warning does not depend on the order.
                    p.make_no_error(warning::empty_item);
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
                    p.make_no_error(warning::bar_width);
                },
                {wide, blank2, blank3}, true},
    policy_case{"error_turns_a_warning_on",
                [](warning_policy& p) {
                    p.turn_off(warning::bar_width);
                    // Making it an error is enough to undo the turn_off; no turn_on is needed.
                    p.make_error(warning::bar_width);
                },
                {wide_error, blank2, blank3}, false}),
    case_name());

// A warning the reader makes an error hides no check after it: every
// finding is said, and the run fails.
TEST(WarningErrors, AnErrorWhileReadingHidesNoLaterCheck)
{
    warning_policy policy;
    policy.make_error(warning::nul_byte);
    menu_run run("menu.txt", "", policy);
    // The length 7 is needed because a std::string made from the bare literal would stop at the
    // NUL. It counts the four letters of \"File\", the NUL, the x and the line feed.
    EXPECT_FALSE(build_from(run, std::string("File\0x\n", 7) + " \n" + std::string(60, 'w') + "\n"));
    // The end at 426 shows that layout went on with the shortened text: \"File\" takes 24 + 18 =
    // 42, so the wide title ends at 6 + 42 + 378.
    EXPECT_EQ(findings_of(run),
              (std::vector<std::string>{
                  "1: error: a NUL byte ends the text; 1 byte after it is dropped [-Werror=nul-byte]",
                  "2: warning: a blank line makes an empty item [-Wempty-item]",
                  "3: warning: title \"" + std::string(60, 'w') + "\" ends at x 426, past the bar's 320 [-Wbar-width]"}));
}

}  // namespace
