// The escaper and the bytes its literals hold, held to one table: for
// every text, the literal written for it, and the bytes a C compiler reads
// from that literal, which are what the author meant and what the host
// will show.  The compiler's reading is the test's own, below, written
// apart from the tools' reading of the author's escapes.
#include "c_string.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

std::string escape_c_string(const char* text)
{
    std::string out;
    append_c_string(out, text);
    return out;
}

// The simple escapes, each letter before its byte.
const char simple_escapes[] = "n\nt\tv\vb\br\rf\fa\a\\\\??\'\'\"\"";

// C's first translation phase: each trigraph becomes its byte.
std::string replace_trigraphs(const std::string& body)
{
    static const char from[] = "=(/)'<!>-";
    static const char to[] = "#[\\]^{|}~";
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char* at = i + 2 < body.size() && body[i] == '?' && body[i + 1] == '?'
                             ? std::strchr(from, body[i + 2])
                             : nullptr;
        if (at && *at) {
            out += to[at - from];
            i += 2;
        } else {
            out += body[i];
        }
    }
    return out;
}

// The bytes a literal's body (the part between the quotes) holds once a
// C89 compiler has read it.
std::string read_as_c_does(const std::string& literal)
{
    const std::string body = replace_trigraphs(literal);
    std::string out;
    const std::size_t n = body.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (body[i] != '\\' || i + 1 == n) {
            out += body[i];
            continue;
        }
        const char e = body[++i];
        // Every hex digit after x, or up to three octal digits.
        auto run_end = [&](const char* digits, std::size_t from) {
            std::size_t end = body.find_first_not_of(digits, from);
            return end == std::string::npos ? n : end;
        };
        const std::size_t digits = e == 'x' ? run_end("0123456789abcdefABCDEF", i + 1) - i - 1
                                            : std::min(run_end("01234567", i), i + 3) - i;
        if (digits > 0) {
            const std::size_t from = e == 'x' ? i + 1 : i;
            out += static_cast<char>(std::stoul(body.substr(from, digits), nullptr, e == 'x' ? 16 : 8) & 0xFF);
            i = from + digits - 1;
        } else {
            const char* at = std::strchr(simple_escapes, e);
            out += at ? at[1] : e;
        }
    }
    return out;
}

struct literal_case {
    const char* name;
    std::string text;     // as the author typed it
    std::string literal;  // between the quotes of the generated file
    std::string meant;    // the bytes C reads from the literal
};

class StringLiterals : public ::testing::TestWithParam<literal_case> {};

TEST_P(StringLiterals, ReadAsMeant)
{
    const literal_case& row = GetParam();
    EXPECT_EQ(escape_c_string(row.text.c_str()), row.literal);
    EXPECT_EQ(read_as_c_does(row.literal), row.meant);
    // The tools know those bytes without a literal in between.
    EXPECT_EQ(shown_bytes(row.text.c_str()), row.meant);
    // What was written is read back unchanged: every escape in it is one C
    // reads as one byte, and nothing raw in it needs escaping.
    EXPECT_EQ(escape_c_string(row.literal.c_str()), row.literal);
    // Appended after what a line holds already, the literal is the same:
    // a question mark before it starts no "??" of its own.
    std::string line = "\"?";
    append_c_string(line, row.text.c_str());
    EXPECT_EQ(line, "\"?" + row.literal);
}

// Raw bytes are spliced in with std::string pieces so that no C++ escape
// runs into the character after it.
const std::string soh = "\x01";

