// The outline's character set as barforge and barview meet it: UTF-8
// stored as the host's code page 437 bytes, or refused with nothing
// written.
#include "tool_support.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string bom = "\xEF\xBB\xBF";
const std::string legere_utf8 = "Fichier\n  Ouvrir l\xc3\xa9g\xc3\xa8re\n  \xe2\x95\x94\xe2\x96\x88 \xc3\x9f\n";
// The same three lines with one byte for each character, so that outputs made from either spelling
// can be compared byte for byte.
const std::string legere_cp437 = "Fichier\n  Ouvrir l\x82g\x8are\n  \xc9\xdb \xe1\n";
const std::string former = "the former table";

// Puts the program in front of its arguments; args is a copy, so the caller's list stays as it
// was. The bare file names in it are found in dir, whose path run_tool is given.
run_result run_in(const scratch_dir& dir, const char* program, std::vector<std::string> args)
{
    args.insert(args.begin(), program);
    return run_tool(args, dir.path());
}

// An outline that gives the same bytes as the code page 437 outline.
struct stored_case {
    const char* name;
    std::vector<std::string> options;
    std::string outline;
};

class StoredAs437 : public ::testing::TestWithParam<stored_case> {};

TEST_P(StoredAs437, LikeCp437Text)
{
    for (const char* program : {BARFORGE_PATH, BARVIEW_PATH}) {
        SCOPED_TRACE(program);
        scratch_dir dir;
        write_file(dir.file("cp437.txt"), legere_cp437);
        write_file(dir.file("m.txt"), GetParam().outline);
        // The reference is made on the spot from code page 437 text with no option, by the program
        // under test, so a change of output format leaves no stored copy to update.
        run_result expected = run_in(dir, program, {"cp437.txt", "expected.out"});
        ASSERT_EQ(expected.status, 0) << expected.errors;
        std::vector<std::string> args = GetParam().options;
        args.insert(args.end(), {"m.txt", "got.out"});
        run_result run = run_in(dir, program, args);
        EXPECT_EQ(run.status, 0);
        // No warning either: text taken as UTF-8 must not draw the utf8-outline warning.
        EXPECT_EQ(run.errors, "");
        std::string got = read_file(dir.file("got.out"));
        // The picture names its outline; the tables do not.
        std::string want = read_file(dir.file("expected.out"));
        // at moves on by 5, the length of the new name: after a hit at 10 the search goes on at
        // 15, behind "m.txt".
        for (std::size_t at = 0; (at = want.find("cp437.txt", at)) != std::string::npos; at += 5)
            want.replace(at, 9, "m.txt");
        // The runs wrote to expected.out and got.out, so an output that named its own file would
        // fail here as well.
        EXPECT_EQ(got, want);
    }
}

// A byte order mark alone selects UTF-8, and it outranks --input-charset=cp437. It must leave no
// bytes in the stored text, or the comparison with the unmarked outline would fail.
INSTANTIATE_TEST_SUITE_P(, StoredAs437, ::testing::Values(
    stored_case{"option_utf_8", {"--input-charset=utf-8"}, legere_utf8},
    stored_case{"option_as_two_words", {"--input-charset", "UTF-8"}, legere_utf8},
    stored_case{"byte_order_mark", {}, bom + legere_utf8},
    stored_case{"byte_order_mark_under_cp437", {"--input-charset=cp437"}, bom + legere_utf8},
    stored_case{"byte_order_mark_with_the_option", {"--input-charset=utf8"}, bom + legere_utf8},
    stored_case{"cp437_named", {"--input-charset=cp437"}, legere_cp437},
    stored_case{"last_option_wins", {"--input-charset=cp437", "--input-charset=utf-8"}, legere_utf8}),
    case_name());

// An outline that cannot be stored: status 1, its errors, and the former
// output as it was, or none.
struct refused_case {
    const char* name;
    std::vector<std::string> options;
    std::string outline;
    std::string errors;  // each line after "m.txt:"
};

class RefusedOutline : public ::testing::TestWithParam<refused_case> {};

