#include "memory_file.h"
#include "outline_run.h"
#include "page.h"
#include "preview.h"
#include "case_names.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

std::string page_of(const std::string& outline, const std::string& file = "menu.txt")
{
    menu_run run(file);
    std::optional<built_menu> menu = build_from(run, outline);
    output_bytes out;
    if (menu)
        write_page(out.get(), picture_of(*menu), menu->found(), menu->outline_name());
    return out.text();
}

std::string sheet_of(const std::string& outline)
{
    menu_run run;
    std::optional<built_menu> menu = build_from(run, outline);
    output_bytes out;
    if (menu)
        write_sheet(out.get(), picture_of(*menu));
    return out.text();
}

const std::string worked_example = "File\n Open\n Quit\nHelp\n";

// Each entry carries its status line; titles and items are menu items
// named by their texts, and only a title with items opens a menu.
TEST(Page, NamesEveryEntryForTheStatusLineAndAssistiveTechnology)
{
    std::string page = page_of(worked_example);
    for (const char* piece : {
             "<g role=\"menubar\" aria-label=\"the menu bar\">\n"
             "<g class=\"bar\" role=\"none\" data-status=\"root_pull \u2014 the bar \u2014 x 0, y 0, w 320, h 8\">",
             "<g class=\"title\" id=\"entry-fil_pull\" role=\"menuitem\" tabindex=\"-1\" aria-haspopup=\"menu\" "
             "aria-expanded=\"false\" aria-controls=\"menu-fil_pull\" aria-label=\"File\" "
             "data-status=\"fil_pull \u2014 File \u2014 x 6, y -1, w 42, h 8\">",
             "<g class=\"title\" id=\"entry-hel_pull\" role=\"menuitem\" tabindex=\"-1\" aria-label=\"Help\" "
             "data-status=\"hel_pull \u2014 Help \u2014 x 48, y -1, w 42, h 8\">",
             "<g class=\"frame\" role=\"none\" data-status=\"rfil_pull \u2014 its drop-down \u2014 x -1, y 8, w 29, h 19\">",
             "<g class=\"item\" id=\"entry-fil_ope_pull\" role=\"menuitem\" tabindex=\"-1\" aria-label=\"Open\" "
             "data-status=\"fil_ope_pull \u2014 Open \u2014 x 1, y 1, w 27, h 9\">",
             "<g class=\"item\" id=\"entry-fil_qui_pull\" role=\"menuitem\" tabindex=\"-1\" aria-label=\"Quit\" "
             "data-status=\"fil_qui_pull \u2014 Quit \u2014 x 1, y 9, w 27, h 9\">",
             "<g class=\"drop\" id=\"menu-fil_pull\" role=\"menu\" aria-label=\"File\">",
             "<g class=\"drop\" id=\"menu-hel_pull\">", "<g class=\"drop\" id=\"notes-fil_pull\">",
             "<g pointer-events=\"none\" aria-hidden=\"true\">", "<main>\n<h1>",
             "<p id=\"status\" role=\"status\" aria-live=\"polite\"></p>"})
        EXPECT_NE(page.find(piece), std::string::npos) << piece;
    EXPECT_EQ(page.find("aria-controls=\"menu-hel_pull\""), std::string::npos);
    // A blank item has a name all the same.
    EXPECT_NE(page_of("File\n \\040\n").find("aria-label=\"(empty)\""), std::string::npos);
}

TEST(Page, IsSelfContained)
{
    std::string page = page_of(worked_example);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "),
              std::string::npos);
    EXPECT_EQ(page.find("://"), std::string::npos);
    EXPECT_EQ(page.find(" src="), std::string::npos);
    EXPECT_EQ(page.find(" href="), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    std::size_t scripts = page.find("; script-src 'sha256-");
    ASSERT_NE(scripts, std::string::npos);
    EXPECT_EQ(page.substr(scripts, page.find('"', scripts) - scripts).find("unsafe"), std::string::npos);
}

