// headskim's collection as users reach it: -o FILE, links from several
// folders to one collection, and what a run that died leaves meeting a
// collection that users changed meanwhile (a fresh one, a backup put
// back), a journal that is a hard link, a run without a lock.
#include "tool_support.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

run_result headskim_in(const std::string& folder, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {HEADSKIM_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_tool(argv, folder);
}

std::string banner(const std::string& name)
{
    return "\r\n---------************* " + name + " *************-------\r\n\r\n";
}

const std::string x_entry = banner("x.c") + "/* x */\r\n";
std::string earlier_text() { return banner("first.c") + "/* first */\r\n"; }

struct output_case {
    const char* name;
    std::vector<std::string> args;
    std::string collection;  // where the entry goes, from the folder
};

class HeadskimOutput : public ::testing::TestWithParam<output_case> {};

TEST_P(HeadskimOutput, CollectsIntoFile)
{
    scratch_dir dir;
    std::filesystem::create_directory(dir.file("sub"));
    write_file(dir.file("x.c"), "/* x */\n#include <dos.h>\n");
    run_result run = headskim_in(dir.path(), GetParam().args);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file(GetParam().collection)), x_entry);
    EXPECT_TRUE(file_exists(dir.file(GetParam().collection + ".journal")));
    EXPECT_EQ(file_exists(dir.file("headskim.out")), GetParam().collection == "headskim.out");
}

INSTANTIATE_TEST_SUITE_P(, HeadskimOutput, ::testing::Values(
    output_case{"without_the_option", {"x.c"}, "headskim.out"},
    output_case{"short_option_first", {"-o", "sub/all.txt", "x.c"}, "sub/all.txt"},
    output_case{"long_option_last", {"x.c", "--output", "sub/all.txt"}, "sub/all.txt"}),
    case_name());

struct refused_case {
    const char* name;
    std::vector<std::string> args;
    std::string output, errors;
};

class HeadskimOutputRefused : public ::testing::TestWithParam<refused_case> {};

TEST_P(HeadskimOutputRefused, SaysWhyWritesNothing)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    run_result run = headskim_in(dir.path(), GetParam().args);
    EXPECT_EQ(run.output, GetParam().output);
    EXPECT_EQ(run.errors, GetParam().errors);
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(file_exists(dir.file("headskim.out")));
}

INSTANTIATE_TEST_SUITE_P(, HeadskimOutputRefused, ::testing::Values(
    refused_case{"no_file_after_it", {"x.c", "-o"}, "no file name !!!", "headskim: option '-o' needs a file name\n"},
    refused_case{"given_twice", {"-o", "a", "--output", "b", "x.c"}, "no file name !!!",
                 "headskim: option '--output' given twice\n"},
    refused_case{"no_folder_there", {"-o", "none/all.txt", "x.c"}, "unable to open \"none/all.txt\" for output\n", ""},
    refused_case{"the_source_itself", {"-o", "x.c", "x.c"}, "unable to use \"x.c\" for input: it is \"x.c\"\n", ""}),
    case_name());

std::string is_a_journal(const std::string& name)
{
    return "unable to use \"" + name + "\" for output: it is a collection's journal\n";
}

const std::string no_journal =
    "unable to use \"headskim.out.journal\" as the journal of \"headskim.out\"; nothing written\n";

std::string named_as_a_journal(const std::string& name)
{
    return "unable to use \"" + name + "\" for output: it is named as a collection's journal\n";
}

// No collection is ever opened at a journal's name, not even while it is
// empty: a run into the collection whose journal it is would take it, and
// the entry in it would be written over.  Told by the name of the file
// reached, in any case (a folder that folds case reaches the journal so),
// through links, and on Windows without the dots and blanks it drops.
TEST(HeadskimDurability, NoCollectionIsNamedAsAJournal)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    write_file(dir.file("y.c"), "/* y */\n");
    write_file(dir.file("kept.journal"), "kept\n");
    std::vector<std::string> names = {"headskim.out.journal", "X.JOURNAL", "x.Journal", "kept.journal", ".journal"};
#ifdef _WIN32
    names.insert(names.end(), {"x.journal.", "x.journal ", "x.journal. .", "kept.journal."});
#endif
    if (make_symlink("data.journal", dir.file("dangling.out")) && make_symlink("kept.journal", dir.file("kept.out")))
        names.insert(names.end(), {"dangling.out", "kept.out"});
    const std::vector<std::string> before = names_in(dir.path());
    for (const std::string& name : names) {
        run_result refused = headskim_in(dir.path(), {"-o", name, "x.c"});
        EXPECT_EQ(refused.output, named_as_a_journal(name));
        EXPECT_EQ(refused.status, 255);
        EXPECT_EQ(names_in(dir.path()), before) << name;
        EXPECT_EQ(read_file(dir.file("kept.journal")), "kept\n") << name;
    }
    run_result run = headskim_in(dir.path(), {"y.c"});
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("headskim.out")), banner("y.c") + "/* y */\r\n");
}

