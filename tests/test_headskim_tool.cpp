#include "tool_support.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

const std::string fixtures = FIXTURES_DIR;

run_result headskim(const scratch_dir& dir, const std::vector<std::string>& args,
                    const std::function<void()>& in_child = {})
{
    std::vector<std::string> argv = {HEADSKIM_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_tool(argv, dir.path(), in_child);
}

std::string banner(const std::string& name)
{
    return "\r\n---------************* " + name + " *************-------\r\n\r\n";
}

std::string collection(const scratch_dir& dir)
{
    return read_file(dir.file("headskim.out"));
}

TEST(HeadskimTool, AsmExampleAfterAnEarlierEntry)
{
    scratch_dir dir;
    std::string earlier = banner("first.c") + "/* first */\r\n";
    write_file(dir.file("headskim.out"), earlier);
    write_file(dir.file("mouse.asm"), read_file(fixtures + "/mouse.asm"));
    run_result run = headskim(dir, {"mouse.asm"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(collection(dir), earlier + read_file(fixtures + "/mouse.out"));
}

TEST(HeadskimTool, CSourceWithAFolderInItsName)
{
    scratch_dir dir;
    run_result run = headskim(dir, {fixtures + "/sample.c"});
    EXPECT_EQ(run.status, 0);
    std::string golden = read_file(fixtures + "/sample.out");
    EXPECT_EQ(collection(dir), banner(fixtures + "/sample.c") + golden.substr(banner("sample.c").size()));
}

struct copy_case {
    const char* name;
    const char* source_name;
    std::string source;
    std::string header;  // what follows the banner
};

class HeaderBlocks : public ::testing::TestWithParam<copy_case> {};

TEST_P(HeaderBlocks, AreCopiedUpToTheStoppingLine)
{
    scratch_dir dir;
    write_file(dir.file(GetParam().source_name), GetParam().source);
    run_result run = headskim(dir, {GetParam().source_name});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(collection(dir), banner(GetParam().source_name) + GetParam().header);
}

const std::string long_comment = ";" + std::string(5000, '=') + "label" + std::string(3000, '-');

INSTANTIATE_TEST_SUITE_P(Cases, HeaderBlocks, ::testing::Values(
    copy_case{"empty_source", "e.c", "", ""},
    copy_case{"include_first", "i.c", "#include <dos.h>\n/* late */\n", ""},
    copy_case{"no_include_copies_all", "all.c", "/* a */\nint x;\n", "/* a */\r\nint x;\r\n"},
    copy_case{"indented_include_is_copied", "ind.c", "/* a */\n  #include <a.h>\n# include <b.h>\n#include <c.h>\nx\n",
              "/* a */\r\n  #include <a.h>\r\n# include <b.h>\r\n"},
    copy_case{"label_first", "l.asm", "start:\n; late\n", ""},
    copy_case{"empty_line_before_label", "e.asm", "; a\n\nstart:\n; b\n", "; a\r\n\r\n"},
    copy_case{"empty_line_before_include", "e2.c", "/* a */\n\n#include <a.h>\n", "/* a */\r\n\r\n"},
    copy_case{"public_after_blanks_copied", "p.asm", "; x\n    public a\n\t\tpublic b\n\tpublic c\n; y\n",
              "; x\r\n    public a\r\n\t\tpublic b\r\n"},
    copy_case{"long_comment_line_whole", "long.asm", long_comment + "\n" + long_comment + "\ncode\n",
              long_comment + "\r\n" + long_comment + "\r\n"},
    copy_case{"long_c_line_whole", "long.c", "/*" + std::string(70000, '*') + "*/\n#include <a.h>\n",
              "/*" + std::string(70000, '*') + "*/\r\n"},
    copy_case{"nul_kept_whole", "zero.c", std::string("/* a\0b */\n#include\n", 19), std::string("/* a\0b */\r\n", 11)},
    copy_case{"ctrl_z_ends_source", "z.c", "/* a */\n/* b\x1a */\n", "/* a */\r\n/* b"},
    copy_case{"crlf_source", "crlf.asm", "; a\r\n;\r\n\r\n\t.MODEL LARGE\r\n\tpublic _m\r\n",
              "; a\r\n;\r\n\r\n\t.MODEL LARGE\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadskimTool, LastLineWithoutLineFeedThenASecondRun)
{
    scratch_dir dir;
    write_file(dir.file("open.c"), "/* a */\n/* b */");
    ASSERT_EQ(headskim(dir, {"open.c"}).status, 0);
    ASSERT_EQ(headskim(dir, {"open.c"}).status, 0);
    std::string entry = banner("open.c") + "/* a */\r\n/* b */";
    EXPECT_EQ(collection(dir), entry + entry);
}

struct error_case {
    const char* name;
    std::vector<std::string> args;
    const char* console;
};

class HeadskimErrors : public ::testing::TestWithParam<error_case> {};

TEST_P(HeadskimErrors, ExitWith255AndTouchNothing)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    run_result run = headskim(dir, GetParam().args);
    EXPECT_EQ(run.output, GetParam().console);
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(file_exists(dir.file("headskim.out")));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadskimErrors, ::testing::Values(
    error_case{"no_word", {}, "no file name !!!"},
    error_case{"two_words", {"x.c", "x.c"}, "no file name !!!"},
    error_case{"too_short", {".c"}, "bad source filename\n"},
    error_case{"wrong_suffix", {"x.C"}, "must be .c or .asm file\n"},
    error_case{"missing_source", {"gone/missing.c"}, "unable to open \"gone/missing.c\" for input\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadskimFailures, CollectionThatCannotBeOpened)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("headskim.out")));
    run_result run = headskim(dir, {"x.c"});
    EXPECT_EQ(run.output, "unable to open \"headskim.out\" for output\n");
    EXPECT_EQ(run.status, 255);
}

TEST(HeadskimFailures, ReadErrorLeavesTheCollectionAsItWas)
{
    scratch_dir dir;
    write_file(dir.file("headskim.out"), "earlier\r\n");
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("dir.c")));
    run_result run = headskim(dir, {"dir.c"});
    EXPECT_EQ(run.output, "unable to read \"dir.c\"\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(collection(dir), "earlier\r\n");
}

#ifndef _WIN32
TEST(HeadskimFailures, FullDeviceIsAWriteError)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    ASSERT_EQ(symlink("/dev/full", dir.file("headskim.out").c_str()), 0);
    run_result run = headskim(dir, {"x.c"});
    EXPECT_EQ(run.output, "unable to write \"headskim.out\"\n");
    EXPECT_EQ(run.status, 255);
}

void limit_file_size()
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(HeadskimFailures, FileSizeLimitTakesTheWholeEntryBack)
{
    scratch_dir dir;
    std::string earlier = banner("old.c") + std::string(20000, 'e') + "\r\n";
    write_file(dir.file("headskim.out"), earlier);
    std::string header;
    for (int i = 0; i < 4000; ++i)
        header += "/* line " + std::to_string(i) + " of a long header */\n";
    write_file(dir.file("big.c"), header + "#include <dos.h>\n");
    run_result run = headskim(dir, {"big.c"}, limit_file_size);
    EXPECT_EQ(run.output, "unable to write \"headskim.out\"\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(collection(dir), earlier);

    // A collection that this run created is left empty.
    ASSERT_EQ(unlink(dir.file("headskim.out").c_str()), 0);
    run = headskim(dir, {"big.c"}, limit_file_size);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(collection(dir), "");
}
#else
TEST(HeadskimFailures, FullDeviceIsAWriteError)
{
    GTEST_SKIP() << "Windows has no /dev/full; FullDisk.HeadskimTakesItsEntryBack stands in";
}

TEST(HeadskimFailures, FileSizeLimitTakesTheWholeEntryBack)
{
    GTEST_SKIP() << "Windows has no file-size limit (a job object limits memory, not files); "
                    "FullDisk.HeadskimTakesItsEntryBack stands in";
}
#endif

TEST(HeadskimParallel, SixtyFourRunsAtOnceNeverInterleave)
{
    scratch_dir dir;
    const int runs = 64;
    std::map<std::string, std::string> headers;
    for (int r = 0; r < runs; ++r) {
        std::string name = "src" + std::to_string(r) + ".c";
        std::string header;
        for (int i = 0; header.size() < 150 * 1024; ++i)
            header += "/* " + name + " line " + std::to_string(i) + " */\n";
        write_file(dir.file(name), header + "#include <dos.h>\n");
        std::string stored;
        for (char c : header)
            stored += c == '\n' ? std::string("\r\n") : std::string(1, c);
        headers[name] = stored;
    }
    std::vector<int> pids;
    for (const auto& source : headers)
        pids.push_back(start_tool({HEADSKIM_PATH, source.first}, dir.path()));
    for (int pid : pids)
        EXPECT_EQ(wait_tool(pid), 0);

    // Cut the collection at its banners; every piece must be one whole entry.
    std::string all = collection(dir);
    const std::string mark = "\r\n---------************* ";
    std::map<std::string, int> seen;
    std::size_t at = 0;
    ASSERT_EQ(all.compare(0, mark.size(), mark), 0);
    while (at < all.size()) {
        std::size_t next = all.find(mark, at + mark.size());
        if (next == std::string::npos)
            next = all.size();
        std::string entry = all.substr(at, next - at);
        std::size_t name_end = entry.find(' ', mark.size());
        std::string name = entry.substr(mark.size(), name_end - mark.size());
        ASSERT_TRUE(headers.count(name)) << "unknown entry at byte " << at;
        EXPECT_EQ(entry, banner(name) + headers[name]) << name;
        ++seen[name];
        at = next;
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(runs));
    for (const auto& s : seen)
        EXPECT_EQ(s.second, 1) << s.first;
}

}  // namespace