TEST_P(RefusedOutline, WritesNothing)
{
    for (const char* program : {BARFORGE_PATH, BARVIEW_PATH}) {
        // A refused run must neither replace an old output nor leave a new one, so both starts are
        // tried.
        for (bool output_exists : {true, false}) {
            SCOPED_TRACE(std::string(program) + (output_exists ? " over a former output" : " with no output"));
            scratch_dir dir;
            write_file(dir.file("m.txt"), GetParam().outline);
            if (output_exists)
                write_file(dir.file("menu.out"), former);
            std::vector<std::string> args = GetParam().options;
            args.insert(args.end(), {"m.txt", "menu.out"});
            run_result run = run_in(dir, program, args);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.output, "");
            std::string errors;
            // Puts "m.txt:" before every line, so a case with two messages expects two full lines.
            // Each message must end in a newline: without one, find gives npos, end + 1 wraps to 0
            // and the loop starts over.
            for (std::size_t at = 0, end; at < GetParam().errors.size(); at = end + 1) {
                end = GetParam().errors.find('\n', at);
                errors += "m.txt:" + GetParam().errors.substr(at, end + 1 - at);
            }
            EXPECT_EQ(run.errors, errors);
            EXPECT_EQ(file_exists(dir.file("menu.out")), output_exists);
            if (output_exists) {
                EXPECT_EQ(read_file(dir.file("menu.out")), former);
            }
        }
    }
}

const std::string utf16 = "1:1: error: the outline is saved as UTF-16; save it as UTF-8 or code page 437\n";

INSTANTIATE_TEST_SUITE_P(, RefusedOutline, ::testing::Values(
    refused_case{"euro", {"--input-charset=utf-8"}, "File\n  Euro \xe2\x82\xac\n",
                 "2:8: error: U+20AC is not in code page 437\n"},
    refused_case{"euro_after_a_byte_order_mark", {}, bom + "\xe2\x82\xac\n",
                 "1:1: error: U+20AC is not in code page 437\n"},
    refused_case{"overlong", {"--input-charset=utf-8"}, "File\n \xc3\xa9\xc0\xaf\n",
                 "2:3: error: bytes C0 AF are not UTF-8\n"},
    refused_case{"cut_short", {"--input-charset=utf-8"}, "File\n\txy\xe2\x82\n", "2:4: error: bytes E2 82 are not UTF-8\n"},
    refused_case{"surrogate", {"--input-charset=utf-8"}, "\xed\xb2\x80\n", "1:1: error: bytes ED B2 80 are not UTF-8\n"},
    refused_case{"code_page_437_read_as_utf8", {"--input-charset=utf-8"}, legere_cp437,
                 "2:11: error: byte 82 is not UTF-8\n3:3: error: byte C9 is not UTF-8\n"},
    refused_case{"utf16_little_endian", {}, std::string("\xFF\xFE" "F\0i\0l\0e\0\r\0\n\0", 14), utf16},
    refused_case{"utf16_big_endian", {"--input-charset=utf-8"}, std::string("\xFE\xFF\0F\0i\0l\0e\0\n", 12), utf16},
    refused_case{"utf8_warning_made_an_error", {"-Werror=utf8-outline"}, legere_utf8,
                 "2:11: error: the outline looks like UTF-8, but is read as code page 437, so the host shows other "
                 "characters here; read it with --input-charset=utf-8 [-Werror=utf8-outline]\n"}),
    case_name());