#ifdef _WIN32
// NUL takes every byte and keeps none: refused, with no journal made.
// (HeadskimUnstored covers FIFOs and /dev/null elsewhere.)
TEST(HeadskimDurability, TheNullDeviceIsNoCollection)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    const std::vector<std::string> before = names_in(dir.path());
    run_result run = headskim_in(dir.path(), {"-o", "NUL", "x.c"});
    EXPECT_EQ(run.output, "unable to use \"NUL\" for output: it is not a regular file; nothing written\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(names_in(dir.path()), before);
}
#endif

#ifndef _WIN32
// Elsewhere a name that goes on after ".journal" is a file of its own,
// which no journal's name ends as.
TEST(HeadskimDurability, ANameThatGoesOnPastJournalIsACollection)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    for (const std::string name : {"x.journal.", "x.journal ", "x.journals"}) {
        run_result run = headskim_in(dir.path(), {"-o", name, "x.c"});
        EXPECT_EQ(run.output, "") << name;
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(read_file(dir.file(name)), x_entry) << name;
    }
}
#endif

// Where a file that is no journal stands at the journal's name all the
// same (a collection moved in by hand, a user's file whose first line
// begins with digits, as a title might), the runs leave it alone and
// write nothing: no entry goes without its record.
TEST(HeadskimDurability, AFileThatIsNoJournalIsLeftAsItIs)
{
    for (const std::string& stands : {x_entry, "1994 sources\r\n" + x_entry, std::string("1994\nsources\n")}) {
        scratch_dir dir;
        write_file(dir.file("y.c"), "/* y */\n");
        write_file(dir.file("headskim.out"), earlier_text());
        write_file(dir.file("headskim.out.journal"), stands);
        run_result run = headskim_in(dir.path(), {"y.c"});
        EXPECT_EQ(run.output, no_journal);
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(read_file(dir.file("headskim.out.journal")), stands);
        EXPECT_EQ(read_file(dir.file("headskim.out")), earlier_text());
    }
}

// The other order: a collection's journal, then a run told to collect
// into it, by its name in any case or with a dot after it (one file on
// Windows) or through a link; or into a copy of it, which is refused by
// its first line.
TEST(HeadskimDurability, AJournalIsNeverTakenForACollection)
{
    scratch_dir dir;
    write_file(dir.file("x.c"), "/* x */\n");
    write_file(dir.file("y.c"), "/* y */\n");
    ASSERT_EQ(headskim_in(dir.path(), {"x.c"}).status, 0);
    const std::string journal = read_file(dir.file("headskim.out.journal"));
    std::vector<std::string> names = {"headskim.out.journal"};
#ifdef _WIN32
    names.insert(names.end(), {"HEADSKIM.OUT.JOURNAL", "headskim.out.journal."});
#endif
    if (make_symlink("headskim.out.journal", dir.file("all.out")))
        names.push_back("all.out");
    write_file(dir.file("copy.out"), journal);
    names.push_back("copy.out");
    const std::vector<std::string> before = names_in(dir.path());
    for (const std::string& name : names) {
        run_result refused = headskim_in(dir.path(), {"-o", name, "y.c"});
        EXPECT_EQ(refused.output, name == "copy.out" ? is_a_journal(name) : named_as_a_journal(name));
        EXPECT_EQ(read_file(dir.file("copy.out")), journal) << name;
        EXPECT_EQ(refused.status, 255);
        EXPECT_EQ(read_file(dir.file("headskim.out.journal")), journal) << name;
        EXPECT_EQ(names_in(dir.path()), before) << name;
    }
    run_result run = headskim_in(dir.path(), {"y.c"});
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("headskim.out")), x_entry + banner("y.c") + "/* y */\r\n");
}

// A source whose entry takes several writes: more than a run holds.
std::string big_source(std::size_t bytes = 1600 * 1024)
{
    std::string header;
    for (int i = 0; header.size() < bytes; ++i)
        header += "/* line " + std::to_string(i) + " of a header of several blocks */\n";
    return header + "#include <dos.h>\n";
}

const std::string earlier = banner("first.c") + "/* first */\r\n";
const std::string a_entry = banner("a.c") + "/* a */\r\n";
const std::string b_entry = banner("b.c") + "/* b */\r\n";

