// barforge and barview as a make rule runs them: each row is a command
// line, the files it starts with, and all it must leave: status, standard
// output, standard error and every file in the folder afterwards.
#include "tool_support.h"

#include "barforge_tool.h"
#include "barview_tool.h"
#include "case_names.h"
#include "command_line.h"
#include "warnings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Objects at namespace scope are initialised in the order they stand in a file, so this must stay
// above menu, table, picture and the other strings that call fixture() while the program starts.
const std::string fixtures = FIXTURES_DIR;

// The name is joined to the folder with a plain slash, which Windows takes as well. The callers
// below run before main, so what they load is fixed for the whole run and shared by the rows.
std::string fixture(const std::string& name)
{
    return read_file(fixtures + "/" + name);
}

// The line goes in as it is, with nothing put between the copies, so a caller that wants lines
// passes the line end too: repeated("&F\n", 800) is 800 lines and 2400 bytes. A count of zero or
// less gives an empty string.
std::string repeated(const std::string& line, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += line;
    return s;
}

using files = std::map<std::string, std::string>;
// In files afterwards: the file is there, whatever it holds (other tests
// look at the bytes).
const char any_bytes[] = "<any bytes>";

// The rows fill this by position, so the order of the fields is part of the table: a field added
// in the middle shifts each value after it. New fields belong at the end with a default, as
// out_is_prefix has, so that the rows already there still compile and mean the same.
struct command_case {
    // Run itself does not read this. It identifies the row in the test's name, and googletest
    // refuses two parameters of one suite with the same name, so it has to be unique in the table.
    const char* name;
    const char* tool;  // BARFORGE_PATH or BARVIEW_PATH
    // Only what follows the program's name: Run puts the tool's path in front. An empty string is
    // an argument of its own, which is how the rows about empty file names work.
    std::vector<std::string> args;
    // Keyed by name within the scratch folder. The folders themselves are not made here, which is
    // why a path such as no/such/dir/menu.c cannot be created.
    files before;            // written to the folder first
    // Any other value, the empty string included, makes no link. Both kinds take in.txt as their
    // target, so a row that asks for a link must also list in.txt in before.
    std::string links;       // "hard" or "soft": menu.c made a link to in.txt
    // Empty picks run_tool, anything else run_tool_with_input. The rows that set it name in.txt,
    // so the outline which the tool reads as "-" is a file that the test can also compare
    // afterwards.
    std::string stdin_file;  // standard input, when not /dev/null
    // Compared exactly. In the table 0 stands for a run that did its work, warnings or not, and 1
    // for a refused command line, a failed read or write, or a warning made an error.
    int status;
    // The whole of standard output, byte for byte, unless out_is_prefix is set. An empty string
    // therefore means that the tool must print nothing there.
    std::string out;
    // Compared whole, with no prefix form, so a stray extra warning fails the row as surely as a
    // missing one.
    std::string err;
    // The inputs belong here too, since they are still in the folder: a row that lists only the
    // output fails on in.txt. Listing them is also what proves that the tool left the outline
    // alone.
    files after;  // every file in the folder afterwards, with its bytes
    // For output whose full text is not the point of the row: the picture of the wide bar need
    // only start with "<?xml", which shows that no warning was printed ahead of it on the same
    // stream.
    bool out_is_prefix = false;  // out need only begin the standard output
};

// It holds no state. It gives the suite its name and ties GetParam() to command_case, while the
// set-up is done in Run, because it depends on the row.
class CommandLines : public ::testing::TestWithParam<command_case> {};

// A row passes through four steps: fill a folder, run the tool once, compare status and both
// streams, then compare the folder with after. The folder comes last because it must show what the
// run left behind, including files that a failed run should not have made.
TEST_P(CommandLines, Run)
{
    const command_case& row = GetParam();
    // A row that names a device this platform lacks is skipped rather than failed, and the skip
    // message gives the device. The check comes before the folder is made and anything is run.
    if (!missing_device(row.args).empty())
        GTEST_SKIP() << "no " << missing_device(row.args) << " here; FullDisk.* stands in";
    scratch_dir dir;
    // The files must exist before the links below, because a hard link can only be made to a file
    // that is already there.
    for (const auto& [name, bytes] : row.before)
        write_file(dir.file(name), bytes);
    // After this both names are one file, so a write through menu.c would change in.txt as well.
    // That is why such rows expect the outline's bytes under both names. This overload throws when
    // the link cannot be made, so a failure here does not pass unnoticed.
    if (row.links == "hard")
        std::filesystem::create_hard_link(dir.file("in.txt"), dir.file("menu.c"));
    // The target is given as a bare "in.txt", since a relative link is resolved from the folder
    // that holds it, wherever the scratch folder lies. Some systems do not let an ordinary user
    // make such links, and there the row is skipped instead of failing.
    if (row.links == "soft" && !make_symlink("in.txt", dir.file("menu.c")))
        GTEST_SKIP() << "no symbolic link can be made here";
    // By convention the first element is the program itself, so the row's arguments start at the
    // second.
    std::vector<std::string> argv = {row.tool};
    argv.insert(argv.end(), row.args.begin(), row.args.end());
    // Both runners get the folder, and the rows use bare names such as in.txt and menu.c, so those
    // names must be resolved in it. Only the source of standard input differs between the two.
    run_result run = row.stdin_file.empty() ? run_tool(argv, dir.path())
                                            : run_tool_with_input(argv, dir.path(), row.stdin_file);

    // These checks are EXPECT and not ASSERT so that one failing run reports its status, both
    // streams and the folder together. A wrong status is often explained by what stands in
    // standard error.
    EXPECT_EQ(run.status, row.status);
    // substr stops at the end of the string, so output shorter than the expected prefix gives an
    // ordinary mismatch and no exception: "<?x" against "<?xml" compares unequal and both are
    // printed.
    if (row.out_is_prefix)
        EXPECT_EQ(run.output.substr(0, row.out.size()), row.out);
    else
        EXPECT_EQ(run.output, row.out);
    EXPECT_EQ(run.errors, row.err);
    // Built as the same map type as after, so one comparison covers names and bytes, and a failure
    // prints both maps.
    files left;
    // The iterator gives entries in no set order and does not go into subfolders. The map sorts
    // them by name, so the order on disk has no effect on the result.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        // May be the end of the map, for a file that the row does not expect. Such a file is still
        // recorded below, so that the comparison fails on it.
        auto expected = row.after.find(name);
        // The test against end() has to come first, since the iterator may not be dereferenced
        // there. The second half compares characters, because one side is a std::string.
        bool any = expected != row.after.end() && expected->second == any_bytes;
        // Where the row does not care about the bytes, the marker is stored in place of the
        // contents, so the two maps agree on that file as long as it exists. If menu.c is expected
        // as any_bytes and is missing, left has no such key and the row still fails.
        left[name] = any ? any_bytes : read_file(entry.path().string());
    }
    // Equality of the maps works in both directions: a file that should have appeared and did not
    // fails the row, and so does one that was left over, such as a half-written output.
    EXPECT_EQ(left, row.after);
}

