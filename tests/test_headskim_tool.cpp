#include "tool_support.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

const std::string fixtures = FIXTURES_DIR;


#ifdef _WIN32
// Windows removes a file only at its last close, with what others wrote
// meanwhile: a failed run leaves the empty file it made.
const bool created_file_stays = true;
#else
const bool created_file_stays = false;
#endif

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

// The runs below may be cut short.  big.c's entry takes a few of the
// writer's blocks, so that a run cut short may leave part of it; next.c
// is the run that follows each.
const std::string journal_name = "headskim.out.journal";
const std::string journal_header = "headskim journal 3\n";
const std::string no_journal = "unable to use \"headskim.out.journal\" as the journal of \"headskim.out\"; nothing written\n";

// The record that the journal holds: its bytes after its first line up to
// the first NUL, which are none once a run has cleared it, or when there
// is no journal.
std::string journal_record_in(const scratch_dir& dir)
{
    if (!file_exists(dir.file(journal_name)))
        return "";
    std::string bytes = read_file(dir.file(journal_name));
    if (bytes.rfind(journal_header, 0) == 0)
        bytes.erase(0, journal_header.size());
    return bytes.substr(0, bytes.find('\0'));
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

TEST_P(HeaderBlocks, AreCopiedUpToTheStop)
{
    scratch_dir dir;
    write_file(dir.file(GetParam().source_name), GetParam().source);
    run_result run = headskim(dir, {GetParam().source_name});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(collection(dir), banner(GetParam().source_name) + GetParam().header);
}

// The filter's cases are in the unit tests; these go through real files.
INSTANTIATE_TEST_SUITE_P(, HeaderBlocks, ::testing::Values(
    copy_case{"empty_source", "e.c", "", ""},
    copy_case{"no_include_copies_all", "all.c", "/* a */\nint x;\n", "/* a */\r\nint x;\r\n"},
    copy_case{"label_first", "l.asm", "start:\n; late\n", ""},
    copy_case{"ctrl_z_ends_source", "z.c", "/* a */\n/* b\x1a */\n", "/* a */\r\n/* b"},
    copy_case{"crlf_source", "crlf.asm", "; a\r\n;\r\n\r\n\t.MODEL LARGE\r\n\tpublic _m\r\n",
              "; a\r\n;\r\n\r\n\t.MODEL LARGE\r\n"},
    // DOS names its files in capitals; the suffix tells the mode in any case.
    copy_case{"capital_asm", "MOUSE.ASM", "; a\nstart:\n", "; a\r\n"},
    copy_case{"capital_c_with_a_blank", "MENU BAR.C", "/* a */\nstart:\n#include <a.h>\n", "/* a */\r\nstart:\r\n"},
    copy_case{"mixed_case_asm", "Mouse.Asm", "; a\n\tpublic _m\n", "; a\r\n"},
    // Notepad's byte order mark, and a CR LF source after it.
    copy_case{"bom_before_include", "bom.c", "\xEF\xBB\xBF#include <dos.h>\r\n/* late */\r\n", ""},
    copy_case{"bom_before_a_comment", "bom2.c", "\xEF\xBB\xBF/* a */\r\n#include <dos.h>\r\n", "/* a */\r\n"},
    copy_case{"bom_before_a_label", "BOM.ASM", "\xEF\xBB\xBFstart:\r\n", ""}),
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

// absent: no collection, and no journal either.
enum class afterwards { absent, earlier, unchecked };

struct failure_case {
    const char* name;
    void (*prepare)(const scratch_dir&);
    std::vector<std::string> args;
    std::string console;
    afterwards collection;
    std::string errors = {};
};

class HeadskimExits : public ::testing::TestWithParam<failure_case> {};

TEST_P(HeadskimExits, With255)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    GetParam().prepare(dir);
    if (IsSkipped())
        return;
    run_result run = headskim(dir, GetParam().args);
    EXPECT_EQ(run.output, GetParam().console);
    EXPECT_EQ(run.errors, GetParam().errors);
    EXPECT_EQ(run.status, 255);
    if (GetParam().collection == afterwards::absent) {
        EXPECT_FALSE(file_exists(dir.file("headskim.out")));
        EXPECT_FALSE(file_exists(dir.file("headskim.out.journal")));
    } else if (GetParam().collection == afterwards::earlier) {
        EXPECT_EQ(collection(dir), earlier);
    }
}

const char* const self = "unable to use \"self.c\" for input: it is \"headskim.out\"\n";

INSTANTIATE_TEST_SUITE_P(, HeadskimExits, ::testing::Values(
    failure_case{"no_word", nothing, {}, "no file name !!!", afterwards::absent,
                 "headskim: 0 file names given, 1 expected\n"},
    failure_case{"two_words", nothing, {"x.c", "x.c"}, "no file name !!!", afterwards::absent,
                 "headskim: 2 file names given, 1 expected\n"},
    failure_case{"unknown_option", nothing, {"-x"}, "bad source filename\n", afterwards::absent,
                 "headskim: unknown option '-x'\n"},
    failure_case{"too_short", nothing, {".c"}, "bad source filename\n", afterwards::absent},
    failure_case{"wrong_suffix", nothing, {"x.H"}, "must be .c or .asm file\n", afterwards::absent},
    failure_case{"missing_source", nothing, {"gone/missing.c"}, "unable to open \"gone/missing.c\" for input\n",
                 afterwards::absent},
    failure_case{"escape_in_the_name", nothing, {"gone/\x1b[2J.c"}, "unable to open \"gone/\\033[2J.c\" for input\n",
                 afterwards::absent},
    failure_case{"collection_is_a_folder", folder_as_collection, {"x.c"},
                 "unable to open \"headskim.out\" for output\n", afterwards::unchecked},
    failure_case{"read_error_after_earlier_entries", earlier_and_folder_as_source, {"dir.c"},
                 "unable to read \"dir.c\"\n", afterwards::earlier},
    failure_case{"read_error_creates_no_collection", folder_as_source, {"dir.c"}, "unable to read \"dir.c\"\n",
                 afterwards::absent},
    failure_case{"full_device", full_device, {"x.c"},
                 "unable to use \"headskim.out\" for output: it is not a regular file; nothing written\n",
                 afterwards::unchecked},
    failure_case{"source_is_the_collection_by_symlink", collection_by_symlink, {"self.c"}, self, afterwards::earlier},
    failure_case{"source_is_the_collection_by_hard_link", collection_by_hard_link, {"self.c"}, self,
                 afterwards::earlier}),
    case_name());

// A collection's name that ends in a part "." names the file before it
// on Windows, and its journal is that file's; elsewhere no file is named
// so, and the run is refused.
TEST(HeadskimTool, ANameEndingInADotPartKeepsTheFilesJournal)
{
    std::vector<std::string> endings = {"/."};
#ifdef _WIN32
    endings.push_back("\\.");
#endif
    for (const std::string& ending : endings) {
        scratch_dir dir;
        earlier_entry(dir);
        write_file(dir.file("x.c"), "/* x */\n");
        run_result run = headskim(dir, {"-o", "headskim.out" + ending, "x.c"});
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            files.insert(entry.path().filename().string());
#ifdef _WIN32
        EXPECT_EQ(run.output, "") << ending;
        EXPECT_EQ(run.status, 0) << ending;
        EXPECT_EQ(collection(dir), earlier + banner("x.c") + "/* x */\r\n") << ending;
        EXPECT_EQ(files, (std::set<std::string>{"headskim.out", "headskim.out.journal", "x.c"})) << ending;
#else
        EXPECT_EQ(run.output, "unable to open \"headskim.out" + ending + "\" for output\n");
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(collection(dir), earlier);
        EXPECT_EQ(files, (std::set<std::string>{"headskim.out", "x.c"}));
#endif
    }
}

#ifndef _WIN32
// The limit as a shell's ulimit -f sets it, the signal at its default:
// headskim ignores it, and the write past the limit fails.
void limit_file_size()
{
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit = {512 * 1024, 512 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(HeadskimFailures, FileSizeLimitTakesTheWholeEntryBack)
{
    scratch_dir dir;
    std::string earlier = banner("old.c") + std::string(200000, 'e') + "\r\n";
    write_file(dir.file("headskim.out"), earlier);
    auto header = [](int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "/* line " + std::to_string(i) + " of a long header */\n";
        return text + "#include <dos.h>\n";
    };
    // Its table fits in the journal, but not the entry in the collection.
    write_file(dir.file("big.c"), header(11000));
    run_result run = headskim(dir, {"big.c"}, limit_file_size);
    EXPECT_EQ(run.output, "unable to write \"headskim.out\"\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(collection(dir), earlier);

    // A collection that this run created goes.
    ASSERT_EQ(unlink(dir.file("headskim.out").c_str()), 0);
    write_file(dir.file("big.c"), header(20000));
    run = headskim(dir, {"big.c"}, limit_file_size);
    EXPECT_EQ(run.output, "unable to write \"headskim.out\"\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(file_exists(dir.file("headskim.out")));
}

// A write that fails while the source stalls ends the run at once: the
// rest of the source is not waited for.  The source is a FIFO that holds
// two blocks and a half, past what is held in memory, and then waits for
// more.
TEST(HeadskimFailures, AFailedWriteDoesNotWaitForAStalledSource)
{
    scratch_dir dir;
    ASSERT_EQ(mkfifo(dir.file("slow.c").c_str(), 0600), 0);
    std::atomic<bool> done{false};
    run_result run;
    std::thread runner([&] {
        run = headskim(dir, {"slow.c"}, limit_file_size);
        done = true;
    });
    int fifo = open(dir.file("slow.c").c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    std::string lines;
    for (int i = 0; lines.size() < 5 * 1024 * 1024 / 2; ++i)
        lines += "/* line " + std::to_string(i) + " of a header that stalls */\n";
    // The run stops reading once its write fails.
    auto before = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_GT(write(fifo, lines.data(), lines.size()), 0);
    std::signal(SIGPIPE, before);
    for (int wait = 0; wait < 1000 && !done; ++wait)
        usleep(10000);
    bool ended_while_stalled = done;
    close(fifo);
    runner.join();
    EXPECT_TRUE(ended_while_stalled);
    // Past the bound the entry waits in a scratch file beside the
    // collection, whose write fails first.
    EXPECT_EQ(run.output, "unable to write \"headskim.out\"\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(file_exists(dir.file("headskim.out")));
}

// No byte may be written, and the signal is left at its default, which
// the run ignores as every tool does: the write of the journal's record,
// before the entry, fails, and the run takes back what it made.
TEST(HeadskimFailures, AFileSizeLimitBeforeTheEntryLeavesNothing)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    run_result run = headskim(dir, {"x.c"}, [] {
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit limit = {0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(file_exists(dir.file("headskim.out")));
    EXPECT_FALSE(file_exists(dir.file("headskim.out.journal")));
}

// The source is a FIFO that the test feeds, with more than a run holds
// in memory, and whose writer stays open; once part of the entry waits in
// the scratch file, the signal comes.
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
    // The write ends once the run has read all but what the pipe holds,
    // a block at a time, each block built into the entry before the next
    // read: by then it holds more than it keeps in memory.
    ASSERT_EQ(write(fifo, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    kill(pid, signal_number);
    int raw = 0;
    waitpid(pid, &raw, 0);
    close(fifo);
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == signal_number) << "wait status " << raw;
    if (with_earlier)
        EXPECT_EQ(collection(dir), earlier);
    else
        EXPECT_FALSE(file_exists(dir.file("headskim.out")));
    EXPECT_EQ(journal_record_in(dir), "");
}

struct signal_case {
    const char* name;
    int number;
};

class HeadskimInterrupted : public ::testing::TestWithParam<signal_case> {};

TEST_P(HeadskimInterrupted, TakesEntryBack)
{
    interrupt_midway(GetParam().number, true);
    interrupt_midway(GetParam().number, false);
}

INSTANTIATE_TEST_SUITE_P(Signals, HeadskimInterrupted, ::testing::Values(
    signal_case{"interrupt", SIGINT}, signal_case{"terminate", SIGTERM}, signal_case{"hang_up", SIGHUP},
    signal_case{"quit", SIGQUIT}, signal_case{"broken_pipe", SIGPIPE},
    signal_case{"user_1", SIGUSR1}, signal_case{"user_2", SIGUSR2}, signal_case{"alarm", SIGALRM},
    signal_case{"virtual_alarm", SIGVTALRM}, signal_case{"profiling", SIGPROF}, signal_case{"io", SIGIO},
    signal_case{"power", SIGPWR}, signal_case{"processor_time", SIGXCPU}, signal_case{"bad_call", SIGSYS},
    signal_case{"trap", SIGTRAP}, signal_case{"abort", SIGABRT}, signal_case{"stack_fault", SIGSTKFLT},
    signal_case{"first_real_time", SIGRTMIN}, signal_case{"last_real_time", SIGRTMAX}),
    case_name());

// The ways a run waits: for a FIFO source's bytes while its writer stays,
// for a FIFO's first writer, and for the lock that another run holds (the
// test holds it).  Each ends at the signal, however long the wait.
enum class waits_for { bytes, writer, lock };

struct wait_case {
    const char* name;
    waits_for what;
    int signal_number;
};

// argv started in dir as a process group of its own, with the signal at
// its default and let in, as a terminal's Ctrl-C finds it, whatever the
// test's own.
int start_with_default(const scratch_dir& dir, std::vector<std::string> argv, int signal_number)
{
    std::vector<char*> c_argv;
    for (std::string& a : argv)
        c_argv.push_back(&a[0]);
    c_argv.push_back(nullptr);
    const std::string folder = dir.path();
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        std::signal(signal_number, SIG_DFL);
        sigset_t just_this;
        sigemptyset(&just_this);
        sigaddset(&just_this, signal_number);
        sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
        if (chdir(folder.c_str()) == 0)
            execv(c_argv[0], c_argv.data());
        _exit(127);
    }
    return pid;
}

// Whether the process runs headskim and sleeps in a call that waits (no
// other call of a run sleeps so).
bool waits_in_a_call(int pid)
{
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    std::string::size_type open = stat.find('('), close = stat.rfind(')');
    return open != std::string::npos && close != std::string::npos && close + 2 < stat.size() &&
           stat.substr(open + 1, close - open - 1) == "headskim" && stat[close + 2] == 'S';
}

// Waits for the process to end, at most a generous while: a run that has
// not ended by then waits for ever, and is killed.  Its wait status, or -1.
int ended_or_killed(int pid)
{
    int raw = 0;
    for (int wait = 0; wait < 3000; ++wait) {
        if (waitpid(pid, &raw, WNOHANG) == pid)
            return raw;
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, &raw, 0);
    return -1;
}

class HeadskimWaiting : public ::testing::TestWithParam<wait_case> {};

TEST_P(HeadskimWaiting, EndsAtTheSignal)
{
    scratch_dir dir;
    earlier_entry(dir);
    write_file(dir.file("x.c"), "/* x */\n");
    ASSERT_EQ(mkfifo(dir.file("slow.c").c_str(), 0600), 0);
    // Open to read and write, the FIFO has a writer without waiting for a reader.
    int writer = GetParam().what == waits_for::bytes ? open(dir.file("slow.c").c_str(), O_RDWR) : -1;
    int held = -1;
    if (GetParam().what == waits_for::lock) {
        held = open(dir.file("headskim.out").c_str(), O_RDWR);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        ASSERT_EQ(fcntl(held, F_OFD_SETLK, &whole), 0);
    }
    int pid = start_with_default(dir, {HEADSKIM_PATH, GetParam().what == waits_for::lock ? "x.c" : "slow.c"},
                                 GetParam().signal_number);
    ASSERT_GT(pid, 0);
    // Seen once: a run that waits for the lock wakes now and then to ask again.
    bool waited = false;
    for (int wait = 0; wait < 3000 && !(waited = waits_in_a_call(pid)); ++wait)
        usleep(10000);
    EXPECT_TRUE(waited) << "the run never waited";
    kill(pid, GetParam().signal_number);
    int raw = ended_or_killed(pid);
    if (writer >= 0)
        close(writer);
    if (held >= 0)
        close(held);
    EXPECT_TRUE(raw != -1) << "the run still waited long after the signal";
    EXPECT_TRUE(raw != -1 && WIFSIGNALED(raw) && WTERMSIG(raw) == GetParam().signal_number) << "wait status " << raw;
    EXPECT_EQ(collection(dir), earlier);
}

INSTANTIATE_TEST_SUITE_P(Signals, HeadskimWaiting, ::testing::Values(
    wait_case{"bytes_interrupt", waits_for::bytes, SIGINT}, wait_case{"bytes_terminate", waits_for::bytes, SIGTERM},
    wait_case{"bytes_hang_up", waits_for::bytes, SIGHUP}, wait_case{"writer_interrupt", waits_for::writer, SIGINT},
    wait_case{"writer_terminate", waits_for::writer, SIGTERM}, wait_case{"writer_hang_up", waits_for::writer, SIGHUP},
    wait_case{"lock_interrupt", waits_for::lock, SIGINT}, wait_case{"lock_terminate", waits_for::lock, SIGTERM},
    wait_case{"lock_hang_up", waits_for::lock, SIGHUP}),
    case_name());

// A signal that comes while the source's bytes are read, with more to come
// later from a writer that stays: noted as that read returns, it ends the
// run before the next read, which would wait for ever.  strace sends it as
// the first read of the source begins, with its bytes already there.
TEST(HeadskimWaiting, ASignalBetweenTwoReadsEndsTheRun)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    scratch_dir dir;
    earlier_entry(dir);
    ASSERT_EQ(mkfifo(dir.file("slow.c").c_str(), 0600), 0);
    int writer = open(dir.file("slow.c").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    const std::string first = "/* the first lines */\n/* of a header that comes slowly */\n";
    ASSERT_EQ(write(writer, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    std::vector<std::string> argv = {STRACE_PROGRAM, "-qq", "-f", "-o", "/dev/null"};
    if (sanitized)
        argv.insert(argv.end(), {"-E", traced_sanitizer_options});
    argv.insert(argv.end(), {"-P", "slow.c", "-e", "inject=read:signal=TERM:when=1", HEADSKIM_PATH, "slow.c"});
    int pid = start_with_default(dir, argv, SIGTERM);
    ASSERT_GT(pid, 0);
    int raw = ended_or_killed(pid);
    close(writer);
    EXPECT_TRUE(raw != -1) << "the run still waited long after the signal";
    EXPECT_TRUE(raw != -1 && WIFSIGNALED(raw) && WTERMSIG(raw) == SIGTERM) << "wait status " << raw;
    EXPECT_EQ(collection(dir), earlier);
}
#else
TEST(HeadskimFailures, FileSizeLimitTakesTheWholeEntryBack)
{
    GTEST_SKIP() << "Windows has no file-size limit (a job object limits memory, not files); "
                    "FullDisk.HeadskimTakesItsEntryBack stands in";
}

TEST(HeadskimInterrupted, TakesEntryBack)
{
    GTEST_SKIP() << "Windows has no signals and no FIFOs; the Ctrl-C and Ctrl-Break rollback is not tested yet";
}
#endif

std::string big_source()
{
    std::string header;
    for (int i = 0; header.size() < 2600 * 1024; ++i)
        header += "/* line " + std::to_string(i) + " of a header of several blocks */\n";
    return header + "#include <dos.h>\n";
}

// with_journal: the cleared journal that earlier runs leave, which a run
// overwrites in place rather than makes.
struct cut_short_folder {
    explicit cut_short_folder(bool with_earlier, bool with_journal = false) : earlier_exists(with_earlier)
    {
        static const std::string big = big_source();
        write_file(dir.file("big.c"), big);
        write_file(dir.file("next.c"), "/* next */\n#include <dos.h>\n");
        if (with_earlier)
            earlier_entry(dir);
        if (with_journal)
            write_file(dir.file(journal_name), std::string(512, '\0'));
    }
    scratch_dir dir;
    bool earlier_exists;
};

// The entries of big.c and next.c, as serial runs write them.
struct serial_entries {
    std::string big, next;
};

const serial_entries& serial()
{
    static const serial_entries entries = [] {
        cut_short_folder f(false);
        serial_entries e;
        headskim(f.dir, {"big.c"});
        e.big = collection(f.dir);
        headskim(f.dir, {"next.c"});
        e.next = collection(f.dir).substr(e.big.size());
        return e;
    }();
    return entries;
}

// What a run of big.c that may have been cut short leaves, or "" when all
// is well.  Straight after it: the collection as before, unless it said 0
// (then with its entry) or could not take its entry back, or was killed.
// After one more run: the earlier collection, big.c's entry whole or not
// at all (whole when it said 0), then next.c's entry, and no journal.
std::string left_after(const cut_short_folder& f, const run_result& cut)
{
    const std::string before = f.earlier_exists ? earlier : "";
    const serial_entries& e = serial();
    bool torn_said = cut.output.find("unable to take back") != std::string::npos;
    if (cut.status == 0 && collection(f.dir) != before + e.big)
        return "a run that said 0 left " + std::to_string(collection(f.dir).size()) + " bytes";
    if (cut.status == 255 && !torn_said &&
        (file_exists(f.dir.file("headskim.out")) != (f.earlier_exists || created_file_stays) ||
         collection(f.dir) != before || !journal_record_in(f.dir).empty()))
        return "a failed run changed the collection: " + cut.output;
    // A record that a run which said 0 could not clear finds its whole
    // entry: the next run keeps it and says nothing.
    run_result next = headskim(f.dir, {"next.c"});
    if (cut.status == 0 && next.output != "")
        return "after a run that said 0, the next run said " + next.output;
    std::string all = collection(f.dir);
    if (next.status != 0)
        return "the next run said " + std::to_string(next.status) + ": " + next.output;
    if (!journal_record_in(f.dir).empty())
        return "the next run left a record";
    if (all == before + e.big + e.next)
        return cut.status == 0 || cut.status == -1 ? "" : "a failed run kept its entry";
    if (all == before + e.next)
        return cut.status == 0 ? "a run that said 0 lost its entry" : "";
    return "torn: " + std::to_string(all.size()) + " bytes after status " + std::to_string(cut.status);
}

// Runs job(0) to job(count - 1) on a few threads; the failures, each with
// its job's number.
std::vector<std::string> in_parallel(int count, const std::function<std::string(int)>& job)
{
    std::vector<std::string> failures;
    std::mutex guard;
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (int i; (i = next++) < count;) {
                std::string failure = job(i);
                std::lock_guard<std::mutex> hold(guard);
                if (!failure.empty())
                    failures.push_back(std::to_string(i) + ": " + failure);
            }
        });
    for (std::thread& t : threads)
        t.join();
    return failures;
}

// An older headskim's record is no journal of this one's: the run writes
// nothing rather than go without a record.
TEST(HeadskimCutShort, AnOlderRecordIsLeftAndTheRunWritesNothing)
{
    scratch_dir dir;
    const std::string torn = earlier + "\r\n---------************* old.c ****";
    write_file(dir.file("headskim.out"), torn);
    // As an older headskim wrote it: padded with NUL bytes to a block.
    std::string old_record = std::to_string(earlier.size()) + "\nold.c";
    write_file(dir.file(journal_name), old_record + std::string(512 - old_record.size(), '\0'));
    write_file(dir.file("x.c"), "/* x */\n");
    run_result run = headskim(dir, {"x.c"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, no_journal);
    EXPECT_EQ(collection(dir), torn);
    EXPECT_EQ(journal_record_in(dir), old_record);
}

// kill -9 at any moment, or TerminateProcess on Windows.
TEST(HeadskimCutShort, KilledAtRandomMomentsLeavesNoTornEntry)
{
    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    ASSERT_EQ(serial().big.empty(), false);
    { cut_short_folder f(true); ASSERT_EQ(headskim(f.dir, {"big.c"}).status, 0); }
    auto whole_run = std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - start) / 2;
    std::vector<std::string> failures = in_parallel(120, [whole_run](int i) {
        std::mt19937 random(static_cast<unsigned>(i));
        std::uniform_int_distribution<long long> moment(0, whole_run.count() * 13 / 10);
        cut_short_folder f(i % 3 != 0, i % 3 == 2);
        int pid = start_tool({HEADSKIM_PATH, "big.c"}, f.dir.path());
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        kill_tool(pid);
        run_result cut;
        cut.status = wait_tool(pid) == 0 ? 0 : -1;
        return left_after(f, cut);
    });
    EXPECT_EQ(failures, std::vector<std::string>());
}

#ifndef _WIN32
// A run of big.c under strace with its options.  The leak check cannot
// run under a tracer.
run_result traced(const cut_short_folder& f, const std::vector<std::string>& options,
                  const std::string& source = "big.c")
{
    std::vector<std::string> argv = {STRACE_PROGRAM, "-qq", "-f"};
    if (sanitized)
        argv.insert(argv.end(), {"-E", traced_sanitizer_options});
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {HEADSKIM_PATH, source});
    return run_tool(argv, f.dir.path());
}

run_result traced(const cut_short_folder& f, const std::string& injection)
{
    return traced(f, {"-o", "/dev/null", "-e", "inject=" + injection});
}

// The system calls of a run of big.c, in order, as strace names them.
std::vector<std::string> calls_of_a_run(bool with_earlier, bool with_journal = false)
{
    cut_short_folder f(with_earlier, with_journal);
    traced(f, {"-o", f.dir.file("trace")});
    std::vector<std::string> calls;
    std::istringstream trace(read_file(f.dir.file("trace")));
    for (std::string line; std::getline(trace, line);) {
        // Each line starts with the number of the process.
        line.erase(0, line.find_first_not_of("0123456789 "));
        if (line.find('(') != std::string::npos && line.find('(') > 0 && std::islower(line[0]))
            calls.push_back(line);
    }
    return calls;
}

std::string call_name(const std::string& line)
{
    return line.substr(0, line.find('('));
}

// Which call of its name the first line naming it and holding what is,
// counted from 1; 0 when none.
int call_number(const std::vector<std::string>& calls, const std::string& name, const std::string& what)
{
    int n = 0;
    for (const std::string& line : calls)
        if (call_name(line) == name && (++n, line.find(what) != std::string::npos))
            return n;
    return 0;
}

// The numbers worth stopping a call at: all where it comes a few times;
// the first, middle and last ones where it comes often, as the signal
// handlers' settings do, all before any file is touched.
std::vector<int> moments(int count)
{
    std::vector<int> at;
    for (int n = 1; n <= count; ++n)
        if (count <= 12 || n <= 3 || n > count - 3 || n == count / 2)
            at.push_back(n);
    return at;
}

struct injection_case {
    const char* name;
    std::string effect;  // after the call's name and before its number
    bool failing;        // the call fails, rather than the run ending there
};

class HeadskimAtEachCall : public ::testing::TestWithParam<injection_case> {};

// Each kind of call the run makes, at each time it comes, with earlier
// entries and their journal, with earlier entries alone and with nothing:
// killed there, or failing there.
TEST_P(HeadskimAtEachCall, LeavesTheSerialResult)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    if (GetParam().failing && sanitized)
        GTEST_SKIP() << "the sanitizers' run-time stops at a failing call before the tool's code sees it";
    std::vector<std::string> injections;
    // The folder as a digit before each injection: 2 entries and journal,
    // 1 entries alone, 0 nothing.
    for (char folder : {'2', '1', '0'}) {
        std::map<std::string, int> counts;
        for (const std::string& line : calls_of_a_run(folder != '0', folder == '2'))
            ++counts[call_name(line)];
        ASSERT_GT(counts["write"], 2) << "the entry should take several writes";
        for (const auto& call : counts)
            // A program whose start fails never runs.  A futex wake that
            // fails, as no kernel's does, loses the wake-up and can only
            // leave the run waiting for ever.
            if ((call.first != "execve" && call.first != "futex") || !GetParam().failing)
                for (int n : moments(call.second))
                    injections.push_back(std::string(1, folder) + call.first + ":" +
                                         GetParam().effect + ":when=" + std::to_string(n));
    }
    std::vector<std::string> failures = in_parallel(static_cast<int>(injections.size()), [&](int i) {
        cut_short_folder f(injections[i][0] != '0', injections[i][0] == '2');
        std::string failure = left_after(f, traced(f, injections[i].substr(1)));
        return failure.empty() ? failure : injections[i] + ": " + failure;
    });
    EXPECT_EQ(failures, std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(, HeadskimAtEachCall, ::testing::Values(
    injection_case{"killed", "signal=KILL", false},
    injection_case{"failing", "error=EIO", true}),
    case_name());

// A signal that comes once the final sync has begun finds the entry whole
// or taken back by a failed sync, never half-way: the run keeps it.
TEST(HeadskimCutShort, ASignalDuringTheFinalSyncKeepsTheEntry)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    int syncs = 0;
    for (const std::string& line : calls_of_a_run(true))
        syncs += call_name(line) == "fdatasync";
    cut_short_folder f(true);
    run_result run = traced(f, "fdatasync:signal=TERM:when=" + std::to_string(syncs));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(collection(f.dir), earlier + serial().big);
    EXPECT_EQ(journal_record_in(f.dir), "");
}

// A signal while the record is written and synced, before the entry's
// first byte: the record goes with the run, so that the next run has
// nothing to take back and says nothing.
TEST(HeadskimCutShort, ASignalAtTheRecordLeavesNoRecord)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    for (const char* at : {"pwrite64:signal=TERM:when=1", "fdatasync:signal=TERM:when=1"}) {
        cut_short_folder f(true, true);
        run_result run = traced(f, at);
        EXPECT_EQ(run.status, -1) << at;
        EXPECT_EQ(collection(f.dir), earlier) << at;
        EXPECT_EQ(journal_record_in(f.dir), "") << at;
        run_result next = headskim(f.dir, {"next.c"});
        EXPECT_EQ(next.output, "") << at;
        EXPECT_EQ(collection(f.dir), earlier + serial().next) << at;
    }
}

// A second signal while the run takes its entry back (timeout sends its
// signal to the tool and then to its group) is noted too: the cut goes on,
// and nothing is left for the next run to mend.
TEST(HeadskimCutShort, ASecondSignalDuringTheTakeBackLeavesNothing)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    cut_short_folder f(true, true);
    run_result run = traced(f, {"-o", "/dev/null", "-e", "inject=write:signal=TERM:when=2", "-e",
                                "inject=ftruncate:signal=TERM:when=1"});
    EXPECT_EQ(run.status, -1) << "ends by the signal";
    EXPECT_EQ(collection(f.dir), earlier);
    EXPECT_EQ(journal_record_in(f.dir), "");
    run_result next = headskim(f.dir, {"next.c"});
    EXPECT_EQ(next.output, "");
    EXPECT_EQ(collection(f.dir), earlier + serial().next);
}

// A run of big.c whose last write of the entry fails, and so does the
// cut: the entry's part stays, with its record.
run_result fail_to_take_back(const cut_short_folder& f)
{
    int writes = 0;
    for (const std::string& line : calls_of_a_run(true))
        writes += call_name(line) == "write";
    return traced(f, {"-o", "/dev/null", "-e", "inject=write:error=EIO:when=" + std::to_string(writes), "-e",
                      "inject=ftruncate:error=EPERM"});
}

TEST(HeadskimCutShort, AFailedTakeBackSaysSoAndTheNextRunMendsIt)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    cut_short_folder f(true);
    run_result run = fail_to_take_back(f);
    std::size_t left = collection(f.dir).size() - earlier.size();
    EXPECT_GT(left, 0u);
    EXPECT_EQ(run.output, "unable to write \"headskim.out\"\nunable to take back the partial entry of \"big.c\": " +
                              std::to_string(left) + " bytes remain\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(journal_record_in(f.dir).find("\nbig.c\n"), std::string::npos);
    run_result next = headskim(f.dir, {"next.c"});
    EXPECT_EQ(next.output, "took back an unfinished entry of \"big.c\": " + std::to_string(left) + " bytes cut\n");
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(collection(f.dir), earlier + serial().next);
}

// What a mend cut is said at once, though a signal then ends the run (at
// the write of its table; the mend's clearing of the record comes first):
// the run after it finds nothing to say.
TEST(HeadskimCutShort, ASignalAfterTheMendStillSaysWhatItCut)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    cut_short_folder f(true);
    fail_to_take_back(f);
    std::size_t left = collection(f.dir).size() - earlier.size();
    ASSERT_GT(left, 0u);
    run_result next = traced(f, {"-o", "/dev/null", "-e", "inject=pwrite64:signal=TERM:when=2"}, "next.c");
    EXPECT_EQ(next.status, -1);
    EXPECT_EQ(next.output, "took back an unfinished entry of \"big.c\": " + std::to_string(left) + " bytes cut\n");
    EXPECT_EQ(collection(f.dir), earlier);
    EXPECT_EQ(journal_record_in(f.dir), "");
}

TEST(HeadskimCutShort, WithoutALockTheRunWritesNothing)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    int record_lock = call_number(calls_of_a_run(true), "fcntl", "F_OFD_SETLK");
    ASSERT_GT(record_lock, 0);
    cut_short_folder f(true);
    run_result run = traced(f, {"-o", "/dev/null", "-e", "inject=fcntl:error=ENOLCK:when=" + std::to_string(record_lock),
                                "-e", "inject=flock:error=ENOLCK"});
    EXPECT_EQ(run.output, "unable to lock \"headskim.out\"; nothing written\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(collection(f.dir), earlier);
    EXPECT_FALSE(file_exists(f.dir.file(journal_name)));
}

TEST(HeadskimCutShort, AJournalThatCannotBeMadeRefusesTheRun)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    int journal_made = call_number(calls_of_a_run(true), "openat", "journal\", O_RDWR|O_CREAT");
    ASSERT_GT(journal_made, 0);
    cut_short_folder f(true);
    run_result run = traced(f, "openat:error=EACCES:when=" + std::to_string(journal_made));
    EXPECT_EQ(run.output, no_journal);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(collection(f.dir), earlier);
}

// Where the record cannot be synced, the run fails before its entry's
// first byte, and names the journal.
TEST(HeadskimCutShort, ARecordThatCannotBeSyncedFailsTheRun)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    if (sanitized)
        GTEST_SKIP() << "the sanitizers' run-time stops at a failing call before the tool's code sees it";
    cut_short_folder f(true, true);
    run_result run = traced(f, {"-o", "/dev/null", "-e", "inject=fdatasync:error=EIO:when=1", "-e",
                                "inject=fsync:error=EIO"});
    EXPECT_EQ(run.output, "unable to write \"headskim.out.journal\"\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(collection(f.dir), earlier);
    EXPECT_EQ(journal_record_in(f.dir), "");
    run_result next = headskim(f.dir, {"next.c"});
    EXPECT_EQ(next.output, "");
    EXPECT_EQ(collection(f.dir), earlier + serial().next);
}

// The entry's own sync is the commit: where it fails, the entry goes again.
TEST(HeadskimCutShort, AFailedFinalSyncTakesTheEntryBack)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    if (sanitized)
        GTEST_SKIP() << "the sanitizers' run-time stops at a failing call before the tool's code sees it";
    int syncs = 0;
    for (const std::string& line : calls_of_a_run(true, true))
        syncs += call_name(line) == "fdatasync";
    cut_short_folder f(true, true);
    run_result run = traced(f, "fdatasync:error=EIO:when=" + std::to_string(syncs));
    EXPECT_EQ(run.output, "unable to write \"headskim.out\"\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(collection(f.dir), earlier);
}

TEST(HeadskimFailures, OutOfMemoryIsAMessageAndLeavesNothing)
{
    if (sanitized)
        GTEST_SKIP() << "the sanitizers' run-time cannot start in 3000 KiB";
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    run_result run = headskim(dir, {"x.c"}, [] {
        struct rlimit limit = {3000 * 1024, 3000 * 1024};
        setrlimit(RLIMIT_AS, &limit);
    });
    EXPECT_EQ(run.output, "out of memory\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(file_exists(dir.file("headskim.out")));
    EXPECT_FALSE(file_exists(dir.file(journal_name)));
}

TEST(HeadskimTool, HelpAndVersionOnAFullDeviceFail)
{
    if (!missing_device({"/dev/full"}).empty())
        GTEST_SKIP() << "no /dev/full here";
    scratch_dir dir;
    for (const char* asked : {"--help", "-h", "--version"}) {
        run_result run = headskim(dir, {asked}, [] { dup2(open("/dev/full", O_WRONLY), 1); });
        EXPECT_EQ(run.status, 255) << asked;
    }
}

// What stands where the journal goes but is no regular file holds no
// record and is left as it is: the run writes nothing.
struct foreign_journal_case {
    const char* name;
    std::function<bool(const scratch_dir&)> make;
};

class HeadskimForeignJournal : public ::testing::TestWithParam<foreign_journal_case> {};

TEST_P(HeadskimForeignJournal, IsLeftAlone)
{
    scratch_dir dir;
    earlier_entry(dir);
    write_file(dir.file("x.c"), "/* x */\n");
    write_file(dir.file("kept"), "9\nold.c");
    if (!GetParam().make(dir))
        GTEST_SKIP() << "it cannot be made here";
    run_result run = headskim(dir, {"x.c"}, [] { alarm(20); });
    EXPECT_EQ(run.output, no_journal);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(collection(dir), earlier);
    EXPECT_EQ(read_file(dir.file("kept")), "9\nold.c") << "nothing is written through a link";
}

INSTANTIATE_TEST_SUITE_P(, HeadskimForeignJournal, ::testing::Values(
    foreign_journal_case{"folder", [](const scratch_dir& d) {
        return std::filesystem::create_directory(d.file(journal_name)); }},
    foreign_journal_case{"fifo", [](const scratch_dir& d) {
        return mkfifo(d.file(journal_name).c_str(), 0600) == 0; }},
    foreign_journal_case{"link_to_a_file", [](const scratch_dir& d) {
        return make_symlink("kept", d.file(journal_name)); }},
    foreign_journal_case{"dangling_link", [](const scratch_dir& d) {
        return make_symlink("nowhere", d.file(journal_name)); }}),
    case_name());

// Whoever may write a shared collection may write its journal too.
TEST(HeadskimTool, TheJournalIsMadeWithTheCollectionsPermissions)
{
    scratch_dir dir;
    earlier_entry(dir);
    write_file(dir.file("x.c"), "/* x */\n");
    ASSERT_EQ(chmod(dir.file("headskim.out").c_str(), 0662), 0);
    EXPECT_EQ(headskim(dir, {"x.c"}).status, 0);
    struct stat st;
    ASSERT_EQ(stat(dir.file(journal_name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0662u);
}

TEST(HeadskimTool, ADanglingLinkAsTheCollectionGetsItsFileMade)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    if (!make_symlink("made.out", dir.file("headskim.out")))
        GTEST_SKIP() << "no symbolic link can be made here";
    // A run that hangs ends by the alarm instead.
    run_result run = headskim(dir, {"x.c"}, [] { alarm(20); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("made.out")), banner("x.c") + "/* x */\r\n");
}

// A collection that is no regular file would take the entry and keep
// none of it (a FIFO, even one the run itself would read, a device): the
// run refuses it before anything is made, and no journal goes beside it.
struct unstored_case {
    const char* name;
    const char* output;  // as typed after -o
    std::function<bool(const scratch_dir& dir)> make;
};

class HeadskimUnstored : public ::testing::TestWithParam<unstored_case> {};

TEST_P(HeadskimUnstored, IsRefused)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    const std::string output = GetParam().output;
    const std::string beside = (output[0] == '/' ? output : dir.file(output)) + ".journal";
    if (file_exists(beside))
        GTEST_SKIP() << beside << " stands already";
    if (!GetParam().make(dir))
        GTEST_SKIP() << "it cannot be made here";
    // A reader that reads nothing until the run has ended.
    int reader = output == "read.out" ? open(dir.file("read.out").c_str(), O_RDONLY | O_NONBLOCK) : -1;
    const std::vector<std::string> before = names_in(dir.path());
    run_result run = headskim(dir, {"-o", output, "x.c"}, [] { alarm(20); });
    const bool made = file_exists(beside);
    if (made && output[0] == '/')
        std::remove(beside.c_str());
    EXPECT_EQ(run.output, "unable to use \"" + output + "\" for output: it is not a regular file; nothing written\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(made) << beside;
    EXPECT_EQ(names_in(dir.path()), before);
    if (reader >= 0) {
        char byte;
        EXPECT_LE(read(reader, &byte, 1), 0) << "the reader was handed bytes";
        close(reader);
    }
}

INSTANTIATE_TEST_SUITE_P(, HeadskimUnstored, ::testing::Values(
    unstored_case{"fifo_nobody_reads", "f.out", [](const scratch_dir& d) {
        return mkfifo(d.file("f.out").c_str(), 0600) == 0; }},
    unstored_case{"fifo_with_a_reader", "read.out", [](const scratch_dir& d) {
        return mkfifo(d.file("read.out").c_str(), 0600) == 0; }},
    unstored_case{"link_to_a_fifo", "link.out", [](const scratch_dir& d) {
        return mkfifo(d.file("f").c_str(), 0600) == 0 && make_symlink("f", d.file("link.out")); }},
    unstored_case{"null_device", "/dev/null", [](const scratch_dir&) { return true; }}),
    case_name());

TEST(HeadskimTool, AFailedRunTakesBackTheFileADanglingLinkGotMade)
{
    scratch_dir dir;
    std::filesystem::create_directory(dir.file("dir.c"));
    if (!make_symlink("made.out", dir.file("headskim.out")))
        GTEST_SKIP() << "no symbolic link can be made here";
    run_result run = headskim(dir, {"dir.c"}, [] { alarm(20); });
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, "unable to read \"dir.c\"\n");
    EXPECT_FALSE(file_exists(dir.file("made.out")));
    EXPECT_FALSE(file_exists(dir.file(journal_name)));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("headskim.out")));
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

// Runs that fail beside runs that succeed, on a collection that none of
// them finds, a failing one first: the failed ones may make it and take it
// back, but every good entry stays, whole.
TEST(HeadskimParallel, HalfOfThirtyTwoRunsFailingLoseNoGoodEntry)
{
    for (int round = 0; round < 3; ++round) {
        scratch_dir dir;
        std::map<std::string, std::string> entries;
        std::vector<std::pair<int, bool>> runs;  // process, and whether it should succeed
        for (int r = 0; r < 32; ++r) {
            std::string name = "src" + std::to_string(r) + ".c";
            if (r % 2 == 0) {
                std::filesystem::create_directory(dir.file(name));  // fails at its first read
            } else {
                std::string header;
                for (int i = 0; header.size() < 20 * 1024; ++i)
                    header += "/* " + name + " line " + std::to_string(i) + " */\n";
                write_file(dir.file(name), header);
                std::string stored;
                for (char c : header)
                    stored += c == '\n' ? std::string("\r\n") : std::string(1, c);
                entries[name] = banner(name) + stored;
            }
            runs.emplace_back(start_tool({HEADSKIM_PATH, name}, dir.path()), r % 2 == 1);
        }
        for (const auto& run : runs)
            EXPECT_EQ(wait_tool(run.first), run.second ? 0 : 255);
        std::string all = collection(dir);
        std::size_t expected_size = 0;
        for (const auto& entry : entries) {
            expected_size += entry.second.size();
            EXPECT_NE(all.find(entry.second), std::string::npos) << entry.first << " in round " << round;
        }
        EXPECT_EQ(all.size(), expected_size) << "round " << round;
        EXPECT_EQ(journal_record_in(dir), "");
    }
}

}  // namespace