#ifdef _WIN32
// A folder with an earlier entry in file, a large source and two small ones.
void with_sources(const scratch_dir& dir, const std::string& file)
{
    write_file(dir.file(file), earlier);
    write_file(dir.file("big.c"), big_source(8 * 1024 * 1024));
    write_file(dir.file("a.c"), "/* a */\n");
    write_file(dir.file("b.c"), "/* b */\n");
}

// A run of big.c into collection, killed (kill -9, or TerminateProcess on
// Windows) as soon as its entry has begun: file, where it goes, has grown.
void killed_in_its_entry(const scratch_dir& dir, const std::string& collection, const std::string& file)
{
    std::error_code error;
    const auto before = std::filesystem::file_size(dir.file(file));
    int pid = start_tool({HEADSKIM_PATH, "-o", collection, "big.c"}, dir.path());
    const auto start = std::chrono::steady_clock::now();
    while (std::filesystem::file_size(dir.file(file), error) <= before &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
        std::this_thread::yield();
    kill_tool(pid);
    wait_tool(pid);
}

// Windows drops the dots and blanks that end a name: "x.out." and "x.out "
// are x.out, and share its journal.  What a run through one left killed, a
// run through another takes back before its entry.
TEST(HeadskimDurability, NamesThatWindowsEndsAlikeShareOneJournal)
{
    scratch_dir dir;
    with_sources(dir, "x.out");
    for (const char* name : {"x.out", "x.out.", "x.out "})
        EXPECT_EQ(headskim_in(dir.path(), {"-o", name, "a.c"}).status, 0) << name;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.c", "b.c", "big.c", "x.out", "x.out.journal"}));
    EXPECT_EQ(read_file(dir.file("x.out")), earlier + a_entry + a_entry + a_entry);
    write_file(dir.file("x.out"), earlier);
    killed_in_its_entry(dir, "x.out.", "x.out");
    ASSERT_GT(read_file(dir.file("x.out")).size(), earlier.size());
    EXPECT_EQ(headskim_in(dir.path(), {"-o", "x.out", "a.c"}).status, 0);
    EXPECT_EQ(headskim_in(dir.path(), {"-o", "x.out.", "b.c"}).status, 0);
    const std::string all = read_file(dir.file("x.out"));
    const std::string tail = a_entry + b_entry;
    ASSERT_GE(all.size(), earlier.size() + tail.size());
    EXPECT_EQ(all.substr(all.size() - tail.size()), tail) << "the entry of a.c stays";
    EXPECT_EQ(all.substr(0, earlier.size()), earlier);
}
#endif

#ifndef _WIN32

// A run killed (kill -9) at its write number `write` in folder, under strace.
// headskim under strace with these injections; the leak check cannot run
// under a tracer.
run_result traced_in(const std::string& folder, const std::vector<std::string>& injections, const std::string& source)
{
    std::vector<std::string> argv = {STRACE_PROGRAM, "-qq", "-f", "-o", "/dev/null"};
    if (sanitized)
        argv.insert(argv.end(), {"-E", traced_sanitizer_options});
    for (const std::string& injection : injections)
        argv.insert(argv.end(), {"-e", "inject=" + injection});
    argv.insert(argv.end(), {HEADSKIM_PATH, source});
    return run_tool(argv, folder);
}

// The sanitizers' run-time makes writes of its own; where it runs, only
// the writes to the collection are counted.
run_result killed_at_write(const std::string& folder, const std::string& source, int write)
{
    std::vector<std::string> argv = {STRACE_PROGRAM, "-qq", "-f", "-o", "/dev/null"};
    if (sanitized)
        argv.insert(argv.end(), {"-E", traced_sanitizer_options, "-P", "headskim.out"});
    argv.insert(argv.end(), {"-e", "inject=write:signal=KILL:when=" + std::to_string(write), HEADSKIM_PATH, source});
    return run_tool(argv, folder);
}

// A folder with an earlier entry and the sources, where the run of source
// was killed at its write number `write`.
void left_by_a_killed_run(const scratch_dir& dir, const std::string& source, int write)
{
    write_file(dir.file("headskim.out"), earlier);
    write_file(dir.file("big.c"), big_source());
    write_file(dir.file("small.c"), "/* small */\n");
    write_file(dir.file("x.c"), "/* x */\n");
    EXPECT_EQ(killed_at_write(dir.path(), source, write).status, -1);
}

// The record that a journal holds: its bytes after its first line up to
// the first NUL.
std::string record_in(const std::string& journal)
{
    if (!file_exists(journal))
        return "";
    std::string bytes = read_file(journal);
    bytes.erase(0, bytes.find('\n') + 1);
    return bytes.substr(0, bytes.find('\0'));
}

// A collection reached through links from two folders has one journal,
// beside the file: what a run killed in one folder left, a run in the
// other takes back before its own entry.
TEST(HeadskimDurability, TwoFoldersShareOneJournal)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    scratch_dir dir;
    for (const char* folder : {"a", "b", "data"})
        std::filesystem::create_directory(dir.file(folder));
    write_file(dir.file("data/all.out"), earlier);
    ASSERT_TRUE(make_symlink("../data/all.out", dir.file("a/headskim.out")));
    ASSERT_TRUE(make_symlink("../data/all.out", dir.file("b/headskim.out")));
    write_file(dir.file("a/big.c"), big_source());
    write_file(dir.file("b/x.c"), "/* x */\n");
    EXPECT_EQ(killed_at_write(dir.file("a"), "big.c", 2).status, -1);
    std::size_t torn = read_file(dir.file("data/all.out")).size() - earlier.size();
    ASSERT_GT(torn, 0u);
    EXPECT_NE(record_in(dir.file("data/all.out.journal")).find("\nbig.c\n"), std::string::npos);
    EXPECT_FALSE(file_exists(dir.file("a/headskim.out.journal")));
    run_result run = headskim_in(dir.file("b"), {"x.c"});
    EXPECT_EQ(run.output, "took back an unfinished entry of \"big.c\": " + std::to_string(torn) + " bytes cut\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("data/all.out")), earlier + x_entry);
    EXPECT_FALSE(file_exists(dir.file("b/headskim.out.journal")));
}

// A collection of two names (a hard link, or a bind mount as a container
// makes one) has a journal beside each, and a run through one does not
// see what a run through the other left: it appends after the torn entry,
// and its entry stays when a run through the first name finds the record,
// which cuts nothing that is not a prefix of its own entry.
TEST(HeadskimDurability, ARunThroughAnotherNameKeepsItsEntry)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    scratch_dir dir;
    left_by_a_killed_run(dir, "big.c", 2);
    const std::string left = read_file(dir.file("headskim.out"));
    ASSERT_GT(left.size(), earlier.size());
    std::filesystem::create_hard_link(dir.file("headskim.out"), dir.file("b.out"));
    run_result through_b = headskim_in(dir.path(), {"-o", "b.out", "small.c"});
    EXPECT_EQ(through_b.output, "");
    EXPECT_EQ(through_b.status, 0);
    run_result through_a = headskim_in(dir.path(), {"x.c"});
    EXPECT_EQ(through_a.output, "dropped the record in \"headskim.out.journal\" of \"big.c\": it does not match "
                                "\"headskim.out\"; nothing cut\n");
    EXPECT_EQ(through_a.status, 0);
    EXPECT_EQ(read_file(dir.file("headskim.out")), left + banner("small.c") + "/* small */\r\n" + x_entry);
}

