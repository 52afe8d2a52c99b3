/*
 * Checks the step between UTF-8 text and code page 437 bytes in both directions. A string goes
 * through decode_utf8 to a code point, cp437_byte turns that into a byte or nothing, and
 * cp437_character must lead back from the byte. Broken UTF-8 has to stop at the first step, with a
 * length of 0. The functions for charset and character names are tested apart from this path.
 */
#include "charset.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A character as UTF-8 and the code page 437 byte that shows it.
struct byte_case {
    const char* name;
    std::string utf8;
    char32_t code;
    int byte;  // -1: code page 437 has none
};

class Cp437 : public ::testing::TestWithParam<byte_case> {};

TEST_P(Cp437, StoresCharacterAsByte)
{
    utf8_character c = decode_utf8(GetParam().utf8, 0);
    // The decoder must take the whole string as one character. A wrong length ends the case here,
    // as the later checks would judge another character.
    ASSERT_EQ(c.length, GetParam().utf8.size());
    EXPECT_EQ(c.code, GetParam().code);
    std::optional<unsigned char> b = cp437_byte(c.code);
    if (GetParam().byte < 0) {
        EXPECT_FALSE(b);
        return;
    }
    // ASSERT, not EXPECT, because the next line dereferences b.
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, GetParam().byte);
    // The table that stores the byte is the one that draws it.
    if (c.code >= 0x80) {
        // Below 0x80 the way back need not hold: U+0001 and U+263A are both stored as byte 0x01,
        // but the table draws that byte as U+263A.
        EXPECT_EQ(cp437_character(*b), c.code);
    }
}

INSTANTIATE_TEST_SUITE_P(, Cp437, ::testing::Values(
    byte_case{"letter", "A", 'A', 0x41},
    byte_case{"tab", "\t", '\t', 0x09},
    byte_case{"control_stays_itself", "\x01", 1, 0x01},
    byte_case{"delete_stays_itself", "\x7f", 0x7F, 0x7F},
    byte_case{"c_cedilla", "\xc3\x87", 0xC7, 0x80},
    byte_case{"e_acute", "\xc3\xa9", 0xE9, 0x82},
    byte_case{"e_grave", "\xc3\xa8", 0xE8, 0x8A},
    byte_case{"a_ring_capital", "\xc3\x85", 0xC5, 0x8F},
    byte_case{"sharp_s", "\xc3\x9f", 0xDF, 0xE1},
    byte_case{"peseta", "\xe2\x82\xa7", 0x20A7, 0x9E},
    byte_case{"light_shade", "\xe2\x96\x91", 0x2591, 0xB0},
    byte_case{"dark_shade", "\xe2\x96\x93", 0x2593, 0xB2},
    byte_case{"box_vertical", "\xe2\x94\x82", 0x2502, 0xB3},
    byte_case{"box_double_down_right", "\xe2\x95\x94", 0x2554, 0xC9},
    byte_case{"box_horizontal", "\xe2\x94\x80", 0x2500, 0xC4},
    byte_case{"box_cross", "\xe2\x94\xbc", 0x253C, 0xC5},
    byte_case{"full_block", "\xe2\x96\x88", 0x2588, 0xDB},
    byte_case{"upper_half_block", "\xe2\x96\x80", 0x2580, 0xDF},
    byte_case{"greek_pi", "\xcf\x80", 0x3C0, 0xE3},
    byte_case{"plus_minus", "\xc2\xb1", 0xB1, 0xF1},
    byte_case{"degree", "\xc2\xb0", 0xB0, 0xF8},
    byte_case{"square", "\xe2\x96\xa0", 0x25A0, 0xFE},
    byte_case{"no_break_space", "\xc2\xa0", 0xA0, 0xFF},
    byte_case{"smiley_is_byte_1", "\xe2\x98\xba", 0x263A, 0x01},
    byte_case{"house_is_byte_127", "\xe2\x8c\x82", 0x2302, 0x7F},
    byte_case{"euro_none", "\xe2\x82\xac", 0x20AC, -1},
    byte_case{"capital_e_circumflex_none", "\xc3\x8a", 0xCA, -1},
    byte_case{"greek_beta_none", "\xce\xb2", 0x3B2, -1},
    byte_case{"emoji_none", "\xf0\x9f\x98\x80", 0x1F600, -1},
    byte_case{"last_code_point_none", "\xf4\x8f\xbf\xbf", 0x10FFFF, -1}),
    case_name());

