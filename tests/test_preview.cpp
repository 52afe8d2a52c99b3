#include "case_names.h"
#include "memory_file.h"
#include "outline_run.h"
#include "preview.h"
#include "screen.h"
#include "xml_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Menu texts are shown in code page 437; file names, the machine's own,
// as the UTF-8 they are written in, a stray byte as U+FFFD.
struct xml_case {
    const char* name;
    std::string text;
    std::string xml;
    std::string (*escape)(const std::string&) = xml_text;
};

class PreviewText : public ::testing::TestWithParam<xml_case> {};

TEST_P(PreviewText, IsShownInCp437OrUtf8)
{
    EXPECT_EQ(GetParam().escape(GetParam().text), GetParam().xml);
}

INSTANTIATE_TEST_SUITE_P(, PreviewText, ::testing::Values(
    xml_case{"plain", "Open file", "Open file"},
    xml_case{"markup", "<b> & \"x\" 'y'", "&lt;b&gt; &amp; &quot;x&quot; 'y'"},
    xml_case{"entity_looking_text", "&amp;", "&amp;amp;"},
    xml_case{"accented", "\x82t\x82 caf\x82", "\xc3\xa9t\xc3\xa9 caf\xc3\xa9"},
    xml_case{"first_high_byte", "\x80", "\xc3\x87"},
    xml_case{"box_drawing", "\xc9\xcd\xbb", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"},
    xml_case{"last_byte_is_no_break_space", "\xff", "\xc2\xa0"},
    xml_case{"delete_is_house", "\x7f", "\xe2\x8c\x82"},
    xml_case{"control_bytes_are_glyphs", "\x01\t\x1b", "\xe2\x98\xba\xe2\x97\x8b\xe2\x86\x90"},
    xml_case{"file_name", "menu.txt", "menu.txt", xml_utf8_text},
    xml_case{"accented_file_name", "caf\xc3\xa9.txt", "caf\xc3\xa9.txt", xml_utf8_text},
    xml_case{"markup_in_a_file_name", "<a & \"b\">.txt", "&lt;a &amp; &quot;b&quot;&gt;.txt", xml_utf8_text},
    xml_case{"four_byte_file_name", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", xml_utf8_text},
    xml_case{"cp437_byte_in_a_file_name", "caf\x82.txt", "caf\xef\xbf\xbd.txt", xml_utf8_text},
    xml_case{"cut_sequence", "a\xe2\x94", "a\xef\xbf\xbd\xef\xbf\xbd", xml_utf8_text},
    xml_case{"overlong_slash", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd", xml_utf8_text},
    xml_case{"surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", xml_utf8_text},
    xml_case{"control_byte_in_a_file_name", "a\x01" "b", "a\xef\xbf\xbd" "b", xml_utf8_text}),
    case_name());

// The picture barview draws for an outline.
std::string sheet_of(menu_run& run, const std::string& outline)
{
    std::optional<built_menu> menu = build_from(run, outline);
    EXPECT_TRUE(menu);
    if (!menu)
        return "";
    output_bytes out;
    write_sheet(out.get(), picture_of(*menu));
    return out.text();
}

std::string sheet_of(const std::string& outline)
{
    menu_run run;
    return sheet_of(run, outline);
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

std::size_t count_of(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(piece, at)) != std::string::npos; at += piece.size())
        ++n;
    return n;
}

// The panels' offsets on the sheet, in the order they are drawn.
std::vector<std::pair<int, int>> panel_offsets(const std::string& picture)
{
    std::vector<std::pair<int, int>> offsets;
    const std::string key = "<g transform=\"translate(";
    for (std::size_t at = 0; (at = picture.find(key, at)) != std::string::npos; at += key.size()) {
        int left = 0, top = 0;
        std::sscanf(picture.c_str() + at + key.size(), "%d %d", &left, &top);
        offsets.push_back({left, top});
    }
    return offsets;
}

// A title with an item of so many bytes: its drop-down ends at x 6 n + 10.
std::string one_item_of(std::size_t bytes)
{
    return "File\n " + std::string(bytes, 'w') + "\n";
}

std::string one_letter_items(int items)
{
    std::string outline = "a\n";
    for (int i = 0; i < items; ++i)
        outline += std::string(" ") + static_cast<char>('a' + i % 26) + "\n";
    return outline;
}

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

struct sheet_case {
    const char* name;
    std::string outline;
    std::size_t titles;
};

class SheetPanels : public ::testing::TestWithParam<sheet_case> {};

// Every panel is the screen and its room past it, and they stand in rows
// of three, 368 apart, so a row is 1104 wide: 1877 pixels at the default
// scale, whatever runs off the screen.
TEST_P(SheetPanels, Fit1920)
{
    menu_run run;
    std::string picture = sheet_of(run, GetParam().outline);
    ASSERT_FALSE(run.failed()) << "the outline must build";
    const std::size_t titles = GetParam().titles;
    EXPECT_EQ(sheet_attribute(picture, "width"), titles >= 3 ? 1877 : titles == 2 ? 1251 : 626);
    const std::string area = "<svg y=\"10\" width=\"360\" height=\"240\">";
    EXPECT_EQ(count_of(picture, area), titles);
    std::vector<std::pair<int, int>> offsets = panel_offsets(picture);
    ASSERT_EQ(offsets.size(), titles);
    const int lefts[] = {4, 372, 740};
    for (std::size_t i = 0; i < titles; ++i) {
        EXPECT_EQ(offsets[i].first, lefts[i % 3]) << "panel " << i;
        EXPECT_EQ(offsets[i].second, offsets[i - i % 3].second) << "panel " << i << " starts its row's line";
        if (i >= 3) {
            EXPECT_GT(offsets[i].second, offsets[i - 3].second + 250) << "panel " << i << " is under the one above";
        }
    }
}

std::string twenty_titles()
{
    std::string outline;
    for (int t = 0; t < 20; ++t) {
        outline += "Title " + std::to_string(t) + "\n";
        for (int i = 0; i <= t % 5; ++i)
            outline += "  Item " + std::to_string(i) + std::string(40 * (t % 3), '=') + "\n";
    }
    return outline;
}

// The largest of each kind that the pool admits: one byte more, or one
// entry more, and the build fails.
INSTANTIATE_TEST_SUITE_P(, SheetPanels, ::testing::Values(
    sheet_case{"one_title", "File\n Open\n", 1},
    sheet_case{"two_titles", "File\n Open\nHelp\n", 2},
    sheet_case{"six_titles", "File\n New\nEdit\n Undo\nSearch\n Find\nView\n Zoom\nTools\n Options\nHelp\n About\n", 6},
    sheet_case{"twenty_titles_with_long_items", twenty_titles(), 20},
    sheet_case{"widest_drop_down", one_item_of(8153), 1},
    sheet_case{"widest_drop_down_that_does_not_wrap", one_item_of(5458), 1},
    sheet_case{"tallest_drop_down", one_letter_items(743), 1},
    sheet_case{"longest_bar", many_titles(481, 0), 481}),
    case_name());

TEST(PreviewSheet, TheLargestOutlinesAreTheLargestThePoolAdmits)
{
    for (const std::string& outline : {one_item_of(8154), one_letter_items(744), many_titles(482, 0)}) {
        menu_run run;
        build_from(run, outline);
        EXPECT_TRUE(run.failed()) << outline.size() << " bytes";
    }
}

struct marker_case {
    const char* name;
    std::string outline;
    std::vector<std::string> markers;  // at the panel's edges, in order
};

class PreviewMarkers : public ::testing::TestWithParam<marker_case> {};

// What runs past the room beside the screen is cut at its edge, where a
// marker says where it really ends: in the caption's strip for the bar,
// in the strip under the drawing area for the drop-down, so that no
// marker stands on anything drawn.
TEST_P(PreviewMarkers, SayWhereWhatIsCutEnds)
{
    std::string picture = sheet_of(GetParam().outline);
    std::vector<std::string> markers;
    const std::string key = "<text class=\"note\" x=\"";
    for (std::size_t at = 0; (at = picture.find(key, at)) != std::string::npos; at += key.size()) {
        int y = std::atoi(picture.c_str() + picture.find(" y=\"", at) + 4);
        EXPECT_TRUE(y == 7 || y == 257) << "a marker at y " << y;
        std::size_t text = picture.find("\">", at) + 2;
        markers.push_back(picture.substr(text, picture.find("</text>", at) - text));
    }
    EXPECT_EQ(markers, GetParam().markers);
}

INSTANTIATE_TEST_SUITE_P(, PreviewMarkers, ::testing::Values(
    marker_case{"within_the_room", "File\n" + std::string(" ") + std::string(55, 'w') + "\n", {}},
    // 6 x 55 + 10 is 340: within the 360 shown; 6 x 59 + 10 is 364.
    marker_case{"just_past_the_room", one_item_of(59), {"\u2192 x 364"}},
    marker_case{"far_right", one_item_of(263), {"\u2192 x 1588"}},
    // 300 items: the frame ends at 7 + 8 x 300 + 3.
    marker_case{"far_down", one_letter_items(300), {"\u2193 y 2410"}},
    marker_case{"both_ways", "File\n" + [] {
                    std::string items;
                    for (int i = 0; i < 30; ++i)
                        items += " " + std::string(80, 'a' + i % 26) + "\n";
                    return items;
                }(), {"\u2193 y 250", "\u2192 x 490"}},
    // Sixteen titles of four letters end at 6 + 16 x 42: every panel says so
    // on its bar.
    marker_case{"long_bar", [] {
                    std::string titles;
                    for (int t = 0; t < 16; ++t)
                        titles += std::string(4, 'a' + t) + "\n";
                    return titles;
                }(), std::vector<std::string>(16, "\u2192 x 678")}),
    case_name());

struct text_case {
    const char* name;
    std::string outline;
    std::string piece;  // that the picture must hold
};

class PreviewTexts : public ::testing::TestWithParam<text_case> {};

TEST_P(PreviewTexts, AreTheHosts)
{
    std::string picture = sheet_of(GetParam().outline);
    EXPECT_NE(picture.find(GetParam().piece), std::string::npos) << GetParam().piece << "\n" << picture;
}

INSTANTIATE_TEST_SUITE_P(, PreviewTexts, ::testing::Values(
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
    // Legends: the C name in a column, the table's values, where the entry
    // runs off the screen, and the text.
    text_case{"legend_of_the_bar", "File\n Open\n",
              "\">root_pull     x 0, y 0, w 320, h 8  the bar</text>"},
    text_case{"legend_of_a_title", "File\n Open\n",
              "\">fil_pull      x 6, y -1, w 42, h 8  File</text>"},
    text_case{"legend_of_a_frame", "File\n Open\n",
              "\">rfil_pull     x -1, y 8, w 29, h 11  its drop-down</text>"},
    text_case{"legend_of_an_item", "File\n Open\n",
              "\">fil_ope_pull  x 1, y 1, w 27, h 9  Open</text>"},
    text_case{"legend_of_a_title_past_the_bar", "Aaaa\nBbbb\nCccc\nDddd\nEeee\nFfff\nGggg\nHhhh\n",
              "<text y=\"10\" xml:space=\"preserve\" fill=\"#ff0000\">hhh_pull   x 300, y -1, w 42, h 8  \u2192 x 342  Hhhh</text>"},
    // A line that would run past the panel is cut short, its hover whole.
    text_case{"legend_of_an_item_past_both_edges", "File\n" + std::string(" ") + std::string(60, 'w') + "\n",
              "fill=\"#ff0000\">fil_www_pull  x 1, y 1, w 363, h 9  \u2192 x 369  " + std::string(38, 'w') + "\u2026</text>"},
    text_case{"hover_of_a_shortened_legend_line", "File\n" + std::string(" ") + std::string(60, 'w') + "\n",
              "<title>fil_www_pull \u2014 " + std::string(60, 'w') + " \u2014 x 1, y 1, w 363, h 9; at 6, 8 on the screen</title>"},
    text_case{"legend_of_a_blank_item", "File\n \\040\\040\n", "x 1, y 1, w 51, h 9  (empty)</text>"},
    text_case{"legend_of_a_wrapped_title", std::string(6000, 'w') + "\n",
              "fill=\"#ff0000\">www_pull   x 6, y -1, w -29518, h 8  wraps in 16 bits  www"},
    text_case{"legend_shows_the_bytes", "File\n Caf\\351 & <co>\n",
              "fil_caf_pull  x 1, y 1, w 87, h 9  Caf\u0398 &amp; &lt;co&gt;</text>"},
    // Every panel's bar, titles closed: one text on the titles' cells,
    // blanks between, each glyph in its cell as when drawn title by title.
    text_case{"bar_of_every_panel", "File\n Open\nHelp\n",
              "<text x=\"15\" y=\"5\" textLength=\"66\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">File   Help</text>"},
    // A title's cell counts the escapes of its literal; its text only the
    // bytes they stand for.
    text_case{"bar_of_every_panel_after_escapes", "Say \\\"hi\\\"\nB\n",
              "textLength=\"84\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">Say &quot;hi&quot;     B</text>"},
    // Drawn texts: the bytes of the literal, in as many cells as they take.
    text_case{"quotes_escaped_by_the_author", "Say \\\"hi\\\"\n",
              "textLength=\"48\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">Say &quot;hi&quot;</text>"},
    text_case{"octal_escape", "File\n Caf\\351\n",
              "textLength=\"24\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">Caf\u0398</text>"},
    text_case{"stops_at_an_escaped_nul", "File\n ab\\0cd\n",
              "textLength=\"12\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">ab</text>"}),
    case_name());

TEST(PreviewHover, NamesEveryEntry)
{
    menu_run run;
    std::string picture = sheet_of(run, "File\n New\n Open\n Quit\nEdit\n Cut\n Paste\nHelp\n");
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
    std::string picture = sheet_of(std::string(6000, 'w') + "\n");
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

// Each entry is drawn a bounded number of times, whatever else is in the
// menu: no panel draws every other title.
TEST_P(PreviewSize, GrowsByTheEntry)
{
    const std::size_t bytes_per_entry = 1536;
    menu_run run;
    std::string picture = sheet_of(run, GetParam().outline);
    std::size_t entries = entries_under(run.tree().head());
    EXPECT_LE(picture.size(), bytes_per_entry * entries) << entries << " entries";
}

INSTANTIATE_TEST_SUITE_P(, PreviewSize, ::testing::Values(
    // Fills the pool: one title more and the build fails.
    size_case{"the_most_one_letter_titles", many_titles(481, 0)},
    size_case{"four_hundred_titles_with_frames", many_titles(400, 0)},
    size_case{"long_drop_downs", many_titles(12, 20)}),
    case_name());

}  // namespace
