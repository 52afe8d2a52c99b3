// barforge's and barview's output as the shell and the system hand it to
// them: standard streams that are the outline, names of descriptors already
// open, signals, limits, and the permission bits of a replaced output.  A
// failed or interrupted run leaves the folder as it was.
#include "tool_support.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#ifndef _WIN32
const std::string fixtures = FIXTURES_DIR;
const std::string menu = read_file(fixtures + "/worked_example.txt");

struct tool {
    const char* name;
    const char* path;
    const char* output;  // the output's name in each case
    std::string golden;  // what it writes of menu
    const char* role;    // what its messages call that output
};

const std::vector<tool> tools = {
    {"barforge", BARFORGE_PATH, "menu.c", read_file(fixtures + "/worked_example.c"), "the table"},
    {"barview", BARVIEW_PATH, "menu.svg", read_file(fixtures + "/worked_example.svg"), "the picture"},
};

using files = std::map<std::string, std::string>;

// Every name in the folder with its bytes; a symbolic link with its target.
files folder(const scratch_dir& dir)
{
    files found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        found[name] = entry.is_symlink() ? "-> " + std::filesystem::read_symlink(entry.path()).string()
                                         : read_file(entry.path().string());
    }
    return found;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// A shell line, as a user types it, with the tool as $0, in a folder that
// holds the outline m.txt.  OUTPUT in the expectations stands for what the
// tool writes of m.txt, OUTPUT_ROLE for what its messages call it.
struct shell_case {
    const char* name;
    const char* script;
    int status;
    std::string out;
    std::string err;
    files after;  // besides m.txt, which stays as it was
};

class StandardStreams : public ::testing::TestWithParam<shell_case> {};

TEST_P(StandardStreams, Ask)
{
    const shell_case& row = GetParam();
    std::string script = row.script;
    if (script.find("/proc/") != std::string::npos && !file_exists("/proc/self/fd"))
        GTEST_SKIP() << "no /proc here";
    if (script.find("/dev/full") != std::string::npos && !file_exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    if (script.find("STRACE") != std::string::npos) {
        if (std::string(STRACE_PROGRAM).empty()) {
            if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
                FAIL() << "strace is missing, and CI must run this test";
            GTEST_SKIP() << "strace is missing, so this test is skipped";
        }
        std::string strace = std::string(STRACE_PROGRAM) + " -qqq -o /dev/null";
        if (sanitized)
            strace += std::string(" -E ") + traced_sanitizer_options;
        script = replaced(script, "STRACE", strace);
    }
    for (const tool& t : tools) {
        SCOPED_TRACE(t.name);
        scratch_dir dir;
        write_file(dir.file("m.txt"), menu);
        run_result run = run_tool({"/bin/sh", "-c", script, t.path}, dir.path());
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.output, replaced(row.out, "OUTPUT_ROLE", t.role));
        EXPECT_EQ(run.errors, replaced(row.err, "OUTPUT_ROLE", t.role));
        files after = {{"m.txt", menu}};
        for (const auto& [name, bytes] : row.after)
            after[name] = replaced(bytes, "OUTPUT", t.golden);
        EXPECT_EQ(folder(dir), after);
    }
}

const std::string too_long = "File\n" + std::string(9000, 'x') + "\n";

