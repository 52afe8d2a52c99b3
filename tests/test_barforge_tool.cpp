#include "tool_support.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string fixtures = FIXTURES_DIR;

const char usage[] =
    "Usage: barforge infile.txt outfile.c\n"
    "   creates a c file with menu data structures suggested by\n"
    "   what's in infile.txt\n";

run_result barforge(const scratch_dir& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {BARFORGE_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_tool(argv, dir.path());
}

class GoldenTables : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenTables, MatchByteForByte)
{
    scratch_dir dir;
    std::string name = GetParam();
    run_result run = barforge(dir, {fixtures + "/" + name + ".txt", "menu.c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(read_file(dir.file("menu.c")), read_file(fixtures + "/" + name + ".c"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenTables, ::testing::Values("worked_example", "ten_lines", "nasty"));

TEST(BarforgeTool, CrLfOutlineAndCtrlZTailGiveTheSameFile)
{
    scratch_dir dir;
    write_file(dir.file("dos.txt"), "File\r\n    Open\r\n    Quit\r\nHelp\r\n\x1a" "Extra\r\n  Junk\r\n");
    run_result run = barforge(dir, {"dos.txt", "menu.c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("menu.c")), read_file(fixtures + "/worked_example.c"));
}

TEST(BarforgeTool, AnExistingTableIsRewrittenFromItsFirstByte)
{
    scratch_dir dir;
    write_file(dir.file("menu.c"), std::string(100000, 'o'));
    write_file(dir.file("empty.txt"), "# nothing yet\n");
    run_result run = barforge(dir, {"empty.txt", "menu.c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("menu.c")), read_file(fixtures + "/empty.c"));
}

struct failure_case {
    const char* name;
    std::vector<std::string> args;
    std::string outline;     // written to in.txt unless empty
    const char* console;
    bool table_expected;     // whether menu.c exists afterwards
};

class BarforgeFailures : public ::testing::TestWithParam<failure_case> {};

TEST_P(BarforgeFailures, SayWhatWentWrongAndExitWithOne)
{
    if (!missing_device(GetParam().args).empty())
        GTEST_SKIP() << "no " << missing_device(GetParam().args) << " here; FullDisk.* stands in";
    scratch_dir dir;
    if (!GetParam().outline.empty())
        write_file(dir.file("in.txt"), GetParam().outline);
    run_result run = barforge(dir, GetParam().args);
    EXPECT_EQ(run.output, GetParam().console);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(file_exists(dir.file("menu.c")), GetParam().table_expected);
}

std::string repeated(const std::string& line, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += line;
    return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, BarforgeFailures, ::testing::Values(
    failure_case{"no_argument", {}, "File\n", usage, false},
    failure_case{"one_argument", {"in.txt"}, "File\n", usage, false},
    failure_case{"three_arguments", {"in.txt", "menu.c", "more.c"}, "File\n", usage, false},
    failure_case{"missing_outline", {"absent.txt", "menu.c"}, "", "Couldn't open absent.txt to read, sorry.", false},
    failure_case{"table_cannot_be_created", {"in.txt", "no/such/dir/menu.c"}, "File\n",
                 "Couldn't open no/such/dir/menu.c to write, sorry.", false},
    failure_case{"outline_is_a_folder", {".", "menu.c"}, "", "Couldn't read ., sorry.\n", true},
    failure_case{"full_device", {"in.txt", "/dev/full"}, "File\n Open\n", "Couldn't write /dev/full, sorry.\n", false},
    failure_case{"text_too_long", {"in.txt", "menu.c"}, "File\n" + std::string(9000, 'x') + "\n", "Too many strings\n", true},
    failure_case{"names_and_frames_do_not_fit", {"in.txt", "menu.c"}, repeated("&F\n", 800),
                 "Out of memory\nOut of memory\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BarforgeTool, MissingOutlineLeavesAnExistingTableAlone)
{
    scratch_dir dir;
    write_file(dir.file("menu.c"), "keep me\n");
    run_result run = barforge(dir, {"absent.txt", "menu.c"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_file(dir.file("menu.c")), "keep me\n");
}

TEST(BarforgeTool, PartialTablesStillHoldWhatWasRead)
{
    scratch_dir dir;
    write_file(dir.file("in.txt"), "File\n Open\n" + std::string(9000, 'x') + "\nHelp\n");
    run_result run = barforge(dir, {"in.txt", "menu.c"});
    EXPECT_EQ(run.status, 1);
    std::string table = read_file(dir.file("menu.c"));
    EXPECT_NE(table.find("struct pull fil_ope_pull = {"), std::string::npos);
    EXPECT_NE(table.find("struct pull root_pull = {"), std::string::npos);
    EXPECT_EQ(table.find("hel_pull"), std::string::npos);

    // A folder as the outline reads as nothing at all.
    run = barforge(dir, {".", "menu.c"});
    EXPECT_EQ(read_file(dir.file("menu.c")), read_file(fixtures + "/empty.c"));
}

}  // namespace
