// The generated tables compile as strict C89 against stand-in host headers,
// and a small C program walking them from root_pull finds every position,
// size and text where it belongs.
#include "tool_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string fixtures = FIXTURES_DIR;
const std::string host = HOST_DIR;

class CompiledTables : public ::testing::TestWithParam<const char*> {};

TEST_P(CompiledTables, CompileAndWalkAsExpected)
{
#ifdef _WIN32
    // Wine starts the build machine's compiler but loses its exit status.
    GTEST_SKIP() << "the C compile check runs in the build machine's own build; the tables are byte for byte the same";
#endif
    scratch_dir dir;
    std::string name = GetParam();
    run_result made = run_tool({BARFORGE_PATH, fixtures + "/" + name + ".txt", "menu.c"}, dir.path());
    ASSERT_EQ(made.status, 0) << made.output;

    run_result compiled = run_tool(
        {C_COMPILER, "-std=c89", "-pedantic-errors", "-Wall", "-Wextra", "-Werror", "-Wno-strict-prototypes",
         "-I", host, "-o", "walk", "menu.c", host + "/walker.c"},
        dir.path());
    ASSERT_EQ(compiled.status, 0) << compiled.output << compiled.errors;

    run_result walked = run_tool({dir.file("walk")}, dir.path());
    ASSERT_EQ(walked.status, 0);
    EXPECT_EQ(walked.output, read_file(fixtures + "/" + name + ".walk"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CompiledTables,
                         ::testing::Values("worked_example", "ten_lines", "nasty", "indented_first", "empty"));

}  // namespace