// The file name as it is written (UTF-8, a stray byte as U+FFFD), the
// menu's texts as the host shows them (code page 437).
TEST(Page, ListsTheWarningsAsTheConsoleDoes)
{
    std::string page = page_of("Aaaa\nBbbb\nCccc\nDddd\nEeee\nFfff\nGggg\n<&\"\x82\x01>\n");
    EXPECT_NE(page.find("<ul id=\"warnings\">\n<li>\u2068menu.txt\u2069:8:1: warning: title &quot;&lt;&amp;&quot;\u00e9\\001&gt;&quot; "
                        "ends at x 354, past the bar's 320 [-Wbar-width]</li>\n</ul>\n"),
              std::string::npos);
    EXPECT_NE(page_of(worked_example).find("<ul id=\"warnings\">\n</ul>\n"), std::string::npos);
}

// The title and the heading name the outline's file as it is written,
// escaped and with its bidi controls kept inside it.
struct title_case {
    const char* name;
    const char* file;
    const char* title;
};

class PageTitle : public ::testing::TestWithParam<title_case> {};

TEST_P(PageTitle, NamesTheOutline)
{
    const std::string page = page_of(worked_example, GetParam().file);
    const std::string name = std::string("\u2068") + GetParam().title + "\u2069";
    EXPECT_NE(page.find("<title>" + name + " \u2014 barview</title>"), std::string::npos) << page.substr(0, 800);
    EXPECT_NE(page.find("<h1>barview: the menu of " + name + " as the host draws it</h1>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Names, PageTitle, ::testing::Values(
    title_case{"plain", "menus/main.txt", "menus/main.txt"},
    title_case{"markup", "<a&b>\".txt", "&lt;a&amp;b&gt;&quot;.txt"},
    title_case{"bidi_control", "\u202eabc.txt", "\u202eabc.txt"},
    title_case{"stray_byte", "caf\x82.txt", "caf\ufffd.txt"},
    title_case{"control_byte", "a\x1b.txt", "a\\033.txt"}),
    case_name());

// Where the rectangles stand, whatever their colour: the sheet draws each
// title's cell of its own, in its colour when open, only in its panel.
std::set<std::string> rects_of(const std::string& picture)
{
    std::set<std::string> rects;
    std::istringstream lines(picture);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("<rect x=", 0) == 0)
            rects.insert(line.substr(0, line.find(" fill=")));
    return rects;
}

// The page draws the boxes the sheet draws, where the sheet draws them.
TEST(Page, DrawsTheSheetsBoxes)
{
    const std::string outline = "File\n Open\n" + std::string(" ") + std::string(60, 'w') + "\nAaaa\nBbbb\nCccc\n"
                                "Dddd\nEeee\nFfff\nGggg\n Long\n" + std::string(40, ' ') + "x\n";
    std::set<std::string> page = rects_of(page_of(outline));
    std::set<std::string> sheet = rects_of(sheet_of(outline));
    EXPECT_GT(page.size(), 20u);
    for (const std::string& rect : page)
        EXPECT_EQ(sheet.count(rect), 1u) << rect;
}

// A text that crosses the screen's edge is one text on the page, its
// glyphs past the edge a span of their own on the red box, each glyph in
// the cell it takes on the sheet; the box inside reaches under the glyph
// that crosses the edge.
TEST(Page, SplitsATextAtTheScreensEdgeInItsCells)
{
    const std::string outline = "Aaaa\nBbbb\nCccc\nDddd\nEeee\nFfff\nGggg\nHhhh\n";
    const std::string page = page_of(outline);
    EXPECT_NE(page.find("<foreignObject x=\"300\" y=\"-2\" width=\"25\" height=\"9\" color=\"#aaaaaa\"/>"),
              std::string::npos);
    EXPECT_NE(page.find("<text y=\"5\" xml:space=\"preserve\">"
                        "<tspan x=\"309\" textLength=\"12\" lengthAdjust=\"spacingAndGlyphs\">Hh</tspan>"
                        "<tspan x=\"321\" textLength=\"12\" lengthAdjust=\"spacingAndGlyphs\">hh</tspan></text>"),
              std::string::npos);
    EXPECT_NE(sheet_of(outline).find("<text x=\"309\" y=\"5\" textLength=\"24\""), std::string::npos);
    EXPECT_EQ(page_of("File\n Open\n").find("<tspan"), std::string::npos);
}

}  // namespace