// What users do after a crash, before the next run: what the record
// covered is not there, and nothing is cut.
struct changed_case {
    const char* name;
    const char* source;   // small.c's entry is held, big.c's is not
    int killed_at_write;  // of that source's run
    // Changes the collection; what the next run must find before its entry.
    std::function<std::string(const scratch_dir&)> change;
};

class AfterACrash : public ::testing::TestWithParam<changed_case> {};

TEST_P(AfterACrash, KeepsUserChanges)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    scratch_dir dir;
    left_by_a_killed_run(dir, GetParam().source, GetParam().killed_at_write);
    ASSERT_NE(record_in(dir.file("headskim.out.journal")), "");
    const std::string left = GetParam().change(dir);
    run_result run = headskim_in(dir.path(), {"x.c"});
    EXPECT_EQ(run.output, "dropped the record in \"headskim.out.journal\" of \"" + std::string(GetParam().source) +
                              "\": it does not match \"headskim.out\"; nothing cut\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("headskim.out")), left + x_entry);
}

const std::string backup = earlier + banner("b.c") + "/* a backup's entry of b.c */\r\n" + banner("c.c") + "/* c */\r\n";

// A fresh collection, with rm and a title line written, as a user's make
// rule may.
std::string fresh(const scratch_dir& d, const std::string& bytes)
{
    std::filesystem::remove(d.file("headskim.out"));
    write_file(d.file("headskim.out"), bytes);
    return bytes;
}

// A line appended by hand after a run that died before its entry's first
// byte (write 1) is not that entry: the record still covers the end.
std::string echo_note(const scratch_dir& d)
{
    EXPECT_EQ(run_tool({"/bin/sh", "-c", "echo note >> headskim.out"}, d.path()).status, 0);
    return read_file(d.file("headskim.out"));
}

