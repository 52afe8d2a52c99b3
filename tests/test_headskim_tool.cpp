#include "tool_support.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

// The filter's cases are in the unit tests; these go through real files.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderBlocks, ::testing::Values(
    copy_case{"empty_source", "e.c", "", ""},
    copy_case{"no_include_copies_all", "all.c", "/* a */\nint x;\n", "/* a */\r\nint x;\r\n"},
    copy_case{"label_first", "l.asm", "start:\n; late\n", ""},
    copy_case{"ctrl_z_ends_source", "z.c", "/* a */\n/* b\x1a */\n", "/* a */\r\n/* b"},
    copy_case{"crlf_source", "crlf.asm", "; a\r\n;\r\n\r\n\t.MODEL LARGE\r\n\tpublic _m\r\n",
              "; a\r\n;\r\n\r\n\t.MODEL LARGE\r\n"}),
    case_name());

TEST(HeadskimTool, ControlBytesInTheNameNeverForgeABanner)
{
#ifdef _WIN32
    GTEST_SKIP() << "no Windows file name holds a control byte; the escape_in_the_name row checks the message";
#endif
    scratch_dir dir;
    std::string name = "a\n\n---------************* \x1b[2Jfake.c";
    write_file(dir.file(name), "/* a */\n");
    run_result run = headskim(dir, {name});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(collection(dir), banner("a?\?---------************* ?[2Jfake.c") + "/* a */\r\n");
}

TEST(HeadskimTool, LastLineWithoutLineFeedThenASecondRun)
{
    scratch_dir dir;
    write_file(dir.file("open.c"), "/* a */\n/* b */");
    ASSERT_EQ(headskim(dir, {"open.c"}).status, 0);
    ASSERT_EQ(headskim(dir, {"open.c"}).status, 0);
    std::string entry = banner("open.c") + "/* a */\r\n/* b */";
    EXPECT_EQ(collection(dir), entry + entry);
}

const std::string earlier = banner("old.c") + "/* old */\r\n";

void nothing(const scratch_dir&) {}
void earlier_entry(const scratch_dir& dir) { write_file(dir.file("headskim.out"), earlier); }
void folder_as_collection(const scratch_dir& dir) { std::filesystem::create_directory(dir.file("headskim.out")); }
void folder_as_source(const scratch_dir& dir) { std::filesystem::create_directory(dir.file("dir.c")); }
void full_device(const scratch_dir& dir)
{
    if (!missing_device({"/dev/full"}).empty())
        GTEST_SKIP() << "no /dev/full here; FullDisk.HeadskimTakesItsEntryBack stands in";
    make_symlink("/dev/full", dir.file("headskim.out"));
}
void earlier_and_folder_as_source(const scratch_dir& dir)
{
    earlier_entry(dir);
    folder_as_source(dir);
}
void collection_by_symlink(const scratch_dir& dir)
{
    earlier_entry(dir);
    if (!make_symlink("headskim.out", dir.file("self.c")))
        GTEST_SKIP() << "no symbolic link can be made here";
}
void collection_by_hard_link(const scratch_dir& dir)
{
    earlier_entry(dir);
    std::filesystem::create_hard_link(dir.file("headskim.out"), dir.file("self.c"));
}

enum class afterwards { absent, earlier, unchecked };

struct failure_case {
    const char* name;
    void (*prepare)(const scratch_dir&);
    std::vector<std::string> args;
    std::string console;
    afterwards collection;
};

class HeadskimFailures : public ::testing::TestWithParam<failure_case> {};

TEST_P(HeadskimFailures, ExitWith255AndLeaveTheCollectionAsItWas)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    GetParam().prepare(dir);
    if (IsSkipped())
        return;
    run_result run = headskim(dir, GetParam().args);
    EXPECT_EQ(run.output, GetParam().console);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 255);
    if (GetParam().collection == afterwards::absent) {
        EXPECT_FALSE(file_exists(dir.file("headskim.out")));
    } else if (GetParam().collection == afterwards::earlier) {
        EXPECT_EQ(collection(dir), earlier);
    }
}

const char* const self = "unable to use \"self.c\" for input: it is \"headskim.out\"\n";

