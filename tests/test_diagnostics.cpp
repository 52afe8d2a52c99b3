/*
 * Checks how diagnostics are turned into text and put in order. The first tests compare exact
 * strings: what escaping makes of control bytes, and the line printed for a finding with or
 * without its line, column and option. The parameterized test fills a collection, sorts it by
 * place and flattens it to short strings, so that one comparison covers both order and content.
 */
#include "diagnostics.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(TerminalSafe, EscapesWhatATerminalActsOnAndKeepsTheRest)
{
    // A control byte becomes a backslash and three octal digits: 0x1b is 27, so \033. DEL goes the
    // same way, while bytes from 0x80 up pass unchanged. The NUL case gives its length, as a
    // string built from the bare literal would end at the NUL.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"plain text", "plain text"},
        {"a\x1b[2Jb", "a\\033[2Jb"},
        {std::string("\0x", 2), "\\000x"},
        {"x\x7f", "x\\177"},
        {"\n\t\r", "\\012\\011\\015"},
        {"\x1f \x80\xe9\xff", "\\037 \x80\xe9\xff"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminal_safe(c.first), c.second);
}

TEST(LocatedLine, NamesTheWarningAsGccDoes)
{
    // The file name is escaped as well as the text, so a line feed in it cannot split the line.
    EXPECT_EQ(located_line({diagnostic::warning, "odd\x1b", "m\n.txt", 12, "empty-item"}),
              "m\\012.txt:12: warning: odd\\033 [-Wempty-item]\n");
    EXPECT_EQ(located_line({diagnostic::error, "full", "m.txt", 0, "bar-width"}), "m.txt: error: full [-Werror=bar-width]\n");
    EXPECT_EQ(located_line({diagnostic::error, "full", "m.txt", 3, ""}), "m.txt:3: error: full\n");
}

// gcc's FILE:LINE:COLUMN:, the column only beside a line.
TEST(LocatedLine, GivesTheColumnAfterTheLine)
{
    EXPECT_EQ(located_line({diagnostic::warning, "odd", "m.txt", 12, "empty-item", 7}),
              "m.txt:12:7: warning: odd [-Wempty-item]\n");
    EXPECT_EQ(located_line({diagnostic::error, "full", "m.txt", 410, "", 1}), "m.txt:410:1: error: full\n");
    // The column 4 is dropped because there is no line for it to follow.
    EXPECT_EQ(located_line({diagnostic::error, "full", "m.txt", 0, "", 4}), "m.txt: error: full\n");
}

struct order_case {
    const char* name;
    std::vector<diagnostic> said;
    std::vector<std::string> ordered;  // "TEXT@LINE:COLUMN" for each, in the list's order
};

class OrderByPlace : public ::testing::TestWithParam<order_case> {};

// Warnings and errors go in the order of their places; those at one place
// keep their order, and the tool's own lines keep their slots.
TEST_P(OrderByPlace, SortsTheFindingsAlone)
{
    diagnostics found;
    for (const diagnostic& d : GetParam().said)
        found.add(d.level, d.text, d.file, d.line, d.option, d.column);
    found.order_by_place();
    std::vector<std::string> ordered;
    for (const diagnostic& d : found.all())
        ordered.push_back(d.text + "@" + std::to_string(d.line) + ":" + std::to_string(d.column));
    // Comparing whole vectors also catches a finding lost or doubled by the sort.
    EXPECT_EQ(ordered, GetParam().ordered);
}

const diagnostic::kind w = diagnostic::warning, e = diagnostic::error, m = diagnostic::message,
                       f = diagnostic::failure;

INSTANTIATE_TEST_SUITE_P(, OrderByPlace, ::testing::Values(
    order_case{"none", {}, {}},
    order_case{"in_order_already", {{w, "a", "m", 1, "", 1}, {w, "b", "m", 2, "", 1}}, {"a@1:1", "b@2:1"}},
    order_case{"by_line", {{w, "a", "m", 4, "", 1}, {e, "b", "m", 2, "", 1}, {w, "c", "m", 3, "", 9}},
               {"b@2:1", "c@3:9", "a@4:1"}},
    order_case{"by_column_within_a_line", {{w, "a", "m", 2, "", 7}, {w, "b", "m", 2, "", 3}, {w, "c", "m", 1, "", 9}},
               {"c@1:9", "b@2:3", "a@2:7"}},
    order_case{"one_place_keeps_its_order",
               {{w, "late", "m", 5, "", 2}, {w, "first", "m", 3, "", 2}, {e, "second", "m", 3, "", 2},
                {w, "third", "m", 3, "", 2}},
               {"first@3:2", "second@3:2", "third@3:2", "late@5:2"}},
    order_case{"console_lines_keep_slots",
               {{w, "a", "m", 9, "", 1}, {m, "said\n", "", 0, "", 0}, {w, "b", "m", 2, "", 1},
                {f, "failed\n", "m", 1, "", 1}, {e, "c", "m", 1, "", 1}},
               {"c@1:1", "said\n@0:0", "b@2:1", "failed\n@1:1", "a@9:1"}}),
    case_name());

}  // namespace