// Rows for a refused command line expect exactly this on standard output and the reason on
// standard error. Help also wants it as the opening of the --help text, so a change of wording in
// the tool has to be made here once.
const char barforge_usage[] =
    "Usage: barforge infile.txt outfile.c\n"
    "   creates a c file with menu data structures suggested by\n"
    "   what's in infile.txt\n";
// Serves barview's rows as barforge_usage serves barforge's, and differs in the output's suffix
// and the verb, so a tool that printed the other's usage would fail.
const char barview_usage[] =
    "Usage: barview infile.txt outfile.svg\n"
    "   draws the menu suggested by\n"
    "   what's in infile.txt\n";
// The manual that --help names is the one the platform has: the man page,
// or the text in the Windows archive's doc folder.
std::string manual_line(const std::string& tool)
{
#ifdef _WIN32
    // The doubled backslash is one character in the text, so for barforge the line reads
    // doc\barforge.txt.
    return "The manual: doc\\" + tool + ".txt in the tools' folder\n";
#else
    // The line end is part of the result, because Help compares this with the very last bytes of
    // the help text.
    return "The manual: man " + tool + "\n";
#endif
}

// What --header writes for the prefix tool: CR LF line ends, as the tables.
const char tool_header[] =
    "/* generated with barforge */\r\n"
    "#ifndef BARFORGE_tool_root_pull_H\r\n"
    "#define BARFORGE_tool_root_pull_H\r\n"
    "\r\n"
    "struct pull;\r\n"
    "extern struct pull tool_root_pull;\r\n"
    "\r\n"
    "#endif\r\n";

// The ordinary outline, which raises no warning. It stands on both sides of most rows: written to
// the folder first, then expected unchanged.
const std::string menu = fixture("worked_example.txt");
// The table that menu must give without a prefix. Rows with a prefix derive theirs from it through
// prefixed(), and the NUL byte row expects it too, so the text ahead of the NUL must mean the same
// as menu's first line.
const std::string table = fixture("worked_example.c");
// The picture that barview must give for menu, compared in full when the output is "-".
const std::string picture = fixture("worked_example.svg");
const std::string too_long = "File\n Open\n" + std::string(9000, 'x') + "\nHelp\n";
const std::string pool_full = "in.txt:3:1: error: the string pool's 8192 bytes are full\n";
const std::string wide = fixture("wide_bar.txt");
// The title ends 22 past the limit of 320. Rows that expect this also expect status 0 and an
// output file, since a plain warning does not stop the tool.
const std::string wide_warning =
    "in.txt:8:1: warning: title \"Hhhh\" ends at x 342, past the bar's 320 [-Wbar-width]\n";
// The same finding as wide_warning with two changes, the word error and the switch in brackets.
// The bracket reads -Werror=bar-width under plain -Werror as well as under the switch for this one
// warning, so rows of both kinds share the string.
const std::string wide_error = "in.txt:8:1: error: title \"Hhhh\" ends at x 342, past the bar's 320 [-Werror=bar-width]\n";
const std::string long_drop_down = fixture("long_drop_down.txt");
// Enough titles, 23 of 254 letters, to push the last one's start past what a signed 16-bit number
// holds. wrap_errors() spells out the messages for exactly this outline, so the counts in the two
// must change together.
const std::string wraps = repeated(std::string(254, 'w') + "\n", 23);
// The worked example with its first line cut by a NUL.
const std::string nul_menu = std::string("File\0Edit", 9) + menu.substr(menu.find('\n'));

const std::string empty_outline = "in.txt:1:1: warning: the outline has no titles, so the bar is empty [-Wempty-outline]\n";
// The length is given because a std::string made from a bare literal stops at the first NUL. The 7
// bytes are File, the NUL, x and the line end. Just one byte follows the NUL on its line, which
// brings out the singular wording "1 byte after it is dropped".
const std::string one_after = std::string("File\0x\n", 7) + " Open\n";
// A NUL on line 1, a blank item on line 3, a title past the bar on line 10.
const std::string nul_wide = std::string("File\0Edit\n Open\n\n", 17) + wide.substr(wide.find("Bbbb"));

// Under -Werror every warning is an error.
std::string wrap_errors()
{
    // One message for each title but the last. Title i ends at 6 + 1542 * i: the first at 1548,
    // the 22nd at 33930. The 1542 is 254 letters of 6 and 18 more, and the row with an escaped
    // title agrees: 54 bytes of 6, 18 more and the 6 at the start make 348.
    std::string w;
    for (int i = 1; i <= 22; ++i)
        w += "in.txt:" + std::to_string(i) + ":1: error: title \"" + std::string(254, 'w') + "\" ends at x " +
             std::to_string(6 + 1542 * i) + ", past the bar's 320 [-Werror=bar-width]\n";
    // Title 22 starts at 6 + 1542 * 21 = 32388, which still fits below 32767, while title 23 would
    // start at 33930, which does not. So the 23rd gets the wrap error and no message about the
    // bar's width.
    return w + "in.txt:23:1: error: a position or size of \"" + std::string(254, 'w') +
           "\" does not fit in 16 bits and wraps [-Werror=wrap]\n";
}

// Makes the expected table for --prefix out of the one without, so that no second fixture has to
// be kept. Only the names listed below are changed, and only where they are defined or have their
// address taken; with tool, "&fil_pull" becomes "&tool_fil_pull".
std::string prefixed(std::string text, const std::string& prefix)
{
    // These are the names in the worked example's table. If its outline gains a title or an item
    // with a drop-down, the new name has to be added here, or the prefixed rows will expect it
    // without a prefix.
    for (const char* name : {"root_pull", "fil_pull", "rfil_pull", "fil_ope_pull", "fil_qui_pull", "hel_pull",
                             "rhel_pull"}) {
        // The text in front keeps a short name from matching inside a longer one: "&fil_pull" is
        // not found in "&rfil_pull", which has its own entry in the list. It also leaves the same
        // letters alone where they stand in other text.
        for (const std::string& lead : {std::string("struct pull "), std::string("&")}) {
            // The lead is kept and the prefix goes between it and the name, joined by one
            // underscore: with Ed_2, "struct pull root_pull" becomes "struct pull Ed_2_root_pull".
            std::string from = lead + name, to = lead + prefix + "_" + name;
            // A hit counts only if the name ends there, so the next character may not be a letter,
            // a digit or an underscore. At the very end of the text, indexing a std::string at its
            // size gives a NUL, which passes. The cast is needed because isalnum is undefined for
            // negative values, which a plain char may hold. After a replacement the search goes on
            // behind the new text.
            for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
                if (!std::isalnum(static_cast<unsigned char>(text[at + from.size()])) &&
                    text[at + from.size()] != '_')
                    text.replace(at, from.size(), to);
        }
    }
    // The text came in by value, so the caller's table is unchanged and can be prefixed again with
    // another name.
    return text;
}

