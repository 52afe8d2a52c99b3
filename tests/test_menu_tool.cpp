/*
 * Checks what a menu tool reports for the console: the stream each piece of text goes to, its
 * exact wording and the exit status. The fixture writes an outline into a folder, builds a command
 * line as main would receive it, and hands back the report of run_menu_tool. The tool gets a
 * writer that puts out nothing, so the tests look at the report alone.
 */
#include "menu_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool write_nothing(const built_menu&, std::FILE*)
{
    return true;
}

tool_output nothing_for(const std::string&)
{
    return {"the table", write_nothing};
}

const tool_usage usage = {"barforge", "Usage: barforge infile.txt outfile.c\n", nothing_for};

// A run on outline, written to a file or to "-", in a folder of its own.
class MenuToolReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name in the path keeps tests that run at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() /
                  ("menu_console_report_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    console_report run(const std::string& outline, const std::string& output)
    {
        outline_ = (folder_ / "in.txt").string();
        // The unnamed stream closes at the end of this statement, so the outline is on disk before
        // the tool opens it. Binary mode keeps each line feed a single byte on Windows too.
        std::ofstream(outline_, std::ios::binary) << outline;
        std::string out = output == "-" ? output : (folder_ / output).string();
        std::vector<std::string> args = {"barforge", outline_, out};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change from here until the run is
        // over. The closing null is not counted in the argument count.
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        return run_menu_tool(parse_command_line(static_cast<int>(args.size()), argv.data()), usage);
    }

    std::string outline_name() const { return (folder_ / "in.txt").string(); }

    fs::path folder_;
    std::string outline_;
};

// A run of lines for one stream is one piece, printed at once; the order
// of the lines is kept.
TEST_F(MenuToolReport, WarningsAreOnePieceOnStandardError)
{
    console_report report = run("File\n\n\n\n", "menu.c");
    ASSERT_EQ(report.pieces.size(), 1u);
    EXPECT_TRUE(report.pieces[0].to_errors);
    std::string blank = ": warning: a blank line makes an empty item [-Wempty-item]\n";
    EXPECT_EQ(report.pieces[0].text, outline_ + ":2:1" + blank + outline_ + ":3:1" + blank + outline_ + ":4:1" + blank);
    EXPECT_EQ(report.status, EXIT_SUCCESS);
}

TEST_F(MenuToolReport, MessagesAndErrorsStayApartOrTogetherByStream)
{
    // 9000 bytes cannot fit in the pool's 8192. The item is reported at column 2, since its
    // leading space is column 1.
    const std::string too_long = "File\n " + std::string(9000, 'x') + "\n";
    const std::string error = outline_name() + ":2:2: error: the string pool's 8192 bytes are full\n";
    console_report to_file = run(too_long, "menu.c");
    ASSERT_EQ(to_file.pieces.size(), 2u);
    EXPECT_FALSE(to_file.pieces[0].to_errors);
    EXPECT_EQ(to_file.pieces[0].text, "Too many strings\n");
    EXPECT_TRUE(to_file.pieces[1].to_errors);
    EXPECT_EQ(to_file.pieces[1].text, error);

    // With the table on standard output, the messages join the errors.
    console_report to_stdout = run(too_long, "-");
    ASSERT_EQ(to_stdout.pieces.size(), 1u);
    EXPECT_TRUE(to_stdout.pieces[0].to_errors);
    EXPECT_EQ(to_stdout.pieces[0].text, "Too many strings\n" + error);
    EXPECT_EQ(to_stdout.status, EXIT_FAILURE);
}

}  // namespace
