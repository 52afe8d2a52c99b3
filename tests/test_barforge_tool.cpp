/*
 * Drives the barforge and barview programs from outside: each test makes a scratch folder, runs a
 * tool there through run_tool, and checks its exit status, its streams or the files it wrote.
 * Expected tables and pictures are read from the fixtures folder and compared whole. The later
 * tests cover a small stack, a full standard output, output through symbolic links, and SARIF
 * logs. Parts that need POSIX calls or path forms are skipped or left out on Windows.
 */
#include "tool_support.h"

#include "case_names.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string fixtures = FIXTURES_DIR;

// Runs barforge inside dir, so that a bare name such as menu.c in args lands where dir.file looks
// for it.
run_result barforge(const scratch_dir& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {BARFORGE_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_tool(argv, dir.path());
}

struct golden_case {
    const char* name;
    std::string warnings;  // after "FIXTURE.txt:"
};

class GoldenTables : public ::testing::TestWithParam<golden_case> {};

TEST_P(GoldenTables, MatchByteForByte)
{
    scratch_dir dir;
    std::string outline = fixtures + "/" + GetParam().name + ".txt";
    run_result run = barforge(dir, {outline, "menu.c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    // The tool names the outline as the command line gave it, so the same string serves as
    // argument and as the start of the expected warning. Warnings alone leave the status at 0.
    EXPECT_EQ(run.errors, GetParam().warnings.empty() ? "" : outline + ":" + GetParam().warnings);
    EXPECT_EQ(read_file(dir.file("menu.c")), read_file(fixtures + "/" + GetParam().name + ".c"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenTables, ::testing::Values(
    golden_case{"worked_example", ""},
    golden_case{"ten_lines", "10:1: warning: a blank line makes an empty item [-Wempty-item]\n"},
    golden_case{"nasty", "21:1: warning: title \"Rab\" ends at x 348, past the bar's 320 [-Wbar-width]\n"}),
    case_name());

TEST(BarforgeTool, CrLfOutlineAndCtrlZTailGiveTheSameFile)
{
    scratch_dir dir;
    // The literal is split after \x1a because a hex escape takes every hex digit that follows, and
    // the E of Extra is one.
    write_file(dir.file("dos.txt"), "File\r\n    Open\r\n    Quit\r\nHelp\r\n\x1a" "Extra\r\n  Junk\r\n");
    run_result run = barforge(dir, {"dos.txt", "menu.c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("menu.c")), read_file(fixtures + "/worked_example.c"));
}

TEST(BarforgeTool, AnExistingTableIsRewrittenFromItsFirstByte)
{
    scratch_dir dir;
    // The former content is long, so that a write over it without cutting the file would leave a
    // tail of o bytes for the comparison to catch.
    write_file(dir.file("menu.c"), std::string(100000, 'o'));
    write_file(dir.file("empty.txt"), "# nothing yet\n");
    run_result run = barforge(dir, {"empty.txt", "menu.c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("menu.c")), read_file(fixtures + "/empty.c"));
}

// Every buffer lives on the heap: both tools run in a 256 KiB stack.
TEST(BarforgeTool, BothToolsRunInASmallStack)
{
#ifdef _WIN32
    GTEST_SKIP() << "a Windows program's stack is set when it is linked; no limit applies to a run";
#else
    scratch_dir dir;
    // Passed to run_tool to take effect for the tool, not for the tests themselves. The hard limit
    // is lowered with the soft one, to 256 * 1024 = 262144 bytes, so an ordinary process cannot
    // raise it again.
    auto small_stack = [] {
        rlimit limit{256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_STACK, &limit);
    };
    std::string outline = fixtures + "/worked_example.txt";
    run_result tables = run_tool({BARFORGE_PATH, outline, "menu.c"}, dir.path(), small_stack);
    EXPECT_EQ(tables.status, 0);
    EXPECT_EQ(read_file(dir.file("menu.c")), read_file(fixtures + "/worked_example.c"));
    run_result picture = run_tool({BARVIEW_PATH, outline, "menu.svg"}, dir.path(), small_stack);
    EXPECT_EQ(picture.status, 0);
    EXPECT_EQ(read_file(dir.file("menu.svg")), read_file(fixtures + "/worked_example.svg"));
#endif
}

// What --help and --version print is checked as every other write is: on
// a full standard output they fail.
class AnswersToAFullOutput : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(AnswersToAFullOutput, FailWithStatus1)
{
#ifdef _WIN32
    GTEST_SKIP() << "no /dev/full here; the answers' check is the same code on every platform";
#else
    scratch_dir dir;
    // /dev/full accepts an open but fails each write for lack of space; dup2 puts it in the place
    // of descriptor 1, standard output. These answers otherwise end in success, so the 1 comes
    // from noticing the lost write.
    run_result run = run_tool(GetParam(), dir.path(), [] { dup2(open("/dev/full", O_WRONLY), 1); });
    EXPECT_EQ(run.status, 1);
#endif
}

INSTANTIATE_TEST_SUITE_P(Tools, AnswersToAFullOutput,
                         ::testing::Values(std::vector<std::string>{BARFORGE_PATH, "--version"},
                                           std::vector<std::string>{BARFORGE_PATH, "--help"},
                                           std::vector<std::string>{BARVIEW_PATH, "-h"},
                                           std::vector<std::string>{BARVIEW_PATH, "--version"}),
                         [](const auto& info) {
                             // Test names must be unique within the suite. Both -h and --help
                             // become "_help", so a second help row for the same tool would clash
                             // with the one it has.
                             std::string tool = info.param[0] == BARFORGE_PATH ? "barforge" : "barview";
                             return tool + (info.param[1] == "--version" ? "_version" : "_help");
                         });

// Replacing the table keeps a symbolic link a link: the file it names,
// whether it exists yet or not, is what gets the new tables.
class OutputLinks : public ::testing::TestWithParam<bool> {};

TEST_P(OutputLinks, StayLinks)
{
    scratch_dir dir;
    std::filesystem::create_directory(dir.file("real"));
    // With false the link dangles, and the tool has to create the file that it names.
    if (GetParam())
        write_file(dir.file("real/menu.c"), "former\n");
    // The link's text is relative, so it is resolved from the folder that holds the link, not from
    // real.
    if (!make_symlink("real/menu.c", dir.file("menu.c")))
        GTEST_SKIP() << "no symbolic link can be made here";
    run_result run = barforge(dir, {fixtures + "/worked_example.txt", "menu.c"});
    EXPECT_EQ(run.status, 0);
    // A new file renamed over the link itself would leave a plain file here and fail this.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("menu.c")));
    EXPECT_EQ(read_file(dir.file("real/menu.c")), read_file(fixtures + "/worked_example.c"));
    // Just menu.c may be in the folder: a working file left beside it would make the count 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("real")), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(ToAFile, OutputLinks, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "that_exists" : "not_made_yet"; });

bool holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A wrong command line is in the log, and not a line beside it, wherever
// the format option stands.
TEST(SarifLogs, HoldAWrongCommandLine)
{
    // In the second order the bad option comes before the one that selects the log, so the
    // complaint cannot be given its form until the whole line has been looked at.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--diagnostics-format=sarif", "-x", "in.txt", "menu.c"},
          std::vector<std::string>{"-x", "--diagnostics-format=sarif", "in.txt", "menu.c"}}) {
        SCOPED_TRACE(args[0]);
        scratch_dir dir;
        run_result run = barforge(dir, args);
        EXPECT_EQ(run.status, 1);
        // The usage text still goes to standard output; only standard error is given over to the
        // log.
        EXPECT_EQ(run.output.substr(0, 6), "Usage:");
        EXPECT_EQ(run.errors.substr(0, 10), "{\"$schema\"");
        EXPECT_TRUE(holds(run.errors, "\"executionSuccessful\":false,\"toolExecutionNotifications\":[\n"
                                      "{\"level\":\"error\",\"message\":{\"text\":\"unknown option '-x'\"}}"))
            << run.errors;
        // The plain form that complaint_line gives must be absent, or standard error would no
        // longer be a log alone.
        EXPECT_FALSE(holds(run.errors, "barforge: unknown option"));
    }
}

// --sarif-output puts the log in a file and leaves the lines on standard
// error; a relative outline is located on the working folder, an
// absolute one by its file URI, and a failure to open at the file.
TEST(SarifLogs, GoToTheFileNamedBesideTheLines)
{
    scratch_dir dir;
    std::filesystem::create_directory(dir.file("menus"));
    // The second line is blank, which gives the one warning, at 2:1.
    write_file(dir.file("menus/w.txt"), "File\n\n");
    run_result run = run_tool({BARVIEW_PATH, "--sarif-output", "log.sarif", "menus/w.txt", "menu.svg"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "menus/w.txt:2:1: warning: a blank line makes an empty item [-Wempty-item]\n");
    std::string log = read_file(dir.file("log.sarif"));
    EXPECT_TRUE(holds(log, "{\"ruleId\":\"empty-item\",\"level\":\"warning\",\"message\":{\"text\":\"a blank "
                           "line makes an empty item\"},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":"
                           "{\"uri\":\"menus/w.txt\",\"uriBaseId\":\"SRCROOT\"},\"region\":{\"startLine\":2,\"startColumn\":1}}}]}"))
        << log;
#ifndef _WIN32
    // The path is resolved first, because the scratch folder may be reached through a symbolic
    // link while the log is expected to name the real folder. It starts with a slash, so the URI
    // has three after "file:".
    std::string folder = std::filesystem::canonical(dir.path()).string();
    EXPECT_TRUE(holds(log, "\"originalUriBaseIds\":{\"SRCROOT\":{\"uri\":\"file://" + folder + "/\"}}")) << log;
    // -Werror turns the same finding into an error and the status into 1. The outline's path is
    // absolute here, so its URI stands without a uriBaseId.
    run = barforge(dir, {"--sarif-output=log.sarif", "-Werror", dir.file("menus/w.txt"), "menu.c"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(holds(read_file(dir.file("log.sarif")),
                      "\"level\":\"error\",\"message\":{\"text\":\"a blank line makes an empty item\"},"
                      "\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":\"file://" +
                          dir.file("menus/w.txt") + "\"},\"region\":{\"startLine\":2,\"startColumn\":1}}}]}"));
#endif
    // With both options the log goes to the file, and standard error gets neither log nor lines.
    // The failure's own line stays on standard output, and its location in the log has no region,
    // since no line of the outline was read.
    run = barforge(dir, {"--diagnostics-format=sarif", "--sarif-output=log.sarif", "absent.txt", "menu.c"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "Couldn't open absent.txt to read, sorry.\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(holds(read_file(dir.file("log.sarif")),
                      "{\"ruleId\":\"failure\",\"level\":\"error\",\"message\":{\"text\":\"Couldn't open "
                      "absent.txt to read, sorry.\"},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":"
                      "{\"uri\":\"absent.txt\",\"uriBaseId\":\"SRCROOT\"}}}]}"));
}

}  // namespace
