// The one table of warnings against what users read: the README's table
// and the manual list every warning, by the name its switches take, in
// the table's order.
#include "warnings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> table_names()
{
    std::vector<std::string> names;
    for (const warning_entry& e : warning_table)
        names.push_back(e.name);
    return names;
}

std::vector<std::string> lines_of(const std::string& path)
{
    std::ifstream in(std::string(SOURCE_DIR) + "/" + path);
    EXPECT_TRUE(in) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every warning starts on, as its row says, and is known by its name.
TEST(WarningTable, EveryWarningStartsOnAndIsNamed)
{
    warning_policy policy;
    for (const warning_entry& e : warning_table) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(policy.of(e.id), warning_policy::warn);
        EXPECT_EQ(warning_named(e.name), e.id);
    }
    EXPECT_EQ(warning_named("no-titles"), warning::empty_outline);
    EXPECT_EQ(warning_named("titles"), std::nullopt);
}

// The rows of the table under "## Warnings" in the user's guide: "| `bar-width` | ...".
TEST(WarningTable, IsTheGuidesTable)
{
    std::vector<std::string> names;
    bool inside = false;
    for (const std::string& line : lines_of("docs/guide.md")) {
        if (line.rfind("## ", 0) == 0)
            inside = line == "## Warnings";
        else if (inside && line.rfind("| `", 0) == 0)
            names.push_back(line.substr(3, line.find('`', 3) - 3));
    }
    EXPECT_EQ(names, table_names());
}

// The tags of the manual's WARNINGS section: ".TP", then ".B bar\-width".
TEST(WarningTable, IsTheManualsList)
{
    std::vector<std::string> names;
    bool inside = false, tag = false;
    for (const std::string& line : lines_of("man/barforge.1")) {
        if (line.rfind(".SH ", 0) == 0)
            inside = line == ".SH WARNINGS";
        else if (inside && tag && line.rfind(".B ", 0) == 0) {
            std::string name;
            for (char c : line.substr(3))
                if (c != '\\')
                    name += c;
            names.push_back(name);
        }
        tag = line == ".TP";
    }
    EXPECT_EQ(names, table_names());
}

}  // namespace