INSTANTIATE_TEST_SUITE_P(, AfterACrash, ::testing::Values(
    changed_case{"fresh_with_a_title", "big.c", 2,
                 [](const scratch_dir& d) { return fresh(d, "Header comments\n"); }},
    changed_case{"fresh_as_long_as_old", "big.c", 2, [](const scratch_dir& d) {
        return fresh(d, std::string(read_file(d.file("headskim.out")).size(), '=')); }},
    changed_case{"a_backup_put_back_in_place", "small.c", 1, [](const scratch_dir& d) {
        write_file(d.file("headskim.out"), backup);
        return backup; }},
    changed_case{"a_line_by_hand_after_a_record", "small.c", 1, echo_note},
    changed_case{"a_line_by_hand_in_a_large_head", "big.c", 1, echo_note},
    // The record of a run killed in its entry: a line appended by hand
    // after the torn entry is no part of it.
    changed_case{"a_line_after_a_torn_entry", "big.c", 2, echo_note},
    changed_case{"another_collection_moved_in", "big.c", 2, [](const scratch_dir& d) {
        const std::string other = "other\r\n" + std::string(2 * 1024 * 1024, 'o');
        write_file(d.file("other.out"), other);
        std::filesystem::rename(d.file("other.out"), d.file("headskim.out"));
        return other; }}),
    case_name());

// A journal that is a hard link, to another file or to the collection
// itself, is never written: the run writes nothing.
TEST(HeadskimDurability, AHardLinkedJournalIsNeverWrittenThrough)
{
    for (bool to_the_collection : {false, true}) {
        scratch_dir dir;
        write_file(dir.file("headskim.out"), earlier);
        write_file(dir.file("kept"), "kept bytes\n");
        write_file(dir.file("x.c"), "/* x */\n");
        ASSERT_EQ(link(dir.file(to_the_collection ? "headskim.out" : "kept").c_str(),
                       dir.file("headskim.out.journal").c_str()), 0);
        run_result run = headskim_in(dir.path(), {"x.c"});
        EXPECT_EQ(run.output, no_journal);
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(read_file(dir.file("headskim.out")), earlier);
        EXPECT_EQ(read_file(dir.file("kept")), "kept bytes\n");
    }
}

// A run of source in folder where no lock can be had (ENOLCK).  The first
// fcntl is the source's stream's own (fdopen asks for its flags).
run_result run_without_a_lock(const std::string& folder, const std::string& source)
{
    return traced_in(folder, {"fcntl:error=ENOLCK:when=2+", "flock:error=ENOLCK"}, source);
}

// A run that cannot lock writes nothing, whatever a run that died left:
// the next locked run mends it.
struct lockless_case {
    const char* name;
    const char* source;  // whose run was killed
    int killed_at_write;
};

class WithoutALock : public ::testing::TestWithParam<lockless_case> {};

TEST_P(WithoutALock, WritesNothing)
{
    SKIP_WITHOUT(STRACE_PROGRAM, "strace");
    scratch_dir dir;
    left_by_a_killed_run(dir, GetParam().source, GetParam().killed_at_write);
    ASSERT_NE(record_in(dir.file("headskim.out.journal")), "");
    const std::string left = read_file(dir.file("headskim.out"));
    run_result run = run_without_a_lock(dir.path(), "x.c");
    EXPECT_EQ(run.output, "unable to lock \"headskim.out\"; nothing written\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(read_file(dir.file("headskim.out")), left);
    run_result locked = headskim_in(dir.path(), {"x.c"});
    EXPECT_EQ(locked.status, 0);
    EXPECT_EQ(read_file(dir.file("headskim.out")), earlier + x_entry);
}

INSTANTIATE_TEST_SUITE_P(, WithoutALock, ::testing::Values(
    lockless_case{"torn_entry", "big.c", 2},
    lockless_case{"before_first_byte", "small.c", 1}),
    case_name());

// A journal the user may not write is said to be the journal's fault, not
// the collection's, and the run writes nothing.
TEST(HeadskimDurability, AJournalThatCannotBeWrittenIsNamed)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes any file";
    scratch_dir dir;
    write_file(dir.file("headskim.out"), earlier);
    write_file(dir.file("headskim.out.journal"), std::string(512, '\0'));
    write_file(dir.file("x.c"), "/* x */\n");
    ASSERT_EQ(chmod(dir.file("headskim.out.journal").c_str(), 0444), 0);
    run_result run = headskim_in(dir.path(), {"x.c"});
    EXPECT_EQ(run.output, no_journal);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(read_file(dir.file("headskim.out")), earlier);
}
#endif

}  // namespace