// The empty first argument leaves the suite without a prefix of its own, and case_name() supplies
// the name of each test. The refusals fall into two families: a command line that is wrong prints
// the usage on standard output and the reason on standard error, while a file that cannot be read
// or written gives one "Couldn't" line on standard output. When the table itself goes to standard
// output, messages move to standard error so that they do not mix with it.
INSTANTIATE_TEST_SUITE_P(, CommandLines, ::testing::Values(
    // The same file, however it is named, is never written over.
    command_case{"same_path", BARFORGE_PATH, {"in.txt", "in.txt"}, {{"in.txt", menu}}, "", "", 1,
                 "Couldn't write the table in.txt over the outline in.txt, sorry.\n", "", {{"in.txt", menu}}},
    command_case{"same_file_by_hard_link", BARFORGE_PATH, {"in.txt", "menu.c"}, {{"in.txt", menu}}, "hard", "", 1,
                 "Couldn't write the table menu.c over the outline in.txt, sorry.\n", "", {{"in.txt", menu}, {"menu.c", menu}}},
    command_case{"same_file_by_symlink", BARFORGE_PATH, {"in.txt", "menu.c"}, {{"in.txt", menu}}, "soft", "", 1,
                 "Couldn't write the table menu.c over the outline in.txt, sorry.\n", "", {{"in.txt", menu}, {"menu.c", menu}}},
    command_case{"outline_from_dash_is_the_output", BARFORGE_PATH, {"-", "in.txt"}, {{"in.txt", menu}}, "", "in.txt",
                 1, "Couldn't write the table in.txt over the outline -, sorry.\n", "", {{"in.txt", menu}}},
    command_case{"barview_outline_from_dash_is_the_output", BARVIEW_PATH, {"-", "menu.c"}, {{"in.txt", menu}}, "hard",
                 "in.txt", 1, "Couldn't write the picture menu.c over the outline -, sorry.\n", "",
                 {{"in.txt", menu}, {"menu.c", menu}}},
    command_case{"barview_same_file", BARVIEW_PATH, {"in.txt", "./in.txt"}, {{"in.txt", menu}}, "", "", 1,
                 "Couldn't write the picture ./in.txt over the outline in.txt, sorry.\n", "", {{"in.txt", menu}}},

    // A failed run leaves the former output as it was, or none.
    command_case{"pool_runs_out_former_table_survives", BARFORGE_PATH, {"in.txt", "menu.c"},
                 {{"in.txt", too_long}, {"menu.c", "former\n"}}, "", "", 1, "Too many strings\n", pool_full,
                 {{"in.txt", too_long}, {"menu.c", "former\n"}}},
    command_case{"pool_runs_out_no_table_appears", BARFORGE_PATH, {"in.txt", "menu.c"}, {{"in.txt", too_long}}, "",
                 "", 1, "Too many strings\n", pool_full, {{"in.txt", too_long}}},
    command_case{"names_and_frames_do_not_fit", BARFORGE_PATH, {"in.txt", "menu.c"},
                 {{"in.txt", repeated("&F\n", 800)}}, "", "", 1, "Out of memory\n",
                 "in.txt:410:1: error: the string pool's 8192 bytes are full\n",
                 {{"in.txt", repeated("&F\n", 800)}}},
    command_case{"outline_is_a_folder", BARFORGE_PATH, {".", "menu.c"}, {}, "", "", 1, "Couldn't read ., sorry.\n",
                 "", {}},
    command_case{"missing_outline", BARFORGE_PATH, {"absent.txt", "menu.c"}, {{"menu.c", "keep me\n"}}, "", "", 1,
                 "Couldn't open absent.txt to read, sorry.\n", "", {{"menu.c", "keep me\n"}}},
    command_case{"table_cannot_be_created", BARFORGE_PATH, {"in.txt", "no/such/dir/menu.c"}, {{"in.txt", menu}}, "",
                 "", 1, "Couldn't open no/such/dir/menu.c to write, sorry.\n", "", {{"in.txt", menu}}},
    command_case{"table_is_a_folder", BARFORGE_PATH, {"in.txt", "."}, {{"in.txt", menu}}, "", "", 1,
                 "Couldn't open . to write, sorry.\n", "", {{"in.txt", menu}}},
    command_case{"full_device", BARFORGE_PATH, {"in.txt", "/dev/full"}, {{"in.txt", menu}}, "", "", 1,
                 "Couldn't write /dev/full, sorry.\n", "", {{"in.txt", menu}}},
    command_case{"control_bytes_in_file_names_are_escaped", BARFORGE_PATH, {"\x1b[2Jx.txt", "menu.c"}, {}, "", "",
                 1, "Couldn't open \\033[2Jx.txt to read, sorry.\n", "", {}},
    command_case{"barview_control_bytes_in_the_output_name", BARVIEW_PATH, {"in.txt", "no/\x1b]0;x\a.svg"},
                 {{"in.txt", menu}}, "", "", 1, "Couldn't open no/\\033]0;x\\007.svg to write, sorry.\n", "",
                 {{"in.txt", menu}}},
    command_case{"barview_missing_outline", BARVIEW_PATH, {"absent.txt", "menu.svg"}, {}, "", "", 1,
                 "Couldn't open absent.txt to read, sorry.\n", "", {}},
    command_case{"barview_picture_cannot_be_created", BARVIEW_PATH, {"in.txt", "no/such/menu.svg"},
                 {{"in.txt", menu}}, "", "", 1, "Couldn't open no/such/menu.svg to write, sorry.\n", "",
                 {{"in.txt", menu}}},
    command_case{"barview_full_device", BARVIEW_PATH, {"in.txt", "/dev/full"}, {{"in.txt", menu}}, "", "", 1,
                 "Couldn't write /dev/full, sorry.\n", "", {{"in.txt", menu}}},

    // The header goes beside the tables, and only with them: a run that
    // fails leaves neither.
    command_case{"header_beside_the_tables", BARFORGE_PATH,
                 {"--prefix", "tool", "--header", "menu.h", "in.txt", "menu.c"}, {{"in.txt", menu}}, "", "", 0, "", "",
                 {{"in.txt", menu}, {"menu.c", prefixed(table, "tool")}, {"menu.h", tool_header}}},
    command_case{"header_joined_form", BARFORGE_PATH, {"--prefix=tool", "--header=menu.h", "in.txt", "menu.c"},
                 {{"in.txt", menu}, {"menu.h", "former\n"}}, "", "", 0, "", "",
                 {{"in.txt", menu}, {"menu.c", any_bytes}, {"menu.h", tool_header}}},
    command_case{"header_kept_by_a_failed_run", BARFORGE_PATH, {"-Werror", "--header", "menu.h", "in.txt", "menu.c"},
                 {{"in.txt", wide}, {"menu.h", "former\n"}}, "", "", 1, "", wide_error,
                 {{"in.txt", wide}, {"menu.h", "former\n"}}},
    command_case{"header_cannot_be_created", BARFORGE_PATH, {"--header", "no/such/menu.h", "in.txt", "menu.c"},
                 {{"in.txt", menu}}, "", "", 1, "Couldn't open no/such/menu.h to write, sorry.\n", "",
                 {{"in.txt", menu}}},
    command_case{"header_on_a_full_device", BARFORGE_PATH, {"--header", "/dev/full", "in.txt", "menu.c"},
                 {{"in.txt", menu}, {"menu.c", "former\n"}}, "", "", 1, "Couldn't write /dev/full, sorry.\n", "",
                 {{"in.txt", menu}, {"menu.c", "former\n"}}},
    command_case{"header_over_the_outline", BARFORGE_PATH, {"--header", "./in.txt", "in.txt", "menu.c"},
                 {{"in.txt", menu}}, "", "", 1, "Couldn't write the header ./in.txt over the outline in.txt, sorry.\n", "",
                 {{"in.txt", menu}}},
    command_case{"header_is_the_output", BARFORGE_PATH, {"--header", "menu.c", "in.txt", "menu.c"},
                 {{"in.txt", menu}}, "", "", 1, "Couldn't write the header menu.c over the table menu.c, sorry.\n", "",
                 {{"in.txt", menu}}},
    command_case{"header_to_standard_output", BARFORGE_PATH, {"--header", "-", "in.txt", "menu.c"},
                 {{"in.txt", menu}}, "", "", 1, barforge_usage,
                 "barforge: --header '-' must name a file other than the output\n", {{"in.txt", menu}}},
    command_case{"header_without_a_file", BARFORGE_PATH, {"--header"}, {}, "", "", 1, barforge_usage,
                 "barforge: option '--header' needs a FILE\n", {}},
    command_case{"barview_has_no_header", BARVIEW_PATH, {"--header", "menu.h", "in.txt", "menu.svg"},
                 {{"in.txt", menu}}, "", "", 1, barview_usage, "barview: unknown option '--header'\n",
                 {{"in.txt", menu}}},

    // --serve and --port are barview's alone, and its serve line names the
    // outline alone; a refused serve line serves nothing.
    command_case{"barforge_has_no_serve", BARFORGE_PATH, {"--serve", "in.txt"}, {{"in.txt", menu}}, "", "", 1,
                 barforge_usage, "barforge: unknown option '--serve'\n", {{"in.txt", menu}}},
    command_case{"barforge_has_no_port", BARFORGE_PATH, {"--port", "1", "in.txt", "menu.c"}, {{"in.txt", menu}}, "",
                 "", 1, barforge_usage, "barforge: unknown option '--port'\n", {{"in.txt", menu}}},
    command_case{"serve_names_the_outline_alone", BARVIEW_PATH, {"--serve", "in.txt", "menu.html"},
                 {{"in.txt", menu}}, "", "", 1, barview_usage, "barview: 2 file names given, 1 expected\n",
                 {{"in.txt", menu}}},
    command_case{"port_without_serve", BARVIEW_PATH, {"--port", "8000", "in.txt", "menu.svg"}, {{"in.txt", menu}},
                 "", "", 1, barview_usage, "barview: --port goes with --serve alone\n", {{"in.txt", menu}}},
    command_case{"port_past_the_last", BARVIEW_PATH, {"--serve", "--port", "65536", "in.txt"}, {{"in.txt", menu}},
                 "", "", 1, barview_usage, "barview: --port '65536' is not a port number, 0 to 65535\n",
                 {{"in.txt", menu}}},
    command_case{"port_not_a_number", BARVIEW_PATH, {"--serve", "--port=8x", "in.txt"}, {{"in.txt", menu}}, "", "",
                 1, barview_usage, "barview: --port '8x' is not a port number, 0 to 65535\n", {{"in.txt", menu}}},
    command_case{"port_without_a_number", BARVIEW_PATH, {"--serve", "in.txt", "--port"}, {{"in.txt", menu}}, "", "",
                 1, barview_usage, "barview: 2 file names given, 1 expected\n"
                 "barview: options come before the file names, and '--port' stands after them\n",
                 {{"in.txt", menu}}},
    command_case{"serve_from_standard_input", BARVIEW_PATH, {"--serve", "-"}, {{"in.txt", menu}}, "", "", 1,
                 barview_usage,
                 "barview: --serve reads the outline again at each save, so it must be a file, not '-'\n",
                 {{"in.txt", menu}}},
    command_case{"serve_writes_no_sarif_log", BARVIEW_PATH, {"--serve", "--sarif-output=log.sarif", "in.txt"},
                 {{"in.txt", menu}}, "", "", 1, barview_usage,
                 "barview: --serve shows the diagnostics on the page and standard error, in no SARIF log\n",
                 {{"in.txt", menu}}},

    // Standard input and output.
    command_case{"table_to_dev_stdout", BARFORGE_PATH, {"in.txt", "/dev/stdout"}, {{"in.txt", menu}}, "", "", 0,
                 table, "", {{"in.txt", menu}}},
    command_case{"table_to_dash", BARFORGE_PATH, {"in.txt", "-"}, {{"in.txt", menu}}, "", "", 0, table, "",
                 {{"in.txt", menu}}},
    command_case{"outline_from_dash", BARFORGE_PATH, {"-", "menu.c"}, {{"in.txt", menu}}, "", "in.txt", 0, "", "",
                 {{"in.txt", menu}, {"menu.c", table}}},
    command_case{"messages_to_stderr_beside_a_table_on_stdout", BARFORGE_PATH, {"in.txt", "-"},
                 {{"in.txt", too_long}}, "", "", 1, "", "Too many strings\n" + pool_full, {{"in.txt", too_long}}},
    command_case{"picture_to_dev_stdout_stays_a_picture", BARVIEW_PATH, {"in.txt", "/dev/stdout"},
                 {{"in.txt", wide}}, "", "", 0, "<?xml", wide_warning, {{"in.txt", wide}}, true},
    command_case{"picture_to_dash", BARVIEW_PATH, {"in.txt", "-"}, {{"in.txt", menu}}, "", "", 0, picture, "",
                 {{"in.txt", menu}}},

    // Warnings, and -Werror.
    command_case{"wide_bar", BARFORGE_PATH, {"in.txt", "menu.c"}, {{"in.txt", wide}}, "", "", 0, "", wide_warning,
                 {{"in.txt", wide}, {"menu.c", any_bytes}}},
    command_case{"long_drop_down", BARFORGE_PATH, {"in.txt", "menu.c"}, {{"in.txt", long_drop_down}}, "", "", 0, "",
                 "in.txt:25:5: warning: drop-down of \"File\" ends at y 250, past the screen's 200 [-Wdrop-down-height]\n",
                 {{"in.txt", long_drop_down}, {"menu.c", any_bytes}}},
    command_case{"bar_wraps_in_16_bits", BARFORGE_PATH, {"-Werror", "in.txt", "menu.c"}, {{"in.txt", wraps}}, "",
                 "", 1, "", wrap_errors(), {{"in.txt", wraps}}},
    command_case{"barview_wide_bar", BARVIEW_PATH, {"in.txt", "menu.svg"}, {{"in.txt", wide}}, "", "", 0, "",
                 wide_warning, {{"in.txt", wide}, {"menu.svg", any_bytes}}},
    command_case{"control_bytes_in_messages_are_escaped", BARFORGE_PATH, {"in.txt", "menu.c"},
                 {{"in.txt", "\x1b[2J" + std::string(50, 'w') + "\n"}}, "", "", 0, "",
                 "in.txt:1:1: warning: title \"\\033[2J" + std::string(50, 'w') + "\" ends at x 348, past the bar's 320 [-Wbar-width]\n",
                 {{"in.txt", "\x1b[2J" + std::string(50, 'w') + "\n"}, {"menu.c", any_bytes}}},
    command_case{"werror_keeps_the_former_table", BARFORGE_PATH, {"-Werror", "in.txt", "menu.c"},
                 {{"in.txt", wide}, {"menu.c", "former\n"}}, "", "", 1, "", wide_error,
                 {{"in.txt", wide}, {"menu.c", "former\n"}}},
    command_case{"werror_without_warnings", BARFORGE_PATH, {"-Werror", "in.txt", "menu.c"}, {{"in.txt", menu}}, "",
                 "", 0, "", "", {{"in.txt", menu}, {"menu.c", table}}},
    command_case{"barview_werror", BARVIEW_PATH, {"-Werror", "in.txt", "menu.svg"}, {{"in.txt", wide}}, "", "", 1,
                 "", wide_error, {{"in.txt", wide}}},
    command_case{"werror_of_one_name", BARFORGE_PATH, {"-Werror=bar-width", "in.txt", "menu.c"},
                 {{"in.txt", wide}, {"menu.c", "former\n"}}, "", "", 1, "", wide_error,
                 {{"in.txt", wide}, {"menu.c", "former\n"}}},
    command_case{"werror_of_another_name", BARFORGE_PATH, {"-Werror=wrap", "in.txt", "menu.c"}, {{"in.txt", wide}},
                 "", "", 0, "", wide_warning, {{"in.txt", wide}, {"menu.c", any_bytes}}},
    command_case{"warning_turned_off", BARFORGE_PATH, {"-Wno-bar-width", "-Werror", "in.txt", "menu.c"},
                 {{"in.txt", wide}}, "", "", 0, "", "", {{"in.txt", wide}, {"menu.c", any_bytes}}},
    command_case{"barview_warning_turned_off", BARVIEW_PATH, {"-Wno-bar-width", "in.txt", "menu.svg"},
                 {{"in.txt", wide}}, "", "", 0, "", "", {{"in.txt", wide}, {"menu.svg", any_bytes}}},
    command_case{"nul_byte", BARFORGE_PATH, {"in.txt", "menu.c"}, {{"in.txt", nul_menu}}, "", "", 0, "",
                 "in.txt:1:5: warning: a NUL byte ends the text; 4 bytes after it are dropped [-Wnul-byte]\n",
                 {{"in.txt", nul_menu}, {"menu.c", table}}},
    command_case{"empty_outline", BARFORGE_PATH, {"in.txt", "menu.c"}, {{"in.txt", "# to do\n"}}, "", "", 0, "",
                 empty_outline,
                 {{"in.txt", "# to do\n"}, {"menu.c", fixture("empty.c")}}},
    command_case{"empty_outline_by_its_former_name", BARFORGE_PATH, {"-Wno-no-titles", "in.txt", "menu.c"},
                 {{"in.txt", "# to do\n"}}, "", "", 0, "", "",
                 {{"in.txt", "# to do\n"}, {"menu.c", fixture("empty.c")}}},
    command_case{"nul_byte_with_one_byte_after", BARFORGE_PATH, {"in.txt", "menu.c"}, {{"in.txt", one_after}}, "",
                 "", 0, "", "in.txt:1:5: warning: a NUL byte ends the text; 1 byte after it is dropped [-Wnul-byte]\n",
                 {{"in.txt", one_after}, {"menu.c", any_bytes}}},
    // An error while reading hides none of the later warnings.
    command_case{"nul_byte_an_error_and_the_rest_said", BARFORGE_PATH, {"-Werror=nul-byte", "in.txt", "menu.c"},
                 {{"in.txt", nul_wide}, {"menu.c", "former\n"}}, "", "", 1, "",
                 "in.txt:1:5: error: a NUL byte ends the text; 4 bytes after it are dropped [-Werror=nul-byte]\n"
                 "in.txt:3:1: warning: a blank line makes an empty item [-Wempty-item]\n"
                 "in.txt:10:1: warning: title \"Hhhh\" ends at x 342, past the bar's 320 [-Wbar-width]\n",
                 {{"in.txt", nul_wide}, {"menu.c", "former\n"}}},

    // The warning switches, the later winning as in gcc.
    command_case{"warning_turned_on_again", BARFORGE_PATH, {"-Wno-empty-outline", "-Wempty-outline", "in.txt", "menu.c"},
                 {{"in.txt", ""}}, "", "", 0, "", empty_outline, {{"in.txt", ""}, {"menu.c", fixture("empty.c")}}},
    command_case{"werror_taken_back", BARFORGE_PATH, {"-Werror", "-Wno-error", "in.txt", "menu.c"},
                 {{"in.txt", wide}}, "", "", 0, "", wide_warning, {{"in.txt", wide}, {"menu.c", any_bytes}}},
    command_case{"werror_but_for_one", BARFORGE_PATH, {"-Wno-error=bar-width", "-Werror", "in.txt", "menu.c"},
                 {{"in.txt", wide}}, "", "", 0, "", wide_warning, {{"in.txt", wide}, {"menu.c", any_bytes}}},
    command_case{"werror_of_one_taken_back", BARVIEW_PATH, {"-Werror=bar-width", "-Wno-error=bar-width", "in.txt", "menu.svg"},
                 {{"in.txt", wide}}, "", "", 0, "", wide_warning, {{"in.txt", wide}, {"menu.svg", any_bytes}}},
    command_case{"werror_of_one_after_it_was_off", BARFORGE_PATH, {"-Wno-bar-width", "-Werror=bar-width", "in.txt", "menu.c"},
                 {{"in.txt", wide}}, "", "", 1, "", wide_error, {{"in.txt", wide}}},
    command_case{"unknown_warning_to_turn_on", BARFORGE_PATH, {"-Wbar", "in.txt", "menu.c"}, {{"in.txt", menu}}, "",
                 "", 1, barforge_usage, "barforge: unknown option '-Wbar'\n", {{"in.txt", menu}}},
    command_case{"unknown_warning_not_an_error", BARFORGE_PATH, {"-Wno-error=bar", "in.txt", "menu.c"},
                 {{"in.txt", menu}}, "", "", 1, barforge_usage, "barforge: unknown option '-Wno-error=bar'; did you mean '-Wno-error=wrap'?\n",
                 {{"in.txt", menu}}},

    // gcc's switches: -Wall and -Wextra leave every warning as it is, -w
    // leaves every one out, and a -Wno-NAME of no warning is taken, named
    // only beside a warning.
    command_case{"wall_and_wextra_keep_every_warning", BARFORGE_PATH, {"-Wall", "-Wextra", "in.txt", "menu.c"},
                 {{"in.txt", wide}}, "", "", 0, "", wide_warning, {{"in.txt", wide}, {"menu.c", any_bytes}}},
    command_case{"wall_keeps_a_warning_turned_off", BARFORGE_PATH, {"-Wno-bar-width", "-Wall", "-Wextra", "in.txt", "menu.c"},
                 {{"in.txt", wide}}, "", "", 0, "", "", {{"in.txt", wide}, {"menu.c", any_bytes}}},
    command_case{"w_leaves_every_warning_out", BARFORGE_PATH, {"-w", "in.txt", "menu.c"}, {{"in.txt", nul_wide}}, "",
                 "", 0, "", "", {{"in.txt", nul_wide}, {"menu.c", any_bytes}}},
    command_case{"w_then_werror_fails_nothing", BARFORGE_PATH, {"-w", "-Werror", "in.txt", "menu.c"},
                 {{"in.txt", wide}, {"menu.c", "former\n"}}, "", "", 0, "", "", {{"in.txt", wide}, {"menu.c", any_bytes}}},
    command_case{"werror_of_one_then_w", BARVIEW_PATH, {"-Werror=bar-width", "-Wbar-width", "-w", "in.txt", "menu.svg"},
                 {{"in.txt", wide}}, "", "", 0, "", "", {{"in.txt", wide}, {"menu.svg", any_bytes}}},
    command_case{"w_keeps_the_full_pool", BARFORGE_PATH, {"-w", "in.txt", "menu.c"}, {{"in.txt", too_long}}, "", "", 1,
                 "Too many strings\n", pool_full, {{"in.txt", too_long}}},
    command_case{"unknown_no_warning_quiet_without_a_warning", BARFORGE_PATH, {"-Wno-bar", "in.txt", "menu.c"},
                 {{"in.txt", menu}}, "", "", 0, "", "", {{"in.txt", menu}, {"menu.c", table}}},
    command_case{"unknown_no_warnings_named_once", BARFORGE_PATH,
                 {"-Wno-bar", "-Wno-titles", "-Wno-bar", "in.txt", "menu.c"}, {{"in.txt", wide}}, "", "", 0, "",
                 wide_warning +
                     "barforge: note: unrecognized command-line option '-Wno-bar' may have been intended to silence "
                     "earlier diagnostics\n"
                     "barforge: note: unrecognized command-line option '-Wno-titles' may have been intended to silence "
                     "earlier diagnostics\n",
                 {{"in.txt", wide}, {"menu.c", any_bytes}}},
    command_case{"unknown_no_warning_named_after_an_error", BARVIEW_PATH, {"-Werror", "-Wno-bar", "in.txt", "menu.svg"},
                 {{"in.txt", wide}}, "", "", 1, "",
                 wide_error + "barview: note: unrecognized command-line option '-Wno-bar' may have been intended to "
                              "silence earlier diagnostics\n",
                 {{"in.txt", wide}}},
    command_case{"unknown_no_warning_quiet_under_w", BARFORGE_PATH, {"-Wno-bar", "-w", "in.txt", "menu.c"},
                 {{"in.txt", wide}}, "", "", 0, "", "", {{"in.txt", wide}, {"menu.c", any_bytes}}},
    command_case{"unknown_no_warning_without_a_name", BARFORGE_PATH, {"-Wno-", "in.txt", "menu.c"}, {{"in.txt", menu}},
                 "", "", 1, barforge_usage, "barforge: unknown option '-Wno-'\n", {{"in.txt", menu}}},

    // A misspelt option names the one most like it.
    command_case{"misspelt_warning", BARFORGE_PATH, {"-Wdrop-dwon-width", "in.txt", "menu.c"}, {{"in.txt", menu}}, "",
                 "", 1, barforge_usage,
                 "barforge: unknown option '-Wdrop-dwon-width'; did you mean '-Wdrop-down-width'?\n", {{"in.txt", menu}}},
    command_case{"misspelt_option_with_a_value", BARFORGE_PATH, {"--prefx=ed", "in.txt", "menu.c"}, {{"in.txt", menu}},
                 "", "", 1, barforge_usage, "barforge: unknown option '--prefx=ed'; did you mean '--prefix'?\n",
                 {{"in.txt", menu}}},
    command_case{"misspelt_option_before_its_value", BARVIEW_PATH, {"--sarif-ouptut", "log.sarif", "in.txt", "menu.svg"},
                 {{"in.txt", menu}}, "", "", 1, barview_usage,
                 "barview: unknown option '--sarif-ouptut'; did you mean '--sarif-output'?\n", {{"in.txt", menu}}},
    command_case{"misspelt_error_of_one_warning", BARFORGE_PATH, {"-Werror=bar-widht", "in.txt", "menu.c"},
                 {{"in.txt", menu}}, "", "", 1, barforge_usage,
                 "barforge: unknown option '-Werror=bar-widht'; did you mean '-Werror=bar-width'?\n", {{"in.txt", menu}}},
    command_case{"misspelt_no_error", BARFORGE_PATH, {"-Wno-error=empty-itme", "in.txt", "menu.c"}, {{"in.txt", menu}},
                 "", "", 1, barforge_usage,
                 "barforge: unknown option '-Wno-error=empty-itme'; did you mean '-Wno-error=empty-item'?\n",
                 {{"in.txt", menu}}},
    command_case{"misspelt_format", BARFORGE_PATH, {"--diagnostic-format=sarif", "in.txt", "menu.c"},
                 {{"in.txt", menu}}, "", "", 1, barforge_usage,
                 "barforge: unknown option '--diagnostic-format=sarif'; did you mean '--diagnostics-format=sarif'?\n",
                 {{"in.txt", menu}}},
    command_case{"misspelt_help", BARVIEW_PATH, {"--hlep"}, {}, "", "", 1, barview_usage,
                 "barview: unknown option '--hlep'; did you mean '--help'?\n", {}},
    command_case{"misspelt_all", BARFORGE_PATH, {"-Wal", "in.txt", "menu.c"}, {{"in.txt", menu}}, "", "", 1,
                 barforge_usage, "barforge: unknown option '-Wal'; did you mean '-Wall'?\n", {{"in.txt", menu}}},

    // Options.
    command_case{"prefix", BARFORGE_PATH, {"--prefix", "ed", "in.txt", "menu.c"}, {{"in.txt", menu}}, "", "", 0, "",
                 "", {{"in.txt", menu}, {"menu.c", prefixed(table, "ed")}}},
    command_case{"prefix_with_equals", BARFORGE_PATH, {"--prefix=Ed_2", "in.txt", "menu.c"}, {{"in.txt", menu}}, "",
                 "", 0, "", "", {{"in.txt", menu}, {"menu.c", prefixed(table, "Ed_2")}}},
    command_case{"prefix_not_an_identifier", BARFORGE_PATH, {"--prefix", "2-x", "in.txt", "menu.c"},
                 {{"in.txt", menu}}, "", "", 1, barforge_usage, "barforge: --prefix '2-x' is not a C identifier\n",
                 {{"in.txt", menu}}},
    command_case{"prefix_empty", BARFORGE_PATH, {"--prefix=", "in.txt", "menu.c"}, {{"in.txt", menu}}, "", "", 1,
                 barforge_usage, "barforge: --prefix '' is not a C identifier\n", {{"in.txt", menu}}},
    command_case{"prefix_without_a_name", BARFORGE_PATH, {"in.txt", "menu.c", "--prefix"}, {{"in.txt", menu}}, "",
                 "", 1, barforge_usage,
                 "barforge: 3 file names given, 2 expected\n"
                 "barforge: options come before the file names, and '--prefix' stands after them\n",
                 {{"in.txt", menu}}},
    command_case{"prefix_of_an_underscore", BARFORGE_PATH, {"--prefix", "_", "in.txt", "menu.c"}, {{"in.txt", menu}},
                 "", "", 1, barforge_usage,
                 "barforge: --prefix '_' would begin every identifier with '_', which C reserves\n",
                 {{"in.txt", menu}}},
    command_case{"prefix_that_begins_with_an_underscore", BARVIEW_PATH, {"--prefix=_x", "in.txt", "menu.svg"},
                 {{"in.txt", menu}}, "", "", 1, barview_usage,
                 "barview: --prefix '_x' would begin every identifier with '_', which C reserves\n",
                 {{"in.txt", menu}}},
    command_case{"prefix_last", BARFORGE_PATH, {"--prefix"}, {}, "", "", 1, barforge_usage,
                 "barforge: option '--prefix' needs a NAME\n", {}},
    command_case{"help", BARFORGE_PATH, {"--help"}, {}, "", "", 0,
                 help_text(barforge_tool()), "", {}},
    command_case{"barview_help", BARVIEW_PATH, {"--help"}, {}, "", "", 0,
                 help_text(barview_tool()), "", {}},
    command_case{"short_help", BARFORGE_PATH, {"-h"}, {}, "", "", 0,
                 help_text(barforge_tool()), "", {}},
    command_case{"barview_short_help", BARVIEW_PATH, {"-h"}, {}, "", "", 0,
                 help_text(barview_tool()), "", {}},
    command_case{"version", BARFORGE_PATH, {"--version"}, {}, "", "", 0, "barforge " TOOLS_VERSION "\n", "", {}},
    command_case{"barview_version", BARVIEW_PATH, {"--version"}, {}, "", "", 0, "barview " TOOLS_VERSION "\n", "",
                 {}},
    command_case{"no_argument", BARFORGE_PATH, {}, {}, "", "", 1, barforge_usage,
                 "barforge: no file names given, 2 expected\n", {}},
    command_case{"one_argument", BARFORGE_PATH, {"in.txt"}, {{"in.txt", menu}}, "", "", 1, barforge_usage,
                 "barforge: 1 file name given, 2 expected\n", {{"in.txt", menu}}},
    command_case{"three_arguments", BARFORGE_PATH, {"in.txt", "menu.c", "more.c"}, {{"in.txt", menu}}, "", "", 1,
                 barforge_usage, "barforge: 3 file names given, 2 expected\n", {{"in.txt", menu}}},
    command_case{"empty_output_name", BARFORGE_PATH, {"in.txt", ""}, {{"in.txt", menu}}, "", "", 1, barforge_usage,
                 "barforge: the output's name is empty\n", {{"in.txt", menu}}},
    command_case{"empty_outline_name", BARVIEW_PATH, {"", "menu.svg"}, {{"menu.svg", "former\n"}}, "", "", 1,
                 barview_usage, "barview: the outline's name is empty\n", {{"menu.svg", "former\n"}}},
    command_case{"empty_output_name_with_a_log", BARFORGE_PATH, {"--sarif-output=log.sarif", "in.txt", ""},
                 {{"in.txt", menu}}, "", "", 1, barforge_usage, "barforge: the output's name is empty\n",
                 {{"in.txt", menu}, {"log.sarif", any_bytes}}},
    command_case{"refused_line_no_log_over_the_outline", BARFORGE_PATH, {"--sarif-output=./in.txt", "in.txt"},
                 {{"in.txt", menu}}, "", "", 1, barforge_usage, "barforge: 1 file name given, 2 expected\n",
                 {{"in.txt", menu}}},
    command_case{"unknown_option", BARFORGE_PATH, {"-x", "in.txt", "menu.c"}, {{"in.txt", menu}}, "", "", 1,
                 barforge_usage, "barforge: unknown option '-x'\n", {{"in.txt", menu}}},
    command_case{"unknown_option_is_shown_safely", BARFORGE_PATH, {"-\x1b[2J", "in.txt", "menu.c"},
                 {{"in.txt", menu}}, "", "", 1, barforge_usage, "barforge: unknown option '-\\033[2J'\n",
                 {{"in.txt", menu}}},
    command_case{"options_come_first", BARFORGE_PATH, {"in.txt", "menu.c", "-Werror"}, {{"in.txt", menu}}, "", "",
                 1, barforge_usage,
                 "barforge: 3 file names given, 2 expected\n"
                 "barforge: options come before the file names, and '-Werror' stands after them\n",
                 {{"in.txt", menu}}},
    command_case{"after_the_end_of_options_no_hint", BARFORGE_PATH, {"--", "in.txt", "menu.c", "-x"},
                 {{"in.txt", menu}}, "", "", 1, barforge_usage, "barforge: 3 file names given, 2 expected\n",
                 {{"in.txt", menu}}},
    command_case{"sarif_output_beside_the_lines", BARFORGE_PATH, {"--sarif-output=log.sarif", "in.txt", "menu.c"},
                 {{"in.txt", wide}, {"log.sarif", "former\n"}}, "", "", 0, "", wide_warning,
                 {{"in.txt", wide}, {"menu.c", any_bytes}, {"log.sarif", any_bytes}}},
    command_case{"sarif_output_cannot_be_opened", BARVIEW_PATH, {"--sarif-output", "no/such/log.sarif", "in.txt", "menu.svg"},
                 {{"in.txt", wide}, {"menu.svg", "former\n"}}, "", "", 1,
                 "Couldn't open no/such/log.sarif to write, sorry.\n", "", {{"in.txt", wide}, {"menu.svg", "former\n"}}},
    command_case{"sarif_output_is_the_output", BARFORGE_PATH, {"--sarif-output=menu.c", "in.txt", "menu.c"},
                 {{"in.txt", menu}}, "", "", 1, "Couldn't write the SARIF log menu.c over the table menu.c, sorry.\n", "",
                 {{"in.txt", menu}}},
    command_case{"sarif_output_without_a_file", BARFORGE_PATH, {"--sarif-output="}, {}, "", "", 1, barforge_usage,
                 "barforge: option '--sarif-output' needs a FILE\n", {}},
    command_case{"barview_no_argument", BARVIEW_PATH, {}, {}, "", "", 1, barview_usage,
                 "barview: no file names given, 2 expected\n", {}},
    command_case{"barview_unknown_option", BARVIEW_PATH, {"--fast", "in.txt", "menu.svg"}, {{"in.txt", menu}}, "",
                 "", 1, barview_usage, "barview: unknown option '--fast'\n", {{"in.txt", menu}}}),
    case_name());

