#include "case_names.h"
#include "outline_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct check_case {
    const char* name;
    std::string outline;
    std::vector<std::string> warnings;
};

class MenuChecks : public ::testing::TestWithParam<check_case> {};

TEST_P(MenuChecks, WarnOncePerPlaceAtItsLine)
{
    menu_run run;
    build_from(run, GetParam().outline);
    EXPECT_EQ(findings_of(run), GetParam().warnings);
    EXPECT_FALSE(run.failed);
}

std::string items(int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "    Item " + std::to_string(i) + "\n";
    return s;
}

std::string titles(int n, std::size_t length)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::string(length, static_cast<char>('a' + i)) + "\n";
    return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuChecks, ::testing::Values(
    check_case{"fits", "File\n Open\n Quit\nHelp\n", {}},
    check_case{"eight_titles", "Aaaa\nBbbb\nCccc\nDddd\nEeee\nFfff\nGggg\nHhhh\n",
               {"8: warning: title \"Hhhh\" ends at x 342, past the bar's 320"}},
    check_case{"bar_ends_at_318", std::string(49, 'w') + "\n", {}},
    check_case{"bar_ends_at_324", std::string(50, 'w') + "\n",
               {"1: warning: title \"" + std::string(50, 'w') + "\" ends at x 324, past the bar's 320"}},
    check_case{"thirty_items", "File\n" + items(30),
               {"1: warning: drop-down of \"File\" ends at y 250, past the screen's 200"}},
    check_case{"twenty_three_items_fit", "File\n" + items(23), {}},
    check_case{"twenty_four_items_do_not", "# menu\nFile\n" + items(24),
               {"2: warning: drop-down of \"File\" ends at y 202, past the screen's 200"}},
    check_case{"wide_drop_down_near_the_edge", std::string(40, 'w') + "\nAb\n " + std::string(10, 'i') + "\n",
               {"2: warning: drop-down of \"Ab\" ends at x 328, past the screen's 320"}},
    // 22 titles of 254 bytes reach x 33930: the 23rd wraps to -31606.
    check_case{"bar_wraps_at_the_23rd_title", titles(23, 254),
               [] {
                   std::vector<std::string> w;
                   for (int i = 0; i <= 21; ++i)
                       w.push_back(std::to_string(i + 1) + ": warning: title \"" +
                                   std::string(254, static_cast<char>('a' + i)) + "\" ends at x " +
                                   std::to_string(6 + 1542 * (i + 1)) + ", past the bar's 320");
                   w.push_back("23: warning: a position or size of \"" + std::string(254, 'w') +
                               "\" does not fit in 16 bits and wraps");
                   return w;
               }()},
    check_case{"text_of_509_is_fine", "T\n " + std::string(509, 'i') + "\n",
               {"1: warning: drop-down of \"T\" ends at x 3064, past the screen's 320"}},
    check_case{"text_of_510_is_too_long", std::string(510, 't') + "\n",
               {"1: warning: text of 510 bytes is longer than the 509 that every C89 compiler must accept",
                "1: warning: title \"" + std::string(510, 't') + "\" ends at x 3084, past the bar's 320"}},
    // 513 bytes as typed, 507 as the literal holds them.
    check_case{"length_as_the_host_sees_it", "T\n " + std::string(505, 'a') + "\\x41\\102\n",
               {"1: warning: drop-down of \"T\" ends at x 3088, past the screen's 320"}},
    check_case{"blank_lines", "File\n Open\n\n  \t\nHelp\n",
               {"3: warning: a blank line makes an empty item", "4: warning: a blank line makes an empty item"}},
    check_case{"blank_first_line", "# menu\n\nFile\n", {"2: warning: a blank line makes an empty first title"}}),
    case_name());

TEST(MenuChecksPool, AFullPoolIsAnErrorAtItsLine)
{
    menu_run run("menu.txt");
    build_from(run, "File\n" + std::string(8200, 't') + "\nHelp\n");
    EXPECT_EQ(messages_of(run), "Too many strings\n");
    EXPECT_EQ(findings_of(run), std::vector<std::string>{"2: error: the string pool's 8192 bytes are full"});
    EXPECT_EQ(run.found.all().back().file, "menu.txt");
}

}  // namespace