// UTF-8 read as code page 437 is stored as its bytes, with one warning;
// code page 437 text stays quiet.
TEST(Utf8ReadAsCodePage437, WarnsOnceAndStoresTheBytes)
{
    scratch_dir dir;
    write_file(dir.file("m.txt"), legere_utf8);
    run_result run = run_in(dir, BARFORGE_PATH, {"m.txt", "menu.c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "m.txt:2:11: warning: the outline looks like UTF-8, but is read as code page 437, so the "
                          "host shows other characters here; read it with --input-charset=utf-8 [-Wutf8-outline]\n");
    // The UTF-8 bytes stand unchanged in the C string literal, not turned into 0x82 and 0x8A.
    EXPECT_NE(read_file(dir.file("menu.c")).find("\"Ouvrir l\xc3\xa9g\xc3\xa8re\""), std::string::npos);
    run = run_in(dir, BARFORGE_PATH, {"-Wno-utf8-outline", "m.txt", "menu.c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    write_file(dir.file("m.txt"), legere_cp437);
    // No option this time: 0x82 and 0x8A as they stand here are not UTF-8, so the default reading
    // must draw no warning.
    run = run_in(dir, BARFORGE_PATH, {"m.txt", "menu.c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
}

TEST(InputCharsetOption, RefusesAnotherName)
{
    struct refusal {
        std::vector<std::string> args;
        std::string complaint;
    };
    // In the last case the option ends the command line, so it lacks a NAME altogether; an empty
    // NAME after the equals sign gets the other complaint.
    for (const refusal& r : {
             refusal{{"--input-charset=latin1", "m.txt", "menu.c"}, "--input-charset 'latin1' is neither utf-8 nor cp437"},
             refusal{{"--input-charset=", "m.txt", "menu.c"}, "--input-charset '' is neither utf-8 nor cp437"},
             refusal{{"--input-charset", "utf-16", "m.txt", "menu.c"}, "--input-charset 'utf-16' is neither utf-8 nor cp437"},
             refusal{{"--input-charset"}, "option '--input-charset' needs a NAME: utf-8 or cp437"},
         }) {
        SCOPED_TRACE(r.args[0]);
        scratch_dir dir;
        write_file(dir.file("m.txt"), "File\n");
        run_result run = run_in(dir, BARFORGE_PATH, r.args);
        EXPECT_EQ(run.status, 1);
        // Only the start is compared, so the rest of the usage text may change. It goes to the
        // output, the complaint to the errors.
        EXPECT_EQ(run.output.substr(0, 6), "Usage:");
        EXPECT_EQ(run.errors, "barforge: " + r.complaint + "\n");
        EXPECT_FALSE(file_exists(dir.file("menu.c")));
    }
}

// The error's column reaches the SARIF log.
TEST(InputCharsetOption, ErrorsCarryTheirColumnIntoSarif)
{
    scratch_dir dir;
    write_file(dir.file("m.txt"), "File\n  Euro \xe2\x82\xac\n");
    run_result run = run_in(dir, BARFORGE_PATH, {"--input-charset=utf-8", "--sarif-output=log.sarif", "m.txt", "menu.c"});
    EXPECT_EQ(run.status, 1);
    // The log has to be written although the run fails.
    std::string log = read_file(dir.file("log.sarif"));
    // Column 8 agrees with the text error at 2:8: two spaces, "Euro" and a space come before the
    // sign. The match is on exact text, so key order and spacing count.
    EXPECT_NE(log.find("{\"ruleId\":\"error\",\"level\":\"error\",\"message\":{\"text\":\"U+20AC is not in code page "
                       "437\"},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":\"m.txt\","
                       "\"uriBaseId\":\"SRCROOT\"},\"region\":{\"startLine\":2,\"startColumn\":8}}}]}"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\"executionSuccessful\":false"), std::string::npos);
}

// barview draws the characters that the stored bytes show.
TEST(InputCharsetOption, BarviewDrawsTheCharacters)
{
    for (const char* output : {"menu.svg", "menu.html"}) {
        SCOPED_TRACE(output);
        scratch_dir dir;
        write_file(dir.file("m.txt"), legere_utf8);
        run_result run = run_in(dir, BARVIEW_PATH, {"--input-charset=utf-8", "m.txt", output});
        EXPECT_EQ(run.status, 0) << run.errors;
        std::string drawn = read_file(dir.file(output));
        EXPECT_NE(drawn.find("Ouvrir l\xc3\xa9g\xc3\xa8re"), std::string::npos);
        EXPECT_NE(drawn.find("\xe2\x95\x94\xe2\x96\x88 \xc3\x9f"), std::string::npos);
        // This would appear if C3 A9 had been stored as two bytes and each drawn by itself.
        EXPECT_EQ(drawn.find("\xe2\x94\x9c\xe2\x8c\x90"), std::string::npos);  // "├⌐", é's UTF-8 as code page 437
    }
}

}  // namespace