// What the help must say of the tool it is for, beyond the text itself:
// that it starts with the usage, ends with the platform's manual, and
// names each option the tool takes.
struct help_case {
    // Like the name in command_case, this only tells the tests apart and is not read by them.
    const char* name;
    // A function and not a copy of the description, so the tests look at the same object that the
    // tool's own code describes itself with, fetched when the test runs.
    const tool_usage& (*tool)();
    // Must match the first bytes of the help exactly, line ends included. The command line rows
    // use the same constants, so the usage printed on a refusal and the one in the help cannot
    // drift apart.
    const char* usage;
    const char* named;    // an option of this tool's alone
    // It must be absent from the option lines as a whole word. For barforge that is --serve, which
    // its parser knows and refuses, so the help must not offer it.
    const char* unnamed;  // the other tool's
};

// Each test in this suite builds the help text in the process through help_text(). The help rows
// above check that the tools print that same text.
class Help : public ::testing::TestWithParam<help_case> {};

// Whether word stands in text as a word of its own: after a space, and
// before nothing that would make it a longer option.
bool names(const std::string& text, const std::string& word)
{
    // The search moves on by one character after a hit that does not count, so a longer option
    // that comes first does not hide the right one further on: in " --header-x --header" the first
    // hit is turned down and the second is taken.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        // A word at the very end of the text has nothing after it, and a space stands in for that,
        // so it counts as complete.
        char after = at + word.size() < text.size() ? text[at + word.size()] : ' ';
        // An equals sign or a comma ends the word, so "--prefix=NAME" names --prefix. A hyphen
        // does not, because it is part of option and warning names: "--port-range" would not name
        // --port.
        bool longer = std::isalnum(static_cast<unsigned char>(after)) || after == '-' || after == '_';
        // The space in front is required, so a hit at the start of the text or after a line end
        // without an indent does not count. It also keeps "error" from being found inside
        // "-Wno-error". The test of at comes first, as at - 1 would wrap round at zero.
        if (at > 0 && text[at - 1] == ' ' && !longer)
            return true;
    }
    return false;
}