// Every byte but 0 shows one character, no two the same, and that
// character is stored as the byte again.
TEST(CodePage437Table, EveryByteRoundTrips)
{
    std::set<char32_t> seen;
    // An int counter, as an unsigned char would wrap from 255 to 0 and never end the loop.
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        char32_t c = cp437_character(static_cast<unsigned char>(b));
        // insert gives false in second when an earlier byte already showed this character.
        EXPECT_TRUE(seen.insert(c).second);
        // An empty optional compares unequal to a byte, so a character without a byte fails here
        // too.
        EXPECT_EQ(cp437_byte(c), static_cast<unsigned char>(b));
        // Printable ASCII comes from printable ASCII bytes alone, so bytes 1 to 31 and 127 must
        // show something else, such as U+2302 for 127.
        EXPECT_EQ(c >= 32 && c < 127, b >= 32 && b < 127);
    }
}

struct invalid_case {
    const char* name;
    std::string bytes;
};

class NotUtf8 : public ::testing::TestWithParam<invalid_case> {};

TEST_P(NotUtf8, StartsNoCharacter)
{
    // C0 AF would give 0x2F by plain bit arithmetic and F4 90 80 80 would give 0x110000, yet both
    // must yield length 0, as must an empty string.
    EXPECT_EQ(decode_utf8(GetParam().bytes, 0).length, 0u);
}

INSTANTIATE_TEST_SUITE_P(, NotUtf8, ::testing::Values(
    invalid_case{"stray_continuation", "\x80"},
    invalid_case{"overlong_slash", "\xc0\xaf"},
    invalid_case{"overlong_two_byte_lead", "\xc1\xbf"},
    invalid_case{"overlong_three_bytes", "\xe0\x80\xaf"},
    invalid_case{"overlong_four_bytes", "\xf0\x80\x80\xaf"},
    invalid_case{"cut_short_after_lead", "\xc3"},
    invalid_case{"cut_short_three", "\xe2\x82"},
    invalid_case{"cut_by_ascii", "\xe2\x82x"},
    invalid_case{"high_surrogate", "\xed\xa0\x80"},
    invalid_case{"low_surrogate", "\xed\xbf\xbf"},
    invalid_case{"past_10ffff", "\xf4\x90\x80\x80"},
    invalid_case{"lead_f5", "\xf5\x80\x80\x80"},
    invalid_case{"byte_ff", "\xff"},
    invalid_case{"nothing", ""}),
    case_name());

TEST(CharsetNames, TakeGccsSpellingsInAnyCase)
{
    EXPECT_EQ(input_charset_named("utf-8"), input_charset::utf8);
    EXPECT_EQ(input_charset_named("UTF-8"), input_charset::utf8);
    EXPECT_EQ(input_charset_named("utf8"), input_charset::utf8);
    EXPECT_EQ(input_charset_named("cp437"), input_charset::cp437);
    EXPECT_EQ(input_charset_named("IBM437"), input_charset::cp437);
    // Unknown names, the empty one included, give nullopt rather than a default.
    EXPECT_EQ(input_charset_named("latin1"), std::nullopt);
    EXPECT_EQ(input_charset_named(""), std::nullopt);
    EXPECT_EQ(input_charset_named("utf-16"), std::nullopt);
}

TEST(CharsetNames, NameACharacterAsUnicodeDoes)
{
    EXPECT_EQ(unicode_name(0x20AC), "U+20AC");
    // Padded to four hexadecimal digits, while 0x1F600 keeps its five.
    EXPECT_EQ(unicode_name(0xCA), "U+00CA");
    EXPECT_EQ(unicode_name(0x1F600), "U+1F600");
}

}  // namespace
