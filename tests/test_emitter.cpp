/*
 * Checks the exact text of the generated pull tables, down to tabs and CR LF line ends. The
 * coordinate cases build a root node by hand and search its table for one line, while the other
 * tests pass an outline through generate with a fresh menu_run and look at the string that comes
 * back. Where one entry matters, entry_text cuts it out of the body first.
 */
#include "outline_run.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both strings keep their trailing comma and space, so the test can join them into a coordinate
// line without separators.
struct coordinate_case {
    int value;
    const char* horizontal;
    const char* vertical;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its value.
std::ostream& operator<<(std::ostream& os, const coordinate_case& row)
{
    return os << row.value;
}

class Coordinates : public ::testing::TestWithParam<coordinate_case> {};

// A root alone, whose position and size are all the value: its coordinate
// line is x and y, then w and h.
TEST_P(Coordinates, AreRemainderPlusWholeCells)
{
    pull_node root;
    root.name = "root_pull";
    // The cases reach both ends of the 16-bit range, -32768 and 32767, so the cast loses nothing.
    root.x = root.y = root.w = root.h = static_cast<std::int16_t>(GetParam().value);
    diagnostics none;
    std::string body = tables_of(built_menu(root, none));
    std::string pair = std::string(GetParam().horizontal) + GetParam().vertical;
    EXPECT_NE(body.find("\n\t" + pair + pair + "\r\n"), std::string::npos) << body;
}

// Widths divide by 6 and heights by 8, truncating toward zero: 19 is 1+3*6 and 3+2*8. A negative
// value therefore has a remainder that is negative or zero, as -7 is -1+-1*6 across but -7+0*8
// down.
INSTANTIATE_TEST_SUITE_P(, Coordinates, ::testing::Values(
    coordinate_case{0, "0+0*CH_WIDTH, ", "0+0*CH_HEIGHT, "},
    coordinate_case{6, "0+1*CH_WIDTH, ", "6+0*CH_HEIGHT, "},
    coordinate_case{8, "2+1*CH_WIDTH, ", "0+1*CH_HEIGHT, "},
    coordinate_case{19, "1+3*CH_WIDTH, ", "3+2*CH_HEIGHT, "},
    coordinate_case{29, "5+4*CH_WIDTH, ", "5+3*CH_HEIGHT, "},
    coordinate_case{320, "2+53*CH_WIDTH, ", "0+40*CH_HEIGHT, "},
    coordinate_case{-1, "-1+0*CH_WIDTH, ", "-1+0*CH_HEIGHT, "},
    coordinate_case{-7, "-1+-1*CH_WIDTH, ", "-7+0*CH_HEIGHT, "},
    coordinate_case{-31606, "-4+-5267*CH_WIDTH, ", "-6+-3950*CH_HEIGHT, "},
    coordinate_case{-32768, "-2+-5461*CH_WIDTH, ", "0+-4096*CH_HEIGHT, "},
    coordinate_case{32767, "1+5461*CH_WIDTH, ", "7+4095*CH_HEIGHT, "}));

// The member lines of one entry, its struct line included.
std::string entry_text(const std::string& name, const std::string& body)
{
    std::size_t at = body.find("struct pull " + name + " = {");
    EXPECT_NE(at, std::string::npos) << name;
    // For an entry on the first line rfind gives npos, and adding 1 wraps it to 0, the start of
    // the body.
    at = body.rfind('\n', at) + 1;
    // The 4 takes in the closing "};" and its CR LF.
    return body.substr(at, body.find("};", at) + 4 - at);
}

TEST(Emitter, EmptyOutlineIsTheRootAlone)
{
    menu_run run;
    // The root is 320 wide (2+53*6) and 8 high (0+1*8).
    EXPECT_EQ(generate(run, ""),
              "struct pull root_pull = {\r\n"
              "\tNONEXT,\r\n"
              "\t0+0*CH_WIDTH, 0+0*CH_HEIGHT, 2+53*CH_WIDTH, 0+1*CH_HEIGHT, \r\n"
              "\tNOCHILD,\r\n"
              "\tNODATA,\r\n"
              "\tpull_oblock,\r\n"
              "\t0,\r\n"
              "\t};\r\n");
}

TEST(Emitter, ChainComesOutLastFirstEachNamingTheNext)
{
    menu_run run;
    std::string body = generate(run, "M\n A\n B\n C\n");
    std::size_t a = body.find("m_a_pull = {"), b = body.find("m_b_pull = {"), c = body.find("m_c_pull = {");
    EXPECT_LT(c, b);
    // If m_a_pull were missing, a would be npos and this would still pass; the entry_text call for
    // it below reports the loss.
    EXPECT_LT(b, a);
    EXPECT_NE(entry_text("m_c_pull", body).find("\t\t\t\tNONEXT,\r\n"), std::string::npos);
    EXPECT_NE(entry_text("m_b_pull", body).find("\t\t\t\t&m_c_pull,\r\n"), std::string::npos);
    EXPECT_NE(entry_text("m_a_pull", body).find("\t\t\t\t&m_b_pull,\r\n"), std::string::npos);
}

TEST(Emitter, TextEntriesAndPlainEntries)
{
    menu_run run;
    std::string body = generate(run, "File\n \n");
    std::string item = entry_text("fil__pull", body);
    // Tabs are part of the match: four for an item, three for its frame.
    EXPECT_NE(item.find("\t\t\t\t\"\",\r\n\t\t\t\tpull_text,\r\n"), std::string::npos);
    std::string frame = entry_text("rfil_pull", body);
    EXPECT_NE(frame.find("\t\t\tNODATA,\r\n\t\t\tpull_oblock,\r\n"), std::string::npos);
}

TEST(Emitter, LongChainIsWrittenInFull)
{
    std::string outline = "T\n";
    for (int i = 0; i < 700; ++i)
        outline += " \n";
    menu_run run;
    std::string body = generate(run, outline);
    std::size_t entries = 0;
    // Stepping at by one past each match keeps find from returning the same entry forever.
    for (std::size_t at = 0; (at = body.find("struct pull ", at)) != std::string::npos; ++at)
        ++entries;
    // All 700 empty items fit in the pool, beside the root, T and its frame.
    EXPECT_EQ(entries, 703u);
}

}  // namespace