// The option lines of the help, and its list of warnings.
std::string option_lines(const std::string& help)
{
    // If this heading is reworded, find returns npos and the substr below throws, so the tests
    // that use it fail instead of looking at the wrong part.
    std::size_t from = help.find("Options, before the file names:\n");
    // Ends where the list of warnings begins, so an option mentioned only further down does not
    // count as listed. It relies on the order of the help: the options, then the warnings, then
    // the manual.
    return help.substr(from, help.find("Warnings:") - from);
}

std::string warnings_list(const std::string& help)
{
    // The first "Warnings:" in the text is taken to be the heading, here and in option_lines(), so
    // the two parts meet without overlapping.
    std::size_t from = help.find("Warnings:");
    // Stops before the manual line, so that a word there cannot stand in for a warning's name.
    return help.substr(from, help.find("The manual:") - from);
}

// Checks the two ends of the text only. What lies between is covered by the tests after it.
TEST_P(Help, StartsWithTheUsageAndEndsWithTheManual)
{
    const help_case& row = GetParam();
    const std::string help = help_text(row.tool());
    // Cutting the help to the length of the usage lets a failure show just the opening and not the
    // whole text.
    EXPECT_EQ(help.substr(0, std::string(row.usage).size()), row.usage);
    // Built from the name in the tool's description, so for barview the last line must send the
    // reader to barview's manual.
    const std::string manual = manual_line(row.tool().name);
    // ASSERT, because the next line subtracts the sizes: both are unsigned, and a help shorter
    // than its last line would give a huge position and make substr throw.
    ASSERT_GE(help.size(), manual.size());
    EXPECT_EQ(help.substr(help.size() - manual.size()), manual);
}

