/*
 * Runs the barview program as a separate process and judges it by its exit status, its two output
 * streams and the file it writes. Each test makes its own scratch directory, calls the barview()
 * helper there with a fixture outline and an output name, then reads the result back from that
 * directory. Two tables of cases drive the parameterised tests, one for what pictures hold and one
 * for how the output name picks the format; the plain tests cover a golden picture and the page's
 * list of warnings.
 */
#include "case_names.h"
#include "tool_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string fixtures = FIXTURES_DIR;

// The program runs inside dir, so a bare output name such as menu.svg lands where dir.file() later
// reads it. Outlines are passed with the fixtures path in front because they lie elsewhere.
run_result barview(const scratch_dir& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {BARVIEW_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_tool(argv, dir.path());
}

// Counts matches that do not overlap, since the search resumes after the whole match: "aa" is
// found twice in "aaaa". The piece must not be empty, or the position would never advance.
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

// GoogleTest prints a parameter through this operator, so a failure shows the case's name.
std::ostream& operator<<(std::ostream& os, const picture_case& row)
{
    return os << row.name;
}

class BarviewPictures : public ::testing::TestWithParam<picture_case> {};

TEST_P(BarviewPictures, MarkOverflowInRed)
{
    scratch_dir dir;
    std::string outline = fixtures + "/" + GetParam().outline;
    run_result run = barview(dir, {outline, "menu.svg"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    // An empty warning means the error stream must be empty too. Otherwise the outline's path goes
    // in front, because the program names the file as it was given.
    EXPECT_EQ(run.errors, *GetParam().warning ? outline + ":" + GetParam().warning : "");
    std::string picture = read_file(dir.file("menu.svg"));
    EXPECT_EQ(count_of(picture, red_fill), GetParam().red_marks);
    for (const std::string& piece : GetParam().pieces)
        EXPECT_NE(picture.find(piece), std::string::npos) << piece;
    // The skip leaves the test at once, so it stands after the checks that need no xmllint; a
    // failure among those still counts.
    if (std::string(XMLLINT).empty())
        GTEST_SKIP() << "xmllint is not installed";
    run_result lint = run_tool({XMLLINT, "--noout", "menu.svg"}, dir.path());
    EXPECT_EQ(lint.status, 0) << lint.errors;
}

// The expected boxes follow from the warnings: 300 + 42 = 342, which leaves 22 red past 320, and a
// drop-down ending at 250 leaves 50 red below 200.
INSTANTIATE_TEST_SUITE_P(Fixtures, BarviewPictures, ::testing::Values(
    picture_case{"worked_example", "worked_example.txt", "", 0, {">File</text>", ">Quit</text>"}},
    // The eighth title's cell runs from 300 to 342: its part past 320 is
    // red on the bar of each of the eight panels, and once more on its
    // own panel, where it is open; its legend line is red too.
    picture_case{"eight_titles", "wide_bar.txt", "8:1: warning: title \"Hhhh\" ends at x 342, past the bar's 320 [-Wbar-width]\n", 10,
                 {"<rect x=\"320\" y=\"-1\" width=\"22\" height=\"8\" fill=\"#ff0000\"/>",
                  "fill=\"#ff0000\">hhh_pull   x 300, y -1, w 42, h 8  \u2192 x 342  Hhhh</text>"}},
    // Items 25 to 30 lie wholly below the screen, item 24 and the frame in
    // part: eight red boxes, and eight red legend lines.
    picture_case{"thirty_items", "long_drop_down.txt", "25:5: warning: drop-down of \"File\" ends at y 250, past the screen's 200 [-Wdrop-down-height]\n", 16,
                 {"<rect x=\"5\" y=\"200\" width=\"47\" height=\"50\" fill=\"#ff0000\"/>",
                  "text-anchor=\"start\">\u2193 y 250</text>"}},
    picture_case{"escaping", "escaping.txt", "", 0,
                 {">Fonts &amp; &lt;Sizes&gt;</text>", ">&quot;Big&quot; text</text>",
                  ">caf\xc3\xa9 cr\xc3\xa8me</text>", ">\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 box</text>"}},
    picture_case{"nasty", "nasty.txt", "21:1: warning: title \"Rab\" ends at x 348, past the bar's 320 [-Wbar-width]\n", 10, {}}));

// The page for an output named .html; the picture for any other name.
struct output_case {
    const char* name;
    const char* output;
    const char* starts;
};

class BarviewOutputs : public ::testing::TestWithParam<output_case> {};

TEST_P(BarviewOutputs, AreChosenByName)
{
    scratch_dir dir;
    const std::string outline = fixtures + "/wide_bar.txt";
    run_result first = barview(dir, {outline, GetParam().output});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.output, "");
    EXPECT_EQ(first.errors, outline + ":8:1: warning: title \"Hhhh\" ends at x 342, past the bar's 320 [-Wbar-width]\n");
    std::string written = read_file(dir.file(GetParam().output));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(written.rfind(GetParam().starts, 0), 0u) << written.substr(0, 80);
    // The same bytes every time.
    EXPECT_EQ(barview(dir, {outline, GetParam().output}).status, 0);
    EXPECT_EQ(read_file(dir.file(GetParam().output)), written);
}

// Only the end of the name counts: menu.html.svg, menu.htm and a bare menu all give the picture.
INSTANTIATE_TEST_SUITE_P(Names, BarviewOutputs, ::testing::Values(
    output_case{"html", "menu.html", "<!DOCTYPE html>\n"},
    output_case{"svg", "menu.svg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "},
    output_case{"htm", "menu.htm", "<?xml "},
    output_case{"html_in_the_folder_name", "menu.html.svg", "<?xml "},
    output_case{"no_extension", "menu", "<?xml "}),
    case_name());

TEST(BarviewTool, PageListsTheWarningsUnderTheScreen)
{
    scratch_dir dir;
    const std::string outline = fixtures + "/long_drop_down.txt";
    run_result run = barview(dir, {outline, "menu.html"});
    EXPECT_EQ(run.status, 0);
    std::string page = read_file(dir.file("menu.html"));
    // The path stands between the invisible marks U+2068 and U+2069, which keep its text direction
    // from disturbing the words around it.
    EXPECT_NE(page.find("<li>\u2068" + outline + "\u2069:25:5: warning: drop-down of &quot;File&quot; ends at y 250, past the screen's 200 [-Wdrop-down-height]</li>"),
              std::string::npos);
    // Offsets in the file stand for the order on the page.
    EXPECT_LT(page.find("<svg id=\"screen\""), page.find("<ul id=\"warnings\">"));
    // The title names the outline as the command line does.
    EXPECT_NE(page.find("<title>\u2068" + outline + "\u2069 \u2014 barview</title>"), std::string::npos);
}

}  // namespace