INSTANTIATE_TEST_SUITE_P(, StringLiterals, ::testing::Values(
    literal_case{"plain", "Open file", "Open file", "Open file"},
    literal_case{"empty", "", "", ""},
    literal_case{"percent_unchanged", "100% %s %d", "100% %s %d", "100% %s %d"},
    literal_case{"quote_escaped", R"(Say "hi")", R"(Say \"hi\")", "Say \"hi\""},
    literal_case{"lone_backslash_doubled", R"(C:\dos)", R"(C:\\dos)", "C:\\dos"},
    literal_case{"trailing_backslash_doubled", R"(dir\)", R"(dir\\)", "dir\\"},
    literal_case{"simple_escapes_kept", R"(a\tb\n\\\'\"\?\v\b\r\f)", R"(a\tb\n\\\'\"\?\v\b\r\f)",
                 "a\tb\n\\'\"?\v\b\r\f"},
    literal_case{"alert_written_as_its_byte", R"(\a!)", R"(\007!)", "\a!"},
    literal_case{"octal_escapes_kept", R"(\033[0m \7 \101 \0)", R"(\033[0m \7 \101 \0)",
                 std::string("\033[0m \7 A \0", 10)},
    literal_case{"octal_reads_three_digits", R"(\0123)", R"(\0123)", "\n3"},
    literal_case{"octal_stops_before_eight", R"(\18)", R"(\18)", soh + "8"},
    literal_case{"octal_top_kept", R"(\377)", R"(\377)", "\xff"},
    literal_case{"octal_past_a_byte_doubled", R"(\777 \400)", R"(\\777 \\400)", "\\777 \\400"},
    literal_case{"hex_escapes_kept", R"(\x1b \xFF \x41)", R"(\x1b \xFF \x41)", "\x1b \xff A"},
    literal_case{"hex_leading_zeros_kept", R"(\x00041)", R"(\x00041)", "A"},
    literal_case{"hex_reads_every_digit", R"(c\x41d)", R"(c\\x41d)", "c\\x41d"},
    literal_case{"hex_past_a_byte_doubled", R"(C:\xdeadbeef)", R"(C:\\xdeadbeef)", "C:\\xdeadbeef"},
    literal_case{"x_without_hex_doubled", R"(\xg \x)", R"(\\xg \\x)", "\\xg \\x"},
    literal_case{"unknown_escape_doubled", R"(\q \8 \e)", R"(\\q \\8 \\e)", "\\q \\8 \\e"},
    literal_case{"escaped_quote_at_end_kept", R"(say\")", R"(say\")", "say\""},
    literal_case{"escaped_backslash_then_quote", R"(\\")", R"(\\\")", "\\\""},
    literal_case{"escaped_backslash_then_hex_text", R"(\\x41)", R"(\\x41)", "\\x41"},
    literal_case{"trigraph_broken", "What?" "?=", R"(What?\?=)", "What?" "?="},
    literal_case{"every_later_question_mark", "???", R"(?\?\?)", "???"},
    literal_case{"question_after_author_escape", R"(\??/)", R"(\?\?/)", "?" "?/"},
    literal_case{"question_before_author_escape", R"(?\?)", R"(?\?)", "??"},
    literal_case{"questions_after_escaped_backslash", R"(\\??)", R"(\\?\?)", "\\??"},
    literal_case{"questions_around_control_byte", "?" + soh + "?", R"(?\001?)", "?" + soh + "?"},
    literal_case{"single_questions_kept", "Why? Who?", "Why? Who?", "Why? Who?"},
    literal_case{"control_bytes_in_octal", "\x01\x10\x11\x1f\x7f", R"(\001\020\021\037\177)",
                 "\x01\x10\x11\x1f\x7f"},
    literal_case{"digit_after_our_octal", soh + "5" + soh + "7", R"(\0015\0017)", soh + "5" + soh + "7"},
    literal_case{"tab_raw", "a\tb", "a\tb", "a\tb"},
    literal_case{"high_bytes_raw", "\xe9t\xe9 \x80\xff", "\xe9t\xe9 \x80\xff", "\xe9t\xe9 \x80\xff"},
    literal_case{"author_hex_then_control", R"(\x41)" + soh, R"(\x41\001)", "A" + soh},
    literal_case{"author_hex_then_high_byte", R"(\x4)" "\xc1", R"(\x4)" "\xc1", "\x04\xc1"},
    literal_case{"author_octal_then_control", R"(\12)" + soh, R"(\12\001)", "\n" + soh},
    literal_case{"backslash_before_control", "\\" + soh, R"(\\\001)", "\\" + soh},
    literal_case{"backslash_before_high_byte", "\\\xe9", "\\\\\xe9", "\\\xe9"}),
    case_name());

// Texts made of the bytes that meet in the subtle cases, backslash aside:
// each comes back unchanged, and no "??" or raw control byte is written.
TEST(StringLiteralBytes, ShortTextsOfTrickyBytesComeBackUnchanged)
{
    const std::string bytes = std::string("\x01\t0178xafg?=/\"\x7f\xe9\xff", 17);
    for (char a : bytes)
        for (char b : bytes)
            for (char c : bytes) {
                const std::string text{a, b, c};
                const std::string literal = escape_c_string(text.c_str());
                EXPECT_EQ(read_as_c_does(literal), text) << literal;
                EXPECT_EQ(shown_bytes(text.c_str()), text) << literal;
                EXPECT_EQ(literal.find("??"), std::string::npos) << literal;
                for (char l : literal)
                    EXPECT_FALSE((l > 0 && l < 32 && l != '\t') || l == 127) << literal;
            }
}

TEST(StringLiteralBytes, EveryByteComesBackAsItself)
{
    std::string text;
    for (int b = 1; b < 256; ++b)
        if (b != '\\')
            text += static_cast<char>(b);
    EXPECT_EQ(read_as_c_does(escape_c_string(text.c_str())), text);
    EXPECT_EQ(shown_bytes(text.c_str()), text);
}

}  // namespace
