#include "case_names.h"
#include "outline_run.h"
#include "preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct xml_case {
    const char* name;
    std::string text;
    std::string xml;
};

class PreviewText : public ::testing::TestWithParam<xml_case> {};

TEST_P(PreviewText, IsEscapedAndShownInCodePage437)
{
    EXPECT_EQ(xml_text(GetParam().text.c_str()), GetParam().xml);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewText, ::testing::Values(
    xml_case{"plain", "Open file", "Open file"},
    xml_case{"markup", "<b> & \"x\" 'y'", "&lt;b&gt; &amp; &quot;x&quot; 'y'"},
    xml_case{"entity_looking_text", "&amp;", "&amp;amp;"},
    xml_case{"accented", "\x82t\x82 caf\x82", "\xc3\xa9t\xc3\xa9 caf\xc3\xa9"},
    xml_case{"first_high_byte", "\x80", "\xc3\x87"},
    xml_case{"box_drawing", "\xc9\xcd\xbb", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"},
    xml_case{"last_byte_is_no_break_space", "\xff", "\xc2\xa0"},
    xml_case{"delete_is_house", "\x7f", "\xe2\x8c\x82"},
    xml_case{"control_bytes_are_glyphs", "\x01\t\x1b", "\xe2\x98\xba\xe2\x97\x8b\xe2\x86\x90"}),
    [](const auto& info) { return std::string(info.param.name); });

struct overflow_case {
    const char* name;
    std::string outline;
    std::vector<std::string> lines;
};

class PreviewOverflow : public ::testing::TestWithParam<overflow_case> {};

TEST_P(PreviewOverflow, IsSaidOncePerPlace)
{
    read_from(GetParam().outline);
    add_frames();
    lay_out_bar();
    EXPECT_EQ(overflow_lines(menu_root), GetParam().lines);
}

std::string items(int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "    Item " + std::to_string(i) + "\n";
    return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewOverflow, ::testing::Values(
    overflow_case{"fits", "File\n Open\n Quit\nHelp\n", {}},
    overflow_case{"eight_titles", "Aaaa\nBbbb\nCccc\nDddd\nEeee\nFfff\nGggg\nHhhh\n",
                  {"Hhhh: title ends at x 342, past the bar's 320"}},
    overflow_case{"bar_ends_at_318", std::string(49, 'w') + "\n", {}},
    overflow_case{"thirty_items", "File\n" + items(30), {"File: drop-down ends at y 250, past the screen's 200"}},
    overflow_case{"twenty_three_items_fit", "File\n" + items(23), {}},
    overflow_case{"twenty_four_items_do_not", "File\n" + items(24), {"File: drop-down ends at y 202, past the screen's 200"}},
    overflow_case{"wide_drop_down_near_the_edge", std::string(40, 'w') + "\nAb\n " + std::string(10, 'i') + "\n",
                  {"Ab: drop-down ends at x 328, past the screen's 320"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
