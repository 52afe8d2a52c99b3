// The picture as a browser shows it: headless Chromium renders barview's
// SVG to a PNG, and a few pixels of it are read back.
#include "screen.h"
#include "case_names.h"
#include "tool_support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const std::string fixtures = FIXTURES_DIR;

struct rgb {
    int r, g, b;
};

// Where the panels stand on the sheet, as the picture itself says: each
// panel's offset, and the drawing area's offset below its caption.
struct sheet_layout {
    double scale = 0;
    std::vector<int> lefts, tops;
};

// The number that stands after key in svg, searching from at; at moves
// past it.  -1 when there is none.
int number_after(const std::string& svg, const std::string& key, std::size_t& at)
{
    at = svg.find(key, at);
    if (at == std::string::npos)
        return -1;
    at += key.size();
    return std::atoi(svg.c_str() + at);
}

sheet_layout layout_of(const std::string& svg)
{
    sheet_layout sheet;
    std::size_t at = 0;
    double width = number_after(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", at);
    double view_width = number_after(svg, "viewBox=\"0 0 ", at);
    if (width <= 0 || view_width <= 0)
        return sheet;
    sheet.scale = width / view_width;
    for (;;) {
        int left = number_after(svg, "<g transform=\"translate(", at);
        int top = number_after(svg, " ", at);
        int area = number_after(svg, "<svg y=\"", at);
        if (left < 0 || top < 0 || area < 0)
            return sheet;
        sheet.lefts.push_back(left);
        sheet.tops.push_back(top + area);
    }
}

class png_picture {
public:
    png_picture(const std::string& path, const sheet_layout& sheet) : sheet_(sheet)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            return;
        image.format = PNG_FORMAT_RGB;
        pixels_.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, pixels_.data(), 0, nullptr)) {
            width_ = static_cast<int>(image.width);
            height_ = static_cast<int>(image.height);
        }
    }
    bool loaded() const { return width_ > 0 && sheet_.scale > 0; }
    std::size_t panels() const { return sheet_.lefts.size(); }
    // The pixel that shows the middle of pixel (x, y) of a panel's screen.
    rgb at(std::size_t panel, int x, int y) const
    {
        int px = static_cast<int>((sheet_.lefts[panel] + x + 0.5) * sheet_.scale);
        int py = static_cast<int>((sheet_.tops[panel] + y + 0.5) * sheet_.scale);
        if (px < 0 || py < 0 || px >= width_ || py >= height_)
            return {-1, -1, -1};
        const unsigned char* p = &pixels_[3 * (static_cast<std::size_t>(py) * width_ + px)];
        return {p[0], p[1], p[2]};
    }
    // The darkest red value in a box of a panel's screen: where text is.
    int darkest(std::size_t panel, int x0, int y0, int x1, int y1) const
    {
        int darkest = 255;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                darkest = std::min(darkest, at(panel, x, y).r);
        return darkest;
    }

private:
    sheet_layout sheet_;
    std::vector<unsigned char> pixels_;
    int width_ = 0;
    int height_ = 0;
};

const rgb bar_grey = {0xaa, 0xaa, 0xaa};
const rgb screen_blue = {0x00, 0x00, 0xaa};
const rgb white = {0xff, 0xff, 0xff};
const rgb red = {0xff, 0x00, 0x00};

void expect_colour(rgb got, rgb want, const std::string& what)
{
    EXPECT_NEAR(got.r, want.r, 12) << what;
    EXPECT_NEAR(got.g, want.g, 12) << what;
    EXPECT_NEAR(got.b, want.b, 12) << what;
}

// Renders the outline's picture to a PNG and reads it back.
png_picture render(const scratch_dir& dir, const std::string& outline)
{
    run_result drawn = run_tool({BARVIEW_PATH, fixtures + "/" + outline, "menu.svg"}, dir.path());
    EXPECT_EQ(drawn.status, 0);
    std::vector<std::string> argv = {CHROMIUM, "--headless", "--disable-gpu", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--hide-scrollbars", "--user-data-dir=" + dir.file("profile"),
                                     "--screenshot=" + dir.file("menu.png"), "--window-size=1920,1300"};
    // Chromium will not start as root without this, which turns off its
    // sandbox: only then.
    if (geteuid() == 0)
        argv.push_back("--no-sandbox");
    argv.push_back("file://" + dir.file("menu.svg"));
    run_result shot = run_tool(argv, dir.path());
    EXPECT_EQ(shot.status, 0) << shot.errors;
    return png_picture(dir.file("menu.png"), layout_of(read_file(dir.file("menu.svg"))));
}

// A panel of the six-title menu, with the cells of its open title and of
// a closed one, and a point inside its drop-down's first item.
struct panel_case {
    const char* name;
    std::size_t panel;
    int open_x, closed_x;  // a point in the cell, left of its text
    int item_x, item_y;
};

