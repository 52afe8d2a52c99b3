// No output of barforge or barview over the outline or over another: each
// pair of the files a run reads and writes, the second named as a user
// may name the first, is refused before anything is written, and the
// folder stays as it was.  Beside them the outputs as a build sees them:
// a long name, an empty one, a lost log, and --if-changed.
#include "tool_support.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

const std::string fixtures = FIXTURES_DIR;
const std::string menu = read_file(fixtures + "/worked_example.txt");

using files = std::map<std::string, std::string>;

// Every name in the folder, a folder's and a link's included, with its
// bytes; a symbolic link with its target.
files folder(const scratch_dir& dir)
{
    files found;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        std::string name = fs::relative(entry.path(), dir.path()).generic_string();
        if (entry.is_symlink())
            found[name] = "-> " + fs::read_symlink(entry.path()).string();
        else
            found[name] = entry.is_directory() ? "<folder>" : read_file(entry.path().string());
    }
    return found;
}

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The files of one run, each in its place on the command line, and the
// name each has unless a case names it otherwise.
enum place { outline, output, header, log };

struct clash_tool {
    const char* name;
    const char* path;
    std::vector<std::string> names;  // by place; "" where the tool has none
};

const std::vector<clash_tool> clash_tools = {
    {"forge", BARFORGE_PATH, {"m.txt", "o.c", "o.h", "o.sarif"}},
    {"view", BARVIEW_PATH, {"m.txt", "o.svg", "", "o.sarif"}},
    {"page", BARVIEW_PATH, {"m.html", "o.html", "", "o.sarif"}},
};

// What the tool's messages call the file at place, named name.
std::string role(const clash_tool& tool, place at, const std::string& name)
{
    switch (at) {
    case outline:
        return "the outline";
    case header:
        return "the header";
    case log:
        return "the SARIF log";
    case output:
        break;
    }
    if (std::string(tool.name) == "forge")
        return "the table";
    return ends_with(name, ".html") ? "the page" : "the picture";
}

// How the second file of a pair names the first.
enum form { same_name, dot, absolute, through_a_folder, link, descriptor };
// Short, since every case is a test of its own and its name stays narrow.
const char* const form_names[] = {"same", "dot", "absolute", "dot_dot", "link", "fd"};
const char* const place_names[] = {"in", "out", "h", "log"};

struct clash_case {
    std::string name;
    const clash_tool* tool;
    place first, second;
    form by;
    bool made;  // the first file is there before the run (the outline always is)
};

std::vector<clash_case> clash_cases()
{
    std::vector<clash_case> cases;
    for (const clash_tool& t : clash_tools)
        for (int a = outline; a <= log; ++a)
            for (int b = a + 1; b <= log; ++b)
                for (int f = same_name; f <= descriptor; ++f)
                    for (bool made : {true, false}) {
                        if (t.names[a].empty() || t.names[b].empty() || (a == outline && !made))
                            continue;
                        // The shell makes the file it opens on a descriptor.
                        if (f == descriptor && !made)
                            continue;
                        cases.push_back({std::string(t.name) + "_" + place_names[a] + "_" + place_names[b] + "_" +
                                             form_names[f] + (made ? "" : "_new"),
                                         &t, static_cast<place>(a), static_cast<place>(b), static_cast<form>(f),
                                         made});
                    }
    return cases;
}

class Clash : public ::testing::TestWithParam<clash_case> {};

TEST_P(Clash, Refused)
{
    const clash_case& row = GetParam();
    const clash_tool& t = *row.tool;
    scratch_dir dir;
    std::vector<std::string> names = t.names;
    const std::string first = names[row.first];
    std::string second;
    fs::create_directory(dir.file("sub"));
    switch (row.by) {
    case same_name:
        second = first;
        break;
    case dot:
        second = "./" + first;
        break;
    case absolute:
        second = dir.file(first);
        break;
    case through_a_folder:
        second = "sub/../" + first;
        break;
    case link:
        // A link keeps the first's last dot, so that the page stays one.
        second = "l" + first.substr(first.rfind('.'));
        if (!make_symlink(first, dir.file(second)))
            GTEST_SKIP() << "no symbolic link can be made here";
        break;
    case descriptor:
#ifdef _WIN32
        GTEST_SKIP() << "no /dev/fd here";
#endif
        second = "/dev/fd/3";
        break;
    }
    names[row.second] = second;
    write_file(dir.file(names[outline]), menu);
    if (row.made && row.first != outline)
        write_file(dir.file(first), "former\n");
    const files before = folder(dir);

    std::vector<std::string> argv;
    if (row.by == descriptor)
        argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 3<>" + first};
    argv.push_back(t.path);
    if (!names[header].empty())
        argv.insert(argv.end(), {"--header", names[header]});
    argv.insert(argv.end(), {"--sarif-output", names[log], names[outline], names[output]});
    run_result run = run_tool(argv, dir.path());

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "Couldn't write " + role(t, row.second, second) + " " + second + " over " +
                              role(t, row.first, first) + " " + first + ", sorry.\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(folder(dir), before);
}