INSTANTIATE_TEST_SUITE_P(, StandardStreams, ::testing::Values(
    // The outline through standard input or output is still the outline.
    shell_case{"outline_on_standard_input", "\"$0\" - m.txt < m.txt", 1,
               "Couldn't write OUTPUT_ROLE m.txt over the outline -, sorry.\n", "", {}},
    shell_case{"output_appended_to_the_outline", "\"$0\" m.txt - >> m.txt", 1, "",
               "Couldn't write OUTPUT_ROLE - over the outline m.txt, sorry.\n", {}},
    shell_case{"both_streams_one_file", "\"$0\" - - < m.txt 1<> m.txt", 1, "",
               "Couldn't write OUTPUT_ROLE - over the outline -, sorry.\n", {}},
    shell_case{"outline_on_standard_input_from_elsewhere", "\"$0\" - out < m.txt", 0, "", "", {{"out", "OUTPUT"}}},
    // The refusal itself goes where the output would have: not into it.
    shell_case{"dev_stdout_appended_to_the_outline", "\"$0\" m.txt /dev/stdout >> m.txt", 1, "",
               "Couldn't write OUTPUT_ROLE /dev/stdout over the outline m.txt, sorry.\n", {}},
    shell_case{"dev_fd_1_open_on_the_outline", "\"$0\" m.txt /dev/fd/1 1<> m.txt", 1, "",
               "Couldn't write OUTPUT_ROLE /dev/fd/1 over the outline m.txt, sorry.\n", {}},

    // A name of a descriptor already open is written through it: what the
    // shell wrote there before and after stays.
    shell_case{"dev_stdout_to_a_file",
               "{ echo start; \"$0\" m.txt /dev/stdout; s=$?; echo end; exit $s; } > b.log", 0, "", "",
               {{"b.log", "start\nOUTPUTend\n"}}},
    shell_case{"dev_fd_to_a_file",
               "{ echo start >&3; \"$0\" m.txt /dev/fd/3; s=$?; echo end >&3; exit $s; } 3> b.log", 0, "", "",
               {{"b.log", "start\nOUTPUTend\n"}}},
    shell_case{"proc_self_fd_to_a_file",
               "{ echo start; \"$0\" m.txt /proc/self/fd/1; s=$?; echo end; exit $s; } > b.log", 0, "", "",
               {{"b.log", "start\nOUTPUTend\n"}}},
    shell_case{"thread_self_fd_to_a_file",
               "{ echo start; \"$0\" m.txt /proc/thread-self/fd/1; s=$?; echo end; exit $s; } > b.log", 0, "", "",
               {{"b.log", "start\nOUTPUTend\n"}}},
    shell_case{"a_link_to_dev_stdout",
               "ln -s /dev/stdout out && { echo start; \"$0\" m.txt out; s=$?; echo end; exit $s; } > b.log", 0, "",
               "", {{"b.log", "start\nOUTPUTend\n"}, {"out", "-> /dev/stdout"}}},
    shell_case{"a_descriptor_open_only_for_reading", ": > other && \"$0\" m.txt /dev/fd/3 3< other", 1,
               "Couldn't open /dev/fd/3 to write, sorry.\n", "", {{"other", ""}}},
    // A failure says so on standard error, not into the output.
    shell_case{"failure_on_dev_stdout",
               "printf 'File\\n%09000d\\n' 0 | tr 0 x > big.txt &&"
               " { echo start; \"$0\" big.txt /dev/stdout; s=$?; echo end; exit $s; } > b.log",
               1, "", "Too many strings\nbig.txt:2:1: error: the string pool's 8192 bytes are full\n",
               {{"b.log", "start\nend\n"}, {"big.txt", too_long}}},

    // A chain of links to a file not made yet makes the file, as > does,
    // and every link stays.
    shell_case{"a_chain_of_links_to_a_file_not_made_yet", "ln -s b a && ln -s c b && \"$0\" m.txt a", 0, "", "",
               {{"a", "-> b"}, {"b", "-> c"}, {"c", "OUTPUT"}}},
    // An answer that cannot be written is no success.
    shell_case{"version_to_a_full_device", "\"$0\" --version > /dev/full", 1, "", "", {}},
    shell_case{"help_to_a_full_device", "\"$0\" --help > /dev/full", 1, "", "", {}}),
    case_name());

// When the system will not say what a name or a stream is, it may be the
// outline: the output is not opened.
INSTANTIATE_TEST_SUITE_P(NoStat, StandardStreams, ::testing::Values(
    shell_case{"the_output_a_link_to_the_outline",
               "ln -s m.txt l && STRACE -P \"$PWD/m.txt\" -e trace=newfstatat -e inject=newfstatat:error=EIO"
               " \"$0\" m.txt l",
               1, "Couldn't open l to write, sorry.\n", "", {{"l", "-> m.txt"}}},
    shell_case{"the_outline_on_standard_input",
               "STRACE -P \"$PWD/m.txt\" -e trace=newfstatat -e inject=newfstatat:error=EIO \"$0\" - m.txt < m.txt",
               1, "Couldn't open m.txt to write, sorry.\n", "", {}}),
    case_name());

// Runs check for each tool, once with no output yet and once over a former
// one.
void each_tool_and_former(const std::function<void(const tool&, bool former)>& check)
{
    for (const tool& t : tools) {
        for (bool former : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (former ? " over a former output" : " with no output yet"));
            check(t, former);
        }
    }
}