class BrowserPanels : public ::testing::TestWithParam<panel_case> {};

TEST_P(BrowserPanels, ShowTheBarAndTheScreen)
{
    scratch_dir dir;
    png_picture picture = render(dir, "six_titles.txt");
    ASSERT_TRUE(picture.loaded());
    ASSERT_EQ(picture.panels(), 6u);
    const panel_case& p = GetParam();
    expect_colour(picture.at(p.panel, 300, 3), bar_grey, "the bar");
    expect_colour(picture.at(p.panel, 160, 150), screen_blue, "the screen");
    expect_colour(picture.at(p.panel, p.open_x, 2), white, "the open title's cell");
    EXPECT_LT(picture.darkest(p.panel, p.open_x + 6, 0, p.open_x + 30, 6), 100) << "the open title's text";
    expect_colour(picture.at(p.panel, p.closed_x, 2), bar_grey, "a closed title's cell");
    // The title cells stand at y -1 but stop at the bar's top edge.
    expect_colour(picture.at(p.panel, p.closed_x, -1), white, "the sheet above a closed title's cell");
    expect_colour(picture.at(p.panel, p.item_x, p.item_y), bar_grey, "the drop-down's first item");
    EXPECT_LT(picture.darkest(p.panel, p.item_x, p.item_y, p.item_x + 24, p.item_y + 6), 100)
        << "the first item's text";
}

// File opens at x 6 and Help at 234 on the bar; View, the fourth title,
// heads the second row at 144.
INSTANTIATE_TEST_SUITE_P(SixTitles, BrowserPanels, ::testing::Values(
    panel_case{"first_row", 0, 8, 236, 7, 9},
    panel_case{"second_row", 3, 146, 236, 145, 9}),
    case_name());

TEST(BrowserPicture, ShowsTheScreenEdges)
{
    scratch_dir dir;
    png_picture picture = render(dir, "worked_example.txt");
    ASSERT_TRUE(picture.loaded());
    ASSERT_EQ(picture.panels(), 2u);
    // The guides are dashed: some pixel along each edge is green.
    int right_edge = 0, bottom_edge = 0;
    for (int i = 20; i < 180; ++i) {
        rgb r = picture.at(0, screen_width, i);
        right_edge += r.g > 100 && r.r < 80 && r.b < 80;
        rgb b = picture.at(0, i, screen_height);
        bottom_edge += b.g > 100 && b.r < 80 && b.b < 80;
    }
    EXPECT_GT(right_edge, 0);
    EXPECT_GT(bottom_edge, 0);
    expect_colour(picture.at(0, screen_width - 1, screen_height - 1), screen_blue, "the screen's last pixel");
}

TEST(BrowserPicture, ShowsOverflowInRed)
{
    scratch_dir dir;
    png_picture picture = render(dir, "wide_bar.txt");
    ASSERT_TRUE(picture.loaded());
    ASSERT_EQ(picture.panels(), 8u);
    // Hhhh, the eighth title, runs from 300 to 342; on its own panel, in
    // the third row, it is open.
    expect_colour(picture.at(7, 336, 1), red, "the part of the title past 320");
    expect_colour(picture.at(7, 302, 1), white, "the part of the open title within 320");
    expect_colour(picture.at(0, 302, 1), bar_grey, "the part of the closed title within 320");
}

// Twenty titles, some with drop-downs far wider than the screen: a row of
// three panels stays within the 1920-pixel window, each panel stops at
// the room past its screen, and the legends under the panels are drawn.
TEST(BrowserPicture, TwentyTitlesFitTheWidthWithTheirLegends)
{
    scratch_dir dir;
    png_picture picture = render(dir, "twenty_titles.txt");
    ASSERT_TRUE(picture.loaded());
    ASSERT_EQ(picture.panels(), 20u);
    const int room_end = screen_width + 39;
    for (std::size_t panel : {0u, 1u, 2u}) {
        expect_colour(picture.at(panel, screen_width - 1, 150), screen_blue, "the screen's right edge");
        expect_colour(picture.at(panel, room_end, 150), white, "the room past the screen");
        // The first legend line, under the room below the screen and the
        // strip for its markers.
        EXPECT_LT(picture.darkest(panel, 0, screen_height + 53, 60, screen_height + 60), 100) << "panel " << panel;
    }
    // Title2's drop-down runs far past the screen: red up to the room's end,
    // then cut at the sheet's edge.
    expect_colour(picture.at(2, room_end - 2, 33), red, "the drop-down's frame at the room's end");
    expect_colour(picture.at(2, room_end + 4, 33), white, "the gap past the cut");
}

}  // namespace