// Starts from the spellings that the parser works with, so an option added to the tool without a
// line in the help fails here. Switches for a single warning are not expected one by one: the help
// gives their form once with NAME, and the names in a list of their own.
TEST_P(Help, NamesEveryOptionTheToolTakes)
{
    const help_case& row = GetParam();
    const tool_usage& tool = row.tool();
    const std::string help = help_text(tool);
    const std::string options = option_lines(help);
    const std::string warnings = warnings_list(help);
    // An empty part would make the checks below fail for option after option. Stopping here says
    // once what is wrong.
    ASSERT_FALSE(options.empty());
    ASSERT_FALSE(warnings.empty());
    // The spellings depend on more_outputs, so the list asked for is that of the tool under test.
    for (const option_spelling& option : option_spellings(tool.more_outputs)) {
        const std::string& text = option.text;
        // Text output is the default, which the help leaves unsaid.
        if (text == "--diagnostics-format=text")
            continue;
        // barforge takes --serve and --port only to refuse them.
        if (!tool.serves && (text == "--serve" || text == "--port"))
            continue;
        // Stays false for options that are not built on a warning's name, such as --prefix, and
        // those are then looked up just as they are spelt.
        bool warning_switch = false;
        // The first lead also begins the other three, so a spelling can match more than one. The
        // warning's name decides: "-Wno-bar-width" gives "no-bar-width" after -W, which is no
        // warning, and "bar-width" after -Wno-, which is one.
        for (const char* lead : {"-W", "-Wno-", "-Werror=", "-Wno-error="}) {
            // substr throws when its start lies past the end, and the lead has not been compared
            // yet. For "-w" against "-Werror=" the start is cut from 8 to 2, which gives an empty
            // name, and the next line then turns the pair down.
            const std::string name = text.substr(std::min(text.size(), std::string(lead).size()));
            // Both halves are needed: the text must begin with the lead, and what follows must be
            // a known warning. A spelling that fails the second half for each lead is left to the
            // literal check after the loop.
            if (text.compare(0, std::string(lead).size(), lead) != 0 || !warning_named(name))
                continue;
            // Set before the checks, so that a switch whose form is absent from the help is
            // reported for that alone and not a second time as a missing literal spelling.
            warning_switch = true;
            // For "-Werror=bar-width" the option lines must hold "-Werror=NAME" as a word. names()
            // does not take "-Wno-error=NAME" for it, since the search text begins with -We.
            EXPECT_TRUE(names(options, lead + std::string("NAME"))) << text;
            // The name must stand in the list of warnings itself, which is where a reader learns
            // what can replace NAME.
            EXPECT_TRUE(names(warnings, name)) << text;
        }
        // Covers the rest, such as --help. The full text is searched for, so a spelling with a
        // value, like a diagnostics format, has to appear with that value.
        if (!warning_switch) {
            EXPECT_TRUE(names(options, text)) << text << " is in no line of " << tool.name << "'s help";
        }
    }
}