// Whether a run's temporary output is in the folder yet.
bool temporary_beside(const scratch_dir& dir, const std::string& output)
{
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("." + output + ".", 0) == 0)
            return true;
    return false;
}

// The outline is a FIFO that the test feeds: the tool holds its temporary
// output open while it waits for the rest.  Returns the raw wait status.
int stop_midway(const tool& t, const scratch_dir& dir, const std::vector<int>& signals, bool then_finish)
{
    EXPECT_EQ(mkfifo(dir.file("in.txt").c_str(), 0600), 0);
    int pid = start_tool({t.path, "in.txt", t.output}, dir.path());
    int fifo = open(dir.file("in.txt").c_str(), O_WRONLY);
    EXPECT_GE(fifo, 0);
    const std::string half = "File\n    Open\n";
    EXPECT_EQ(write(fifo, half.data(), half.size()), static_cast<ssize_t>(half.size()));
    for (int wait = 0; wait < 1000 && !temporary_beside(dir, t.output); ++wait)
        usleep(10000);
    EXPECT_TRUE(temporary_beside(dir, t.output)) << "the output was never begun";
    for (int signal_number : signals)
        kill(pid, signal_number);
    if (then_finish) {
        const std::string rest = menu.substr(half.size());
        EXPECT_EQ(write(fifo, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    }
    close(fifo);
    int raw = 0;
    waitpid(pid, &raw, 0);
    return raw;
}

struct signal_case {
    const char* name;
    int number;
};

class Interrupted : public ::testing::TestWithParam<signal_case> {};

TEST_P(Interrupted, LeavesNoTemporaryFile)
{
    // A core dump would be one more file in the folder.
    rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    int number = GetParam().number;
    each_tool_and_former([number](const tool& t, bool former) {
        scratch_dir dir;
        if (former)
            write_file(dir.file(t.output), "former\n");
        int raw = stop_midway(t, dir, {number}, false);
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == number) << "wait status " << raw;
        std::filesystem::remove(dir.file("in.txt"));
        EXPECT_EQ(folder(dir), (former ? files{{t.output, "former\n"}} : files{}));
    });
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted, ::testing::Values(
    signal_case{"interrupt", SIGINT}, signal_case{"terminate", SIGTERM}, signal_case{"hang_up", SIGHUP},
    signal_case{"quit", SIGQUIT}, signal_case{"broken_pipe", SIGPIPE}, signal_case{"abort", SIGABRT},
    signal_case{"user_1", SIGUSR1}, signal_case{"user_2", SIGUSR2}, signal_case{"alarm", SIGALRM},
    signal_case{"virtual_alarm", SIGVTALRM}, signal_case{"profiling", SIGPROF}, signal_case{"cpu_limit", SIGXCPU},
#ifdef SIGIO
    signal_case{"io", SIGIO},
#endif
#ifdef SIGPWR
    signal_case{"power", SIGPWR},
#endif
#ifdef SIGRTMIN
    signal_case{"real_time", SIGRTMIN + 2},
#endif
    signal_case{"bad_system_call", SIGSYS}),
    case_name());

// A signal sent again while the first is handled (a queued real-time
// signal, or a second Ctrl-C) still finds the temporary file removed.
TEST(Interrupted, ASignalTwiceStillRemovesTheTemporaryFile)
{
#ifdef SIGRTMIN
    int twice = SIGRTMIN + 2;
    each_tool_and_former([twice](const tool& t, bool former) {
        scratch_dir dir;
        if (former)
            write_file(dir.file(t.output), "former\n");
        // Stopped, the tool takes both at once when it goes on.
        int raw = stop_midway(t, dir, {SIGSTOP, twice, twice, SIGCONT}, false);
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == twice) << "wait status " << raw;
        std::filesystem::remove(dir.file("in.txt"));
        EXPECT_EQ(folder(dir), (former ? files{{t.output, "former\n"}} : files{}));
    });
#else
    GTEST_SKIP() << "no queued signals here";
#endif
}

