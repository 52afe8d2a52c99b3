#include "tool_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string fixtures = FIXTURES_DIR;

run_result barview(const scratch_dir& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {BARVIEW_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_tool(argv, dir.path());
}

std::size_t count_of(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(piece, at)) != std::string::npos; at += piece.size())
        ++n;
    return n;
}

const char red_fill[] = "fill=\"#ff0000\"";

TEST(BarviewTool, WorkedExampleMatchesItsGoldenPicture)
{
    scratch_dir dir;
    run_result run = barview(dir, {fixtures + "/worked_example.txt", "menu.svg"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(read_file(dir.file("menu.svg")), read_file(fixtures + "/worked_example.svg"));
}

struct picture_case {
    const char* name;
    const char* outline;
    const char* warning;  // after "FIXTURE.txt:"
    std::size_t red_marks;
    std::vector<std::string> pieces;  // that the picture must hold
};

std::ostream& operator<<(std::ostream& os, const picture_case& row)
{
    return os << row.name;
}

class BarviewPictures : public ::testing::TestWithParam<picture_case> {};

TEST_P(BarviewPictures, AreWellFormedAndMarkOverflowInRed)
{
    scratch_dir dir;
    std::string outline = fixtures + "/" + GetParam().outline;
    run_result run = barview(dir, {outline, "menu.svg"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, *GetParam().warning ? outline + ":" + GetParam().warning : "");
    std::string picture = read_file(dir.file("menu.svg"));
    EXPECT_EQ(count_of(picture, red_fill), GetParam().red_marks);
    for (const std::string& piece : GetParam().pieces)
        EXPECT_NE(picture.find(piece), std::string::npos) << piece;
    if (std::string(XMLLINT).empty())
        GTEST_SKIP() << "xmllint is not installed";
    run_result lint = run_tool({XMLLINT, "--noout", "menu.svg"}, dir.path());
    EXPECT_EQ(lint.status, 0) << lint.errors;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BarviewPictures, ::testing::Values(
    picture_case{"worked_example", "worked_example.txt", "", 0, {">File</text>", ">Quit</text>"}},
    // The eighth title's cell runs from 300 to 342: its part past 320 is
    // red once on the bar that every panel shows, and once on its own
    // panel, where it is open.
    picture_case{"eight_titles", "wide_bar.txt", "8: warning: title \"Hhhh\" ends at x 342, past the bar's 320 [-Wbar-width]\n", 2,
                 {"<rect x=\"320\" y=\"-1\" width=\"22\" height=\"8\" fill=\"#ff0000\"/>"}},
    // Items 25 to 30 lie wholly below the screen, item 24 and the frame in part.
    picture_case{"thirty_items", "long_drop_down.txt", "25: warning: drop-down of \"File\" ends at y 250, past the screen's 200 [-Wdrop-down-height]\n", 8,
                 {"<rect x=\"5\" y=\"200\" width=\"47\" height=\"50\" fill=\"#ff0000\"/>"}},
    picture_case{"escaping", "escaping.txt", "", 0,
                 {">Fonts &amp; &lt;Sizes&gt;</text>", ">&quot;Big&quot; text</text>",
                  ">caf\xc3\xa9 cr\xc3\xa8me</text>", ">\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 box</text>"}},
    picture_case{"nasty", "nasty.txt", "21: warning: title \"Rab\" ends at x 348, past the bar's 320 [-Wbar-width]\n", 2, {}}));

}  // namespace