INSTANTIATE_TEST_SUITE_P(Cases, HeadskimFailures, ::testing::Values(
    failure_case{"no_word", nothing, {}, "no file name !!!", afterwards::absent},
    failure_case{"two_words", nothing, {"x.c", "x.c"}, "no file name !!!", afterwards::absent},
    failure_case{"too_short", nothing, {".c"}, "bad source filename\n", afterwards::absent},
    failure_case{"wrong_suffix", nothing, {"x.C"}, "must be .c or .asm file\n", afterwards::absent},
    failure_case{"missing_source", nothing, {"gone/missing.c"}, "unable to open \"gone/missing.c\" for input\n",
                 afterwards::absent},
    failure_case{"escape_in_the_name", nothing, {"gone/\x1b[2J.c"}, "unable to open \"gone/?[2J.c\" for input\n",
                 afterwards::absent},
    failure_case{"collection_is_a_folder", folder_as_collection, {"x.c"},
                 "unable to open \"headskim.out\" for output\n", afterwards::unchecked},
    failure_case{"read_error_after_earlier_entries", earlier_and_folder_as_source, {"dir.c"},
                 "unable to read \"dir.c\"\n", afterwards::earlier},
    failure_case{"read_error_creates_no_collection", folder_as_source, {"dir.c"}, "unable to read \"dir.c\"\n",
                 afterwards::absent},
    failure_case{"full_device", full_device, {"x.c"}, "unable to write \"headskim.out\"\n", afterwards::unchecked},
    failure_case{"source_is_the_collection_by_symlink", collection_by_symlink, {"self.c"}, self, afterwards::earlier},
    failure_case{"source_is_the_collection_by_hard_link", collection_by_hard_link, {"self.c"}, self,
                 afterwards::earlier}),
    case_name());

#ifndef _WIN32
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

    // A collection that this run created goes.
    ASSERT_EQ(unlink(dir.file("headskim.out").c_str()), 0);
    run = headskim(dir, {"big.c"}, limit_file_size);
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(file_exists(dir.file("headskim.out")));
}

// The source is a FIFO that the test feeds, with more than the writer
// holds before it hands a block on; once part of the entry is in the
// collection, the signal comes.
void interrupt_midway(int signal_number, bool with_earlier)
{
    scratch_dir dir;
    if (with_earlier)
        earlier_entry(dir);
    ASSERT_EQ(mkfifo(dir.file("slow.c").c_str(), 0600), 0);
    int pid = start_tool({HEADSKIM_PATH, "slow.c"}, dir.path());
    int fifo = open(dir.file("slow.c").c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    std::string lines;
    for (int i = 0; lines.size() < 4 * 1024 * 1024; ++i)
        lines += "/* line " + std::to_string(i) + " of a header that comes slowly */\n";
    ASSERT_EQ(write(fifo, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    std::size_t before = with_earlier ? earlier.size() : 0;
    for (int wait = 0; wait < 1000 && (!file_exists(dir.file("headskim.out")) || collection(dir).size() <= before);
         ++wait)
        usleep(10000);
    ASSERT_GT(collection(dir).size(), before) << "the entry never began";
    kill(pid, signal_number);
    int raw = 0;
    waitpid(pid, &raw, 0);
    close(fifo);
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == signal_number) << "wait status " << raw;
    if (with_earlier)
        EXPECT_EQ(collection(dir), earlier);
    else
        EXPECT_FALSE(file_exists(dir.file("headskim.out")));
}

struct signal_case {
    const char* name;
    int number;
};

class HeadskimInterrupted : public ::testing::TestWithParam<signal_case> {};

TEST_P(HeadskimInterrupted, TakesTheEntryBackAndEndsBySameSignal)
{
    interrupt_midway(GetParam().number, true);
    interrupt_midway(GetParam().number, false);
}

INSTANTIATE_TEST_SUITE_P(Signals, HeadskimInterrupted, ::testing::Values(
    signal_case{"interrupt", SIGINT}, signal_case{"terminate", SIGTERM}, signal_case{"hang_up", SIGHUP},
    signal_case{"quit", SIGQUIT}, signal_case{"broken_pipe", SIGPIPE}, signal_case{"file_size_limit", SIGXFSZ}),
    case_name());
#else
TEST(HeadskimFailures, FileSizeLimitTakesTheWholeEntryBack)
{
    GTEST_SKIP() << "Windows has no file-size limit (a job object limits memory, not files); "
                    "FullDisk.HeadskimTakesItsEntryBack stands in";
}

TEST(HeadskimInterrupted, TakesTheEntryBackAndEndsBySameSignal)
{
    GTEST_SKIP() << "Windows has no signals and no FIFOs; the Ctrl-C and Ctrl-Break rollback is not tested yet";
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