// The header's temporary file goes too, and a former header stays.
TEST(Interrupted, AHeaderBesideTheTablesLeavesNoTemporaryFile)
{
    rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    scratch_dir dir;
    write_file(dir.file("menu.h"), "former\n");
    ASSERT_EQ(mkfifo(dir.file("in.txt").c_str(), 0600), 0);
    int pid = start_tool({BARFORGE_PATH, "--header", "menu.h", "in.txt", "menu.c"}, dir.path());
    int fifo = open(dir.file("in.txt").c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    // The header is opened after the tables, before the outline is read.
    for (int wait = 0; wait < 1000 && !temporary_beside(dir, "menu.h"); ++wait)
        usleep(10000);
    EXPECT_TRUE(temporary_beside(dir, "menu.h")) << "the header was never begun";
    kill(pid, SIGTERM);
    close(fifo);
    int raw = 0;
    waitpid(pid, &raw, 0);
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGTERM) << "wait status " << raw;
    std::filesystem::remove(dir.file("in.txt"));
    EXPECT_EQ(folder(dir), (files{{"menu.h", "former\n"}}));
}

// make runs commands in the background with SIGINT ignored, nohup with
// SIGHUP ignored: the tool then runs on and finishes.
TEST(Interrupted, SignalsIgnoredAtTheStartStayIgnored)
{
    for (const tool& t : tools) {
        SCOPED_TRACE(t.name);
        scratch_dir dir;
        auto hang_up = std::signal(SIGHUP, SIG_IGN);
        auto interrupt = std::signal(SIGINT, SIG_IGN);
        int raw = stop_midway(t, dir, {SIGHUP, SIGINT}, true);
        std::signal(SIGHUP, hang_up);
        std::signal(SIGINT, interrupt);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "wait status " << raw;
        EXPECT_EQ(read_file(dir.file(t.output)), t.golden);
    }
}

// Starts the tool on an endless outline (/dev/zero: one line that never
// ends) in a process group of its own, as timeout runs its command, and
// waits until its temporary output is there.
int start_endless(const tool& t, const scratch_dir& dir)
{
    std::string path = t.path, outline = "/dev/zero", output = dir.file(t.output);
    char* argv[] = {path.data(), outline.data(), output.data(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv, environ), 0);
    posix_spawnattr_destroy(&attributes);
    for (int wait = 0; wait < 1000 && !temporary_beside(dir, t.output); ++wait)
        usleep(10000);
    EXPECT_TRUE(temporary_beside(dir, t.output)) << "the output was never begun";
    return pid;
}

// timeout sends TERM to its command and then to the command's group, so
// that a second TERM may come while the first is being taken: the run
// still ends by TERM with no temporary file.  The race is narrow, so each
// tool is tried many times.
TEST(Interrupted, TermToItAndItsGroupLeavesNoTemporaryFile)
{
    rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    for (const tool& t : tools) {
        SCOPED_TRACE(t.name);
        for (int round = 0; round < 20; ++round) {
            scratch_dir dir;
            int pid = start_endless(t, dir);
            kill(pid, SIGTERM);
            kill(-pid, SIGTERM);
            kill(-pid, SIGTERM);
            int raw = 0;
            waitpid(pid, &raw, 0);
            EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGTERM) << "wait status " << raw;
            ASSERT_EQ(folder(dir), files{}) << "round " << round;
        }
    }
}

// The same through timeout itself, as a build runs a tool with a time
// limit.
TEST(Interrupted, TimeoutLeavesNoTemporaryFile)
{
    SKIP_WITHOUT(TIMEOUT_PROGRAM, "timeout");
    for (const tool& t : tools) {
        SCOPED_TRACE(t.name);
        for (int round = 0; round < 10; ++round) {
            scratch_dir dir;
            run_result run = run_tool({TIMEOUT_PROGRAM, "0.2", t.path, "/dev/zero", t.output}, dir.path());
            EXPECT_EQ(run.status, 124);
            ASSERT_EQ(folder(dir), files{}) << "round " << round;
        }
    }
}

