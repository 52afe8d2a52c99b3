/*
 * Pins down the exact text of a located line and the escaping that keeps control bytes in messages
 * and file names from reaching a terminal.
 */
#include "diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(TerminalSafe, EscapesWhatATerminalActsOnAndKeepsTheRest)
{
    // A control byte becomes a backslash and three octal digits: 0x1b is 27, so \033. The explicit
    // length 2 keeps the leading NUL in the string.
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
    EXPECT_EQ(located_line({diagnostic::warning, "odd\x1b", "m\n.txt", 12, "empty-item"}),
              "m\\012.txt:12: warning: odd\\033 [-Wempty-item]\n");
    EXPECT_EQ(located_line({diagnostic::error, "full", "m.txt", 0, "bar-width"}), "m.txt: error: full [-Werror=bar-width]\n");
    EXPECT_EQ(located_line({diagnostic::error, "full", "m.txt", 3, ""}), "m.txt:3: error: full\n");
}

}  // namespace
