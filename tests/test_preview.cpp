#include "case_names.h"
#include "memory_file.h"
#include "outline_run.h"
#include "preview.h"
#include "screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    case_name());

// The picture barview draws for an outline.
std::string picture_of(menu_run& run, const std::string& outline)
{
    std::optional<built_menu> menu = build_from(run, outline);
    EXPECT_TRUE(menu);
    if (!menu)
        return "";
    output_bytes out;
    write_preview(out.get(), *menu);
    return out.text();
}

std::string picture_of(const std::string& outline)
{
    menu_run run;
    return picture_of(run, outline);
}

std::size_t entries_under(const pull_node* entry)
{
    std::size_t n = 0;
    for (; entry; entry = entry->next)
        n += 1 + entries_under(entry->children);
    return n;
}

// The number in attribute name of the picture's outermost element.
int sheet_attribute(const std::string& picture, const std::string& name)
{
    std::size_t at = picture.find(" " + name + "=\"", picture.find("<svg "));
    return at == std::string::npos ? -1 : std::atoi(picture.c_str() + at + name.size() + 3);
}

TEST(PreviewSheet, SixTitlesMakeTwoRowsOfThreeThatFitAWideScreen)
{
    const std::string three = "File\n New\nEdit\n Undo\nSearch\n Find\n";
    std::string one_row = picture_of(three);
    std::string two_rows = picture_of(three + "View\n Zoom\nTools\n Options\nHelp\n About\n");
    int width = sheet_attribute(two_rows, "width");
    int height = sheet_attribute(two_rows, "height");
    EXPECT_LE(width, 1920);
    EXPECT_GT(width, height);
    EXPECT_EQ(sheet_attribute(one_row, "width"), width);
    EXPECT_GT(height, 2 * sheet_attribute(one_row, "height") * 9 / 10);
}

struct text_case {
    const char* name;
    std::string outline;
    std::string piece;  // that the picture must hold
};

class PreviewTexts : public ::testing::TestWithParam<text_case> {};

TEST_P(PreviewTexts, AreShownAsTheHostShowsThem)
{
    std::string picture = picture_of(GetParam().outline);
    EXPECT_NE(picture.find(GetParam().piece), std::string::npos) << GetParam().piece << "\n" << picture;
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewTexts, ::testing::Values(
    // Captions: the title, its C name, the bar used and the drop-down's size.
    text_case{"caption", "File\n Open\n Quit\nHelp\n",
              "sans-serif\">File \u2014 fil_pull \u2014 bar 90 of 320 px, drop-down 29 \u00d7 19</text>"},
    text_case{"caption_of_a_title_without_items", "File\n Open\n Quit\nHelp\n",
              "sans-serif\">Help \u2014 hel_pull \u2014 bar 90 of 320 px, drop-down 5 \u00d7 3</text>"},
    text_case{"caption_of_an_empty_menu", "", "sans-serif\">no titles \u2014 root_pull \u2014 bar 0 of 320 px</text>"},
    text_case{"caption_is_xml_text", "<b> & co\n", "sans-serif\">&lt;b&gt; &amp; co \u2014 x_b__pull \u2014"},
    // Hovers: the C name, the shown text, the table's x, y, w, h, and the
    // place on the screen.
    text_case{"hover_of_the_bar", "File\n Open\n",
              "<title>root_pull \u2014 the bar \u2014 x 0, y 0, w 320, h 8; at 0, 0 on the screen</title>"},
    text_case{"hover_of_a_title", "File\n Open\n",
              "<title>fil_pull \u2014 File \u2014 x 6, y -1, w 42, h 8; at 6, -1 on the screen</title>"},
    text_case{"hover_of_a_frame", "File\n Open\n",
              "<title>rfil_pull \u2014 its drop-down \u2014 x -1, y 8, w 29, h 11; at 5, 7 on the screen</title>"},
    text_case{"hover_of_an_item", "File\n Open\n Quit\n",
              "<title>fil_qui_pull \u2014 Quit \u2014 x 1, y 9, w 27, h 9; at 6, 16 on the screen</title>"},
    text_case{"hover_shows_the_bytes", "File\n Caf\\351\n",
              "<title>fil_caf_pull \u2014 Caf\u0398 \u2014 x 1, y 1, w 45, h 9; at 6, 8 on the screen</title>"},
    // Drawn texts: the bytes of the literal, in as many cells as they take.
    text_case{"quotes_escaped_by_the_author", "Say \\\"hi\\\"\n",
              "textLength=\"48\" lengthAdjust=\"spacingAndGlyphs\">Say &quot;hi&quot;</text>"},
    text_case{"octal_escape", "File\n Caf\\351\n",
              "textLength=\"24\" lengthAdjust=\"spacingAndGlyphs\">Caf\u0398</text>"},
    text_case{"stops_at_an_escaped_nul", "File\n ab\\0cd\n",
              "textLength=\"12\" lengthAdjust=\"spacingAndGlyphs\">ab</text>"}),
    case_name());

TEST(PreviewHover, NamesEveryEntry)
{
    menu_run run;
    std::string picture = picture_of(run, "File\n New\n Open\n Quit\nEdit\n Cut\n Paste\nHelp\n");
    std::vector<const pull_node*> todo = {run.tree().head()};
    while (!todo.empty()) {
        const pull_node* entry = todo.back();
        todo.pop_back();
        EXPECT_NE(picture.find(std::string("<title>") + entry->name + " \u2014 "), std::string::npos) << entry->name;
        for (const pull_node* child = entry->children; child; child = child->next)
            todo.push_back(child);
    }
}

// A title of 6000 bytes is 36018 pixels wide, which wraps to -29518 in
// the host's 16 bits: its cell is drawn red, where a plain picture would
// show nothing at all.
TEST(PreviewWrap, AWrappedTitleIsDrawnRed)
{
    std::string picture = picture_of(std::string(6000, 'w') + "\n");
    const std::string red_cell = "<rect x=\"6\" y=\"-1\" width=\"" + std::to_string(cell_width) + "\" height=\"" +
                                 std::to_string(cell_height) + "\" fill=\"#ff0000\"/>";
    EXPECT_NE(picture.find(red_cell), std::string::npos) << red_cell;
    EXPECT_NE(picture.find("w -29518"), std::string::npos);
}

struct size_case {
    const char* name;
    std::string outline;
};

class PreviewSize : public ::testing::TestWithParam<size_case> {};

std::string many_titles(int titles, int items)
{
    std::string outline;
    for (int t = 0; t < titles; ++t) {
        outline += static_cast<char>('a' + t % 26);
        outline += "\n";
        for (int i = 0; i < items; ++i)
            outline += "  Item " + std::to_string(i) + "\n";
    }
    return outline;
}

// Each entry is drawn a bounded number of times, whatever else is in the
// menu: no panel draws every other title.
TEST_P(PreviewSize, GrowsByTheEntry)
{
    const std::size_t bytes_per_entry = 1536;
    menu_run run;
    std::string picture = picture_of(run, GetParam().outline);
    std::size_t entries = entries_under(run.tree().head());
    EXPECT_LE(picture.size(), bytes_per_entry * entries) << entries << " entries";
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewSize, ::testing::Values(
    size_case{"four_hundred_titles_with_frames", many_titles(400, 0)},
    size_case{"long_drop_downs", many_titles(12, 20)}),
    case_name());

}  // namespace