// The size limit is a write error like any other, not a signal that ends
// the run midway.
TEST(Limits, FileSizeLimitIsAWriteError)
{
    auto small_files = [] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit = {512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    each_tool_and_former([&small_files](const tool& t, bool former) {
        scratch_dir dir;
        write_file(dir.file("in.txt"), menu);
        files before = {{"in.txt", menu}};
        if (former)
            write_file(dir.file(t.output), before[t.output] = "former\n");
        run_result run = run_tool({t.path, "in.txt", t.output}, dir.path(), small_files);
        EXPECT_EQ(run.output, std::string("Couldn't write ") + t.output + ", sorry.\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(folder(dir), before);
    });
}

// Out of memory is the tool's own message.  The limit is raised step by
// step from where the program cannot even start to where a run succeeds;
// every run in between must fail cleanly.
TEST(Limits, OutOfMemoryIsAMessage)
{
#ifdef TOOLS_SANITIZED
    GTEST_SKIP() << "the sanitizers need more address space than any limit here leaves";
#endif
    for (const tool& t : tools) {
        SCOPED_TRACE(t.name);
        int out_of_memory = 0;
        bool succeeded = false;
        bool started = false;
        for (rlim_t kib = 1024; kib <= 64 * 1024 && !succeeded; kib += 128) {
            SCOPED_TRACE(std::to_string(kib) + " KiB");
            scratch_dir dir;
            write_file(dir.file("in.txt"), menu);
            write_file(dir.file(t.output), "former\n");
            run_result run = run_tool({t.path, "in.txt", t.output}, dir.path(), [kib] {
                rlimit limit = {kib * 1024, kib * 1024};
                setrlimit(RLIMIT_AS, &limit);
            });
            // Below some limit the program itself does not fit: the dynamic
            // loader gives up (127), or a static program dies before main.
            // Once a run has started, every later one must end cleanly.
            if (!started && (run.status == 127 || run.status < 0) && run.output.empty())
                continue;
            started = true;
            succeeded = run.status == 0;
            if (succeeded)
                break;
            out_of_memory += run.output == "Out of memory\n";
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.output == "Out of memory\n" || run.output.rfind("Couldn't open ", 0) == 0) << run.output;
            EXPECT_EQ(folder(dir), (files{{"in.txt", menu}, {t.output, "former\n"}}));
        }
        EXPECT_TRUE(succeeded);
        EXPECT_GT(out_of_memory, 0) << "no limit ran the tool out of memory";
    }
}

// A replaced output keeps the permission bits it had; a new one gets those
// a plain create gives under the umask.
TEST(Permissions, AReplacedOutputKeepsItsBits)
{
    for (const tool& t : tools) {
        SCOPED_TRACE(t.name);
        scratch_dir dir;
        write_file(dir.file("in.txt"), menu);
        write_file(dir.file(t.output), "former\n");
        ASSERT_EQ(chmod(dir.file(t.output).c_str(), 0751), 0);
        std::string fresh = std::string("new.") + t.output;
        for (const std::string& output : {std::string(t.output), fresh}) {
            run_result run = run_tool({t.path, "in.txt", output}, dir.path(), [] { umask(027); });
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(read_file(dir.file(output)), t.golden);
        }
        struct stat kept, made;
        ASSERT_EQ(stat(dir.file(t.output).c_str(), &kept), 0);
        ASSERT_EQ(stat(dir.file(fresh).c_str(), &made), 0);
        EXPECT_EQ(kept.st_mode & 07777, 0751u);
        EXPECT_EQ(made.st_mode & 07777, 0640u);
    }
}

// Control bytes in a file name reach the terminal escaped.
TEST(FileNames, ControlBytesInAReadFailureAreEscaped)
{
    scratch_dir dir;
    std::filesystem::create_directory(dir.file("\x1b[2J"));
    run_result run = run_tool({BARFORGE_PATH, "\x1b[2J", "menu.c"}, dir.path());
    EXPECT_EQ(run.output, "Couldn't read \\033[2J, sorry.\n");
    EXPECT_EQ(run.status, 1);
}
#else
TEST(StandardStreams, Ask)
{
    GTEST_SKIP() << "no POSIX shell here; CommandLines.*outline_from_dash_is_the_output stands in";
}

TEST(Interrupted, LeavesNoTemporaryFile)
{
    GTEST_SKIP() << "Windows has no signals and no FIFOs; the Ctrl-C handler is not tested";
}

TEST(Limits, FileSizeLimitIsAWriteError)
{
    GTEST_SKIP() << "Windows has no file-size limit; FullDisk.* stands in";
}

TEST(Limits, OutOfMemoryIsAMessage)
{
    GTEST_SKIP() << "Windows has no address-space limit for one run";
}

TEST(Permissions, AReplacedOutputKeepsItsBits)
{
    GTEST_SKIP() << "Windows has no POSIX permission bits";
}
#endif

}  // namespace
