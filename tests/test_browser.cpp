// The picture as a browser shows it: headless Chromium renders barview's
// SVG to a PNG, and a few pixels of it are read back.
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
const int scale = 3;
const int margin = 4;

struct rgb {
    int r, g, b;
};

class png_picture {
public:
    explicit png_picture(const std::string& path)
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
    bool loaded() const { return width_ > 0; }
    // The pixel that shows point (x, y) of the first panel's screen.
    rgb at_screen(int x, int y) const
    {
        int px = (margin + x) * scale + 1;
        int py = (margin + y) * scale + 1;
        const unsigned char* p = &pixels_[3 * (static_cast<std::size_t>(py) * width_ + px)];
        return {p[0], p[1], p[2]};
    }

private:
    std::vector<unsigned char> pixels_;
    int width_ = 0;
    int height_ = 0;
};

void expect_colour(rgb got, rgb want, const char* what)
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
                                     "--screenshot=" + dir.file("menu.png"), "--window-size=1200,700"};
    // Chromium will not start as root without this, which turns off its
    // sandbox: only then.
    if (geteuid() == 0)
        argv.push_back("--no-sandbox");
    argv.push_back("file://" + dir.file("menu.svg"));
    run_result shot = run_tool(argv, dir.path());
    EXPECT_EQ(shot.status, 0) << shot.errors;
    return png_picture(dir.file("menu.png"));
}

TEST(BrowserPicture, ShowsTheBarTheTitlesAndTheScreen)
{
    scratch_dir dir;
    png_picture picture = render(dir, "worked_example.txt");
    ASSERT_TRUE(picture.loaded());
    expect_colour(picture.at_screen(200, 3), {0xaa, 0xaa, 0xaa}, "the bar");
    expect_colour(picture.at_screen(160, 100), {0x00, 0x00, 0xaa}, "the screen");
    // File is open: its cell is white where no letter stands, and its
    // text is dark somewhere in the cell.
    expect_colour(picture.at_screen(8, 2), {0xff, 0xff, 0xff}, "the open title's cell");
    int darkest = 255;
    for (int x = 15; x < 39; ++x)
        for (int y = 0; y < 6; ++y)
            darkest = std::min(darkest, picture.at_screen(x, y).r);
    EXPECT_LT(darkest, 100) << "the title's text";
    expect_colour(picture.at_screen(52, 3), {0xaa, 0xaa, 0xaa}, "a closed title's cell");
}

TEST(BrowserPicture, ShowsOverflowInRed)
{
    scratch_dir dir;
    png_picture picture = render(dir, "wide_bar.txt");
    ASSERT_TRUE(picture.loaded());
    expect_colour(picture.at_screen(336, 1), {0xff, 0x00, 0x00}, "the part of the title past 320");
    expect_colour(picture.at_screen(302, 1), {0xaa, 0xaa, 0xaa}, "the part of the title within 320");
}

}  // namespace