INSTANTIATE_TEST_SUITE_P(, Clash, ::testing::ValuesIn(clash_cases()), case_name());

// Files that only look alike are not one: each run writes all it names.
struct apart_case {
    const char* name;
    std::vector<std::string> args;  // after the tool, in a folder with m.txt and sub/
    std::vector<std::string> made;  // the files the run must make
};

class OutputsApart : public ::testing::TestWithParam<apart_case> {};

TEST_P(OutputsApart, AreAllWritten)
{
    scratch_dir dir;
    fs::create_directory(dir.file("sub"));
    write_file(dir.file("m.txt"), menu);
    write_file(dir.file("sub/m.txt"), menu);
    std::vector<std::string> argv = {BARFORGE_PATH};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    run_result run = run_tool(argv, dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    for (const std::string& name : GetParam().made)
        EXPECT_FALSE(read_file(dir.file(name)).empty()) << name;
}

INSTANTIATE_TEST_SUITE_P(, OutputsApart, ::testing::Values(
    apart_case{"three_names", {"--header", "o.h", "--sarif-output", "o.sarif", "m.txt", "o.c"},
               {"o.c", "o.h", "o.sarif"}},
    apart_case{"one_name_in_two_folders", {"--header", "sub/o.c", "--sarif-output", "sub/m.txt", "m.txt", "o.c"},
               {"o.c", "sub/o.c", "sub/m.txt"}},
    apart_case{"a_name_and_its_start", {"--header", "o.c.h", "--sarif-output", "o", "m.txt", "o.c"},
               {"o.c", "o.c.h", "o"}}),
    case_name());

#ifndef _WIN32
// Standard output is one file however it is named, whatever it is.
TEST(StandardOutput, TwiceIsOneFile)
{
    for (const char* log_name : {"-", "/dev/stdout", "/dev/fd/1"}) {
        SCOPED_TRACE(log_name);
        scratch_dir dir;
        write_file(dir.file("m.txt"), menu);
        run_result run = run_tool({BARFORGE_PATH, "--sarif-output", log_name, "m.txt", "-"}, dir.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, std::string("Couldn't write the SARIF log ") + log_name + " over the table -, sorry.\n");
        EXPECT_EQ(folder(dir), (files{{"m.txt", menu}}));
    }
}

// Under --diagnostics-format=sarif standard error carries the log: losing
// it fails the run as losing a --sarif-output file does.  The lines alone
// are no output, and their loss fails nothing, as in a compiler.
TEST(LostLog, OnStandardErrorFailsTheRun)
{
    if (!file_exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const std::string wide = read_file(fixtures + "/wide_bar.txt");
    for (const char* tool : {BARFORGE_PATH, BARVIEW_PATH}) {
        SCOPED_TRACE(tool);
        for (const std::string& outline : {menu, wide}) {
            scratch_dir dir;
            write_file(dir.file("m.txt"), outline);
            auto status = [&](const std::string& options) {
                return run_tool({"/bin/sh", "-c", "\"$0\" " + options + " m.txt out 2>/dev/full", tool}, dir.path())
                    .status;
            };
            EXPECT_EQ(status("--diagnostics-format=sarif"), 1);
            EXPECT_EQ(status("--sarif-output=/dev/full"), 1);
            EXPECT_EQ(status(""), 0);
        }
    }
}
#endif

// Whether the system takes a file of that name in the folder.
bool takes_name(const scratch_dir& dir, const std::string& name)
{
    try {
        write_file(dir.file(name), "");
    } catch (const std::exception&) {
        return false;
    }
    return fs::remove(dir.file(name));
}

// Every name the system takes gets a temporary beside it: up to 255
// bytes, in ASCII and in UTF-8, for each of the files a run writes, and
// the longest the system takes in the test's folder (on Windows the whole
// path's limit comes first).
TEST(LongNames, AreWritten)
{
    scratch_dir probe;
    std::size_t longest = 255;
    while (longest > 10 && !takes_name(probe, std::string(longest - 4, 'a') + ".svg"))
        --longest;
    for (std::size_t length : {247u, 248u, 251u, 254u, 255u, 0u}) {
        if (length == 0)
            length = longest;
        for (const std::string& unit : {std::string("a"), std::string("\xc3\xa9")}) {
            // length bytes in all, units as far as they go, then b's.
            auto name_of = [length, &unit](const std::string& end) {
                std::string stem;
                while (stem.size() + unit.size() + end.size() <= length)
                    stem += unit;
                return stem + std::string(length - end.size() - stem.size(), 'b') + end;
            };
            SCOPED_TRACE(std::to_string(length) + (unit.size() > 1 ? " bytes of UTF-8" : " bytes"));
            scratch_dir dir;
            const std::string table = name_of(".c"), header = name_of(".h"), log = name_of(".s");
            const std::string picture = name_of(".svg");
            if (!takes_name(dir, table) || !takes_name(dir, picture))
                continue;
            write_file(dir.file("m.txt"), menu);
            run_result run =
                run_tool({BARFORGE_PATH, "--header", header, "--sarif-output", log, "m.txt", table}, dir.path());
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(read_file(dir.file(table)), read_file(fixtures + "/worked_example.c"));
            EXPECT_FALSE(read_file(dir.file(header)).empty());
            EXPECT_FALSE(read_file(dir.file(log)).empty());
            EXPECT_EQ(folder(dir).size(), 4u) << "a temporary file was left";
            run = run_tool({BARVIEW_PATH, "m.txt", picture}, dir.path());
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(read_file(dir.file(picture)), read_file(fixtures + "/worked_example.svg"));
        }
    }
}

// What a build sees of an output: its bytes, its time and its file.
struct seen {
    std::string bytes;
    fs::file_time_type time;
    unsigned long long inode = 0;  // 0 where the system has none to give
    bool operator==(const seen& other) const
    {
        return bytes == other.bytes && time == other.time && inode == other.inode;
    }
};

seen seen_of(const std::string& path)
{
    seen s{read_file(path), fs::last_write_time(path)};
#ifndef _WIN32
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        s.inode = st.st_ino;
#endif
    return s;
}

struct if_changed_case {
    const char* name;
    const char* path;
    std::vector<std::string> args;     // before the outline and the output
    std::string output;                // the output named second
    std::vector<std::string> outputs;  // every file the run writes
};

class IfChanged : public ::testing::TestWithParam<if_changed_case> {};

// Sets the outputs back an hour, so that a rewrite shows in their time
// however fast the runs, and gives what a build sees of each.
std::vector<seen> aged(const scratch_dir& dir, const std::vector<std::string>& names)
{
    std::vector<seen> all;
    for (const std::string& name : names) {
        fs::last_write_time(dir.file(name), fs::last_write_time(dir.file(name)) - std::chrono::hours(1));
        all.push_back(seen_of(dir.file(name)));
    }
    return all;
}

std::vector<seen> now_seen(const scratch_dir& dir, const std::vector<std::string>& names)
{
    std::vector<seen> all;
    for (const std::string& name : names)
        all.push_back(seen_of(dir.file(name)));
    return all;
}

TEST_P(IfChanged, KeepsWhatWouldStayTheSame)
{
    const if_changed_case& row = GetParam();
    const std::string wide = read_file(fixtures + "/wide_bar.txt");
    const std::string warning = "m.txt:8:1: warning: title \"Hhhh\" ends at x 342, past the bar's 320 [-Wbar-width]\n";
    scratch_dir dir;
    write_file(dir.file("m.txt"), wide);
    auto command = [&row](std::vector<std::string> options) {
        std::vector<std::string> argv = {row.path};
        options.insert(options.end(), row.args.begin(), row.args.end());
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"m.txt", row.output});
        return argv;
    };
    ASSERT_EQ(run_tool(command({}), dir.path()).status, 0);
    const std::vector<seen> first = aged(dir, row.outputs);

    // A comment more changes none of the bytes: nothing is touched, and
    // the warning is said again.
    write_file(dir.file("m.txt"), wide + "# a comment\n");
    run_result run = run_tool(command({"--if-changed"}), dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, warning);
    EXPECT_TRUE(now_seen(dir, row.outputs) == first) << "an output was rewritten";

    // Without the option every output is written anew, as make expects.
    run = run_tool(command({}), dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, warning);
    std::vector<seen> rewritten = now_seen(dir, row.outputs);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(rewritten[i].bytes, first[i].bytes) << row.outputs[i];
        EXPECT_NE(rewritten[i].time, first[i].time) << row.outputs[i];
    }

    // Other bytes replace every file, with the option too.
    const std::vector<seen> before = aged(dir, row.outputs);
    write_file(dir.file("m.txt"), "Zed\n" + wide);
    run = run_tool(command({"--if-changed", "--prefix", "z"}), dir.path());
    EXPECT_EQ(run.status, 0);
    std::vector<seen> changed = now_seen(dir, row.outputs);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NE(changed[i].bytes, before[i].bytes) << row.outputs[i];
        EXPECT_NE(changed[i].time, before[i].time) << row.outputs[i];
    }
    EXPECT_EQ(folder(dir).size(), row.outputs.size() + 1) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(, IfChanged, ::testing::Values(
    if_changed_case{"table", BARFORGE_PATH, {}, "o.c", {"o.c"}},
    if_changed_case{"table_and_header", BARFORGE_PATH, {"--header", "o.h"}, "o.c", {"o.c", "o.h"}},
    if_changed_case{"table_and_log", BARFORGE_PATH, {"--sarif-output", "o.sarif"}, "o.c", {"o.c", "o.sarif"}},
    if_changed_case{"picture", BARVIEW_PATH, {}, "o.svg", {"o.svg"}},
    if_changed_case{"page", BARVIEW_PATH, {}, "o.html", {"o.html"}}),
    case_name());

}  // namespace
