// The generated tables compile as strict C89 against stand-in host headers,
// and a small C program walking them from root_pull finds every position,
// size and text where it belongs: built by the host's compilers and run on
// the host, and built by a 16-bit DOS compiler and run in DOS.
#include "case_names.h"
#include "tool_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

const std::string fixtures = FIXTURES_DIR;
const std::string host = HOST_DIR;

const char* const compile_fixtures[] = {"worked_example", "ten_lines", "nasty", "indented_first", "empty",
                                        "every_byte", "escapes", "long_texts", "wrapped_bar", "full_pool"};

// Under Wine the build machine's compilers start, but their exit status is
// lost.  The Windows build's tables are byte for byte the Linux build's,
// as the golden tests check, and the Linux build compiles them.
#ifdef _WIN32
#define SKIP_ON_WINDOWS() GTEST_SKIP() << "the compile checks run in the build machine's own build"
#else
#define SKIP_ON_WINDOWS() (void)0
#endif

struct host_compiler {
    const char* name;
    std::string program;
    std::vector<std::string> flags;
};

const host_compiler host_compilers[] = {
    {"cc", C_COMPILER, {"-std=c89", "-pedantic-errors", "-Wall", "-Wextra", "-Werror", "-Wno-strict-prototypes"}},
    {"gcc", GCC_PROGRAM, {"-std=c89", "-pedantic-errors", "-Wall", "-Wextra", "-Werror"}},
    // clang takes source as UTF-8; code page 437 bytes in a text are meant,
    // and only that one complaint is silenced.
    {"clang", CLANG_PROGRAM, {"-std=c89", "-pedantic-errors", "-Wno-invalid-source-encoding"}},
};

std::string tables_of(const scratch_dir& dir, const std::string& fixture, const std::string& output)
{
    run_result made = run_tool({BARFORGE_PATH, fixtures + "/" + fixture + ".txt", output}, dir.path());
    EXPECT_EQ(made.status, 0) << made.output;
    return dir.file(output);
}

class CompiledTables : public ::testing::TestWithParam<std::tuple<const char*, host_compiler>> {};