// Guards against a help text shared between the tools without regard to which one it is for. It
// looks only at the option lines, so other parts may still mention the other tool's option.
TEST_P(Help, NamesItsOwnOptionsAlone)
{
    const help_case& row = GetParam();
    const std::string options = option_lines(help_text(row.tool()));
    EXPECT_TRUE(names(options, row.named));
    // This also catches an option listed with its value, such as "--header=FILE", because names()
    // lets an equals sign end the word.
    EXPECT_FALSE(names(options, row.unnamed));
}

// Keeps the help readable in a terminal of the usual width. A failure prints the line that is too
// long.
TEST_P(Help, FitsEightyColumns)
{
    const std::string help = help_text(GetParam().tool());
    // The start of the line being measured; end is its line end, so the difference leaves the line
    // end itself out, and a line of exactly 80 passes.
    std::size_t start = 0;
    // The step moves start behind the line end just found and searches from there. For "ab\ncd\n"
    // it measures 0 to 2 and 3 to 5, then finds nothing from 6 and stops. Lengths are in bytes,
    // which are columns as long as the help is plain ASCII.
    for (std::size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', start = end + 1))
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
}

// The two rows mirror each other: the option one tool must name is the one the other must not. A
// third tool would need an option of its own to take part in this check.
INSTANTIATE_TEST_SUITE_P(, Help, ::testing::Values(
    help_case{"barforge", barforge_tool, barforge_usage, "--header", "--serve"},
    help_case{"barview", barview_tool, barview_usage, "--serve", "--header"}),
    case_name());

}  // namespace