TEST_P(CompiledTables, CompileAndWalk)
{
    const std::string name = std::get<0>(GetParam());
    const host_compiler& compiler = std::get<1>(GetParam());
    SKIP_ON_WINDOWS();
    SKIP_WITHOUT(compiler.program, compiler.name);
    scratch_dir dir;
    tables_of(dir, name, "menu.c");
    std::vector<std::string> command{compiler.program};
    command.insert(command.end(), compiler.flags.begin(), compiler.flags.end());
    command.insert(command.end(), {"-I", host, "-o", "walk", "menu.c", host + "/walker.c"});
    run_result compiled = run_tool(command, dir.path());
    ASSERT_EQ(compiled.status, 0) << compiled.output << compiled.errors;

    run_result walked = run_tool({dir.file("walk")}, dir.path());
    ASSERT_EQ(walked.status, 0);
    EXPECT_EQ(walked.output, read_file(fixtures + "/" + name + ".walk"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CompiledTables,
                         ::testing::Combine(::testing::ValuesIn(compile_fixtures),
                                            ::testing::ValuesIn(host_compilers)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

[[maybe_unused]] std::string lf_line_ends(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

// Every fixture is built by Bruce's C compiler as an MS-DOS .COM program
// (16-bit int, a K&R-era preprocessor), and all of them run in one DOSBox
// session, each writing its walk to a file.  A DOS walk must equal the
// host walk, the golden file, once DOS's CR LF is read as LF.
TEST(DosBuild, WalksEveryFixtureAsTheHostDoes)
{
#ifdef _WIN32
    SKIP_ON_WINDOWS();
#else
    SKIP_WITHOUT(BCC_PROGRAM, "bcc (with bin86 and elks-libc)");
    SKIP_WITHOUT(DOSBOX_PROGRAM, "dosbox");
    SKIP_WITHOUT(TIMEOUT_PROGRAM, "timeout");
    scratch_dir dir;
    std::string batch;
    const std::size_t count = std::size(compile_fixtures);
    for (std::size_t i = 0; i < count; ++i) {
        // Lower case on the host side; DOS sees 8.3 names in upper case.
        const std::string n = std::to_string(i);
        tables_of(dir, compile_fixtures[i], "tab" + n + ".c");
        run_result built = run_tool({BCC_PROGRAM, "-ansi", "-Md", "-I" + host, "-o", "walk" + n + ".com",
                                     host + "/walker.c", "tab" + n + ".c"},
                                    dir.path());
        ASSERT_EQ(built.status, 0) << compile_fixtures[i] << "\n" << built.output << built.errors;
        batch += "WALK" + n + ".COM > WALK" + n + ".OUT\r\n";
    }
    // A batch file never returns to DOSBox's -c commands, so it ends the
    // session itself.
    batch += "EXIT\r\n";
    write_file(dir.file("run.bat"), batch);

    // A program that hangs must not stall the suite: DOSBox gets a minute.
    run_result ran = run_tool({TIMEOUT_PROGRAM, "60", DOSBOX_PROGRAM, "-conf", "/dev/null", "-c",
                               "mount c \"" + dir.path() + "\"", "-c", "c:", "-c", "RUN.BAT"},
                              dir.path(), [] {
                                  setenv("SDL_VIDEODRIVER", "dummy", 1);
                                  setenv("SDL_AUDIODRIVER", "dummy", 1);
                              });
    ASSERT_EQ(ran.status, 0) << ran.output << ran.errors;

    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(compile_fixtures[i]);
        const std::string walk = dir.file("WALK" + std::to_string(i) + ".OUT");
        ASSERT_TRUE(file_exists(walk)) << ran.output;
        EXPECT_EQ(lf_line_ends(read_file(walk)), read_file(fixtures + "/" + compile_fixtures[i] + ".walk"));
    }
#endif
}

// Two menus made with --prefix link into one program, each whole.
TEST(PrefixedTables, TwoMenusLinkIntoOneProgram)
{
    SKIP_ON_WINDOWS();
    scratch_dir dir;
    for (const char* menu : {"worked_example", "ten_lines"}) {
        std::string prefix = std::string(menu).substr(0, 2);
        run_result made = run_tool(
            {BARFORGE_PATH, "--prefix", prefix, fixtures + "/" + menu + ".txt", prefix + ".c"}, dir.path());
        ASSERT_EQ(made.status, 0) << made.output;
    }
    const host_compiler& cc = host_compilers[0];
    std::vector<std::string> command{cc.program};
    command.insert(command.end(), cc.flags.begin(), cc.flags.end());
    command.insert(command.end(), {"-I", host, "-DROOTS=wo_root_pull, te_root_pull",
                                   "-DROOT_ADDRESSES=&wo_root_pull, &te_root_pull", "-o", "walk", "wo.c", "te.c",
                                   host + "/walker.c"});
    run_result compiled = run_tool(command, dir.path());
    ASSERT_EQ(compiled.status, 0) << compiled.output << compiled.errors;
    run_result walked = run_tool({dir.file("walk")}, dir.path());
    ASSERT_EQ(walked.status, 0);
    EXPECT_EQ(walked.output,
              read_file(fixtures + "/worked_example.walk") + read_file(fixtures + "/ten_lines.walk"));
}

// A host that includes the header that --header writes, first and twice,
// builds under each strict compiler and reaches the tables through it.
const char header_host[] =
    "#include \"tools.h\"\n"
    "#include \"tools.h\"\n"
    "#include <stdio.h>\n"
    "#include \"wexlo.h\"\n"
    "#include \"vandrel.h\"\n"
    "int pull_text() { return 1; }\n"
    "int pull_oblock() { return 2; }\n"
    "int main(void)\n"
    "{\n"
    "    printf(\"%s\\n\", tool_root_pull.children->data);\n"
    "    return 0;\n"
    "}\n";

// tools.c and tools.h, from --prefix tool, and host.c beside them.
void make_header_host(const scratch_dir& dir)
{
    run_result made = run_tool({BARFORGE_PATH, "--prefix", "tool", "--header", "tools.h",
                                fixtures + "/worked_example.txt", "tools.c"},
                               dir.path());
    ASSERT_EQ(made.status, 0) << made.output << made.errors;
    write_file(dir.file("host.c"), header_host);
}

class HeaderHosts : public ::testing::TestWithParam<host_compiler> {};

TEST_P(HeaderHosts, CompileAgainstTheHeader)
{
    const host_compiler& compiler = GetParam();
    SKIP_ON_WINDOWS();
    SKIP_WITHOUT(compiler.program, compiler.name);
    scratch_dir dir;
    ASSERT_NO_FATAL_FAILURE(make_header_host(dir));
    std::vector<std::string> command{compiler.program};
    command.insert(command.end(), compiler.flags.begin(), compiler.flags.end());
    command.insert(command.end(), {"-I", host, "-o", "host", "host.c", "tools.c"});
    run_result compiled = run_tool(command, dir.path());
    ASSERT_EQ(compiled.status, 0) << compiled.output << compiled.errors;
    run_result ran = run_tool({dir.file("host")}, dir.path());
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.output, "File\n");
}

INSTANTIATE_TEST_SUITE_P(Compilers, HeaderHosts, ::testing::ValuesIn(host_compilers),
                         [](const auto& info) { return std::string(info.param.name); });

// The DOS compiler builds the same host.
TEST(DosBuild, CompilesAHostThatIncludesTheHeader)
{
    SKIP_ON_WINDOWS();
    SKIP_WITHOUT(BCC_PROGRAM, "bcc (with bin86 and elks-libc)");
    scratch_dir dir;
    ASSERT_NO_FATAL_FAILURE(make_header_host(dir));
    run_result built = run_tool({BCC_PROGRAM, "-ansi", "-Md", "-I" + host, "-o", "host.com", "host.c", "tools.c"},
                                dir.path());
    EXPECT_EQ(built.status, 0) << built.output << built.errors;
}

// The full-pool fixture stays full: one byte more in its last text, and
// that text's name no longer fits.
TEST(FullPoolFixture, HasNoByteToSpare)
{
    scratch_dir dir;
    std::string outline = read_file(fixtures + "/full_pool.txt");
    ASSERT_EQ(outline.back(), '\n');
    outline.insert(outline.size() - 1, "L");
    write_file(dir.file("one_more.txt"), outline);
    run_result made = run_tool({BARFORGE_PATH, "one_more.txt", "menu.c"}, dir.path());
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.output, "Out of memory\n");
}

}  // namespace
